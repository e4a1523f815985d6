#include "history/undo.hpp"

#include "files/operations.hpp"
#include "store/store.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dw::engine::history {

namespace {

// Files moved or removed between two journal transactions.
constexpr std::size_t kBatch = 256;

struct Change {
    std::int64_t id = 0;
    fs::path source, target;
    std::optional<std::int64_t> dev, ino, size, mtime;
    std::optional<std::string> hash;
};

// Files a run made beside the ones it placed (parts of e-mails, PDFs, the
// report) and the tags it set are not renames or copies: they are left as
// they are here, never put back under another name.
#define kMadeKinds "('created', 'tag', 'output')"

std::optional<struct stat> statAt(int dirFd, const std::string& name)
{
    struct stat st {};
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return st;
}

std::optional<struct stat> statPath(const fs::path& p)
{
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0)
        return std::nullopt;
    return st;
}

bool sameFile(const struct stat& st, const Change& c)
{
    return c.dev && c.ino && static_cast<std::int64_t>(st.st_dev) == *c.dev &&
           static_cast<std::int64_t>(st.st_ino) == *c.ino;
}

std::int64_t mtimeNs(const struct stat& st)
{
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

void setState(Store& store, const std::vector<std::int64_t>& ids, const char* state)
{
    if (ids.empty())
        return;
    Transaction t(store);
    auto s = store.prepare("UPDATE changes SET state = ? WHERE id = ?");
    for (const auto id : ids)
        s.bind(std::string(state), id).run();
    t.commit();
}

// A file moved or removed, waiting for its folder to be flushed.
struct Touched {
    std::int64_t id;
    int folderFd;
};

} // namespace

