#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dw::engine {
class Store;
}

namespace dw::engine::files {

// The freedesktop tag attribute that file managers show: tags separated by commas.
inline constexpr const char* kTagAttribute = "user.xdg.tags";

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
    std::string kind;   // "rename", "copy", "created" or "tag" (source: the tag added)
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

// The run journal. Every change is written (and committed) before the file is
// touched and confirmed after, so a run killed half-way can be settled. A run
// journals a batch of changes in one transaction (see performRun).
class Journal {
public:
    explicit Journal(Store& store);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    std::int64_t beginRun(const std::string& mode, const std::string& task, const std::string& output,
                          bool createdOutput);
    void endRun(std::int64_t runId, const std::string& state);

    // Before the operation. Records the source's identity for recovery.
    std::int64_t intend(std::int64_t runId, int seq, const std::filesystem::path& source,
                        const std::filesystem::path& target, const ChangeFacts& facts);
    // A file the run makes itself (an extracted attachment, a report…), whose
    // bytes are already written under `temporary` in the folder of `target`:
    // it is known by the temporary's identity, which the rename to its final
    // name keeps, and by its content hash. Undo (history) deletes it while it
    // is unchanged, in either mode.
    std::int64_t intendCreated(std::int64_t runId, int seq, const std::filesystem::path& temporary,
                               const std::filesystem::path& target, const ChangeFacts& facts = {});
    // A tag about to be added to a file's freedesktop tags (kTagAttribute);
    // confirm it once added. Undo (history) takes the tag off again while the
    // file is the one tagged.
    std::int64_t intendTag(std::int64_t runId, int seq, const std::filesystem::path& file, const std::string& tag);
    // A copy's content hash, recorded before the copy gets its final name.
    void recordHash(std::int64_t changeId, const std::string& hash);
    void confirm(std::int64_t changeId, const std::filesystem::path& finalTarget);
    void fail(std::int64_t changeId, const std::string& error);
    // An intent whose file was never touched (the run stopped first).
    void withdraw(std::int64_t changeId);

    // Settles changes left pending by a killed run against what is on disk,
    // removes its temporary copies and marks its run interrupted. Returns the
    // number of changes settled.
    int recover();

    std::optional<RunRecord> run(std::int64_t runId);
    std::vector<RunRecord> runs();
    std::vector<ChangeRecord> changes(std::int64_t runId);

private:
    struct Statements; // prepared once for the changes of a run
    Statements& statements();

    Store& store_;
    std::unique_ptr<Statements> statements_;
};

} // namespace dw::engine::files
