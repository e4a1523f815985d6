#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>
#include <functional>

class Engine;
class QQmlEngine;
class QJSEngine;

// A recorded folder's access after this launch's restore.
struct FolderState {
    enum Kind { Moved, Ok, Lost };
    Kind kind = Ok;
    QString movedTo; // Moved only

    static FolderState ok() { return {Ok, {}}; }
    static FolderState lost() { return {Lost, {}}; }
    static FolderState moved(QString to) { return {Moved, std::move(to)}; }
    bool operator==(const FolderState& o) const { return kind == o.kind && (kind != Moved || movedTo == o.movedTo); }
};

// Each recorded folder's access state, by the path the engine recorded.
// Written on the main thread only.
class FolderAccess : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // path -> "ok" | "lost" | "moved"
    Q_PROPERTY(QVariantMap states READ states NOTIFY changed)
    Q_PROPERTY(QStringList lost READ lost NOTIFY changed)
public:
    static FolderAccess& shared();
    static FolderAccess* create(QQmlEngine*, QJSEngine*);
    // No default constructor: QML then takes the instance from create().
    explicit FolderAccess(QObject* parent) : QObject(parent) {}

    const QHash<QString, FolderState>& byPath() const { return byPath_; }
    void set(const QString& path, FolderState state);
    void clear();

    QVariantMap states() const;
    QStringList lost() const; // ascending
    Q_INVOKABLE QString movedTo(const QString& path) const;

signals:
    void changed();

private:
    QHash<QString, FolderState> byPath_;
};

namespace FolderRestore {

// Where the diagnostic lines go (standard error unless a test replaces it).
using Sink = std::function<void(const QString& line)>;
void setDiagnosticSink(Sink sink);

// Resolves every folder the engine recorded, opens access, fills `access`
// and stores fresh bookmarks for folders that moved, went stale or are in an
// older format. Diagnostics only; nothing fails.
QCoro::Task<> restoreFolders(Engine& engine, FolderAccess& access);

// Stores a bookmark for a folder the user has just granted.
QCoro::Task<> remember(Engine& engine, QString path, QString role);

} // namespace FolderRestore
