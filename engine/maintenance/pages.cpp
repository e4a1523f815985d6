/*
 * Builds two fixed pages of text as Json objects with a title, a lede and a list of sections. Both
 * page functions go through the same two helpers, one making an item and one putting paragraphs
 * and items under a heading, so the pages share one shape. Only the privacy page uses the context,
 * and just for the settings folder from which it derives the paths it shows. Nothing is stored;
 * each call builds its page afresh.
 */
#include "maintenance/pages.hpp"

#include "protocol/context.hpp"
#include "store/store.hpp"

namespace dw::engine::maintenance {
namespace {

// One flag sets both `mono` and `reveal`: a path gets the two together, plain text gets neither.
Json item(const std::string& title, const std::string& body, bool path)
{
    return {{"title", title}, {"body", body}, {"mono", path}, {"reveal", path}};
}

Json section(const char* heading, std::initializer_list<const char*> paragraphs, Json items = Json::array())
{
    // Starts as a list so that a section without paragraphs still has `body` as [] and not null.
    Json body = Json::array();
    for (const char* p : paragraphs)
        body.push_back(p);
    return {{"heading", heading}, {"body", body}, {"items", std::move(items)}};
}

} // namespace

Json privacyPage(Context& context)
{
    // The paths are put together from this folder without checking that they exist, so an entry is
    // listed even when nothing is there yet. "Backups" must stay the same name as the folder that
    // reset.cpp removes.
    const std::filesystem::path folder = context.settingsDir();
    Json kept = Json::array({
        item("Settings folder", folder.string(), true),
        item("Database", (folder / Store::kDatabaseName).string(), true),
        item("Backups", (folder / "Backups").string(), true),
        item("API keys", "Kept in the system keyring, never in a file.", false),
    });
    Json sections = Json::array({
        section("What stays on this computer",
                {"Datewright reads your documents on this computer. Their text is used to find their dates and "
                 "is not kept.",
                 "Your settings, tasks, the folders you chose and the journal of every rename are kept in the "
                 "settings folder below."},
                std::move(kept)),
        section("What can leave this computer",
                {"Nothing, unless you switch on a feature that uses the internet: place names for photographs, "
                 "film and television titles, or an AI provider. Each tells you what it sends and asks before "
                 "it is switched on, and an imported settings file never switches one on."}),
        section("Problem reports",
                {"A problem report is never sent by Datewright. You read it first and send it yourself.",
                 "It holds versions, counts and the kind of failure; never file names, paths, document text or "
                 "your API key."}),
    });
    return {{"title", "Privacy"},
            {"lede", "Datewright works on this computer. Here is what it keeps, where, and what can leave."},
            {"sections", std::move(sections)}};
}

Json acknowledgementsPage()
{
    struct Library {
        const char* name;
        const char* licence;
    };
    // Static, so the table is set up once; the order here is the order on the page.
    static const Library libraries[] = {
        {"Qt", "LGPL 3"},
        {"QCoro", "MIT"},
        {"SQLite", "Public domain"},
        {"nlohmann/json", "MIT"},
        {"ICU", "Unicode licence"},
        {"Poppler", "GPL 2 or later"},
        {"Exiv2", "GPL 2 or later"},
        {"libheif", "LGPL 3"},
        {"GMime", "LGPL 2.1"},
        {"libzip", "BSD 3-clause"},
        {"Expat", "MIT"},
        {"Tesseract", "Apache 2.0"},
        {"Leptonica", "BSD 2-clause"},
        {"libgsf", "LGPL 2.1"},
        {"libsodium", "ISC"},
        {"libexttextcat", "BSD 3-clause"},
        {"Brotli", "MIT"},
        {"FFmpeg", "LGPL 2.1 or later"},
        {"LibRaw", "LGPL 2.1 or CDDL 1.0"},
        {"DjVuLibre", "GPL 2 or later"},
        {"cairo", "LGPL 2.1 or MPL 1.1"},
        {"Pango", "LGPL 2 or later"},
    };
    Json items = Json::array();
    for (const Library& l : libraries)
        items.push_back(item(l.name, l.licence, false));
    return {{"title", "Acknowledgements"},
            {"lede", "Datewright is built on these open-source libraries. Thank you to everyone who makes them."},
            {"sections", Json::array({section("Libraries", {}, std::move(items))})}};
}

} // namespace dw::engine::maintenance
