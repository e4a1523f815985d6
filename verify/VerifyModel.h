#pragma once

#include "PlanItemList.h"
#include "PollToken.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

class Engine;
class SecretSource;

// The archive check: asks the engine to re-read folders already named, follows
// the check every 250 ms and holds the files it flags, the files it could not
// read, how many it looked at, a phase and one status line. Persists nothing.
class VerifyModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList paths READ paths NOTIFY pathsChanged)
    Q_PROPERTY(PlanItemList* items READ itemList CONSTANT)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(QStringList errors READ errors NOTIFY errorsChanged)
    Q_PROPERTY(int scanned READ scanned NOTIFY scannedChanged)
    // "idle", "scanning", "ready", "cancelled" or "failed".
    Q_PROPERTY(QString phase READ phaseName NOTIFY phaseChanged)
    Q_PROPERTY(QString phaseMessage READ phaseMessage NOTIFY phaseChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)

public:
    enum class Phase { Idle, Scanning, Ready, Cancelled, Failed };

    // The application's engine link and keyring.
    explicit VerifyModel(QObject* parent = nullptr);
    VerifyModel(Engine& engine, SecretSource* secrets, QObject* parent = nullptr);
    ~VerifyModel() override;

    QStringList paths() const { return paths_; }
    PlanItemList* itemList() { return &items_; }
    const QList<PlanItem>& items() const { return items_.items(); }
    int itemCount() const { return items_.count(); }
    QStringList errors() const { return errors_; }
    int scanned() const { return scanned_; }
    Phase phase() const { return phase_; }
    QString phaseName() const;
    QString phaseMessage() const { return phaseMessage_; }
    QString status() const { return status_; }

    // Checks the folders and files; an empty list does nothing.
    Q_INVOKABLE void check(const QStringList& paths);
    // Asks the engine to stop; the poll ends the check when the engine says so.
    Q_INVOKABLE void stop();
    QCoro::Task<> cancel();
    // Back to the drop zone; a check the engine still runs is no longer followed.
    Q_INVOKABLE void clear();
    // Shows a flagged file in the file manager.
    Q_INVOKABLE void reveal(const QString& path) const;

    void setPollInterval(std::chrono::milliseconds interval) { pollInterval_ = interval; }

signals:
    void pathsChanged();
    void itemsChanged();
    void errorsChanged();
    void scannedChanged();
    void phaseChanged();
    void statusChanged();

private:
    QCoro::Task<> start();
    QCoro::Task<QJsonObject> keysConfig();
    void poll();
    QCoro::Task<> pollLoop(std::shared_ptr<PollToken> token);
    void stopPolling();
    void setPhase(Phase phase, const QString& message = {});
    void setStatus(const QString& status);
    void setResults(const QList<PlanItem>& items, const QStringList& errors, int scanned);

    Engine& engine_;
    SecretSource* secrets_ = nullptr;
    std::chrono::milliseconds pollInterval_{250};
    quint64 generation_ = 0;

    QStringList paths_;
    PlanItemList items_;
    QStringList errors_;
    int scanned_ = 0;
    Phase phase_ = Phase::Idle;
    QString phaseMessage_;
    QString status_;
    std::shared_ptr<PollToken> polling_;
};
