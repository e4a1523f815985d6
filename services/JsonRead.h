#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

// Readers for engine dictionaries: a value of the wrong JSON type reads as the default.
namespace jsonread {

inline QString string(const QJsonObject& o, const QString& key, const QString& fallback = {})
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : fallback;
}

inline std::optional<QString> optString(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isString())
        return std::nullopt;
    return v.toString();
}

inline bool boolean(const QJsonObject& o, const QString& key, bool fallback = false)
{
    const QJsonValue v = o.value(key);
    return v.isBool() ? v.toBool() : fallback;
}

// A whole JSON number; 2.5 or "3" is not one.
inline std::optional<qint64> optInteger(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

inline qint64 integer(const QJsonObject& o, const QString& key)
{
    return optInteger(o, key).value_or(0);
}

// A whole number within an int; anything else reads as 0.
inline int whole(const QJsonObject& o, const QString& key)
{
    const auto n = optInteger(o, key);
    return n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max() ? int(*n) : 0;
}

inline double real(const QJsonObject& o, const QString& key)
{
    const QJsonValue v = o.value(key);
    return v.isDouble() ? v.toDouble() : 0.0;
}

// The list only when every element is a string.
inline QStringList strings(const QJsonValue& v)
{
    if (!v.isArray())
        return {};
    QStringList out;
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isString())
            return {};
        out.append(e.toString());
    }
    return out;
}

inline QStringList strings(const QJsonObject& o, const QString& key)
{
    return strings(o.value(key));
}

// The dictionaries only when every element is one; otherwise nothing.
inline std::optional<QList<QJsonObject>> objects(const QJsonValue& v)
{
    if (!v.isArray())
        return std::nullopt;
    QList<QJsonObject> out;
    for (const QJsonValue& e : v.toArray()) {
        if (!e.isObject())
            return std::nullopt;
        out.append(e.toObject());
    }
    return out;
}

inline std::optional<QList<QJsonObject>> objects(const QJsonObject& o, const QString& key)
{
    return objects(o.value(key));
}

} // namespace jsonread
