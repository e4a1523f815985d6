#include "dating/evidence.hpp"

#include "settings/settings.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

namespace dw::engine::dating {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f'; }

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

bool hasLetter(std::string_view s)
{
    for (char c : s) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0xC0)
            return true;
    }
    return false;
}

// Whether `word` occurs in `hay` (both lower-case) starting at a word boundary.
bool mentions(std::string_view hay, std::string_view word)
{
    std::size_t at = 0;
    while ((at = hay.find(word, at)) != std::string_view::npos) {
        const bool startOk = at == 0 || !std::isalpha(static_cast<unsigned char>(hay[at - 1]));
        if (startOk)
            return true;
        ++at;
    }
    return false;
}

// Whether `hay` ends with `word` as a label, allowing trailing ':' '.' '-' and blanks.
bool endsWithLabel(std::string_view hay, std::string_view word)
{
    std::string_view h = hay;
    while (!h.empty() && (isBlank(h.back()) || h.back() == ':' || h.back() == '.' || h.back() == '-'
                          || h.back() == ',' || h.back() == '#' || h.back() == '|'))
        h.remove_suffix(1);
    if (h.size() < word.size() || h.substr(h.size() - word.size()) != word)
        return false;
    const std::size_t at = h.size() - word.size();
    return at == 0 || !std::isalpha(static_cast<unsigned char>(h[at - 1]));
}

template <std::size_t N>
bool anyMention(std::string_view hay, const std::array<std::string_view, N>& words)
{
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return mentions(hay, w); });
}

constexpr std::array<std::string_view, 20> kExecutionCues = {
    "made this", "made on", "made the", "dated this", "dated the", "executed", "entered into this",
    "entered into on", "signed", "witness whereof", "given under my hand", "unterzeichnet", "unterschrieben",
    "signé", "fait à", "firmado", "firmato", "ondertekend", "assinado", "sworn"};

constexpr std::array<std::string_view, 47> kLabels = {
    "invoice date", "date of invoice", "statement date", "bill date", "billing date", "date of issue",
    "issue date", "issued on", "issued", "letter date", "document date", "tax point", "receipt date",
    "date of this", "closing date", "statement closing date", "as at", "as of", "dated", "date",
    "datum", "rechnungsdatum", "ausstellungsdatum", "belegdatum", "date de facture", "date d'émission",
    "fecha de emisión", "fecha de factura", "fecha", "data", "data di emissione", "data da fatura",
    "factuurdatum", "datum factuur", "du", "le", "den", "am", "il", "sent", "gesendet", "envoyé", "enviado",
    "on", "effective date", "date signed", "held on"};

constexpr std::array<std::string_view, 17> kBirth = {
    "born", "birth", "dob", "d.o.b", "geboren", "geb.", "né le", "née le", "nato il", "nata il", "nacido",
    "nacida", "nascimento", "date de naissance", "geburtsdatum", "fecha de nacimiento", "geboortedatum"};
constexpr std::array<std::string_view, 8> kDeath = {"died", "death", "deceased", "gestorben", "décédé",
                                                    "sterbe", "fallecido", "overleden"};
constexpr std::array<std::string_view, 18> kDue = {
    "due", "pay by", "payable", "paid by", "payment by", "deadline", "fällig", "zahlbar", "échéance", "echeance",
    "vencimiento", "scadenza", "vervaldatum", "on or before", "no later than", "spätestens", "respond by",
    "reply by"};
constexpr std::array<std::string_view, 13> kExpiry = {
    "expire", "expiry", "expiration", "valid until", "valid to", "valid through", "valid till", "good through",
    "gültig bis", "valable jusqu", "bis zum", "renewal", "renew"};
// Words that make a date some other date only right before it.
constexpr std::array<std::string_view, 16> kBoundaryWords = {
    "by", "before", "until", "till", "from", "since", "after", "to", "bis", "ab", "seit", "dal", "desde",
    "depuis", "vanaf", "tot"};
constexpr std::array<std::string_view, 7> kPrinted = {"printed", "print date", "generated", "downloaded",
                                                      "gedruckt", "imprimé", "run date"};
constexpr std::array<std::string_view, 11> kPeriod = {
    "period", "between", "zeitraum", "période", "periodo", "holdings at", "balance at", "effective from",
    "starting", "commencing", "member since"};
