/*
 * Turns the settings and the task library into Json for a file, and takes such a file back. An
 * import goes in a fixed order: checks that throw MethodError at the first thing wrong, then a
 * backup, then one transaction that applies the result. The checks hand on a list of checked tasks
 * and an edited copy of the settings, and only those are applied, not the payload itself. Both
 * imports share the header check, the task checks and the apply step. Secrets in task options are
 * stripped on the way out and again on the way in.
 */
#include "maintenance/transfer.hpp"

#include "maintenance/backups.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "settings/settings.hpp"
#include "store/store.hpp"
#include "tasks/options.hpp"
#include "tasks/store.hpp"

#include <initializer_list>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace dw::engine::maintenance {
namespace {

constexpr const char* kSettingsKind = "datewright-settings";
constexpr const char* kTasksKind = "datewright-tasks";

// Settings that reach the network; an import never switches them on.
constexpr const char* kNetworkSettings[] = {"place_lookup", "media_lookup", "ai_enabled", "report_automatic"};

struct ImportedTask {
    std::string name;
    Json options;
};

std::string inQuotes(std::string_view text)
{
    return "\u201c" + std::string(text) + "\u201d";
}

// Only refuses extra keys. A missing key passes, so the callers look for the ones they need
// themselves.
void requireKnownKeys(const Json& object, std::initializer_list<std::string_view> known, const std::string& wrongKind)
{
    for (const auto& [key, value] : object.items()) {
        bool ok = false;
        for (std::string_view k : known)
            ok = ok || key == k;
        if (!ok)
            throw MethodError(wrongKind + " It holds an entry Datewright does not know.");
    }
}

// Kind, size and version of a file's top level, with the failure texts the
// pane shows.
void checkHeader(const Json& payload, const char* kind, const std::string& wrongKind)
{
    if (!payload.is_object())
        throw MethodError(wrongKind);
    // Measures the payload written out again as compact JSON, not the file's own size, so spacing
    // in the file does not count. The limit is 16 << 20 = 16777216 bytes, and exactly that many
    // still pass.
    if (payload.dump().size() > kMaxImportBytes)
        throw MethodError("That file is larger than 16 MB, which no Datewright file is.");
    const auto k = payload.find("kind");
    if (k == payload.end() || *k != kind)
        throw MethodError(wrongKind);
    const auto version = payload.find("version");
    if (version == payload.end() || !version->is_number_integer())
        throw MethodError(wrongKind);
    // Only 1 to kFileVersion are accepted. With kFileVersion at 1, a 2 is called newer and a 0
    // counts as the wrong kind of file.
    if (version->get<long long>() > kFileVersion)
        throw MethodError("That file was made by a newer version of Datewright.");
    if (version->get<long long>() < 1)
        throw MethodError(wrongKind);
}

bool sameType(const Json& a, const Json& b)
{
    // Json keeps signed, unsigned and floating numbers as different types, so a default of 1.5 and
    // a given 2 would not match by type() alone.
    if (a.is_number() && b.is_number())
        return true;
    return a.type() == b.type();
}

// A template or replacement text that could name a file outside its folder.
void checkNameText(const std::string& task, const Json& text)
{
    if (!text.is_string())
        throw MethodError("The task " + inQuotes(task) + " has a naming template that is not text.");
    const std::string& s = text.get_ref<const std::string&>();
    // Looks for ".." anywhere, so "1..2" is refused as well as "../x".
    bool bad = s.find('/') != std::string::npos || s.find('\\') != std::string::npos ||
               s.find("..") != std::string::npos;
    // Unsigned, because the bytes of UTF-8 letters outside ASCII are 0x80 and up and would fall
    // below 0x20 as signed char.
    for (unsigned char ch : s)
        bad = bad || ch < 0x20 || ch == 0x7f;
    if (bad)
        throw MethodError("The task " + inQuotes(task) +
                          " has a naming template with a slash, \u201c..\u201d or a control character.");
}

bool namesText(std::string_view key)
{
    // The length test comes first because size() - 8 would wrap round for a shorter key.
    // "date_template" has 13 characters, so the 8 from position 5 are compared.
    return key == "name_replace" || (key.size() >= 8 && key.substr(key.size() - 8) == "template");
}

void checkNameTexts(const std::string& task, const Json& value)
{
    if (value.is_object()) {
        for (const auto& [key, v] : value.items()) {
            // A matching key with a plain value must hold valid text; an object or list is walked
            // into, whatever its key. Plain values under other keys are not looked at.
            if (namesText(key) && !v.is_object() && !v.is_array())
                checkNameText(task, v);
            else
                checkNameTexts(task, v);
        }
    } else if (value.is_array()) {
        for (const Json& v : value)
            checkNameTexts(task, v);
    }
}

// The options as the editor would store them: known keys of the right types,
// fixed sub-fields known too, secrets removed.
Json checkedOptions(const std::string& task, const Json& options)
{
    if (!options.is_object())
        throw MethodError("The task " + inQuotes(task) + " has no options dictionary.");
    // The defaults serve as the schema: a key must exist there and its value must be of the same
    // type. Options left out of the file raise no error.
    const Json& defaults = tasks::defaults();
    for (const auto& [key, value] : options.items()) {
        const auto d = defaults.find(key);
        if (d == defaults.end())
            throw MethodError("The task " + inQuotes(task) + " has an option Datewright does not know.");
        if (!sameType(*d, value))
            throw MethodError("The task " + inQuotes(task) + " has an option of the wrong type.");
        // A default object with fields has a fixed set of them, so each given field must be among
        // them. An empty default object leaves its keys open.
        if (d->is_object() && !d->empty()) {
            for (const auto& [field, v] : value.items()) {
                const auto df = d->find(field);
                if (df == d->end() || !sameType(*df, v))
                    throw MethodError("The task " + inQuotes(task) + " has an option of the wrong type.");
            }
        }
        if (namesText(key))
            checkNameText(task, value);
    }
    // The loop above matched this option's type with the default's but did not look inside the
    // entries, hence the walk here.
    if (const auto rules = options.find("file_rules"); rules != options.end())
        for (const Json& rule : *rules) {
            if (rule.is_string()) // a class's template given alone
                checkNameText(task, rule);
            else
                checkNameTexts(task, rule);
        }
    return tasks::withoutSecrets(options);
}

std::vector<ImportedTask> checkedTasks(const Json& list)
{
    if (!list.is_array())
        throw MethodError("The tasks in that file are not a list.");
    std::vector<ImportedTask> out;
    std::set<std::string> seen;
    for (const Json& entry : list) {
        if (!entry.is_object())
            throw MethodError("A task in that file is not a dictionary.");
        requireKnownKeys(entry, {"name", "options"}, "A task in that file is not a Datewright task.");
        const auto name = entry.find("name");
        if (name == entry.end() || !name->is_string())
            throw MethodError("A task in that file has no name.");
        // Duplicates are looked for under the checked name, the one the task will be stored by.
        // Otherwise the second of two entries with one name would be applied over the first in
        // applyTasks.
        const std::string checked = tasks::checkedName(name->get<std::string>());
        if (!seen.insert(checked).second)
            throw MethodError("The file names the task " + inQuotes(checked) + " twice.");
        const auto options = entry.find("options");
        out.push_back({checked, checkedOptions(checked, options == entry.end() ? Json::object() : *options)});
    }
    return out;
}

Json taskList(Context& context)
{
    tasks::Library library(context.store());
    Json list = Json::array();
    for (const tasks::TaskRecord& task : library.tasks())
        list.push_back({{"name", task.name}, {"options", tasks::withoutSecrets(task.options)}});
    return list;
}

// A task of the same name takes the imported options; others are added last.
void applyTasks(Context& context, const std::vector<ImportedTask>& imported)
{
    // Opens no transaction of its own; the caller must hold one, or a failure half-way would leave
    // some tasks changed.
    tasks::Library library(context.store());
    for (const ImportedTask& task : imported) {
        std::string name = task.name;
        // create takes no name, so a new task is renamed at once, and update then uses the name
        // that rename returned.
        if (!library.find(name))
            name = library.rename(library.create(), name);
        library.update(name, task.options);
    }
}

void backUpBeforeImport(Context& context)
{
    try {
        backUp(context, "import");
    } catch (const std::system_error&) {
        throw MethodError("Could not save a backup of your settings first, so nothing was imported.");
    }
}

} // namespace

