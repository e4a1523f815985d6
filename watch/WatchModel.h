#pragma once

#include "TaskRecords.h"
#include "WatchRecords.h"

#include <QJsonObject>
#include <QObject>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class Engine;
class MenuBarPanelModel;

// The Watched Folders pane's model: mirrors the engine's watch list and sends
// the user's commands. Every reply it applies also replaces the tray panel's
// folders. Main thread only; callers observe the published fields.
class WatchModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList folders READ folderList NOTIFY foldersChanged)
    Q_PROPERTY(int folderCount READ folderCount NOTIFY foldersChanged)
    Q_PROPERTY(QVariantList presets READ presetList NOTIFY presetsChanged)
    Q_PROPERTY(bool watching READ watching NOTIFY stateChanged)
    Q_PROPERTY(QString message READ message NOTIFY stateChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QVariantMap open READ openMap NOTIFY openChanged)
    // {from, to} after access was granted to a folder other than the card's.
    Q_PROPERTY(QVariantMap moveOffer READ moveOffer NOTIFY moveOfferChanged)
public:
    explicit WatchModel(QObject* parent = nullptr);
    WatchModel(Engine& engine, MenuBarPanelModel& panel, QObject* parent = nullptr);

    const QList<WatchFolder>& folders() const { return folders_; }
    QVariantList folderList() const;
    int folderCount() const { return int(folders_.size()); }
    const QList<Preset>& presets() const { return presets_; }
    QVariantList presetList() const;
    bool watching() const { return watching_; }
    QString message() const { return message_; }
    QString failure() const { return failure_; }
    bool loaded() const { return loaded_; }
    QVariantMap openMap() const { return open_; }

    QCoro::Task<> load();
    QCoro::Task<> send(QString method, QJsonObject params);
    QCoro::Task<> setEnabled(QString path, bool enabled);
    QCoro::Task<> setPreset(QString path, QString preset);
    QCoro::Task<> setFavorite(QString name, bool favorite);
    std::optional<Preset> preset(const QString& name) const;

    // For the views: each starts its task and returns.
    Q_INVOKABLE void startLoad();
    Q_INVOKABLE void addPaths(const QStringList& paths);
    Q_INVOKABLE void addChosen(const QStringList& paths); // then a bookmark per folder, in order
    Q_INVOKABLE void stopWatching(const QString& path);
    Q_INVOKABLE void startSetEnabled(const QString& path, bool enabled);
    Q_INVOKABLE void startSetPreset(const QString& path, const QString& preset);
    Q_INVOKABLE void startSetFavorite(const QString& name, bool favorite);
    Q_INVOKABLE void toggleDrawer(const QString& path, const QString& drawer);
    // After the user chose `chosen` in the card of `folder`: stores its
    // bookmark and marks only `chosen` as granted. The same folder is read
    // again; a different one is offered as a move of the watch.
    Q_INVOKABLE void grantAccess(const QString& folder, const QString& chosen);
    Q_INVOKABLE void acceptMove(); // watch `to` instead of `from`
    Q_INVOKABLE void declineMove();
    QCoro::Task<> grant(QString folder, QString chosen);
    QVariantMap moveOffer() const { return moveOffer_; }

    // The task row of the folder's task, or an empty map when it is not listed.
    Q_INVOKABLE QVariantMap presetRow(const QString& name) const;

signals:
    void foldersChanged();
    void presetsChanged();
    void stateChanged();
    void failureChanged();
    void loadedChanged();
    void openChanged();
    void moveOfferChanged();

private:
    void apply(const QJsonObject& reply);
    void setFailure(const QString& failure);
    void setLoaded();
    void setPresetsFrom(const QJsonObject& reply);

    Engine& engine_;
    MenuBarPanelModel& panel_;
    QList<WatchFolder> folders_;
    QList<Preset> presets_;
    bool watching_ = false;
    QString message_;
    QString failure_;
    bool loaded_ = false;
    QVariantMap open_;
    QVariantMap moveOffer_;
};
