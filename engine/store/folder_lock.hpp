#pragma once

#include <chrono>
#include <filesystem>

namespace dw::engine {

// An exclusive flock(2) on a file, held for the object's lifetime. Two locks on
// the same file conflict even within one process (each opens its own file).
class FolderLock {
public:
    enum class Outcome { Acquired, Busy };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Creates the file when missing and retries until `wait` has passed.
    // Throws std::system_error when the file cannot be opened.
    Outcome acquire(const std::filesystem::path& file, std::chrono::milliseconds wait);

    bool held() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
};

} // namespace dw::engine
