/*
 * Sends a single HTTP request through libcurl and reports the outcome as a Reply, with a sentence
 * for the user when it fails. send first parses the address into a ParsedUrl and applies its
 * refusal rule, then gives curl that same parsed handle. The public refusal gives the same verdict
 * without sending anything. Each request has its own curl handle; only the one-time global set-up
 * is shared.
 */
#include "network/http_client.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <mutex>

namespace dw::engine::network {
namespace {

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Expects the host as ParsedUrl leaves it: in lower case and without brackets.
bool loopback(const std::string& host)
{
    if (host == "localhost" || host == "::1")
        return true;
    // 127.x.y.z written as four decimal parts.
    if (host.rfind("127.", 0) != 0)
        return false;
    int parts = 1;
    for (char c : host) {
        if (c == '.')
            ++parts;
        else if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return parts == 4;
}

// curl may call this many times for one reply, with data that has no terminating null. Returning
// any other count than it was given would make curl fail the transfer.
size_t collect(char* data, size_t size, size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// A non-zero result makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK. The flag must
// outlive the call to send.
int abandoned(void* flag, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<const std::atomic<bool>*>(flag)->load() ? 1 : 0;
}

void initOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The address as curl itself parses it, so the check and the request agree.
struct ParsedUrl {
    // Owned by this object and freed in the destructor, hence no copying.
    CURLU* handle = nullptr;
    std::string scheme, host;
    ParsedUrl(const ParsedUrl&) = delete;
    explicit ParsedUrl(const std::string& url) : handle(curl_url())
    {
        // When parsing fails, scheme and host stay empty, so refusal turns the address down at its
        // scheme test.
        if (!handle || curl_url_set(handle, CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
            return;
        char* part = nullptr;
        if (curl_url_get(handle, CURLUPART_SCHEME, &part, 0) == CURLUE_OK)
            scheme = lower(part);
        curl_free(part);
        // Reset so that a failed host query cannot lead to the scheme's string being freed twice.
        part = nullptr;
        if (curl_url_get(handle, CURLUPART_HOST, &part, 0) == CURLUE_OK)
            host = lower(part);
        curl_free(part);
        // An IPv6 host comes with brackets: "[::1]" becomes "::1", the form loopback compares
        // with.
        if (host.size() > 2 && host.front() == '[' && host.back() == ']')
            host = host.substr(1, host.size() - 2);
    }
    ~ParsedUrl() { curl_url_cleanup(handle); }

    std::optional<std::string> refusal(const std::string& url) const
    {
        if (scheme != "http" && scheme != "https")
            return "The address " + url + " is not an http or https address.";
        if (host.empty())
            return "The address " + url + " names no server.";
        if (scheme == "http" && !loopback(host))
            return "Only https addresses can be used for a server on another computer; plain http is allowed "
                   "only to this computer.";
        return std::nullopt;
    }
};

} // namespace

std::optional<std::string> refusal(const std::string& url)
{
    return ParsedUrl(url).refusal(url);
}

std::string escaped(std::string_view text)
{
    initOnce();
    char* out = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    std::string result = out ? out : "";
    curl_free(out);
    return result;
}

Reply send(const Request& request)
{
    Reply reply;
    initOnce();
    // curl does not copy this handle, so it has to live until the transfer is over.
    const ParsedUrl parsed(request.url);
    if (const auto why = parsed.refusal(request.url)) {
        reply.error = *why;
        return reply;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        reply.error = "The network could not be used.";
        return reply;
    }
    curl_slist* headers = nullptr;
    for (const auto& [name, value] : request.headers)
        headers = curl_slist_append(headers, (name + ": " + value).c_str());
    if (!request.body.empty())
        headers = curl_slist_append(headers, "Content-Type: application/json");
    curl_easy_setopt(curl, CURLOPT_CURLU, parsed.handle);
    // No redirects: one could lead from https to a plain address.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    // The total includes connecting: with the defaults, 5 seconds spent connecting leave 25 for
    // the rest.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, long(request.connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, long(request.totalTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // Setting the fields makes the request a POST. curl keeps only the pointer, so the body must
    // stay unchanged until the transfer ends.
    if (!request.body.empty()) {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.c_str());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(request.body.size()));
    }
    if (request.abandon) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abandoned);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.abandon));
        // curl does not call the progress function unless this is switched off.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
    const CURLcode code = curl_easy_perform(curl);
    // Any HTTP status counts as a reply, so a 404 gives ok true and status 404.
    if (code == CURLE_OK) {
        reply.ok = true;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        // Drops a partly received body, so that a failed reply carries only its error.
        reply.body.clear();
        reply.error = "The server did not answer in time.";
        reply.timedOut = true;
    } else if (code == CURLE_ABORTED_BY_CALLBACK) {
        reply.body.clear();
        reply.error = "The request was stopped.";
    } else {
        reply.body.clear();
        // curl's own text names neither headers nor bodies.
        reply.error = std::string("The server could not be reached: ") + curl_easy_strerror(code) + ".";
    }
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    return reply;
}

} // namespace dw::engine::network
