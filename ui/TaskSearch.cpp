/*
 * Scores and orders tasks against a typed query, and works out what a task row shows and how its
 * name is highlighted. score() is the common rule: rank() sorts by it and scoreOf() hands it to
 * QML. The row functions are plain calculations on their arguments, and TaskRowLogic converts
 * between them and QML maps. Category and phrase lookups return symbol names, not icon files.
 * Apart from constant tables and the token pattern, built on first use, nothing is kept between
 * calls.
 */
#include "TaskSearch.h"

#include <QHash>
#include <algorithm>

// Missing keys become empty text, false or 0 through the QVariant conversions. The fields
// lastUsed, blocked and highlightQuery are not read from the preset and keep their defaults.
TaskRowData TaskRowData::fromPreset(const QVariantMap& preset, bool active)
{
    TaskRowData d;
    d.name = preset.value(QStringLiteral("name")).toString();
    d.category = preset.value(QStringLiteral("category")).toString();
    d.description = preset.value(QStringLiteral("description")).toString();
    d.favorite = preset.value(QStringLiteral("favorite")).toBool();
    d.edited = preset.value(QStringLiteral("edited")).toBool();
    // Tests for the key rather than its value, so a use_count of 0 still wins over useCount.
    const QVariant uses = preset.contains(QStringLiteral("use_count")) ? preset.value(QStringLiteral("use_count"))
                                                                       : preset.value(QStringLiteral("useCount"));
    d.useCount = uses.toInt();
    const QVariant tmpl = preset.value(QStringLiteral("options")).toMap().value(QStringLiteral("file_template"));
    // Only a real string is taken as a template; a number, for instance, would otherwise be turned
    // into text by toString().
    d.templateText = tmpl.typeId() == QMetaType::QString ? tmpl.toString() : QString();
    d.active = active;
    for (const QVariant& chip : preset.value(QStringLiteral("chips")).toList()) {
        const QString text = chip.toString();
        // A chip that repeats the template is dropped, since the row carries the template as a
        // field of its own. Without a template this comparison drops empty chips as well.
        if (text != d.templateText)
            d.chips.append(text);
    }
    return d;
}

// A token is one or more ASCII letters, digits or underscores in braces. "{date}_{name}" holds
// two, "{my date}" and "{}" none.
const QRegularExpression& TaskSearch::tokenPattern()
{
    static const QRegularExpression pattern(QStringLiteral("\\{([a-zA-Z0-9_]+)\\}"));
    Q_ASSERT(pattern.isValid());
    return pattern;
}

// Returns the names without braces, in text order and with repeats kept: "{date}_{name}_{date}"
// gives date, name, date.
QStringList TaskSearch::tokenNames(const QString& text)
{
    QStringList names;
    auto it = tokenPattern().globalMatch(text);
    while (it.hasNext())
        names.append(it.next().captured(1));
    return names;
}

namespace {

// Lower-cased and in one canonical form, so an accent typed as one character
// matches the same accent stored as a letter and a combining mark. Accents
// are not removed: "résumé" does not match "resume".
QString folded(const QString& text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

} // namespace

// Strips spaces and tabs only; line breaks and other whitespace stay. For a query of nothing but
// blanks, start runs up to end and the result is empty.
QString TaskSearch::trimmedQuery(const QString& query)
{
    qsizetype start = 0, end = query.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(query.at(start)))
        ++start;
    while (end > start && blank(query.at(end - 1)))
        --end;
    return query.mid(start, end - start);
}

// The first rung that matches decides and scores are never added up, so the checks must run from
// highest to lowest. For the name "Photos to PDF", "photos" scores 90 and "pdf" 70, even if the
// category also matches.
std::optional<int> TaskSearch::score(const QString& name, const QString& category, const QString& description,
                                     const QString& templateText, const QStringList& chips, const QString& query)
{
    const QString q = folded(trimmedQuery(query));
    // A blank query matches every task with 0, which differs from nullopt, the result for no
    // match.
    if (q.isEmpty())
        return 0;
    const QString n = folded(name);
    if (n == q)
        return 100;
    if (n.startsWith(q))
        return 90;
    if (n.contains(q))
        return 70;
    if (folded(category).contains(q))
        return 55;
    // Token names must be tested before the whole template, which contains them too and would
    // otherwise always answer first with 40. With "{date}" in the template, "date" scores 45,
    // while "{date" matches no token name and scores 40.
    for (const QString& token : tokenNames(templateText))
        if (folded(token).contains(q))
            return 45;
    if (folded(templateText).contains(q))
        return 40;
    if (folded(description).contains(q))
        return 30;
    for (const QString& chip : chips)
        if (folded(chip).contains(q))
            return 20;
    return std::nullopt;
}

