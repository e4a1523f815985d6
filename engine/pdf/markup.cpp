/*
 * Turns HTML and e-mail files into one string of Pango markup. libxml2 parses HTML into a tree,
 * which is walked depth first while text and tags are appended to a single buffer; the end of that
 * buffer decides whether a space or line break is still needed. GMime parses an e-mail, whose
 * parts are sorted into plain text, HTML and attachment names, and its HTML takes the same path as
 * a document when there is no plain text. Input text is escaped on its way into the output, so the
 * tags written here are its only markup.
 */
#include "pdf/markup.hpp"

#include "pdf/pdf.hpp"

#include <gmime/gmime.h>
#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <fcntl.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <vector>

namespace fs = std::filesystem;

namespace dw::engine::pdf::markup {

// The length is passed along, so the view needs no terminating zero. GLib's result is a new string
// that must go back through g_free.
std::string escaped(std::string_view text)
{
    gchar* e = g_markup_escape_text(text.data(), static_cast<gssize>(text.size()));
    std::string out(e);
    g_free(e);
    return out;
}

namespace {

// --- HTML ---------------------------------------------------------------------

bool isOneOf(const char* name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (std::strcmp(name, n) == 0)
            return true;
    return false;
}

// Holds the state of one walk: call node() with the root, then take(). A tag is opened and closed
// by the same call around the children, so tags nest properly however the elements do.
class HtmlWriter {
public:
    std::string take()
    {
        while (!out_.empty() && (out_.back() == '\n' || out_.back() == ' '))
            out_.pop_back();
        return out_;
    }

    // Handles n and the siblings after it, so callers pass a first child, and null means no work.
    // Comments and other node types are passed over.
    void node(xmlNode* n)
    {
        for (; n; n = n->next) {
            if (n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE) {
                text(reinterpret_cast<const char*>(n->content));
            } else if (n->type == XML_ELEMENT_NODE) {
                element(n);
            }
        }
    }

private:
    // Collapses white space as a browser does, across node boundaries too, since it looks at the
    // end of out_. With out_ ending in "a", the text " b  c " adds " b c "; at a line start it
    // adds "b c ".
    void text(const char* t)
    {
        if (!t)
            return;
        if (pre_ > 0) {
            out_ += escaped(t);
            return;
        }
        std::string run;
        bool space = false;
        for (const char* p = t; *p; ++p) {
            const unsigned char c = static_cast<unsigned char>(*p);
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                space = true;
                continue;
            }
            if (space && !(run.empty() && atLineStart()) && !(run.empty() && endsWithSpace()))
                run += ' ';
            space = false;
            run += *p;
        }
        // A trailing space is kept because the next inline element may continue the sentence.
        // White space alone, as between two emphasised words, becomes one space at most.
        if (space && !run.empty())
            run += ' ';
        else if (space && run.empty() && !atLineStart() && !endsWithSpace())
            run += ' ';
        out_ += escaped(run);
    }

    bool atLineStart() const { return out_.empty() || out_.back() == '\n' || out_.back() == '\t'; }
    bool endsWithSpace() const { return !out_.empty() && out_.back() == ' '; }

    void newline()
    {
        while (endsWithSpace())
            out_.pop_back();
        if (!out_.empty() && out_.back() != '\n')
            out_ += '\n';
    }
    // Makes sure an empty line follows earlier output: "abc " becomes "abc" and two line breaks,
    // and a second call changes nothing. An empty buffer stays empty.
    void blankLine()
    {
        newline();
        if (out_.size() >= 2 && out_.compare(out_.size() - 2, 2, "\n\n") != 0)
            out_ += '\n';
    }

    void wrapped(xmlNode* n, const char* open, const char* close)
    {
        out_ += open;
        node(n->children);
        out_ += close;
    }