constexpr std::array<std::string_view, 13> kOrder = {"order", "ordered", "delivery", "delivered", "shipped",
                                                     "dispatch", "lieferdatum", "livraison", "entrega",
                                                     "purchase date", "service date", "event date", "booked"};
constexpr std::array<std::string_view, 9> kRecorded = {"recorded", "filed", "registered", "received", "eingang",
                                                       "eingegangen", "reçu le", "stamped", "lodged"};
constexpr std::array<std::string_view, 20> kReference = {
    "your letter", "letter of", "letter dated", "lease dated", "agreement dated", "deed dated", "contract dated",
    "will dated", "vom", "anfrage", "enquiry", "inquiry", "your ref", "re:", "wrote:", "schrieb", "a écrit",
    "escribió", "ha scritto", "original message"};
constexpr std::array<std::string_view, 14> kEvent = {
    "hearing", "meeting", "appointment", "take place", "taking place", "completion", "terrà", "assemblea",
    "scheduled", "will be held", "findet", "aura lieu", "se celebrará", "reunión"};

std::string monthYearText(const CivilDate& d)
{
    return std::to_string(d.day) + " " + monthName(d.month) + " " + std::to_string(d.year);
}

// The line around a byte offset.
struct LineAt {
    std::size_t begin;
    std::size_t end;
    int index;     // among the lines with text
};

struct Lines {
    std::vector<std::pair<std::size_t, std::size_t>> spans; // lines with text
    LineAt at(std::size_t offset) const
    {
        auto it = std::upper_bound(spans.begin(), spans.end(), offset,
                                   [](std::size_t o, const auto& span) { return o < span.first; });
        if (it == spans.begin())
            return {0, 0, 0};
        --it;
        return {it->first, it->second, static_cast<int>(it - spans.begin())};
    }
};

Lines linesOf(std::string_view text)
{
    Lines lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n') {
            if (!trim(text.substr(start, i - start)).empty())
                lines.spans.emplace_back(start, i);
            start = i + 1;
        }
    }
    return lines;
}

std::string quoteOf(std::string_view text, const LineAt& line, const TextDate& d)
{
    // From a little before the date to its end, on its line.
    std::size_t b = d.begin > line.begin + 48 ? d.begin - 48 : line.begin;
    while (b > line.begin && b < d.begin && text[b - 1] != ' ')
        ++b; // start at a word
    std::size_t e = std::min(line.end, d.end + 24);
    while (e < line.end && e > d.end && text[e] != ' ')
        --e;
    std::string q(trim(text.substr(b, e - b)));
    if (q.size() > 120)
        q = std::string(text.substr(d.begin, d.end - d.begin));
    return q;
}

// The heading over a column of a table row: the words of the line above
// (a line of words only) that stand over the same characters.
std::string columnHeading(std::string_view above, std::size_t column, std::size_t width)
{
    if (above.find_first_of("0123456789") != std::string_view::npos || !hasLetter(above) || column >= above.size())
        return {};
    std::size_t b = column > 1 ? column - 1 : 0;
    std::size_t e = std::min(above.size(), column + std::max<std::size_t>(width, 4));
    // Widen to whole words, but not across a gap of two blanks (the next column).
    while (b > 0 && !(above[b - 1] == ' ' && (b < 2 || above[b - 2] == ' ')))
        --b;
    while (e < above.size() && !(above[e] == ' ' && (e + 1 >= above.size() || above[e + 1] == ' ')))
        ++e;
    const std::string_view heading = trim(above.substr(b, e - b));
    return heading.size() <= 40 ? std::string(heading) : std::string();
}

bool quotedMail(std::string_view lineText) { return !lineText.empty() && trim(lineText).starts_with(">"); }

} // namespace

bool preferDayFirst(DayOrder order)
{
    if (order == DayOrder::DayFirst)
        return true;
    if (order == DayOrder::MonthFirst)
        return false;
    return settings::localeDateOrder() != "month";
}

