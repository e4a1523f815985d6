#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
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
    // When set and true, the request ends at once (checked while it waits).
    const std::atomic<bool>* abandon = nullptr;
};

struct Reply {
    bool ok = false; // a reply arrived (any status)
    long status = 0; // HTTP status when ok
    std::string body;
    std::string error; // when !ok: a sentence for the user, never holding a header value
    bool timedOut = false;
};

// `text` escaped for a query parameter's value ("a b&c" -> "a%20b%26c").
std::string escaped(std::string_view text);

// One request, bounded by both time-outs; never throws.
Reply send(const Request& request);

} // namespace dw::engine::network
