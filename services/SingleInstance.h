#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <qcoro/qcorotask.h>

class QLocalServer;
class QLocalSocket;

// One process per user session: the first launch listens on a local socket
// named after the application id; a later launch hands it its arguments.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(QString name = defaultName(), QObject* parent = nullptr);
    ~SingleInstance() override;

    static QString defaultName();

    // True when this process is the first; otherwise the arguments (paths made
    // absolute against this process's working folder) went to the first.
    QCoro::Task<bool> claim(QStringList arguments);

signals:
    // A later launch's arguments, the program name first. Always emitted from
    // the event loop, never from inside a socket's own signal.
    void handedOver(const QStringList& arguments);

private:
    void readLines(const QPointer<QLocalSocket>& client);

    QString name_;
    QLocalServer* server_ = nullptr;
};
