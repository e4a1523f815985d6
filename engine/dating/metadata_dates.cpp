/*
 * Turns the text of a metadata date field into a Stamp, and a Stamp into a DateReading that can
 * compete with other evidence. Each of the three text parsers trims its input, reads fixed-width
 * figures from left to right and gives nothing unless the date passes isPlausible. A time out of
 * range costs only the time, not the date. Offsets are carried along as text until stampReading,
 * which moves UTC stamps to local time through localStamp.
 */
#include "dating/metadata_dates.hpp"

#include <cctype>
#include <cstdio>

namespace dw::engine::dating {

namespace {

// Writes `out` only on success, so a caller's default survives a part that is missing or not
// numeric.
bool digits(std::string_view t, std::size_t from, std::size_t len, int& out)
{
    if (from + len > t.size())
        return false;
    int v = 0;
    for (std::size_t i = from; i < from + len; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(t[i])))
            return false;
        v = v * 10 + (t[i] - '0');
    }
    out = v;
    return true;
}

std::string clock(int h, int m, int s)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, m, s);
    return buf;
}

// Strips NUL bytes as well as blanks, since fixed-length metadata fields may be padded or ended
// with them.
std::string_view trim(std::string_view t)
{
    while (!t.empty() && (std::isspace(static_cast<unsigned char>(t.front())) || t.front() == '\0'))
        t.remove_prefix(1);
    while (!t.empty() && (std::isspace(static_cast<unsigned char>(t.back())) || t.back() == '\0'))
        t.remove_suffix(1);
    return t;
}

} // namespace

std::optional<Stamp> parseExifStamp(std::string_view text)
{
    text = trim(text);
    Stamp s;
    // The length test comes first because it makes the reads at 4 and 7 valid. Both separators
    // must match, so "2019:03-12" is refused.
    if (text.size() < 10 || (text[4] != ':' && text[4] != '-') || text[7] != text[4])
        return std::nullopt;
    if (!digits(text, 0, 4, s.date.year) || !digits(text, 5, 2, s.date.month) || !digits(text, 8, 2, s.date.day))
        return std::nullopt;
    if (!isPlausible(s.date))
        return std::nullopt;
    int h, m, sec;
    // The range tests come last: h, m and sec have no value until all three digits calls succeed.
    // A second of 60 passes as a leap second.
    if (text.size() >= 19 && (text[10] == ' ' || text[10] == 'T') && digits(text, 11, 2, h) && text[13] == ':' &&
        digits(text, 14, 2, m) && text[16] == ':' && digits(text, 17, 2, sec) && h < 24 && m < 60 && sec < 61)
        s.time = clock(h, m, sec);
    return s;
}

std::optional<Stamp> parsePdfStamp(std::string_view text)
{
    text = trim(text);
    if (text.starts_with("D:"))
        text.remove_prefix(2);
    Stamp s;
    s.date.month = 1;
    s.date.day = 1;
    if (!digits(text, 0, 4, s.date.year))
        return std::nullopt;
    std::size_t i = 4;
    // `i` moves only past parts that were read. After a missing part the later ones retry the same
    // position and fail too, so "D:2019" stays 1 January 2019 without a time.
    if (digits(text, i, 2, s.date.month)) {
        i += 2;
        if (digits(text, i, 2, s.date.day))
            i += 2;
    }
    if (!isPlausible(s.date))
        return std::nullopt;
    int h = 0, m = 0, sec = 0;
    if (digits(text, i, 2, h)) {
        i += 2;
        if (digits(text, i, 2, m)) {
            i += 2;
            if (digits(text, i, 2, sec))
                i += 2;
        }
        if (h < 24 && m < 60 && sec < 61)
            s.time = clock(h, m, sec);
    }
    if (i < text.size()) {
        const char sign = text[i];
        int oh = 0, om = 0;
        if (sign == 'Z') {
            s.offset = "Z";
        } else if ((sign == '+' || sign == '-') && digits(text, i + 1, 2, oh)) {
            // For "+02'00'" `j` skips the sign, two figures and the apostrophe, giving "+02:00";
            // without minutes `om` stays 0.
            std::size_t j = i + 3;
            if (j < text.size() && text[j] == '\'')
                ++j;
            digits(text, j, 2, om);
            char buf[16];
            std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, oh, om);
            s.offset = buf;
        }
    }
    return s;
}

std::optional<Stamp> parseIsoStamp(std::string_view text)
{
    text = trim(text);
    Stamp s;
    if (!digits(text, 0, 4, s.date.year))
        return std::nullopt;
    s.date.month = 1;
    s.date.day = 1;
    std::size_t i = 4;
    if (text.size() > i && text[i] == '-' && digits(text, i + 1, 2, s.date.month)) {
        i += 3;
        if (text.size() > i && text[i] == '-' && digits(text, i + 1, 2, s.date.day))
            i += 3;
    }
    if (!isPlausible(s.date))
        return std::nullopt;
    int h, m, sec = 0;
    if (text.size() > i && text[i] == 'T' && digits(text, i + 1, 2, h) && text.size() > i + 3 && text[i + 3] == ':' &&
        digits(text, i + 4, 2, m)) {
        // Six characters cover "T10:11"; seconds are optional and stay 0 when absent.
        i += 6;
        if (text.size() > i && text[i] == ':' && digits(text, i + 1, 2, sec))
            i += 3;
        // The fraction is skipped so that what remains is the offset alone, kept as written.
        while (text.size() > i && (text[i] == '.' || std::isdigit(static_cast<unsigned char>(text[i]))))
            ++i;
        if (h < 24 && m < 60 && sec < 61)
            s.time = clock(h, m, sec);
        if (text.size() > i)
            s.offset = std::string(text.substr(i));
    }
    return s;
}

Stamp localStamp(std::time_t seconds)
{
    std::tm tm{};
    localtime_r(&seconds, &tm);
    Stamp s;
    s.date = {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
    s.time = clock(tm.tm_hour, tm.tm_min, tm.tm_sec);
    return s;
}

DateReading stampReading(const Stamp& stamp, const char* kind, std::string source, const char* confidence, int strength,
                         std::string evidence)
{
    DateReading r;
    r.date = stamp.date;
    r.time = stamp.time;
    // A stamp written in UTC (Office properties, many PDFs and XMP packets)
    // is shown as the local day and time, as the user lived it.
    int h = 0, m = 0, sec = 0;
    // A UTC stamp without a time fails the count of 3 and keeps its date, as there is no moment to
    // convert. Stamps with a numeric offset keep the clock time they were written with.
    if (stamp.offset == "Z" && std::sscanf(stamp.time.c_str(), "%2d:%2d:%2d", &h, &m, &sec) == 3) {
        // 1970-01-02 01:00:00 gives 1 * 86400 + 3600 = 90000 seconds. The date is replaced along
        // with the time because the shift can cross midnight.
        const auto local = localStamp(static_cast<std::time_t>(toDays(stamp.date) * 86400 + h * 3600 + m * 60 + sec));
        r.date = local.date;
        r.time = local.time;
    }
    r.kind = kind;
    r.source = std::move(source);
    r.confidence = confidence;
    r.strength = strength;
    r.evidence = std::move(evidence);
    return r;
}

} // namespace dw::engine::dating
