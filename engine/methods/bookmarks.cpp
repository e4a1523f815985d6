/*
 * Lists the stored folder bookmarks and records new ones. A bookmark is kept as the Base64 text
 * the caller sent; only its form is checked here. All checks come before the record call, so a
 * refused request stores nothing.
 */
#include "methods/methods.hpp"

#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "settings/bookmarks.hpp"

namespace dw::engine {
namespace {

bool isBase64(const std::string& text)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    std::size_t pad = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                           c == '/';
        if (c == '=') {
            ++pad;
        } else if (!alpha || pad > 0) {
            return false;
        }
    }
    return pad <= 2;
}

} // namespace

void registerBookmarkMethods(Registry& registry)
{
    registry.add("bookmarks", [](const Json&, Context& context) -> Json {
        Json folders = Json::array();
        for (const auto& [path, bookmark, role] : bookmarks::list(context.store()))
            folders.push_back({{"path", path}, {"bookmark", bookmark}, {"role", role}});
        return {{"folders", folders}};
    });

    registry.add("bookmark_store", [](const Json& params, Context& context) -> Json {
        const std::string path = requireString(params, "path");
        const std::string bookmark = requireString(params, "bookmark");
        const std::string role = optString(params, "role", "watch");
        const std::string was = optString(params, "was");
        // The empty test has to come first, because front() on an empty string is undefined.
        if (path.empty() || path.front() != '/')
            throw MethodError("The folder path must be absolute.");
        if (!isBase64(bookmark))
            throw MethodError("The bookmark is not Base64 text.");
        if (role.empty())
            throw MethodError("The folder role must not be empty.");
        // The optional "was" text travels beside the new entry rather than as part of it.
        bookmarks::record(context.store(), {path, bookmark, role}, was);
        return Json::object();
    });
}

} // namespace dw::engine
