/*
 * Moves settings or tasks between the engine and a JSON file. Export asks the engine for a
 * payload, writes it and then tells the engine about it; import reads and parses the file before
 * the engine sees any of it. Both report through Outcome instead of throwing EngineError, and Kind
 * selects the engine method and the texts.
 */
#include "SettingsFiles.h"

#include "Engine.h"
#include "EngineError.h"

#include <QFile>
#include <QJsonArray>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace SettingsFiles {
namespace {

bool settings(Kind kind)
{
    return kind == Kind::Settings;
}

// Serves as the message when the engine's reply has none, and on export also as the text of the
// note sent to the engine.
QString doneText(Kind kind, bool exported)
{
    if (settings(kind))
        return exported ? QStringLiteral("Settings exported.") : QStringLiteral("Settings imported.");
    return exported ? QStringLiteral("Tasks exported.") : QStringLiteral("Tasks imported.");
}

QString wrongKindText(Kind kind)
{
    return settings(kind) ? QStringLiteral("That file is not a Datewright settings file.")
                          : QStringLiteral("That file is not a Datewright task file.");
}

QString stringOr(const QJsonObject& reply, const QString& fallback)
{
    const QJsonValue v = reply.value(QStringLiteral("message"));
    return v.isString() ? v.toString() : fallback;
}

} // namespace

QString proposedName(Kind kind, QDate utcDate)
{
    return (settings(kind) ? QStringLiteral("Datewright settings ") : QStringLiteral("Datewright tasks ")) +
           utcDate.toString(Qt::ISODate) + QStringLiteral(".json");
}

QCoro::Task<Outcome> exportTo(Engine& engine, Kind kind, QString path, bool hasKey)
{
    QJsonObject reply;
    try {
        QJsonObject params;
        if (settings(kind))
            params.insert(QStringLiteral("has_key"), hasKey);
        reply = co_await engine.call(
            settings(kind) ? QStringLiteral("settings_export") : QStringLiteral("presets_export"), params);
    } catch (const EngineError&) {
        // An engine error here gives an Outcome with both texts empty, so the caller has nothing
        // to show. No file has been opened yet.
        co_return Outcome{};
    }
    const QJsonValue payload = reply.value(QStringLiteral("payload"));
    QJsonDocument document;
    if (payload.isObject())
        document = QJsonDocument(payload.toObject());
    else if (payload.isArray())
        document = QJsonDocument(payload.toArray());
    else
        co_return Outcome{}; // nothing a JSON file can hold

    // QSaveFile writes to a temporary file and replaces the target in commit(). Leaving early on a
    // failed write keeps a file already at that path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document.toJson(QJsonDocument::Indented)) < 0 || !file.commit())
        co_return Outcome{{}, QStringLiteral("Could not write that file: ") + file.errorString()};

    Outcome out{stringOr(reply, doneText(kind, true)), {}};
    QJsonObject note;
    note.insert(QStringLiteral("what"), doneText(kind, true));
    note.insert(QStringLiteral("path"), path);
    // The file is in place by now, so a failed note is ignored and the export still counts as
    // done.
    try {
        co_await engine.call(QStringLiteral("note"), note);
    } catch (const EngineError&) {}
    co_return out;
}

QCoro::Task<Outcome> importFrom(Engine& engine, Kind kind, QString path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return Outcome{{}, file.errorString()};
    if (file.size() > maxBytes)
        co_return Outcome{{}, QStringLiteral("That file is larger than 16 MB, which no Datewright file is.")};
    // Asks for one byte more than the limit (16777217) because size() may not tell the real
    // length, for instance when the file grows after the check above. Getting that extra byte
    // proves the file too large.
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        co_return Outcome{{}, QStringLiteral("That file is larger than 16 MB, which no Datewright file is.")};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        co_return Outcome{{}, error.errorString()};
    // Only the root type is checked here. Whether the object suits this kind is left to the
    // engine, whose error text becomes the failure.
    if (!document.isObject())
        co_return Outcome{{}, wrongKindText(kind)};

    QJsonObject params;
    params.insert(QStringLiteral("payload"), document.object());
    try {
        const QJsonObject reply = co_await engine.call(
            settings(kind) ? QStringLiteral("settings_import") : QStringLiteral("presets_import"), params);
        co_return Outcome{stringOr(reply, doneText(kind, false)), {}};
    } catch (const EngineError& e) {
        co_return Outcome{{}, e.text()};
    }
}

} // namespace SettingsFiles
