#pragma once

namespace dw::engine {

class Registry;

// One per file in methods/; each adds its feature area's handlers.
void registerAppInfoMethods(Registry& registry);

// Adds every method the engine answers (register_all.cpp lists them).
void registerAllMethods(Registry& registry);

} // namespace dw::engine
