#pragma once

#include "lookups/cache.hpp"
#include "network/http_client.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace dw::engine::lookups {

// What a recording's name says it is: "The.Third.Man.1949.1080p" is the film
// "The Third Man" of 1949, "Fawlty Towers S01E02" an episode of a series.
struct MediaQuery {
    std::string title;
    int year = 0;                // 0: none given
    int season = 0, episode = 0; // both set for an episode
    bool series() const { return season > 0 && episode > 0; }
    // The cache key: what is sent, and nothing else.
    std::string key() const;
};

// Only a name that gives a year or an episode number besides words is taken
// for a title; a camera's "VID_20240312_101500" is not.
std::optional<MediaQuery> mediaQueryFromName(std::string_view stem);

struct MediaReply {
    std::optional<MediaTitle> title; // set when the catalogue answered
    std::string error;
    bool unreachable = false; // timed out, could not connect, or refused the key: ask no more
};

// Looks the recording up in a TMDB-style catalogue at `baseUrl`
// (GET /search/movie, /search/tv, /tv/{id}/season/{s}/episode/{e}), the key
// sent as a bearer token.
MediaReply lookUpMedia(const std::string& baseUrl, const std::string& key, const MediaQuery& query,
                       const network::Request& shape);

} // namespace dw::engine::lookups
