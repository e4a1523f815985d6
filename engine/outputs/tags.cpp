/*
 * Keeps a file's tags in one extended attribute, as a comma-separated list that is read, searched
 * and written back whole. The calls act on a link itself, not on its target. A tag that cannot be
 * written comes back as a note instead of an exception.
 */
#include "outputs/tags.hpp"

#include <cerrno>
#include <cstring>
#include <sys/xattr.h>
#include <vector>

namespace dw::engine::outputs {

TagOutcome addTag(const std::filesystem::path& file, const std::string& tag)
{
    if (tag.empty())
        return {};
    std::string tags;
    const ssize_t size = ::lgetxattr(file.c_str(), kTagAttribute, nullptr, 0);
    if (size > 0) {
        tags.resize(static_cast<std::size_t>(size));
        const ssize_t n = ::lgetxattr(file.c_str(), kTagAttribute, tags.data(), tags.size());
        tags.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
        while (!tags.empty() && tags.back() == '\0')
            tags.pop_back();
    }
    std::size_t at = 0;
    // Compares whole entries, so "red" does not match "infrared". With "red,green" the entries
    // start at 0 and 4; the last one ends at the text's end.
    while (at <= tags.size()) {
        const std::size_t comma = std::min(tags.find(',', at), tags.size());
        if (tags.compare(at, comma - at, tag) == 0)
            return {};
        at = comma + 1;
    }
    const std::string value = tags.empty() ? tag : tags + "," + tag;
    if (::lsetxattr(file.c_str(), kTagAttribute, value.data(), value.size(), 0) == 0)
        return {true, std::nullopt};
    // Saved at once, since later calls may overwrite errno.
    const int error = errno;
    if (error == ENOTSUP || error == EPERM) // EPERM: links and special files take no user attributes
        return {false, file.filename().string() + ": its file system keeps no tags, so it was not tagged " + tag + "."};
    return {false, file.filename().string() + ": it could not be tagged " + tag + " (" + std::strerror(error) + ")."};
}

std::string confidenceColour(const std::string& confidence)
{
    if (confidence == "high")
        return "green";
    if (confidence == "medium")
        return "yellow";
    return "red"; // low, or nothing at all
}

} // namespace dw::engine::outputs
