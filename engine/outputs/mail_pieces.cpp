/*
 * Turns one mail file into a list of pieces held in memory; nothing is written to disk here.
 * mailPieces picks the reader by extension: MIME files are parsed with GMime and walked by
 * MimeWalk, while .msg files are opened as compound files with libgsf and read by msgStorage,
 * which calls itself for nested messages. Both routes name their pieces through pieceName and
 * append to the same output vector. A date missing from a message is filled from the message
 * around it, and at the top from the run's fallback date. A file that cannot be opened or parsed
 * adds no pieces.
 */
#include "outputs/mail_pieces.hpp"

#include "dating/civil_date.hpp"
#include "naming/safe_name.hpp"
#include "naming/template.hpp"
#include "naming/title.hpp"

#include <gmime/gmime.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>

namespace fs = std::filesystem;

namespace dw::engine::outputs {

namespace {

constexpr std::size_t kPieceLimit = 256 * 1024 * 1024; // bytes of one attachment

// Owns one GObject reference and drops it at the end of the scope. It takes over the reference it
// is given, so it must wrap only pointers the caller owns, not borrowed ones such as the result of
// g_mime_message_get_from. Copying is deleted because two owners would unref twice.
template <class T> struct Ref {
    T* ptr = nullptr;
    explicit Ref(T* p = nullptr) : ptr(p) {}
    ~Ref()
    {
        if (ptr)
            g_object_unref(ptr);
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    explicit operator bool() const { return ptr != nullptr; }
};

// What a piece's name is filled in from.
struct Naming {
    std::string date; // ISO
    std::string name; // the piece's own name, without its extension
    std::string subject;
    std::string sender;
};

// Builds the token values, renders the template and finishes the name. With no template and the
// separator " - ", the template becomes "{date} - {name}". Both `title` and `subject` get the
// subject without its reply prefixes.
std::string pieceName(const MailOptions& o, const Naming& n, const std::string& ext)
{
    naming::TokenValues values;
    const auto put = [&](const char* key, const std::string& v) {
        const std::string safe = naming::safeText(v);
        // Values with nothing left after cleaning stay out of the map, so the renderer sees them
        // as missing, not as empty text.
        if (!safe.empty())
            values[key] = safe;
    };
    if (const auto d = dating::parseIso(n.date)) {
        put("date", dating::format(*d, o.dateFormat.empty() ? "yyyy-MM-dd" : o.dateFormat));
        put("year", dating::format(*d, "yyyy"));
        put("month", dating::format(*d, "MM"));
        put("month_name", dating::format(*d, "MMMM"));
        put("day", dating::format(*d, "dd"));
    }
    put("name", n.name);
    put("title", naming::withoutReplyPrefixes(n.subject));
    put("subject", naming::withoutReplyPrefixes(n.subject));
    put("sender", n.sender);
    put("class", "E-mail");
    const std::string tmpl = o.attTemplate.empty() ? "{date}" + o.separator + "{name}" : o.attTemplate;
    std::string stem = naming::renderTemplate(tmpl, values, o.separator);
    // A template whose tokens are all missing can render to nothing; the piece's own name is tried
    // next, and finishName gets "Attachment" as its last resort.
    if (stem.empty())
        stem = naming::safeText(n.name);
    return naming::finishName(stem, ext, "Attachment");
}

// The calendar day in the time's own zone, with no conversion to local time. Null or an invalid
// day gives an empty string, which callers take as the sign to use a fallback date.
std::string isoOf(GDateTime* t)
{
    if (!t)
        return {};
    const dating::CivilDate d{g_date_time_get_year(t), g_date_time_get_month(t), g_date_time_get_day_of_month(t)};
    return dating::isValid(d) ? dating::toIso(d) : std::string();
}

// Looks at the first From address only: its display name if there is one, else the mailbox
// address. A group without a name has no address to fall back on and gives an empty string.
std::string senderOf(GMimeMessage* m)
{
    InternetAddressList* from = g_mime_message_get_from(m);
    if (!from || internet_address_list_length(from) == 0)
        return {};
    InternetAddress* a = internet_address_list_get_address(from, 0);
    if (const char* name = internet_address_get_name(a); name && *name)
        return name;
    if (INTERNET_ADDRESS_IS_MAILBOX(a))
        if (const char* addr = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(a)))
            return addr;
    return {};
}

// Serialises the object, headers included. The bytes are copied into the string because the array
// belongs to the memory stream, which goes away with `mem` on return.
std::string bytesOf(GMimeObject* object)
{
    Ref<GMimeStream> mem(g_mime_stream_mem_new());
    g_mime_object_write_to_stream(object, nullptr, mem.ptr);
    GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem.ptr));
    return array ? std::string(reinterpret_cast<const char*>(array->data), array->len) : std::string();
}

