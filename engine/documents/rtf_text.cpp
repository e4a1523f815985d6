/*
 * Turns RTF bytes into plain UTF-8 text plus title, author and creation time, in one forward pass
 * without building a tree. The parser walks the input with a single cursor and keeps a stack of
 * group states; the state on top decides which field receives text, or that it is dropped. ASCII
 * characters go straight to that field, while 8-bit bytes wait in a pending run until something
 * forces a flush through the iconv-backed decoder. Output order therefore depends on flushing
 * before anything else is written and before a group opens or closes. Font and code page settings
 * only affect bytes that come after them.
 */
#include "documents/rtf_text.hpp"

#include "documents/text_extract.hpp"

#include <iconv.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace dw::engine::documents {

namespace {

// Groups whose text is not the document's body.
constexpr std::string_view kSkipped[] = {"colortbl",  "stylesheet",
                                         "pict",      "object",
                                         "header",    "headerl",
                                         "headerr",   "headerf",
                                         "footer",    "footerl",
                                         "footerr",   "footerf",
                                         "fldinst",   "nonshppict",
                                         "shpinst",   "sp",
                                         "xe",        "tc",
                                         "bkmkstart", "bkmkend",
                                         "themedata", "colorschememapping",
                                         "datastore", "latentstyles",
                                         "listtable", "listoverridetable",
                                         "rsidtbl",   "generator",
                                         "xmlnstbl",  "filetbl",
                                         "revtbl",    "pgdsctbl",
                                         "userprops", "template",
                                         "private",   "atnid",
                                         "atnauthor", "docvar"};

// The text is read this far.
constexpr std::size_t kTextLimit = 256 * 1024;

// Control words that stand for a character.
constexpr std::pair<std::string_view, std::string_view> kSymbols[] = {
    {"tab", " "},         {"cell", " "},           {"emspace", " "},        {"enspace", " "},
    {"qmspace", " "},     {"emdash", "\u2014"},    {"endash", "\u2013"},    {"lquote", "\u2018"},
    {"rquote", "\u2019"}, {"ldblquote", "\u201C"}, {"rdblquote", "\u201D"}, {"bullet", "\u2022"}};

// Where the text of a group goes.
enum class Dest { Body, Skip, FontTable, Info, Title, Author, Created, InfoOther };

struct State {
    Dest dest = Dest::Body;
    int font = -1;
    int uc = 1;
    bool htmlOnly = false; // inside \htmlrtf: markup of an HTML original, not its text
};

// The Windows code page of an RTF character set.
int codePageOfCharset(long charset, int fallback)
{
    // The fallback is read when the font is defined, so a document page set later does not alter
    // fonts already in the map.
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    default:
        return fallback; // ANSI, default, symbol: the document's own page
    }
}

// Owns the iconv handles and keeps them open between runs, because a document may switch back and
// forth between the same few code pages.
class Decoder {
public:
    ~Decoder()
    {
        // Failed opens are stored in the map too, as -1, and must not be passed to iconv_close.
        for (auto& [page, cd] : converters_) {
            if (cd != reinterpret_cast<iconv_t>(-1))
                iconv_close(cd);
        }
    }

    // Appends `bytes`, in code page `page`, to `out` as UTF-8.
    void decode(int page, const std::string& bytes, std::string& out)
    {
        // Windows-1252 needs no iconv. Page 0 takes the same path, as does any page iconv cannot
        // open further down, so text in an unknown page still comes out, read as 1252.
        if (page == 1252 || page == 0) {
            for (char c : bytes)
                appendUtf8(out, fromCp1252(static_cast<unsigned char>(c)));
            return;
        }
        // 65001 is UTF-8. toUtf8 passes valid bytes through and reads the run as 1252 when
        // validation fails.
        if (page == 65001) {
            out += toUtf8(bytes);
            return;
        }
        iconv_t cd = converter(page);
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            for (char c : bytes)
                appendUtf8(out, fromCp1252(static_cast<unsigned char>(c)));
            return;
        }
        // The handle is shared by all runs of this page, so any shift state left by an earlier run
        // is cleared first.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // Four output bytes per input byte is the longest UTF-8 sequence, so a full buffer is not
        // what stops a conversion early; the error branch can treat a failure as bad input.
        std::string buffer(bytes.size() * 4 + 8, '\0');
        char* src = const_cast<char*>(bytes.data());
        std::size_t inLeft = bytes.size();
        while (inLeft > 0) {
            char* dst = buffer.data();
            std::size_t outLeft = buffer.size();
            // iconv advances src and lowers inLeft even when it fails, so the good characters
            // before a bad byte are appended first. For "A", a bad byte, "B", the loop writes A,
            // then U+FFFD, then B on the next round.
            const auto rc = iconv(cd, &src, &inLeft, &dst, &outLeft);
            out.append(buffer.data(), buffer.size() - outLeft);
            if (rc == static_cast<std::size_t>(-1)) {
                if (inLeft == 0)
                    break;
                // A byte the page does not define: a replacement, then on.
                appendUtf8(out, 0xFFFD);
                // Stepping over exactly one byte guarantees progress, and the next byte gets its
                // own chance to start a character. An incomplete character at the end of a run is
                // handled the same way.
                ++src;
                --inLeft;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
    }

private:
    iconv_t converter(int page)
    {
        const auto it = converters_.find(page);
        if (it != converters_.end())
            return it->second;
        char name[32];
        if (page == 10000)
            std::snprintf(name, sizeof name, "MACINTOSH");
        else
            std::snprintf(name, sizeof name, "CP%d", page);
        iconv_t cd = iconv_open("UTF-8", name);
        // A failed open is remembered as well, so an unsupported page costs one iconv_open and not
        // one per run.
        converters_[page] = cd;
        return cd;
    }

    std::map<int, iconv_t> converters_;
};

// Meant for one use: run() moves the result out, and pendingSink_ points into doc_ while parsing.
class Parser {
public:
    explicit Parser(std::string_view rtf) : rtf_(rtf) {}

