/*
 * Creates a run's files in two steps: the bytes go into a randomly named temporary, then a rename
 * that refuses to replace gives them their name. The journal learns of the intended file between
 * the two steps and of the real path after the rename. A failure in the second step unlinks the
 * temporary, marks any journalled change as failed and rethrows.
 */
#include "outputs/made_files.hpp"

#include "files/journal.hpp"
#include "files/operations.hpp"

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace dw::engine::outputs {

namespace {

std::string temporaryName()
{
    // Eight random bytes become sixteen hex digits, with one more char in the buffer for the
    // terminator.
    unsigned char random[8];
    randombytes_buf(random, sizeof random);
    char hex[sizeof random * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, random, sizeof random);
    return std::string(files::kTemporaryPrefix) + hex;
}

} // namespace

fs::path MadeFiles::write(const fs::path& folderPath, const std::string& name, std::string_view bytes)
{
    const files::Folder folder = files::Folder::open(folderPath);
    const std::string temporary = temporaryName();
    const int fd = ::openat(folder.fd(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        throw files::FileError("Cannot write in " + folderPath.string() + ": " + std::strerror(errno) + ".");
    const bool ok = files::writeAllAndFlush(fd, bytes);
    if (!ok) {
        ::unlinkat(folder.fd(), temporary.c_str(), 0);
        throw files::FileError("Cannot write " + name + " in " + folderPath.string() + ".");
    }
    // Stays 0 until intendCreated returns, so the catch block fails only a change that was
    // journalled.
    std::int64_t change = 0;
    try {
        change = journal_.intendCreated(runId_, seq_++, folder.path() / temporary, folder.path() / name);
        // A taken name only moves the loop on to the next number.
        for (int n = 1; n <= 10000; ++n) {
            const std::string candidate = files::numberedName(name, n);
            if (files::renameNoReplace(folder, temporary, candidate)) {
                const fs::path final = folder.path() / candidate;
                journal_.confirm(change, final);
                written_.push_back(final);
                return final;
            }
        }
        throw files::FileError("Every numbered form of " + name + " is taken.");
    } catch (...) {
        ::unlinkat(folder.fd(), temporary.c_str(), 0);
        if (change != 0)
            journal_.fail(change, "It could not be written.");
        throw;
    }
}

} // namespace dw::engine::outputs
