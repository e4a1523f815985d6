/*
 * Works out where the settings folder lies and creates it. The lookup takes its environment as a
 * function, so a caller can supply other values than the process's own, and it touches no folder;
 * creation is a separate call.
 */
#include "store/settings_dir.hpp"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#include <sys/stat.h>

namespace dw::engine {

namespace fs = std::filesystem;

namespace {

fs::path normalised(const fs::path& path)
{
    fs::path out = fs::absolute(path).lexically_normal();
    // "/a/b/" becomes "/a/b", while "/" has no relative part and stays whole.
    if (!out.has_filename() && out.has_relative_path())
        out = out.parent_path(); // drop a trailing separator
    return out;
}

} // namespace

std::optional<fs::path> resolveSettingsDir(const GetEnv& getEnv)
{
    auto value = [&](const char* name) -> std::string {
        const char* v = getEnv(name);
        return v ? std::string(v) : std::string();
    };

    if (auto dir = value("DATEWRIGHT_SETTINGS_DIR"); !dir.empty())
        return normalised(dir);
    // An unset or relative value is not absolute, so both fall through to HOME.
    if (auto config = fs::path(value("XDG_CONFIG_HOME")); config.is_absolute())
        return normalised(config / "Datewright");
    if (auto home = value("HOME"); !home.empty())
        return normalised(fs::path(home) / ".config" / "Datewright");
    return std::nullopt;
}

std::optional<fs::path> resolveSettingsDir()
{
    return resolveSettingsDir([](const char* name) { return std::getenv(name); });
}

void ensureDirectory(const fs::path& dir)
{
    fs::path target = fs::absolute(dir).lexically_normal();
    fs::path prefix;
    for (const auto& part : target) {
        prefix /= part;
        if (part.empty() || part == prefix.root_path())
            continue;
        // Creating first and looking after a failure means that another process making the same
        // folder meanwhile does no harm.
        if (::mkdir(prefix.c_str(), 0700) == 0)
            continue;
        int err = errno;
        struct stat st {};
        // stat follows links, so a link to a folder passes; a plain file is reported as ENOTDIR.
        if (err == EEXIST && ::stat(prefix.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode))
                continue;
            err = ENOTDIR;
        }
        throw std::system_error(err, std::generic_category(), prefix.string());
    }
}

} // namespace dw::engine
