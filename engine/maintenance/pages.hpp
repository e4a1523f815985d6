#pragma once

#include "protocol/json.hpp"

namespace dw::engine {
class Context;
}

// The read-only privacy and acknowledgements pages: {title, lede, sections:
// [{heading, body: [paragraph…], items: [{title, body, mono, reveal}]}]}.
namespace dw::engine::maintenance {

// What Datewright keeps and where (the folders it names are this user's
// own settings folders), and what leaves the computer.
Json privacyPage(Context& context);

// The libraries the engine is built with, and their licences.
Json acknowledgementsPage();

} // namespace dw::engine::maintenance
