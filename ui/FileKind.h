#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QQuickAsyncImageProvider>
#include <QString>
#include <QVariantMap>
#include <QWaitCondition>
#include <QtQml/qqmlregistration.h>
#include <functional>

// A small coloured glyph for a file name, from a fixed table of extensions.
namespace FileKind {
struct Kind {
    QString symbol;
    QColor color;      // invalid for the two rows drawn in a label colour
    QString colorRole; // "", "coral", "secondary" or "tertiary"
    bool operator==(const Kind&) const = default;
};
Kind of(const QString& path);
} // namespace FileKind

// Icons keyed by text, each looked up once for the life of the process;
// concurrent requests for one key wait for the one lookup.
class FileIconCache {
public:
    using Lookup = std::function<QImage()>;
    static FileIconCache& shared();
    QImage icon(const QString& key, const Lookup& lookup);

private:
    QMutex mutex_;
    QWaitCondition done_;
    QHash<QString, QImage> images_;
    QHash<QString, int> running_;
};

namespace FileIcon {
// "path:<p>" for files on disk, "ext:<ext>" for other plan items.
QString cacheKey(const QString& sourcePath, const QString& kind, const QString& original, const QString& newName);
QString displayExtension(const QString& original, const QString& newName);
// Main thread, before the first lookup: makes theme icons findable without a desktop theme.
void ensureIconTheme();
// The theme icon of a file or of an extension's type, rendered at `size`.
QImage iconForPath(const QString& path, int size);
QImage iconForExtension(const QString& ext, int size);
} // namespace FileIcon

// Serves "image://fileicon/<key>" where key is "path:<path>" or "ext:<ext>".
class FileIconProvider : public QQuickAsyncImageProvider {
public:
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;
};

// QML face: kind table and icon addresses.
class FileKinds : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit FileKinds(QObject* parent = nullptr) : QObject(parent) {}

    // {symbol, color, colorRole}
    Q_INVOKABLE QVariantMap of(const QString& path) const;
    // The local paths of dropped or picked addresses, in order; other addresses are left out.
    Q_INVOKABLE QStringList localPaths(const QVariantList& urls) const;
    // Address of the icon for a file on disk or a plan item.
    // `user` is the item showing it; its engine gets the image provider.
    // `byName`: a file whose name has an extension gets its type's icon, one
    // image for every file of that type (for long lists).
    Q_INVOKABLE QString iconSource(QObject* user, const QString& sourcePath,
                                   const QString& kind = QStringLiteral("file"), const QString& original = QString(),
                                   const QString& newName = QString(), bool byName = false) const;
};