    void element(xmlNode* n)
    {
        const char* name = reinterpret_cast<const char*>(n->name);
        if (isOneOf(name,
                    {"script", "style", "head", "noscript", "template", "svg", "iframe", "object", "select", "button"}))
            return;
        if (std::strcmp(name, "br") == 0) {
            // Unlike newline(), this breaks even on an empty line, so two br in a row leave a gap.
            while (endsWithSpace())
                out_.pop_back();
            out_ += '\n';
            return;
        }
        if (std::strcmp(name, "img") == 0) {
            xmlChar* alt = xmlGetProp(n, BAD_CAST "alt");
            if (alt && *alt)
                text(reinterpret_cast<const char*>(alt));
            xmlFree(alt);
            return;
        }
        if (std::strcmp(name, "hr") == 0) {
            newline();
            out_ += "\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94\n";
            return;
        }
        if (name[0] == 'h' && name[1] >= '1' && name[1] <= '6' && name[2] == '\0') {
            static const char* sizes[] = {"xx-large", "x-large", "large", "medium", "medium", "small"};
            blankLine();
            const std::string open = std::string("<span size='") + sizes[name[1] - '1'] + "' weight='bold'>";
            wrapped(n, open.c_str(), "</span>");
            blankLine();
            return;
        }
        if (isOneOf(name, {"b", "strong"}))
            return wrapped(n, "<b>", "</b>");
        if (isOneOf(name, {"i", "em", "cite", "var", "dfn"}))
            return wrapped(n, "<i>", "</i>");
        if (isOneOf(name, {"u", "ins"}))
            return wrapped(n, "<u>", "</u>");
        if (isOneOf(name, {"s", "strike", "del"}))
            return wrapped(n, "<s>", "</s>");
        if (isOneOf(name, {"code", "tt", "kbd", "samp"}))
            return wrapped(n, "<tt>", "</tt>");
        if (std::strcmp(name, "pre") == 0) {
            blankLine();
            // A counter and not a flag, so that leaving an inner pre does not end the outer one.
            ++pre_;
            wrapped(n, "<tt>", "</tt>");
            --pre_;
            blankLine();
            return;
        }
        if (isOneOf(name, {"ul", "ol"})) {
            lists_.push_back(std::strcmp(name, "ol") == 0 ? 1 : 0);
            newline();
            node(n->children);
            lists_.pop_back();
            newline();
            return;
        }
        if (std::strcmp(name, "li") == 0) {
            newline();
            // Each level below the first indents by two spaces: an ol inside a ul leaves {0, 1},
            // so its first item starts with two spaces and "1. ", and the counter moves to 2. The
            // empty() test is for an li outside a list, where size() - 1 would wrap around.
            out_ += std::string(2 * (lists_.empty() ? 0 : lists_.size() - 1), ' ');
            if (!lists_.empty() && lists_.back() > 0)
                out_ += std::to_string(lists_.back()++) + ". ";
            else
                out_ += "\xE2\x80\xA2 ";
            node(n->children);
            newline();
            return;
        }
        if (isOneOf(name, {"td", "th"})) {
            if (!atLineStart())
                out_ += '\t';
            if (std::strcmp(name, "th") == 0)
                wrapped(n, "<b>", "</b>");
            else
                node(n->children);
            return;
        }
        if (isOneOf(name, {"p", "blockquote", "table", "address", "figure", "dl", "form", "fieldset"})) {
            blankLine();
            node(n->children);
            blankLine();
            return;
        }
        if (isOneOf(name, {"div", "section", "article", "header", "footer", "main", "nav", "aside", "tr", "dt", "dd",
                           "caption", "figcaption", "center"})) {
            newline();
            node(n->children);
            newline();
            return;
        }
        node(n->children); // inline or unknown: its content
    }

    std::string out_;
    int pre_ = 0;
    std::vector<int> lists_; // 0: bullets; otherwise the next number
};

// Searches the first 4096 bytes for the word in any letter case, without parsing the tag around
// it.
bool declaresCharset(std::string_view html)
{
    const std::size_t head = std::min<std::size_t>(html.size(), 4096);
    std::string lower(html.substr(0, head));
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("charset") != std::string::npos;
}

// --- e-mail ---------------------------------------------------------------------

template <typename T> struct Ref {
    // One owned reference, or null. Copying is disabled because two owners would release the same
    // reference twice.
    T* ptr;
    explicit Ref(T* p) : ptr(p) {}
    ~Ref()
    {
        if (ptr)
            g_object_unref(ptr);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
};

// FALSE asks for readable names, not their encoded header form. An empty result makes row() leave
// out the line.
std::string addresses(InternetAddressList* list)
{
    if (!list || internet_address_list_length(list) == 0)
        return {};
    gchar* s = internet_address_list_to_string(list, nullptr, FALSE);
    std::string out = s ? s : "";
    g_free(s);
    return out;
}

struct Parts {
    std::string plain, html;
    std::vector<std::string> attachments;
};

// Walks the MIME tree depth first. The first non-empty HTML text and the first non-empty text of
// any other subtype are kept; later ones are ignored.
void collect(GMimeObject* object, Parts& parts)
{
    if (GMIME_IS_MULTIPART(object)) {
        GMimeMultipart* multi = GMIME_MULTIPART(object);
        for (int i = 0; i < g_mime_multipart_get_count(multi); ++i)
            collect(g_mime_multipart_get_part(multi, i), parts);
        return;
    }
    if (GMIME_IS_MESSAGE_PART(object)) {
        // An enclosed message is listed by its subject and not entered, so its text does not mix
        // with the outer one.
        GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
        const char* subject = inner ? g_mime_message_get_subject(inner) : nullptr;
        parts.attachments.push_back(subject && *subject ? std::string(subject) + " (e-mail)" : "An e-mail");
        return;
    }
    if (!GMIME_IS_PART(object))
        return;
    GMimePart* part = GMIME_PART(object);
    const char* filename = g_mime_part_get_filename(part);
    // Tested before the text check, so an attached text file is listed and not taken for the body.
    // A file name alone is enough.
    if (g_mime_part_is_attachment(part) || (filename && *filename)) {
        parts.attachments.push_back(filename && *filename ? filename : "An unnamed attachment");
        return;
    }
    if (!GMIME_IS_TEXT_PART(object))
        return;
    GMimeContentType* type = g_mime_object_get_content_type(object);
    char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(object));
    if (!text)
        return;
    if (type && g_mime_content_type_is_type(type, "text", "html")) {
        if (parts.html.empty())
            parts.html = text;
    } else if (parts.plain.empty()) {
        parts.plain = text;
    }
    g_free(text);
}

} // namespace