    RtfDocument run()
    {
        // The base state sits below every group. It gives state() something to return before the
        // first '{' and after a surplus '}'.
        states_.emplace_back();
        while (i_ < rtf_.size() && doc_.text.size() < kTextLimit) {
            const char c = rtf_[i_];
            if (c == '{') {
                // Pending bytes belong to the state they were read in, so they are written before
                // the stack changes.
                flush();
                states_.push_back(states_.back());
                ++i_;
                // {\* marks a destination that readers may ignore if they do not know it. All of
                // them are skipped here, before the name that follows is looked at.
                if (rtf_.substr(i_, 2) == "\\*") {
                    states_.back().dest = Dest::Skip;
                    i_ += 2;
                }
            } else if (c == '}') {
                flush();
                // The base entry is kept even when closing braces outnumber opening ones; popping
                // it would leave state() without an element.
                if (states_.size() > 1)
                    states_.pop_back();
                ++i_;
            } else if (c == '\\') {
                control();
            } else {
                // Raw line breaks in RTF source only wrap the file. Real breaks arrive as control
                // words such as \par.
                if (c != '\r' && c != '\n')
                    put(c);
                ++i_;
            }
        }
        flush();
        doc_.created = created();
        return std::move(doc_);
    }

private:
    State& state() { return states_.back(); }

    // Returns the field that text should go to now, or null to drop it. Font names, skipped groups
    // and the remaining info entries end in the default case.
    std::string* sink()
    {
        if (state().htmlOnly)
            return nullptr;
        switch (state().dest) {
        case Dest::Body:
            return &doc_.text;
        case Dest::Title:
            return &doc_.title;
        case Dest::Author:
            return &doc_.author;
        default:
            return nullptr;
        }
    }

    int codePage()
    {
        // A font with no known character set, or no font at all, falls back to the document's
        // page.
        const auto it = fonts_.find(state().font);
        return it != fonts_.end() ? it->second : documentPage_;
    }

    // A byte of text: 7-bit at once, 8-bit gathered for its code page.
    void put(char c)
    {
        std::string* out = sink();
        if (!out)
            return;
        // The flush keeps the order: earlier 8-bit bytes must reach the output before this
        // character.
        if (static_cast<unsigned char>(c) < 0x80) {
            flush();
            *out += c;
            return;
        }
        const int page = codePage();
        // A run has one page and one sink. Bytes are gathered because a double-byte character
        // arrives in pieces: \'82\'a0 in page 932 is one kana, which neither byte would give
        // alone.
        if (!pending_.empty() && (pendingPage_ != page || pendingSink_ != out))
            flush();
        pending_ += c;
        pendingPage_ = page;
        pendingSink_ = out;
    }

    void putText(std::string_view text)
    {
        flush();
        if (std::string* out = sink())
            *out += text;
    }

    void putCodePoint(long v)
    {
        flush();
        if (v < 0)
            v += 65536;
        std::string* out = sink();
        if (!out)
            return;
        const auto u = static_cast<char32_t>(v);
        if (u >= 0xD800 && u < 0xDC00) {
            highSurrogate_ = u;
            return;
        }
        if (u >= 0xDC00 && u < 0xE000 && highSurrogate_) {
            appendUtf8(*out, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (u - 0xDC00));
        } else if (u < 0xD800 || u >= 0xE000) {
            appendUtf8(*out, u);
        }
        highSurrogate_ = 0;
    }

