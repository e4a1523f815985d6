#include "dating/evidence.hpp"

#include "dating/cue_words.hpp"
#include "dating/date_rules.hpp"
#include "dating/date_words.hpp"

#include "settings/settings.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <span>
#include <string>

namespace dw::engine::dating {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::string_view trimRight(std::string_view s)
{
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
    for (bool more = true; more;) {
        more = false;
        while (!h.empty() && (isBlank(h.back()) || h.back() == ':' || h.back() == '.' || h.back() == '-' ||
                              h.back() == ',' || h.back() == '#' || h.back() == '|'))
            h.remove_suffix(1);
        // The full-width colon and the ideographic space of Chinese and Japanese.
        for (std::string_view wide : {"\uFF1A", "\u3000"}) {
            if (h.ends_with(wide)) {
                h.remove_suffix(wide.size());
                more = true;
            }
        }
    }
    if (h.size() < word.size() || h.substr(h.size() - word.size()) != word)
        return false;
    const std::size_t at = h.size() - word.size();
    return at == 0 || !std::isalpha(static_cast<unsigned char>(h[at - 1]));
}

bool anyMention(std::string_view hay, std::span<const std::string_view> words)
{
    return std::any_of(words.begin(), words.end(), [&](std::string_view w) { return mentions(hay, w); });
}

using namespace cues;

bool isOneOf(std::string_view word, std::span<const std::string_view> words)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

// The last `n` words of a text, last first, without the punctuation around them.
std::vector<std::string_view> lastWords(std::string_view text, std::size_t n)
{
    std::vector<std::string_view> out;
    std::size_t e = text.size();
    while (out.size() < n && e > 0) {
        while (e > 0 && (isBlank(text[e - 1]) || text[e - 1] == ':' || text[e - 1] == ',' || text[e - 1] == '(' ||
                         text[e - 1] == ')' || text[e - 1] == ';'))
            --e;
        std::size_t b = e;
        while (b > 0 && !isBlank(text[b - 1]) && text[b - 1] != ',' && text[b - 1] != ':' && text[b - 1] != '(')
            --b;
        if (b == e)
            break;
        std::string_view w = text.substr(b, e - b);
        while (w.size() > 1 && w.back() == '.')
            w.remove_suffix(1);
        out.push_back(w);
        e = b;
    }
    return out;
}

// How the words right before a date tie it to a document.
struct Tie {
    bool ownNumber = false;     // "Invoice No. 12 of", "Rechnung Nr. 12 vom", "Facture n° 12 du"
    bool possessive = false;    // "your letter of", "notre facture du", "Ihre Anfrage vom"
    bool compoundLabel = false; // "Rechnungsdatum:", "Leveringsdatum", "fakturadato"
};

Tie tieOf(std::string_view near)
{
    Tie t;
    const auto words = lastWords(near, 6);
    if (words.empty())
        return t;
    const bool connector = isOneOf(words[0], kConnectors);
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (isOneOf(words[i], kPossessives))
            t.possessive = true;
    }
    if (connector) {
        // A number mark, then the number, then the connector.
        for (std::size_t i = 2; i < words.size() && i <= 3; ++i) {
            const bool numbered = words[i - 1].find_first_of("0123456789") != std::string_view::npos;
            if (numbered && isOneOf(words[i], kNumberMarks))
                t.ownNumber = true;
        }
        if (!t.ownNumber && words.size() > 1) {
            // "Nr.12 vom", "n°12 du": the mark joined to its number.
            const std::string_view w = words[1];
            for (std::string_view mark : kNumberMarks) {
                if (w.size() > mark.size() && w.starts_with(mark) &&
                    std::isdigit(static_cast<unsigned char>(w.back())) &&
                    !std::isalpha(static_cast<unsigned char>(w[mark.size()])))
                    t.ownNumber = true;
            }
        }
    }
    t.ownNumber = t.ownNumber && !t.possessive;
    // A field that opens with the word for date and names what it dates: "Date of purchase:", "Fecha de compra:";
    // The words for other dates (birth, delivery, due) still lower it.
    // Or with the noun straight after it, as Romance languages write it: "Data documento:", "Fecha factura:".
    if ((words.size() == 3 && isOneOf(words[1], kConnectors) && isOneOf(words[2], kDateWords)) ||
        (words.size() == 2 && isOneOf(words[1], kDateWords) && !isOneOf(words[0], kConnectors)))
        t.compoundLabel = true;
    // Compound words of German, Dutch and the Scandinavian languages end in their word for date.
    for (std::string_view end : {"datum", "dato", "datums"}) {
        if (words[0].size() > end.size() + 2 && words[0].ends_with(end))
            t.compoundLabel = true;
    }
    return t;
}

