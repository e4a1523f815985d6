/*
 * Turns the engine's JSON dictionaries into value records and derives the texts that views show
 * from them. Constructors read each field by its key through the jsonread helpers, and nested
 * lists go through recordsFrom, so a group builds its own tokens or rows. The derived texts are
 * computed on request from the stored fields and change nothing. TokenCatalog depends on the order
 * of paragraphs in a token's help text, so a change to that order shows up in chip tooltips as
 * well.
 */
#include "TaskRecords.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

using namespace jsonread;

namespace {

// An empty std::function throws when called, so a record built without a speller keeps its text as
// sent.
QString spelt(const SpellFunction& spell, const QString& text)
{
    return spell ? spell(text) : text;
}

QString joinParts(const QStringList& parts)
{
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace

// No id is read from the dictionary: each record built here gets a fresh UUID from the member
// initializer. Two records read from the same dictionary are therefore equal by name yet carry
// different ids. A `values` entry that is not an object becomes an empty one, which makes
// fileTemplate() return "".
Preset::Preset(const QJsonObject& d)
    : name(string(d, QStringLiteral("name"))), description(string(d, QStringLiteral("description"))),
      category(string(d, QStringLiteral("category"))), chips(strings(d, QStringLiteral("chips"))),
      values(d.value(QStringLiteral("values")).toObject()), favorite(boolean(d, QStringLiteral("favorite"))),
      edited(boolean(d, QStringLiteral("edited"))), useCount(integer(d, QStringLiteral("use_count")))
{}

QString Preset::fileTemplate() const
{
    return string(values, QStringLiteral("file_template"));
}

QVariantMap Preset::rowData(bool active) const
{
    const QString tmpl = fileTemplate();
    QStringList shownChips = chips;
    // Takes out every chip equal to the template, which the row already carries under `template`.
    // With template "{date}_{title}" and chips "{date}_{title}" and "PDF", only "PDF" remains. The
    // copy is edited, so the record keeps its full list.
    shownChips.removeAll(tmpl);
    // `lastUsed`, `blocked` and `highlightQuery` get fixed values because a Preset holds no data
    // for them; the keys are still present in each row.
    return {{QStringLiteral("name"), name},
            {QStringLiteral("category"), category},
            {QStringLiteral("description"), description},
            {QStringLiteral("template"), tmpl},
            {QStringLiteral("chips"), shownChips},
            {QStringLiteral("favorite"), favorite},
            {QStringLiteral("edited"), edited},
            {QStringLiteral("active"), active},
            {QStringLiteral("useCount"), useCountInt()},
            {QStringLiteral("lastUsed"), QString()},
            {QStringLiteral("blocked"), false},
            {QStringLiteral("highlightQuery"), QString()}};
}

// Equality compares names alone, so the hash must not take in any other field, or equal tasks
// could land in different buckets.
size_t qHash(const Preset& p, size_t seed)
{
    return qHash(p.name, seed);
}

// Only `file_template` is lifted out of the nested `values`; the other settings in there are not
// kept in this record.
PresetEntry::PresetEntry(const QJsonObject& d)
    : name(string(d, QStringLiteral("name"))), description(string(d, QStringLiteral("description"))),
      category(string(d, QStringLiteral("category"))), chips(strings(d, QStringLiteral("chips"))),
      supplied(boolean(d, QStringLiteral("supplied"))), edited(boolean(d, QStringLiteral("edited"))),
      modified(string(d, QStringLiteral("modified"))), favorite(boolean(d, QStringLiteral("favorite"))),
      fileTemplate(string(d.value(QStringLiteral("values")).toObject(), QStringLiteral("file_template"))),
      useCount(integer(d, QStringLiteral("use_count")))
{}

bool PresetEntry::operator==(const PresetEntry& o) const
{
    return name == o.name && favorite == o.favorite && edited == o.edited && useCount == o.useCount &&
           description == o.description && category == o.category && fileTemplate == o.fileTemplate &&
           chips == o.chips && modified == o.modified;
}

// Equal entries have equal names, so this agrees with operator==. Entries that share a name but
// differ elsewhere collide and are told apart by the comparison.
size_t qHash(const PresetEntry& e, size_t seed)
{
    return qHash(e.name, seed);
}

RecentTask::RecentTask(const QJsonObject& d)
    : name(string(d, QStringLiteral("name"))), applied(string(d, QStringLiteral("applied")))
{}

QList<RecentTask> RecentTask::listFrom(const QJsonValue& value)
{
    return recordsFrom<RecentTask>(value);
}

// The first record with the name decides the result, even when its time does not parse; later
// records of the same name are not tried.
QString RecentTask::lastUsedLabel(const QList<RecentTask>& recent, const QString& task)
{
    for (const RecentTask& r : recent) {
        if (r.name != task)
            continue;
        // The format has no fraction or zone, so "2025-03-03T09:15:00" parses, while the same text
        // with a trailing "Z" does not and is returned unchanged.
        const QDateTime when = QDateTime::fromString(r.applied, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
        if (!when.isValid())
            return r.applied;
        // QLocale() is the application's default locale, so the month's short name follows it; the
        // year is dropped.
        return QLocale().toString(when.date(), QStringLiteral("d MMM"));
    }
    return {};
}

// Two keys change name on the way in: `description` fills detail, and `requires`, a C++20 keyword,
// fills requirement. A missing `available` counts as true, so a token is unavailable only when the
// engine says so.
TokenInfo::TokenInfo(const QJsonObject& d)
    : name(string(d, QStringLiteral("name"))), label(string(d, QStringLiteral("label"))),
      detail(string(d, QStringLiteral("description"))), appliesTo(string(d, QStringLiteral("applies_to"))),
      example(string(d, QStringLiteral("example"))), caveat(string(d, QStringLiteral("caveat"))),
      available(boolean(d, QStringLiteral("available"), true)),
      unavailableBecause(string(d, QStringLiteral("unavailable_because"))),
      privacy(string(d, QStringLiteral("privacy"))), requirement(string(d, QStringLiteral("requires"))),
      classes(strings(d, QStringLiteral("classes"))), everyFile(boolean(d, QStringLiteral("every_file"))),
      notInFileRule(string(d, QStringLiteral("not_in_file_rule")))
{}

// The detail has to stay the first part: TokenCatalog::helpForChipText() cuts this text at the
// first blank line to get a one-line summary. The reason for being unavailable is added only when
// the token is unavailable, even if the engine sent one anyway.
QString TokenInfo::help() const
{
    QStringList parts{detail};
    if (!appliesTo.isEmpty())
        parts.append(QStringLiteral("Applies to: ") + appliesTo);
    if (!example.isEmpty())
        parts.append(QStringLiteral("Example: ") + example);
    if (!caveat.isEmpty())
        parts.append(caveat);
    if (!available && !unavailableBecause.isEmpty())
        parts.append(unavailableBecause);
    return joinParts(parts);
}

// Keeps the same order as help(). TokenCatalog stores the example in a table of its own, so a view
// can show it apart from this text.
QString TokenInfo::body() const
{
    QStringList parts{detail};
    if (!appliesTo.isEmpty())
        parts.append(QStringLiteral("Applies to: ") + appliesTo);
    if (!caveat.isEmpty())
        parts.append(caveat);
    if (!available && !unavailableBecause.isEmpty())
        parts.append(unavailableBecause);
    return joinParts(parts);
}

// Compares every field, so a change to any text or flag makes two records differ. A field added to
// TokenInfo has to be added here too.
bool TokenInfo::operator==(const TokenInfo& o) const
{
    return name == o.name && label == o.label && detail == o.detail && appliesTo == o.appliesTo &&
           example == o.example && caveat == o.caveat && available == o.available &&
           unavailableBecause == o.unavailableBecause && privacy == o.privacy && requirement == o.requirement &&
           classes == o.classes && everyFile == o.everyFile && notInFileRule == o.notInFileRule;
}

TokenGroup::TokenGroup(const QJsonObject& d)
    : group(string(d, QStringLiteral("group"))), tokens(recordsFrom<TokenInfo>(d.value(QStringLiteral("tokens"))))
{}

FileClass::FileClass(const QJsonObject& d)
    : key(string(d, QStringLiteral("key"))), label(string(d, QStringLiteral("label"))),
      extensions(string(d, QStringLiteral("extensions"))), group(string(d, QStringLiteral("group")))
{}

PriorityLabel::PriorityLabel(const QJsonObject& d)
    : key(string(d, QStringLiteral("key"))), label(string(d, QStringLiteral("label"))),
      detail(string(d, QStringLiteral("detail")))
{}

TaskCopyRow::TaskCopyRow(const QJsonObject& d, const SpellFunction& spell)
    : key(string(d, QStringLiteral("key"))), kind(string(d, QStringLiteral("kind"))),
      label(spelt(spell, string(d, QStringLiteral("label")))),
      description(spelt(spell, string(d, QStringLiteral("description")))),
      button(spelt(spell, string(d, QStringLiteral("button")))), value(string(d, QStringLiteral("value")))
{}

// The speller travels through the extra arguments of recordsFrom to each row's constructor, so
// heading, blurb and rows are all spelt by the same function.
TaskCopyGroup::TaskCopyGroup(const QJsonObject& d, const SpellFunction& spell)
    : key(string(d, QStringLiteral("key"))), heading(spelt(spell, string(d, QStringLiteral("heading")))),
      blurb(spelt(spell, string(d, QStringLiteral("blurb")))),
      rows(recordsFrom<TaskCopyRow>(d.value(QStringLiteral("rows")), spell))
{}

// Composing first makes "e" plus a combining acute equal to "é". Comparing UCS-4 values instead of
// UTF-16 units matters beyond the basic plane: U+1F600 starts with the surrogate D83D and would
// sort before U+FB01 by units, but sorts after it here.
bool plainTextLess(const QString& a, const QString& b)
{
    const QList<uint> x = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> y = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

QVariantMap copyTextMap(const QList<TaskCopyGroup>& groups)
{
    QVariantMap out;
    // insert() would overwrite an earlier value, so the contains() test is what lets the first row
    // win, across groups as well as within one. `kind` is not passed on.
    for (const TaskCopyGroup& g : groups)
        for (const TaskCopyRow& r : g.rows)
            if (!out.contains(r.key))
                out.insert(r.key, QVariantMap{{QStringLiteral("label"), r.label},
                                              {QStringLiteral("description"), r.description},
                                              {QStringLiteral("button"), r.button},
                                              {QStringLiteral("value"), r.value}});
    return out;
}
