#include "files/journal.hpp"

#include <functional>

#include "files/operations.hpp"
#include "store/store.hpp"

#include <ctime>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dw::engine::files {

namespace {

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

std::optional<Identity> identityOf(const fs::path& p)
{
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0)
        return std::nullopt;
    return Identity{static_cast<std::int64_t>(st.st_dev), static_cast<std::int64_t>(st.st_ino),
                    static_cast<std::int64_t>(st.st_size),
                    static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

constexpr int kRecoverySearch = 200; // numbered names looked at for a moved file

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
    c.kind = s.getText(13);
    return c;
}

constexpr const char* kChangeColumns =
    "id, run_id, seq, source, target, state, error, date, date_source, confidence, doc_class, ai_model, ts, kind";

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

Journal::Journal(Store& store) : store_(store) {}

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
    const auto id = identityOf(source);
    const auto mode = store_.queryText("SELECT mode FROM runs WHERE id = ?", runId);
    store_.exec("INSERT INTO changes (run_id, seq, source, target, state, date, date_source, confidence, doc_class,"
                " ai_model, kind, src_dev, src_ino, src_size, src_mtime_ns)"
                " VALUES (?, ?, ?, ?, 'pending', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                runId, seq, source.string(), target.string(), facts.date, facts.dateSource, facts.confidence,
                facts.docClass, facts.aiModel, mode.value_or("") == "copy" ? "copy" : "rename",
                id ? std::optional(id->dev) : std::nullopt,
                id ? std::optional(id->ino) : std::nullopt, id ? std::optional(id->size) : std::nullopt,
                id ? std::optional(id->mtimeNs) : std::nullopt);
    return store_.lastInsertRowId();
}

std::int64_t Journal::intendOutput(std::int64_t runId, int seq, const fs::path& madeFrom, const fs::path& target,
                                   const ChangeFacts& facts)
{
    store_.exec("INSERT INTO changes (run_id, seq, source, target, state, date, date_source, confidence, doc_class,"
                " ai_model, kind) VALUES (?, ?, ?, ?, 'pending', ?, ?, ?, ?, ?, 'output')",
                runId, seq, madeFrom.string(), target.string(), facts.date, facts.dateSource, facts.confidence,
                facts.docClass, facts.aiModel);
    return store_.lastInsertRowId();
}

void Journal::recordHash(std::int64_t changeId, const std::string& hash)
{
    store_.exec("UPDATE changes SET content_hash = ? WHERE id = ?", hash, changeId);
}

void Journal::confirm(std::int64_t changeId, const fs::path& finalTarget)
{
    store_.exec("UPDATE changes SET state = 'done', target = ?, ts = ? WHERE id = ?", finalTarget.string(), nowText(),
                changeId);
}

void Journal::fail(std::int64_t changeId, const std::string& error)
{
    store_.exec("UPDATE changes SET state = 'failed', error = ? WHERE id = ?", error, changeId);
}

