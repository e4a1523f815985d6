// The desktop locale's day order, fixed for fuzzing: the settings store is
// not linked into the targets.
#include "settings/settings.hpp"

std::string dw::engine::settings::localeDateOrder()
{
    return "day";
}
