#include "history/undo.hpp"

#include "files/journal.hpp"
#include "files/operations.hpp"
#include "store/store.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dw::engine::history {

namespace {

// Files moved or removed between two journal transactions.
constexpr std::size_t kBatch = 256;

struct Change {
    std::int64_t id = 0;
    std::string kind; // "rename", "copy", "created" or "tag"
    fs::path source, target;
    std::optional<std::int64_t> dev, ino, size, mtime;
    std::optional<std::string> hash;
};

// A file the run made, a tag it set, or else the run's own change of a
// file, by the run's mode (journals of earlier builds call a made file
// "output", and some kept no kind).
std::string kindOf(const std::string& stored, const std::string& mode)
{
    if (stored == "created" || stored == "output")
        return "created";
    if (stored == "tag")
        return stored;
    return mode == "copy" ? "copy" : "rename";
}

bool madeByTheRun(const Change& c)
{
    return c.kind == "created" || c.kind == "tag";
}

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

// The bytes the run wrote: by their hash where the journal has it, else by
// the size and modification time it recorded.
bool sameBytes(const struct stat& st, const fs::path& path, const Change& c)
{
    if (c.hash && !c.hash->empty())
        return files::contentHash(path) == *c.hash;
    return c.size && c.mtime && st.st_size == *c.size && mtimeNs(st) == *c.mtime;
}

// Takes `tag` off a file's freedesktop tags, never through a link; the
// attribute goes when no tag is left. Tags added since stay.
void removeTag(const fs::path& file, const std::string& tag)
{
    const ssize_t size = ::lgetxattr(file.c_str(), files::kTagAttribute, nullptr, 0);
    if (size <= 0)
        return;
    std::string tags(static_cast<std::size_t>(size), '\0');
    const ssize_t n = ::lgetxattr(file.c_str(), files::kTagAttribute, tags.data(), tags.size());
    if (n <= 0)
        return;
    tags.resize(static_cast<std::size_t>(n));
    while (!tags.empty() && tags.back() == '\0')
        tags.pop_back();
    std::string kept;
    bool found = false;
    for (std::size_t at = 0; at <= tags.size();) {
        const std::size_t comma = std::min(tags.find(',', at), tags.size());
        const std::string one = tags.substr(at, comma - at);
        if (one == tag)
            found = true;
        else if (!one.empty())
            kept += (kept.empty() ? "" : ",") + one;
        at = comma + 1;
    }
    if (!found)
        return;
    if (kept.empty())
        ::lremovexattr(file.c_str(), files::kTagAttribute);
    else
        ::lsetxattr(file.c_str(), files::kTagAttribute, kept.data(), kept.size(), 0);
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

// A file put back under its old name takes along the records of other runs
// that know it by the name it leaves (a rename sheet's run renamed the files
// of an earlier one).
void followMoved(Store& store, std::int64_t runId, const std::vector<std::pair<fs::path, fs::path>>& moves)
{
    if (moves.empty())
        return;
    Transaction t(store);
    auto s = store.prepare("UPDATE changes SET target = ? WHERE target = ? AND state = 'done' AND run_id <> ?");
    for (const auto& [from, to] : moves)
        s.bind(to.string(), from.string(), runId).run();
    t.commit();
}

// The output folder a copy run made goes once it is empty again, with the
// empty folders below it, deepest first (rmdir leaves anything with content,
// and a link is never followed).
void removeEmptyOutput(const fs::path& output)
{
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(output, ec)))
        return;
    std::vector<fs::path> folders;
    for (auto it = fs::recursive_directory_iterator(output, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            folders.push_back(it->path());
    for (auto f = folders.rbegin(); f != folders.rend(); ++f)
        ::rmdir(f->c_str());
    ::rmdir(output.c_str());
}

} // namespace

UndoResult undoRun(Store& store, std::int64_t runId, bool allowDelete, const AfterEach& afterEach)
{
    UndoResult out;
    std::string mode, state, output;
    bool createdOutput = false;
    {
        auto s = store.query("SELECT mode, state, output, created_output FROM runs WHERE id = ?", runId);
        if (!s.step()) {
            out.errors.push_back("There is no such run in the journal.");
            return out;
        }
        mode = s.getText(0);
        state = s.getText(1);
        output = s.getText(2);
        createdOutput = s.getInt(3) != 0;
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

    // The last change first: a file's tags and the files made from it go
    // before it is put back.
    std::vector<Change> changes;
    {
        auto s = store.query("SELECT id, kind, source, target, src_dev, src_ino, src_size, src_mtime_ns, content_hash"
                             " FROM changes WHERE run_id = ? AND state = 'done' ORDER BY seq DESC, id DESC",
                             runId);
        while (s.step())
            changes.push_back({s.getInt(0), kindOf(s.getText(1), mode), s.getText(2), s.getText(3), s.getOptionalInt(4),
                               s.getOptionalInt(5), s.getOptionalInt(6), s.getOptionalInt(7), s.getOptionalText(8)});
    }

    // Folders opened once each. Copies are removed only through the folders
    // below the output, never through a link; renamed and made files through
    // their own folder.
    std::map<std::pair<bool, std::string>, files::Folder> folders;
    auto folderOf = [&](const Change& c) -> const files::Folder& {
        const fs::path dir = c.target.parent_path();
        const bool belowOutput = c.kind == "copy";
        auto it = folders.find({belowOutput, dir.string()});
        if (it == folders.end()) {
            if (belowOutput) {
                const fs::path rel = dir.lexically_relative(output);
                if (output.empty() || rel.empty() || *rel.begin() == "..")
                    throw files::FileError("it is not in the run's output folder.");
                it = folders
                         .emplace(std::pair(true, dir.string()),
                                  files::Folder::open(output, rel == "." ? "" : rel.string()))
                         .first;
            } else {
                it = folders.emplace(std::pair(false, dir.string()), files::Folder::open(dir)).first;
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
            if (c.kind == "tag") {
                // Taken off the very file tagged, wherever that is now.
                const auto now = statPath(c.target);
                if (now && sameFile(*now, c))
                    ready.push_back(&c);
                else
                    gone.push_back(c.id);
                continue;
            }
            if (c.kind == "rename" && c.source == c.target) {
                gone.push_back(c.id);
                continue;
            }
            try {
                const files::Folder& folder = folderOf(c);
                const auto now = statAt(folder.fd(), name);
                if (!now) {
                    if (!madeByTheRun(c))
                        ++out.skipped;
                    gone.push_back(c.id);
                    continue;
                }
                bool unchanged;
                if (c.kind == "copy") {
                    // Never the original, and only the bytes the run wrote.
                    const auto original = statPath(c.source);
                    unchanged = S_ISREG(now->st_mode) && c.target != c.source &&
                                !(original && original->st_dev == now->st_dev && original->st_ino == now->st_ino) &&
                                sameBytes(*now, c.target, c);
                } else if (c.kind == "created") {
                    // The file the run made (known by its identity, which its
                    // naming kept), with the bytes it wrote.
                    unchanged = S_ISREG(now->st_mode) && (!c.dev || sameFile(*now, c)) &&
                                (c.dev || (c.hash && !c.hash->empty())) && sameBytes(*now, c.target, c);
                } else {
                    unchanged = S_ISREG(now->st_mode) && sameFile(*now, c) && c.size && c.mtime &&
                                now->st_size == *c.size && mtimeNs(*now) == *c.mtime;
                }
                if (!unchanged) {
                    ++out.skipped;
                    out.kept.push_back(name);
                    continue;
                }
                if (c.kind == "rename" && c.source.parent_path() != c.target.parent_path()) {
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
        std::vector<std::pair<fs::path, fs::path>> moves;
        std::set<int> touchedFolders;
        for (const Change* c : ready) {
            if (c->kind == "tag") {
                removeTag(c->target, c->source.string());
                undone.push_back(c->id);
                ++out.untagged;
                continue;
            }
            const files::Folder& folder = folderOf(*c);
            const std::string name = c->target.filename().string();
            try {
                if (c->kind == "rename") {
                    if (!files::renameNoReplace(folder, name, c->source.filename().string())) {
                        out.errors.push_back(c->source.filename().string() + " is taken by another file; " + name +
                                             " keeps its new name.");
                        back.push_back(c->id);
                        continue;
                    }
                } else if (::unlinkat(folder.fd(), name.c_str(), 0) != 0) {
                    throw files::FileError("it could not be removed.");
                }
            } catch (const files::FileError& e) {
                out.errors.push_back(name + ": " + e.what());
                back.push_back(c->id);
                continue;
            }
            touchedFolders.insert(folder.fd());
            undone.push_back(c->id);
            if (c->kind == "rename")
                moves.emplace_back(c->target, c->source);
            ++(madeByTheRun(*c) ? out.made : out.undone);
            if (afterEach)
                afterEach();
        }
        for (const int fd : touchedFolders)
            ::fsync(fd);
        setState(store, back, "done");
        setState(store, undone, "undone");
        followMoved(store, runId, moves);
    }
    setState(store, gone, "undone");

    if (mode == "copy" && createdOutput && !output.empty())
        removeEmptyOutput(output);
    const auto left = store.queryInt("SELECT COUNT(*) FROM changes WHERE run_id = ? AND state = 'done'"
                                     " AND kind NOT IN ('created', 'output', 'tag')",
                                     runId);
    if (!left || *left == 0)
        store.exec("UPDATE runs SET undone = 1 WHERE id = ?", runId);
    return out;
}

int finishUndo(Store& store)
{
    std::vector<std::pair<Change, std::int64_t>> pending;
    {
        auto s = store.query("SELECT c.id, c.kind, c.source, c.target, c.src_dev, c.src_ino, r.mode, c.run_id"
                             " FROM changes c"
                             " JOIN runs r ON r.id = c.run_id WHERE c.state = 'undoing'");
        while (s.step()) {
            Change c;
            c.id = s.getInt(0);
            c.kind = kindOf(s.getText(1), s.getText(6));
            c.source = s.getText(2);
            c.target = s.getText(3);
            c.dev = s.getOptionalInt(4);
            c.ino = s.getOptionalInt(5);
            pending.emplace_back(std::move(c), s.getInt(7));
        }
    }
    std::vector<std::int64_t> undone, done;
    for (const auto& [c, runId] : pending) {
        const auto atTarget = statPath(c.target);
        if (c.kind == "tag") {
            // Taking a tag off again is harmless: the undo is finished.
            if (atTarget && sameFile(*atTarget, c))
                removeTag(c.target, c.source.string());
            undone.push_back(c.id);
            continue;
        }
        if (c.kind != "rename") {
            // A removal happened or it did not.
            (atTarget ? done : undone).push_back(c.id);
            continue;
        }
        const auto atSource = statPath(c.source);
        if (atSource && sameFile(*atSource, c)) {
            // A move cut between its link and its unlink leaves both names.
            if (atTarget && sameFile(*atTarget, c))
                ::unlink(c.target.c_str());
            undone.push_back(c.id);
            followMoved(store, runId, {{c.target, c.source}});
        } else {
            done.push_back(c.id);
        }
    }
    setState(store, undone, "undone");
    setState(store, done, "done");
    return static_cast<int>(pending.size());
}

} // namespace dw::engine::history
