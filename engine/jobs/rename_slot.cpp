/*
 * Keeps one scan at a time together with the proposal it leaves behind. Planning hands the old
 * rows to the new job; a status request polls that job and, once it reports finished, moves its
 * outcome into the slot and drops the job. While a job is held there is therefore no proposal to
 * show or date. Dates set by hand and cached readings live beside the rows and carry over from one
 * plan to the next.
 */
#include "jobs/rename_slot.hpp"

#include "dating/civil_date.hpp"
#include "jobs/rows_text.hpp"
#include "protocol/message.hpp"
#include "protocol/method_error.hpp"

#include <sstream>

namespace dw::engine::jobs {

// Shared ownership lets a scan or another job go on using the cache through its own pointer.
RenameSlot::RenameSlot() : cache_(std::make_shared<ReadCache>()) {}

RenameSlot::~RenameSlot()
{
    // At exit, readers must not be left running while the libraries they use
    // are torn down.
    if (job_)
        job_->stopWorkers(std::chrono::seconds(2));
}

RenameSlot& renameSlot()
{
    static RenameSlot slot;
    return slot;
}

void RenameSlot::plan(Plan plan)
{
    // Checked before anything changes, so a refused plan leaves the current proposal as it was.
    if (running_)
        throw MethodError("Files are still being copied or renamed. Wait for that to finish, or stop it, before "
                          "planning again.");
    job_.reset(); // stops a scan still running; its outcome is dropped
    // Copied, because the same options are moved into the scan below and setManualDate needs them
    // later.
    naming_ = plan.naming;
    activeTask_ = plan.activeTask;
    errors_.clear();
    suggestions_ = Json{{"candidates", Json::array()}};
    phase_ = "scanning";

    ScanSettings s;
    s.paths = std::move(plan.paths);
    s.naming = std::move(plan.naming);
    // The scan gets a copy, so the slot's dates stay for naming again and for the plan after this
    // one.
    s.manualDates = manual_;
    s.cache = cache_;
    s.pool = documents::ReaderPool::shared();
    s.threads = plan.threads;
    s.settle = plan.settle;
    s.keepOut = std::move(plan.keepOut);
    s.beforeNaming = std::move(plan.beforeNaming);
    s.recycled = std::move(rows_);
    // A moved-from vector need not be empty; clearing it makes rows() empty while the scan runs.
    rows_.clear();
    job_ = std::make_unique<ScanJob>(std::move(s));
}

void RenameSlot::collect(const std::function<Json(const Json& batch)>& suggest)
{
    if (!job_)
        return;
    auto outcome = job_->takeOutcome();
    if (!outcome)
        return;
    phase_ = outcome->phase;
    rows_ = std::move(outcome->rows);
    errors_ = std::move(outcome->errors);
    // From here on a status request no longer polls, so suggest runs once per scan.
    job_.reset();

    Json classes = Json::object();
    for (const auto& row : rows_) {
        auto& count = classes[row.docClass];
        // A new class starts as null and becomes 1: the classes a, b, a end as a 2 and b 1.
        count = count.is_number() ? count.get<int>() + 1 : 1;
    }
    Json kinds = Json::object();
    if (!rows_.empty())
        kinds["file"] = rows_.size();
    const Json batch = {{"total", rows_.size()}, {"classes", classes}, {"kinds", kinds}, {"active", activeTask_}};
    try {
        Json s = suggest ? suggest(batch) : Json();
        suggestions_ = s.is_object() ? std::move(s) : Json{{"candidates", Json::array()}};
    } catch (const std::exception&) {
        // Suggestions are a help, never a reason for the scan to fail.
        suggestions_ = Json{{"candidates", Json::array()}};
    }
}

Json RenameSlot::itemsJson() const
{
    std::ostringstream text;
    writeRowsJson(text, rows_);
    return Json::parse(std::move(text).str());
}

Json RenameSlot::statusResult(const std::function<Json(const Json& batch)>& suggest)
{
    const auto text = [](const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); };
    if (job_) {
        const auto p = job_->progress();
        if (!p.finished)
            return writtenResult(text({{"phase", "scanning"}, {"stage", p.stage}, {"detail", p.detail}}));
        collect(suggest);
    }
    if (phase_ == "idle")
        return writtenResult(text({{"phase", "idle"}, {"stage", ""}, {"detail", ""}}));
    // Keys as a dump orders them. The rows go out as they are written; the
    // slot does not change before the reply has been sent.
    std::string head = "{\"detail\":\"\",\"errors\":" + text(errorsJson()) + ",\"items\":";
    std::string tail = ",\"phase\":" + text(Json(phase_)) + ",\"stage\":\"\",\"suggestions\":" + text(suggestions_) +
                       "}";
    return streamedResult([this, head = std::move(head), tail = std::move(tail)](std::ostream& out) {
        out << head;
        writeRowsJson(out, rows_);
        out << tail;
    });
}

Json RenameSlot::errorsJson() const
{
    Json errors = Json::array();
    for (const auto& e : errors_)
        errors.push_back(e);
    return errors;
}

Json RenameSlot::status(const std::function<Json(const Json& batch)>& suggest)
{
    // The result may be a streamed one, so a whole reply is written out and parsed back to get a
    // plain tree.
    return Json::parse(dumpReply(okReply(std::nullopt, statusResult(suggest))))["result"];
}

void RenameSlot::cancel()
{
    // The job stays in the slot, so status can still pick up its outcome.
    if (job_)
        job_->cancel();
}

bool RenameSlot::skip()
{
    return job_ && job_->skip();
}

Json RenameSlot::setManualDate(const std::string& key, const std::string& iso)
{
    std::optional<dating::CivilDate> date;
    if (!iso.empty()) {
        date = dating::parseIso(iso);
        if (!date)
            throw MethodError("The date \"" + iso + "\" is not a day written as yyyy-MM-dd.");
    }
    // A scan has dropped the last proposal and has not made the next one yet:
    // there is no row to date, and an empty list would empty the pane.
    if (job_)
        throw MethodError("The files are still being read. Set the date once the proposal is ready.");
    // This check, like those above, comes before manual_ changes, so a thrown error leaves dates
    // and names alone.
    bool known = false;
    for (const auto& row : rows_) {
        if (row.key == key)
            known = true;
    }
    if (!known)
        throw MethodError("That file is no longer part of the proposal. Plan the folder again.");
    if (date)
        manual_[key] = *date;
    else
        manual_.erase(key);
    // One new date can shift the names of other rows, since names must not collide, so the whole
    // proposal is named again, against a fresh folder listing.
    nameRows(rows_, naming_, manual_, folderListing());
    return {{"items", itemsJson()}, {"errors", errorsJson()}};
}

void RenameSlot::beginRun()
{
    // A flag, not a count: one endRun lifts it however often beginRun was called.
    running_ = true;
}

void RenameSlot::endRun()
{
    running_ = false;
}

void RenameSlot::clearCache()
{
    cache_->clear();
}

std::size_t RenameSlot::cachedReadings() const
{
    return cache_->size();
}

} // namespace dw::engine::jobs
