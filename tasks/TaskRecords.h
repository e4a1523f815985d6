#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>

// Value records of tasks, tokens and engine-supplied texts. Each is built from one
// engine dictionary and never fails: a missing key or a value of another JSON type
// takes the field's default.

// A task as the rename workflow offers it. Equal and hashed by name alone.
struct Preset {
    Q_GADGET
    QML_VALUE_TYPE(preset)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QStringList chips MEMBER chips)
    Q_PROPERTY(QVariantMap values READ valueMap)
    Q_PROPERTY(bool favorite MEMBER favorite)
    Q_PROPERTY(bool edited MEMBER edited)
    Q_PROPERTY(int useCount READ useCountInt)
    Q_PROPERTY(QString fileTemplate READ fileTemplate)
public:
    Preset() = default;
    explicit Preset(const QJsonObject& dict);

    QUuid id = QUuid::createUuid();
    QString name;
    QString description;
    QString category;
    QStringList chips;
    QJsonObject values;
    bool favorite = false;
    bool edited = false;
    qint64 useCount = 0;

    // `file_template` of the values, or "" when it is missing or not text.
    QString fileTemplate() const;
    // What a task row shows of this task: the chips without the one that spells
    // the file template; `active` shows the row's switch on.
    QVariantMap rowData(bool active) const;
    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    QVariantMap valueMap() const { return values.toVariantMap(); }
    int useCountInt() const { return int(useCount); }

    bool operator==(const Preset& other) const { return name == other.name; }
};
size_t qHash(const Preset& p, size_t seed = 0);

// One task in the library. Equality leaves `supplied` out; the hash is the name's.
struct PresetEntry {
    Q_GADGET
    QML_VALUE_TYPE(presetEntry)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QStringList chips MEMBER chips)
    Q_PROPERTY(bool supplied MEMBER supplied)
    Q_PROPERTY(bool edited MEMBER edited)
    Q_PROPERTY(QString modified MEMBER modified)
    Q_PROPERTY(bool favorite MEMBER favorite)
    Q_PROPERTY(QString fileTemplate MEMBER fileTemplate)
    Q_PROPERTY(int useCount READ useCountInt)
public:
    PresetEntry() = default;
    explicit PresetEntry(const QJsonObject& dict);

    QString name;
    QString description;
    QString category;
    QStringList chips;
    bool supplied = false;
    bool edited = false;
    QString modified;
    bool favorite = false;
    QString fileTemplate; // `file_template` inside `values`
    qint64 useCount = 0;

    int useCountInt() const { return int(useCount); }
    bool operator==(const PresetEntry& o) const;
};
size_t qHash(const PresetEntry& e, size_t seed = 0);

// One entry of the engine's recently applied tasks.
struct RecentTask {
    Q_GADGET
    QML_VALUE_TYPE(recentTask)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString applied MEMBER applied)
public:
    RecentTask() = default;
    explicit RecentTask(const QJsonObject& dict);

    QString name;
    QString applied; // "yyyy-MM-dd'T'HH:mm:ss", local time, kept as text

    // The records of a `recent_tasks` value; empty unless it is a list of dictionaries.
    static QList<RecentTask> listFrom(const QJsonValue& value);
    // "3 Mar" for the first record named `task`; the raw text when it does not
    // parse; "" when no record has that name.
    static QString lastUsedLabel(const QList<RecentTask>& recent, const QString& task);

    bool operator==(const RecentTask& o) const { return name == o.name; }
};

// One filename token as the engine describes it.
struct TokenInfo {
    Q_GADGET
    QML_VALUE_TYPE(tokenInfo)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString detail MEMBER detail)
    Q_PROPERTY(QString appliesTo MEMBER appliesTo)
    Q_PROPERTY(QString example MEMBER example)
    Q_PROPERTY(QString caveat MEMBER caveat)
    Q_PROPERTY(bool available MEMBER available)
    Q_PROPERTY(QString unavailableBecause MEMBER unavailableBecause)
    Q_PROPERTY(QString privacy MEMBER privacy)
    Q_PROPERTY(QString requires MEMBER requirement)
    Q_PROPERTY(QStringList classes MEMBER classes)
    Q_PROPERTY(bool everyFile MEMBER everyFile)
    Q_PROPERTY(QString notInFileRule MEMBER notInFileRule)
    Q_PROPERTY(QString help READ help)