    void flush()
    {
        if (pending_.empty())
            return;
        // Writes to the sink remembered with the bytes, not to the current one, so a change of
        // destination in between cannot misplace them.
        decoder_.decode(pendingPage_, pending_, *pendingSink_);
        pending_.clear();
    }

    // Reads one control starting at its backslash and leaves the cursor behind it. Escaped
    // characters are dealt with here; named words are passed to word_ with their parameter.
    void control()
    {
        ++i_;
        if (i_ >= rtf_.size())
            return;
        const char d = rtf_[i_];
        if (d == '\\' || d == '{' || d == '}') {
            put(d);
            ++i_;
            return;
        }
        if (d == '\'') {
            if (i_ + 2 < rtf_.size() && std::isxdigit(static_cast<unsigned char>(rtf_[i_ + 1])) &&
                std::isxdigit(static_cast<unsigned char>(rtf_[i_ + 2]))) {
                const auto v = std::stoi(std::string(rtf_.substr(i_ + 1, 2)), nullptr, 16);
                // The byte goes through put() and not straight to the output, since its meaning
                // depends on the current font's page.
                put(static_cast<char>(v));
            }
            i_ += 3;
            return;
        }
        // Control symbols are a single non-letter. \~ becomes a plain space and \_ a plain hyphen;
        // others, such as the optional hyphen \-, leave no text.
        if (!std::isalpha(static_cast<unsigned char>(d))) {
            if (d == '~')
                putText(" ");
            else if (d == '_')
                putText("-");
            else if ((d == '\n' || d == '\r') && state().dest == Dest::Body)
                putText("\n");
            ++i_;
            return;
        }
        std::string word;
        while (i_ < rtf_.size() && std::isalpha(static_cast<unsigned char>(rtf_[i_])) && word.size() < 32)
            word += rtf_[i_++];
        // A numeric parameter, kept within ±10^6 (RTF allows 32 bits).
        bool hasParam = false;
        long param = 0;
        if (i_ < rtf_.size() && (rtf_[i_] == '-' || std::isdigit(static_cast<unsigned char>(rtf_[i_])))) {
            const bool negative = rtf_[i_] == '-';
            if (negative)
                ++i_;
            while (i_ < rtf_.size() && std::isdigit(static_cast<unsigned char>(rtf_[i_]))) {
                // Capping inside the loop keeps the sum from overflowing even a 32-bit long, while
                // the remaining digits are still consumed and do not leak into the text.
                param = std::min(param * 10 + (rtf_[i_] - '0'), 1000000L);
                hasParam = true;
                ++i_;
            }
            if (negative)
                param = -param;
        }
        // One space after a control word is its delimiter and not text; a second space would be.
        if (i_ < rtf_.size() && rtf_[i_] == ' ')
            ++i_;
        word_(word, hasParam, param);
    }

