#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dw::engine {
class Store;
}

namespace dw::engine::files {

// What a journalled change records beside the paths.
struct ChangeFacts {
    std::string date;
    std::string dateSource;
    std::string confidence;
    std::string docClass;
    std::string aiModel;
};

struct ChangeRecord {
    std::int64_t id = 0;
    std::int64_t runId = 0;
    int seq = 0;
    std::string source; // the original's path
    std::string target; // the intended path; the final one once done
    std::string state;  // "pending", "done", "failed", "undone"
    std::string ts;     // when it was done, "yyyy-MM-ddTHH:mm:ss" local time
    std::string kind;   // "rename", "copy" or "output" (a new file the run made)
    std::string error;
    ChangeFacts facts;
};

struct RunRecord {
    std::int64_t id = 0;
    std::string started;
    std::string finished;
    std::string mode; // "copy" or "in_place"
    std::string task;
    std::string output;
    std::string state; // "running", "finished", "cancelled", "error", "interrupted"
    bool undone = false;
    bool createdOutput = false;
};

struct UndoOutcome {
    int restored = 0; // renamed files put back
    int removed = 0;  // copies deleted
    std::vector<std::string> errors;
};

// The run journal. Every change is written (and committed) before the file is
// touched and confirmed after, so a run killed half-way can be settled.
class Journal {
public:
    explicit Journal(Store& store);

    std::int64_t beginRun(const std::string& mode, const std::string& task, const std::string& output,
                          bool createdOutput);
    void endRun(std::int64_t runId, const std::string& state);

    // Before the operation. Records the source's identity for recovery.
    std::int64_t intend(std::int64_t runId, int seq, const std::filesystem::path& source,
                        const std::filesystem::path& target, const ChangeFacts& facts);
    // A new file the run made from `madeFrom` (a PDF beside a copy or an
    // original), in either mode; its hash is recorded before it is named,
    // and undo removes it while its content is unchanged.
    std::int64_t intendOutput(std::int64_t runId, int seq, const std::filesystem::path& madeFrom,
                              const std::filesystem::path& target, const ChangeFacts& facts);
    // A copy's content hash, recorded before the copy gets its final name.
    void recordHash(std::int64_t changeId, const std::string& hash);
    void confirm(std::int64_t changeId, const std::filesystem::path& finalTarget);
    void fail(std::int64_t changeId, const std::string& error);

    // Settles changes left pending by a killed run against what is on disk,
    // removes its temporary copies and marks its run interrupted. Returns the
    // number of changes settled.
    int recover();

    // Puts a run's renamed files back under their old names, or deletes the
    // copies it wrote (only while they are unchanged). Never replaces a file.
    UndoOutcome undo(std::int64_t runId);

    std::optional<RunRecord> run(std::int64_t runId);
    std::vector<RunRecord> runs();
    std::vector<ChangeRecord> changes(std::int64_t runId);

private:
    Store& store_;
};

} // namespace dw::engine::files
