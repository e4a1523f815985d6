/*
 * Resolves the AI provider from the settings, describes it to the AI page and sends single chat
 * requests to it. Everything starts from the table in providers(): infoFor matches the stored id
 * against it, and connection combines that entry with the settings into a plain value. ask then
 * needs only that value and the key, so it can run on threads that have no Context. The request
 * itself is made in askUnredacted, and its outcome leaves through ask, which removes the key from
 * the texts. The key is a parameter throughout and is not kept between calls.
 */
#include "ai/provider.hpp"

#include "network/http_client.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "settings/acknowledgements.hpp"
#include "settings/settings.hpp"

namespace dw::engine::ai {
namespace {

// An unknown or empty id gives the first entry, so callers always get a provider. The list must
// therefore never be empty. The reference stays valid because the list is static.
const ProviderInfo& infoFor(const std::string& id)
{
    for (const ProviderInfo& p : providers())
        if (id == p.id)
            return p;
    return providers().front();
}

// A setting that is not a string reads as empty, which the callers treat as not set.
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
    // Parsing without exceptions turns a body that is not JSON, such as an HTML error page, into a
    // value that is no object, and the status line at the end is used.
    const Json body = Json::parse(reply.body, nullptr, false);
    if (body.is_object() && body.contains("error")) {
        const Json& e = body["error"];
        if (e.is_object() && e.contains("message") && e["message"].is_string())
            return e["message"].get<std::string>();
        // Some servers send the error as a plain string instead of an object.
        if (e.is_string())
            return e.get<std::string>();
    }
    return "The provider answered with status " + std::to_string(reply.status) + ".";
}

} // namespace

// The first entry is the fallback of infoFor, so the order matters. The ids are stored in the
// settings, and askUnredacted compares against "anthropic", so changing an id means changing those
// too. The last two flags are local and customUrl.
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
    // Only a stored true counts as on; a missing value or one of another type means off.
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
    // "model" and "base_url" are the raw settings and may be empty; the defaults are not filled in
    // here. "on" needs both the switch and, where the provider asks for one, a key. It does not
    // look at the privacy acknowledgement, which unavailableBecause checks.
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
    // Every entry is checked before anything is stored, so one refused key leaves all the settings
    // as they were.
    for (const auto& [key, value] : patch.items()) {
        // This key would also fail the next test; it is caught first to tell the user where the
        // key belongs.
        if (key == "ai_key")
            throw MethodError("The AI key is kept in the system keyring, never by the engine.");
        if (key != "ai_enabled" && key != "ai_provider" && key != "ai_model" && key != "ai_base_url")
            throw MethodError("\u201c" + key + "\u201d is not an AI setting.");
        // An empty address passes unchecked because it means the provider's default.
        if (key == "ai_base_url" && value.is_string() && !value.get<std::string>().empty())
            if (const auto why = network::refusal(value.get<std::string>()))
                throw MethodError(*why);
    }
    settings::update(context, patch);
}

// A provider may quote the key it was sent in its error text.
static std::string redacted(std::string text, const std::string& key)
{
    // An empty key would be found at position 0 again and again, and the loop below would never
    // end.
    if (key.empty())
        return text;
    for (std::size_t at; (at = text.find(key)) != std::string::npos;)
        text.replace(at, key.size(), "[key]");
    return text;
}

Connection connection(Context& context)
{
    const ProviderInfo& p = infoFor(text(context, "ai_provider"));
    Connection c;
    c.provider = p.id;
    c.label = p.label;
    c.model = text(context, "ai_model");
    // Filling in the default here lets the request body use the model without a check.
    if (c.model.empty())
        c.model = p.defaultModel;
    const std::string base = text(context, "ai_base_url");
    c.url = trimmedSlash(p.customUrl && !base.empty() ? base : p.defaultUrl);
    c.needsKey = p.needsKey;
    // This is the same rule as in state; the two must agree, or the page would name a different
    // destination than unavailableBecause assumes.
    c.local = p.customUrl ? !network::refusal(c.url) && c.url.rfind("http://", 0) == 0 : p.local;
    return c;
}

