#include "naming/title.hpp"

#include "dating/text_dates.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace dw::engine::naming {

namespace {

// Reply and forward prefixes, lower-cased: English, German (AW, WG), the
// Nordic languages (SV, VS, VB, VL, FS), French (TR), Italian (R, I, Rif),
// Spanish (RV), Portuguese (Enc, Res), Dutch (Antw, Doorst), Polish (Odp, PD),
// Turkish, the Baltic and South Slavic languages, Hungarian, Greek, Russian,
// Chinese, Japanese and Korean.
constexpr std::string_view kReplyPrefixes[] = {
    "re",  "fwd",  "fw",    "aw",   "wg",         "sv",   "vs",   "vb",   "vl",   "fs",   "tr",   "r",    "i",   "rif",
    "rv",  "enc",  "res",   "antw", "doorst",     "odp",  "pd",   "ynt",  "ilt",  "İlt",  "ats",  "pers", "atb", "pārs",
    "odg", "posl", "prosl", "vá",   "továbbítás", "απ",   "σχετ", "πρθ",  "ΑΠ",   "ΣΧΕΤ", "ΠΡΘ",  "отв",  "пер", "Отв",
    "Пер", "ОТВ",  "ПЕР",   "回复", "回覆",       "转发", "轉寄", "答复", "返信", "転送", "답장", "전달"};

// Labels of a letter's or a printed message's header lines.
constexpr std::string_view kHeaderLabels[] = {
    "from",     "to",        "cc",        "bcc",      "date",     "sent",         "von",       "an",
    "gesendet", "datum",     "de",        "à",        "a",        "envoyé",       "para",      "enviado",
    "fecha",    "da",        "inviato",   "data",     "van",      "aan",          "verzonden", "od",
    "do",       "wysłano",   "från",      "till",     "skickat",  "fra",          "til",       "sendt",
    "tel",      "tel.",      "telephone", "phone",    "fax",      "mobile",       "mob",       "telefon",
    "tél",      "téléphone", "teléfono",  "telefono", "email",    "e-mail",       "web",       "internet",
    "iban",     "bic",       "swift",     "vat",      "ust-idnr", "steuernummer", "page",      "seite"};

// Labels of a subject line, whose rest is the subject.
constexpr std::string_view kSubjectLabels[] = {"subject", "betreff",  "betr",      "betr.", "objet", "asunto",
                                               "oggetto", "assunto",  "onderwerp", "temat", "ämne",  "emne",
                                               "aihe",    "concerne", "ref",       "ref.",  "re",    "referente"};

// Endings of street names in the languages the finder reads: "High Street",
// "Hauptstraße", "Kerkstraat", "Storgatan", "Vestergade", "Via Roma".
constexpr std::string_view kStreetWords[] = {
    "street",   "st",      "st.",    "road",   "rd",      "rd.",    "avenue",   "ave",     "ave.",   "lane",
    "drive",    "dr.",     "way",    "close",  "place",   "square", "crescent", "terrace", "court",  "boulevard",
    "blvd",     "highway", "hwy",    "straße", "strasse", "str.",   "str",      "weg",     "gasse",  "allee",
    "platz",    "damm",    "ufer",   "rue",    "bd",      "chemin", "impasse",  "quai",    "via",    "viale",
    "piazza",   "corso",   "vicolo", "calle",  "avenida", "av.",    "plaza",    "paseo",   "camino", "rua",
    "travessa", "largo",   "straat", "laan",   "plein",   "gracht", "kade",     "steeg",   "ulica",  "ul.",
    "aleja",    "al.",     "utca",   "út",     "gatan",   "gata",   "vägen",    "väg",     "gade",   "vej",
    "gate",     "veien",   "vei",    "katu",   "tie"};

constexpr std::string_view kPostBoxes[] = {"p.o. box", "po box",          "p.o.box", "postfach",         "b.p.",
                                           "apartado", "casella postale", "postbus", "skrytka pocztowa", "box "};

constexpr std::string_view kSalutations[] = {"dear ",  "sehr geehrte", "liebe ",   "lieber ", "hallo ",  "cher ",
                                             "chère ", "madame",       "monsieur", "bonjour", "estimad", "querid",
                                             "egregi", "gentil",       "caro ",    "cara ",   "geachte", "beste ",
                                             "hello",  "hi ",          "szanown",  "hej ",    "hei ",    "prezad"};

// Titles and text are read this far.
constexpr std::size_t kLineLimit = 12;
constexpr std::size_t kHeadLimit = 4000;
constexpr std::size_t kMaxTitleBytes = 160;
constexpr std::size_t kMaxTitleWords = 14;

std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    // A no-break space, as UTF-8, at either end.
    while (s.starts_with("\xC2\xA0"))
        s = trim(s.substr(2));
    while (s.ends_with("\xC2\xA0"))
        s = trim(s.substr(0, s.size() - 2));
    return s;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool oneOf(std::string_view word, const auto& list)
{
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

// The length of a colon at the front of `s` (ASCII or full-width), or 0.
std::size_t colonAt(std::string_view s)
{
    if (s.starts_with(':'))
        return 1;
    if (s.starts_with("\xEF\xBC\x9A"))
        return 3;
    return 0;
}

// "Word:" or "Word :" at the front of `line`: the lower-cased word and what
// follows the colon; nothing when the line does not start so.
bool labelAt(std::string_view line, std::string& word, std::string_view& rest)
{
    std::size_t i = 0;
    while (i < line.size() && line[i] != ' ' && !colonAt(line.substr(i)) && line[i] != '[' && line[i] != '(' &&
           line[i] != '^')
        ++i;
    if (i == 0 || i > 40)
        return false;
    word = dating::lowerText(line.substr(0, i));
    std::size_t j = i;
    // A count some clients add: "Re[2]:", "AW(3):", "Re^2:".
    if (j < line.size() && (line[j] == '[' || line[j] == '(' || line[j] == '^')) {
        const char close = line[j] == '[' ? ']' : line[j] == '(' ? ')' : '\0';
        ++j;
        while (j < line.size() && isDigit(line[j]))
            ++j;
        if (close) {
            if (j >= line.size() || line[j] != close)
                return false;
            ++j;
        }
    }
    while (j < line.size() && line[j] == ' ')
        ++j;
    const std::size_t colon = colonAt(line.substr(j));
    if (!colon)
        return false;
    rest = trim(line.substr(j + colon));
    return true;
}

std::vector<std::string_view> words(std::string_view line)
{
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ')
            ++i;
        if (i > start)
            out.push_back(line.substr(start, i - start));
    }
    return out;
}

bool allDigits(std::string_view w)
{
    return !w.empty() && std::all_of(w.begin(), w.end(), isDigit);
}

// A house number ("12", "221B", "12a", "5-7") or a postcode ("75001").
bool isNumberWord(std::string_view w)
{
    std::size_t digits = 0;
    while (digits < w.size() && (isDigit(w[digits]) || w[digits] == '-'))
        ++digits;
    if (digits == 0 || !isDigit(w[0]) || digits > 6)
        return false;
    const std::string_view rest = w.substr(digits);
    return rest.empty() || (rest.size() == 1 && std::isalpha(static_cast<unsigned char>(rest[0]))) || rest == ",";
}

// "SW1A 1AA", "EC2 4PQ": the outward and inward codes of a British postcode.
bool isBritishPostcode(std::string_view a, std::string_view b)
{
    const auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (a.size() < 2 || a.size() > 4 || b.size() != 3 || !upper(a[0]) || !isDigit(b[0]) || !upper(b[1]) || !upper(b[2]))
        return false;
    return std::all_of(a.begin(), a.end(), [&](char c) { return upper(c) || isDigit(c); }) &&
           std::any_of(a.begin(), a.end(), isDigit);
}

bool looksLikeAddress(std::string_view line, std::string_view lower)
{
    if (lower.find('@') != std::string_view::npos || lower.find("://") != std::string_view::npos ||
        lower.starts_with("www."))
        return true;
    for (auto box : kPostBoxes) {
        if (lower.starts_with(box))
            return true;
    }
    const auto ws = words(line);
    const auto lws = words(lower);
    if (ws.empty())
        return false;
    // "12 High Street", "75001 Paris", "D-10115 Berlin".
    const std::string_view first = ws[0];
    const bool countryCode = first.size() >= 6 && first[1] == '-' &&
                             std::isupper(static_cast<unsigned char>(first[0])) && allDigits(first.substr(2));
    // A leading year opens a title ("2019 Annual Report"), not an address.
    const bool year = first.size() == 4 && allDigits(first) && (first.starts_with("19") || first.starts_with("20"));
    if (ws.size() >= 2 && ((isNumberWord(first) && !year) || countryCode))
        return true;
    bool number = false, street = false;
    for (std::size_t k = 0; k < lws.size(); ++k) {
        std::string_view w = lws[k];
        while (!w.empty() && w.back() == ',')
            w.remove_suffix(1);
        number = number || isNumberWord(ws[k]);
        if (oneOf(w, kStreetWords))
            street = true;
        for (std::string_view ending : {"straße", "strasse", "straat", "gatan", "gade", "vägen", "veien", "katu"}) {
            if (w.size() > ending.size() && w.ends_with(ending))
                street = true;
        }
        if (k + 1 < ws.size() && isBritishPostcode(ws[k], ws[k + 1]))
            return true;
    }
    if (street && number)
        return true;
    // "Springfield, IL 62704": a state and a ZIP code at the end.
    if (ws.size() >= 3) {
        const auto zip = ws.back();
        const auto state = ws[ws.size() - 2];
        if ((zip.size() == 5 || zip.size() == 10) && allDigits(zip.substr(0, 5)) && state.size() == 2 &&
            std::isupper(static_cast<unsigned char>(state[0])) && std::isupper(static_cast<unsigned char>(state[1])))
            return true;
    }
    return false;
}

// Letters and digits of a line; any character beyond ASCII counts as a letter.
void countCharacters(std::string_view line, std::size_t& letters, std::size_t& digits)
{
    letters = digits = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if (isDigit(static_cast<char>(c)))
            ++digits;
        else if (std::isalpha(c) || (c >= 0xC0)) // the lead byte of a character beyond ASCII
            ++letters;
    }
}

