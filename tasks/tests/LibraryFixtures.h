/*
 * Test doubles and reply builders for the task library. The doubles stand in for the rename
 * workflow, the secret store and the spelling, and record what was asked of them in public members
 * that a test can read or set. The builders make engine replies in the shape that the records in
 * TaskRecords read.
 */
#pragma once

#include "Engine.h"
#include "EngineError.h"
#include "RenameLink.h"
#include "ScriptedTransport.h"
#include "SecretSource.h"
#include "TextSpelling.h"
#include "TaskRecords.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QtTest>

// A rename workflow that asks the engine the way the rename model does, so the
// order of its requests shows among the library's.
class FakeRename : public RenameLink {
public:
    explicit FakeRename(Engine& engine) : engine_(engine) {}
    QStringList paths;
    QStringList calls;
    // The task names of each library handed over after a change.
    QList<QStringList> taken;

    QCoro::Task<> refreshTasks() override
    {
        // Logged before the request goes out, so the call is on record even if the engine fails or
        // has not answered yet.
        calls.append(QStringLiteral("refresh"));
        try {
            co_await engine_.call(QStringLiteral("presets"));
        } catch (const EngineError&) {}
    }
    // Adds nothing to `calls`; handovers are checked through `taken`, one list of names for each,
    // in the order of the reply.
    void takeTasks(const QJsonObject& library) override
    {
        QStringList names;
        for (const QJsonValue& t : library.value(QStringLiteral("presets")).toArray())
            names.append(t.toObject().value(QStringLiteral("name")).toString());
        taken.append(names);
    }
    QCoro::Task<> plan() override
    {
        calls.append(QStringLiteral("plan"));
        try {
            co_await engine_.call(QStringLiteral("plan"));
        } catch (const EngineError&) {}
    }
    bool hasPaths() const override { return !paths.isEmpty(); }

private:
    Engine& engine_;
};

// Answers exists() from hasKey and notes each account name, so a test can check which one was
// asked for. read() yields no value even when hasKey is true.
class KeySecrets : public SecretSource {
public:
    bool hasKey = false;
    QStringList asked;
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<bool> exists(QString account) override
    {
        asked.append(account);
        co_return hasKey;
    }
    QCoro::Task<> migrateLegacy(Engine&, QString, QString) override { co_return; }
};

// Spells "colour" the American way once loaded.
class AmericanSpelling : public TextSpelling {
public:
    bool loaded = false;
    QCoro::Task<> ensureLoaded() override
    {
        loaded = true;
        co_return;
    }
    // Text passes unchanged until ensureLoaded() has run, which lets a test tell whether it was
    // awaited first. The match is case-sensitive, so "Colour" stays as it is.
    QString spell(const QString& text) const override
    {
        return loaded ? QString(text).replace(QStringLiteral("colour"), QStringLiteral("color")) : text;
    }
};

// Entries of `extra` go in last and replace the defaults, so an extra "supplied" overrides the
// argument.
inline QJsonObject task(const QString& name, bool supplied = false, const QJsonObject& extra = {})
{
    QJsonObject t{{"name", name}, {"supplied", supplied}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        t.insert(it.key(), it.value());
    return t;
}

inline QJsonArray tasks(std::initializer_list<QJsonObject> list)
{
    QJsonArray a;
    for (const QJsonObject& o : list)
        a.append(o);
    return a;
}

// A whole-library reply.
inline QJsonObject libraryReply(const QJsonArray& presets, const QString& active = {}, const QString& message = {})
{
    QJsonObject r{{"presets", presets}, {"recent_tasks", QJsonArray()}, {"active", active}};
    // The key is left out when there is no message, whereas `active` is present even when empty.
    if (!message.isEmpty())
        r.insert("message", message);
    return r;
}

// A library reply that names the task it made.
inline QJsonObject createdReply(const QJsonArray& presets, const QString& created)
{
    QJsonObject r = libraryReply(presets);
    r.insert("created", created);
    return r;
}

// The description follows from the name, "Invoices" giving "Invoices described", so a test can
// tell which task's detail is shown.
inline QJsonObject detailReply(const QString& name, bool supplied, const QJsonObject& values = {})
{
    return QJsonObject{{"name", name},
                       {"description", name + QStringLiteral(" described")},
                       {"supplied", supplied},
                       {"values", values},
                       {"priority_labels", QJsonArray{QJsonObject{{"key", "content"}, {"label", "In the text"}}}}};
}

// Keeps order and repeats, so one comparison checks both content and sorting.
inline QStringList names(const QList<PresetEntry>& entries)
{
    QStringList out;
    for (const PresetEntry& e : entries)
        out.append(e.name);
    return out;
}