std::vector<ScoredDate> scoreTextDates(std::string_view text, DayOrder order)
{
    const std::vector<TextDate> found = findDates(text);
    std::vector<ScoredDate> out;
    if (found.empty())
        return out;

    // Settle the day/month order once for the document.
    int onlyDay = 0, onlyMonth = 0;
    for (const auto& f : found) {
        if (f.form != DateForm::Numeric && f.form != DateForm::Compact)
            continue;
        if (f.dayFirstValid && !f.monthFirstValid)
            ++onlyDay;
        else if (f.monthFirstValid && !f.dayFirstValid)
            ++onlyMonth;
    }
    const bool settled = onlyDay != onlyMonth;
    const bool dayFirst = settled ? onlyDay > onlyMonth : preferDayFirst(order);

    const Lines lines = linesOf(text);
    const int lineCount = static_cast<int>(lines.spans.size());
    const std::string lowered = lowerText(text);
    // Dates below a forwarded or quoted message belong to that message.
    std::size_t quotedFrom = std::string::npos;
    for (std::string_view marker : {"-----original message", "---------- forwarded message", "begin forwarded message",
                                    "-------- original", "-------- weitergeleitete"}) {
        quotedFrom = std::min(quotedFrom, lowered.find(marker));
    }

    for (std::size_t n = 0; n < found.size(); ++n) {
        const TextDate& f = found[n];
        // A range is weighed as one span: what follows its start is its end.
        const std::size_t spanEnd = f.rangeStart && n + 1 < found.size() && found[n + 1].rangeEnd
            ? std::max(f.end, found[n + 1].end)
            : f.end;
        ScoredDate s;
        s.found = f;
        s.date = f.reading(dayFirst);
        s.ambiguous = f.orderOpen() && !settled;
        const LineAt line = lines.at(f.begin);
        const std::string_view lineText = std::string_view(lowered).substr(line.begin, line.end - line.begin);
        const std::string_view before = std::string_view(lowered).substr(line.begin, f.begin - line.begin);
        const std::string_view after
            = std::string_view(lowered).substr(spanEnd, line.end > spanEnd ? line.end - spanEnd : 0);
        // The words just before the date weigh most; a label may also stand on the line above.
        std::string_view near = before.size() > 40 ? before.substr(before.size() - 40) : before;
        std::string nearOrAbove(near);
        if (trim(before).empty() && line.index > 0) {
            const auto& prev = lines.spans[static_cast<std::size_t>(line.index - 1)];
            const std::string_view prevText = std::string_view(lowered).substr(prev.first, prev.second - prev.first);
            // Only a label right above: no blank line between, no figures in it.
            const std::string_view gap = std::string_view(lowered).substr(prev.second, line.begin - prev.second);
            const bool adjacent = std::count(gap.begin(), gap.end(), '\n') <= 1;
            if (prevText.size() <= 40 && adjacent && prevText.find_first_of("0123456789") == std::string_view::npos)
                nearOrAbove = std::string(prevText) + " ";
        }
        // In a table the label is the column heading above the date.
        const bool ownLabel = std::any_of(kLabels.begin(), kLabels.end(),
                                          [&](std::string_view l) { return endsWithLabel(near, l); });
        if (!ownLabel && !trim(before).empty() && line.index > 0) {
            const auto& prev = lines.spans[static_cast<std::size_t>(line.index - 1)];
            const std::string_view prevText = std::string_view(lowered).substr(prev.first, prev.second - prev.first);
            const std::string heading = columnHeading(prevText, f.begin - line.begin, f.end - f.begin);
            if (!heading.empty())
                nearOrAbove = std::string(near) + " | " + heading;
        }

        int score = 55;
        s.kind = evidence::kBodyText;
        const std::string_view beforeTrim = trim(before);
        const std::string_view afterTrim = trim(after);
        // A dateline: the date alone on its line, maybe after a place ("Hamburg, 21.01.2020").
        bool alone = !hasLetter(afterTrim) || afterTrim.size() <= 12;
        if (alone && !beforeTrim.empty()) {
            const bool place = beforeTrim.back() == ',' && beforeTrim.size() <= 32
                && std::count(beforeTrim.begin(), beforeTrim.end(), ' ') <= 2;
            const bool weekday = beforeTrim.size() <= 12;
            alone = place || weekday || !hasLetter(beforeTrim);
        }
        if (f.form == DateForm::Deed || anyMention(near, kExecutionCues)) {
            s.kind = evidence::kExecution;
            score = 92;
        } else if (std::any_of(kLabels.begin(), kLabels.end(),
                               [&](std::string_view l) { return endsWithLabel(nearOrAbove, l); })) {
            s.kind = evidence::kLabelled;
            score = 82;
            // "on 4 May" is as often an event as the document's date.
            std::string_view matched;
            for (std::string_view l : kLabels) {
                if (l.size() > matched.size() && endsWithLabel(nearOrAbove, l))
                    matched = l;
            }
            if (matched == "on" || matched == "il" || matched == "am" || matched == "den" || matched == "le")
                score = 60;
        } else if (alone) {
            s.kind = evidence::kDateline;
            const bool top = line.index < std::max(6, lineCount * 2 / 5);
            const bool bottom = line.index >= lineCount - 3;
            score = top ? 78 : bottom ? 70 : 64;
        }

        // Words that make it some other date than the document's own.
        int penalty = 0;
        auto lower = [&](auto words, int by) {
            if (anyMention(nearOrAbove, words))
                penalty += by;
        };
        lower(kBirth, 60);
        lower(kDeath, 50);
        lower(kDue, 45);
        lower(kExpiry, 45);
        lower(kPrinted, 35);
        lower(kPeriod, 30);
        lower(kOrder, 30);
        lower(kRecorded, 30);
        lower(kReference, 30);
        lower(kEvent, 20);
        if (std::any_of(kBoundaryWords.begin(), kBoundaryWords.end(),
                        [&](std::string_view w) { return endsWithLabel(nearOrAbove, w); }))
            penalty += 30;
        if (f.rangeStart || f.rangeEnd || mentions(after.substr(0, std::min<std::size_t>(after.size(), 6)), "to")
            || mentions(near.substr(near.size() > 6 ? near.size() - 6 : 0), "to"))
            penalty += 30;
        if (quotedMail(lineText) || (quotedFrom != std::string::npos && f.begin > quotedFrom))
            penalty += 35;
        // A table row that starts with a date and goes on to amounts.
        if (beforeTrim.empty() && hasLetter(afterTrim) && afterTrim.find_first_of("0123456789") != std::string::npos
            && s.kind == evidence::kBodyText)
            penalty += 10;
        score -= std::min(penalty, 70);
        if (f.twoDigitYear)
            score -= 4;
        if (f.form == DateForm::Compact)
            score -= 8;
        if (f.form == DateForm::Computed)
            score -= 6;
        // Earlier is likelier, by a little.
        if (lineCount > 0 && line.index < std::max(3, lineCount / 6))
            score += 4;

        s.score = score;
        s.quote = quoteOf(text, line, f);
        out.push_back(std::move(s));
    }
    std::stable_sort(out.begin(), out.end(), [](const ScoredDate& a, const ScoredDate& b) { return a.score > b.score; });
    return out;
}

