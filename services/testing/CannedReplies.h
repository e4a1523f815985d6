#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Engine reply lines as the engine writes them, for scripted transports and
// tables of replies.
inline QString replyLine(const QJsonObject& result)
{
    const QJsonObject reply{{QStringLiteral("ok"), true}, {QStringLiteral("result"), result}};
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

inline QString errorLine(const QString& message)
{
    const QJsonObject reply{{QStringLiteral("ok"), false}, {QStringLiteral("error"), message}};
    return QString::fromUtf8(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}
