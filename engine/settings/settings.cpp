/*
 * Reads, checks and stores the user's settings. One static table gives each key its kind, default
 * and choices, and checked() tests values against it in both directions: when a patch comes in and
 * when stored text is read back. A patch is checked as a whole before a transaction writes it; a
 * read that finds nothing valid yields the default. Apart from the store, it also works out the
 * desktop's date order from the environment and holds imported keys in memory behind a mutex.
 */
#include "settings/settings.hpp"

#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "settings/acknowledgements.hpp"
#include "store/store.hpp"

#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace dw::engine::settings {
namespace {

// Text: a short piece of a file name; Line: one line of text (a model name, an address).
enum class Kind { Flag, Pick, Text, Line, Triggers };

// The value is what gets stored and compared; the label goes out through choices() for display.
struct Choice {
    Json value;
    const char* label;
};

// The kind decides which test checked() applies, and the fallback must pass that test too.
struct Setting {
    const char* key;
    Kind kind;
    Json fallback;
    std::vector<Choice> choices; // Pick only
};

const char* const kTriggerNames[] = {"undated", "locked", "duplicate", "damaged", "non_english", "sensitive"};
const char* const kTagColours[] = {"", "red", "orange", "yellow", "green", "blue", "purple", "gray"};
const char* const kTriggerFlags[] = {"enabled", "token_front", "token_end", "catalogue"};

// Gives every trigger its full set of fields, all off, so a partial dictionary merged over it
// comes out complete. A new flag belongs both here and in kTriggerFlags.
Json defaultTriggers()
{
    Json all = Json::object();
    for (const char* name : kTriggerNames)
        all[name] = {
            {"enabled", false}, {"token_front", false}, {"token_end", false}, {"catalogue", false}, {"tag_color", ""}};
    return all;
}

const std::vector<Setting>& table()
{
    // Built on the first call and never changed, so the pointers find() returns stay valid for the
    // rest of the program.
    static const std::vector<Setting> settings = {
        {"appearance", Kind::Pick, "system", {{"system", "Match the system"}, {"light", "Light"}, {"dark", "Dark"}}},
        {"menu_bar_icon", Kind::Flag, true, {}},
        {"place_lookup", Kind::Flag, false, {}},
        {"media_lookup", Kind::Flag, false, {}},
        {"ai_enabled", Kind::Flag, false, {}},
        {"ai_provider",
         Kind::Pick,
         "anthropic",
         {{"anthropic", "Anthropic API"}, {"openai_compatible", "OpenAI-compatible server"}}},
        {"ai_model", Kind::Line, "", {}},
        {"ai_base_url", Kind::Line, "", {}},
        // The services place and film look-up ask (their wire formats: an
        // OpenStreetMap Nominatim reverse geocoder, a TMDB-style catalogue).
        {"place_lookup_url", Kind::Line, "https://nominatim.openstreetmap.org", {}},
        {"media_lookup_url", Kind::Line, "https://api.themoviedb.org/3", {}},
        {"report_automatic", Kind::Flag, false, {}},
        {"language", Kind::Pick, "en-GB", {{"en-GB", "British English"}, {"en-US", "American English"}}},
        {"token_separator", Kind::Text, " - ", {}},
        {"task_density", Kind::Pick, "roomy", {{"roomy", "Roomy"}, {"compact", "Compact"}}},
        {"day_first",
         Kind::Pick,
         "auto",
         {{"auto", "Work it out"}, {"day", "Day first (31/12)"}, {"month", "Month first (12/31)"}}},
        {"date_format",
         Kind::Pick,
         "yyyy-MM-dd",
         {{"yyyy-MM-dd", "2024-05-31"},
          {"yyyyMMdd", "20240531"},
          {"yyyy.MM.dd", "2024.05.31"},
          {"yyyy_MM_dd", "2024_05_31"},
          {"dd-MM-yyyy", "31-05-2024"},
          {"MM-dd-yyyy", "05-31-2024"}}},
        {"undated_mode",
         Kind::Pick,
         "keep",
         {{"keep", "Leave the name as it is"},
          {"prefix", "Mark it as undated"},
          {"file_date", "Use the file's own date"}}},
        {"ocr", Kind::Flag, true, {}},
        {"global_review_triggers", Kind::Triggers, defaultTriggers(), {}},
    };
    return settings;
}

const Setting* find(std::string_view key)
{
    for (const Setting& s : table())
        if (key == s.key)
            return &s;
    return nullptr;
}

template <std::size_t N> bool oneOf(const std::string& v, const char* const (&list)[N])
{
    for (const char* item : list)
        if (v == item)
            return true;
    return false;
}

std::string named(std::string_view key)
{
    return "'" + std::string(key) + "'";
}

// The value to store for one patch entry, merged with `current` for the
// trigger dictionary (a patch may name only some triggers and fields).
Json checked(const Setting& s, const Json& given, const Json& current)
{
    switch (s.kind) {
    case Kind::Flag:
        // Only a JSON boolean passes; 1 or "true" is refused.
        if (!given.is_boolean())
            throw MethodError("The setting " + named(s.key) + " takes true or false.");
        return given;
    case Kind::Pick:
        for (const Choice& c : s.choices)
            if (c.value == given)
                return given;
        {
            // dump() keeps the quotes, so the message lists "roomy", "compact" as they would be
            // written in JSON.
            std::string list;
            for (const Choice& c : s.choices)
                list += (list.empty() ? "" : ", ") + c.value.dump();
            throw MethodError("The setting " + named(s.key) + " takes one of " + list + ".");
        }
    case Kind::Text: {
        if (!given.is_string())
            throw MethodError("The setting " + named(s.key) + " takes text.");
        const std::string text = given.get<std::string>();
        if (text.size() > 16)
            throw MethodError("The setting " + named(s.key) + " takes at most 16 characters.");
        // The bytes are read as unsigned: with a signed char, the bytes of non-ASCII letters would
        // be negative and count as control characters. A slash is refused because it would split a
        // file name into a path.
        for (unsigned char ch : text)
            if (ch < 0x20 || ch == 0x7f || ch == '/')
                throw MethodError("The setting " + named(s.key) + " cannot hold a slash or a control character.");
        return given;
    }
    case Kind::Line: {
        if (!given.is_string())
            throw MethodError("The setting " + named(s.key) + " takes text.");
        const std::string text = given.get<std::string>();
        if (text.size() > 2048)
            throw MethodError("The setting " + named(s.key) + " takes at most 2048 characters.");
        // Unlike Text, a slash is allowed, since addresses need it.
        for (unsigned char ch : text)
            if (ch < 0x20 || ch == 0x7f)
                throw MethodError("The setting " + named(s.key) + " cannot hold a control character.");
        return given;
    }
    case Kind::Triggers: {
        if (!given.is_object())
            throw MethodError("The setting " + named(s.key) + " takes a dictionary of triggers.");
        // Works on a copy, so an error halfway through leaves the current value as it was. The
        // patch {"locked": {"enabled": true}} changes that one field and keeps all others from the
        // current dictionary.
        Json merged = current.is_object() ? current : s.fallback;
        for (const auto& [name, fields] : given.items()) {
            if (!oneOf(name, kTriggerNames))
                throw MethodError("Unknown review trigger " + named(name) + ".");
            if (!fields.is_object())
                throw MethodError("The review trigger " + named(name) + " takes a dictionary.");
            for (const auto& [field, v] : fields.items()) {
                if (oneOf(field, kTriggerFlags)) {
                    if (!v.is_boolean())
                        throw MethodError("The field " + named(field) + " of the review trigger " + named(name) +
                                          " takes true or false.");
                } else if (field == "tag_color") {
                    // The type test comes first because get() on a non-string would throw a JSON
                    // error instead of a MethodError. The empty string is in the list, so it
                    // passes.
                    if (!v.is_string() || !oneOf(v.get<std::string>(), kTagColours))
                        throw MethodError("The tag colour of the review trigger " + named(name) +
                                          " is not one of the tag colours.");
                } else {
                    throw MethodError("Unknown field " + named(field) + " of the review trigger " + named(name) + ".");
                }
                merged[name][field] = v;
            }
        }
        return merged;
    }
    }
    return given;
}

std::optional<Json> stored(Store& store, std::string_view key)
{
    auto text = store.queryText("SELECT value FROM settings WHERE key = ?", key);
    if (!text)
        return std::nullopt;
    // With exceptions switched off, text that is not JSON comes back as discarded and is treated
    // like a setting never stored.
    Json v = Json::parse(*text, nullptr, false);
    if (v.is_discarded())
        return std::nullopt;
    return v;
}

// A stored value still valid under today's table, else the default.
Json current(Store& store, const Setting& s)
{
    // The stored value is checked against the defaults, not just returned. A stored trigger
    // dictionary lacking a field gets the default for it, whereas one with an unknown trigger or
    // field fails the check and is replaced by the defaults as a whole.
    auto v = stored(store, s.key);
    if (!v)
        return s.fallback;
    try {
        return checked(s, *v, s.fallback);
    } catch (const MethodError&) {
        return s.fallback;
    }
}

// Guards legacyKeys; take it for every access.
std::mutex legacyLock;
std::map<std::string, std::string, std::less<>> legacyKeys;

} // namespace

