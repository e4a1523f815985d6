/*
 * Runs one archive check at a time and keeps its last result. start launches the scan, and status
 * is polled: the first poll after the scan finishes calls collect, which turns the rows into
 * flagged items and drops the job. Later polls answer from the stored fields until the next start.
 */
#include "verify/verify_slot.hpp"

#include "naming/safe_name.hpp"
#include "verify/name_check.hpp"

namespace dw::engine::verify {

VerifySlot::~VerifySlot()
{
    if (job_)
        job_->stopWorkers(std::chrono::seconds(2));
}

VerifySlot& verifySlot()
{
    static VerifySlot slot;
    return slot;
}

void VerifySlot::start(jobs::ScanSettings settings)
{
    job_.reset(); // a check still running is dropped
    // The scan must not take its date from the name, or the name would be compared with itself.
    settings.naming.contentDatesOnly = true;
    // Kept before settings is moved into the job, because collect reads the names with the same
    // options.
    naming_ = settings.naming;
    phase_ = "scanning";
    items_ = Json::array();
    errors_ = Json::array();
    scanned_ = 0;
    job_ = std::make_unique<jobs::ScanJob>(std::move(settings));
}

Json flaggedItems(const std::vector<jobs::ScanRow>& rows, const naming::NamingOptions& naming)
{
    Json items = Json::array();
    for (const auto& row : rows) {
        if (row.skipped)
            continue; // listed with the files that could not be read
        const auto stem = naming::splitExtension(row.facts.name).first;
        auto concerns = nameConcerns(dateInName(stem, naming), row.chosen);
        if (concerns.empty())
            continue;
        Json item = jobs::rowJson(row);
        Json all = Json::array();
        for (const auto& c : concerns)
            all.push_back({{"code", c.code}, {"message", c.message}, {"severity", c.severity}});
        // The row's own concerns are moved out behind the check's, then the joined list replaces
        // them.
        for (auto& c : item["concerns"])
            all.push_back(std::move(c));
        item["concerns"] = std::move(all);
        items.push_back(std::move(item));
    }
    return items;
}

void VerifySlot::collect()
{
    auto outcome = job_->takeOutcome();
    if (!outcome)
        return;
    // A null job_ tells status that the result is already stored.
    job_.reset();
    phase_ = outcome->phase;
    // Counts skipped rows too, which appear among the errors below.
    scanned_ = outcome->rows.size();
    items_ = flaggedItems(outcome->rows, naming_);
    for (const auto& e : outcome->errors)
        errors_.push_back(e);
    for (const auto& row : outcome->rows) {
        if (row.skipped)
            errors_.push_back(row.facts.name + ": reading it took too long, so it was not checked.");
    }
}

Json VerifySlot::status()
{
    if (job_) {
        const auto p = job_->progress();
        if (!p.finished)
            return {{"phase", "scanning"}, {"stage", p.stage}, {"detail", p.detail}};
        collect();
    }
    if (phase_ == "idle")
        return {{"phase", "idle"}, {"stage", ""}, {"detail", ""}};
    return {{"phase", phase_}, {"stage", ""},       {"detail", ""},
            {"items", items_}, {"errors", errors_}, {"scanned", scanned_}};
}

void VerifySlot::cancel()
{
    // Only asks the job to stop; its outcome still arrives through status.
    if (job_)
        job_->cancel();
}

} // namespace dw::engine::verify
