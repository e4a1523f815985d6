#include "ai/provider.hpp"

#include "network/http_client.hpp"
#include "protocol/method_error.hpp"
#include "settings/settings.hpp"

namespace dw::engine::ai {
namespace {

const ProviderInfo& infoFor(const std::string& id)
{
    for (const ProviderInfo& p : providers())
        if (id == p.id)
            return p;
    return providers().front();
}

std::string text(Context& context, const char* key)
{
    const Json v = settings::value(context, key);
    return v.is_string() ? v.get<std::string>() : std::string();
}

std::string trimmedSlash(std::string url)
{
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

// The error text a provider sent ({"error": {"message": …}} in both formats).
std::string providerError(const network::Reply& reply)
{
    const Json body = Json::parse(reply.body, nullptr, false);
    if (body.is_object() && body.contains("error")) {
        const Json& e = body["error"];
        if (e.is_object() && e.contains("message") && e["message"].is_string())
            return e["message"].get<std::string>();
        if (e.is_string())
            return e.get<std::string>();
    }
    return "The provider answered with status " + std::to_string(reply.status) + ".";
}

} // namespace

const std::vector<ProviderInfo>& providers()
{
    static const std::vector<ProviderInfo> list = {
        {"anthropic", "Anthropic API", true, "claude-3-5-haiku-latest", "https://api.anthropic.com",
         "A hosted service; it needs an API key and charges per request.", false, true},
        {"openai_compatible", "OpenAI-compatible server", false, "llama3.2", "http://127.0.0.1:11434/v1",
         "A server such as Ollama, llama.cpp's server or LM Studio on this computer, or any endpoint that "
         "speaks the OpenAI chat format.",
         true, true},
    };
    return list;
}

Json state(Context& context, bool hasKey)
{
    const bool enabled = settings::value(context, "ai_enabled") == Json(true);
    const ProviderInfo& p = infoFor(text(context, "ai_provider"));
    const std::string baseUrl = text(context, "ai_base_url");
    const std::string url = p.customUrl && !baseUrl.empty() ? baseUrl : p.defaultUrl;
    const bool local = p.customUrl ? !network::refusal(url) && url.rfind("http://", 0) == 0 : p.local;
    const bool ready = !p.needsKey || hasKey;
    std::string status;
    if (!enabled)
        status = "AI is off. Nothing is sent.";
    else if (!ready)
        status = std::string("AI is on, but ") + p.label + " needs an API key before anything can be sent.";
    else
        status = std::string("AI is on: document text goes to ") + (local ? "the server on this computer" : p.label) +
                 ".";
    Json list = Json::array();
    for (const ProviderInfo& i : providers())
        list.push_back({{"id", i.id},
                        {"label", i.label},
                        {"needs_key", i.needsKey},
                        {"default_model", i.defaultModel},
                        {"hint", i.hint},
                        {"local", i.local},
                        {"custom_url", i.customUrl}});
    return {{"enabled", enabled},
            {"provider", p.id},
            {"model", text(context, "ai_model")},
            {"base_url", baseUrl},
            {"has_key", hasKey},
            {"needs_key", p.needsKey},
            {"default_model", p.defaultModel},
            {"hint", p.hint},
            {"local", local},
            {"providers", list},
            {"status", status},
            {"on", enabled && ready}};
}

void update(Context& context, const Json& patch)
{
    if (!patch.is_object())
        throw MethodError("The AI settings change must be a dictionary.");
    for (const auto& [key, value] : patch.items()) {
        if (key == "ai_key")
            throw MethodError("The AI key is kept in the system keyring, never by the engine.");
        if (key != "ai_enabled" && key != "ai_provider" && key != "ai_model" && key != "ai_base_url")
            throw MethodError("\u201c" + key + "\u201d is not an AI setting.");
        if (key == "ai_base_url" && value.is_string() && !value.get<std::string>().empty())
            if (const auto why = network::refusal(value.get<std::string>()))
                throw MethodError(*why);
    }
    settings::update(context, patch);
}

// A provider may quote the key it was sent in its error text.
static std::string redacted(std::string text, const std::string& key)
{
    if (key.empty())
        return text;
    for (std::size_t at; (at = text.find(key)) != std::string::npos;)
        text.replace(at, key.size(), "[key]");
    return text;
}

static Outcome askUnredacted(Context& context, const std::string& key, const std::string& prompt, Timeouts timeouts)
{
    Outcome out;
    const ProviderInfo& p = infoFor(text(context, "ai_provider"));
    if (p.needsKey && key.empty()) {
        out.message = std::string(p.label) + " needs an API key.";
        return out;
    }
    std::string model = text(context, "ai_model");
    if (model.empty())
        model = p.defaultModel;
    const std::string base = text(context, "ai_base_url");
    const std::string url = trimmedSlash(p.customUrl && !base.empty() ? base : p.defaultUrl);
    network::Request request;
    request.connectTimeout = timeouts.connect;
    request.totalTimeout = timeouts.total;
    const Json messages = Json::array({{{"role", "user"}, {"content", prompt}}});
    const bool anthropic = std::string(p.id) == "anthropic";
    if (anthropic) {
        request.url = url + "/v1/messages";
        request.headers = {{"x-api-key", key}, {"anthropic-version", "2023-06-01"}};
        request.body = Json{{"model", model}, {"max_tokens", 64}, {"stream", false}, {"messages", messages}}.dump();
    } else {
        request.url = url + "/chat/completions";
        if (!key.empty())
            request.headers = {{"Authorization", "Bearer " + key}};
        request.body = Json{{"model", model}, {"max_tokens", 64}, {"stream", false}, {"messages", messages}}.dump();
    }
    const network::Reply reply = network::send(request);
    if (!reply.ok) {
        out.message = reply.error;
        return out;
    }
    if (reply.status < 200 || reply.status >= 300) {
        out.message = providerError(reply);
        return out;
    }
    const Json body = Json::parse(reply.body, nullptr, false);
    std::string answer;
    if (anthropic) {
        if (body.is_object() && body.contains("content") && body["content"].is_array())
            for (const Json& part : body["content"])
                if (part.is_object() && part.value("type", "") == "text" && part.contains("text") &&
                    part["text"].is_string())
                    answer += part["text"].get<std::string>();
    } else if (body.is_object() && body.contains("choices") && body["choices"].is_array() && !body["choices"].empty()) {
        const Json& choice = body["choices"][0];
        if (choice.is_object() && choice.contains("message") && choice["message"].is_object() &&
            choice["message"].contains("content") && choice["message"]["content"].is_string())
            answer = choice["message"]["content"].get<std::string>();
    }
    if (answer.empty()) {
        out.message = "The provider's reply held no text.";
        return out;
    }
    out.ok = true;
    out.text = answer;
    out.message = "Connected to " + std::string(p.label) + " with the model " + model + ".";
    return out;
}

Outcome ask(Context& context, const std::string& key, const std::string& prompt, Timeouts timeouts)
{
    Outcome out = askUnredacted(context, key, prompt, timeouts);
    out.message = redacted(out.message, key);
    return out;
}

Json copy()
{
    Json about = {{"key", "about"},
                  {"heading", "AI Model"},
                  {"blurb", "Datewright can ask an AI provider you choose to suggest a short title, the "
                            "correspondent and the document type for a file's name. It sends the text it has "
                            "read from the document, never the file."},
                  {"rows", Json::array()}};
    Json connection = {{"key", "connection"},
                       {"heading", "Connection"},
                       {"blurb", ""},
                       {"rows", Json::array({
                                    {{"key", "ai_enabled"},
                                     {"kind", "switch"},
                                     {"label", "AI assistance"},
                                     {"description", "Document text is sent to the provider below."},
                                     {"description_off", "Nothing is sent."},
                                     {"button", ""}},
                                    {{"key", "ai_key"},
                                     {"kind", "key"},
                                     {"label", "API key"},
                                     {"description", "Kept in the system keyring."},
                                     {"description_off", "No key is stored."},
                                     {"button", "Save key"}},
                                    {{"key", "ai_test"},
                                     {"kind", "action"},
                                     {"label", "Test connection"},
                                     {"description", "Sends one short request."},
                                     {"description_off", ""},
                                     {"button", "Test connection"}},
                                })}};
    Json asked = {{"key", "asked"},
                  {"heading", "What it is asked"},
                  {"blurb", "Only for tasks that use these tokens, and only with the text read from the document."},
                  {"rows", Json::array()}};
    return {{"groups", Json::array({about, connection, asked})},
            {"tokens", Json::array({"{ai_title}", "{ai_correspondent}", "{ai_type}"})}};
}

} // namespace dw::engine::ai
