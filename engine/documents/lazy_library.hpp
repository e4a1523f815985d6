#pragma once

#include <dlfcn.h>

namespace dw::engine::documents {

// A shared library loaded when a reader first needs it rather than at every
// engine and worker start; never unloaded.
class LazyLibrary {
public:
    explicit LazyLibrary(const char* soname) : handle_(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

    bool loaded() const { return handle_ != nullptr; }

    // Sets `out` to the function named `symbol`; false when it is missing.
    template <typename F> bool resolve(const char* symbol, F& out) const
    {
        out = handle_ ? reinterpret_cast<F>(dlsym(handle_, symbol)) : nullptr;
        return out != nullptr;
    }

private:
    void* handle_;
};

} // namespace dw::engine::documents
