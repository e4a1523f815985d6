/*
 * Works on the option dictionary of a task without changing the one it is given: it supplies the
 * default values, makes a copy with secret keys removed, and derives the short phrases that
 * describe what a task does. The small readers at the top check presence and type before reading a
 * value, so a missing or mistyped option counts as off rather than throwing. The task store strips
 * secrets both when it reads options and when it saves an edit, and builds the phrases from the
 * stripped result.
 */
#include "tasks/options.hpp"

#include <array>
#include <string_view>

namespace dw::engine::tasks {

namespace {

// Never kept in the task store: the API keys live in the keyring, and so must
// a PDF password, which the run is handed with its request.
constexpr std::array<std::string_view, 3> kSecretKeys = {"ai_key", "media_lookup_key", "user_password"};

// Matches the whole key, case included. "user_password" is caught, while "user_password_saved", a
// plain flag in defaults(), passes through.
bool isSecretKey(std::string_view key)
{
    for (auto secret : kSecretKeys)
        if (key == secret)
            return true;
    return false;
}

// Copies the value recursively and leaves out each object member whose key is secret, along with
// everything under it. So {"pdf_password": {"enabled": true, "user_password": "x"}} becomes
// {"pdf_password": {"enabled": true}}. Arrays keep their length and order, because only object
// keys are tested: a string element that happens to read "ai_key" stays.
Json stripped(const Json& value)
{
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            if (!isSecretKey(it.key()))
                out[it.key()] = stripped(it.value());
        return out;
    }
    if (value.is_array()) {
        Json out = Json::array();
        for (const auto& element : value)
            out.push_back(stripped(element));
        return out;
    }
    return value;
}

// Only a JSON true counts. A missing key, the number 1 or the string "true" all give false, and
// the type test before get keeps it from throwing.
bool flag(const Json& options, const char* key)
{
    auto it = options.find(key);
    return it != options.end() && it->is_boolean() && it->get<bool>();
}

// For options stored as an object with a switch inside, such as {"pdf_merge": {"enabled": true}}.
// A bare true in place of the object does not count as on.
bool nestedFlag(const Json& options, const char* key, const char* field = "enabled")
{
    auto it = options.find(key);
    if (it == options.end() || !it->is_object())
        return false;
    return flag(*it, field);
}

// Asks only for a non-empty string, so a single space counts. That matters for name_find, where a
// space is a text one may well want replaced; hasClassRules, by contrast, ignores blank templates.
bool text(const Json& options, const char* key)
{
    auto it = options.find(key);
    return it != options.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

// A class rule counts when it is switched on and has a template or a condition.
bool hasClassRules(const Json& options)
{
    auto rules = options.find("file_rules");
    if (rules == options.end() || !rules->is_object())
        return false;
    // Looks at the values only; which file class a rule belongs to makes no difference here. The
    // first rule that counts settles the answer.
    for (const auto& entry : *rules) {
        // A rule may be a bare template string instead of an object. Spaces and tabs alone do not
        // make a template.
        if (entry.is_string()) {
            if (entry.get_ref<const std::string&>().find_first_not_of(" \t") != std::string::npos)
                return true;
            continue;
        }
        if (!entry.is_object())
            continue;
        auto enabled = entry.find("enabled");
        // Only an explicit false switches a rule off. With "enabled" missing or not a boolean, the
        // rule goes on to the template and subrule tests.
        if (enabled != entry.end() && enabled->is_boolean() && !enabled->get<bool>())
            continue;
        auto tmpl = entry.find("template");
        const bool hasTemplate = tmpl != entry.end() && tmpl->is_string() &&
                                 tmpl->get_ref<const std::string&>().find_first_not_of(" \t") != std::string::npos;
        auto subrules = entry.find("subrules");
        const bool hasSubrules = subrules != entry.end() && subrules->is_array() && !subrules->empty();
        if (hasTemplate || hasSubrules)
            return true;
    }
    return false;
}

} // namespace

// Built on the first call and shared after that. Library::reply sends it along with the tasks,
// which may hold only some of these keys; nothing in this code merges the two, so a reader of a
// task's options has to apply these values to missing keys itself.
const Json& defaults()
{
    static const Json values = {
        // Naming
        {"file_template", ""},
        {"name_find", ""},
        {"name_replace", ""},
        {"file_rules", Json::object()},
        {"date_priorities", Json::object()},
        // Output
        {"convert_pdf", false},
        {"pdf_quality", ""},
        {"metadata_page", {{"enabled", false}}},
        {"pdf_metadata", {{"enabled", false}}},
        {"ocr_writeback", false},
        {"convert_types", Json::array()},
        {"extract_attachments", false},
        {"save_nested_msg_as_eml", {{"enabled", false}}},
        {"att_template", ""},
        {"split_threads", false},
        {"review_override", false},
        // PDF toolkit
        {"split_compound", false},
        {"pdf_flatten_lock", {{"enabled", false}}},
        {"pdf_watermark", {{"enabled", false}, {"text", ""}}},
        {"pdf_pdfa", {{"enabled", false}}},
        {"pdf_size_limit", {{"enabled", false}, {"max_mb", 0}}},
        {"pdf_password", {{"enabled", false}, {"user_password_saved", false}, {"allow_printing", false}}},
        {"pdf_merge",
         {{"enabled", false},
          {"number_pages", false},
          {"number_pages_start", 0},
          {"number_pages_position", "bottom-center"}}},
        {"pdf_certify",
         {{"enabled", false},
          {"statement", ""},
          {"name", ""},
          {"title", ""},
          {"position", "every"},
          {"metadata_page", false},
          {"resize", false}}},
        // Review triggers
        {"review_triggers", Json::object()},
        {"review_tag_by_confidence", false},
        // Catalogue and report
        {"report", {{"enabled", false}, {"pdf", true}, {"csv", false}}},
        {"review_in_report", false},
        {"catalogue_document",
         {{"enabled", false},
          {"matter", ""},
          {"format", "csv"},
          {"columns", Json::array({"date", "name", "title", "class", "sender"})}}},
    };
    return values;
}

// The object test must come first, since stripped would hand a plain value or an array back in its
// own shape. Callers rely on getting an object: readRecord passes null here for an own task
// without stored options and receives {}.
Json withoutSecrets(const Json& options)
{
    return options.is_object() ? stripped(options) : Json::object();
}

// The order of the tests is the order of the phrases. The shipped "emails" task, for example,
// gives "Extracts attachments" and then "Saves nested Outlook messages as eml".
std::vector<std::string> chipsFor(const Json& options)
{
    std::vector<std::string> chips;
    if (!options.is_object())
        return chips;
    // Read once because later phrases depend on them. Searchable scans, the cover page and the
    // PDF's properties are listed only when conversion is on, and nested messages only when
    // attachments are extracted; the other PDF phrases need just their own switch.
    const bool pdf = flag(options, "convert_pdf");
    const bool attachments = flag(options, "extract_attachments");
    if (pdf)
        chips.emplace_back("Converts to PDF");
    if (pdf && flag(options, "ocr_writeback"))
        chips.emplace_back("Makes scans searchable");
    if (pdf && nestedFlag(options, "metadata_page"))
        chips.emplace_back("Adds a document-details cover page");
    if (pdf && nestedFlag(options, "pdf_metadata"))
        chips.emplace_back("Writes the PDF's own properties");
    if (attachments)
        chips.emplace_back("Extracts attachments");
    if (attachments && nestedFlag(options, "save_nested_msg_as_eml"))
        chips.emplace_back("Saves nested Outlook messages as eml");
    if (flag(options, "split_threads"))
        chips.emplace_back("Splits threads");
    if (flag(options, "split_compound"))
        chips.emplace_back("Separates compound PDFs");
    if (nestedFlag(options, "pdf_flatten_lock"))
        chips.emplace_back("Flattens and locks the PDF");
    if (nestedFlag(options, "pdf_watermark"))
        chips.emplace_back("Adds a watermark");
    if (nestedFlag(options, "pdf_pdfa"))
        chips.emplace_back("Converts to PDF/A");
    if (nestedFlag(options, "pdf_size_limit"))
        chips.emplace_back("Keeps files under a size limit");
    if (nestedFlag(options, "pdf_password"))
        chips.emplace_back("Password protects the PDF");
    if (nestedFlag(options, "pdf_merge"))
        chips.emplace_back("Merges into one PDF");
    if (text(options, "name_find"))
        chips.emplace_back("Finds and replaces text in the name");
    if (hasClassRules(options))
        chips.emplace_back("Has its own rules for some file types");
    if (nestedFlag(options, "catalogue_document"))
        chips.emplace_back("Produces a document catalogue");
    return chips;
}

} // namespace dw::engine::tasks