// The decoded content of a part.
std::string contentOf(GMimePart* part)
{
    GMimeDataWrapper* content = g_mime_part_get_content(part);
    if (!content)
        return {};
    Ref<GMimeStream> mem(g_mime_stream_mem_new());
    g_mime_data_wrapper_write_to_stream(content, mem.ptr);
    GByteArray* array = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(mem.ptr));
    if (!array || array->len > kPieceLimit)
        return {};
    return std::string(reinterpret_cast<const char*>(array->data), array->len);
}

// Walks the MIME tree of a message and appends what it finds to the caller's vector. Both members
// are references, so the options and the vector must outlive the walk. The Naming passed down
// describes the nearest enclosing message, and that is where an attachment gets its date, subject
// and sender.
class MimeWalk {
public:
    MimeWalk(const MailOptions& o, std::vector<MailPiece>& out) : o_(o), out_(out) {}

    // A message: its parts; `thread` when it is one of a thread's messages.
    void message(GMimeMessage* m, const std::string& fallbackDate)
    {
        const char* subject = g_mime_message_get_subject(m);
        Naming n{isoOf(g_mime_message_get_date(m)), "", subject ? subject : "", senderOf(m)};
        if (n.date.empty())
            n.date = fallbackDate;
        if (GMimeObject* body = g_mime_message_get_mime_part(m))
            walk(body, n);
    }

    // A message written out on its own.
    void writeMessage(GMimeMessage* m, const Naming& around, const char* what)
    {
        const char* subject = g_mime_message_get_subject(m);
        Naming n{isoOf(g_mime_message_get_date(m)), naming::withoutReplyPrefixes(subject ? subject : ""),
                 subject ? subject : "", senderOf(m)};
        // Without a Date header of its own, the message takes the date of the message that holds
        // it.
        if (n.date.empty())
            n.date = around.date;
        if (n.name.empty())
            n.name = "Message";
        out_.push_back({pieceName(o_, n, ".eml"), bytesOf(GMIME_OBJECT(m)), n.date, what, n.name});
    }

