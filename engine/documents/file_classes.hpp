#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dw::engine::documents {

// A document class for per-class naming rules.
struct FileClass {
    std::string key;
    std::string label;
    std::vector<std::string> extensions; // lower-case, with the dot
    std::string group;
};

// In the order the task editor lists them; "other" takes everything else.
const std::vector<FileClass>& fileClasses();

// The class key of a lower-case extension with its dot ("other" when none fits).
std::string classForExtension(std::string_view ext);

// The class's label, or the key itself for an unknown class.
std::string classLabel(std::string_view key);

} // namespace dw::engine::documents
