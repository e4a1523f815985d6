#pragma once

#include "jobs/scan_job.hpp"
#include "protocol/json.hpp"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dw::engine::jobs {

// The one job slot of the rename workflow: the current scan, the proposal it
// produced and the dates set by hand. Used from the request thread only.
class RenameSlot {
public:
    RenameSlot();
    ~RenameSlot();

    struct Plan {
        std::vector<std::string> paths;
        naming::NamingOptions naming;
        std::string activeTask;
        std::chrono::seconds settle{0};
        std::vector<std::filesystem::path> keepOut; // the engine's own folders
        unsigned threads = 0;
        BeforeNaming beforeNaming; // see ScanSettings
    };

    // Replaces the proposal and starts a scan. Throws MethodError while a copy
    // or rename is running.
    void plan(Plan plan);

    // The scan form of `status`. `suggest` turns the batch summary into the
    // suggestions dictionary; it is called once, when the scan has ended.
    Json status(const std::function<Json(const Json& batch)>& suggest);
    // The same as the reply sends it: a large proposal is never built as a
    // tree nor held whole as text, but written out row by row.
    Json statusResult(const std::function<Json(const Json& batch)>& suggest);

    void cancel();
    bool skip();

    // Sets (iso "yyyy-MM-dd") or clears (iso "") the date of the row with
    // `key`, names the proposal again and returns {items, errors}. Throws
    // MethodError for an unknown key, a malformed date, or while a scan runs.
    Json setManualDate(const std::string& key, const std::string& iso);

    // A copy or rename in progress keeps planning out.
    void beginRun();
    void endRun();
    bool runActive() const { return running_; }

    // The readings of unchanged files, for other jobs that read the same files.
    std::shared_ptr<ReadCache> cache() const { return cache_; }

    // Drops every cached reading.
    void clearCache();
    std::size_t cachedReadings() const;

    // A scan has ended as "ready" and its outcome has been reported.
    bool proposalReady() const { return !job_ && phase_ == "ready"; }

    // The proposal once a scan has ended (empty before).
    const std::vector<ScanRow>& rows() const { return rows_; }

private:
    void collect(const std::function<Json(const Json& batch)>& suggest);
    Json itemsJson() const;
    Json errorsJson() const;

    std::unique_ptr<ScanJob> job_;
    std::shared_ptr<ReadCache> cache_;
    naming::NamingOptions naming_;
    std::string activeTask_;
    std::map<std::string, dating::CivilDate> manual_;

    std::string phase_ = "idle";
    std::vector<ScanRow> rows_;
    std::vector<std::string> errors_;
    Json suggestions_ = Json{{"candidates", Json::array()}};
    bool running_ = false;
};

// The process's slot.
RenameSlot& renameSlot();

} // namespace dw::engine::jobs
