#pragma once

#include "protocol/json.hpp"

#include <atomic>
#include <chrono>
#include <optional>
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
    std::string text;         // the model's reply when ok
    bool unreachable = false; // timed out or could not connect
};

struct Timeouts {
    std::chrono::milliseconds connect{5000};
    std::chrono::milliseconds total{30000};
};

// Where and how to ask, read from the settings once, so that a job's threads
// can ask without the store.
struct Connection {
    std::string provider; // ProviderInfo::id
    std::string label;
    std::string model; // never empty: the provider's default when none is set
    std::string url;   // without a trailing slash
    bool needsKey = true;
    bool local = false; // the address is this computer
};
Connection connection(Context& context);

// Sends `prompt` to the chosen provider with `key` (may be empty for a local
// server), streaming off; never throws. Messages never hold the key.
Outcome ask(Context& context, const std::string& key, const std::string& prompt, Timeouts timeouts = {});
// `abandon`, when set, ends the request once it turns true.
Outcome ask(const Connection& connection, const std::string& key, const std::string& prompt, Timeouts timeouts,
            int maxTokens = 64, const std::atomic<bool>* abandon = nullptr);

// Why AI tokens cannot be made now, or nullopt when they can: AI is on, its
// privacy warning was acknowledged, and a key is stored (`hasKey`) or the
// provider needs none.
std::optional<std::string> unavailableBecause(Context& context, bool hasKey);

// The AI page's text groups and its token list.
Json copy();

} // namespace ai
} // namespace dw::engine