UndoResult undoRun(Store& store, std::int64_t runId, bool allowDelete, const AfterEach& afterEach)
{
    UndoResult out;
    std::string mode, state, output;
    {
        auto s = store.query("SELECT mode, state, output FROM runs WHERE id = ?", runId);
        if (!s.step()) {
            out.errors.push_back("There is no such run in the journal.");
            return out;
        }
        mode = s.getText(0);
        state = s.getText(1);
        output = s.getText(2);
    }
    if (state == "running") {
        out.errors.push_back("This run is still going on; undo it once it is over.");
        return out;
    }
    if (allowDelete != (mode == "copy")) {
        out.errors.push_back(mode == "copy" ? "this run wrote copies and renamed nothing; remove its copies instead."
                                            : "this run renamed files in place and wrote no copies.");
        return out;
    }

    std::vector<Change> changes;
    {
        auto s = store.query("SELECT id, source, target, src_dev, src_ino, src_size, src_mtime_ns, content_hash"
                             " FROM changes WHERE run_id = ? AND state = 'done' AND kind NOT IN " kMadeKinds
                             " ORDER BY seq DESC, id DESC",
                             runId);
        while (s.step())
            changes.push_back({s.getInt(0), s.getText(1), s.getText(2), s.getOptionalInt(3), s.getOptionalInt(4),
                               s.getOptionalInt(5), s.getOptionalInt(6), s.getOptionalText(7)});
    }

    std::map<std::string, files::Folder> folders; // opened once each, never through a link
    auto folderOf = [&](const fs::path& dir) -> const files::Folder& {
        auto it = folders.find(dir.string());
        if (it == folders.end()) {
            if (mode == "copy") {
                // Copies are removed only through the folders below the output.
                const fs::path rel = dir.lexically_relative(output);
                if (output.empty() || rel.empty() || *rel.begin() == "..")
                    throw files::FileError("it is not in the run's output folder.");
                it = folders.emplace(dir.string(), files::Folder::open(output, rel == "." ? "" : rel.string())).first;
            } else {
                it = folders.emplace(dir.string(), files::Folder::open(dir)).first;
            }
        }
        return it->second;
    };

    std::vector<std::int64_t> gone; // no longer there: nothing to undo
    for (std::size_t start = 0; start < changes.size(); start += kBatch) {
        const std::size_t end = std::min(changes.size(), start + kBatch);
        // Checked first, then marked, then touched.
        std::vector<const Change*> ready;
        for (std::size_t i = start; i < end; ++i) {
            const Change& c = changes[i];
            const std::string name = c.target.filename().string();
            if (c.source == c.target && mode != "copy") {
                gone.push_back(c.id);
                continue;
            }
            try {
                const files::Folder& folder = folderOf(c.target.parent_path());
                const auto now = statAt(folder.fd(), name);
                if (!now) {
                    ++out.skipped;
                    gone.push_back(c.id);
                    continue;
                }
                bool unchanged;
                if (mode == "copy") {
                    // Never the original, and only the bytes the run wrote.
                    const auto original = statPath(c.source);
                    unchanged = S_ISREG(now->st_mode) && c.hash && !c.hash->empty() && c.target != c.source &&
                                !(original && original->st_dev == now->st_dev && original->st_ino == now->st_ino) &&
                                files::contentHash(c.target) == *c.hash;
                } else {
                    unchanged = S_ISREG(now->st_mode) && sameFile(*now, c) && c.size && c.mtime &&
                                now->st_size == *c.size && mtimeNs(*now) == *c.mtime;
                }
                if (!unchanged) {
                    ++out.skipped;
                    out.kept.push_back(name);
                    continue;
                }
                if (mode != "copy" && c.source.parent_path() != c.target.parent_path()) {
                    out.errors.push_back(name + " was moved to another folder; it is left there.");
                    continue;
                }
                ready.push_back(&c);
            } catch (const files::FileError& e) {
                out.errors.push_back(name + ": " + e.what());
            }
        }

        std::vector<std::int64_t> marked;
        for (const Change* c : ready)
            marked.push_back(c->id);
        setState(store, marked, "undoing");

        std::vector<std::int64_t> undone, back;
        std::set<int> touchedFolders;
        for (const Change* c : ready) {
            const files::Folder& folder = folderOf(c->target.parent_path());
            const std::string name = c->target.filename().string();
            try {
                if (mode == "copy") {
                    if (::unlinkat(folder.fd(), name.c_str(), 0) != 0)
                        throw files::FileError("it could not be removed.");
                } else if (!files::renameNoReplace(folder, name, c->source.filename().string())) {
                    out.errors.push_back(c->source.filename().string() + " is taken by another file; " + name +
                                         " keeps its new name.");
                    back.push_back(c->id);
                    continue;
                }
            } catch (const files::FileError& e) {
                out.errors.push_back(name + ": " + e.what());
                back.push_back(c->id);
                continue;
            }
            touchedFolders.insert(folder.fd());
            undone.push_back(c->id);
            ++out.undone;
            if (afterEach)
                afterEach();
        }
        for (const int fd : touchedFolders)
            ::fsync(fd);
        setState(store, back, "done");
        setState(store, undone, "undone");
    }
    setState(store, gone, "undone");

    if (mode == "copy") {
        // The output folder the run made goes once it is empty again.
        const auto created = store.queryInt("SELECT created_output FROM runs WHERE id = ?", runId);
        std::error_code ec;
        if (created && *created && !output.empty() && fs::is_directory(output, ec) && fs::is_empty(output, ec))
            fs::remove(output, ec);
    }
    const auto left = store.queryInt(
        "SELECT COUNT(*) FROM changes WHERE run_id = ? AND state = 'done' AND kind NOT IN " kMadeKinds, runId);
    if (!left || *left == 0)
        store.exec("UPDATE runs SET undone = 1 WHERE id = ?", runId);
    return out;
}

int finishUndo(Store& store)
{
    std::vector<std::pair<Change, std::string>> pending;
    {
        auto s = store.query("SELECT c.id, c.source, c.target, c.src_dev, c.src_ino, r.mode FROM changes c"
                             " JOIN runs r ON r.id = c.run_id WHERE c.state = 'undoing'");
        while (s.step()) {
            Change c;
            c.id = s.getInt(0);
            c.source = s.getText(1);
            c.target = s.getText(2);
            c.dev = s.getOptionalInt(3);
            c.ino = s.getOptionalInt(4);
            pending.emplace_back(std::move(c), s.getText(5));
        }
    }
    std::vector<std::int64_t> undone, done;
    for (const auto& [c, mode] : pending) {
        const auto atTarget = statPath(c.target);
        if (mode == "copy") {
            (atTarget ? done : undone).push_back(c.id);
            continue;
        }
        const auto atSource = statPath(c.source);
        if (atSource && sameFile(*atSource, c)) {
            // A move cut between its link and its unlink leaves both names.
            if (atTarget && sameFile(*atTarget, c))
                ::unlink(c.target.c_str());
            undone.push_back(c.id);
        } else {
            done.push_back(c.id);
        }
    }
    setState(store, undone, "undone");
    setState(store, done, "done");
    return static_cast<int>(pending.size());
}

} // namespace dw::engine::history
