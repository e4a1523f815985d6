/*
 * Turns compound files into a DocumentReading: dates, a few named fields, text and a document
 * class. The reader opens the root storage through libgsf and branches on the extension, with
 * messages going one way and Office documents the other. Both branches fetch raw streams by name
 * through one size-capped helper, then decode what they need from the bytes. A message without a
 * property stream is an error, while an Office document with bad or absent properties still keeps
 * its text. The root storage is borrowed by the helpers and must stay alive until the reading is
 * done.
 */
#include "dating/evidence.hpp"
#include "dating/metadata_dates.hpp"
#include "documents/read_support.hpp"
#include "documents/reader.hpp"
#include "documents/text_extract.hpp"
#include "documents/word_text.hpp"

#include <gsf/gsf.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace dw::engine::documents {

namespace {

// Caps the message body handed on, counted in bytes of UTF-8. Text from Word documents is not cut
// by it.
constexpr std::size_t kTextLimit = 64 * 1024;
// No stream is read past these many bytes, whatever the directory claims.
constexpr std::size_t kPropertiesLimit = 1024 * 1024;
// Counts stored bytes, not characters: a UTF-16 property is read up to 32768 code units.
constexpr std::size_t kStringLimit = 64 * 1024;
// 131074 bytes hold 65537 UTF-16 units, one more than kTextLimit. A longer ASCII body therefore
// still comes out above the limit and reaches the cutting step in readMessage.
constexpr std::size_t kBodyLimit = 2 * kTextLimit + 2;
constexpr std::size_t kHtmlLimit = 1024 * 1024;
// Counts attachments that yielded a name, not the children looked at.
constexpr int kAttachmentLimit = 256;

// Matched exactly against the file's extension, so entries need the leading dot and lower case.
constexpr std::array<std::string_view, 7> kOfficeExtensions = {".doc", ".dot", ".xls", ".xlt", ".ppt", ".pps", ".pot"};

// 100 ns ticks between 1601-01-01 and 1970-01-01.
constexpr std::uint64_t kFileTimeEpoch = 116444736000000000ULL;

// Property tags: identifier in the high half, value type in the low half.
constexpr std::uint32_t kClientSubmitTime = 0x00390040;
// The identifier is 0x0E06 and the type 0x0040; the three time tags share that type, and their
// values go through unixFromFileTime.
constexpr std::uint32_t kDeliveryTime = 0x0E060040;
constexpr std::uint32_t kCreationTime = 0x30070040;
constexpr std::uint32_t kInternetCodepage = 0x3FDE0003;
constexpr std::uint32_t kMessageCodepage = 0x3FFD0003;

// Compared by a fixed count of eight bytes, not as a C string.
constexpr const char* kOleMagic = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Owns one GObject reference and drops it at the end of the scope. Copying is deleted because two
// holders would release the same reference twice.
template <typename T> struct GObjectRef {
    T* ptr = nullptr;
    explicit GObjectRef(T* p = nullptr) : ptr(p) {}
    GObjectRef(const GObjectRef&) = delete;
    GObjectRef& operator=(const GObjectRef&) = delete;
    ~GObjectRef()
    {
        if (ptr)
            g_object_unref(ptr);
    }
    explicit operator bool() const { return ptr != nullptr; }
};

// Owns the GError a call may leave behind. GLib wants the pointer to be null when it is passed in,
// so each call that can fail gets a fresh holder.
struct ErrorRef {
    GError* error = nullptr;
    ~ErrorRef()
    {
        if (error)
            g_error_free(error);
    }
};

void quietLog(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

// Every read calls this first; call_once makes libgsf start a single time even when several
// threads read at once. G_LOG_LEVEL_ERROR is left out of the mask, so those fatal messages keep
// their normal handling.
void initGsf()
{
    static std::once_flag once;
    std::call_once(once, [] {
        gsf_init();
        // A damaged file makes libgsf log assertions; the reader reports it.
        for (const char* domain : {"libgsf", "libgsf:msole", "libgsf:utils"})
            g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_MASK & ~G_LOG_LEVEL_ERROR), quietLog, nullptr);
    });
}

// A missing file, or one shorter than eight bytes, fails the read and counts as no match.
bool startsWithOleMagic(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    char head[8];
    return in.read(head, sizeof head) && std::equal(head, head + 8, kOleMagic);
}

// The compound file's root storage, or nothing when it is not one.
GsfInfile* openCompound(const std::filesystem::path& path)
{
    if (!startsWithOleMagic(path))
        return nullptr;
    ErrorRef err;
    // This reference ends with the function; the storage that is returned holds its own on the
    // input. The caller owns the returned storage and has to release it.
    GObjectRef<GsfInput> input(gsf_input_stdio_new(path.c_str(), &err.error));
    if (!input)
        return nullptr;
    ErrorRef err2;
    return gsf_infile_msole_new(input.ptr, &err2.error);
}

