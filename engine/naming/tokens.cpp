/*
 * Describes the tokens a file name can be built from and works out their values for one file. The
 * catalogue is a fixed table that tokenPaletteGroups turns into JSON, asking its callback about
 * tokens that depend on a network feature. tokenValues takes a separate path, from a TokenSource
 * to a map from token name to cleaned text. Only the spelling of the names ties the two together,
 * so a token renamed in the table must be renamed where its value is stored too. Nothing here goes
 * to the network: looked-up values arrive ready in the source.
 */
#include "naming/tokens.hpp"

#include "dating/evidence.hpp"

#include "naming/safe_name.hpp"
#include "naming/title.hpp"

namespace dw::engine::naming {

namespace {

// Shared by the four place tokens, so that the palette promises the same for each. The wording has
// to stay true to what the look-up sends, so change both together.
constexpr const char* kPlacePrivacy =
    "The photo's position, rounded to about a hundred metres, is sent to the map service set in Settings. The "
    "photo itself is never sent.";
constexpr const char* kMediaPrivacy = "The title and year read from the recording's name are sent to the film and "
                                      "television catalogue. The file and its name are never sent.";
constexpr const char* kAIPrivacy = "The start of the document's text is sent to your AI provider. The file, its "
                                   "name and its folder are never sent.";

} // namespace

// Entries are filled by position in the order of TokenSpec's fields, so a field inserted in the
// middle of that struct shifts the values here. Tokens that end at everyFile leave needs and
// privacy empty, which the palette takes as needing no network feature. The order of groups and
// tokens in the table is the order in the reply.
const std::vector<TokenGroupSpec>& tokenCatalogue()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const std::vector<TokenGroupSpec> groups = {
        {"Date",
         {
             {"date",
              "Date",
              "The date the file carries, written in the date format chosen in Settings.",
              "every file",
              "2024-03-05",
              "An undated file has no date; the undated setting says what it is called then.",
              {},
              true},
             {"year", "Year", "The year of the file's date, in four digits.", "every file", "2024", "", {}, true},
             {"month", "Month", "The month of the file's date, in two digits.", "every file", "03", "", {}, true},
             {"month_name",
              "Month name",
              "The month of the file's date, written out in English.",
              "every file",
              "March",
              "",
              {},
              true},
             {"day",
              "Day",
              "The day of the month of the file's date, in two digits.",
              "every file",
              "05",
              "",
              {},
              true},
             {"time",
              "Time",
              "The time of day the photo or recording was taken, as hours, minutes and seconds.",
              "photos and videos whose metadata or name gives a time",
              "14.30.05",
              "",
              {"photo", "media"},
              false},
         }},
        {"File",
         {
             {"name",
              "Original name",
              "The file's present name without its extension. A date at its start that equals the file's date is left "
              "out, so naming a file twice does not repeat the date.",
              "every file",
              "IMG_0042",
              "",
              {},
              true},
             {"folder", "Folder", "The name of the folder the file is in.", "every file", "Holiday", "", {}, true},
             {"class",
              "Document class",
              "What kind of document the file is, such as PDF document or Photo.",
              "every file",
              "PDF document",
              "",
              {},
              true},
         }},
        {"Document",
         {
             {"title",
              "Title",
              "The title the document gives itself in its properties, else its first line of words; an e-mail's "
              "subject.",
              "documents and e-mails",
              "Quarterly report",
              "Many programs leave the title empty; the token then disappears.",
              {"pdf", "document", "email"},
              false},
             {"sender",
              "Sender",
              "Who the document is from: an e-mail's sender, or the author property.",
              "documents and e-mails",
              "Acme Ltd",
              "Some programs fill the author with the name of whoever made the file.",
              {"pdf", "document", "email"},
              false},
             {"subject",
              "Subject",
              "The subject line of an e-mail.",
              "e-mails",
              "Your March invoice",
              "",
              {"email"},
              false},
             {"pages", "Page count", "How many pages the document has.", "PDF documents", "3", "", {"pdf"}, false},
         }},
        {"Photo",
         {
             {"camera",
              "Camera",
              "The camera or phone that took the photo, from its metadata.",
              "photos",
              "Google Pixel 7",
              "",
              {"photo"},
              false},
         }},
        {"Place",
         {
             {"place",
              "Place",
              "Where the photo was taken: the suburb, village or town its position lies in.",
              "photos with a GPS position",
              "Montmartre",
              "Needs place look-up in Settings; without it, or when the map service does not answer, the token "
              "disappears.",
              {"photo"},
              false,
              "place",
              kPlacePrivacy},
             {"city",
              "City",
              "The city or town the photo was taken in.",
              "photos with a GPS position",
              "Paris",
              "",
              {"photo"},
              false,
              "place",
              kPlacePrivacy},
             {"region",
              "Region",
              "The region, state or province the photo was taken in.",
              "photos with a GPS position",
              "Île-de-France",
              "",
              {"photo"},
              false,
              "place",
              kPlacePrivacy},
             {"country",
              "Country",
              "The country the photo was taken in.",
              "photos with a GPS position",
              "France",
              "",
              {"photo"},
              false,
              "place",
              kPlacePrivacy},
         }},
        {"Film and television",
         {
             {"media_title",
              "Film or series title",
              "The title of the film or series a recording is, as the film and television catalogue writes it.",
              "recordings whose name gives a title",
              "The Third Man",
              "Needs film and television look-up in Settings and its key; the token disappears when the "
              "catalogue knows no such title.",
              {"media"},
              false,
              "media",
              kMediaPrivacy},
             {"episode_title",
              "Episode title",
              "The title of the episode, for a recording named with its season and episode (S01E02).",
              "recordings of series episodes",
              "Pilot",
              "",
              {"media"},
              false,
              "media",
              kMediaPrivacy},
         }},
        {"AI",
         {
             {"ai_title",
              "Title (AI)",
              "A short title that says what the document is about, suggested by your AI provider from the "
              "document's text.",
              "documents and e-mails with text",
              "Boiler service contract",
              "Needs an AI provider in Settings, AI Model; without one the token disappears.",
              {"pdf", "document", "email", "text"},
              false,
              "ai",
              kAIPrivacy},
             {"ai_sender",
              "Correspondent (AI)",
              "Who the document is from, as your AI provider reads it in the text.",
              "documents and e-mails with text",
              "Northside Energy",
              "",
              {"pdf", "document", "email", "text"},
              false,
              "ai",
              kAIPrivacy},
             {"ai_category",
              "Document type (AI)",
              "What kind of document it is (invoice, letter, contract…), as your AI provider reads it.",
              "documents and e-mails with text",
              "Invoice",
              "",
              {"pdf", "document", "email", "text"},
              false,
              "ai",
              kAIPrivacy},
         }},
    };
    return groups;
}

