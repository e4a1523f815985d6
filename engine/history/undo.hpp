#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dw::engine {
class Store;
}

namespace dw::engine::history {

struct UndoResult {
    int undone = 0;   // files put back, or copies removed
    int made = 0;     // files the run made that were removed (PDFs, parts of e-mails, report, catalogue)
    int untagged = 0; // tags the run set that were taken off
    // Files left as they are because they changed (the kept ones) or were
    // gone already; a file that met an error is in `errors` only.
    int skipped = 0;
    std::vector<std::string> kept;   // names of files changed since the run wrote them
    std::vector<std::string> errors; // one text per file that could not be undone
};

// Test hook: runs after each file of an undo was moved or removed, before
// its change is confirmed.
using AfterEach = std::function<void()>;

// Puts a run's renamed files back under their old names (allowDelete false),
// or deletes the copies it wrote (allowDelete true); in both, it deletes the
// files the run made besides (while each is the file made, with the bytes it
// was written with) and takes off the tags it set. A file is put back only
// while it is the very file the run renamed, unchanged, and its old name is
// free; a copy is deleted only while it is the copy the run wrote, with the
// content it was written with, and never the original. A made file changed
// since is kept, like a changed file. Each file's change is
// marked "undoing" (committed) before it is touched and "undone" after, so a
// killed undo is finished by finishUndo at the next start.
UndoResult undoRun(Store& store, std::int64_t runId, bool allowDelete, const AfterEach& afterEach = {});

// Settles the changes a killed undo left "undoing" against what is on disk;
// returns how many.
int finishUndo(Store& store);

} // namespace dw::engine::history
