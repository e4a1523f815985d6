#pragma once

#include "protocol/json.hpp"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dw::engine {

class Context;

// A handler gets the request's params (always an object) and returns the result
// object (null counts as {}). It throws MethodError for a failure the user sees.
using Handler = std::function<Json(const Json& params, Context& context)>;

class Registry {
public:
    // Throws std::logic_error for an empty name or a name already taken.
    void add(std::string name, Handler handler);

    // nullptr when no handler has that name.
    const Handler* find(std::string_view name) const;

    std::vector<std::string> names() const; // sorted

private:
    std::map<std::string, Handler, std::less<>> handlers_;
};

} // namespace dw::engine
