/*
 * Joins make and model into one camera name, leaving the make out when the model already begins
 * with the make's first word in upper or lower case.
 */
#include "documents/camera_name.hpp"

#include <algorithm>
#include <cctype>

namespace dw::engine::documents {

std::string cameraName(std::string make, std::string model)
{
    // Without a space find gives npos, and substr keeps the whole make.
    const std::string brand = make.substr(0, make.find(' '));
    const auto startsWith = [](const std::string& text, const std::string& prefix) {
        return text.size() >= prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
               });
    };
    if (!make.empty() && !model.empty() && !startsWith(model, brand))
        return make + " " + model;
    return model.empty() ? make : model;
}

} // namespace dw::engine::documents