// A stream's bytes up to `limit`; nothing when it is missing or unreadable.
std::optional<std::string> readStream(GsfInfile* storage, const char* name, std::size_t limit)
{
    // libgsf hands out plain streams as GsfInfile objects too, with a child count of -1. A count
    // of zero or more means a storage, which has no bytes of its own to read.
    GObjectRef<GsfInput> stream(gsf_infile_child_by_name(storage, name));
    if (!stream || (GSF_IS_INFILE(stream.ptr) && gsf_infile_num_children(GSF_INFILE(stream.ptr)) >= 0))
        return std::nullopt;
    const gsf_off_t size = gsf_input_size(stream.ptr);
    if (size < 0)
        return std::nullopt;
    // A longer stream is cut silently: with a limit of 65536, a stream of 200000 bytes gives its
    // first 65536.
    const std::size_t n = std::min(static_cast<std::size_t>(size), limit);
    std::string data(n, '\0');
    // An empty stream skips the read and returns an empty string, which callers can tell apart
    // from a missing one.
    if (n > 0 && !gsf_input_read(stream.ptr, n, reinterpret_cast<guint8*>(data.data())))
        return std::nullopt;
    return data;
}

// Decodes little-endian UTF-16 up to the first zero unit. An odd last byte is dropped by the
// division.
std::string fromUtf16(std::string_view bytes)
{
    std::string out;
    const std::size_t units = bytes.size() / 2;
    for (std::size_t i = 0; i < units; ++i) {
        char32_t cp = static_cast<char32_t>(littleEndian(bytes.data() + 2 * i, 2));
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units) {
            const auto low = static_cast<char32_t>(littleEndian(bytes.data() + 2 * i + 2, 2));
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // The units D83D DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra
                // increment keeps the low half from being decoded again.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (cp == 0)
            break;
        // A surrogate still here has no partner, as when the byte limit split a pair; it has no
        // valid UTF-8 form, so the replacement character takes its place.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            cp = 0xFFFD;
        appendUtf8(out, cp);
    }
    return out;
}

