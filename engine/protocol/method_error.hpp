#pragma once

#include <stdexcept>
#include <string>

namespace dw::engine {

// An error whose text is meant for the user: the request loop sends it as the
// reply's "error" unchanged. Anything else a handler throws is an internal error.
class MethodError : public std::runtime_error {
public:
    explicit MethodError(const std::string& text) : std::runtime_error(text) {}
};

} // namespace dw::engine
