/*
 * Keeps the list of recorded folders in the store, ordered by a position the database assigns on
 * first insert.
 */
#include "settings/bookmarks.hpp"

#include "store/store.hpp"

namespace dw::engine::bookmarks {

std::vector<Bookmark> list(Store& store)
{
    std::vector<Bookmark> folders;
    auto stmt = store.query("SELECT path, bookmark, role FROM bookmarks ORDER BY position");
    while (stmt.step())
        folders.push_back({stmt.getText(0), stmt.getText(1), stmt.getText(2)});
    return folders;
}

void record(Store& store, const Bookmark& folder, const std::string& was)
{
    const auto& [path, bookmark, role] = folder;
    Transaction tx(store);
    // An old path that is not recorded falls through to a plain insert.
    const bool moved = !was.empty() && was != path &&
                       store.queryInt("SELECT position FROM bookmarks WHERE path = ?", was).has_value();
    if (moved) {
        // The path column is unique, so a row already holding the new path must go first or the
        // update would fail. Moving A to B when both exist leaves one row, B, at A's position.
        store.exec("DELETE FROM bookmarks WHERE path = ?", path);
        store.exec("UPDATE bookmarks SET path = ?, bookmark = ?, role = ? WHERE path = ?", path, bookmark, role, was);
    } else {
        store.exec("INSERT INTO bookmarks (path, bookmark, role) VALUES (?, ?, ?) "
                   "ON CONFLICT(path) DO UPDATE SET bookmark = excluded.bookmark, role = excluded.role",
                   path, bookmark, role);
    }
    tx.commit();
}

} // namespace dw::engine::bookmarks
