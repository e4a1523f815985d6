/*
 * Keeps the warnings for features that send data away and remembers which ones the user has
 * accepted. The texts sit in one fixed table, and a feature's key links its entry there to its
 * acknowledgement in the store. A state request finds the entry, then checks the store, and sends
 * the text only while no acknowledgement is recorded. Accepting records the key with the current
 * UTC time, and a reset clears the records so that the warnings are due again.
 */
#include "methods/warnings.hpp"

#include "methods/methods.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "settings/acknowledgements.hpp"

#include <chrono>
#include <ctime>

namespace dw::engine {
namespace {

// The pointers refer to string literals, which live as long as the program, so nothing here needs
// freeing. Text built at run time must not be put in without changing the types.
struct WarningText {
    const char* key;
    const char* title;
    const char* lede;
    std::vector<const char*> points;
};

// Warnings shown before a feature that sends data off this computer is switched on.
const std::vector<WarningText>& warningTexts()
{
    // Built on the first call and never changed after, so references to its entries stay valid.
    // The order here is the order featureKeys reports. A key is also what acknowledgements are
    // stored under, so changing one would make its warning appear again.
    static const std::vector<WarningText> texts = {
        {"ai",
         "Send document text to an AI provider?",
         "With AI switched on, Datewright can ask the AI provider you set up for a short title, the "
         "correspondent and the document type of the documents a task names with AI tokens.",
         {
             "Text read from such a document is sent to that provider; the file stays on this computer.",
             "The provider handles what it receives under **its own terms and privacy policy**, which "
             "Datewright does not control.",
             "Your API key stays in the system keyring and is used only to reach that provider.",
             "You can switch AI off again at any time; nothing is sent while it is off.",
         }},
        {"location",
         "Look up place names online?",
         "Place look-up turns the coordinates stored in your photographs into place names, such as a "
         "town, by asking an online map service.",
         {
             "Only the photograph's *coordinates* are sent; no image, file name or other content "
             "leaves this computer.",
             "The map service sees your internet address with each look-up and handles it under its "
             "own terms.",
             "Photographs without coordinates are never looked up.",
             "You can switch place look-up off again at any time in Settings.",
         }},
        {"media",
         "Look up film and television titles online?",
         "Film and television look-up finds the title of a film or an episode by asking an online "
         "catalogue about what a recording's name says.",
         {
             "Only the *title and year* (or season and episode) read from the name are sent; the recording "
             "itself and its file name never leave this computer.",
             "The catalogue needs your own key, which stays in the system keyring.",
             "The catalogue sees your internet address with each look-up and handles it under its own "
             "terms.",
             "You can switch film and television look-up off again at any time in Settings.",
         }},
    };
    return texts;
}

// Compares by content, since the wanted key is a std::string. An unknown key throws, so callers
// can use the reference without a test.
const WarningText& warningFor(const std::string& key)
{
    for (const WarningText& text : warningTexts())
        if (key == text.key)
            return text;
    throw MethodError("There is no warning for the feature \u201c" + key + "\u201d.");
}

std::string nowUtc()
{
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    // The variant with a caller's buffer is used because plain gmtime shares one result between
    // threads.
    gmtime_r(&now, &tm);
    // With a four-digit year the text has 20 characters, such as the final Z for UTC, plus the
    // closing zero, so 32 is enough.
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buffer;
}

} // namespace

namespace warnings {

// Copies the keys out of the table, so a warning added there shows up here without further work.
std::vector<std::string> featureKeys()
{
    std::vector<std::string> keys;
    for (const WarningText& text : warningTexts())
        keys.emplace_back(text.key);
    return keys;
}

void resetAcknowledgements(Context& context)
{
    acknowledgements::forgetAll(context.store());
}

} // namespace warnings

void registerWarningMethods(Registry& registry)
{
    registry.add("warning_state", [](const Json& params, Context& context) -> Json {
        const std::string key = requireString(params, "key");
        // Looked up before the store is asked, so an unknown feature is an error and not a warning
        // that seems to be needed.
        const WarningText& text = warningFor(key);
        // Once acknowledged, the reply holds just the flag; the title, points and button labels
        // are left out.
        if (acknowledgements::has(context.store(), key))
            return {{"needed", false}};
        Json points = Json::array();
        for (const char* point : text.points)
            points.push_back(point);
        return {{"needed", true},   {"title", text.title},       {"lede", text.lede},
                {"points", points}, {"confirm", "I understand"}, {"cancel", "Not now"}};
    });

    registry.add("acknowledge_warning", [](const Json& params, Context& context) -> Json {
        const std::string key = requireString(params, "key");
        // Called for its exception alone: it keeps keys without a warning out of the store.
        warningFor(key);
        acknowledgements::record(context.store(), key, nowUtc());
        return Json::object();
    });
}

} // namespace dw::engine
