#pragma once

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// One rename the engine made in a watched folder.
struct WatchRename {
    QString ts;
    QString oldName;
    QString newName;
    // `ts` with every "T" as a space.
    QString timeText() const;
};

// A watched folder as the engine last reported it. Built from one folder
// dictionary and never fails: a missing key or another JSON type takes the
// field's default.
struct WatchFolder {
    Q_GADGET
    QML_VALUE_TYPE(watchFolder)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString shortPath MEMBER shortPath)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(bool exists MEMBER exists)
    Q_PROPERTY(bool readable MEMBER readable)
    Q_PROPERTY(QString cloud MEMBER cloud)
    Q_PROPERTY(int waiting READ waitingInt)
    Q_PROPERTY(QString preset MEMBER preset)
    Q_PROPERTY(int renameCount READ renameCountInt)
    Q_PROPERTY(QVariantList recent READ recentList)
    Q_PROPERTY(QString badgeText READ badgeText)
    Q_PROPERTY(QColor badgeColor READ badgeColor)
    Q_PROPERTY(bool secondaryBadge READ secondaryBadge)
    Q_PROPERTY(QString cloudNote READ cloudNote)
public:
    WatchFolder() = default;
    explicit WatchFolder(const QJsonObject& dict);

    QString path;
    QString name;
    QString shortPath;
    bool enabled = true;
    bool exists = false;
    bool readable = false;
    QString cloud;
    qint64 waiting = 0;
    QString preset;
    qint64 renameCount = 0;
    QList<WatchRename> recent;

    // "MISSING", "NO ACCESS", "PAUSED" or "WATCHING".
    QString badgeText() const;
    // Red, red, the secondary label colour (invalid: the view picks it), green.
    QColor badgeColor() const;
    bool secondaryBadge() const { return badgeText() == QLatin1String("PAUSED"); }
    QString cloudNote() const;
    // Enabled and present; what the menu counts as watching.
    bool active() const { return enabled && exists; }

    int waitingInt() const { return int(waiting); }
    int renameCountInt() const { return int(renameCount); }
    QVariantList recentList() const; // maps of time, old and new
    bool operator==(const WatchFolder& o) const;
};

// The `folders` of a watch reply: empty when missing, not an array, or
// holding anything but dictionaries.
QList<WatchFolder> readWatchFolders(const QJsonObject& reply);
