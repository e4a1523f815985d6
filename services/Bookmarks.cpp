/*
 * Turns a folder into a Base64 JSON record and later finds the folder again from it. A record
 * written by make is checked by decode, compared by detail with the device and inode now on disk,
 * cut down to path and state by resolve, and given an access check by start. The keys and number
 * formats that make writes must match what decode reads. Paths opened by start collect in g_open,
 * which is touched only under g_lock.
 */
#include "Bookmarks.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QQueue>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace Bookmarks {
namespace {

QMutex g_lock;
QSet<QString> g_open;

struct Identity {
    qulonglong device = 0;
    qulonglong inode = 0;
};

// Follows symlinks, as stat does, and gives nothing for a missing path or a plain file, so a value
// means that a folder stood there.
std::optional<Identity> identityOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    return Identity{qulonglong(st.st_dev), qulonglong(st.st_ino)};
}

bool accessible(const QString& path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

// Breadth first through the tree under `root`, bounded in depth and count.
std::optional<QString> findByIdentity(const QString& root, const Identity& id)
{
    struct Item {
        QString path;
        int depth;
    };
    QQueue<Item> queue;
    queue.enqueue({root, 0});
    int seen = 0;
    while (!queue.isEmpty() && seen < searchLimit) {
        const Item item = queue.dequeue();
        // Symlinks are left out so that a link back up the tree cannot make the walk go round in
        // circles.
        const QFileInfoList children = QDir(item.path).entryInfoList(
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo& child : children) {
            if (++seen > searchLimit)
                break;
            const QString path = child.absoluteFilePath();
            const auto childId = identityOf(path);
            if (childId && childId->device == id.device && childId->inode == id.inode)
                return path;
            // With a searchDepth of 4, folders at depths 0 to 3 are listed, so a match lies at
            // most four levels below root. Other file systems are not entered, since an inode
            // number identifies a folder only together with its device.
            if (item.depth + 1 < searchDepth && childId && childId->device == id.device)
                queue.enqueue({path, item.depth + 1});
        }
    }
    return std::nullopt;
}

struct Record {
    int version = 0;
    QString path;
    std::optional<Identity> identity;
};

// Version 1 records come back without an identity, which is how detail tells them apart.
std::optional<Record> decode(const QString& bookmark)
{
    const auto decoded = QByteArray::fromBase64Encoding(bookmark.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || bookmark.isEmpty())
        return std::nullopt;
    for (QChar c : bookmark)
        if (c.unicode() > 127)
            return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonObject o = doc.object();
    Record r;
    // A missing or non-numeric version reads as 0 and fails the range check below.
    r.version = o.value(QStringLiteral("v")).toInt();
    r.path = o.value(QStringLiteral("path")).toString();
    if (r.version < 1 || r.version > currentVersion || !QDir::isAbsolutePath(r.path))
        return std::nullopt;
    if (r.version >= 2) {
        bool okDev = false, okIno = false;
        // Both numbers travel as strings because a JSON number held as a double is exact only up
        // to 2^53, while these may use all 64 bits.
        const qulonglong dev = o.value(QStringLiteral("dev")).toString().toULongLong(&okDev);
        const qulonglong ino = o.value(QStringLiteral("ino")).toString().toULongLong(&okIno);
        if (!okDev || !okIno)
            return std::nullopt;
        r.identity = Identity{dev, ino};
    }
    return r;
}

} // namespace

QString stateName(State state)
{
    switch (state) {
    case State::Fresh:
        return QStringLiteral("fresh");
    case State::Stale:
        return QStringLiteral("stale");
    case State::None:
        break;
    }
    return QStringLiteral("none");
}

Made make(const QString& folder)
{
    const QString path = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {QString(), QString::fromLocal8Bit(std::strerror(errno))};
    if (!S_ISDIR(st.st_mode))
        return {QString(), QStringLiteral("Not a directory")};
    if (!accessible(path, R_OK | X_OK))
        return {QString(), QString::fromLocal8Bit(std::strerror(EACCES))};
    const QJsonObject record{{QStringLiteral("v"), currentVersion},
                             {QStringLiteral("path"), path},
                             {QStringLiteral("dev"), QString::number(qulonglong(st.st_dev))},
                             {QStringLiteral("ino"), QString::number(qulonglong(st.st_ino))}};
    return {QString::fromLatin1(QJsonDocument(record).toJson(QJsonDocument::Compact).toBase64()), QString()};
}

// The order of the tests decides the answer: the same folder at its path is Fresh, the same folder
// elsewhere under the old parent is Stale, and a different folder at the old path is the last
// resort. For example, /home/a/Docs moved to /home/a/Old/Docs is found two levels below /home/a
// and wins over a new /home/a/Docs.
std::optional<Detail> detail(const QString& bookmark)
{
    const auto record = decode(bookmark);
    if (!record)
        return std::nullopt;
    const bool scoped = record->version == currentVersion;
    const auto here = identityOf(record->path);
    if (!record->identity) {
        // An older record knows only the path.
        if (!here)
            return std::nullopt;
        return Detail{record->path, State::Stale, scoped};
    }
    const Identity& id = *record->identity;
    if (here && here->device == id.device && here->inode == id.inode)
        return Detail{record->path, State::Fresh, scoped};
    const QString parent = QFileInfo(record->path).absolutePath();
    if (const auto moved = findByIdentity(parent, id))
        return Detail{*moved, State::Stale, scoped};
    // Another folder now stands at the path: it is used, and bookmarked again.
    if (here)
        return Detail{record->path, State::Stale, scoped};
    return std::nullopt;
}

std::optional<std::pair<QString, State>> resolve(const QString& bookmark)
{
    const auto d = detail(bookmark);
    if (!d)
        return std::nullopt;
    return std::make_pair(d->path, d->state);
}

std::optional<QString> start(const QString& bookmark)
{
    // Done before the lock is taken, so a long tree search does not hold up other threads.
    const auto resolved = resolve(bookmark);
    if (!resolved)
        return std::nullopt;
    const QString& path = resolved->first;
    QMutexLocker guard(&g_lock);
    if (g_open.contains(path))
        return path;
    if (accessible(path, R_OK | X_OK)) {
        g_open.insert(path);
        return path;
    }
    // A folder that can be read but not searched is handed out without being recorded, so
    // openPaths does not list it.
    if (accessible(path, R_OK))
        return path;
    return std::nullopt;
}

void stopAll()
{
    QMutexLocker guard(&g_lock);
    g_open.clear();
}

QStringList openPaths()
{
    QMutexLocker guard(&g_lock);
    QStringList list(g_open.begin(), g_open.end());
    list.sort();
    return list;
}

} // namespace Bookmarks