// The title a line gives, or nothing when it does not read like one.
std::string titleOfLine(std::string_view line)
{
    std::string label;
    std::string_view rest;
    const bool labelled = labelAt(line, label, rest);
    if (labelled && oneOf(label, kSubjectLabels))
        line = rest;
    else if (labelled && oneOf(label, kHeaderLabels))
        return {};
    const std::string title = withoutReplyPrefixes(line);
    line = title;
    if (line.empty() || line.size() > kMaxTitleBytes || words(line).size() > kMaxTitleWords)
        return {};
    if (line.back() == ',' || line.back() == ';')
        return {};
    std::size_t letters = 0, digits = 0;
    countCharacters(line, letters, digits);
    if (letters < 2 || letters < digits)
        return {};
    const std::string lower = dating::lowerText(line);
    for (auto s : kSalutations) {
        if (lower.starts_with(s))
            return {};
    }
    if (looksLikeAddress(line, lower) || !dating::findDates(line).empty())
        return {};
    return title;
}

} // namespace

std::string withoutReplyPrefixes(std::string_view title)
{
    title = trim(title);
    for (;;) {
        std::string word;
        std::string_view rest;
        if (!labelAt(title, word, rest) || !oneOf(word, kReplyPrefixes))
            break;
        title = rest;
    }
    return std::string(title);
}

std::string titleFromText(std::string_view text)
{
    text = text.substr(0, std::min(text.size(), kHeadLimit));
    std::size_t start = 0;
    for (std::size_t n = 0; n < kLineLimit && start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        if (line.empty())
            continue;
        ++n;
        std::string title = titleOfLine(line);
        while (!title.empty() && std::string_view(" .,:;-").find(title.back()) != std::string_view::npos)
            title.pop_back();
        if (!title.empty())
            return title;
    }
    return {};
}

} // namespace dw::engine::naming
