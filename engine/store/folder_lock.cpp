/*
 * Holds an exclusive claim on a lock file through one open descriptor. acquire() opens the file
 * and polls for the flock until it succeeds or the wait runs out, and only success stores the
 * descriptor in fd_. A move hands fd_ over and leaves -1 behind, so one object at a time closes
 * it.
 */
#include "store/folder_lock.hpp"

#include <cerrno>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace dw::engine {

FolderLock::~FolderLock()
{
    release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept
{
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FolderLock::Outcome FolderLock::acquire(const std::filesystem::path& file, std::chrono::milliseconds wait)
{
    // An old lock goes first: flock ties locks to the open file, so this object's own earlier lock
    // on the same path would make the new one Busy.
    release();
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), file.string());

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return Outcome::Acquired;
        }
        // Saved at once, because close() below may overwrite errno.
        int err = errno;
        if (err == EINTR)
            continue;
        if (err != EWOULDBLOCK) {
            ::close(fd);
            throw std::system_error(err, std::generic_category(), file.string());
        }
        auto now = Clock::now();
        // Checked after a try, so a wait of 0 still makes one attempt.
        if (now >= deadline) {
            ::close(fd);
            return Outcome::Busy;
        }
        // Never sleeps past the deadline: with 30 ms left it asks for 20 ms, then for about 10.
        std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::milliseconds(20), deadline - now));
    }
}

void FolderLock::release()
{
    if (fd_ >= 0) {
        ::close(fd_); // closing the last descriptor drops the flock
        fd_ = -1;
    }
}

} // namespace dw::engine