Json value(Context& context, std::string_view key)
{
    const Setting* s = find(key);
    // An unknown key gives null rather than an error, unlike in a patch.
    if (!s)
        return Json();
    try {
        return current(context.store(), *s);
    } catch (const StoreBusy&) {
        // This handler must stay ahead of the one for MethodError, as handlers are tried in order
        // and a busy store must reach the caller, not pass for a missing one.
        throw;
    } catch (const MethodError&) {
        return s->fallback; // no store: reading goes on with the defaults
    }
}

// Has no fallback for a missing store: what context.store() throws goes to the caller, unlike in
// value().
Json values(Context& context)
{
    Store& store = context.store();
    Json all = Json::object();
    for (const Setting& s : table())
        all[s.key] = current(store, s);
    return all;
}

Json choices()
{
    Json all = Json::object();
    for (const Setting& s : table()) {
        // Only Pick settings have choices; the others are left out rather than given an empty
        // list.
        if (s.kind != Kind::Pick)
            continue;
        Json list = Json::array();
        for (const Choice& c : s.choices)
            list.push_back({{"value", c.value}, {"label", c.label}});
        all[s.key] = std::move(list);
    }
    return all;
}

namespace {

// Called only for keys that warningForSetting() knows, so the last line stands for media_lookup. A
// further key with a warning needs its own case here, or its error would name the wrong feature.
const char* featureName(std::string_view key)
{
    if (key == "place_lookup")
        return "place look-up";
    if (key == "ai_enabled")
        return "AI";
    return "film and television look-up";
}

// Builds the full list of changes without writing, so one bad entry rejects the whole patch.
// Switching a guarded feature on needs its warning already in the store; switching it off needs
// nothing.
std::vector<std::pair<std::string, Json>> checkedPatch(Store& store, const Json& patch)
{
    if (!patch.is_object())
        throw MethodError("The settings patch must be a dictionary.");
    std::vector<std::pair<std::string, Json>> changes;
    for (const auto& [key, given] : patch.items()) {
        const Setting* s = find(key);
        if (!s)
            throw MethodError("Unknown setting " + named(key) + ".");
        // Passing the current value makes a partial trigger patch come back as the complete
        // dictionary, which is then stored whole.
        changes.emplace_back(key, checked(*s, given, current(store, *s)));
        // A feature that sends data off this computer goes on only once its
        // privacy warning has been confirmed.
        if (const char* warning = acknowledgements::warningForSetting(key);
            warning && given == Json(true) && !acknowledgements::has(store, warning))
            throw MethodError(std::string("Confirm the privacy warning for ") + featureName(key) +
                              " before switching it on.");
    }
    return changes;
}

} // namespace