std::string fromHtml(std::string_view html, bool utf8)
{
    const char* encoding = nullptr;
    int options = HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    // Decoded text may still carry its old charset declaration; HTML_PARSE_IGNORE_ENC keeps the
    // parser from applying it again.
    if (utf8) {
        encoding = "UTF-8";
        options |= HTML_PARSE_IGNORE_ENC;
    } else if (!declaresCharset(html)) {
        // With no charset declared, valid UTF-8 is taken as such and anything else as
        // windows-1252: a lone byte E9 is not valid UTF-8 and is read as é. With one declared,
        // encoding stays null and libxml2 follows the document.
        encoding = g_utf8_validate(html.data(), static_cast<gssize>(html.size()), nullptr) ? "UTF-8" : "windows-1252";
    }
    htmlDocPtr doc = htmlReadMemory(html.data(), static_cast<int>(html.size()), nullptr, encoding, options);
    if (!doc)
        return {};
    // The tree is freed only after the walk, because the writer reads names and text straight from
    // it.
    HtmlWriter writer;
    writer.node(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return writer.take();
}

std::string fromEmail(const fs::path& eml)
{
    static std::once_flag once;
    // GMime must be initialised before its first use; call_once ensures this even when several
    // threads arrive together.
    std::call_once(once, [] { g_mime_init(); });
    GMimeStream* stream = g_mime_stream_fs_open(eml.c_str(), O_RDONLY, 0, nullptr);
    if (!stream)
        throw PdfError("Cannot read the e-mail " + eml.filename().string() + ".");
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream));
    // The parser holds its own reference to the stream, so this one can go at once.
    g_object_unref(stream);
    Ref<GMimeMessage> message(g_mime_parser_construct_message(parser.ptr, nullptr));
    if (!message.ptr || !g_mime_message_get_mime_part(message.ptr))
        throw PdfError(eml.filename().string() + " is not an e-mail that can be read.");

    std::string out;
    const char* subject = g_mime_message_get_subject(message.ptr);
    out += "<span size='large' weight='bold'>" + escaped(subject && *subject ? subject : "(no subject)") +
           "</span>\n\n";
    const auto row = [&](const char* label, const std::string& value) {
        if (!value.empty())
            out += std::string("<b>") + label + "</b>  " + escaped(value) + "\n";
    };
    row("From", addresses(g_mime_message_get_from(message.ptr)));
    row("To", addresses(g_mime_message_get_to(message.ptr)));
    row("Cc", addresses(g_mime_message_get_cc(message.ptr)));
    if (GDateTime* date = g_mime_message_get_date(message.ptr)) {
        gchar* shown = g_date_time_format(date, "%-d %B %Y, %H:%M %z");
        row("Date", shown ? shown : "");
        g_free(shown);
    }
    Parts parts;
    collect(g_mime_message_get_mime_part(message.ptr), parts);
    out += "\n";
    if (!parts.plain.empty())
        out += escaped(parts.plain);
    else if (!parts.html.empty())
        out += fromHtml(parts.html, true);
    if (!parts.attachments.empty()) {
        std::string names;
        for (const auto& a : parts.attachments)
            names += (names.empty() ? "" : ", ") + a;
        out += "\n\n<b>Attachments</b>  " + escaped(names);
    }
    return out;
}

} // namespace dw::engine::pdf::markup
