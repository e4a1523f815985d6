/*
 * Parses an e-mail file with GMime and fills a DocumentReading with its date, subject, sender,
 * attachment names and body text. The date is the message's own Date or, without a usable one, the
 * stamp of the first Received header. A single walk over the MIME parts gathers attachment names
 * and the body candidates, of which plain text is preferred to HTML. GMime's objects are counted
 * by hand, so each path has to give back what it holds.
 */
#include "dating/evidence.hpp"
#include "documents/reader.hpp"
#include "documents/text_extract.hpp"

#include <gmime/gmime.h>

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace dw::engine::documents {

namespace {

constexpr std::size_t kTextLimit = 64 * 1024;

// Filled by visitPart over the whole walk. plain and html each keep the first non-empty text of
// their kind; attachments joins the names with commas.
struct PartWalk {
    std::string plain;
    std::string html;
    std::string attachments;
};

void visitPart(GMimeObject*, GMimeObject* part, gpointer data)
{
    auto* walk = static_cast<PartWalk*>(data);
    // Multipart containers end here; the walk goes on to their children by itself.
    if (!GMIME_IS_PART(part))
        return;
    GMimePart* p = GMIME_PART(part);
    // Tested before the text check, so an attached text file never becomes the body. An attachment
    // without a name is dropped.
    if (g_mime_part_is_attachment(p)) {
        if (const char* name = g_mime_part_get_filename(p)) {
            if (!walk->attachments.empty())
                walk->attachments += ", ";
            walk->attachments += name;
        }
        return;
    }
    if (!GMIME_IS_TEXT_PART(part))
        return;
    GMimeContentType* type = g_mime_object_get_content_type(part);
    const bool html = type && g_mime_content_type_is_type(type, "text", "html");
    // Text parts that are not HTML count as plain, whatever their subtype.
    std::string& target = html ? walk->html : walk->plain;
    // The first part with text wins; an empty one leaves the place open for a later part.
    if (!target.empty())
        return;
    if (char* text = g_mime_text_part_get_text(GMIME_TEXT_PART(part))) {
        target = text;
        g_free(text);
    }
}

// A header date as the header writes it, in its writer's zone.
void addStamp(DocumentReading& out, GDateTime* at, const char* source, int strength, std::string evidence)
{
    dating::DateReading r;
    // These getters use the zone stored in the value, so 00:30 +0200 on 1 March stays 1 March,
    // although it is still the day before in UTC.
    r.date = {g_date_time_get_year(at), g_date_time_get_month(at), g_date_time_get_day_of_month(at)};
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", g_date_time_get_hour(at), g_date_time_get_minute(at),
                  g_date_time_get_second(at));
    r.time = time;
    r.kind = dating::evidence::kEmailSent;
    r.source = source;
    r.confidence = dating::confidence::kHigh;
    r.strength = strength;
    r.evidence = std::move(evidence);
    // A date that fails the check is dropped without a note.
    if (dating::isValid(r.date))
        out.dates.push_back(std::move(r));
}

// The date of the topmost Received header (the last hop), the part after its last ';'.
std::optional<std::string> arrival(GMimeMessage* message)
{
    GMimeHeaderList* headers = g_mime_object_get_header_list(GMIME_OBJECT(message));
    const int count = headers ? g_mime_header_list_get_count(headers) : 0;
    for (int i = 0; i < count; ++i) {
        GMimeHeader* h = g_mime_header_list_get_header_at(headers, i);
        const char* name = h ? g_mime_header_get_name(h) : nullptr;
        if (!name || g_ascii_strcasecmp(name, "Received") != 0)
            continue;
        const char* value = g_mime_header_get_value(h);
        const std::string_view v = value ? value : "";
        const auto semi = v.rfind(';');
        // Gives up rather than taking the stamp of an earlier hop from a header further down.
        if (semi == std::string_view::npos)
            return std::nullopt;
        // "from a by b; Tue, 2 Mar 2021 10:00:00 +0000" leaves the part from "Tue" on. A folded
        // header can put a line break and a tab before it, hence the trimming.
        std::string_view date = v.substr(semi + 1);
        while (!date.empty() &&
               (date.front() == ' ' || date.front() == '\t' || date.front() == '\r' || date.front() == '\n'))
            date.remove_prefix(1);
        return std::string(date);
    }
    return std::nullopt;
}

class EmailReader final : public GuardedReader {
public:
    std::string_view name() const override { return "email"; }

    bool accepts(const FileFacts& file) const override { return file.ext == ".eml" || file.ext == ".emlx"; }

    std::string_view failureText() const override { return "The e-mail could not be read."; }

    void readFile(const FileFacts& file, DocumentReading& out, const std::atomic<bool>&) const override
    {
        static std::once_flag once;
        // GMime must be initialised before its first use, and readers may run on several threads.
        std::call_once(once, [] { g_mime_init(); });

        GMimeStream* stream = g_mime_stream_fs_open(file.path.c_str(), O_RDONLY, 0, nullptr);
        if (!stream)
            throw ReadError("The e-mail could not be opened.");
        GMimeParser* parser = g_mime_parser_new_with_stream(stream);
        // The parser holds its own reference to the stream, so ours can go at once.
        g_object_unref(stream);
        GMimeMessage* message = g_mime_parser_construct_message(parser, nullptr);
        g_object_unref(parser);
        if (!message)
            throw ReadError("The e-mail could not be read.");

        out.docClass = "email";
        // This date belongs to the message and is not released here, unlike the one decoded from a
        // Received header below, which is ours.
        if (GDateTime* sent = g_mime_message_get_date(message)) {
            const char* header = g_mime_object_get_header(GMIME_OBJECT(message), "Date");
            addStamp(out, sent, "e-mail sent date", 100, std::string("Date: ") + (header ? header : ""));
        } else if (const auto received = arrival(message)) {
            // No sent date: the last server's stamp of its arrival, moments later as a rule.
            if (GDateTime* at = g_mime_utils_header_decode_date(received->c_str())) {
                addStamp(out, at, "e-mail received date", 99, "Received: …; " + *received);
                g_date_time_unref(at);
            }
        }
        if (const char* subject = g_mime_message_get_subject(message); subject && *subject)
            out.fields["title"] = subject;
        if (InternetAddressList* from = g_mime_message_get_from(message)) {
            // Only the first From address is used: its display name or, without one, the address
            // as text.
            if (internet_address_list_length(from) > 0) {
                InternetAddress* a = internet_address_list_get_address(from, 0);
                const char* name = internet_address_get_name(a);
                if (name && *name) {
                    out.fields["sender"] = name;
                } else if (char* text = internet_address_to_string(a, nullptr, FALSE)) {
                    out.fields["sender"] = text;
                    g_free(text);
                }
            }
        }
        PartWalk walk;
        g_mime_message_foreach(message, visitPart, &walk);
        if (!walk.attachments.empty())
            out.fields["attachments"] = walk.attachments;
        std::string body = !walk.plain.empty() ? walk.plain : textFromHtml(walk.html);
        if (body.size() > kTextLimit)
            body.resize(kTextLimit);
        out.text = std::move(body);
        out.textSource = "e-mail text";
        // Released last, because the sent date, the subject and the sender used above belong to
        // it.
        g_object_unref(message);
    }
};

} // namespace

std::shared_ptr<const Reader> makeEmailReader()
{
    return std::make_shared<EmailReader>();
}

} // namespace dw::engine::documents
