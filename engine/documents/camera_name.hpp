#pragma once

#include <string>

namespace dw::engine::documents {

// The camera as people name it: "NIKON CORPORATION" + "NIKON D70" is just
// "NIKON D70", "Canon" + "EOS R5" is "Canon EOS R5"; empty when neither is known.
std::string cameraName(std::string make, std::string model);

} // namespace dw::engine::documents
