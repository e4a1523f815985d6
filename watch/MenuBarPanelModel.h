#pragma once

#include "WatchRecords.h"

#include <QObject>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

class QQmlEngine;
class QJSEngine;

// The state shared by the tray item's panel, its folder sub-pane and the drop
// flow: the watched folders as last received, each folder's drop status line,
// and where the "Watched folders" row sits. Main thread only.
class MenuBarPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList folders READ folderList NOTIFY foldersChanged)
    Q_PROPERTY(int activeCount READ activeCount NOTIFY foldersChanged)
    Q_PROPERTY(QString headline READ headline NOTIFY foldersChanged)
    Q_PROPERTY(QVariantMap dropStatus READ dropStatus NOTIFY dropStatusChanged)
    Q_PROPERTY(QRectF discloseFrame READ discloseFrame WRITE setDiscloseFrame NOTIFY discloseFrameChanged)
    Q_PROPERTY(bool subpaneOpen READ subpaneOpen WRITE setSubpaneOpen NOTIFY subpaneOpenChanged)
public:
    static MenuBarPanelModel& shared();
    static MenuBarPanelModel* create(QQmlEngine*, QJSEngine*);
    explicit MenuBarPanelModel(QObject* parent) : QObject(parent) {}

    const QList<WatchFolder>& folders() const { return folders_; }
    void setFolders(const QList<WatchFolder>& folders);
    QVariantList folderList() const;

    int activeCount() const;
    std::optional<WatchFolder> firstActive() const;
    QString headline() const;

    QVariantMap dropStatus() const { return dropStatus_; }
    void setDropStatus(const QString& path, const QString& line); // "" removes the entry

    QRectF discloseFrame() const { return discloseFrame_; }
    void setDiscloseFrame(const QRectF& frame);
    bool subpaneOpen() const { return subpaneOpen_; }
    void setSubpaneOpen(bool open);

signals:
    void foldersChanged();
    void dropStatusChanged();
    void discloseFrameChanged();
    void subpaneOpenChanged();

private:
    QList<WatchFolder> folders_;
    QVariantMap dropStatus_;
    QRectF discloseFrame_;
    bool subpaneOpen_ = false;
};
