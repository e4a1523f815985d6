#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Opening the application at login through an XDG autostart entry in
// $XDG_CONFIG_HOME/autostart. No approval is ever needed here.
class LoginItem : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool enabled READ enabled NOTIFY changed)
    Q_PROPERTY(bool needsApproval READ needsApproval NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
public:
    static LoginItem& shared();
    static LoginItem* create(QQmlEngine*, QJSEngine*);
    // `program`: the executable the entry starts (this program by default).
    // No default constructor: QML then takes the instance from create().
    explicit LoginItem(QString program, QObject* parent = nullptr);

    bool enabled() const { return enabled_; }
    bool needsApproval() const { return false; }
    QString failure() const { return failure_; }

    Q_INVOKABLE void refresh();
    Q_INVOKABLE void setEnabled(bool on);
    // The desktop's start-up applications tool when installed, else the autostart folder.
    Q_INVOKABLE void openSystemSettings();

    static QString entryPath();
    QString entryText() const;

signals:
    void changed();

private:
    bool readStatus() const;

    QString program_;
    bool enabled_ = false;
    QString failure_;
};
