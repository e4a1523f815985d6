/*
 * Copies and renames files without replacing an existing one and without showing a half-written
 * copy under its final name. A copy goes through fixed stages: a temporary file is made in the
 * destination folder, filled and hashed, flushed to disk, and then renamed with a call that fails
 * on a taken name. Folder holds the open descriptor these steps work against, and TemporaryCopy
 * owns the temporary file until release(), so an exception at any earlier stage removes it.
 * TemporaryCopy keeps just a pointer to its Folder, which must therefore outlive it and stay in
 * place. Failures are thrown as FileError with text for the user.
 */
#include "files/operations.hpp"

#include "naming/safe_name.hpp"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <random>
#include <vector>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
// Defined here for C library headers that lack the name; the value is the kernel's own flag.
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace fs = std::filesystem;

namespace dw::engine::files {

namespace {

std::string errnoText(int err)
{
    return std::strerror(err);
}

// Closes a descriptor on every path out.
struct Fd {
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Hands the descriptor to a new owner, so the destructor no longer closes it.
    int release()
    {
        int f = fd;
        fd = -1;
        return f;
    }
};

std::string randomSuffix()
{
    // One generator per thread, so threads naming files at the same time need no lock. The names
    // need not be unique: create() opens with O_EXCL and draws again on a clash.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(10, 'x');
    for (char& c : s)
        c = digits[rng() % (sizeof(digits) - 1)];
    return s;
}

std::vector<unsigned char>& ioBuffer()
{
    // 128 KiB, allocated once per thread and shared by copyBytes and hashRange. Its contents last
    // only until the next read on the same thread, so neither may be called while the other still
    // needs its bytes.
    static thread_local std::vector<unsigned char> buffer(1 << 17);
    return buffer;
}

// Copies every byte from `in` to `out` (when out >= 0) and returns their hash.
std::string copyBytes(int in, int out, const fs::path& source)
{
    ContentHasher hasher;
    auto& buffer = ioBuffer();
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("Cannot read " + source.string() + ": " + errnoText(errno) + ".");
        }
        hasher.update(buffer.data(), static_cast<std::size_t>(n));
        // A write may take fewer bytes than asked. If 131072 were read and the first write takes
        // 100000, the next one starts at offset 100000 with 31072 left. With no output the loop is
        // skipped and the bytes are just hashed.
        for (ssize_t off = 0; out >= 0 && off < n;) {
            const ssize_t w = ::write(out, buffer.data() + off, static_cast<size_t>(n - off));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                throw FileError("Cannot write the copy of " + source.string() + ": " + errnoText(errno) + ".");
            }
            off += w;
        }
    }
    return hasher.hex();
}

// Feeds the bytes of `fd` from `from` up to `to` (its end when `to` < 0) to
// `hasher`.
void hashRange(int fd, off_t from, off_t to, ContentHasher& hasher, const fs::path& source)
{
    auto& buffer = ioBuffer();
    while (to < 0 || from < to) {
        const std::size_t want = to < 0 ? buffer.size() : std::min<std::size_t>(buffer.size(), to - from);
        // pread leaves the descriptor's own offset alone. copy_file_range appends at that offset,
        // so an ordinary read here would shift where the next piece lands.
        const ssize_t n = ::pread(fd, buffer.data(), want, from);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("Cannot read the copy of " + source.string() + ": " + errnoText(errno) + ".");
        }
        hasher.update(buffer.data(), static_cast<std::size_t>(n));
        from += n;
    }
}

// Files from this size on are copied inside the kernel, in pieces of this size.
constexpr off_t kLargeFile = 1 << 20;
// 16 MiB per call. Each piece is hashed right after it is copied, while its pages are likely still
// in memory.
constexpr std::size_t kKernelPiece = 16 << 20;

