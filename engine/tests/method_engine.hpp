/*
 * Gives a test a method registry and a context over a settings folder, so that it can run a method
 * by name in process. The constructor fills the registry, call() finds the handler and runs it
 * against the one shared context, and failure() goes through call() to get an error's text.
 */
#pragma once

#include "methods/methods.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/registry.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace dw::engine::test {

// Every engine method, called in process over a settings folder.
struct MethodEngine {
    explicit MethodEngine(const std::filesystem::path& folder)
        : context([&] {
              ContextOptions o;
              o.settingsDir = folder;
              o.store.lockWait = std::chrono::milliseconds(200);
              return o;
          }())
    {
        registerAllMethods(registry);
    }

    Json call(const std::string& method, const Json& params = Json::object())
    {
        const Handler* h = registry.find(method);
        // Not a MethodError, so failure() lets it through and a misspelt method name can't pass
        // for an expected failure.
        if (!h)
            throw std::logic_error("no method " + method);
        return (*h)(params, context);
    }

    // The failure text of a call that must fail.
    std::string failure(const std::string& method, const Json& params)
    {
        try {
            call(method, params);
        } catch (const MethodError& e) {
            return e.what();
        }
        // Marks the test as failed without stopping it; the caller goes on with an empty text.
        ADD_FAILURE() << method << " succeeded with " << params.dump().substr(0, 200);
        return {};
    }

    Registry registry;
    Context context;
};

} // namespace dw::engine::test
