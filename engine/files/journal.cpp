/*
 * Keeps a database record of the file changes each run makes, so that an interrupted run can be
 * settled afterwards. A change is entered as 'pending' by one of the intend methods, then
 * confirmed, failed or withdrawn; recovery depends on the entry being made before the file gets
 * its new name. recover takes the rows still pending and looks on disk for what became of each
 * file, by device and inode for moved files and by content hash for copies. The run and change
 * queries read the same tables back as records.
 */
#include "files/journal.hpp"

#include "files/operations.hpp"
#include "store/store.hpp"

#include <algorithm>
#include <ctime>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dw::engine::files {

namespace {

// Local time without a zone, such as 2024-03-09T14:05:00.
std::string nowText()
{
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
    return buf;
}

struct Identity {
    std::int64_t dev = 0, ino = 0, size = 0, mtimeNs = 0;
};

// lstat does not follow symbolic links, so a link is identified as itself and not as the file it
// points to. Any failure, not just a missing file, gives nullopt.
std::optional<Identity> identityOf(const fs::path& p)
{
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0)
        return std::nullopt;
    return Identity{static_cast<std::int64_t>(st.st_dev), static_cast<std::int64_t>(st.st_ino),
                    static_cast<std::int64_t>(st.st_size),
                    static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// Bounds the lookups for each pending row; a file that landed under a higher number is recorded as
// failed.
constexpr int kRecoverySearch = 200; // numbered names looked at for a moved file

// Journals of earlier builds call a file a run made "output"; it is a
// "created" file, known by its content hash instead of its identity.
std::string kindOf(std::string stored)
{
    return stored == "output" ? "created" : stored;
}

// Columns are read by position, so these indexes and kChangeColumns must change together. For a
// 'tag' row, source holds the tag and target the file.
ChangeRecord readChange(Statement& s)
{
    ChangeRecord c;
    c.id = s.getInt(0);
    c.runId = s.getInt(1);
    c.seq = static_cast<int>(s.getInt(2));
    c.source = s.getText(3);
    c.target = s.getText(4);
    c.state = s.getText(5);
    c.error = s.getText(6);
    c.facts = {s.getText(7), s.getText(8), s.getText(9), s.getText(10), s.getText(11)};
    c.ts = s.getText(12);
    c.kind = kindOf(s.getText(13));
    return c;
}

constexpr const char* kChangeColumns =
    "id, run_id, seq, source, target, state, error, date, date_source, confidence, doc_class, ai_model, ts, kind";

// Tied by position to kRunColumns in the same way.
RunRecord readRun(Statement& s)
{
    RunRecord r;
    r.id = s.getInt(0);
    r.started = s.getText(1);
    r.finished = s.getText(2);
    r.mode = s.getText(3);
    r.task = s.getText(4);
    r.output = s.getText(5);
    r.state = s.getText(6);
    r.undone = s.getInt(7) != 0;
    r.createdOutput = s.getInt(8) != 0;
    return r;
}

constexpr const char* kRunColumns = "id, started, finished, mode, task, output, state, undone, created_output";

} // namespace

// Statements used for each change of a run, prepared once and then bound again with new values.
struct Journal::Statements {
    explicit Statements(Store& store)
        : mode(store.prepare("SELECT mode FROM runs WHERE id = ?")),
          intend(store.prepare(
              "INSERT INTO changes (run_id, seq, source, target, state, date, date_source, confidence, doc_class,"
              " ai_model, kind, src_dev, src_ino, src_size, src_mtime_ns)"
              " VALUES (?, ?, ?, ?, 'pending', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")),
          hash(store.prepare("UPDATE changes SET content_hash = ? WHERE id = ?")),
          confirm(store.prepare("UPDATE changes SET state = 'done', target = ?, ts = ? WHERE id = ?")),
          fail(store.prepare("UPDATE changes SET state = 'failed', error = ? WHERE id = ?"))
    {}
    Statement mode, intend, hash, confirm, fail;
    // The run that `kind` was looked up for; 0 until the first lookup.
    std::int64_t runId = 0;
    std::string kind; // of the changes of `runId`
};

Journal::Journal(Store& store) : store_(store) {}

// Defaulted here because Statements is a complete type only in this source file, and destroying
// statements_ needs that.
Journal::~Journal() = default;

Journal::Statements& Journal::statements()
{
    // Prepared on first use, so a journal that is only read never prepares them.
    if (!statements_)
        statements_ = std::make_unique<Statements>(store_);
    return *statements_;
}

std::int64_t Journal::beginRun(const std::string& mode, const std::string& task, const std::string& output,
                               bool createdOutput)
{
    store_.exec("INSERT INTO runs (started, mode, task, output, state, created_output) "
                "VALUES (?, ?, ?, ?, 'running', ?)",
                nowText(), mode, task, output, createdOutput);
    return store_.lastInsertRowId();
}

void Journal::endRun(std::int64_t runId, const std::string& state)
{
    store_.exec("UPDATE runs SET state = ?, finished = ? WHERE id = ?", state, nowText(), runId);
}

std::int64_t Journal::intend(std::int64_t runId, int seq, const fs::path& source, const fs::path& target,
                             const ChangeFacts& facts)
{
    // Taken while the file still has its old name. A rename keeps device and inode, which is how
    // recover finds the file under its new name; if the lookup fails, the columns are stored as
    // null.
    const auto id = identityOf(source);
    Statements& st = statements();
    // The kind depends only on the run's mode, so it is looked up when the run changes and not for
    // every file. Any mode but "copy", or a run that is not found, counts as "rename".
    if (st.runId != runId) {
        st.mode.bind(runId);
        st.kind = st.mode.step() && st.mode.getText(0) == "copy" ? "copy" : "rename";
        // Frees the statement to be bound again for the next run.
        st.mode.reset();
        st.runId = runId;
    }
    st.intend
        .bind(runId, seq, source.string(), target.string(), facts.date, facts.dateSource, facts.confidence,
              facts.docClass, facts.aiModel, st.kind, id ? std::optional(id->dev) : std::nullopt,
              id ? std::optional(id->ino) : std::nullopt, id ? std::optional(id->size) : std::nullopt,
              id ? std::optional(id->mtimeNs) : std::nullopt)
        .run();
    return store_.lastInsertRowId();
}

std::int64_t Journal::intendCreated(std::int64_t runId, int seq, const fs::path& temporary, const fs::path& target,
                                    const ChangeFacts& facts)
{
    const auto id = identityOf(temporary);
    // Thrown before the insert, so no row is left behind for a file that does not exist.
    if (!id)
        throw FileError("Cannot find " + temporary.string() + " to record it.");
    // Its bytes too: undo deletes only the file as the run wrote it.
    const std::string hash = contentHash(temporary);
    // The temporary file goes in as the source: recover compares its identity with the files under
    // the target name, and deletes it if it never got that name. An empty hash is stored as null.
    store_.exec("INSERT INTO changes (run_id, seq, source, target, state, kind, src_dev, src_ino, src_size,"
                " src_mtime_ns, content_hash, date, date_source, confidence, doc_class, ai_model)"
                " VALUES (?, ?, ?, ?, 'pending', 'created', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                runId, seq, temporary.string(), target.string(), id->dev, id->ino, id->size, id->mtimeNs,
                hash.empty() ? std::nullopt : std::optional(hash), facts.date, facts.dateSource, facts.confidence,
                facts.docClass, facts.aiModel);
    return store_.lastInsertRowId();
}

std::int64_t Journal::intendTag(std::int64_t runId, int seq, const fs::path& file, const std::string& tag)
{
    const auto id = identityOf(file);
    // Here the source column carries the tag and the target column the file it goes on.
    store_.exec("INSERT INTO changes (run_id, seq, source, target, state, kind, src_dev, src_ino)"
                " VALUES (?, ?, ?, ?, 'pending', 'tag', ?, ?)",
                runId, seq, tag, file.string(), id ? std::optional(id->dev) : std::nullopt,
                id ? std::optional(id->ino) : std::nullopt);
    return store_.lastInsertRowId();
}

// For a copy this must come before the file gets its final name: recover takes a pending copy
// without a hash as never written, and does not search for it.
void Journal::recordHash(std::int64_t changeId, const std::string& hash)
{
    statements().hash.bind(hash, changeId).run();
}

// Replaces the intended target with the name the file really got, which may be a numbered one.
void Journal::confirm(std::int64_t changeId, const fs::path& finalTarget)
{
    statements().confirm.bind(finalTarget.string(), nowText(), changeId).run();
}

void Journal::fail(std::int64_t changeId, const std::string& error)
{
    statements().fail.bind(error, changeId).run();
}

// Only a row still pending is removed; one already confirmed or failed stays.
void Journal::withdraw(std::int64_t changeId)
{
    store_.exec("DELETE FROM changes WHERE id = ? AND state = 'pending'", changeId);
}

int Journal::recover()
{
    // The nullable columns stay optional because a missing identity or hash decides how a row is
    // settled.
    struct Pending {
        std::int64_t id;
        std::string mode, source, target;
        std::optional<std::int64_t> dev, ino, size, mtime;
        std::optional<std::string> hash;
        std::string kind;
    };
    std::vector<Pending> pending;
    {
        // All rows are read before any is changed, in the order they were entered.
        auto s = store_.query("SELECT c.id, r.mode, c.source, c.target, c.src_dev, c.src_ino, c.src_size,"
                              " c.src_mtime_ns, c.content_hash, c.kind FROM changes c JOIN runs r ON r.id = c.run_id"
                              " WHERE c.state = 'pending' ORDER BY c.id");
        while (s.step())
            pending.push_back({s.getInt(0), s.getText(1), s.getText(2), s.getText(3), s.getOptionalInt(4),
                               s.getOptionalInt(5), s.getOptionalInt(6), s.getOptionalInt(7), s.getOptionalText(8),
                               kindOf(s.getText(9))});
    }

    // A file another copy is known to have become is not this copy, even with
    // the same bytes (two identical originals given one name).
    std::set<std::string> claimed;
    // The finished copies matter only when a pending copy has to be told apart from them, so
    // otherwise they are not loaded.
    if (std::any_of(pending.begin(), pending.end(), [](const Pending& p) { return p.mode == "copy"; })) {
        auto s = store_.query("SELECT target FROM changes WHERE state = 'done' AND kind = 'copy'");
        while (s.step())
            claimed.insert(s.getText(0));
    }

    // Settled in one transaction; a recovery cut short is simply done again.
    Transaction settling(store_);
    // Deletions in this loop are not rolled back with the transaction. A repeated pass still
    // reaches the same result, since it checks the identity of whatever is under the old name
    // before deleting it.
    for (const Pending& p : pending) {
        if (p.kind == "tag") {
            // It may have been added: undo takes it off where it is.
            confirm(p.id, fs::path(p.target));
            continue;
        }
        const fs::path intended(p.target);
        const fs::path folder = intended.parent_path();
        const std::string name = intended.filename().string();
        std::optional<fs::path> landed;
        // A copy whose hash was never journalled never got a name.
        const bool known = p.dev && p.ino; // a made file of an earlier build: by its hash
        // Moves are always searched for, made files when their identity is known, and the rest
        // only when a hash was stored.
        const bool mayHaveLanded = p.mode == "in_place" || (p.kind == "created" && known) ||
                                   (p.hash && !p.hash->empty());
        // Gaps in the numbering are passed over, as a lower name may have gone since; the first
        // match ends the search.
        for (int n = 1; mayHaveLanded && n <= kRecoverySearch && !landed; ++n) {
            const fs::path candidate = folder / numberedName(name, n);
            const auto id = identityOf(candidate);
            if (!id)
                continue;
            // A rename keeps the file's identity; a copy is known by the hash
            // recorded before it was given its name (none: it never was).
            const bool same = (p.mode == "in_place" && p.kind != "created") || (p.kind == "created" && known)
                                  ? (known && id->dev == *p.dev && id->ino == *p.ino)
                                  : (p.hash && !p.hash->empty() && candidate != fs::path(p.source) &&
                                     !claimed.contains(candidate.string()) && (!p.size || id->size == *p.size) &&
                                     contentHash(candidate) == *p.hash);
            if (same)
                landed = candidate;
        }
        if (p.kind == "created") {
            // A made file that never got its name is only a temporary (the
            // rows of earlier builds name the file it was made from instead).
            const auto temporary = identityOf(fs::path(p.source));
            // The identity is compared again, so a different file that has since taken the
            // temporary name is not deleted.
            if (!landed && known && temporary && temporary->dev == *p.dev && temporary->ino == *p.ino)
                ::unlink(p.source.c_str());
        } else if (p.mode == "in_place" && landed && *landed != fs::path(p.source)) {
            // A kill between the link and the unlink of a rename without
            // the no-replace flag leaves the file under both names: the old
            // one goes. Another file under the old name is left alone.
            const auto old = identityOf(fs::path(p.source));
            if (old && old->dev == *p.dev && old->ino == *p.ino)
                ::unlink(p.source.c_str());
        }
        if (landed) {
            confirm(p.id, *landed);
            // Keeps a later pending copy with the same bytes from claiming this file as well.
            claimed.insert(landed->string());
        } else
            fail(p.id, "The run was interrupted before this file was written.");
    }
    settling.commit();

    // Temporary copies of interrupted runs: in their output folders and in
    // every folder a change of theirs was written to.
    {
        std::set<std::string> folders;
        // The left join keeps runs without changes, whose output folder may still hold
        // temporaries; their target is null. The raw column is compared here, so 'output' has to
        // be named beside 'created'.
        auto s = store_.query("SELECT r.output, c.target FROM runs r LEFT JOIN changes c ON c.run_id = r.id"
                              " WHERE r.state = 'running' AND (r.mode = 'copy' OR c.kind IN ('created', 'output'))");
        while (s.step()) {
            folders.insert(s.getText(0));
            if (const auto target = s.getOptionalText(1))
                folders.insert(fs::path(*target).parent_path().string());
        }
        for (const auto& folder : folders)
            if (!folder.empty())
                removeTemporaries(folder);
    }
    // Must come after the clean-up above, which finds the interrupted runs by their 'running'
    // state.
    store_.exec("UPDATE runs SET state = 'interrupted', finished = ? WHERE state = 'running'", nowText());
    // Counts every row that was pending, whether it ended as done or failed.
    return static_cast<int>(pending.size());
}

std::optional<RunRecord> Journal::run(std::int64_t runId)
{
    auto s = store_.query(std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = ?", runId);
    if (!s.step())
        return std::nullopt;
    return readRun(s);
}

// Newest run first.
std::vector<RunRecord> Journal::runs()
{
    std::vector<RunRecord> out;
    auto s = store_.prepare(std::string("SELECT ") + kRunColumns + " FROM runs ORDER BY id DESC");
    while (s.step())
        out.push_back(readRun(s));
    return out;
}

std::vector<ChangeRecord> Journal::changes(std::int64_t runId)
{
    std::vector<ChangeRecord> out;
    // Rows sharing a seq come in the order they were entered.
    auto s = store_.query(std::string("SELECT ") + kChangeColumns + " FROM changes WHERE run_id = ? ORDER BY seq, id",
                          runId);
    while (s.step())
        out.push_back(readChange(s));
    return out;
}

} // namespace dw::engine::files
