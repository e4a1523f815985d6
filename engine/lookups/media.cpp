/*
 * Turns a recording's file name into a film or episode query and asks a catalogue over HTTP for
 * its proper title. mediaQueryFromName splits the name into words, takes the first year or episode
 * mark as the end of the title and rejects names without one. lookUpMedia then sends a search and,
 * for a series whose first match has an id, a second request for the episode's name. In the reply
 * a set title, even an empty one, means the catalogue answered; otherwise error says why not, and
 * unreachable tells the caller to stop asking.
 */
#include "lookups/media.hpp"

#include "protocol/json.hpp"

#include <cctype>
#include <vector>

namespace dw::engine::lookups {
namespace {

bool digits(std::string_view w, std::size_t n)
{
    if (w.size() != n)
        return false;
    // The cast matters: isdigit is undefined for negative values, which a plain char can hold in a
    // UTF-8 name.
    for (char c : w)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

std::string lower(std::string_view w)
{
    std::string out(w);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Words that start the release details after a title.
bool releaseTag(std::string_view word)
{
    // Compared with the whole lower-cased word, so entries here must be lower case and free of the
    // characters mediaQueryFromName splits at.
    static const char* const tags[] = {"1080p", "720p",  "2160p", "480p",   "4k",     "uhd",    "hdr",    "x264",
                                       "x265",  "h264",  "h265",  "hevc",   "bluray", "brrip",  "bdrip",  "webrip",
                                       "web",   "webdl", "hdtv",  "dvdrip", "remux",  "proper", "repack", "extended"};
    const std::string w = lower(word);
    for (const char* t : tags)
        if (w == t)
            return true;
    return false;
}

// "S01E02", "s1e2", "1x02".
bool episodeMark(std::string_view w, int& season, int& episode)
{
    const std::string l = lower(w);
    std::size_t i = 0;
    // Reads at most maxDigits digits from position i and moves i past them; -1 means there was no
    // digit. The limit also keeps n far from overflowing.
    const auto number = [&](std::size_t maxDigits) {
        int n = 0;
        std::size_t start = i;
        while (i < l.size() && std::isdigit(static_cast<unsigned char>(l[i])) && i - start < maxDigits)
            n = n * 10 + (l[i++] - '0');
        return i > start ? n : -1;
    };
    if (!l.empty() && l[0] == 's') {
        i = 1;
        const int s = number(2);
        // Checks the bound before l[i], so a bare "s01" is refused without reading past the end.
        if (s < 0 || i >= l.size() || l[i] != 'e')
            return false;
        ++i;
        const int e = number(3);
        // The whole word must be used up and both numbers must be above zero: "s01e02" gives 1 and
        // 2, while "s00e01" and "s01e02x" are refused. The outputs are written only on success.
        if (e <= 0 || i != l.size() || s == 0)
            return false;
        season = s;
        episode = e;
        return true;
    }
    // The form without "s". A picture size such as "1920x1080" fails here: two digits give 19, and
    // the next character is "2", not "x".
    const int s = number(2);
    if (s <= 0 || i >= l.size() || l[i] != 'x')
        return false;
    ++i;
    const std::size_t before = i;
    const int e = number(3);
    // At least two episode digits are required after the "x", so "1x02" is an episode and "1x2" is
    // not.
    if (e <= 0 || i != l.size() || i - before < 2)
        return false;
    season = s;
    episode = e;
    return true;
}

std::string text(const Json& j, const char* key)
{
    // A missing key, a null or a value of another type all read as an empty string, so callers
    // need no checks of their own.
    const auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

std::string trimmedBase(std::string base)
{
    // The request paths begin with a slash, so one left here would be doubled.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base;
}

} // namespace

std::string MediaQuery::key() const
{
    // The leading "tv" or "film" keeps a series and a film of the same title apart, and the line
    // breaks keep the fields from running together.
    return series() ? "tv\n" + title + "\n" + std::to_string(season) + "x" + std::to_string(episode)
                    : "film\n" + title + "\n" + std::to_string(year);
}

std::optional<MediaQuery> mediaQueryFromName(std::string_view stem)
{
    // Words split at blanks, dots, underscores and brackets.
    std::vector<std::string> words;
    std::string word;
    for (char c : stem) {
        if (c == ' ' || c == '.' || c == '_' || c == '(' || c == ')' || c == '[' || c == ']') {
            if (!word.empty())
                words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it must be cleared before it
            // collects the next word.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));

    MediaQuery q;
    std::size_t end = words.size();
    bool marked = false;
    // Starts at the second word, because a title needs at least one word before its mark. The
    // first mark found ends the search.
    for (std::size_t i = 1; i < words.size(); ++i) {
        int s = 0, e = 0;
        if (episodeMark(words[i], s, e)) {
            q.season = s;
            q.episode = e;
            end = i;
            marked = true;
            break;
        }
        if (digits(words[i], 4)) {
            // Exactly four digits were checked, so stoi can neither throw nor overflow.
            const int y = std::stoi(words[i]);
            // Four digits outside this range, such as "1080", are left as an ordinary word and the
            // search goes on.
            if (y >= 1888 && y <= 2100) {
                q.year = y;
                end = i;
                marked = true;
                // A series episode may follow its year: "Show 2019 S01E02".
                if (i + 1 < words.size() && episodeMark(words[i + 1], s, e)) {
                    // end stays at the year, so "Show 2019 S01E02" gives the title "Show", year
                    // 2019, season 1, episode 2.
                    q.season = s;
                    q.episode = e;
                }
                break;
            }
        }
        // Nothing after a release tag is examined; with no mark before it the name is not taken
        // for a title.
        if (releaseTag(words[i]))
            break;
    }
    if (!marked)
        return std::nullopt;
    std::size_t letters = 0;
    for (std::size_t i = 0; i < end; ++i) {
        // A dash standing alone only separates parts: "Show - S01E02" gives "Show".
        if (words[i] == "-")
            continue;
        if (!q.title.empty())
            q.title += ' ';
        q.title += words[i];
        for (char c : words[i])
            letters += std::isalpha(static_cast<unsigned char>(c)) ? 1 : 0;
    }
    while (!q.title.empty() && (q.title.back() == '-' || q.title.back() == ' '))
        q.title.pop_back();
    // A title of digits or signs alone is refused: "12 2019" has a year but no letters before it.
    if (letters < 2)
        return std::nullopt;
    return q;
}

MediaReply lookUpMedia(const std::string& baseUrl, const std::string& key, const MediaQuery& query,
                       const network::Request& shape)
{
    MediaReply out;
    const std::string base = trimmedBase(baseUrl);
    // Returns true only for a 2xx answer holding a JSON object. On false it has already filled in
    // out: an empty title for a 404, an error for the rest.
    const auto get = [&](const std::string& pathAndQuery, Json& body) {
        // A fresh copy for each request, so the headers added below do not pile up in shape.
        network::Request request = shape;
        request.url = base + pathAndQuery;
        request.headers.push_back({"Authorization", "Bearer " + key});
        request.headers.push_back({"Accept", "application/json"});
        const network::Reply reply = network::send(request);
        if (!reply.ok) {
            out.error = reply.error;
            out.unreachable = true;
            return false;
        }
        // Parsing without exceptions yields a discarded value for bad JSON, which is_object() then
        // reports as false.
        body = Json::parse(reply.body, nullptr, false);
        if (reply.status == 404) {
            // Not found is an answer too: the empty title tells it apart from a failed request.
            out.title = MediaTitle{};
            return false;
        }
        if (reply.status < 200 || reply.status >= 300) {
            const std::string said = body.is_object() ? text(body, "status_message") : "";
            out.error = said.empty() ? "The film and television catalogue answered with status " +
                                           std::to_string(reply.status) + "."
                                     : "The film and television catalogue said: " + said;
            // These statuses would meet the next query as well, so the caller should stop; another
            // one, such as 400, concerns this query alone.
            out.unreachable = reply.status == 401 || reply.status == 429 || reply.status >= 500;
            return false;
        }
        if (!body.is_object()) {
            out.error = "The film and television catalogue's answer could not be read.";
            return false;
        }
        return true;
    };

    Json found;
    std::string path = query.series() ? "/search/tv?query=" : "/search/movie?query=";
    path += network::escaped(query.title);
    if (query.year)
        path += (query.series() ? "&first_air_date_year=" : "&year=") + std::to_string(query.year);
    if (!get(path, found))
        return out;
    const auto results = found.find("results");
    // A search without a usable first result also counts as answered, with an empty title.
    if (results == found.end() || !results->is_array() || results->empty() || !(*results)[0].is_object()) {
        out.title = MediaTitle{};
        return out;
    }
    const Json& best = (*results)[0];
    MediaTitle title{text(best, query.series() ? "name" : "title"), ""};
    if (query.series()) {
        const auto id = best.find("id");
        if (id != best.end() && id->is_number_integer()) {
            Json episode;
            // A 404 for the episode sets out.title, so the series title is still returned with an
            // empty episode name. Other failures leave it unset and return the error.
            if (get("/tv/" + std::to_string(id->get<long long>()) + "/season/" + std::to_string(query.season) +
                        "/episode/" + std::to_string(query.episode),
                    episode))
                title.episode = text(episode, "name");
            else if (!out.title)
                return out; // the episode could not be asked: nothing is remembered
        }
    }
    out.error.clear();
    // Replaces the empty title that a 404 for the episode may have left.
    out.title = title;
    return out;
}

} // namespace dw::engine::lookups
