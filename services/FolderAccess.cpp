/*
 * Keeps an access state per folder path for QML and rebuilds those states from the bookmarks the
 * engine holds. To do so, restoreFolders asks the engine for its list, resolves each bookmark,
 * records ok, lost or moved, and sends a new bookmark back when the old one is out of date. For a
 * single folder, remember makes, opens and stores a bookmark. An EngineError from a request is not
 * passed on to the caller, and most other trouble becomes a line for the diagnostic sink.
 */
#include "FolderAccess.h"

#include "Bookmarks.h"
#include "Engine.h"
#include "EngineError.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <cstdio>

FolderAccess& FolderAccess::shared()
{
    static FolderAccess* instance = new FolderAccess(nullptr);
    return *instance;
}

FolderAccess* FolderAccess::create(QQmlEngine*, QJSEngine*)
{
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

void FolderAccess::set(const QString& path, FolderState state)
{
    byPath_.insert(path, std::move(state));
    emit changed();
}

void FolderAccess::clear()
{
    byPath_.clear();
    emit changed();
}

QVariantMap FolderAccess::states() const
{
    QVariantMap out;
    for (auto it = byPath_.begin(); it != byPath_.end(); ++it) {
        const char* name = it->kind == FolderState::Ok ? "ok" : it->kind == FolderState::Lost ? "lost" : "moved";
        out.insert(it.key(), QString::fromLatin1(name));
    }
    return out;
}

QStringList FolderAccess::lost() const
{
    QStringList out;
    for (auto it = byPath_.begin(); it != byPath_.end(); ++it)
        if (it->kind == FolderState::Lost)
            out.append(it.key());
    out.sort();
    return out;
}

// Empty both for an unknown path and for one that has not moved.
QString FolderAccess::movedTo(const QString& path) const
{
    const auto it = byPath_.find(path);
    return it != byPath_.end() && it->kind == FolderState::Moved ? it->movedTo : QString();
}

namespace FolderRestore {
namespace {

// Holds the one sink in a function-local static, so it is ready at first use and setDiagnosticSink
// can replace it through the reference.
Sink& sink()
{
    static Sink s = [](const QString& line) {
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    };
    return s;
}

void diag(const QString& line)
{
    sink()(line);
}

// Swallows engine failures, so one bookmark that cannot be stored does not stop the folders after
// it.
QCoro::Task<> storeBookmark(Engine& engine, QJsonObject params)
{
    try {
        co_await engine.call(QStringLiteral("bookmark_store"), params);
    } catch (const EngineError&) {}
}

QString text(const QJsonObject& o, const char* key, const QString& fallback = {})
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : fallback;
}

} // namespace

void setDiagnosticSink(Sink s)
{
    sink() = std::move(s);
}

QCoro::Task<> restoreFolders(Engine& engine, FolderAccess& access)
{
    engine.startBundled();
    QJsonArray folders;
    try {
        const QJsonObject reply = co_await engine.call(QStringLiteral("bookmarks"));
        const QJsonValue list = reply.value(QStringLiteral("folders"));
        bool good = list.isArray();
        // One entry that is not an object rejects the whole list, while an empty array is accepted
        // and leaves no states.
        if (good)
            for (const QJsonValue& f : list.toArray())
                good = good && f.isObject();
        if (!good) {
            diag(QStringLiteral("no folders to restore"));
            co_return;
        }
        folders = list.toArray();
    } catch (const EngineError&) {
        diag(QStringLiteral("no folders to restore"));
        co_return;
    }

    // Cleared only once a usable list is in hand, so a failed request leaves the earlier states
    // standing.
    access.clear();
    for (const QJsonValue& entry : folders) {
        const QJsonObject f = entry.toObject();
        const QString path = text(f, "path");
        const QString bookmark = text(f, "bookmark");
        const QString role = text(f, "role", QStringLiteral("watch"));

        if (!bookmark.isEmpty()) {
            const auto d = Bookmarks::detail(bookmark);
            if (!d) {
                diag(QStringLiteral("folder permission lost, bookmark will not resolve: ") + path);
                if (!path.isEmpty())
                    access.set(path, FolderState::lost());
                continue;
            }
            const auto started = Bookmarks::start(bookmark);
            // A folder listed as /home/a/Docs but found at /home/a/Old/Docs is filed under the
            // listed path as moved; the request further down sends the new path, with the listed
            // one in "was".
            const FolderState state = !started          ? FolderState::lost()
                                      : d->path == path ? FolderState::ok()
                                                        : FolderState::moved(d->path);
            if (!path.isEmpty())
                access.set(path, state);
            // Only a fresh record at its listed path needs no rewrite. A version 1 record that
            // resolves is always Stale, so it is replaced here by one with device and inode even
            // when the folder never moved.
            if (d->state != Bookmarks::State::Stale && d->path == path && d->scoped)
                continue;

            diag(QStringLiteral("folder moved or bookmark stale: ") + path + QStringLiteral(" -> ") + d->path);
            Bookmarks::Made made = Bookmarks::make(d->path);
            if (made.bookmark.isEmpty()) {
                diag(QStringLiteral("bookmark not made for ") + d->path + QStringLiteral(": ") + made.error);
                // The old bookmark goes back with the path just found, so the entry is not left
                // without one.
                made.bookmark = bookmark;
            }
            QJsonObject params{{QStringLiteral("path"), d->path},
                               {QStringLiteral("bookmark"), made.bookmark},
                               {QStringLiteral("was"), path},
                               {QStringLiteral("role"), role}};
            co_await storeBookmark(engine, params);
        } else if (!path.isEmpty()) {
            const Bookmarks::Made made = Bookmarks::make(path);
            if (made.bookmark.isEmpty()) {
                diag(QStringLiteral("bookmark not made for ") + path + QStringLiteral(": ") + made.error);
                access.set(path, FolderState::lost());
                continue;
            }
            QJsonObject params{{QStringLiteral("path"), path},
                               {QStringLiteral("bookmark"), made.bookmark},
                               {QStringLiteral("role"), role}};
            co_await storeBookmark(engine, params);
            // Reached even when storing failed: ok means that the folder was readable and
            // searchable, not that the engine kept the bookmark.
            access.set(path, FolderState::ok());
        }
    }
}

// Opens access before storing, so the folder is usable even if the engine refuses the bookmark. No
// state is set in FolderAccess.
QCoro::Task<> remember(Engine& engine, QString path, QString role)
{
    const Bookmarks::Made made = Bookmarks::make(path);
    if (made.bookmark.isEmpty()) {
        diag(QStringLiteral("bookmark not made for ") + path + QStringLiteral(": ") + made.error);
        co_return;
    }
    Bookmarks::start(made.bookmark);
    QJsonObject params{
        {QStringLiteral("path"), path}, {QStringLiteral("bookmark"), made.bookmark}, {QStringLiteral("role"), role}};
    co_await storeBookmark(engine, params);
}

} // namespace FolderRestore