public:
    TokenInfo() = default;
    explicit TokenInfo(const QJsonObject& dict);

    QString name;
    QString label;
    QString detail;
    QString appliesTo;
    QString example;
    QString caveat;
    bool available = true;
    QString unavailableBecause;
    QString privacy;
    QString requirement; // `requires`
    QStringList classes;
    bool everyFile = false;
    QString notInFileRule;

    // Hover text: detail, applies-to, example, caveat and the reason it is
    // unavailable, joined by blank lines.
    QString help() const;
    // The same without the example line.
    QString body() const;

    bool operator==(const TokenInfo& o) const;
};

// One group of the token palette.
struct TokenGroup {
    Q_GADGET
    QML_VALUE_TYPE(tokenGroup)
    Q_PROPERTY(QString group MEMBER group)
public:
    TokenGroup() = default;
    explicit TokenGroup(const QJsonObject& dict);

    QString group;
    QList<TokenInfo> tokens;
};

// A document class for per-class rules.
struct FileClass {
    Q_GADGET
    QML_VALUE_TYPE(fileClass)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString extensions MEMBER extensions)
    Q_PROPERTY(QString group MEMBER group)
public:
    FileClass() = default;
    explicit FileClass(const QJsonObject& dict);

    QString key;
    QString label;
    QString extensions; // as sent, not split
    QString group;
};

// A kind of date evidence whose weight a task can set.
struct PriorityLabel {
    Q_GADGET
    QML_VALUE_TYPE(priorityLabel)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString detail MEMBER detail)
public:
    PriorityLabel() = default;
    explicit PriorityLabel(const QJsonObject& dict);

    QString key;
    QString label;
    QString detail;
};

using SpellFunction = std::function<QString(const QString&)>;

// One engine-supplied interface text. Label, description and button are spelt
// for the reader; key, kind and value are kept as sent.
struct TaskCopyRow {
    Q_GADGET
    QML_VALUE_TYPE(taskCopyRow)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString button MEMBER button)
    Q_PROPERTY(QString value MEMBER value)
public:
    TaskCopyRow() = default;
    explicit TaskCopyRow(const QJsonObject& dict, const SpellFunction& spell = {});

    QString key;
    QString kind;
    QString label;
    QString description;
    QString button;
    QString value;
};

// A group of engine-supplied interface texts.
struct TaskCopyGroup {
    Q_GADGET
    QML_VALUE_TYPE(taskCopyGroup)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString heading MEMBER heading)
    Q_PROPERTY(QString blurb MEMBER blurb)
public:
    TaskCopyGroup() = default;
    explicit TaskCopyGroup(const QJsonObject& dict, const SpellFunction& spell = {});

    QString key;
    QString heading;
    QString blurb;
    QList<TaskCopyRow> rows;
};

// Copy texts by row key, each {label, description, button, value}, for views to
// bind to; the first row of a key wins.
QVariantMap copyTextMap(const QList<TaskCopyGroup>& groups);

// Reads every element of a list of dictionaries; empty unless the value is one.
template <typename T, typename... Extra> QList<T> recordsFrom(const QJsonValue& value, const Extra&... extra);

// Plain text order of names: canonical composition, then Unicode scalar values.
bool plainTextLess(const QString& a, const QString& b);

#include "JsonRead.h"

template <typename T, typename... Extra> QList<T> recordsFrom(const QJsonValue& value, const Extra&... extra)
{
    QList<T> out;
    if (const auto dicts = jsonread::objects(value)) {
        out.reserve(dicts->size());
        for (const QJsonObject& d : *dicts)
            out.append(T(d, extra...));
    }
    return out;
}
