/*
 * Lets one process per user own a local socket and has later launches pass their arguments to it.
 * claim() first tries to connect as a client: success means another instance is running, so it
 * sends one line of JSON and returns false. Otherwise it becomes the server, and readLines() turns
 * incoming lines into handedOver signals. The process should claim before doing work that must not
 * run twice.
 */
#include "SingleInstance.h"

#include "AppConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <qcoro/qcorolocalsocket.h>
#include <unistd.h>

SingleInstance::SingleInstance(QString name, QObject* parent) : QObject(parent), name_(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString file = QStringLiteral(DATEWRIGHT_APP_ID);
    // For example /run/user/1000/<id>. In the shared temporary folder the user id is appended, as
    // in /tmp/<id>-1000, so that two users do not meet on one socket.
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(file);
    return QDir(QDir::tempPath()).filePath(file + QStringLiteral("-") + QString::number(getuid()));
}

QCoro::Task<bool> SingleInstance::claim(QStringList arguments)
{
    {
        QLocalSocket socket;
        socket.connectToServer(name_);
        if (socket.state() == QLocalSocket::ConnectingState)
            co_await qCoro(socket).waitForConnected(1000);
        if (socket.state() == QLocalSocket::ConnectedState) {
            QJsonArray args;
            for (qsizetype i = 0; i < arguments.size(); ++i) {
                const QString& a = arguments[i];
                // Entry 0 is the program name and stays as it is. Started in /home/u, b.pdf
                // becomes /home/u/b.pdf, while an option or a name that does not exist is passed
                // on unchanged.
                const bool path = i > 0 && !a.startsWith(QLatin1Char('-')) && QFileInfo::exists(a);
                args.append(path ? QFileInfo(a).absoluteFilePath() : a);
            }
            // The newline ends the message. Compact JSON escapes line breaks inside strings, so an
            // argument cannot split it.
            socket.write(QJsonDocument(args).toJson(QJsonDocument::Compact) + '\n');
            while (socket.bytesToWrite() > 0 && socket.state() == QLocalSocket::ConnectedState)
                if (!co_await qCoro(socket).waitForBytesWritten(2000))
                    break;
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState)
                co_await qCoro(socket).waitForDisconnected(1000);
            co_return false;
        }
    }
    // This must come after the connection attempt, since it would take the socket name away from a
    // running instance.
    QLocalServer::removeServer(name_); // a socket left behind by a crashed instance
    server_ = new QLocalServer(this);
    // Restricts the socket to the current user; it has to be set before listen().
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_))
        co_return true; // run anyway, just without hand-over
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            client->setParent(this);
            const QPointer<QLocalSocket> guarded(client);
            connect(client, &QLocalSocket::readyRead, this, [this, guarded] { readLines(guarded); });
            // Lines that came with the hang-up are read before the socket goes.
            connect(client, &QLocalSocket::disconnected, this, [this, guarded] {
                readLines(guarded);
                if (guarded)
                    guarded->deleteLater();
            });
        }
    });
    co_return true;
}

void SingleInstance::readLines(const QPointer<QLocalSocket>& client)
{
    // Everything is read first; the receivers run later from the event loop,
    // so nothing they do can delete the socket while it is being read.
    QList<QStringList> received;
    // A line that has arrived only in part stays buffered until the next readyRead. One that is
    // not a JSON array is dropped and reading goes on.
    while (client && client->canReadLine()) {
        const QJsonDocument doc = QJsonDocument::fromJson(client->readLine());
        if (!doc.isArray())
            continue;
        QStringList args;
        // An element that is not a string becomes an empty one, so the later arguments keep their
        // positions.
        for (const QJsonValue& v : doc.array())
            args.append(v.toString());
        received.append(args);
    }
    for (const QStringList& args : received)
        QMetaObject::invokeMethod(
            this, [this, args] { emit handedOver(args); }, Qt::QueuedConnection);
}