// The result holds positions in the candidates list, not scores, so it is valid only for that same
// list. With a blank query all candidates tie at 0 and come back in their given order, or by name
// when tiesByName is set.
QList<int> TaskSearch::rank(const QList<Candidate>& candidates, const QString& query, bool tiesByName)
{
    struct Hit {
        int index;
        int score;
    };
    QList<Hit> hits;
    for (int i = 0; i < candidates.size(); ++i) {
        const Candidate& c = candidates.at(i);
        if (auto s = score(c.name, c.category, c.description, c.templateText, c.chips, query))
            hits.append({i, *s});
    }
    // The sort must be stable because a full tie returns false and leaves the order to it. Scores
    // 70, 90, 70 give the indices 1, 0, 2.
    std::stable_sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) {
        if (a.score != b.score)
            return a.score > b.score;
        if (tiesByName)
            return QString::compare(candidates.at(a.index).name, candidates.at(b.index).name, Qt::CaseSensitive) < 0;
        return false;
    });
    QList<int> order;
    for (const Hit& h : hits)
        order.append(h.index);
    return order;
}

// An invalid QVariant becomes undefined in QML. A blank query gives a valid 0, so callers must
// compare with undefined rather than test for a truthy value.
QVariant TaskSearch::scoreOf(const QString& name, const QString& category, const QString& description,
                             const QString& templateText, const QStringList& chips, const QString& query) const
{
    const auto s = score(name, category, description, templateText, chips, query);
    return s ? QVariant(*s) : QVariant();
}

QString TaskSearch::categorySymbol(const QString& category) const
{
    return TaskIcon::symbol(category);
}

// Case does not matter here, as the category is lower-cased first; the keys must therefore be
// written in lower case. Unknown or empty categories, "custom" among them, get the sliders symbol.
QString TaskIcon::symbol(const QString& category)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("general"), QStringLiteral("doc.text")},
        {QStringLiteral("legal"), QStringLiteral("text.book.closed")},
        {QStringLiteral("email"), QStringLiteral("envelope")},
        {QStringLiteral("photos"), QStringLiteral("camera")},
        {QStringLiteral("archive"), QStringLiteral("archivebox")},
        {QStringLiteral("investigation"), QStringLiteral("magnifyingglass")},
        {QStringLiteral("pdf"), QStringLiteral("doc.richtext")},
        {QStringLiteral("ai"), QStringLiteral("sparkles")},
    };
    return table.value(category.toLower(), QStringLiteral("slider.horizontal.3"));
}

// Unlike categories, phrases must match letter for letter, including case. A reworded phrase
// silently falls back to the filled circle until its key here is changed too.
QString TaskMarkSymbol::symbol(const QString& phrase)
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("Converts to PDF"), QStringLiteral("doc.richtext")},
        {QStringLiteral("Extracts attachments"), QStringLiteral("paperclip")},
        {QStringLiteral("Splits threads"), QStringLiteral("arrow.triangle.branch")},
        {QStringLiteral("Makes scans searchable"), QStringLiteral("text.viewfinder")},
        {QStringLiteral("Separates compound PDFs"), QStringLiteral("square.split.2x1")},
        {QStringLiteral("Finds and replaces text in the name"), QStringLiteral("textformat.abc")},
        {QStringLiteral("Has its own rules for some file types"), QStringLiteral("list.bullet.rectangle")},
        {QStringLiteral("Adds a document-details cover page"), QStringLiteral("doc.badge.plus")},
        {QStringLiteral("Writes the PDF's own properties"), QStringLiteral("tag")},
        {QStringLiteral("Saves nested Outlook messages as eml"), QStringLiteral("envelope.arrow.triangle.branch")},
        {QStringLiteral("Flattens and locks the PDF"), QStringLiteral("lock.square")},
        {QStringLiteral("Adds a watermark"), QStringLiteral("drop")},
        {QStringLiteral("Converts to PDF/A"), QStringLiteral("archivebox")},
        {QStringLiteral("Keeps files under a size limit"), QStringLiteral("arrow.down.right.and.arrow.up.left")},
        {QStringLiteral("Password protects the PDF"), QStringLiteral("lock")},
        {QStringLiteral("Merges into one PDF"), QStringLiteral("square.stack")},
        {QStringLiteral("Produces a document catalogue"), QStringLiteral("list.clipboard")},
    };
    return table.value(phrase, QStringLiteral("circle.fill"));
}

