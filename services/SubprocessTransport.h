#pragma once

#include "SerialQueue.h"
#include "Transport.h"

#include <QByteArray>
#include <QObject>
#include <QProcessEnvironment>
#include <QStringList>

class QProcess;

// Runs the engine as a child process, launched by the first request, never
// restarted. One request and its reply are in flight at a time.
class SubprocessTransport : public QObject, public Transport {
    Q_OBJECT
public:
    SubprocessTransport(QString program, QStringList arguments = {},
                        QProcessEnvironment environment = childEnvironment(), QObject* parent = nullptr);
    ~SubprocessTransport() override;

    QCoro::Task<QString> send(QString line) override;

    // The engine executable beside this application (installed or in the
    // build tree); never looked up on PATH.
    static QString enginePath();
    // The application's environment plus the configured settings-folder override.
    static QProcessEnvironment childEnvironment(const QString& settingsOverride);
    static QProcessEnvironment childEnvironment();

    bool launched() const { return proc_ != nullptr; }

private:
    QCoro::Task<> startIfNeeded();
    QCoro::Task<> outputOrExit();

    QString program_;
    QStringList arguments_;
    QProcessEnvironment environment_;
    QProcess* proc_ = nullptr;
    QByteArray buffer_;
    SerialQueue queue_;
};
