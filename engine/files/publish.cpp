/*
 * Ties copyInto to the journal: the callback records the intent, and what follows the copy
 * confirms it or marks it failed.
 */
#include "files/publish.hpp"

namespace fs = std::filesystem;

namespace dw::engine::files {

fs::path publishCreated(const fs::path& made, const Folder& folder, const std::string& name, Journal& journal,
                        std::int64_t runId, int& seq, const ChangeFacts& facts)
{
    std::int64_t id = 0;
    try {
        const fs::path final = copyInto(made, folder, name, [&](const fs::path& temporary, const std::string&) {
            id = journal.intendCreated(runId, seq++, temporary, folder.path() / name, facts);
        });
        journal.confirm(id, final);
        return final;
    } catch (const FileError& e) {
        // Still 0 when copying failed before the intent was journalled; there is then no change to
        // mark.
        if (id != 0)
            journal.fail(id, e.what());
        throw;
    }
}

} // namespace dw::engine::files