int Journal::recover()
{
    struct Pending {
        std::int64_t id;
        std::string mode, source, target;
        std::optional<std::int64_t> dev, ino, size, mtime;
        std::optional<std::string> hash;
        bool output = false;
    };
    std::vector<Pending> pending;
    {
        auto s = store_.query("SELECT c.id, r.mode, c.source, c.target, c.src_dev, c.src_ino, c.src_size,"
                              " c.src_mtime_ns, c.content_hash, c.kind FROM changes c JOIN runs r ON r.id = c.run_id"
                              " WHERE c.state = 'pending' ORDER BY c.id");
        while (s.step())
            pending.push_back({s.getInt(0), s.getText(1), s.getText(2), s.getText(3), s.getOptionalInt(4),
                               s.getOptionalInt(5), s.getOptionalInt(6), s.getOptionalInt(7),
                               s.getOptionalText(8), s.getText(9) == "output"});
    }

    for (const Pending& p : pending) {
        const fs::path intended(p.target);
        const fs::path folder = intended.parent_path();
        const std::string name = intended.filename().string();
        std::optional<fs::path> landed;
        for (int n = 1; n <= kRecoverySearch && !landed; ++n) {
            const fs::path candidate = folder / numberedName(name, n);
            const auto id = identityOf(candidate);
            if (!id)
                continue;
            // A rename keeps the file's identity; a copy is known by the hash
            // recorded before it was given its name (none: it never was).
            const bool same = p.mode == "in_place" && !p.output
                                  ? (p.dev && p.ino && id->dev == *p.dev && id->ino == *p.ino)
                                  : (p.hash && !p.hash->empty() && candidate != fs::path(p.source) &&
                                     (!p.size || id->size == *p.size) && contentHash(candidate) == *p.hash);
            if (same)
                landed = candidate;
        }
        if (p.mode == "in_place" && !p.output && landed && *landed != fs::path(p.source)) {
            // A kill between the link and the unlink of a rename without
            // the no-replace flag leaves the file under both names: the old
            // one goes. Another file under the old name is left alone.
            const auto old = identityOf(fs::path(p.source));
            if (old && old->dev == *p.dev && old->ino == *p.ino)
                ::unlink(p.source.c_str());
        }
        if (landed)
            confirm(p.id, *landed);
        else
            fail(p.id, "The run was interrupted before this file was written.");
    }

    // Temporary copies of interrupted runs: in their output folders and in
    // every folder a change of theirs was written to.
    {
        std::set<std::string> folders;
        auto s = store_.query("SELECT r.output, c.target FROM runs r LEFT JOIN changes c ON c.run_id = r.id"
                              " WHERE r.state = 'running' AND (r.mode = 'copy' OR c.kind = 'output')");
        while (s.step()) {
            folders.insert(s.getText(0));
            if (const auto target = s.getOptionalText(1))
                folders.insert(fs::path(*target).parent_path().string());
        }
        for (const auto& folder : folders)
            if (!folder.empty())
                removeTemporaries(folder);
    }
    store_.exec("UPDATE runs SET state = 'interrupted', finished = ? WHERE state = 'running'", nowText());
    return static_cast<int>(pending.size());
}

