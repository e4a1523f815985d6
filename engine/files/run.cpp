#include "files/run.hpp"

#include "files/operations.hpp"
#include "store/store.hpp"

#include <optional>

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

void addError(RunState& state, std::string line)
{
    std::lock_guard lock(state.mutex);
    state.errors.push_back(std::move(line));
}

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
    for (const RunItem& item : order.items) {
        if (state.stop) {
            stopped = true;
            break;
        }
        const std::string shown = item.source.filename().string();
        if (!isBareName(item.newName) || (copying && !staysBelow(item.relDir))) {
            addError(state, shown + ": the new name is not a plain file name.");
            ++state.done;
            continue;
        }
        const fs::path folder = copying ? order.output / item.relDir : item.source.parent_path();
        // Journalled before it happens; a failure is one line in errors.
        const auto place = [&](const fs::path& source, const std::string& name) -> std::optional<fs::path> {
            const std::int64_t changeId = journal.intend(runId, seq++, source, folder / name, item.facts);
            try {
                const fs::path final =
                    copying ? copyInto(source, folder, name,
                                       [&](const fs::path&, const std::string& hash) {
                                           journal.recordHash(changeId, hash);
                                       })
                            : renameInto(source, folder, name);
                journal.confirm(changeId, final);
                return final;
            } catch (const FileError& e) {
                journal.fail(changeId, e.what());
                addError(state, source.filename().string() + ": " + e.what());
                return std::nullopt;
            }
        };
        if (copying) {
            std::error_code ec;
            fs::create_directories(folder, ec);
        }
        if (const auto final = place(item.source, item.newName)) {
            for (const fs::path& sidecar : item.sidecars)
                place(sidecar, sidecarName(sidecar, item.source, *final));
        }
        ++state.done;
    }
    } catch (const StoreError& e) {
        // Without the journal no further file is touched; what was done is
        // settled by the recovery at the next start.
        addError(state, std::string("Cannot record the run: ") + e.what());
        finish(state, "error");
        return;
    }

    const char* phase = stopped ? "cancelled" : "finished";
    journal.endRun(runId, phase);
    finish(state, phase);
}

} // namespace dw::engine::files