std::vector<DateReading> readingsFromText(std::string_view text, DayOrder order, std::string_view source)
{
    const auto scored = scoreTextDates(text, order);
    std::vector<DateReading> out;
    out.reserve(scored.size());
    for (std::size_t i = 0; i < scored.size(); ++i) {
        const ScoredDate& s = scored[i];
        DateReading r;
        r.date = s.date;
        r.time = s.found.time;
        r.kind = s.kind;
        r.source = std::string(source);
        r.evidence = "\u201C" + s.quote + "\u201D";
        r.ambiguous = s.ambiguous;
        r.strength = std::clamp(s.score, 15, 98);
        // The margin to the best candidate that reads another day (the list is sorted).
        int next = 0;
        for (std::size_t k = 0; k < scored.size(); ++k) {
            if (k != i && scored[k].date != s.date) {
                next = scored[k].score;
                break;
            }
        }
        const int margin = s.score - next;
        if (s.score >= 75 && margin >= 12 && !s.ambiguous)
            r.confidence = confidence::kHigh;
        else if (s.score >= 55 && margin >= 0)
            r.confidence = confidence::kMedium;
        else
            r.confidence = confidence::kLow;
        out.push_back(std::move(r));
    }
    return out;
}

int priorityBonus(const DatePriorities& priorities, const std::string& kind)
{
    const auto it = priorities.find(kind);
    return it == priorities.end() ? 0 : 10 * std::clamp(it->second, -10, 10);
}