Json settingsPayload(Context& context, bool hasKey)
{
    return {{"kind", kSettingsKind},
            {"version", kFileVersion},
            {"schema", kSettingsSchema},
            {"has_key", hasKey},
            {"settings", settings::values(context)},
            {"tasks", taskList(context)}};
}

Json presetsPayload(Context& context)
{
    return {{"kind", kTasksKind}, {"version", kFileVersion}, {"tasks", taskList(context)}};
}

std::string importSettings(Context& context, const Json& payload, const ForgetWarnings& forgetWarnings)
{
    const std::string wrongKind = "That file is not a Datewright settings file.";
    checkHeader(payload, kSettingsKind, wrongKind);
    requireKnownKeys(payload, {"kind", "version", "schema", "has_key", "settings", "tasks"}, wrongKind);
    const auto schema = payload.find("schema");
    if (schema == payload.end() || !schema->is_number_integer() || schema->get<long long>() < 1)
        throw MethodError(wrongKind);
    if (schema->get<long long>() > kSettingsSchema)
        throw MethodError("That file was made by a newer version of Datewright.");
    const auto hasKey = payload.find("has_key");
    if (hasKey != payload.end() && !hasKey->is_boolean())
        throw MethodError(wrongKind);
    const auto given = payload.find("settings");
    if (given == payload.end() || !given->is_object())
        throw MethodError(wrongKind);

    Json patch = *given;
    bool switchedOff = false;
    for (const char* key : kNetworkSettings) {
        const auto it = patch.find(key);
        if (it == patch.end())
            continue;
        if (!it->is_boolean())
            throw MethodError("The setting \u2018" + std::string(key) + "\u2019 takes true or false.");
        // Remembers for the reply that the file had one on, before the value is overwritten. With
        // ai_enabled true and place_lookup false, both end false and switchedOff is true. A key
        // the file leaves out is not added to the patch.
        switchedOff = switchedOff || it->get<bool>();
        *it = false;
    }
    // An AI address is never taken from a file: it would send documents elsewhere.
    bool addressKept = false;
    if (const auto it = patch.find("ai_base_url"); it != patch.end()) {
        // Compared before the erase and against the present value, so the reply mentions the
        // address only when the file's differs.
        addressKept = *it != settings::value(context, "ai_base_url");
        patch.erase(it);
    }
    // Nor the addresses of the place and film look-ups, for the same reason.
    bool lookupAddressKept = false;
    for (const char* key : {"place_lookup_url", "media_lookup_url"})
        if (const auto it = patch.find(key); it != patch.end()) {
            lookupAddressKept = lookupAddressKept || *it != settings::value(context, key);
            patch.erase(it);
        }
    std::vector<ImportedTask> imported;
    if (const auto list = payload.find("tasks"); list != payload.end())
        imported = checkedTasks(*list);

    // The last check, made on the patch as it will be applied. Nothing has been written until
    // here, so a refused file costs no backup.
    settings::check(context, patch);
    backUpBeforeImport(context);
    // Settings, tasks and warnings change together: an exception before the commit undoes all
    // three.
    Transaction tx(context.store());
    settings::update(context, patch);
    applyTasks(context, imported);
    forgetWarnings(context);
    tx.commit();

    std::string message = "Settings imported.";
    if (switchedOff)
        message += " Features that use the internet stay off until you switch them on again.";
    if (addressKept)
        message += " The AI address in the file was not taken; set it in Settings if you want it.";
    if (lookupAddressKept)
        message += " The look-up service addresses in the file were not taken; set them in Settings if you want them.";
    if (hasKey != payload.end() && hasKey->get<bool>())
        message += " The API key is not in the file; enter it again on this computer.";
    return message;
}

std::string importPresets(Context& context, const Json& payload)
{
    const std::string wrongKind = "That file is not a Datewright task file.";
    checkHeader(payload, kTasksKind, wrongKind);
    requireKnownKeys(payload, {"kind", "version", "tasks"}, wrongKind);
    const auto list = payload.find("tasks");
    // Required here, while importSettings accepts a file without tasks. An empty list passes and
    // ends as "Imported 0 tasks."
    if (list == payload.end())
        throw MethodError(wrongKind);
    const std::vector<ImportedTask> imported = checkedTasks(*list);

    backUpBeforeImport(context);
    Transaction tx(context.store());
    applyTasks(context, imported);
    tx.commit();
    if (imported.size() == 1)
        return "Imported 1 task.";
    return "Imported " + std::to_string(imported.size()) + " tasks.";
}

} // namespace dw::engine::maintenance
