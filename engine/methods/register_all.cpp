#include "methods/methods.hpp"

namespace dw::engine {

void registerAllMethods(Registry& registry)
{
    registerAppInfoMethods(registry);
}

} // namespace dw::engine