std::string monthYearText(const CivilDate& d)
{
    return std::to_string(d.day) + " " + monthName(d.month) + " " + std::to_string(d.year);
}

// The line around a byte offset.
struct LineAt {
    std::size_t begin;
    std::size_t end;
    int index; // among the lines with text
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

// Whether the first word of `text` is `word`.
bool firstWordIs(std::string_view text, std::string_view word)
{
    text = trim(text);
    return text.starts_with(word) &&
           (text.size() == word.size() || !std::isalpha(static_cast<unsigned char>(text[word.size()])));
}

bool quotedMail(std::string_view lineText)
{
    return !lineText.empty() && trim(lineText).starts_with(">");
}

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
    // The first line with words is the document's title.
    int titleLine = -1;
    for (std::size_t k = 0; k < lines.spans.size() && titleLine < 0; ++k) {
        if (hasLetter(text.substr(lines.spans[k].first, lines.spans[k].second - lines.spans[k].first)))
            titleLine = static_cast<int>(k);
    }
    const std::string lowered = lowerText(text);
    const std::shared_ptr<const DateRules> rules = dateRules();
    // Dates below a forwarded or quoted message belong to that message.
    std::size_t quotedFrom = std::string::npos;
    for (std::string_view marker : {"-----original message", "---------- forwarded message", "begin forwarded message",
                                    "-------- original", "-------- weitergeleitete"}) {
        quotedFrom = std::min(quotedFrom, lowered.find(marker));
    }

