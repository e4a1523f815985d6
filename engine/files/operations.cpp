#include "files/operations.hpp"

#include "naming/safe_name.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <vector>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace fs = std::filesystem;

namespace dw::engine::files {

namespace {

std::string errnoText(int err) { return std::strerror(err); }

// Closes a descriptor on every path out.
struct Fd {
    int fd = -1;
    ~Fd() { if (fd >= 0) ::close(fd); }
    int release() { int f = fd; fd = -1; return f; }
};

void syncFolder(const fs::path& folder)
{
    Fd dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd >= 0)
        ::fsync(dir.fd);
}

std::string randomSuffix()
{
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    static const char digits[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string s(10, 'x');
    for (char& c : s)
        c = digits[rng() % (sizeof(digits) - 1)];
    return s;
}

std::string hexOf(const unsigned char* bytes, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

// Copies every byte from `in` to `out` (when out >= 0) and returns their hash.
std::string copyBytes(int in, int out, const fs::path& source)
{
    static const int ready = sodium_init();
    (void)ready;
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, 32);
    std::vector<unsigned char> buffer(1 << 17);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError("Cannot read " + source.string() + ": " + errnoText(errno) + ".");
        }
        crypto_generichash_update(&state, buffer.data(), static_cast<unsigned long long>(n));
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
    unsigned char digest[32];
    crypto_generichash_final(&state, digest, sizeof digest);
    return hexOf(digest, sizeof digest);
}

} // namespace

std::string numberedName(const std::string& name, int n)
{
    return n < 2 ? name : naming::numberedName(name, n);
}

bool renameNoReplace(const fs::path& from, const fs::path& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    if (errno == EINVAL || errno == ENOSYS) {
        // A file system without the flag: a hard link fails on an existing
        // name just as atomically.
        if (::link(from.c_str(), to.c_str()) == 0) {
            ::unlink(from.c_str());
            return true;
        }
        if (errno == EEXIST)
            return false;
    }
    throw FileError("Cannot rename " + from.string() + " to " + to.filename().string() + ": " + errnoText(errno) +
                    ".");
}

fs::path renameInto(const fs::path& source, const fs::path& folder, const std::string& name)
{
    for (int n = 1; n < 10000; ++n) {
        const fs::path target = folder / numberedName(name, n);
        if (target == source)
            return target; // already so named
        if (renameNoReplace(source, target)) {
            syncFolder(folder);
            return target;
        }
    }
    throw FileError("No free name for " + name + " in " + folder.string() + ".");
}

std::string contentHash(const fs::path& file)
{
    Fd in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        return {};
    try {
        return copyBytes(in.fd, -1, file);
    } catch (const FileError&) {
        return {};
    }
}

fs::path copyInto(const fs::path& source, const fs::path& folder, const std::string& name,
                  const BeforePublish& beforePublish)
{
    Fd in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0)
        throw FileError("Cannot open " + source.string() + ": " + errnoText(errno) + ".");
    struct stat st {};
    if (::fstat(in.fd, &st) != 0 || !S_ISREG(st.st_mode))
        throw FileError("Cannot copy " + source.string() + ": it is not a regular file.");

    fs::path temporary;
    Fd out;
    for (int attempt = 0; attempt < 20 && out.fd < 0; ++attempt) {
        temporary = folder / (std::string(kTemporaryPrefix) + randomSuffix());
        out.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out.fd < 0 && errno != EEXIST)
            throw FileError("Cannot write into " + folder.string() + ": " + errnoText(errno) + ".");
    }
    if (out.fd < 0)
        throw FileError("Cannot write into " + folder.string() + ".");

    try {
        const std::string hash = copyBytes(in.fd, out.fd, source);
        ::fchmod(out.fd, st.st_mode & 07777 & ~static_cast<mode_t>(S_ISUID | S_ISGID));
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out.fd, times);
        if (::fsync(out.fd) != 0)
            throw FileError("Cannot write the copy of " + source.string() + ": " + errnoText(errno) + ".");
        if (::close(out.release()) != 0)
            throw FileError("Cannot write the copy of " + source.string() + ": " + errnoText(errno) + ".");
        if (beforePublish)
            beforePublish(temporary, hash);
        fs::path target = renameInto(temporary, folder, name);
        return target;
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
}

} // namespace dw::engine::files
