#include "settings/settings.hpp"

#include <string>

namespace dw::engine::settings {

// Defaults of the settings that reading and naming consult. The full store
// (stored values, validation, settings_state / settings_update) builds on this.
Json value(Context&, std::string_view key)
{
    static const Json defaults = {
        {"day_first", "auto"},          // "auto" | "day" | "month"
        {"date_format", "yyyy-MM-dd"},  // pattern of the date tokens
        {"undated_mode", "keep"},       // "keep" | "prefix" | "file_date"
        {"token_separator", " - "},
        {"ocr", true},
    };
    const auto it = defaults.find(std::string(key));
    return it == defaults.end() ? Json() : *it;
}

} // namespace dw::engine::settings
