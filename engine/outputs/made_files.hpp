#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace dw::engine::files {
class Journal;
}

namespace dw::engine::outputs {

// Writes the files a run makes beside the ones it renames or copies, each
// journalled before it gets its name so that undo deletes it again.
class MadeFiles {
public:
    MadeFiles(files::Journal& journal, std::int64_t runId, int& seq) : journal_(journal), runId_(runId), seq_(seq) {}

    // Writes `bytes` into `folder` (opened without following links) under
    // `name`, or the first free numbered form of it: the bytes go to a hidden
    // temporary first, so no file is half-written under its name and none is
    // replaced. `name` must already be a safe bare name. Returns the final
    // path; throws files::FileError.
    std::filesystem::path write(const std::filesystem::path& folder, const std::string& name, std::string_view bytes);

    // For other changes the run's outputs journal.
    files::Journal& journal() { return journal_; }
    std::int64_t runId() const { return runId_; }
    int nextSeq() { return seq_++; }

    // What was written, in order.
    const std::vector<std::filesystem::path>& written() const { return written_; }

private:
    files::Journal& journal_;
    std::int64_t runId_;
    int& seq_;
    std::vector<std::filesystem::path> written_;
};

} // namespace dw::engine::outputs
