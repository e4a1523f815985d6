#pragma once

#include "lookups/cache.hpp"
#include "network/http_client.hpp"

#include <optional>
#include <string>

namespace dw::engine::lookups {

// A position to ask about: "48.884,2.341", rounded to three decimals (about a
// hundred metres), which is all a place name needs; nullopt for a text that is
// not "latitude,longitude" in range.
std::optional<std::string> roundedPosition(const std::string& gps);

struct PlaceReply {
    std::optional<Place> place; // set when the service answered (maybe with nothing)
    std::string error;          // else why not
    bool unreachable = false;   // timed out or could not connect: ask no more
};

// Reverse geocoding with an OpenStreetMap Nominatim-style service at `baseUrl`
// (GET /reverse?format=jsonv2&lat=…&lon=…). Only the rounded position is sent.
PlaceReply reversePlace(const std::string& baseUrl, const std::string& position, const network::Request& shape);

// The names read from a reverse geocoding reply's body.
std::optional<Place> placeFromReply(const std::string& body);

} // namespace dw::engine::lookups
