/*
 * Reads and edits a task's options, held as nested JSON objects, and keeps no state of its own.
 * Nested reads go through dict, which turns a missing or non-object entry into an empty object, so
 * lookups need no further checks. Qt hands out nested objects as copies, so writers take the inner
 * object out, change it and insert it back at each level up to the dictionary. Edits to file rules
 * meet in writeRule, and sub-rule edits reach it through writeSubrules, which also decides when an
 * emptied entry is dropped.
 */
#include "OptionAccessors.h"

#include "JsonRead.h"

#include <cmath>
#include <limits>
#include <optional>

namespace options {

namespace {

const QString kPriorities = QStringLiteral("date_priorities");
const QString kTriggers = QStringLiteral("review_triggers");
const QString kRules = QStringLiteral("file_rules");
// Keys within one file rule; addSubrule gives sub-rules the same enabled and template keys.
const QString kEnabled = QStringLiteral("enabled");
const QString kTemplate = QStringLiteral("template");
const QString kSubrules = QStringLiteral("subrules");

// Fractions are cut toward zero: 3.9 gives 3 and -3.9 gives -3.
qint64 integerOf(const QJsonValue& v)
{
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    if (!v.isDouble())
        return 0;
    const double d = std::trunc(v.toDouble());
    if (!std::isfinite(d))
        return 0;
    // Casting a double outside the qint64 range is undefined, so large values are clamped first.
    // The limit sits a little below 2^63 (about 9.223e18), so 9.2e18 itself already reads as the
    // maximum.
    if (d >= 9.2e18)
        return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18)
        return std::numeric_limits<qint64>::min();
    return qint64(d);
}

QJsonObject objectOf(const QJsonValue& v)
{
    return v.isObject() ? v.toObject() : QJsonObject();
}

// The existing object is the base, so the other keys beside sub survive. A value of another kind
// under key is replaced by a new object.
void setInner(QJsonObject& values, const QString& key, const QString& sub, const QJsonValue& value)
{
    QJsonObject inner = dict(values, key);
    inner.insert(sub, value);
    values.insert(key, inner);
}

// A missing trigger comes back as a null value, which the typed readers turn into false or an
// empty text.
QJsonValue triggerValue(const QJsonObject& values, const QString& trigger, const QString& sub)
{
    const QJsonValue entry = dict(values, kTriggers).value(trigger);
    return entry.isObject() ? entry.toObject().value(sub) : QJsonValue();
}

void setTrigger(QJsonObject& values, const QString& trigger, const QString& sub, const QJsonValue& value)
{
    QJsonObject triggers = dict(values, kTriggers);
    QJsonObject entry = objectOf(triggers.value(trigger));
    entry.insert(sub, value);
    triggers.insert(trigger, entry);
    values.insert(kTriggers, triggers);
}

// No entry means removal. The file_rules object is stored even when its last rule has gone.
void writeRule(QJsonObject& values, const QString& key, const std::optional<QJsonObject>& entry)
{
    QJsonObject rules = dict(values, kRules);
    if (entry)
        rules.insert(key, *entry);
    else
        rules.remove(key);
    values.insert(kRules, rules);
}

QString templateOf(const QJsonObject& entry)
{
    return jsonread::string(entry, kTemplate);
}

} // namespace

