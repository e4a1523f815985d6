#include "files/run.hpp"

#include "files/operations.hpp"
#include "store/store.hpp"

#include <map>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace fs = std::filesystem;

namespace dw::engine::files {

namespace {

bool isBareName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// A relative folder that stays below its root.
bool staysBelow(const std::string& relDir)
{
    const fs::path rel(relDir);
    if (rel.is_absolute())
        return false;
    for (const auto& part : rel)
        if (part == "..")
            return false;
    return true;
}

// The name of a sidecar of `source` once the file is called `final`:
// "IMG_1.jpg.xmp" becomes the new name plus ".xmp", "IMG_1.xmp" the new stem
// plus ".xmp".
std::string sidecarName(const fs::path& sidecar, const fs::path& source, const fs::path& final)
{
    const std::string side = sidecar.filename().string();
    const std::string original = source.filename().string();
    if (side.size() > original.size() && side.compare(0, original.size(), original) == 0)
        return final.filename().string() + side.substr(original.size());
    return final.stem().string() + sidecar.extension().string();
}

void addError(RunState& state, std::string line, bool sidecar = false)
{
    std::lock_guard lock(state.mutex);
    (sidecar ? state.sidecarErrors : state.errors).push_back(std::move(line));
}

// The dropped folder `folder` was found in: `folder` less the parts of
// `relDir`; none when they do not end it.
std::optional<fs::path> rootOf(const fs::path& folder, const std::string& relDir)
{
    std::vector<fs::path> parts;
    for (const auto& part : fs::path(relDir))
        if (!part.empty() && part != ".")
            parts.push_back(part);
    fs::path root = folder;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (root.filename() != *it)
            return std::nullopt;
        root = root.parent_path();
    }
    return root;
}

// The folders a run writes into, each opened once.
class Folders {
public:
    // The output folder, opened before the first copy.
    explicit Folders(std::optional<Folder> output) : output_(std::move(output)) {}

    const Folder& forItem(const RunItem& item)
    {
        const std::string key = output_ ? item.relDir : item.source.parent_path().string();
        if (auto it = open_.find(key); it != open_.end())
            return it->second;
        if (output_)
            return open_.emplace(key, output_->below(item.relDir, true)).first->second;
        const auto root = rootOf(item.source.parent_path(), item.relDir);
        if (!root)
            throw FileError("It is no longer where the proposal found it.");
        return open_.emplace(key, Folder::open(*root, item.relDir)).first->second;
    }

private:
    std::optional<Folder> output_;
    std::map<std::string, Folder> open_;
};

void finish(RunState& state, const char* phase)
{
    std::lock_guard lock(state.mutex);
    state.phase = phase;
}

} // namespace

void performRun(Store& store, const RunOrder& order, RunState& state)
{
    const bool copying = order.mode == "copy";
    state.total = static_cast<int>(order.items.size());
    {
        std::lock_guard lock(state.mutex);
        state.stage = copying ? "Copying" : "Renaming";
    }

    bool createdOutput = false;
    if (copying) {
        if (order.output.empty() || !order.output.is_absolute()) {
            addError(state, "Choose an output folder for the copies.");
            finish(state, "error");
            return;
        }
        std::error_code ec;
        createdOutput = fs::create_directories(order.output, ec);
        if (ec || !fs::is_directory(order.output)) {
            addError(state, "Cannot create the output folder " + order.output.string() + ": " + ec.message() + ".");
            finish(state, "error");
            return;
        }
    }

    std::optional<Folder> output;
    if (copying) {
        try {
            output = Folder::open(order.output);
        } catch (const FileError& e) {
            addError(state, e.what());
            finish(state, "error");
            return;
        }
    }
    Folders folders(std::move(output));

    Journal journal(store);
    std::int64_t runId = 0;
    try {
        runId = journal.beginRun(order.mode, order.task, copying ? order.output.string() : std::string(), createdOutput);
    } catch (const StoreError& e) {
        addError(state, std::string("Cannot record the run: ") + e.what());
        finish(state, "error");
        return;
    }
    {
        std::lock_guard lock(state.mutex);
        state.runId = runId;
    }

    int seq = 0;
    bool stopped = false;
    try {
    for (std::size_t index = 0; index < order.items.size(); ++index) {
        const RunItem& item = order.items[index];
        if (state.stop) {
            stopped = true;
            break;
        }
        if (state.beforeItem)
            state.beforeItem(index);
        const std::string shown = item.source.filename().string();
        if (!isBareName(item.newName) || (copying && !staysBelow(item.relDir))) {
            addError(state, shown + ": the new name is not a plain file name.");
            ++state.done;
            continue;
        }
        const Folder* folder = nullptr;
        try {
            folder = &folders.forItem(item);
        } catch (const FileError& e) {
            addError(state, shown + ": " + e.what());
            ++state.done;
            continue;
        }
        // Journalled before it happens; a failure is one line in errors. The
        // file counts as done once it was handled, whatever the journal says
        // afterwards.
        const auto place = [&](const fs::path& source, const std::string& name,
                               bool sidecar) -> std::optional<fs::path> {
            const std::int64_t changeId = journal.intend(runId, seq++, source, folder->path() / name, item.facts);
            std::optional<fs::path> final;
            std::string error;
            try {
                if (!copying && source.parent_path() != item.source.parent_path())
                    throw FileError("It is not in the folder of its file.");
                if (!copying && !sidecar && item.ino != 0) {
                    struct stat st {};
                    if (::fstatat(folder->fd(), source.filename().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                        (major(st.st_dev) != item.dev >> 32 || minor(st.st_dev) != (item.dev & 0xffffffffu) ||
                         st.st_ino != item.ino) &&
                        !S_ISLNK(st.st_mode))
                        throw FileError("It is not the file that was planned; it is left alone.");
                }
                final = copying ? copyInto(source, *folder, name,
                                           [&](const fs::path&, const std::string& hash) {
                                               journal.recordHash(changeId, hash);
                                           })
                                : renameInto(*folder, source.filename().string(), name);
            } catch (const FileError& e) {
                error = e.what();
            }
            if (!sidecar)
                ++state.done;
            if (final) {
                journal.confirm(changeId, *final);
            } else {
                addError(state, source.filename().string() + ": " + error, sidecar);
                journal.fail(changeId, error);
            }
            return final;
        };
        if (const auto final = place(item.source, item.newName, false)) {
            for (const fs::path& sidecar : item.sidecars)
                place(sidecar, sidecarName(sidecar, item.source, *final), true);
            const Placed placed{item, *final, *folder, journal, runId, seq,
                                [&](std::string line) { addError(state, std::move(line)); }};
            for (const auto& step : order.outputs)
                step->placed(placed);
        }
    }
    } catch (const StoreError& e) {
        // Without the journal no further file is touched; what was done is
        // settled by the recovery at the next start.
        addError(state, std::string("Cannot record the run: ") + e.what());
        finish(state, "error");
        return;
    }

    try {
        for (const auto& step : order.outputs)
            step->finished(journal, runId, seq, [&](std::string line) { addError(state, std::move(line)); });
    } catch (const StoreError& e) {
        addError(state, std::string("Cannot record the run: ") + e.what());
    }

    const char* phase = stopped ? "cancelled" : "finished";
    journal.endRun(runId, phase);
    finish(state, phase);
}

} // namespace dw::engine::files
