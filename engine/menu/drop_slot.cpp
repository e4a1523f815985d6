/*
 * Files dropped items into one folder by copying, in two steps: plan starts a scan that works out
 * new names, and execute starts a run that carries them out. `phase_` holds where the drop stands,
 * from scanning to ready to running and then whatever the run reports, with error or cancelled on
 * the way. The slot is not told when a job ends; collect fetches the outcome, so busy, status and
 * execute call it before they read the phase. One slot serves the whole process and handles one
 * drop at a time.
 */
#include "menu/drop_slot.hpp"

#include "jobs/walk.hpp"
#include "protocol/method_error.hpp"
#include "store/store.hpp"

#include <atomic>

namespace dw::engine::menu {

namespace fs = std::filesystem;

// Counts the files a drop placed and passes on every file the run has written
// so far, so that a watcher of the folder never takes them as arrivals.
struct DropSlot::Filed final : files::OutputStep {
    std::function<void(const fs::path&)> written;
    std::atomic<int> placedCount{0};

    void tell(files::Journal& journal, std::int64_t runId)
    {
        if (!written)
            return;
        // Goes through the run's whole list each time, so `written` can get the same path more
        // than once and must cope with that.
        for (const files::ChangeRecord& change : journal.changes(runId))
            if (!change.target.empty() && change.kind != "tag")
                written(change.target);
    }
    void placed(const files::Placed& file) override
    {
        ++placedCount;
        if (written)
            written(file.final);
        tell(file.journal, file.runId);
    }
    void finished(const files::RunEnd& end) override { tell(end.journal, end.runId); }
};

DropSlot::~DropSlot()
{
    stop();
}

DropSlot& dropSlot()
{
    static DropSlot slot;
    return slot;
}

bool DropSlot::busy()
{
    // Without this, a scan or run that has ended would still count as busy.
    collect();
    return phase_ == "scanning" || phase_ == "running";
}

void DropSlot::stop()
{
    if (scan_)
        scan_->stopWorkers(std::chrono::seconds(2));
    scan_.reset();
    if (run_)
        run_->stop();
    run_.reset(); // waits for the current file
    // A drop that was ready or already over keeps its phase.
    if (phase_ == "scanning" || phase_ == "running")
        phase_ = "cancelled";
}

std::int64_t DropSlot::plan(Plan plan)
{
    // Asked before anything is cleared, so a refused drop leaves the current one untouched.
    if (busy())
        throw MethodError("Files dropped on the tray icon are still being filed. Drop these once that has finished.");
    run_.reset();
    rows_.clear();
    notes_.clear();
    filed_.reset();
    // The new number makes checkJob turn away calls that still carry the old one.
    ++job_;

    const std::string folderName = plan.folder.filename().string();
    std::vector<std::string> kept;
    for (const std::string& path : plan.paths) {
        std::error_code error;
        // Resolves symbolic links, so a link is judged by what it points to. plan.folder has to be
        // canonical too, as it is compared with this and again in execute. For a folder /a/b, a
        // dropped /a/b/c is already inside and a dropped /a holds it.
        const fs::path real = fs::canonical(path, error);
        const std::string name = fs::path(path).filename().string();
        if (!error && jobs::pathWithin(real, plan.folder)) {
            notes_.push_back("\"" + name + "\" is already in " + folderName + ", so it was left as it is.");
            continue;
        }
        if (!error && jobs::pathWithin(plan.folder, real)) {
            notes_.push_back("\"" + name + "\" holds " + folderName + ", so it cannot be filed into it.");
            continue;
        }
        kept.push_back(path); // a path that cannot be found is the scan's to report
    }
    plan_ = std::move(plan);
    // Nothing is left to scan, but the job number is still returned so that status can fetch the
    // notes.
    if (kept.empty()) {
        phase_ = "error";
        return job_;
    }
    jobs::ScanSettings settings = plan_.scan;
    settings.paths = std::move(kept);
    phase_ = "scanning";
    scan_ = std::make_unique<jobs::ScanJob>(std::move(settings));
    return job_;
}

void DropSlot::collect()
{
    if (scan_ && scan_->progress().finished) {
        auto outcome = scan_->takeOutcome();
        scan_.reset();
        if (!outcome) {
            phase_ = "error";
            return;
        }
        for (std::string& e : outcome->errors)
            notes_.push_back(std::move(e));
        // Only rows with a new name are kept; a finished scan that yields none ends as an error.
        for (jobs::ScanRow& row : outcome->rows)
            if (!row.skipped && !row.newName.empty())
                rows_.push_back(std::move(row));
        if (outcome->phase == "cancelled")
            phase_ = "cancelled";
        else
            phase_ = rows_.empty() ? "error" : "ready";
    }
    if (run_ && phase_ == "running" && run_->finished()) {
        const Json status = run_->status();
        phase_ = status.value("phase", std::string("error"));
        for (const Json& e : status.value("errors", Json::array()))
            if (e.is_string())
                notes_.push_back(e.get<std::string>());
    }
}

void DropSlot::checkJob(std::int64_t job) const
{
    // 0 stands for whichever drop is current.
    if (job != 0 && job != job_)
        throw MethodError("That drop is no longer the one being filed.");
}

Json DropSlot::status(std::int64_t job)
{
    checkJob(job);
    collect();
    Json reply = {{"phase", phase_}, {"job", job_}, {"errors", notes_}};
    if (phase_ == "running" && run_) {
        const Json status = run_->status();
        reply["stage"] = status.value("stage", std::string());
        reply["done"] = status.value("done", 0);
        reply["total"] = status.value("total", 0);
    } else {
        // Only files really placed count as filed; a file that failed is a line in `errors`.
        reply["done"] = filed_ ? filed_->placedCount.load() : 0;
        reply["total"] = static_cast<std::int64_t>(rows_.size());
    }
    return reply;
}

void DropSlot::execute(std::int64_t job, const fs::path& output, std::unique_ptr<Store> connection,
                       std::function<void(const fs::path&)> written)
{
    checkJob(job);
    collect();
    if (phase_ == "running")
        throw MethodError("These files are already being filed.");
    if (phase_ != "ready")
        throw MethodError("There is no dropped file ready to be filed. Drop the files again.");
    std::error_code error;
    const fs::path real = fs::canonical(output, error);
    // The drop was planned for this one folder, so another output is refused even when it exists.
    if (error || real != plan_.folder)
        throw MethodError("The dropped files were planned for " + plan_.folder.filename().string() +
                          " and are filed there only.");

    files::RunOrder order;
    order.mode = "copy";
    order.output = plan_.folder;
    order.task = plan_.task;
    // Watchers and drops run without the keyring: a PDF that needs a password is not made.
    runs::addRows(order, rows_, {}, plan_.outputs, "");
    filed_ = std::make_shared<Filed>();
    filed_->written = std::move(written);
    // The run and the slot share this step, so the count can still be read once the run has ended.
    // `written` is set before the run is created, so it hears of the first file too.
    order.outputs.push_back(filed_);
    phase_ = "running";
    run_ = std::make_unique<jobs::RunJob>(std::move(connection), std::move(order));
}

} // namespace dw::engine::menu