    // The ends of a period written as two dates with a word between them, in any language the finder reads.
    auto rangeWordAt = [](std::string_view s, bool atEnd) {
        for (std::string_view w : kRangeWords) {
            if (atEnd ? (s.ends_with(w) && (s.size() == w.size() ||
                                            !std::isalpha(static_cast<unsigned char>(s[s.size() - w.size() - 1]))))
                      : s.starts_with(w))
                return w.size();
        }
        return std::size_t{0};
    };
    // Past a word that closes a period's first date ("起"), or `s` itself.
    auto pastOpener = [](std::string_view s) {
        for (std::string_view w : kRangeOpeners) {
            if (s.starts_with(w))
                return trim(s.substr(w.size()));
        }
        return s;
    };
    auto periodStart = [&](std::string_view after) {
        const std::string_view a = pastOpener(trim(after));
        const std::size_t w = rangeWordAt(a, false);
        if (w == 0 || w == a.size() || std::isalpha(static_cast<unsigned char>(a[w])))
            return false;
        const std::string_view rest = trim(a.substr(w));
        return !rest.empty() && rest.front() >= '0' && rest.front() <= '9';
    };
    auto periodEnd = [&](std::size_t n) {
        if (n == 0)
            return false;
        const std::string_view between = found[n - 1].end <= found[n].begin
                                             ? trim(std::string_view(text).substr(found[n - 1].end,
                                                                                  found[n].begin - found[n - 1].end))
                                             : std::string_view();
        if (between.empty() || between.find('\n') != std::string_view::npos || between.size() > 12)
            return false;
        const std::string lowered = lowerText(between);
        const std::size_t w = rangeWordAt(lowered, true);
        return w != 0 && (w == lowered.size() || pastOpener(lowered).size() == w);
    };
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
        // Words before an earlier date on the same line belong to that date.
        std::size_t from = line.begin;
        if (n > 0 && found[n - 1].end > line.begin && found[n - 1].end <= f.begin)
            from = found[n - 1].end;
        const std::string_view before = std::string_view(lowered).substr(from, f.begin - from);
        const std::string_view after = std::string_view(lowered).substr(spanEnd,
                                                                        line.end > spanEnd ? line.end - spanEnd : 0);
        // The words just before the date weigh most; a label may also stand on the line above.
        // A label may stand apart from its date across a wide gap ("Date:        12/03/2019").
        std::string_view near = trimRight(before);
        near = near.size() > 40 ? near.substr(near.size() - 40) : near;
        std::string nearOrAbove(near);
        const bool firstOnLine = trim(std::string_view(lowered).substr(line.begin, f.begin - line.begin)).empty();
        if (firstOnLine && line.index > 0) {
            const auto& prev = lines.spans[static_cast<std::size_t>(line.index - 1)];
            const std::string_view prevText = std::string_view(lowered).substr(prev.first, prev.second - prev.first);
            // Only a label right above: no blank line between, no figures in it.
            const std::string_view gap = std::string_view(lowered).substr(prev.second, line.begin - prev.second);
            const bool adjacent = std::count(gap.begin(), gap.end(), '\n') <= 1;
            if (prevText.size() <= 40 && adjacent && prevText.find_first_of("0123456789") == std::string_view::npos)
                nearOrAbove = std::string(prevText) + " ";
        }
        // In a table the label is the column heading above the date.
        const bool ownLabel = std::any_of(std::begin(kLabels), std::end(kLabels),
                                          [&](std::string_view l) { return endsWithLabel(near, l); });
        if (!ownLabel && nearOrAbove == near && line.index > 0) {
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
            // "Lyon, le", "São Paulo, em", "Warszawa, dnia": a joining word after the place.
            std::string_view placePart = beforeTrim;
            bool joined = false;
            if (const auto last = lastWords(placePart, 1);
                !last.empty() && isOneOf(last[0], kDatelineJoiners) && placePart.ends_with(last[0])) {
                placePart = trimRight(placePart.substr(0, placePart.size() - last[0].size()));
                joined = true;
            }
            bool place = !placePart.empty() && placePart.back() == ',' && placePart.size() <= 32 &&
                         std::count(placePart.begin(), placePart.end(), ' ') <= 3;
            // The close of a sentence that signs off with the place and the date:
            // "… firmamos el presente en Sevilla, a 3 de marzo de 2020.", a name
            // before the comma and the date ending the line.
            if (!place && joined && placePart.size() >= 2 && placePart.back() == ',' &&
                (afterTrim.empty() || afterTrim == ".")) {
                std::size_t at = static_cast<std::size_t>(placePart.data() - lowered.data()) + placePart.size() - 1;
                while (at > 0 && (std::isalpha(static_cast<unsigned char>(lowered[at - 1])) ||
                                  static_cast<unsigned char>(lowered[at - 1]) >= 0x80))
                    --at;
                const std::size_t comma = static_cast<std::size_t>(placePart.data() - lowered.data()) +
                                          placePart.size() - 1;
                place = at < comma && text[at] != lowered[at];
            }
            // Or a short word: a weekday, a joining word, a label ("Tuesday, 4 May 2021", "le",
            // "Päiväys"); but not before figures, as the date and balance of a statement's line.
            std::string_view day = placePart;
            while (!day.empty() && (day.back() == ',' || day.back() == '.'))
                day.remove_suffix(1);
            const bool figuresAfter = afterTrim.find_first_of("0123456789") != std::string_view::npos;
            const bool weekday = beforeTrim.size() <= 12 && (!figuresAfter || day.empty() || words::weekday(day) >= 0);
            alone = place || weekday || !hasLetter(beforeTrim);
        }
        // On a line of fields set apart by wide gaps ("Our ref: X    Your ref: Y    Date: Z"),
        // only the date's own field ties it.
        std::string_view field = near;
        for (std::size_t k = field.size(); k-- > 1;) {
            if (field[k] == '\t' || field[k] == '|' || (field[k] == ' ' && field[k - 1] == ' ')) {
                if (!trim(field.substr(0, k)).empty() && !trim(field.substr(k)).empty()) {
                    field = trim(field.substr(k));
                    break;
                }
            }
        }
        Tie tie = tieOf(field);
        // The title's own date: "Protokoll der Versammlung vom 1. März 2019",
        // "Minutes of the meeting of 4 May 2021", "Verbale della riunione del 3 maggio".
        // A sentence that opens the text is no title: "The mill was rebuilt after the flood of 14 March 1851."
        const bool sentence = afterTrim.ends_with('.') || afterTrim.ends_with('!') || afterTrim.ends_with('?') ||
                              lastWords(before, 8).size() > 7;
        if (!tie.ownNumber && !tie.possessive && line.index == titleLine && !sentence) {
            const auto last = lastWords(near, 1);
            if (!last.empty() && isOneOf(last[0], kConnectors) && near.ends_with(last[0]))
                tie.ownNumber = true;
        }
        // A heading line near the top that names a kind of document: "Kontoauszug vom 29.02.2020",
        // "Relevé du 31 mars 2019": that word, its connector, the date and nothing else.
        bool heading = false;
        if (!tie.ownNumber && !tie.possessive && from == line.begin && afterTrim.empty() &&
            line.index < std::max(6, lineCount * 2 / 5)) {
            const std::string_view head = trim(near);
            const auto words = lastWords(head, 3);
            if (words.size() == 2 && words[1].data() == head.data() && isOneOf(words[0], kConnectors) &&
                head.ends_with(words[0]) && !anyMention(words[1], kReference)) {
                const std::string kind = documentClassOf(words[1]);
                heading = !kind.empty() && kind != "letter";
                tie.ownNumber = heading;
            }
        }
        // Words about another document: "the agreement dated", "your letter of", "as agreed on".
        const std::string_view reach = tie.ownNumber ? field.substr(0, field.size() - lastWords(field, 1)[0].size())
                                                     : field;
        const bool otherDocument = tie.possessive || anyMention(reach, kReference);
        if (f.form == DateForm::Deed || anyMention(near, kExecutionCues)) {
            // Signing cues count for this document, not for one it speaks of.
            s.kind = otherDocument ? evidence::kBodyText : evidence::kExecution;
            score = otherDocument ? 55 : 92;
        } else if (tie.ownNumber) {
            s.kind = evidence::kLabelled;
            score = 84;
        } else if (tie.compoundLabel || std::any_of(std::begin(kLabels), std::end(kLabels), [&](std::string_view l) {
                       return endsWithLabel(nearOrAbove, l);
                   })) {
            s.kind = evidence::kLabelled;
            score = 82;
            // "on 4 May" is as often an event as the document's date.
            std::string_view matched;
            for (std::string_view l : kLabels) {
                if (l.size() > matched.size() && endsWithLabel(nearOrAbove, l))
                    matched = l;
            }
            if (!tie.compoundLabel && isOneOf(matched, kWeakLabels)) {
                score = 60;
                s.inProse = true;
            }
        } else if (alone) {
            s.kind = evidence::kDateline;
            const bool top = line.index < std::max(6, lineCount * 2 / 5);
            const bool bottom = line.index >= lineCount - 3;
            score = top ? 78 : bottom ? 70 : 64;
        }