    // Handles three kinds of object in turn: a multipart is descended into, an embedded message is
    // written or opened, and a leaf part is taken if it counts as an attachment. Containers return
    // early, so only leaves reach the attachment test.
    void walk(GMimeObject* object, const Naming& n)
    {
        if (GMIME_IS_MULTIPART(object)) {
            GMimeMultipart* multi = GMIME_MULTIPART(object);
            GMimeContentType* type = g_mime_object_get_content_type(object);
            // Only a digest's direct message children count as thread messages; a message in
            // another kind of multipart is a nested message.
            const bool digest = type && g_mime_content_type_is_type(type, "multipart", "digest");
            for (int i = 0; i < g_mime_multipart_get_count(multi); ++i) {
                GMimeObject* child = g_mime_multipart_get_part(multi, i);
                if (digest && GMIME_IS_MESSAGE_PART(child)) {
                    GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(child));
                    if (inner && o_.splitThreads) {
                        writeMessage(inner, n, "thread message");
                        // Skips the general walk, which would otherwise treat the same child as a
                        // nested message and could write it a second time.
                        continue;
                    }
                }
                walk(child, n);
            }
            return;
        }
        if (GMIME_IS_MESSAGE_PART(object)) {
            GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
            if (!inner)
                return;
            // Saving the nested message and opening it are separate steps: with nestedAsEml off,
            // its attachments still come out.
            if (o_.attachments && o_.nestedAsEml)
                writeMessage(inner, n, "message");
            // A nested message's own attachments come out as well, dated by it.
            if (o_.attachments)
                message(inner, n.date);
            return;
        }
        if (!o_.attachments || !GMIME_IS_PART(object))
            return;
        GMimePart* part = GMIME_PART(object);
        const char* filename = g_mime_part_get_filename(part);
        // A part counts when its disposition says attachment, or when it has a filename and is not
        // text. An inline image named photo.png is taken; an inline text part with a filename is
        // not, and neither is an unnamed inline image.
        if (!g_mime_part_is_attachment(part) && !(filename && *filename && !GMIME_IS_TEXT_PART(object)))
            return;
        const auto [stem, ext] = naming::splitExtension(naming::safeText(filename ? filename : ""));
        // A copy, so the siblings walked later still get the message's Naming unchanged.
        Naming own = n;
        own.name = stem.empty() ? "Attachment" : stem;
        out_.push_back({pieceName(o_, own, ext), contentOf(part), n.date, "attachment", own.name});
    }

private:
    const MailOptions& o_;
    std::vector<MailPiece>& out_;
};

void initMime()
{
    static std::once_flag once;
    std::call_once(once, [] { g_mime_init(); });
}

// Several messages one after another, each behind a "From " line.
bool isMbox(const fs::path& file)
{
    // The fifth byte decides: an mbox separator has a space after "From", whereas a "From:" header
    // has a colon. A file shorter than five bytes fails the read and is not an mbox.
    std::ifstream in(file, std::ios::binary);
    char head[5] = {};
    return in.read(head, 5) && std::memcmp(head, "From ", 5) == 0;
}

void mimePieces(const fs::path& file, const MailOptions& o, std::vector<MailPiece>& out)
{
    initMime();
    const bool mbox = isMbox(file);
    GMimeStream* stream = g_mime_stream_fs_open(file.c_str(), O_RDONLY, 0, nullptr);
    if (!stream)
        return;
    Ref<GMimeParser> parser(g_mime_parser_new_with_stream(stream));
    // The parser holds its own reference to the stream, so the one from opening it can be dropped
    // here.
    g_object_unref(stream);
    if (mbox)
        g_mime_parser_set_format(parser.ptr, GMIME_FORMAT_MBOX);
    // Messages are collected before any is handled, because whether the file is a thread depends
    // on how many there are.
    std::vector<GMimeMessage*> messages;
    while (GMimeMessage* m = g_mime_parser_construct_message(parser.ptr, nullptr)) {
        messages.push_back(m);
        // Outside mbox format the file is one message, so a single pass is enough.
        if (!mbox || g_mime_parser_eos(parser.ptr))
            break;
    }
    MimeWalk walk(o, out);
    const bool thread = messages.size() > 1;
    for (GMimeMessage* m : messages) {
        // An mbox with a single message is no thread, so it is not written out again. The Naming
        // here carries only the fallback date, the one field writeMessage reads from it.
        if (thread && o.splitThreads)
            walk.writeMessage(m, Naming{o.fallbackDate, "", "", ""}, "thread message");
        // Runs for split messages too, so their attachments come out as pieces beside the .eml.
        walk.message(m, o.fallbackDate);
        g_object_unref(m);
    }
}

// --- Outlook messages: attachments are storages of the compound file.

