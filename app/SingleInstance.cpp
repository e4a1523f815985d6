/*
 * Lets one process own a named local socket and makes later ones hand it their arguments. A later
 * process connects, writes its arguments as one line of JSON and gets false from claim(). If no
 * one answers, claim() listens on the name itself and gets true, and each line it then receives is
 * emitted as handedOver.
 */
#include "SingleInstance.h"

#include "AppConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

SingleInstance::SingleInstance(QString name, QObject *parent)
    : QObject(parent), m_name(std::move(name)) {}

SingleInstance::~SingleInstance() = default;

// The runtime directory belongs to one user, but the temporary directory is shared, so the
// fallback name ends in the user id, for example "-1000".
QString SingleInstance::defaultName() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString file = QStringLiteral(DATEWRIGHT_APP_ID);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) return QDir(runtime).filePath(file);
    return QDir(QDir::tempPath()).filePath(file + QStringLiteral("-") + QString::number(getuid()));
}

bool SingleInstance::claim(const QStringList &arguments) {
    {
        QLocalSocket socket;
        socket.connectToServer(m_name);
        if (socket.waitForConnected(1000)) {
            QJsonArray args;
            for (qsizetype i = 0; i < arguments.size(); ++i) {
                const QString &a = arguments[i];
                // Existing files are made absolute because the receiver may have another working
                // directory. The program name at index 0 and anything starting with a dash are
                // passed on unchanged.
                const bool path = i > 0 && !a.startsWith(QLatin1Char('-')) && QFileInfo::exists(a);
                args.append(path ? QFileInfo(a).absoluteFilePath() : a);
            }
            // The newline ends the message for canReadLine() on the other side. Compact JSON
            // escapes line breaks inside strings, so it adds none of its own.
            socket.write(QJsonDocument(args).toJson(QJsonDocument::Compact) + '\n');
            socket.waitForBytesWritten(2000);
            socket.disconnectFromServer();
            if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(1000);
            return false;
        }
    }
    // Must stay after the failed connection, or it would take the name away from a running
    // instance.
    QLocalServer::removeServer(m_name); // a socket left behind by a crashed instance
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) return true; // run anyway, just without hand-over
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *client = m_server->nextPendingConnection()) {
            client->setParent(this);
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            connect(client, &QLocalSocket::readyRead, this, [this, client] {
                // Reads every complete line that has arrived. A partial line stays buffered until
                // a later readyRead completes it.
                while (client->canReadLine()) {
                    const QJsonDocument doc = QJsonDocument::fromJson(client->readLine());
                    if (!doc.isArray()) continue;
                    QStringList args;
                    for (const QJsonValue &v : doc.array()) args.append(v.toString());
                    emit handedOver(args);
                }
            });
        }
    });
    return true;
}