// Builds the reply afresh on each call, because the answers of the callback may change between
// calls while the catalogue does not.
Json tokenPaletteGroups(const std::function<std::optional<std::string>(const std::string& feature)>& unavailable)
{
    Json groups = Json::array();
    for (const auto& g : tokenCatalogue()) {
        Json tokens = Json::array();
        for (const auto& t : g.tokens) {
            // Starts empty for each token, so a reason found for one is not carried over to the
            // next. Empty means available: the entry then gets available true and an empty
            // unavailable_because.
            std::optional<std::string> why;
            // Calling an empty std::function throws, so the callback is tested as well. Without
            // one, every token is reported as available. The callback is asked once per token
            // rather than once per feature, so "ai" is asked about three times and "place" four
            // times; it should be cheap.
            if (!t.needs.empty() && unavailable)
                why = unavailable(t.needs);
            tokens.push_back({
                {"name", t.name},
                {"label", t.label},
                {"description", t.description},
                {"applies_to", t.appliesTo},
                {"example", t.example},
                {"caveat", t.caveat},
                {"available", !why},
                {"unavailable_because", why.value_or("")},
                {"privacy", t.privacy},
                {"requires", t.needs},
                {"classes", t.classes},
                {"every_file", t.everyFile},
                {"not_in_file_rule", ""},
            });
        }
        groups.push_back({{"group", g.group}, {"tokens", std::move(tokens)}});
    }
    return groups;
}

// Matches the key exactly, case included. A class outside the table, or an empty one, gives
// "File", so the result is never empty.
std::string classNoun(std::string_view docClass)
{
    // The views point at string literals, which live as long as the program, so a static table of
    // them cannot dangle.
    static const std::vector<std::pair<std::string_view, std::string_view>> nouns = {
        {"pdf", "PDF document"},
        {"document", "Document"},
        {"spreadsheet", "Spreadsheet"},
        {"presentation", "Presentation"},
        {"text", "Text"},
        {"email", "E-mail"},
        {"photo", "Photo"},
        {"media", "Recording"},
        {"archive", "Archive"},
    };
    for (const auto& [key, noun] : nouns) {
        if (key == docClass)
            return std::string(noun);
    }
    return "File";
}