// Copies `in` to `out` without the bytes passing through here, and returns
// the copy's hash: a reflink where the file system shares blocks, else
// copy_file_range up to the end (also of a file that grows meanwhile), each
// piece sent on to the disk while it is read back for the hash. Nothing when
// neither applies and nothing was written.
std::optional<std::string> copyInKernel(int in, int out, const fs::path& source)
{
    ContentHasher hasher;
    // A reflink shares the blocks of the whole file in one call, so the copy is read from start to
    // end just for the hash.
    if (::ioctl(out, FICLONE, in) == 0) {
        hashRange(out, 0, -1, hasher, source);
        return hasher.hex();
    }
    off_t done = 0;
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kKernelPiece, 0);
        if (n == 0)
            return hasher.hex();
        if (n > 0) {
            ::sync_file_range(out, done, n, SYNC_FILE_RANGE_WRITE);
            hashRange(out, done, done + n, hasher, source);
            done += n;
            continue;
        }
        if (errno == EINTR)
            continue;
        // Falling back is possible only while nothing was copied: both offsets are then still at 0
        // and copyBytes can start from the beginning. After a first piece, the same error has to
        // be thrown, because a fallback would carry on from the middle with a fresh hasher and
        // return the hash of the tail alone.
        if (done == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
            return std::nullopt;
        throw FileError("Cannot write the copy of " + source.string() + ": " + errnoText(errno) + ".");
    }
}

} // namespace

std::string numberedName(const std::string& name, int n)
{
    return n < 2 ? name : naming::numberedName(name, n);
}

Folder::~Folder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

Folder& Folder::operator=(Folder&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        // The descriptor is taken over and cleared in the other object, so exactly one of the two
        // closes it.
        fd_ = other.fd_;
        path_ = std::move(other.path_);
        other.fd_ = -1;
    }
    return *this;
}

Folder Folder::open(const fs::path& root, const std::string& relDir, bool create)
{
    const Folder top(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), root);
    if (top.fd_ < 0)
        throw FileError("Cannot open the folder " + root.string() + ": " + errnoText(errno) + ".");
    return top.below(relDir, create);
}

Folder Folder::below(const std::string& relDir, bool create) const
{
    // Opens the same folder again for a descriptor of its own, so the result does not depend on
    // this object's lifetime and closing it leaves this one open. An empty relDir returns just
    // this.
    Folder folder(::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC), path_);
    if (folder.fd_ < 0)
        throw FileError("Cannot open the folder " + path_.string() + ": " + errnoText(errno) + ".");
    // Walks down one part at a time, each opened relative to the one before. For "2024/./bills/"
    // the parts are "2024", ".", "bills" and an empty one, so two folders are opened. An absolute
    // path yields "/" as its first part and is refused, as is "..".
    for (const auto& part : fs::path(relDir)) {
        const std::string name = part.string();
        if (name.empty() || name == ".")
            continue;
        const fs::path shown = folder.path_ / name;
        if (name == ".." || part.has_root_directory())
            throw FileError("The folder " + shown.string() + " leads out of " + path_.string() + ".");
        // An existing entry is accepted here whatever it is; the open that follows rejects it if
        // it is a link or not a folder.
        if (create && ::mkdirat(folder.fd_, name.c_str(), 0777) != 0 && errno != EEXIST)
            throw FileError("Cannot create the folder " + shown.string() + ": " + errnoText(errno) + ".");
        const int fd = ::openat(folder.fd_, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            // Saved because fstatat may overwrite errno. The extra look is needed since opening a
            // link with both O_DIRECTORY and O_NOFOLLOW can fail with ENOTDIR instead of ELOOP,
            // which would hide the real reason from the user.
            const int err = errno;
            struct stat st {};
            if (err == ELOOP ||
                (::fstatat(folder.fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)))
                throw FileError("The folder " + shown.string() + " is a link; nothing is written through it.");
            throw FileError("Cannot open the folder " + shown.string() + ": " + errnoText(err) + ".");
        }
        // The assignment closes the parent's descriptor, so one level at most is held open besides
        // the starting folder.
        folder = Folder(fd, shown);
    }
    return folder;
}

namespace {

// The no-replace rename of `from` to `to`, both entries of the folder `dirFd`.
bool renameNoReplaceAt(int fromDir, const char* from, int toDir, const char* to, const std::string& shownFrom,
                       const std::string& shownTo)
{
    if (::renameat2(fromDir, from, toDir, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the flag: a hard link fails on an existing
        // name just as atomically. A kill between the two steps leaves both
        // names; recovery removes the old one.
        if (::linkat(fromDir, from, toDir, to, 0) == 0) {
            ::unlinkat(fromDir, from, 0);
            return true;
        }
        if (errno == EEXIST)
            return false;
    }
    throw FileError("Cannot rename " + shownFrom + " to " + shownTo + ": " + errnoText(errno) + ".");
}

} // namespace

bool renameNoReplace(const fs::path& from, const fs::path& to)
{
    return renameNoReplaceAt(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), from.string(), to.filename().string());
}

