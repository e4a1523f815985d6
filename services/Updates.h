#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class Engine;
class QNetworkAccessManager;
class QTimer;
class QQmlEngine;
class QJSEngine;

// The update driver: a signed release feed (JSON) fetched over the network;
// the newest release is offered only when its Ed25519 signature checks out
// against this build's key and it is newer than this build. It never replaces
// the installed program: it shows the release and opens its download page.
// Also the version the engine reports, for the settings page and the walkthrough.
class Updates : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString displayVersion READ displayVersion NOTIFY versionChanged)
    Q_PROPERTY(bool beta READ beta NOTIFY versionChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
    Q_PROPERTY(bool configured READ configured CONSTANT)
    Q_PROPERTY(QString whyNot READ whyNot CONSTANT)
    Q_PROPERTY(bool automatic READ automatic WRITE setAutomatic NOTIFY automaticChanged)
    Q_PROPERTY(QString lastResult READ lastResult NOTIFY checked)
    Q_PROPERTY(bool available READ available NOTIFY checked)
    Q_PROPERTY(QString availableVersion READ availableVersion NOTIFY checked)
    Q_PROPERTY(QUrl availableUrl READ availableUrl NOTIFY checked)
    Q_PROPERTY(QString availableNotes READ availableNotes NOTIFY checked)
public:
    static Updates& shared();
    static Updates* create(QQmlEngine*, QJSEngine*);
    // This build's feed and key.
    explicit Updates(Engine& engine, QString bundleVersion, QObject* parent = nullptr);
    Updates(Engine& engine, QString bundleVersion, QString feed, QString key, QObject* parent = nullptr);

    QString displayVersion() const { return displayVersion_; }
    bool beta() const { return beta_; }
    // The engine's version text, else this build's own version, else "unknown".
    QString version() const;

    bool configured() const { return !feed_.isEmpty() && !key_.isEmpty(); }
    QString whyNot() const;
    bool started() const { return started_; }

    bool automatic() const { return automatic_; }
    void setAutomatic(bool on);
    QString lastResult() const { return lastResult_; }
    bool available() const { return available_; }
    QString availableVersion() const { return availableVersion_; }
    QUrl availableUrl() const { return availableUrl_; }
    QString availableNotes() const { return availableNotes_; }

    // At launch: nothing unless configured; then one background check, and
    // one a day while `automatic` holds.
    void start();

    // The settings page's "Check now".
    Q_INVOKABLE void checkNow();
    // Fetches and judges the feed; `lastResult` tells the outcome.
    QCoro::Task<> check();
    Q_INVOKABLE void openDownloadPage() const;

    // Asks the engine once a non-empty version has arrived; failures are silent.
    QCoro::Task<> loadDisplayVersion();

    // The bytes a release's signature covers.
    static QByteArray signedMessage(const QString& version, const QString& url, const QString& notes);

signals:
    void versionChanged();
    void automaticChanged();
    void checked();

private:
    Engine& engine_;
    QString bundleVersion_;
    QString feed_;
    QString key_;
    QString displayVersion_;
    bool beta_ = false;
    bool started_ = false;
    bool automatic_ = true;
    bool checking_ = false;
    QString lastResult_;
    bool available_ = false;
    QString availableVersion_;
    QUrl availableUrl_;
    QString availableNotes_;
    QNetworkAccessManager* network_ = nullptr;
    QTimer* daily_ = nullptr;
};