// A panel ignores the width thresholds, while other rows gain parts as they widen. A plain row 320
// wide with template, chips, category and favorite shows marks and favorite, but not the inline
// template (from 360) or the category (from 430).
TaskRowParts taskRowParts(const TaskRowInput& in)
{
    TaskRowParts p;
    const bool roomyOrPanel = in.panel || in.roomy;
    // This condition excludes panel and roomy rows, while templateLine requires one of them, so
    // the template never appears twice. A plain row below 360 shows it in neither place.
    p.inlineTemplate = !in.panel && !in.roomy && in.width >= 360 && !in.templateText.isEmpty();
    p.marks = (in.panel || in.width >= 300) && in.chipCount > 0;
    p.category = (in.panel || in.width >= 430) && !in.category.isEmpty();
    p.favorite = (in.panel || in.width >= 250) && in.hasFavorite;
    p.templateLine = roomyOrPanel && !in.templateText.isEmpty();
    p.description = roomyOrPanel && !(in.description.isEmpty() && in.noDescriptionText.isEmpty());
    // An active task gets its switch even when no activate handler is given, but a selectable row
    // never has one.
    p.activateSwitch = !in.selectable && (in.hasActivate || in.active);
    p.menu = in.panel && in.hasMenuAction;
    p.detailsToggle = !in.panel && in.hasIsOpen;
    return p;
}

// Outside a panel, 6 chips are all shown with 0 left over, 7 give 6 shown and 1 more, and 10 give
// 6 and 4.
MarkStrip markStrip(const QStringList& chips, bool panel)
{
    if (panel || chips.size() < 7)
        return {chips, 0};
    return {chips.mid(0, 6), int(chips.size() - 6)};
}

NameRuns highlightRuns(const QString& rawName, const QString& rawQuery)
{
    // Both in the composed form, so the match found by the score is found here too.
    const QString name = rawName.normalized(QString::NormalizationForm_C);
    const QString query = rawQuery.normalized(QString::NormalizationForm_C);
    // Searching for an empty string would report a match at position 0, so this case is answered
    // beforehand with the whole name in the first run.
    if (query.isEmpty())
        return {name, {}, {}};
    const qsizetype at = name.indexOf(query, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {name, {}, {}};
    // The match is cut from the name, not copied from the query, so its own case survives: "Photos
    // to PDF" with "pdf" splits into "Photos to ", "PDF" and an empty rest.
    return {name.left(at), name.mid(at, query.size()), name.mid(at + query.size())};
}

// Missing keys read as false, 0 or empty, so a row without a width counts as 0 wide. The template
// text is expected under the key "template", not under the field's name templateText.
QVariantMap TaskRowLogic::parts(const QVariantMap& m) const
{
    TaskRowInput in;
    in.panel = m.value(QStringLiteral("panel")).toBool();
    in.roomy = m.value(QStringLiteral("roomy")).toBool();
    in.width = m.value(QStringLiteral("width")).toDouble();
    in.templateText = m.value(QStringLiteral("template")).toString();
    in.chipCount = m.value(QStringLiteral("chipCount")).toInt();
    in.category = m.value(QStringLiteral("category")).toString();
    in.description = m.value(QStringLiteral("description")).toString();
    in.noDescriptionText = m.value(QStringLiteral("noDescriptionText")).toString();
    in.hasFavorite = m.value(QStringLiteral("hasFavorite")).toBool();
    in.selectable = m.value(QStringLiteral("selectable")).toBool();
    in.hasActivate = m.value(QStringLiteral("hasActivate")).toBool();
    in.active = m.value(QStringLiteral("active")).toBool();
    in.hasMenuAction = m.value(QStringLiteral("hasMenuAction")).toBool();
    in.hasIsOpen = m.value(QStringLiteral("hasIsOpen")).toBool();
    const TaskRowParts p = taskRowParts(in);
    return {{QStringLiteral("inlineTemplate"), p.inlineTemplate},
            {QStringLiteral("marks"), p.marks},
            {QStringLiteral("category"), p.category},
            {QStringLiteral("favorite"), p.favorite},
            {QStringLiteral("templateLine"), p.templateLine},
            {QStringLiteral("description"), p.description},
            {QStringLiteral("activateSwitch"), p.activateSwitch},
            {QStringLiteral("menu"), p.menu},
            {QStringLiteral("detailsToggle"), p.detailsToggle}};
}

QVariantMap TaskRowLogic::strip(const QStringList& chips, bool panel) const
{
    const MarkStrip s = markStrip(chips, panel);
    return {{QStringLiteral("shown"), s.shown}, {QStringLiteral("more"), s.more}};
}

// The name is split first and each run escaped afterwards. Escaping first would let a query such
// as "amp" match inside the entity that stands for an ampersand.
QString TaskRowLogic::highlightedName(const QString& name, const QString& query, const QString& accent) const
{
    const NameRuns r = highlightRuns(name, query);
    if (r.match.isEmpty())
        return name.toHtmlEscaped();
    return r.before.toHtmlEscaped() + QStringLiteral("<b><font color=\"") + accent + QStringLiteral("\">") +
           r.match.toHtmlEscaped() + QStringLiteral("</font></b>") + r.after.toHtmlEscaped();
}