// Strips spaces and line breaks at both ends, and zero bytes only at the back. Tabs stay, and a
// string of nothing but blanks becomes empty, which callers take as absent.
std::string trimmed(std::string s)
{
    while (!s.empty() && (s.back() == '\0' || s.back() == ' ' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\r' || s[start] == '\n'))
        ++start;
    return s.substr(start);
}

// The properties of one storage of a message, by tag.
class MessageProperties {
public:
    // Entries are 16 bytes: the tag in the first four, the value in the last eight, the four
    // between unused here. With a 32-byte header they start at 32, 48, 64 and so on, and a shorter
    // remainder at the end is ignored.
    MessageProperties(GsfInfile* storage, std::size_t headerSize)
    {
        const auto data = readStream(storage, "__properties_version1.0", kPropertiesLimit);
        if (!data || data->size() < headerSize)
            return;
        // A stream with a header and no entries still counts as read, so readMessage goes on
        // without dates instead of failing.
        read_ = true;
        for (std::size_t at = headerSize; at + 16 <= data->size(); at += 16) {
            const auto tag = static_cast<std::uint32_t>(littleEndian(data->data() + at, 4));
            // emplace keeps the first value when a tag occurs twice.
            values_.emplace(tag, littleEndian(data->data() + at + 8, 8));
        }
    }

    // Gives the eight raw bytes as one number; the caller has to interpret them by the tag's type.
    std::optional<std::uint64_t> value(std::uint32_t tag) const
    {
        const auto it = values_.find(tag);
        if (it == values_.end())
            return std::nullopt;
        return it->second;
    }

    bool read() const { return read_; }

private:
    std::map<std::uint32_t, std::uint64_t> values_;
    bool read_ = false;
};

// An Outlook message: the string properties of a storage in either encoding.
class MessageStrings {
public:
    // The storage is borrowed, so it must outlive this object. The code page matters only for the
    // eight-bit form; zero means unknown.
    MessageStrings(GsfInfile* storage, int codepage) : storage_(storage), codepage_(codepage) {}

    // The UTF-16 stream wins whenever it exists, even when it is empty; the eight-bit one is tried
    // only if the first is missing or unreadable.
    std::string get(std::uint16_t id, std::size_t limit = kStringLimit) const
    {
        if (const auto wide = stream(id, "001F", limit))
            return trimmed(fromUtf16(*wide));
        if (const auto narrow = stream(id, "001E", limit))
            return trimmed(eightBit(*narrow));
        return {};
    }

    std::optional<std::string> binary(std::uint16_t id, std::size_t limit) const { return stream(id, "0102", limit); }

private:
    // The stream name joins identifier and type in hex: 0x0037 with "001F" becomes
    // "__substg1.0_0037001F". That is 20 characters, well within the buffer.
    std::optional<std::string> stream(std::uint16_t id, const char* type, std::size_t limit) const
    {
        char name[32];
        std::snprintf(name, sizeof name, "__substg1.0_%04X%s", static_cast<unsigned>(id), type);
        return readStream(storage_, name, limit);
    }

    std::string eightBit(std::string bytes) const
    {
        if (const auto nul = bytes.find('\0'); nul != std::string::npos)
            bytes.resize(nul);
        // The stored code page is used only for bytes that are not already valid UTF-8, so plain
        // ASCII and mislabelled UTF-8 stay as they are. With code page 1251 the byte 0xCF is
        // invalid alone and is converted from "CP1251" to П.
        if (codepage_ > 0 && codepage_ != 1252 && codepage_ != 65001 &&
            !g_utf8_validate(bytes.data(), static_cast<gssize>(bytes.size()), nullptr)) {
            const std::string from = "CP" + std::to_string(codepage_);
            gsize written = 0;
            // A code page the converter does not know gives null here, and the bytes fall through
            // to toUtf8.
            if (gchar* converted = g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", from.c_str(),
                                             nullptr, &written, nullptr)) {
                std::string out(converted, written);
                g_free(converted);
                return out;
            }
        }
        return toUtf8(bytes);
    }

    GsfInfile* storage_;
    int codepage_;
};

// Collects one display name for each attachment storage under the root; storages without either
// name are left out.
std::vector<std::string> attachmentNames(GsfInfile* root, int codepage)
{
    std::vector<std::pair<std::string, std::string>> found;
    const int children = gsf_infile_num_children(root);
    for (int i = 0; i < children && static_cast<int>(found.size()) < kAttachmentLimit; ++i) {
        const char* child = gsf_infile_name_by_index(root, i);
        if (!child || !std::string_view(child).starts_with("__attach_version1.0_#"))
            continue;
        GObjectRef<GsfInput> storage(gsf_infile_child_by_index(root, i));
        if (!storage || !GSF_IS_INFILE(storage.ptr))
            continue;
        // The narrow strings of an attachment are decoded with the code page of the message that
        // holds it.
        const MessageStrings strings(GSF_INFILE(storage.ptr), codepage);
        std::string name = strings.get(0x3707); // long file name
        if (name.empty())
            name = strings.get(0x3704); // 8.3 file name
        if (!name.empty())
            found.emplace_back(child, std::move(name));
    }
    // The pairs sort by storage name first, so the list does not depend on the order of the
    // directory.
    std::sort(found.begin(), found.end());
    std::vector<std::string> names;
    for (auto& f : found)
        names.push_back(std::move(f.second));
    return names;
}

// Ticks become whole seconds: the epoch plus 864000000000 ticks gives 86400, the second day of
// 1970. Values at or before the epoch give nothing, which also keeps the unsigned subtraction from
// wrapping.
std::optional<std::time_t> unixFromFileTime(std::uint64_t ft)
{
    if (ft <= kFileTimeEpoch)
        return std::nullopt;
    return static_cast<std::time_t>((ft - kFileTimeEpoch) / 10000000ULL);
}

// Fills the reading in steps: dates, then names, then body. The code page has to be known before
// any string is read, so it is taken from the fixed-size properties first.
void readMessage(GsfInfile* root, DocumentReading& out)
{
    // The top-level message writes a 32-byte header before its entries.
    const MessageProperties props(root, 32);
    if (!props.read())
        throw ReadError("The message's properties could not be read; it may be damaged.");
    out.docClass = "email";
    int codepage = 0;
    // The value slot is eight bytes wide but this type fills only the lower four, so the rest is
    // masked off.
    if (const auto cp = props.value(kInternetCodepage))
        codepage = static_cast<int>(*cp & 0xFFFFFFFF);
    else if (const auto cp2 = props.value(kMessageCodepage))
        codepage = static_cast<int>(*cp2 & 0xFFFFFFFF);

    const char* label = "Sent";
    auto sent = props.value(kClientSubmitTime);
    if (!sent) {
        sent = props.value(kDeliveryTime);
        label = "Delivered";
    }
    // The creation time is considered only when neither a sent nor a delivery time is stored. A
    // stored one that cannot be converted does not bring it in.
    if (sent) {
        if (const auto t = unixFromFileTime(*sent)) {
            // Outlook keeps the time in UTC; the user sees the local day.
            if (auto r = utcReading(*t, dating::evidence::kEmailSent, "e-mail sent date", 100,
                                    std::string(label) + ": " + utcText(*t) + " UTC"))
                out.dates.push_back(std::move(*r));
        }
    } else if (const auto created = props.value(kCreationTime)) {
        // A message never sent (a draft, a saved note) has only the time it
        // was made: a property like a document's, weaker than any text date.
        if (const auto t = unixFromFileTime(*created)) {
            if (auto r = utcReading(*t, dating::evidence::kMetadataCreated, "message properties", 48,
                                    "Created: " + utcText(*t) + " UTC")) {
                // utcReading is not given a confidence, so it is set on the result afterwards.
                r->confidence = dating::confidence::kMedium;
                out.dates.push_back(std::move(*r));
            }
        }
    }

    const MessageStrings strings(root, codepage);
    if (auto subject = strings.get(0x0037); !subject.empty())
        out.fields["title"] = std::move(subject);
    // Each step runs only while the sender is still empty, so names win over addresses.
    std::string sender = strings.get(0x0C1A); // sender name
    if (sender.empty())
        sender = strings.get(0x0042); // sent-representing name
    if (sender.empty())
        sender = strings.get(0x5D01); // sender SMTP address
    if (sender.empty()) {
        // An Exchange address ("/O=…") is no address a person reads.
        if (auto address = strings.get(0x0C1F); address.find('@') != std::string::npos)
            sender = std::move(address);
    }
    if (!sender.empty())
        out.fields["sender"] = std::move(sender);

    const auto names = attachmentNames(root, codepage);
    if (!names.empty()) {
        std::string joined;
        for (const auto& n : names) {
            if (!joined.empty())
                joined += ", ";
            joined += n;
        }
        out.fields["attachments"] = std::move(joined);
    }

    // Plain text is preferred; the HTML form is read only when no plain text is left after
    // trimming.
    std::string body = strings.get(0x1000, kBodyLimit);
    if (body.empty()) {
        std::string html;
        // HTML may be stored as raw bytes or as a string property. The string form is tried only
        // if the binary stream cannot be read.
        if (const auto raw = strings.binary(0x1013, kHtmlLimit))
            html = toUtf8(*raw);
        else
            html = strings.get(0x1013, kHtmlLimit);
        body = textFromHtml(html);
    }
    if (body.size() > kTextLimit) {
        // Cut at the last whole character.
        const gchar* end = nullptr;
        // Validation stops before a character that runs past the limit: a three-byte character
        // starting at offset 65535 leaves end there, and the body keeps 65535 bytes. Invalid bytes
        // earlier in the body would move the cut forward to them.
        g_utf8_validate(body.data(), static_cast<gssize>(kTextLimit), &end);
        body.resize(static_cast<std::size_t>(end - body.data()));
    }
    out.text = std::move(body);
    out.textSource = "e-mail text";
}

// The property and its value belong to meta and are not released here. The type is checked before
// unboxing, as a damaged or odd file may store another type under this name.
std::optional<std::time_t> metaTime(GsfDocMetaData* meta, const char* name)
{
    GsfDocProp* prop = gsf_doc_meta_data_lookup(meta, name);
    if (!prop)
        return std::nullopt;
    const GValue* value = gsf_doc_prop_get_val(prop);
    if (!value || !VAL_IS_GSF_TIMESTAMP(value))
        return std::nullopt;
    const auto* stamp = static_cast<const GsfTimestamp*>(g_value_get_boxed(value));
    // Zero is taken as a time that was not set, so the caller can fall back to another property.
    if (!stamp || stamp->timet == 0)
        return std::nullopt;
    return static_cast<std::time_t>(stamp->timet);
}

std::string metaString(GsfDocMetaData* meta, const char* name)
{
    GsfDocProp* prop = gsf_doc_meta_data_lookup(meta, name);
    if (!prop)
        return {};
    const GValue* value = gsf_doc_prop_get_val(prop);
    if (!value || !G_VALUE_HOLDS_STRING(value))
        return {};
    const char* s = g_value_get_string(value);
    // The pointer may be null even when the value is of string type, and a std::string must not be
    // built from null.
    return s ? trimmed(s) : std::string();
}

// Applies to the main stream and to the table stream separately, so up to 128 MiB can be held at
// once.
constexpr std::size_t kWordStreamLimit = 64 * 1024 * 1024;

// Text and properties are read independently: the text is stored first, so an early return over
// the properties does not lose it.
void readOfficeDocument(GsfInfile* root, const FileFacts& file, DocumentReading& out)
{
    if (file.ext == ".doc" || file.ext == ".dot") {
        bool cut = false;
        std::string text;
        if (const auto doc = readStream(root, "WordDocument", kWordStreamLimit)) {
            // The main stream says which table stream goes with it. An empty name selects the
            // older layout, which word6Text reads from the main stream alone.
            const std::string tableName = wordTableStream(*doc);
            if (!tableName.empty()) {
                if (const auto table = readStream(root, tableName.c_str(), kWordStreamLimit))
                    text = wordText(*doc, *table, cut);
            } else {
                text = word6Text(*doc, cut);
            }
        }
        if (!text.empty()) {
            if (out.docClass.empty())
                out.docClass = dating::documentClassOf(text);
            out.text = std::move(text);
            out.textSource = "document text";
        }
        // Reported apart from the text, so a partial text is kept together with the note.
        if (cut)
            out.notes.push_back("The document's text could not be read in full; it may be damaged or too large.");
    }
    if (file.ext == ".xls" || file.ext == ".xlt")
        out.docClass = "spreadsheet";
    else if (file.ext == ".ppt" || file.ext == ".pps" || file.ext == ".pot")
        out.docClass = "presentation";

    // The stream name begins with the byte 5. An octal escape takes at most three digits, so the
    // letter after it is not swallowed. A document without this stream returns quietly, with no
    // note.
    GObjectRef<GsfInput> summary(gsf_infile_child_by_name(root, "\005SummaryInformation"));
    if (!summary)
        return;
    GObjectRef<GsfDocMetaData> meta(gsf_doc_meta_data_new());
    ErrorRef err;
    // The call returns its error instead of filling a pointer; storing it in the holder gets it
    // freed on both paths.
    err.error = gsf_doc_meta_data_read_from_msole(meta.ptr, summary.ptr);
    if (err.error) {
        out.notes.push_back("The document's properties could not be read; it may be damaged.");
        return;
    }
    // Returns whether a reading was added, so that an implausible time can be treated like a
    // missing one. The date is taken from local time, while the description shows UTC.
    const auto addTime = [&](std::time_t t, const char* label, int strength) {
        const dating::Stamp local = dating::localStamp(t);
        if (!dating::isPlausible(local.date))
            return false;
        out.dates.push_back(dating::stampReading(local, dating::evidence::kMetadataCreated, "document properties",
                                                 dating::confidence::kMedium, strength,
                                                 std::string(label) + " " + utcText(t) + " UTC"));
        return true;
    };
    // For example, a created time of zero or with an implausible date lets the last-saved time in,
    // at strength 40 instead of 48.
    const auto created = metaTime(meta.ptr, GSF_META_NAME_DATE_CREATED);
    // The last-saved time stands in only where the file keeps no created time.
    if (!(created && addTime(*created, "Created", 48))) {
        if (const auto saved = metaTime(meta.ptr, GSF_META_NAME_DATE_MODIFIED))
            addTime(*saved, "Last saved", 40);
    }
    if (auto title = metaString(meta.ptr, GSF_META_NAME_TITLE); !title.empty())
        out.fields["title"] = std::move(title);
    if (auto author = metaString(meta.ptr, GSF_META_NAME_CREATOR); !author.empty())
        out.fields["author"] = std::move(author);
}

// Outlook messages and the binary Word, Excel and PowerPoint formats: both
// are compound files.
class OleReader final : public GuardedReader {
public:
    std::string_view name() const override { return "ole"; }

    bool accepts(const FileFacts& file) const override
    {
        return file.ext == ".msg" ||
               std::find(kOfficeExtensions.begin(), kOfficeExtensions.end(), file.ext) != kOfficeExtensions.end();
    }

    std::string_view failureText() const override { return "The document could not be read; it may be damaged."; }

    void readFile(const FileFacts& file, DocumentReading& out, const std::atomic<bool>&) const override
    {
        initGsf();
        const bool message = file.ext == ".msg";
        // Held here for the whole read, because the message and document functions work on the
        // bare pointer.
        GObjectRef<GsfInfile> root(openCompound(file.path));
        if (!root)
            throw ReadError(message ? "The message could not be read; it is not an Outlook message or it is damaged."
                                    : "The document could not be opened; it may be damaged.");
        if (message)
            readMessage(root.ptr, out);
        else
            readOfficeDocument(root.ptr, file, out);
    }
};

} // namespace

std::shared_ptr<const Reader> makeOleReader()
{
    return std::make_shared<OleReader>();
}

} // namespace dw::engine::documents