        // The user's own words for the document's date.
        if (s.kind != evidence::kExecution && !otherDocument &&
            std::any_of(rules->own.begin(), rules->own.end(), [&](const std::string& w) {
                return endsWithLabel(near, w) || endsWithLabel(nearOrAbove, w);
            })) {
            s.kind = evidence::kLabelled;
            score = std::max(score, 94); // the user said so: above every built-in cue
        }

        // Words that make it some other date than the document's own.
        int penalty = 0;
        if (std::any_of(rules->ignore.begin(), rules->ignore.end(),
                        [&](const std::string& w) { return mentions(nearOrAbove, w); }))
            penalty += 60;
        // A heading's word names the document, not the kind of its date.
        auto lower = [&](std::span<const std::string_view> words, int by) {
            if (!heading && anyMention(nearOrAbove, words))
                penalty += by;
        };
        lower(kBirth, 60);
        lower(kTenure, 40);
        lower(kDeath, 50);
        lower(kDue, 45);
        lower(kExpiry, 45);
        lower(kPrinted, 35);
        lower(kPeriod, 30);
        lower(kOrder, 30);
        lower(kRecorded, 30);
        if (otherDocument && s.kind != evidence::kExecution)
            penalty += 30;
        // Below the title, minutes that approve earlier minutes speak of that meeting.
        if (line.index != titleLine && anyMention(lineText, kMinutes) && anyMention(lineText, kApproval))
            penalty += 30;
        lower(kEvent, 20);
        if (std::any_of(std::begin(kBoundaryWords), std::end(kBoundaryWords),
                        [&](std::string_view w) { return endsWithLabel(nearOrAbove, w); }))
            penalty += 30;
        const auto wordBefore = lastWords(near, 1);
        if (f.rangeStart || f.rangeEnd || firstWordIs(after, "to") || (!wordBefore.empty() && wordBefore[0] == "to") ||
            periodEnd(n) || periodStart(after))
            penalty += 30;
        if (quotedMail(lineText) || (quotedFrom != std::string::npos && f.begin > quotedFrom))
            penalty += 35;
        // A table row that starts with a date and goes on to amounts.
        if (beforeTrim.empty() && hasLetter(afterTrim) && afterTrim.find_first_of("0123456789") != std::string::npos &&
            s.kind == evidence::kBodyText)
            penalty += 10;
        score -= std::min(penalty, 70);
        if (f.twoDigitYear)
            score -= 4;
        // Old years are rarer in what people keep, and likelier quoted history.
        if (s.date.year < kFirstYear)
            score -= 10;
        if (f.form == DateForm::Compact)
            score -= 8;
        if (f.form == DateForm::Computed)
            score -= 6;
        // Earlier is likelier, by a little.
        if (lineCount > 0 && line.index < std::max(3, lineCount / 6))
            score += 4;