namespace {

// Stores a value under its token, cleaned for a file name. Emptiness is tested after the cleaning,
// since a text may have nothing left by then. A later value replaces an earlier one under the same
// key, but an empty one leaves the earlier value standing.
void put(TokenValues& values, const char* key, const std::string& raw)
{
    std::string v = safeText(raw);
    if (!v.empty())
        values[key] = std::move(v);
}

// "2024-03-05 - IMG_0042" without the leading date when it is the file's date.
std::string withoutLeadingDate(const std::string& stem, const std::string& formatted)
{
    // Every string starts with the empty string, so the first test matters: without it an undated
    // file called "_draft" would go on to the loop below and lose its underscore.
    if (formatted.empty() || !stem.starts_with(formatted))
        return stem;
    // Index of the first character after the date. With the pattern "yyyy" the date "2024" also
    // begins the stem "20240305"; the character at index 4 is then "0", not a separator, and the
    // stem is kept whole.
    std::size_t i = formatted.size();
    if (i < stem.size() && std::string_view(" -_.").find(stem[i]) == std::string_view::npos)
        return stem; // the date runs on into something else
    // Skips the whole run of separators, not just one. For "2024-03-05 - IMG_0042" the index goes
    // from 10 to 13 and "IMG_0042" is left; the underscore further in is not touched.
    while (i < stem.size() && std::string_view(" -_.").find(stem[i]) != std::string_view::npos)
        ++i;
    // A stem that is nothing but the date, with or without trailing separators, is kept as it is.
    // Cutting it would leave an empty name, and put would then drop the token.
    return i == stem.size() ? stem : stem.substr(i);
}

} // namespace

// Collects the values in a fixed order: the date first, because the name is compared with it, and
// the looked-up values last, because they may replace what was read from the file. The reading and
// lookedUp pointers are used only during the call, and either may be null.
TokenValues tokenValues(const TokenSource& s)
{
    TokenValues values;
    // Stays empty for an undated file, which makes withoutLeadingDate return the stem unchanged.
    std::string formatted;
    if (s.date) {
        const auto& d = s.date->date;
        // Cleaned here already, although put cleans it again, because it is compared with the
        // file's present name. A pattern with a slash, for instance, could not stand in that name
        // as written. An empty pattern falls back to year, month and day.
        formatted = safeText(dating::format(d, s.dateFormat.empty() ? "yyyy-MM-dd" : s.dateFormat));
        put(values, "date", formatted);
        put(values, "year", dating::format(d, "yyyy"));
        put(values, "month", dating::format(d, "MM"));
        put(values, "month_name", dating::format(d, "MMMM"));
        put(values, "day", dating::format(d, "dd"));
        // Eight characters is the length of "14:30:05", which becomes "14.30.05" because a colon
        // is not allowed in file names on every platform. The test also keeps indexes 2 and 5
        // within the string. A time of another length, an empty one included, gives no time token.
        if (s.date->time.size() == 8) {
            std::string t = s.date->time;
            t[2] = '.';
            t[5] = '.';
            put(values, "time", t);
        }
    }
    put(values, "name", withoutLeadingDate(s.stem, formatted));
    put(values, "folder", s.folder);
    put(values, "class", classNoun(s.docClass));
    // Without a reading, the title, sender, subject, pages and camera tokens are left out unless a
    // looked-up value fills them.
    if (s.reading) {
        const auto& f = s.reading->fields;
        // Looks up with find because the fields are const here; a missing field reads as an empty
        // string, which put then drops.
        auto field = [&](const char* key) {
            const auto it = f.find(key);
            return it == f.end() ? std::string() : it->second;
        };
        // Without a title of its own, a document's first line that reads like
        // one names it (not a recognised scan's, whose first lines are too
        // often noise). A reply or a forward is named by what it is about.
        std::string title = withoutReplyPrefixes(field("title"));
        // Tested after the prefixes are taken off, so a title with nothing left also falls back to
        // the text. The OCR label is compared as a whole string and must match, letter for letter,
        // what the reader writes as its text source.
        if (title.empty() && s.reading->textSource != "scanned text (OCR)")
            title = titleFromText(s.reading->text);
        put(values, "title", title);
        // A mail says who sent it; a document at best who wrote it.
        put(values, "sender", field("sender").empty() ? field("author") : field("sender"));
        // An e-mail without a subject field uses its title field instead. Other classes do not, so
        // a PDF's title is not repeated as its subject. This goes by fileClass, the kind of file,
        // and not by docClass, which says what the document is.
        put(values, "subject",
            withoutReplyPrefixes(field("subject").empty() && s.fileClass == "email" ? field("title")
                                                                                    : field("subject")));
        put(values, "pages", field("pages"));
        put(values, "camera", field("camera"));
    }
    // Comes last so that a looked-up value wins over one read from the file under the same key.
    // Going through put again means an empty look-up result neither adds a token nor wipes out one
    // already filled.
    if (s.lookedUp)
        for (const auto& [key, value] : *s.lookedUp)
            put(values, key.c_str(), value);
    return values;
}

} // namespace dw::engine::naming
