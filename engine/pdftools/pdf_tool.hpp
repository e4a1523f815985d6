#pragma once

#include "protocol/json.hpp"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace dw::engine {
class Store;
}

namespace dw::engine::pdftools {

// The utilities on offer, in the order the home pane lists them:
// {op, label, description, task}.
Json utilities();

// One direct PDF utility on chosen files. Built from the request by `parse`,
// which checks the operation and its value; the password lives in memory
// only and is wiped when the request goes.
struct ToolRequest {
    std::string op;
    std::vector<std::filesystem::path> paths;
    std::string text;     // watermark
    std::string password; // unlock, encrypt
    long long maxMb = 0;  // compress

    ToolRequest() = default;
    ToolRequest(ToolRequest&&) = default;
    ToolRequest& operator=(ToolRequest&&) = default;
    ~ToolRequest();

    // Throws MethodError with a text for the user (never holding the password).
    static ToolRequest parse(const Json& params);
};

// Test hook: called with the pages merged so far while a merge runs, on the
// job's thread.
using PageHook = std::function<void(int pagesDone)>;

// A utility running on its own thread, with its own connection to the store
// for the journal. Every output is a new file beside its input (the merge's
// beside the first), written whole under a free name, never replacing one,
// and journalled as a file made by the utility's run.
class ToolJob {
public:
    ToolJob(std::unique_ptr<Store> connection, ToolRequest request, PageHook hook = {});
    ~ToolJob(); // stops and waits
    ToolJob(const ToolJob&) = delete;
    ToolJob& operator=(const ToolJob&) = delete;

    // {phase ("working", "finished", "cancelled"), op, done, total, detail};
    // once over also {results: [{path, ok, note, output}]}.
    Json status() const;
    void cancel() { cancel_ = true; }
    bool finished() const;

private:
    void work();
    bool keepGoing(int pagesDone);
    Json runOne(const std::filesystem::path& input);
    Json runMerge();
    std::filesystem::path publish(const std::filesystem::path& made, const std::filesystem::path& beside,
                                  const std::string& name);

    std::unique_ptr<Store> connection_;
    ToolRequest request_;
    PageHook hook_;
    std::filesystem::path scratch_;
    std::atomic<bool> cancel_{false};
    mutable std::mutex mutex_;
    std::string phase_ = "working";
    std::string detail_;
    int done_ = 0;
    Json results_ = Json::array();
    std::int64_t runId_ = 0;
    int seq_ = 0;
    std::thread thread_;
};

// The process's one utility slot, used from the request thread only.
class ToolSlot {
public:
    // Refuses (MethodError) while a utility is still running.
    void start(std::unique_ptr<Store> connection, ToolRequest request, PageHook hook = {});
    // {phase: "idle"} before the first start.
    Json status() const;
    void cancel();
    // Waits for a running job to end (tests and exit).
    void reset() { job_.reset(); }

private:
    std::unique_ptr<ToolJob> job_;
};

ToolSlot& toolSlot();

} // namespace dw::engine::pdftools
