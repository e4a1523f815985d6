#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

// Readers and writers of a task's option dictionary. Readers never fail: a missing
// key or a value of another kind reads as the empty value. Writers rebuild the
// affected top-level entry and store it back; marking the dictionary as changed is
// the caller's part.
namespace options {

// Spaces and tabs off both ends; line breaks stay.
QString trimmed(const QString& text);

bool flag(const QJsonObject& values, const QString& key);
QString string(const QJsonObject& values, const QString& key);
QJsonObject dict(const QJsonObject& values, const QString& key);

// A number as its integer part, a Boolean as 1 or 0, anything else 0.
qint64 nestedInt(const QJsonObject& values, const QString& key, const QString& sub);
QString nestedString(const QJsonObject& values, const QString& key, const QString& sub);
QStringList nestedStrings(const QJsonObject& values, const QString& key, const QString& sub);

void setNestedInt(QJsonObject& values, const QString& key, const QString& sub, qint64 value);
void setNestedString(QJsonObject& values, const QString& key, const QString& sub, const QString& value);
void setNested(QJsonObject& values, const QString& key, const QString& sub, bool value);
void setNestedStrings(QJsonObject& values, const QString& key, const QString& sub, const QStringList& list);

// Weights of date-evidence kinds under "date_priorities".
qint64 priority(const QJsonObject& values, const QString& key);
void setPriority(QJsonObject& values, const QString& key, qint64 value);

// Review triggers under "review_triggers".
bool triggerBool(const QJsonObject& values, const QString& trigger, const QString& sub);
QString triggerString(const QJsonObject& values, const QString& trigger, const QString& sub);
void setTriggerBool(QJsonObject& values, const QString& trigger, const QString& sub, bool value);
void setTriggerString(QJsonObject& values, const QString& trigger, const QString& sub, const QString& value);

// Per-class rules under "file_rules". An entry stored as bare text is an enabled
// entry with that template.
QJsonObject ruleEntry(const QJsonObject& values, const QString& key);
QJsonArray subrules(const QJsonObject& values, const QString& key);
void setRule(QJsonObject& values, const QString& key, const QString& fileTemplate);
void setRuleEnabled(QJsonObject& values, const QString& key, bool on);
void addSubrule(QJsonObject& values, const QString& key, const QString& token);
// Swaps the sub-rules at `from` and `from + by`; false (nothing written) when either
// lies outside the list.
bool moveSubrule(QJsonObject& values, const QString& key, qint64 from, qint64 by);
// Stores the sub-rules; an empty list drops them, and the whole entry when its
// template is blank.
void writeSubrules(QJsonObject& values, const QString& key, const QJsonArray& list);

} // namespace options
