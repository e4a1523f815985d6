#pragma once

#include "dating/file_name_dates.hpp"
#include "naming/tokens.hpp"
#include "protocol/json.hpp"

#include <map>
#include <string>
#include <string_view>

namespace dw::engine::naming {

// What a task and the settings say about names.
struct NamingOptions {
    std::string fileTemplate;        // never blank
    Json fileRules = Json::object(); // per-class rules as the task stores them
    std::string find;                // plain text replaced in the finished name
    std::string replace;
    std::string separator = " - ";
    std::string dateFormat = "yyyy-MM-dd";
    std::string undatedMode = "keep"; // "keep" | "prefix" | "file_date"
    dating::DayOrder dayOrder = dating::DayOrder::Auto;
    Json reviewTriggers = Json::object();      // those in force, for their marks in names
    std::map<std::string, int> datePriorities; // the task's preference per evidence kind
    bool contentDatesOnly = false;             // the dates in the names of the file and its folders are not read
};

// From a task's option values and the settings' values (each a JSON value as
// the settings store gives it; anything not a string takes the default).
NamingOptions namingOptions(const Json& config, const Json& separator, const Json& dateFormat, const Json& undatedMode,
                            const Json& dayFirst);

std::string defaultTemplate(std::string_view separator);

// The proposed name of one file, before it is made unique: the template of
// its class filled in, the undated mode applied, find and replace done on the
// finished stem, and the result made safe. `original` is the present name,
// whose extension the new name keeps; `ext` is its lower-case form.
std::string proposeName(const NamingOptions& options, const TokenSource& source, std::string_view ext,
                        std::string_view original);

} // namespace dw::engine::naming