DocumentDate chooseDocumentDate(const std::vector<DateReading>& readings, std::string_view text,
                                std::string_view textSource, DayOrder order, const DatePriorities& priorities)
{
    std::vector<DateReading> all = readings;
    if (!text.empty()) {
        auto fromText = readingsFromText(text, order, textSource.empty() ? "document text" : textSource);
        all.insert(all.end(), std::make_move_iterator(fromText.begin()), std::make_move_iterator(fromText.end()));
    }
    if (!priorities.empty())
        for (auto& r : all)
            r.strength += priorityBonus(priorities, r.kind);
    DocumentDate out;
    if (all.empty())
        return out;
    std::size_t best = 0;
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (all[i].strength > all[best].strength)
            best = i;
    }
    DateReading chosen = all[best];

    // A source of other evidence that agrees raises the grade; a close rival lowers it.
    const DateReading* rival = nullptr;
    bool agreed = false;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (i == best)
            continue;
        if (all[i].date == chosen.date && all[i].kind != chosen.kind)
            agreed = true;
        else if (all[i].date != chosen.date && (!rival || all[i].strength > rival->strength))
            rival = &all[i];
    }
    if (agreed && chosen.confidence == confidence::kMedium && !chosen.ambiguous)
        chosen.confidence = confidence::kHigh;
    if (rival && rival->strength >= chosen.strength - 8) {
        if (chosen.confidence == confidence::kHigh)
            chosen.confidence = confidence::kMedium;
        out.concerns.push_back({"competing_date", "uncertain",
                                "Another date, " + monthYearText(rival->date) + " (" + rival->source
                                    + "), is almost as likely."});
    }
    if (chosen.ambiguous) {
        if (chosen.confidence == confidence::kHigh)
            chosen.confidence = confidence::kMedium;
        out.concerns.push_back({"ambiguous_order", "uncertain",
                                "The day and the month could be read either way round; it was read as "
                                    + monthYearText(chosen.date) + "."});
    }
    if (chosen.confidence == confidence::kLow)
        out.concerns.push_back({"low_confidence", "uncertain", "The date was read from weak evidence."});
    out.chosen = std::move(chosen);
    return out;
}

std::string documentClassOf(std::string_view text)
{
    const std::string head = lowerText(text.substr(0, std::min<std::size_t>(text.size(), 1500)));
    struct Rule {
        const char* cls;
        std::array<std::string_view, 6> words;
    };
    static const Rule rules[] = {
        {"will", {"last will and testament", "testament", "codicil", "", "", ""}},
        {"deed", {"deed", "conveyance", "assent", "transfer of land", "urkunde", "acte notarié"}},
        {"agreement", {"agreement", "vereinbarung", "accord", "acuerdo", "", ""}},
        {"contract", {"contract", "vertrag", "contrat", "contrato", "contratto", ""}},
        {"payslip", {"payslip", "pay slip", "salary slip", "gehaltsabrechnung", "bulletin de paie", "nómina"}},
        {"tax_notice", {"tax notice", "tax assessment", "steuerbescheid", "avis d'imposition", "notice of assessment", ""}},
        {"invoice", {"invoice", "facture", "rechnung", "fattura", "factura", "factuur"}},
        {"receipt", {"receipt", "kassenbon", "quittung", "reçu", "recibo", "ricevuta"}},
        {"statement", {"statement", "kontoauszug", "relevé", "extracto", "estratto", "afschrift"}},
        {"certificate", {"certificate", "certificat", "zeugnis", "bescheinigung", "certificado", ""}},
        {"minutes", {"minutes of", "protokoll", "procès-verbal", "", "", ""}},
        {"report", {"report", "bericht", "rapport", "informe", "", ""}},
        {"letter", {"dear ", "sehr geehrte", "gentili", "madame", "monsieur", "estimado"}},
        {"form", {"application form", "formular", "formulaire", "please complete", "", ""}},
    };
    for (const auto& rule : rules) {
        for (std::string_view w : rule.words) {
            if (!w.empty() && mentions(head, w))
                return rule.cls;
        }
    }
    return {};
}

std::string titleOf(std::string_view text)
{
    std::size_t start = 0;
    for (int n = 0; n < 5 && start < text.size(); ++n) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = trim(text.substr(start, end - start));
        if (!line.empty()) {
            if (hasLetter(line) && line.size() <= 80 && findDates(line).empty())
                return std::string(line);
        }
        start = end + 1;
    }
    return {};
}

} // namespace dw::engine::dating
