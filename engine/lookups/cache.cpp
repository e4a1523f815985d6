/*
 * Remembers the answers of three kinds of look-up in tables of the store, so that a repeated
 * question needs no service. A schema step creates the tables; each getter reads one row by its
 * key, and each putter writes that row anew, stamped with the present UTC time. One mutex covers
 * the single connection, so calls from several threads take turns. The forget functions work on a
 * Store handed in by the caller instead and let its errors through.
 */
#include "lookups/cache.hpp"

#include "store/schema.hpp"
#include "store/store.hpp"

namespace dw::engine::lookups {

void addSchemaSteps(SchemaSteps& steps)
{
    // The primary keys carry the INSERT OR REPLACE statements below: without them a second answer
    // to the same question would become a second row. For AI answers the key is a pair, so one
    // text asked of two models keeps two rows.
    steps.add(11, [](Store& store) {
        store.execScript("CREATE TABLE places ("
                         "  position TEXT PRIMARY KEY NOT NULL,"
                         "  place    TEXT NOT NULL,"
                         "  city     TEXT NOT NULL,"
                         "  region   TEXT NOT NULL,"
                         "  country  TEXT NOT NULL,"
                         "  asked    TEXT NOT NULL"
                         ");"
                         "CREATE TABLE media_titles ("
                         "  query   TEXT PRIMARY KEY NOT NULL,"
                         "  title   TEXT NOT NULL,"
                         "  episode TEXT NOT NULL,"
                         "  asked   TEXT NOT NULL"
                         ");"
                         "CREATE TABLE ai_answers ("
                         "  text_hash     TEXT NOT NULL,"
                         "  model         TEXT NOT NULL,"
                         "  title         TEXT NOT NULL,"
                         "  correspondent TEXT NOT NULL,"
                         "  type          TEXT NOT NULL,"
                         "  asked         TEXT NOT NULL,"
                         "  PRIMARY KEY (text_hash, model)"
                         ")");
    });
}

Cache::Cache(std::unique_ptr<Store> connection) : store_(std::move(connection)) {}
// Defined here, where Store is a complete type; the header only declares it, and unique_ptr needs
// the full type to delete it.
Cache::~Cache() = default;

// A cache that cannot be read or written is only slower: every failure here
// counts as "not remembered".
std::optional<Place> Cache::place(const std::string& position)
{
    // Taken outside the try block, so the statement `q` is destroyed before another thread gets
    // the connection.
    std::lock_guard lock(mutex_);
    try {
        auto q = store_->query("SELECT place, city, region, country FROM places WHERE position = ?", position);
        // A row of empty columns is still a hit: a position at sea gives a Place with four empty
        // strings, and only a missing row or a failure gives nullopt.
        if (q.step())
            return Place{q.getText(0), q.getText(1), q.getText(2), q.getText(3)};
    } catch (const StoreError&) {}
    return std::nullopt;
}

void Cache::putPlace(const std::string& position, const Place& p)
{
    std::lock_guard lock(mutex_);
    try {
        // Two threads may miss on the same position and both store it; the later answer replaces
        // the earlier one instead of failing on the key.
        store_->exec("INSERT OR REPLACE INTO places (position, place, city, region, country, asked) "
                     "VALUES (?, ?, ?, ?, ?, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))",
                     position, p.place, p.city, p.region, p.country);
    } catch (const StoreError&) {}
}

std::optional<MediaTitle> Cache::media(const std::string& query)
{
    std::lock_guard lock(mutex_);
    try {
        auto q = store_->query("SELECT title, episode FROM media_titles WHERE query = ?", query);
        if (q.step())
            return MediaTitle{q.getText(0), q.getText(1)};
    } catch (const StoreError&) {}
    return std::nullopt;
}

void Cache::putMedia(const std::string& query, const MediaTitle& t)
{
    std::lock_guard lock(mutex_);
    try {
        store_->exec("INSERT OR REPLACE INTO media_titles (query, title, episode, asked) "
                     "VALUES (?, ?, ?, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))",
                     query, t.title, t.episode);
    } catch (const StoreError&) {}
}

std::optional<AIAnswer> Cache::ai(const std::string& textHash, const std::string& model)
{
    std::lock_guard lock(mutex_);
    try {
        // Both parts must match, so the same text is asked anew once another model is chosen.
        auto q = store_->query("SELECT title, correspondent, type FROM ai_answers WHERE text_hash = ? AND model = ?",
                               textHash, model);
        if (q.step())
            return AIAnswer{q.getText(0), q.getText(1), q.getText(2)};
    } catch (const StoreError&) {}
    return std::nullopt;
}

void Cache::putAI(const std::string& textHash, const std::string& model, const AIAnswer& a)
{
    std::lock_guard lock(mutex_);
    try {
        store_->exec("INSERT OR REPLACE INTO ai_answers (text_hash, model, title, correspondent, type, asked) "
                     "VALUES (?, ?, ?, ?, ?, strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))",
                     textHash, model, a.title, a.correspondent, a.type);
    } catch (const StoreError&) {}
}

int forgetPlaces(Store& store)
{
    // The count is read directly after the DELETE, with no other statement on this store in
    // between.
    store.exec("DELETE FROM places");
    return store.changes();
}

int forgetMediaTitles(Store& store)
{
    store.exec("DELETE FROM media_titles");
    return store.changes();
}

} // namespace dw::engine::lookups