void check(Context& context, const Json& patch)
{
    checkedPatch(context.store(), patch);
}

void update(Context& context, const Json& patch)
{
    Store& store = context.store();
    // The checks run before the transaction opens, so a refused patch never starts one.
    const auto changes = checkedPatch(store, patch);
    Transaction tx(store);
    // Values are stored as JSON text, quotes included, which is the form stored() parses back.
    for (const auto& [key, v] : changes)
        store.exec("INSERT INTO settings (key, value) VALUES (?, ?) "
                   "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                   key, v.dump());
    tx.commit();
}

// Looks at the keys alone: a patch that sets "ocr" to the value it already has still counts. A new
// setting that affects plans must be added to this list by hand.
bool changesPlans(const Json& patch)
{
    static const char* const planned[] = {"token_separator", "day_first",  "date_format",
                                          "undated_mode",    "ocr",        "place_lookup",
                                          "media_lookup",    "ai_enabled", "global_review_triggers"};
    if (!patch.is_object())
        return false;
    for (const auto& [key, v] : patch.items())
        if (oneOf(key, planned))
            return true;
    return false;
}

std::string languageSpelling(Context& context)
{
    return value(context, "language") == "en-US" ? "ize" : "ise";
}

// Takes the first variable that is set and not empty, in the order POSIX gives them precedence.
// With LC_ALL empty and LC_TIME at "en_US.UTF-8" the result is "month", whatever LANG says;
// "de_DE.UTF-8" gives "day".
std::string localeDateOrder()
{
    const char* names[] = {"LC_ALL", "LC_TIME", "LANG"};
    std::string locale;
    for (const char* name : names) {
        const char* v = std::getenv(name);
        if (v && *v) {
            locale = v;
            break;
        }
    }
    // The plain C and POSIX locales, also in forms such as "C.UTF-8", say nothing about the user's
    // habits.
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C."))
        return "";
    // Locales that write the month before the day.
    for (const char* m : {"en_US", "en_PH", "en_CA", "en_AS", "en_GU", "en_MH", "en_MP", "en_PR", "en_UM", "en_VI"})
        if (locale.starts_with(m))
            return "month";
    return "day";
}

// A later value for the same account replaces the earlier one, and an empty value removes it.
void holdLegacyKey(std::string_view account, std::string value)
{
    std::lock_guard guard(legacyLock);
    if (value.empty())
        legacyKeys.erase(std::string(account));
    else
        legacyKeys[std::string(account)] = std::move(value);
}

// Finding, moving out and erasing happen under one lock, so two callers cannot both receive the
// same key.
std::optional<std::string> takeLegacyKey(std::string_view account)
{
    std::lock_guard guard(legacyLock);
    auto it = legacyKeys.find(account);
    if (it == legacyKeys.end())
        return std::nullopt;
    std::string v = std::move(it->second);
    legacyKeys.erase(it);
    return v;
}

} // namespace dw::engine::settings