QString trimmed(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    // Stopping at begin matters for all-blank text: both ends meet and the result is empty.
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

bool flag(const QJsonObject& values, const QString& key)
{
    return jsonread::boolean(values, key);
}

QString string(const QJsonObject& values, const QString& key)
{
    return jsonread::string(values, key);
}

QJsonObject dict(const QJsonObject& values, const QString& key)
{
    return objectOf(values.value(key));
}

qint64 nestedInt(const QJsonObject& values, const QString& key, const QString& sub)
{
    return integerOf(dict(values, key).value(sub));
}

QString nestedString(const QJsonObject& values, const QString& key, const QString& sub)
{
    return jsonread::string(dict(values, key), sub);
}

QStringList nestedStrings(const QJsonObject& values, const QString& key, const QString& sub)
{
    return jsonread::strings(dict(values, key), sub);
}

void setNestedInt(QJsonObject& values, const QString& key, const QString& sub, qint64 value)
{
    setInner(values, key, sub, value);
}

void setNestedString(QJsonObject& values, const QString& key, const QString& sub, const QString& value)
{
    setInner(values, key, sub, value);
}

void setNested(QJsonObject& values, const QString& key, const QString& sub, bool value)
{
    setInner(values, key, sub, value);
}

void setNestedStrings(QJsonObject& values, const QString& key, const QString& sub, const QStringList& list)
{
    setInner(values, key, sub, QJsonArray::fromStringList(list));
}

qint64 priority(const QJsonObject& values, const QString& key)
{
    return nestedInt(values, kPriorities, key);
}

void setPriority(QJsonObject& values, const QString& key, qint64 value)
{
    setInner(values, kPriorities, key, value);
}

bool triggerBool(const QJsonObject& values, const QString& trigger, const QString& sub)
{
    // Strict about the kind: a stored number 1 reads as false here, whereas nestedInt reads a
    // stored true as 1.
    const QJsonValue v = triggerValue(values, trigger, sub);
    return v.isBool() && v.toBool();
}

QString triggerString(const QJsonObject& values, const QString& trigger, const QString& sub)
{
    const QJsonValue v = triggerValue(values, trigger, sub);
    return v.isString() ? v.toString() : QString();
}

void setTriggerBool(QJsonObject& values, const QString& trigger, const QString& sub, bool value)
{
    setTrigger(values, trigger, sub, value);
}

void setTriggerString(QJsonObject& values, const QString& trigger, const QString& sub, const QString& value)
{
    setTrigger(values, trigger, sub, value);
}

QJsonObject ruleEntry(const QJsonObject& values, const QString& key)
{
    const QJsonValue v = dict(values, kRules).value(key);
    if (v.isObject())
        return v.toObject();
    // Bare text is widened to the object form with its blanks kept; blank text counts as no rule.
    // The stored value changes only when a writer saves the result.
    if (v.isString() && !trimmed(v.toString()).isEmpty())
        return QJsonObject{{kEnabled, true}, {kTemplate, v.toString()}};
    return {};
}

QJsonArray subrules(const QJsonObject& values, const QString& key)
{
    const QJsonValue v = ruleEntry(values, key).value(kSubrules);
    // An accepted list is returned whole; otherwise the result is empty, not a shortened list.
    if (!jsonread::objects(v))
        return {};
    return v.toArray();
}

void setRule(QJsonObject& values, const QString& key, const QString& fileTemplate)
{
    const QString text = trimmed(fileTemplate);
    // A blank template removes the whole rule, its sub-rules included.
    if (text.isEmpty()) {
        writeRule(values, key, std::nullopt);
        return;
    }
    // Starting from the stored entry keeps a switched-off rule off, and keeps its sub-rules, when
    // only the template changes.
    QJsonObject entry = ruleEntry(values, key);
    if (!entry.contains(kEnabled))
        entry.insert(kEnabled, true);
    entry.insert(kTemplate, text);
    writeRule(values, key, entry);
}

void setRuleEnabled(QJsonObject& values, const QString& key, bool on)
{
    QJsonObject entry = ruleEntry(values, key);
    const QString text = templateOf(entry);
    // Switching off an entry with neither template nor sub-rules removes it, as nothing is left to
    // keep. Switching on stores an entry even when its template is empty.
    if (on || !text.isEmpty() || !subrules(values, key).isEmpty()) {
        entry.insert(kEnabled, on);
        entry.insert(kTemplate, text);
        writeRule(values, key, entry);
    } else {
        writeRule(values, key, std::nullopt);
    }
}

void addSubrule(QJsonObject& values, const QString& key, const QString& token)
{
    QJsonArray list = subrules(values, key);
    const QJsonObject when{{QStringLiteral("token"), token},
                           {QStringLiteral("op"), QStringLiteral("not_empty")},
                           {QStringLiteral("value"), QString()}};
    // The new sub-rule goes last with an empty template; writeSubrules creates the rule itself if
    // key has none yet.
    list.append(QJsonObject{{kEnabled, true}, {kTemplate, QString()}, {QStringLiteral("when"), when}});
    writeSubrules(values, key, list);
}

bool moveSubrule(QJsonObject& values, const QString& key, qint64 from, qint64 by)
{
    QJsonArray list = subrules(values, key);
    qint64 target = 0;
    // Signed overflow is undefined, so the sum is checked before the range test uses it.
    if (__builtin_add_overflow(from, by, &target))
        return false;
    const qint64 count = list.size();
    // With three sub-rules, from 2 and by 1 gives target 3 and is refused; from 2 and by -2 swaps
    // the first and last and leaves the middle one in place.
    if (from < 0 || from >= count || target < 0 || target >= count)
        return false;
    const QJsonValue a = list.at(from);
    list[from] = list.at(target);
    list[target] = a;
    writeSubrules(values, key, list);
    return true;
}

void writeSubrules(QJsonObject& values, const QString& key, const QJsonArray& list)
{
    QJsonObject entry = ruleEntry(values, key);
    // A sub-rule may be the first thing stored under this key, so the entry is given both base
    // keys.
    if (!entry.contains(kEnabled))
        entry.insert(kEnabled, true);
    if (!entry.contains(kTemplate))
        entry.insert(kTemplate, QString());
    if (!list.isEmpty()) {
        entry.insert(kSubrules, list);
        writeRule(values, key, entry);
        return;
    }
    entry.remove(kSubrules);
    // The entry goes together with its enabled flag, so a rule switched off and then emptied
    // leaves no trace.
    if (trimmed(templateOf(entry)).isEmpty())
        writeRule(values, key, std::nullopt);
    else
        writeRule(values, key, entry);
}

} // namespace options