UndoOutcome Journal::undo(std::int64_t runId)
{
    UndoOutcome out;
    const auto r = run(runId);
    if (!r) {
        out.errors.push_back("There is no such run.");
        return out;
    }
    struct Done {
        std::int64_t id;
        std::string source, target;
        std::optional<std::int64_t> size, mtime, dev, ino;
        std::optional<std::string> hash;
        bool output = false;
    };
    std::vector<Done> done;
    {
        auto s = store_.query("SELECT id, source, target, src_size, src_mtime_ns, src_dev, src_ino, content_hash, kind"
                              " FROM changes WHERE run_id = ? AND state = 'done' ORDER BY seq DESC, id DESC",
                              runId);
        while (s.step())
            done.push_back({s.getInt(0), s.getText(1), s.getText(2), s.getOptionalInt(3), s.getOptionalInt(4),
                            s.getOptionalInt(5), s.getOptionalInt(6), s.getOptionalText(7), s.getText(8) == "output"});
    }

    // Removes a file the run wrote, found through its open folder, while
    // `unchanged` says it is still the file written; otherwise `kept` is told.
    const auto removeWritten = [&](const Folder& folder, const fs::path& target, const char* kept,
                                   const std::function<bool(const struct stat&)>& unchanged) {
        struct stat now {};
        const std::string name = target.filename().string();
        if (::fstatat(folder.fd(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(now.st_mode) ||
            !unchanged(now)) {
            out.errors.push_back(name + kept);
            return false;
        }
        if (::unlinkat(folder.fd(), name.c_str(), 0) != 0)
            throw FileError("Cannot remove " + target.string() + ".");
        return true;
    };

    for (const Done& d : done) {
        const fs::path source(d.source), target(d.target);
        if (r->mode == "in_place" && !d.output) {
            if (source == target) {
                store_.exec("UPDATE changes SET state = 'undone' WHERE id = ?", d.id);
                continue;
            }
            try {
                if (source.parent_path() != target.parent_path())
                    throw FileError("Cannot put " + target.filename().string() + " back into another folder.");
                const Folder folder = Folder::open(target.parent_path());
                struct stat now {};
                if (::fstatat(folder.fd(), target.filename().c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0) {
                    out.errors.push_back(target.filename().string() + " is no longer there.");
                    continue;
                }
                // Only the file that was renamed is put back.
                if (d.dev && d.ino &&
                    (static_cast<std::int64_t>(now.st_dev) != *d.dev || static_cast<std::int64_t>(now.st_ino) != *d.ino)) {
                    out.errors.push_back(target.filename().string() +
                                         " is not the file that was renamed; it is left alone.");
                    continue;
                }
                if (!renameNoReplace(folder, target.filename().string(), source.filename().string())) {
                    out.errors.push_back(source.filename().string() + " is taken again; " +
                                         target.filename().string() + " keeps its new name.");
                    continue;
                }
            } catch (const FileError& e) {
                out.errors.push_back(e.what());
                continue;
            }
            ++out.restored;
        } else {
            if (!identityOf(target)) {
                store_.exec("UPDATE changes SET state = 'undone' WHERE id = ?", d.id);
                continue; // already gone
            }
            // Removed through the folders below the output (never through a
            // link), or, for what a run in place made, through its folder; a
            // copy while it has the original's size and time, a file the run
            // made while its content is the one written.
            try {
                Folder folder;
                if (r->mode == "copy") {
                    const fs::path rel = target.parent_path().lexically_relative(r->output);
                    if (rel.empty() || *rel.begin() == "..")
                        throw FileError("Cannot remove " + target.string() + ": it is not in the output folder.");
                    folder = Folder::open(r->output, rel.string());
                } else {
                    folder = Folder::open(target.parent_path());
                }
                const bool removed =
                    d.output ? removeWritten(folder, target, " was changed after the run made it; it is kept.",
                                             [&](const struct stat&) {
                                                 return d.hash && !d.hash->empty() && contentHash(target) == *d.hash;
                                             })
                             : removeWritten(folder, target, " was changed after the copy; it is kept.",
                                             [&](const struct stat& now) {
                                                 return target != source && d.size && d.mtime &&
                                                        now.st_size == *d.size &&
                                                        now.st_mtim.tv_sec * 1000000000LL + now.st_mtim.tv_nsec ==
                                                            *d.mtime;
                                             });
                if (!removed)
                    continue;
            } catch (const FileError& e) {
                out.errors.push_back(e.what());
                continue;
            }
            ++out.removed;
        }
        store_.exec("UPDATE changes SET state = 'undone' WHERE id = ?", d.id);
    }

    if (r->mode == "copy" && r->createdOutput && !r->output.empty()) {
        std::error_code ec;
        if (fs::is_directory(r->output, ec) && fs::is_empty(r->output, ec))
            fs::remove(r->output, ec);
    }
    if (out.errors.empty())
        store_.exec("UPDATE runs SET undone = 1 WHERE id = ?", runId);
    return out;
}

std::optional<RunRecord> Journal::run(std::int64_t runId)
{
    auto s = store_.query(std::string("SELECT ") + kRunColumns + " FROM runs WHERE id = ?", runId);
    if (!s.step())
        return std::nullopt;
    return readRun(s);
}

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
    auto s = store_.query(std::string("SELECT ") + kChangeColumns + " FROM changes WHERE run_id = ? ORDER BY seq, id",
                          runId);
    while (s.step())
        out.push_back(readChange(s));
    return out;
}

} // namespace dw::engine::files
