#include "protocol/context.hpp"

#include "protocol/method_error.hpp"
#include "store/settings_dir.hpp"

#include <system_error>

namespace dw::engine {

Context::Context(ContextOptions options) : options_(std::move(options)) {}

Context::~Context() = default;

const std::filesystem::path& Context::settingsDir()
{
    if (!options_.settingsDir) {
        options_.settingsDir = resolveSettingsDir();
        if (!options_.settingsDir)
            throw MethodError("Cannot find the settings folder: none of DATEWRIGHT_SETTINGS_DIR, "
                              "XDG_CONFIG_HOME and HOME is set.");
    }
    return *options_.settingsDir;
}

const std::filesystem::path& Context::ensureSettingsDir()
{
    const auto& dir = settingsDir();
    try {
        ensureDirectory(dir);
    } catch (const std::system_error& e) {
        throw MethodError("Cannot create the settings folder " + dir.string() + ": " + e.code().message() + ".");
    }
    return dir;
}

Store& Context::store()
{
    if (!store_) {
        try {
            store_ = Store::open(settingsDir(), options_.store);
            if (options_.onStoreOpened)
                options_.onStoreOpened(*store_);
        } catch (const StoreBusyError& e) {
            throw StoreBusy(e.what());
        } catch (const StoreError& e) {
            throw MethodError(e.what());
        }
    }
    return *store_;
}

} // namespace dw::engine
