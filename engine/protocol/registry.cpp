/*
 * Maps method names to their handlers. Mistakes in registration throw std::logic_error at once,
 * while an unknown name at lookup is an ordinary result, nullptr.
 */
#include "protocol/registry.hpp"

#include <stdexcept>

namespace dw::engine {

void Registry::add(std::string name, Handler handler)
{
    if (name.empty())
        throw std::logic_error("method name must not be empty");
    if (!handler)
        throw std::logic_error("method '" + name + "' has no handler");
    // try_emplace leaves an existing entry untouched, so a second registration fails without
    // replacing the first handler.
    auto [it, inserted] = handlers_.try_emplace(std::move(name), std::move(handler));
    if (!inserted)
        throw std::logic_error("method '" + it->first + "' is registered twice");
}

const Handler* Registry::find(std::string_view name) const
{
    // The map's transparent comparator takes the string_view directly, without building a string.
    auto it = handlers_.find(name);
    return it == handlers_.end() ? nullptr : &it->second;
}

std::vector<std::string> Registry::names() const
{
    std::vector<std::string> out;
    out.reserve(handlers_.size());
    for (const auto& [name, handler] : handlers_)
        out.push_back(name);
    return out;
}

} // namespace dw::engine