bool renameNoReplace(const Folder& folder, const std::string& from, const std::string& to)
{
    return renameNoReplaceAt(folder.fd(), from.c_str(), folder.fd(), to.c_str(), (folder.path() / from).string(), to);
}

fs::path renameInto(const Folder& folder, const std::string& sourceName, const std::string& name, bool flushFolder)
{
    struct stat st {};
    // Looks at the entry itself, not at what a link points to; otherwise the link test below could
    // not succeed.
    if (::fstatat(folder.fd(), sourceName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        throw FileError("Cannot rename " + (folder.path() / sourceName).string() + ": " + errnoText(errno) + ".");
    if (S_ISLNK(st.st_mode))
        throw FileError("It is a link to a file elsewhere, so it is not renamed in place.");
    // The name is claimed by the rename itself, not by checking first whether it is free, so
    // another process taking it in between just moves the loop on to the next number.
    for (int n = 1; n < 10000; ++n) {
        const std::string target = numberedName(name, n);
        // Without this test the file's own entry would count as taken. With "a.pdf" occupied by
        // another file and the source already called "a (2).pdf", n = 1 fails and n = 2 matches
        // the source, so it keeps its name instead of moving on to "a (3).pdf".
        if (target == sourceName)
            return folder.path() / target; // already so named
        if (renameNoReplace(folder, sourceName, target)) {
            if (flushFolder)
                ::fsync(folder.fd());
            return folder.path() / target;
        }
    }
    throw FileError("No free name for " + name + " in " + folder.path().string() + ".");
}

fs::path renameInto(const fs::path& source, const fs::path& folder, const std::string& name)
{
    // The paths are compared as written, so a source that reaches the same folder by a different
    // spelling is refused too.
    if (source.parent_path() != folder)
        throw FileError("Cannot rename " + source.string() + " into another folder.");
    return renameInto(Folder::open(folder), source.filename().string(), name);
}

TemporaryCopy::~TemporaryCopy()
{
    discard();
}

TemporaryCopy::TemporaryCopy(TemporaryCopy&& other) noexcept
    : folder_(other.folder_), source_(std::move(other.source_)), name_(std::move(other.name_)),
      hash_(std::move(other.hash_)), size_(other.size_), fd_(other.fd_)
{
    // A moved-from string has no guaranteed content, so it is cleared explicitly: a leftover name
    // would make the old object's destructor delete the file the new one now owns.
    other.name_.clear();
    other.fd_ = -1;
}

TemporaryCopy& TemporaryCopy::operator=(TemporaryCopy&& other) noexcept
{
    if (this != &other) {
        // The copy held so far is removed from disk before the other is taken over.
        discard();
        folder_ = other.folder_;
        source_ = std::move(other.source_);
        name_ = std::move(other.name_);
        hash_ = std::move(other.hash_);
        size_ = other.size_;
        fd_ = other.fd_;
        other.name_.clear();
        other.fd_ = -1;
    }
    return *this;
}

TemporaryCopy TemporaryCopy::create(const fs::path& source, const Folder& folder)
{
    struct stat st {};
    // stat follows links, so a source that is a link is copied as the file it points to.
    if (::stat(source.c_str(), &st) != 0)
        throw FileError("Cannot open " + source.string() + ": " + errnoText(errno) + ".");
    if (!S_ISREG(st.st_mode))
        throw FileError("Cannot copy " + source.string() + ": it is not a regular file.");

    TemporaryCopy copy;
    copy.folder_ = &folder;
    copy.source_ = source;
    for (int attempt = 0; attempt < 20 && copy.fd_ < 0; ++attempt) {
        const std::string name = std::string(kTemporaryPrefix) + randomSuffix();
        // Opened for reading as well, because copyInKernel reads the copy back for its hash. Mode
        // 0600 keeps the content private to the owner until fill() sets the source's permissions.
        copy.fd_ = ::openat(folder.fd(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (copy.fd_ >= 0)
            copy.name_ = name;
        else if (errno != EEXIST)
            throw FileError("Cannot write into " + folder.path().string() + ": " + errnoText(errno) + ".");
    }
    if (copy.fd_ < 0)
        throw FileError("Cannot write into " + folder.path().string() + ".");
    return copy;
}

void TemporaryCopy::fill()
{
    // Opened here, on the thread that copies, so a batch holds few open.
    Fd in{::open(source_.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        throw FileError("Cannot open " + source_.string() + ": " + errnoText(errno) + ".");
    struct stat st {};
    // Checked again on the open descriptor, as the path may lead to something else since create()
    // looked. The size, permissions and times used below come from this same open file.
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw FileError("Cannot copy " + source_.string() + ": it is not a regular file.");
    std::optional<std::string> hash;
    if (st.st_size >= kLargeFile)
        hash = copyInKernel(in.fd, fd_, source_);
    if (!hash) {
        hash = copyBytes(in.fd, fd_, source_);
        ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
    }
    hash_ = std::move(*hash);
    size_ = static_cast<std::uintmax_t>(st.st_size);
    ::fchmod(fd_, st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID));
    // Set after the last write, since writing would move the modification time again. The set-user
    // and set-group bits are masked out above: a source with mode 04755 gives a copy with 0755.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(fd_, times);
}

TemporaryCopy TemporaryCopy::write(const fs::path& source, const Folder& folder)
{
    TemporaryCopy copy = create(source, folder);
    copy.fill(); // on a throw the destructor removes the temporary file
    return copy;
}

void TemporaryCopy::flush()
{
    if (fd_ < 0)
        return;
    const int fd = fd_;
    // Cleared before anything can throw, so the destructor does not close the same number twice.
    // The name is kept, so a failed flush still ends with the temporary file removed.
    fd_ = -1;
    const bool synced = ::fsync(fd) == 0;
    // Kept because close may overwrite errno; when fsync failed, its error is the one reported.
    const int err = errno;
    if (::close(fd) != 0 || !synced)
        throw FileError("Cannot write the copy of " + source_.string() + ": " + errnoText(synced ? errno : err) + ".");
}

// Closes without an fsync, so it is right only after flushFileSystem has returned true for a flush
// begun after fill() ended.
void TemporaryCopy::flushed()
{
    if (fd_ < 0)
        return;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        throw FileError("Cannot write the copy of " + source_.string() + ": " + errnoText(errno) + ".");
}

bool flushFileSystem(const Folder& folder)
{
    return ::syncfs(folder.fd()) == 0;
}

// Can be called repeatedly: the descriptor and the name are both reset, so a second call finds
// nothing to close or remove.
void TemporaryCopy::discard()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (folder_ && !name_.empty())
        ::unlinkat(folder_->fd(), name_.c_str(), 0);
    name_.clear();
}

void TemporaryCopy::release()
{
    name_.clear();
}

fs::path copyInto(const fs::path& source, const Folder& folder, const std::string& name,
                  const BeforePublish& beforePublish)
{
    TemporaryCopy copy = TemporaryCopy::write(source, folder);
    copy.flush();
    // Runs after the flush and before the rename, so the hash handed over belongs to bytes already
    // on disk. If the callback throws, the copy is not named and the destructor removes it.
    if (beforePublish)
        beforePublish(folder.path() / copy.name(), copy.hash());
    const fs::path final = renameInto(folder, copy.name(), name);
    // The temporary name is gone after the rename; forgetting it keeps the destructor from trying
    // to delete it.
    copy.release();
    return final;
}

fs::path copyInto(const fs::path& source, const fs::path& folder, const std::string& name,
                  const BeforePublish& beforePublish)
{
    return copyInto(source, Folder::open(folder), name, beforePublish);
}

bool writeAllAndFlush(int fd, std::string_view bytes)
{
    bool ok = true;
    for (std::size_t at = 0; ok && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok)
            at += static_cast<std::size_t>(n);
    }
    // The calls stand before "&& ok" so that they run even after a failed write; the descriptor is
    // closed on every path and the caller must not use it again.
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

int removeTemporaries(const fs::path& folder)
{
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)};
    if (dir.fd < 0)
        return 0;
    DIR* listing = ::fdopendir(dir.fd);
    if (!listing)
        return 0;
    // The listing now owns the descriptor, which stays usable until closedir. Without the release
    // it would be closed twice.
    const int fd = dir.release(); // closed with the listing
    std::vector<std::string> found;
    while (const dirent* e = ::readdir(listing)) {
        const std::string_view n = e->d_name;
        struct stat st {};
        if (n.starts_with(kTemporaryPrefix) && ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(st.st_mode))
            found.emplace_back(n);
    }
    int removed = 0;
    // Names are collected first and deleted afterwards, so the folder does not change while it is
    // being read. Only files actually removed are counted.
    for (const auto& n : found)
        removed += ::unlinkat(fd, n.c_str(), 0) == 0;
    ::closedir(listing);
    return removed;
}

} // namespace dw::engine::files