// Each failure returns early with a message and `ok` still false. The texts may quote the key, so
// callers go through ask.
static Outcome askUnredacted(const Connection& c, const std::string& key, const std::string& prompt, Timeouts timeouts,
                             int maxTokens, const std::atomic<bool>* abandon)
{
    Outcome out;
    // A missing key is reported before any connection is made.
    if (c.needsKey && key.empty()) {
        out.message = c.label + " needs an API key.";
        return out;
    }
    network::Request request;
    request.connectTimeout = timeouts.connect;
    request.totalTimeout = timeouts.total;
    request.abandon = abandon;
    const Json messages = Json::array({{{"role", "user"}, {"content", prompt}}});
    // The id chooses the wire format; every provider but this one is asked in the OpenAI chat
    // format.
    const bool anthropic = c.provider == "anthropic";
    if (anthropic) {
        request.url = c.url + "/v1/messages";
        request.headers = {{"x-api-key", key}, {"anthropic-version", "2023-06-01"}};
    } else {
        request.url = c.url + "/chat/completions";
        // Without a key the header is left out altogether, as a local server may need none.
        if (!key.empty())
            request.headers = {{"Authorization", "Bearer " + key}};
    }
    // Both formats take these same four fields. With streaming off, the reply is one JSON document
    // that can be parsed whole.
    request.body =
        Json{{"model", c.model}, {"max_tokens", maxTokens}, {"stream", false}, {"messages", messages}}.dump();
    const network::Reply reply = network::send(request);
    if (!reply.ok) {
        out.message = reply.error;
        out.unreachable = true;
        return out;
    }
    // A 400 or 404 concerns this request only and leaves `unreachable` false; a 429 or 503 sets
    // it.
    if (reply.status < 200 || reply.status >= 300) {
        out.message = providerError(reply);
        // A refused key or an overloaded service refuses the next file too.
        out.unreachable = reply.status == 401 || reply.status == 403 || reply.status == 429 || reply.status >= 500;
        return out;
    }
    const Json body = Json::parse(reply.body, nullptr, false);
    std::string answer;
    if (anthropic) {
        // This format returns a list of blocks: the text blocks are joined in order and the others
        // skipped.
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
    // This covers a body that is not JSON, one of an unexpected shape and a reply that is really
    // empty. The provider did answer, so `unreachable` stays false.
    if (answer.empty()) {
        out.message = "The provider's reply held no text.";
        return out;
    }
    out.ok = true;
    out.text = answer;
    out.message = "Connected to " + c.label + " with the model " + c.model + ".";
    return out;
}

Outcome ask(const Connection& c, const std::string& key, const std::string& prompt, Timeouts timeouts, int maxTokens,
            const std::atomic<bool>* abandon)
{
    Outcome out = askUnredacted(c, key, prompt, timeouts, maxTokens, abandon);
    out.message = redacted(out.message, key);
    out.text = redacted(out.text, key);
    return out;
}

// Reads the settings afresh for one request, with the default token limit and no way to abandon
// it.
Outcome ask(Context& context, const std::string& key, const std::string& prompt, Timeouts timeouts)
{
    return ask(connection(context), key, prompt, timeouts);
}

// The first unmet condition is returned, in the order a user would deal with them: the switch, the
// privacy warning, then the key.
std::optional<std::string> unavailableBecause(Context& context, bool hasKey)
{
    if (settings::value(context, "ai_enabled") != Json(true))
        return "AI is off. Switch it on in Settings, AI Model.";
    if (!acknowledgements::has(context.store(), "ai"))
        return "AI is on, but its privacy warning has not been confirmed. Confirm it in Settings, AI Model.";
    const Connection c = connection(context);
    if (!hasKey && c.needsKey)
        return c.label + " needs an API key. Add one in Settings, AI Model.";
    if (!hasKey && !c.local)
        return "AI is on, but it has neither an API key nor a server on this computer. Add one in Settings, AI "
               "Model.";
    return std::nullopt;
}

namespace {

// All six fields are present in every row, empty where they do not apply, so a reader need not
// test for missing ones.
Json row(const char* key, const char* kind, const char* label, const char* description, const char* descriptionOff = "",
         const char* button = "")
{
    return {{"key", key},
            {"kind", kind},
            {"label", label},
            {"description", description},
            {"description_off", descriptionOff},
            {"button", button}};
}

} // namespace

// The text is fixed and depends on no setting. The placeholder {default} goes out unfilled.
Json copy()
{
    Json about = {{"key", "about"},
                  {"heading", "Datewright does not need AI"},
                  {"blurb", "Dates, names and everything else work without it. Switched on, AI adds three tokens "
                            "for names: a short title, the correspondent and the document type, suggested by a "
                            "provider you choose from the text Datewright has read. Nothing is sent until a task "
                            "uses one of them."},
                  {"rows", Json::array()}};
    Json connection = {
        {"key", "connection"},
        {"heading", "Connection"},
        {"blurb", ""},
        {"rows",
         Json::array({
             row("ai_enabled", "switch", "Use an AI model", "Document text is sent to the provider below.",
                 "Nothing is sent."),
             row("provider", "pick", "Provider", ""),
             row("ollama_note", "note", "",
                 "This server runs on this computer. Document text does not leave it, and there is "
                 "nothing to pay per file."),
             row("ai_base_url", "field", "Service address",
                 "https for a server on another computer; plain http only to this computer."),
             row("ai_model", "field", "Model", ""),
             row("ai_model_default", "note", "", "Leave empty to use {default}."),
             row("ai_model_generic", "note", "", "Which model to ask."),
             row("ai_key", "key", "API key", "Kept in the system keyring and sent only with the requests that need it.",
                 "No key is stored. A hosted provider needs one."),
             row("ai_key_stored", "badge", "STORED", ""),
             row("ai_save", "button", "", "", "", "Save"),
             row("ai_forget", "button", "", "", "", "Forget"),
             row("ai_test", "action", "Test connection", "Sends one short request.", "", "Test connection"),
             row("ai_testing", "note", "", "Connecting…"),
         })}};
    Json asked = {{"key", "asked"},
                  {"heading", "What it is asked"},
                  {"blurb", ""},
                  {"rows", Json::array({
                               row("asked_intro", "text", "",
                                   "Only for files a task names with these tokens, and only once for the same "
                                   "text: the answers are remembered."),
                               row("asked_outro", "text", "",
                                   "The provider gets the start of the text Datewright read from the document, "
                                   "and nothing else: not the file, its name or its folder."),
                           })}};
    return {{"groups", Json::array({about, connection, asked})},
            {"tokens", Json::array({"ai_title", "ai_sender", "ai_category"})}};
}

} // namespace dw::engine::ai
