#pragma once

#include "protocol/method_error.hpp"
#include "store/store.hpp"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace dw::engine {

// The store cannot be opened because another engine holds the settings
// folder. Unlike other store failures, no method goes on without it: the
// settings it would read are that engine's.
class StoreBusy : public MethodError {
public:
    using MethodError::MethodError;
};

struct ContextOptions {
    // The settings folder; when unset it is resolved from the environment
    // (see resolveSettingsDir) at first need.
    std::optional<std::filesystem::path> settingsDir;
    StoreOptions store;
    // Runs once each time the store has been opened (the journal's recovery).
    std::function<void(Store&)> onStoreOpened;
};

// What handlers share: the settings folder and the store. Nothing touches the
// disk until a handler asks for it.
class Context {
public:
    explicit Context(ContextOptions options = {});
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The folder's path, without creating it. Throws MethodError when no
    // folder can be found.
    const std::filesystem::path& settingsDir();

    // The folder, created (0700) when missing. Throws MethodError.
    const std::filesystem::path& ensureSettingsDir();

    // The store, opened on first use. An open that fails throws MethodError
    // (StoreBusy when another engine holds the folder) with the store's text
    // and is tried again on the next call.
    Store& store();
    bool storeIsOpen() const { return store_ != nullptr; }

private:
    ContextOptions options_;
    std::unique_ptr<Store> store_;
};

} // namespace dw::engine