        // In a sentence: words go on after it, or many stand before it on its line, or some and a full stop after.
        const std::size_t wordsBefore = lastWords(before, 5).size();
        const bool sentenceAround = (hasLetter(afterTrim) && afterTrim.size() > 12) || wordsBefore >= 5 ||
                                    (wordsBefore >= 3 && afterTrim == ".");
        s.inProse = (s.inProse || s.kind == evidence::kBodyText) && sentenceAround;
        s.score = score;
        s.quote = quoteOf(text, line, f);
        out.push_back(std::move(s));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ScoredDate& a, const ScoredDate& b) { return a.score > b.score; });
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
        r.monthWordOpen = s.found.monthWordOpen;
        r.strength = std::clamp(s.score, 15, 98);
        // The margin to the best candidate that reads another day (the list is sorted).
        int next = 0;
        bool others = false;
        for (std::size_t k = 0; k < scored.size(); ++k) {
            if (k != i && scored[k].date != s.date) {
                next = scored[k].score;
                others = true;
                break;
            }
        }
        const int margin = s.score - next;
        if (s.score >= 75 && margin >= 12 && !s.ambiguous)
            r.confidence = confidence::kHigh;
        else if (s.inProse && others)
            r.confidence = confidence::kLow; // one of several dates a text tells of, none marked as its own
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
        out.concerns.push_back(
            {"competing_date", "uncertain",
             "Another date, " + monthYearText(rival->date) + " (" + rival->source + "), is almost as likely."});
    }
    if (chosen.ambiguous) {
        if (chosen.confidence == confidence::kHigh)
            chosen.confidence = confidence::kMedium;
        out.concerns.push_back({"ambiguous_order", "uncertain",
                                "The day and the month could be read either way round; it was read as " +
                                    monthYearText(chosen.date) + "."});
    }
    // A month word whose language the text does not tell: another reading of
    // the same day that does not hang on such a word settles it, else a person must look.
    const bool settledElsewhere = std::any_of(
        all.begin(), all.end(), [&](const DateReading& r) { return r.date == chosen.date && !r.monthWordOpen; });
    if (chosen.monthWordOpen && !settledElsewhere) {
        chosen.confidence = confidence::kLow;
        out.concerns.push_back({"ambiguous_month", "uncertain",
                                "The month word names different months in different languages; it was read as " +
                                    monthYearText(chosen.date) + "."});
    } else if (chosen.confidence == confidence::kLow) {
        out.concerns.push_back({"low_confidence", "uncertain", "The date was read from weak evidence."});
    }
    out.chosen = std::move(chosen);
    return out;
}

std::string documentClassOf(std::string_view text)
{
    const std::string head = lowerText(text.substr(0, std::min<std::size_t>(text.size(), 1500)));
    struct Rule {
        const char* cls;
        std::array<std::string_view, 7> words;
    };
    static const Rule rules[] = {
        {"will", {"last will and testament", "testament", "codicil", "", "", ""}},
        {"deed", {"deed", "conveyance", "assent", "transfer of land", "urkunde", "acte notarié"}},
        {"agreement", {"agreement", "vereinbarung", "accord", "acuerdo", "", ""}},
        {"contract", {"contract", "vertrag", "contrat", "contrato", "contratto", ""}},
        {"payslip", {"payslip", "pay slip", "salary slip", "gehaltsabrechnung", "bulletin de paie", "nómina"}},
        {"tax_notice",
         {"tax notice", "tax assessment", "steuerbescheid", "avis d'imposition", "notice of assessment", ""}},
        {"invoice", {"invoice", "facture", "rechnung", "fattura", "factura", "factuur"}},
        {"receipt", {"receipt", "kassenbon", "quittung", "reçu", "recibo", "ricevuta"}},
        {"statement", {"statement", "kontoauszug", "auszug", "relevé", "extracto", "estratto", "afschrift"}},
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