std::string streamBytes(GsfInfile* storage, const char* name)
{
    Ref<GsfInput> stream(gsf_infile_child_by_name(storage, name));
    // A child of a compound file is itself a GsfInfile, so the type alone does not tell a stream
    // from a storage. The child count does: it is -1 for a stream and 0 or more for a storage,
    // which has no bytes to read.
    if (!stream || (GSF_IS_INFILE(stream.ptr) && gsf_infile_num_children(GSF_INFILE(stream.ptr)) >= 0))
        return {};
    const gsf_off_t size = gsf_input_size(stream.ptr);
    // The size is checked before the string is allocated, so a stream over the limit costs no
    // memory.
    if (size <= 0 || static_cast<std::size_t>(size) > kPieceLimit)
        return {};
    std::string data(static_cast<std::size_t>(size), '\0');
    if (!gsf_input_read(stream.ptr, data.size(), reinterpret_cast<guint8*>(data.data())))
        return {};
    return data;
}

std::string utf16Text(const std::string& bytes)
{
    // Clearing the lowest bit drops a stray odd byte, as UTF-16 units are two bytes wide: 7 bytes
    // become 6. A failed conversion returns null and gives an empty string.
    gchar* text = g_convert(bytes.data(), static_cast<gssize>(bytes.size() & ~std::size_t{1}), "UTF-8", "UTF-16LE",
                            nullptr, nullptr, nullptr);
    std::string out = text ? text : "";
    g_free(text);
    while (!out.empty() && out.back() == '\0')
        out.pop_back();
    return out;
}

// A property of a message or attachment storage as text (Unicode form, else 8-bit).
std::string textProperty(GsfInfile* storage, unsigned id)
{
    char name[40];
    // The stream's name is made from the property id and a type suffix: id 0x0037 gives
    // "__substg1.0_0037001F" for Unicode, then "__substg1.0_0037001E" for 8-bit text.
    std::snprintf(name, sizeof name, "__substg1.0_%04X001F", id);
    if (std::string u = streamBytes(storage, name); !u.empty())
        return utf16Text(u);
    std::snprintf(name, sizeof name, "__substg1.0_%04X001E", id);
    std::string a = streamBytes(storage, name);
    while (!a.empty() && a.back() == '\0')
        a.pop_back();
    // The 8-bit form is kept only if it is valid UTF-8, since later steps treat the text as UTF-8.
    return g_utf8_validate(a.data(), static_cast<gssize>(a.size()), nullptr) ? a : std::string();
}

// The sent time of a message storage (PR_CLIENT_SUBMIT_TIME, else the
// delivery time) from its fixed-size properties; `header` is the size of the
// stream's header (32 at the top, 24 in an embedded message).
std::string msgDate(GsfInfile* storage, std::size_t header)
{
    const std::string props = streamBytes(storage, "__properties_version1.0");
    std::string delivered;
    // Entries are 16 bytes each: the tag at offset 0 and the value at offset 8. With a 32-byte
    // header they start at 32, 48 and so on, and the bound leaves out an incomplete last entry.
    for (std::size_t at = header; at + 16 <= props.size(); at += 16) {
        // Reads four bytes as little-endian whatever the machine's own order. The cast to unsigned
        // char stops bytes of 0x80 and above from being sign-extended.
        const auto u32 = [&](std::size_t k) {
            return static_cast<std::uint32_t>(static_cast<unsigned char>(props[k])) |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(props[k + 1])) << 8 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(props[k + 2])) << 16 |
                   static_cast<std::uint32_t>(static_cast<unsigned char>(props[k + 3])) << 24;
        };
        // The low half of the tag is the type and the high half the property id: 0x00390040 is
        // property 0x0039 of type 0x0040.
        const std::uint32_t tag = u32(at);
        if ((tag & 0xFFFF) != 0x0040) // PT_SYSTIME
            continue;
        const std::uint64_t filetime = static_cast<std::uint64_t>(u32(at + 8)) |
                                       static_cast<std::uint64_t>(u32(at + 12)) << 32;
        constexpr std::uint64_t kUnixEpoch = 116444736000000000ULL; // 1970 in 100 ns units since 1601
        // Zero and anything up to 1970 count as no date; the test also keeps the unsigned
        // subtraction below from wrapping. A value 864000000000 above the epoch is 86400 seconds,
        // so 1970-01-02.
        if (filetime <= kUnixEpoch)
            continue;
        GDateTime* t = g_date_time_new_from_unix_utc(static_cast<gint64>((filetime - kUnixEpoch) / 10000000ULL));
        const std::string iso = isoOf(t);
        if (t)
            g_date_time_unref(t);
        // The submit time ends the search at once. The delivery time is only remembered, as a
        // submit time may still follow it.
        if (tag >> 16 == 0x0039)
            return iso;
        if (tag >> 16 == 0x0E06)
            delivered = iso;
    }
    return delivered;
}