    // Applies a control word to the current group. The order of the tests matters: each
    // destination claims its own words first, and what reaches the end is body formatting.
    void word_(const std::string& word, bool hasParam, long param)
    {
        State& s = state();
        // Must come before the Skip test: pictures are skipped groups, and raw bytes read as RTF
        // could contain braces that upset the group stack.
        if (word == "bin") {
            // Raw binary data of the given length, whatever the group.
            i_ += static_cast<std::size_t>(std::clamp(param, 0L, static_cast<long>(rtf_.size() - i_)));
            return;
        }
        // Groups nested in a skipped one inherit Skip by copy, and this return stops any word
        // inside from switching it back.
        if (s.dest == Dest::Skip)
            return;
        if (word == "fonttbl") {
            s.dest = Dest::FontTable;
            return;
        }
        // Here \f names the font being defined instead of selecting one. A \cpg after \fcharset
        // replaces the page derived from the character set.
        if (s.dest == Dest::FontTable) {
            if (word == "f" && hasParam)
                fontDef_ = static_cast<int>(param);
            else if (word == "fcharset" && hasParam)
                fonts_[fontDef_] = codePageOfCharset(param, documentPage_);
            else if (word == "cpg" && hasParam && param > 0)
                fonts_[fontDef_] = static_cast<int>(param);
            return;
        }
        if (word == "info") {
            s.dest = Dest::Info;
            return;
        }
        // The control word inside each info entry's own group picks its field. An entry such as
        // \operator becomes InfoOther, for which sink() returns null.
        if (s.dest == Dest::Info) {
            if (word == "title")
                s.dest = Dest::Title;
            else if (word == "author")
                s.dest = Dest::Author;
            else if (word == "creatim")
                s.dest = Dest::Created;
            else
                s.dest = Dest::InfoOther;
            return;
        }
        if (s.dest == Dest::Created) {
            if (hasParam) {
                if (word == "yr")
                    year_ = param;
                else if (word == "mo")
                    month_ = param;
                else if (word == "dy")
                    day_ = param;
                else if (word == "hr")
                    hour_ = param;
                else if (word == "min")
                    minute_ = param;
                else if (word == "sec")
                    second_ = param;
            }
            return;
        }
        // Only the rest of this group is dropped; its closing brace brings back the parent's
        // destination.
        if (std::find(std::begin(kSkipped), std::end(kSkipped), word) != std::end(kSkipped)) {
            s.dest = Dest::Skip;
            return;
        }
        if (word == "ansicpg" && hasParam && param > 0) {
            documentPage_ = static_cast<int>(param);
        } else if (word == "mac") {
            documentPage_ = 10000;
        } else if (word == "pc") {
            documentPage_ = 437;
        } else if (word == "pca") {
            documentPage_ = 850;
        } else if (word == "deff" && hasParam) {
            // Text before any \f is in the default font.
            for (State& open : states_) {
                if (open.font < 0)
                    open.font = static_cast<int>(param);
            }
        } else if (word == "f" && hasParam) {
            flush();
            s.font = static_cast<int>(param);
        } else if (word == "uc" && hasParam) {
            s.uc = static_cast<int>(std::clamp(param, 0L, 8L));
        } else if (word == "htmlrtf") {
            flush();
            // \htmlrtf and \htmlrtf1 switch text off, \htmlrtf0 switches it on again.
            s.htmlOnly = !hasParam || param != 0;
        } else if (word == "u" && hasParam) {
            putCodePoint(param);
            skipFallback(s.uc);
        } else if (s.dest != Dest::Body) {
            return;
        } else if (word == "par" || word == "line" || word == "row" || word == "sect" || word == "page") {
            putText("\n");
        } else {
            for (const auto& [name, text] : kSymbols) {
                if (word == name) {
                    putText(text);
                    break;
                }
            }
        }
    }

    // The characters standing in for a \uN for readers without Unicode.
    void skipFallback(int count)
    {
        // A brace ends the skipping early, since swallowing it would unbalance the groups. A \'hh
        // escape counts as one character although it takes four bytes.
        for (int k = 0; k < count && i_ < rtf_.size(); ++k) {
            if (rtf_[i_] == '{' || rtf_[i_] == '}')
                break;
            if (rtf_[i_] == '\\' && i_ + 1 < rtf_.size() && rtf_[i_ + 1] == '\'')
                i_ += 4;
            else
                ++i_;
        }
    }

    std::string created() const
    {
        // Fields that were not given stay at -1 and fail these ranges, so a missing or implausible
        // date yields an empty string.
        if (year_ < 1000 || year_ > 9999 || month_ < 1 || month_ > 12 || day_ < 1 || day_ > 31)
            return {};
        char buf[32];
        // Hour and minute are needed for a clock, seconds are not: 2019, 3, 5, 14, 7 gives
        // "2019-03-05T14:07:00". Without a usable hour or minute only the date is written.
        if (hour_ >= 0 && hour_ < 24 && minute_ >= 0 && minute_ < 60) {
            std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ldT%02ld:%02ld:%02ld", year_, month_, day_, hour_, minute_,
                          second_ >= 0 && second_ < 60 ? second_ : 0L);
        } else {
            std::snprintf(buf, sizeof buf, "%04ld-%02ld-%02ld", year_, month_, day_);
        }
        return buf;
    }

    std::string_view rtf_;
    std::size_t i_ = 0;
    std::vector<State> states_;
    RtfDocument doc_;
    Decoder decoder_;
    std::map<int, int> fonts_; // font number → code page
    int fontDef_ = -1;
    int documentPage_ = 1252;
    std::string pending_;
    int pendingPage_ = 1252;
    std::string* pendingSink_ = nullptr;
    char32_t highSurrogate_ = 0;
    long year_ = -1, month_ = -1, day_ = -1, hour_ = -1, minute_ = -1, second_ = -1;
};

} // namespace

RtfDocument readRtf(std::string_view rtf)
{
    return Parser(rtf).run();
}

std::string textFromRtf(std::string_view rtf)
{
    return readRtf(rtf).text;
}

} // namespace dw::engine::documents
