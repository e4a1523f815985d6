#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace dw::engine {
class SchemaSteps;
class Store;
} // namespace dw::engine

namespace dw::engine::lookups {

void addSchemaSteps(SchemaSteps& steps);

struct Place {
    std::string place, city, region, country; // each may be empty (a position at sea)
};

struct MediaTitle {
    std::string title, episode; // empty: the catalogue knows no such recording
};

struct AIAnswer {
    std::string title, correspondent, type;
};

// What was looked up before, on a connection of its own, usable from several
// threads. Nothing secret is kept: answers keyed by a rounded position, the
// title and year asked for, or the hash of the text sent.
class Cache {
public:
    explicit Cache(std::unique_ptr<Store> connection);
    ~Cache();

    std::optional<Place> place(const std::string& position);
    void putPlace(const std::string& position, const Place& place);

    std::optional<MediaTitle> media(const std::string& query);
    void putMedia(const std::string& query, const MediaTitle& title);

    std::optional<AIAnswer> ai(const std::string& textHash, const std::string& model);
    void putAI(const std::string& textHash, const std::string& model, const AIAnswer& answer);

private:
    std::mutex mutex_;
    std::unique_ptr<Store> store_;
};

// Forgets every remembered place and says how many there were.
int forgetPlaces(Store& store);
// Forgets every remembered film and television title; says how many.
int forgetMediaTitles(Store& store);

} // namespace dw::engine::lookups