// A file attached directly to a message, kept with its bytes so that msgAsEml can attach it again.
struct MsgAttachment {
    std::string filename;
    std::string data;
};

// An Outlook message storage written as a MIME message: sender, subject,
// date, plain body and its attached files.
std::string msgAsEml(GsfInfile* storage, const std::string& isoDate, const std::vector<MsgAttachment>& files)
{
    Ref<GMimeMessage> m(g_mime_message_new(TRUE));
    const std::string subject = textProperty(storage, 0x0037);
    if (!subject.empty())
        g_mime_message_set_subject(m.ptr, subject.c_str(), "utf-8");
    const std::string name = textProperty(storage, 0x0C1A), address = textProperty(storage, 0x0C1F);
    if (!name.empty() || !address.empty())
        g_mime_message_add_mailbox(m.ptr, GMIME_ADDRESS_TYPE_FROM, name.c_str(), address.c_str());
    // Only the day is known at this point, so the header gets midnight UTC. An unparsable date
    // leaves the header unset.
    if (const auto d = dating::parseIso(isoDate)) {
        GDateTime* t = g_date_time_new_utc(d->year, d->month, d->day, 0, 0, 0);
        g_mime_message_set_date(m.ptr, t);
        g_date_time_unref(t);
    }
    Ref<GMimeTextPart> body(g_mime_text_part_new_with_subtype("plain"));
    g_mime_text_part_set_text(body.ptr, textProperty(storage, 0x1000).c_str());
    // Without files the text body is the whole message; with files it becomes the first part of a
    // multipart/mixed.
    if (files.empty()) {
        g_mime_message_set_mime_part(m.ptr, GMIME_OBJECT(body.ptr));
    } else {
        Ref<GMimeMultipart> mixed(g_mime_multipart_new_with_subtype("mixed"));
        g_mime_multipart_add(mixed.ptr, GMIME_OBJECT(body.ptr));
        for (const auto& f : files) {
            Ref<GMimePart> part(g_mime_part_new_with_type("application", "octet-stream"));
            g_mime_part_set_filename(part.ptr, f.filename.c_str());
            // The memory stream makes its own copy of the buffer, and the part, multipart and
            // message each take their own references, so every Ref in the loop may let go at its
            // end.
            Ref<GMimeStream> bytes(g_mime_stream_mem_new_with_buffer(f.data.data(), f.data.size()));
            Ref<GMimeDataWrapper> content(
                g_mime_data_wrapper_new_with_stream(bytes.ptr, GMIME_CONTENT_ENCODING_DEFAULT));
            g_mime_part_set_content(part.ptr, content.ptr);
            g_mime_part_set_content_encoding(part.ptr, GMIME_CONTENT_ENCODING_BASE64);
            g_mime_multipart_add(mixed.ptr, GMIME_OBJECT(part.ptr));
        }
        g_mime_message_set_mime_part(m.ptr, GMIME_OBJECT(mixed.ptr));
    }
    return bytesOf(GMIME_OBJECT(m.ptr));
}

