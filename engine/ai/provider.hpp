#pragma once

#include "protocol/json.hpp"

#include <chrono>
#include <string>

namespace dw::engine {

class Context;

// The optional AI provider: which one, its model and address (settings), and
// one small request in its own wire format. The key is never stored here: it
// arrives with each request that needs it.
namespace ai {

struct ProviderInfo {
    const char* id;
    const char* label;
    bool needsKey;
    const char* defaultModel;
    const char* defaultUrl;
    const char* hint;
    bool local;
    bool customUrl;
};

const std::vector<ProviderInfo>& providers();

// The full state the AI page shows; `hasKey` is what the keyring holds.
Json state(Context& context, bool hasKey);

// Stores a patch of ai_enabled, ai_provider, ai_model and ai_base_url; an
// `ai_key` or any other key is refused, as is an address that would send
// text to another computer unencrypted. Throws MethodError.
void update(Context& context, const Json& patch);

struct Outcome {
    bool ok = false;
    std::string message;
    std::string text; // the model's reply when ok
};

struct Timeouts {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds total{30000};
};

// Sends `prompt` to the chosen provider with `key` (may be empty for a local
// server), streaming off; never throws.
Outcome ask(Context& context, const std::string& key, const std::string& prompt, Timeouts timeouts = {});

// The AI page's text groups and its token list.
Json copy();

} // namespace ai
} // namespace dw::engine
