#pragma once

#include "protocol/json.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace dw::engine {

class Context;
class SchemaSteps;

namespace settings {

// The steps of the tables this layer owns: settings, bookmarks and
// acknowledged warnings.
void addSchemaSteps(SchemaSteps& steps);

// The current value of a setting: the stored value, else its default (also
// when there is no store); null for a key the store does not know. Throws
// StoreBusy while another engine holds the settings folder.
Json value(Context& context, std::string_view key);

// Every setting by key, stored values over defaults.
Json values(Context& context);

// The choices of every pick setting: key -> [{value, label}, …] in order.
Json choices();

// Checks the whole patch first and then stores it in one transaction. An
// unknown key or a value of the wrong type or outside the choices throws
// MethodError and changes nothing.
void update(Context& context, const Json& patch);
// The checks of update() alone: throws as it would, stores nothing.
void check(Context& context, const Json& patch);

// Whether a patch holds a setting that changes what a plan proposes (date
// reading, name forms, review triggers), so an open batch is planned again.
bool changesPlans(const Json& patch);

// British -> American word pairs for the engine's own texts.
const Json& spellingMap();

// "ize" when the language setting asks for American spelling, else "ise".
std::string languageSpelling(Context& context);

// The order of day and month the desktop's locale writes ("day", "month"),
// or "" when the locale does not say.
std::string localeDateOrder();

// API keys brought by an imported legacy settings file. They are held in
// memory only, never in the store, and handed over once.
void holdLegacyKey(std::string_view account, std::string value);
std::optional<std::string> takeLegacyKey(std::string_view account);

} // namespace settings
} // namespace dw::engine
