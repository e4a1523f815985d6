/*
 * Converts the engine's JSON into folder records and derives the texts and colours shown for them.
 * Scalar fields fall back one by one, but lists are all or nothing: one element of the wrong type
 * discards the whole list. Equality covers each stored field, including the recent renames,
 * because the panel relies on it to decide whether anything changed.
 */
#include "WatchRecords.h"

#include "JsonRead.h"

#include <QJsonArray>

QString WatchRename::timeText() const
{
    // QString::replace edits in place, so it works on a copy and the stored timestamp keeps its
    // form.
    QString text = ts;
    return text.replace(QLatin1Char('T'), QLatin1Char(' '));
}

// shortPath falls back to path, so path has to stay declared before it: members are initialised in
// declaration order. A "home_relative" that is present but empty is kept as empty; only a missing
// or mistyped one takes the fallback.
WatchFolder::WatchFolder(const QJsonObject& d)
    : path(jsonread::string(d, QStringLiteral("path"))), name(jsonread::string(d, QStringLiteral("name"))),
      shortPath(jsonread::optString(d, QStringLiteral("home_relative")).value_or(path)),
      enabled(jsonread::boolean(d, QStringLiteral("enabled"), true)),
      exists(jsonread::boolean(d, QStringLiteral("exists"))),
      readable(jsonread::boolean(d, QStringLiteral("readable"))), cloud(jsonread::string(d, QStringLiteral("cloud"))),
      waiting(jsonread::integer(d, QStringLiteral("waiting"))), preset(jsonread::string(d, QStringLiteral("preset"))),
      renameCount(jsonread::integer(d, QStringLiteral("rename_count")))
{
    const QJsonValue list = d.value(QStringLiteral("recent"));
    if (!list.isArray())
        return;
    const QJsonArray entries = list.toArray();
    // Entries collect in a local list, so the early return below leaves the member empty and not
    // half filled.
    QList<WatchRename> read;
    for (const QJsonValue& e : entries) {
        if (!e.isObject())
            return; // one stray element empties the whole list
        const QJsonObject o = e.toObject();
        read.append({jsonread::string(o, QStringLiteral("ts")), jsonread::string(o, QStringLiteral("old")),
                     jsonread::string(o, QStringLiteral("new"))});
    }
    recent = read;
}

// The first matching problem wins: a folder that is both paused and missing reads "MISSING", since
// resuming it would not bring it back.
QString WatchFolder::badgeText() const
{
    if (!exists)
        return QStringLiteral("MISSING");
    if (!readable)
        return QStringLiteral("NO ACCESS");
    if (!enabled)
        return QStringLiteral("PAUSED");
    return QStringLiteral("WATCHING");
}

QColor WatchFolder::badgeColor() const
{
    // Tested in the same order as the badge text, so colour and word agree.
    if (!exists || !readable)
        return QColor::fromRgbF(0.86f, 0.31f, 0.27f, 1.0f);
    if (!enabled)
        return {};
    return QColor::fromRgbF(0.2f, 0.66f, 0.36f, 1.0f);
}

QString WatchFolder::cloudNote() const
{
    if (cloud.isEmpty())
        return {};
    const QString head = QStringLiteral("In ") + cloud + QStringLiteral(".");
    // Zero and negative counts both mean there is nothing to wait for, and only the place is
    // named.
    if (waiting < 1)
        return head;
    if (waiting == 1)
        return head + QStringLiteral(" 1 file has not downloaded yet, so Datewright waits for them.");
    return head + QStringLiteral(" ") + QString::number(waiting) +
           QStringLiteral(" files have not downloaded yet, so Datewright waits for them.");
}

QVariantList WatchFolder::recentList() const
{
    QVariantList out;
    for (const WatchRename& r : recent)
        out.append(QVariantMap{{QStringLiteral("time"), r.timeText()},
                               {QStringLiteral("old"), r.oldName},
                               {QStringLiteral("new"), r.newName}});
    return out;
}

// Renames are compared field by field and in order, so the same entries in another order count as
// a change.
bool WatchFolder::operator==(const WatchFolder& o) const
{
    auto same = [](const QList<WatchRename>& a, const QList<WatchRename>& b) {
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (a[i].ts != b[i].ts || a[i].oldName != b[i].oldName || a[i].newName != b[i].newName)
                return false;
        return true;
    };
    return path == o.path && name == o.name && shortPath == o.shortPath && enabled == o.enabled && exists == o.exists &&
           readable == o.readable && cloud == o.cloud && waiting == o.waiting && preset == o.preset &&
           renameCount == o.renameCount && same(recent, o.recent);
}

QList<WatchFolder> readWatchFolders(const QJsonObject& reply)
{
    const QJsonValue v = reply.value(QStringLiteral("folders"));
    if (!v.isArray())
        return {};
    QList<WatchFolder> out;
    for (const QJsonValue& f : v.toArray()) {
        // Returns an empty list even when earlier folders were read, so callers get the full list
        // or none.
        if (!f.isObject())
            return {};
        out.append(WatchFolder(f.toObject()));
    }
    return out;
}
