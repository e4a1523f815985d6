/*
 * Saves the settings as a dated JSON file before they are changed, and offers the atomic file
 * write that this relies on. backUp collects the payload, finds an unused name in the backup
 * folder and hands the text to writeFileAtomically, which fills a temporary file and renames it
 * into place. Failed system calls in that write are thrown as std::system_error.
 */
#include "maintenance/backups.hpp"

#include "maintenance/transfer.hpp"
#include "protocol/context.hpp"
#include "store/settings_dir.hpp"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <system_error>
#include <unistd.h>

namespace dw::engine::maintenance {
namespace {

[[noreturn]] void fail(const char* what)
{
    // Reads errno, so it must be called before another call can change it.
    throw std::system_error(errno, std::generic_category(), what);
}

void writeAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        // write may take only part of the bytes; the loop sends the rest, and starts again when a
        // signal interrupted it before anything was written.
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail("write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

std::string stamp()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    // UTC without colons in the time, such as "2024-03-05T140709Z", so names sort by time.
    std::strftime(text, sizeof text, "%Y-%m-%dT%H%M%SZ", &tm);
    return text;
}

} // namespace

std::filesystem::path backupFolder(Context& context)
{
    std::filesystem::path folder = context.ensureSettingsDir() / "Backups";
    ensureDirectory(folder);
    return folder;
}

void writeFileAtomically(const std::filesystem::path& path, std::string_view bytes)
{
    // A bare file name has no parent path, so the current folder is used.
    const std::filesystem::path dir = path.parent_path().empty() ? "." : path.parent_path();
    std::random_device random;
    // The temporary file lies in the same folder because rename cannot cross file systems. O_EXCL
    // below refuses a name that already exists.
    const std::filesystem::path temp = dir / ("." + path.filename().string() + "." + std::to_string(random()) + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        fail("open");
    try {
        writeAll(fd, bytes);
        // The data must reach the disk before the rename; otherwise a crash could leave the final
        // name on an incomplete file.
        if (::fsync(fd) != 0)
            fail("fsync");
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (::close(fd) != 0) {
        ::unlink(temp.c_str());
        fail("close");
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        // unlink may overwrite errno, and the error to report is the one from rename.
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        fail("rename");
    }
    // Flushes the folder so that the rename itself survives a crash. A failure is ignored, since
    // the new file is already in place.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

std::filesystem::path backUp(Context& context, std::string_view reason)
{
    const Json payload = settingsPayload(context, false);
    std::filesystem::path folder = backupFolder(context);
    std::filesystem::path file = folder / ("Before " + std::string(reason) + " " + stamp() + ".json");
    // The stamp counts whole seconds, so a second backup within one gets " 2" before ".json".
    // Without this, the rename would replace the earlier backup.
    for (int n = 2; std::filesystem::exists(file); ++n)
        file = folder / ("Before " + std::string(reason) + " " + stamp() + " " + std::to_string(n) + ".json");
    writeFileAtomically(file, payload.dump(2));
    return file;
}

} // namespace dw::engine::maintenance
