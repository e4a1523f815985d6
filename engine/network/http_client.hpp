#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace dw::engine::network {

// Why an address may not be used, or nullopt when it may: https anywhere,
// plain http only to this computer (127.0.0.0/8, ::1, localhost).
std::optional<std::string> refusal(const std::string& url);

struct Request {
    std::string url;
    std::string body; // POSTed as JSON when not empty, else a GET
    // Header lines ("Name: value"). Secret values are never logged.
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds connectTimeout{5000};
    std::chrono::milliseconds totalTimeout{30000};
};

struct Reply {
    bool ok = false; // a reply arrived (any status)
    long status = 0; // HTTP status when ok
    std::string body;
    std::string error; // when !ok: a sentence for the user, never holding a header value
};

// One request, bounded by both time-outs; never throws.
Reply send(const Request& request);

} // namespace dw::engine::network
