#include "methods/methods.hpp"

#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "store/store.hpp"

namespace dw::engine {
namespace {

bool isBase64(const std::string& text)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    std::size_t pad = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '+' || c == '/';
        if (c == '=') {
            ++pad;
        } else if (!alpha || pad > 0) {
            return false;
        }
    }
    return pad <= 2;
}

Json folders(Store& store)
{
    Json list = Json::array();
    auto stmt = store.query("SELECT path, bookmark, role FROM bookmarks ORDER BY position");
    while (stmt.step())
        list.push_back({{"path", stmt.getText(0)}, {"bookmark", stmt.getText(1)}, {"role", stmt.getText(2)}});
    return list;
}

// Stores a folder's bookmark; with `was` the recorded folder keeps its place
// in the list under its new path.
void storeBookmark(Store& store, const std::string& path, const std::string& bookmark, const std::string& role,
                   const std::string& was)
{
    Transaction tx(store);
    const bool moved = !was.empty() && was != path &&
                       store.queryInt("SELECT position FROM bookmarks WHERE path = ?", was).has_value();
    if (moved) {
        store.exec("DELETE FROM bookmarks WHERE path = ?", path);
        store.exec("UPDATE bookmarks SET path = ?, bookmark = ?, role = ? WHERE path = ?", path, bookmark, role,
                   was);
    } else {
        store.exec("INSERT INTO bookmarks (path, bookmark, role) VALUES (?, ?, ?) "
                   "ON CONFLICT(path) DO UPDATE SET bookmark = excluded.bookmark, role = excluded.role",
                   path, bookmark, role);
    }
    tx.commit();
}

} // namespace

void registerBookmarkMethods(Registry& registry)
{
    registry.add("bookmarks", [](const Json&, Context& context) -> Json {
        return {{"folders", folders(context.store())}};
    });

    registry.add("bookmark_store", [](const Json& params, Context& context) -> Json {
        const std::string path = requireString(params, "path");
        const std::string bookmark = requireString(params, "bookmark");
        const std::string role = optString(params, "role", "watch");
        const std::string was = optString(params, "was");
        if (path.empty() || path.front() != '/')
            throw MethodError("The folder path must be absolute.");
        if (!isBase64(bookmark))
            throw MethodError("The bookmark is not Base64 text.");
        if (role.empty())
            throw MethodError("The folder role must not be empty.");
        storeBookmark(context.store(), path, bookmark, role, was);
        return Json::object();
    });
}

} // namespace dw::engine
