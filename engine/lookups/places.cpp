/*
 * Turns a GPS position into place names through a reverse geocoding service. roundedPosition
 * checks and shortens the position, reversePlace sends it, and placeFromReply picks the names out
 * of the JSON answer. A position without an address can still be a valid answer with empty names,
 * while a reply that cannot be read becomes an error.
 */
#include "lookups/places.hpp"

#include "protocol/json.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace dw::engine::lookups {
namespace {

std::string first(const Json& address, std::initializer_list<const char*> keys)
{
    // The order of keys is the order of preference; a key that is missing, empty or not a string
    // is passed over.
    for (const char* key : keys) {
        const auto it = address.find(key);
        if (it != address.end() && it->is_string() && !it->get_ref<const std::string&>().empty())
            return it->get<std::string>();
    }
    return {};
}

} // namespace

std::optional<std::string> roundedPosition(const std::string& gps)
{
    const auto comma = gps.find(',');
    if (comma == std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    const std::string latText = gps.substr(0, comma), lonText = gps.substr(comma + 1);
    const double lat = std::strtod(latText.c_str(), &end);
    // strtod must have read something and stopped at the end of the text, so "", "abc" and "48.8N"
    // are refused. Leading blanks are accepted, as in "48.9, 2.3".
    if (end == latText.c_str() || *end)
        return std::nullopt;
    const double lon = std::strtod(lonText.c_str(), &end);
    if (end == lonText.c_str() || *end)
        return std::nullopt;
    // strtod also accepts "nan" and "inf"; a NaN would slip through the range comparisons, hence
    // the isfinite tests.
    if (!std::isfinite(lat) || !std::isfinite(lon) || std::fabs(lat) > 90 || std::fabs(lon) > 180)
        return std::nullopt;
    // Rounding -0.0004 gives negative zero, which would print as "-0.000". Returning plain 0.0
    // gives both sides of zero the same text.
    const auto r = [](double v) {
        v = std::round(v * 1000) / 1000;
        return v == 0 ? 0.0 : v;
    };
    char text[48];
    // "48.88372,2.34086" becomes "48.884,2.341". The longest result in range, "-90.000,-180.000",
    // has 16 characters and fits the buffer well.
    std::snprintf(text, sizeof text, "%.3f,%.3f", r(lat), r(lon));
    return std::string(text);
}

std::optional<Place> placeFromReply(const std::string& body)
{
    const Json j = Json::parse(body, nullptr, false);
    if (!j.is_object())
        return std::nullopt;
    Place p;
    const auto address = j.find("address");
    // An empty Place means the service knows no name there; nullopt means the reply was not
    // understood.
    if (address == j.end() || !address->is_object())
        return j.contains("error") ? std::optional<Place>(p) : std::nullopt; // "Unable to geocode": the open sea
    const Json& a = *address;
    // place prefers the smaller area and city the larger: a suburb within a city fills them
    // differently, while an address with only a village puts it in both.
    p.place = first(a, {"suburb", "quarter", "neighbourhood", "village", "hamlet", "town", "city", "municipality"});
    p.city = first(a, {"city", "town", "village", "municipality", "hamlet"});
    p.region = first(a, {"state", "province", "region", "state_district", "county"});
    p.country = first(a, {"country"});
    return p;
}

PlaceReply reversePlace(const std::string& baseUrl, const std::string& position, const network::Request& shape)
{
    PlaceReply out;
    const auto comma = position.find(',');
    std::string base = baseUrl;
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    network::Request request = shape;
    // Expects the "latitude,longitude" form that roundedPosition returns and does not check it
    // again.
    request.url = base + "/reverse?format=jsonv2&lat=" + position.substr(0, comma) +
                  "&lon=" + position.substr(comma + 1) + "&zoom=14&addressdetails=1";
    // The service's usage policy asks every application to name itself.
    request.headers.push_back({"User-Agent", "Datewright (desktop file renamer)"});
    request.headers.push_back({"Accept", "application/json"});
    const network::Reply reply = network::send(request);
    if (!reply.ok) {
        out.error = reply.error;
        out.unreachable = true;
        return out;
    }
    if (reply.status < 200 || reply.status >= 300) {
        out.error = "The map service answered with status " + std::to_string(reply.status) + ".";
        // Too many requests or a server error would likely hit the next position too, so the
        // caller is told to stop. Other statuses fail this position alone.
        out.unreachable = reply.status == 429 || reply.status >= 500;
        return out;
    }
    // A Place with empty names is still set and leaves error empty.
    out.place = placeFromReply(reply.body);
    if (!out.place)
        out.error = "The map service's answer could not be read.";
    return out;
}

} // namespace dw::engine::lookups