// The attachments of a message storage; messages nested in it are written as
// .eml (with the option) and their own attachments come out as well.
std::vector<MsgAttachment> msgStorage(GsfInfile* storage, const std::string& date, const MailOptions& o,
                                      std::vector<MailPiece>& out, int depth)
{
    std::vector<MsgAttachment> files;
    const std::string subject = textProperty(storage, 0x0037);
    const std::string sender = textProperty(storage, 0x0C1A);
    for (int i = 0; i < gsf_infile_num_children(storage); ++i) {
        const char* child = gsf_infile_name_by_index(storage, i);
        if (!child || std::strncmp(child, "__attach_version1.0_#", 21) != 0)
            continue;
        Ref<GsfInput> entry(gsf_infile_child_by_index(storage, i));
        if (!entry || !GSF_IS_INFILE(entry.ptr))
            continue;
        GsfInfile* attach = GSF_INFILE(entry.ptr);
        Ref<GsfInput> embedded(gsf_infile_child_by_name(attach, "__substg1.0_3701000D"));
        // The top message is depth 0, so nesting is followed for eight levels. The limit bounds
        // the recursion on a deeply nested file.
        if (embedded && GSF_IS_INFILE(embedded.ptr) && depth < 8) {
            GsfInfile* inner = GSF_INFILE(embedded.ptr);
            // An embedded message's property stream has a 24-byte header, against 32 at the top;
            // the wrong size would shift every entry.
            std::string innerDate = msgDate(inner, 24);
            if (innerDate.empty())
                innerDate = date;
            // The recursion adds the inner message's pieces to `out` before the inner message
            // itself, and returns its direct files, which msgAsEml needs to rebuild it.
            const auto innerFiles = msgStorage(inner, innerDate, o, out, depth + 1);
            if (o.nestedAsEml) {
                const std::string innerSubject = textProperty(inner, 0x0037);
                const std::string own = innerSubject.empty() ? "Message" : naming::withoutReplyPrefixes(innerSubject);
                const Naming n{innerDate, own, innerSubject, textProperty(inner, 0x0C1A)};
                out.push_back(
                    {pieceName(o, n, ".eml"), msgAsEml(inner, innerDate, innerFiles), innerDate, "message", own});
            }
            continue;
        }
        std::string data = streamBytes(attach, "__substg1.0_37010102");
        if (data.empty())
            continue; // an OLE object: not a file of its own
        std::string filename = textProperty(attach, 0x3707);
        if (filename.empty())
            filename = textProperty(attach, 0x3704);
        const auto [stem, ext] = naming::splitExtension(naming::safeText(filename));
        const Naming n{date, stem.empty() ? "Attachment" : stem, subject, sender};
        out.push_back({pieceName(o, n, ext), data, date, "attachment", n.name});
        // `data` was copied into the piece above and may only be moved here, after that. The .eml
        // keeps the original filename, uncleaned, or the piece's own name when there was none.
        files.push_back({filename.empty() ? n.name + ext : filename, std::move(data)});
    }
    return files;
}

// Opens the compound file and starts msgStorage at its root. GMime is initialised too, because
// nested messages are written out as MIME.
void msgPieces(const fs::path& file, const MailOptions& o, std::vector<MailPiece>& out)
{
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
    initMime();
    GError* error = nullptr;
    Ref<GsfInput> input(gsf_input_stdio_new(file.c_str(), &error));
    if (error)
        g_error_free(error);
    if (!input)
        return;
    error = nullptr;
    Ref<GsfInfile> root(gsf_infile_msole_new(input.ptr, &error));
    if (error)
        g_error_free(error);
    if (!root)
        return;
    std::string date = msgDate(root.ptr, 32);
    if (date.empty())
        date = o.fallbackDate;
    msgStorage(root.ptr, date, o, out, 0);
}

} // namespace

std::vector<MailPiece> mailPieces(const fs::path& file, const MailOptions& options)
{
    std::vector<MailPiece> out;
    // With both options off no piece could result, so the file is not even opened.
    if (!options.attachments && !options.splitThreads)
        return out;
    std::string ext = file.extension().string();
    // Lower-cases the extension so that "MAIL.EML" is recognised. The unsigned char parameter
    // matters: tolower is undefined for negative values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".eml" || ext == ".emlx" || ext == ".mbox")
        mimePieces(file, options, out);
    else if (ext == ".msg" && options.attachments)
        msgPieces(file, options, out);
    return out;
}

} // namespace dw::engine::outputs
