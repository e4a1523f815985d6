/*
 * Answers the version request with values fixed at build time; the build stops if either macro is
 * missing.
 */
#include "methods/methods.hpp"

#include "protocol/registry.hpp"

#ifndef DATEWRIGHT_VERSION
#error "DATEWRIGHT_VERSION must be defined by the build"
#endif
#ifndef DATEWRIGHT_BETA
#error "DATEWRIGHT_BETA must be defined by the build"
#endif

namespace dw::engine {

void registerAppInfoMethods(Registry& registry)
{
    registry.add("version", [](const Json&, Context&) -> Json {
        // Any nonzero DATEWRIGHT_BETA is sent as true.
        return {{"display_version", DATEWRIGHT_VERSION}, {"beta", DATEWRIGHT_BETA != 0}};
    });
}

} // namespace dw::engine
