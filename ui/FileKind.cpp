/*
 * Sorts files into kinds by extension and serves their icons to QML through the "fileicon" image
 * provider. iconSource() packs a "path:" or "ext:" key into an image URL; the provider unpacks it
 * and starts a job on a thread pool. The job asks the shared cache, which runs the theme lookup
 * only for a key it does not hold yet, and the image returns to the response by a queued signal.
 * The two prefixes are a contract between the code that builds keys and the job that cuts them off
 * again.
 */
#include "FileKind.h"

#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QMutex>
#include <QPainter>
#include <QQmlEngine>
#include <QRunnable>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QThreadPool>
#include <QUrl>

namespace FileKind {

namespace {
// Extensions are written in lower case with their leading dot, since of() compares them exactly in
// that form.
struct Row {
    Kind kind;
    QStringList extensions;
};

const QList<Row>& rows()
{
    static const QList<Row> table = {
        {{"envelope", QColor::fromRgbF(0.2f, 0.55f, 0.55f), {}}, {".eml", ".msg", ".emlx", ".mbox"}},
        {{"photo", QColor::fromRgbF(0.54f, 0.2f, 0.75f), {}},
         {".dng",   ".cr2",  ".cr3", ".nef",  ".arw",  ".raf", ".orf", ".rw2",  ".srw",
          ".pef",   ".avif", ".jp2", ".gif",  ".bmp",  ".png", ".jpg", ".jpeg", ".heic",
          ".heics", ".heif", ".tif", ".tiff", ".webp", ".ico", ".jpf", ".jpx"}},
        {{"doc.richtext", QColor::fromRgbF(0.8f, 0.2f, 0.2f), {}}, {".pdf", ".ai"}},
        {{"doc.text", QColor::fromRgbF(0.2f, 0.4f, 0.85f), {}},
         {".docx", ".doc", ".docm", ".dotx", ".rtf", ".odt", ".pages", ".epub"}},
        {{"tablecells", QColor::fromRgbF(0.2f, 0.6f, 0.35f), {}},
         {".xlsx", ".xls", ".xlsm", ".xltx", ".csv", ".ods", ".numbers"}},
        {{"rectangle.on.rectangle", QColor::fromRgbF(0.957f, 0.463f, 0.247f), "coral"},
         {".pptx", ".ppt", ".pptm", ".potx", ".odp", ".key"}},
        {{"play.rectangle", QColor::fromRgbF(0.85f, 0.3f, 0.55f), {}},
         {".mp4", ".m4v", ".mov", ".qt", ".m4a", ".mp3", ".wav", ".aiff", ".avi", ".mkv", ".m4b", ".webm", ".wmv",
          ".3gp", ".mts", ".m2ts", ".flv"}},
        {{"doc.plaintext", QColor(), "secondary"},
         {".txt", ".md", ".markdown", ".log", ".json", ".xml", ".html", ".htm"}},
        {{"archivebox", QColor::fromRgbF(0.55f, 0.4f, 0.25f), {}}, {".zip", ".7z", ".rar", ".tar", ".gz", ".tgz"}},
    };
    return table;
}

// The part after the last dot of the last path component ("" for none).
QString pathExtension(const QString& path)
{
    const QString name = path.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) // no dot, or a leading dot only (".profile")
        return {};
    return name.mid(dot + 1);
}
} // namespace

Kind of(const QString& path)
{
    // Only the last extension counts: "Photo.JPG" becomes ".jpg" and "backup.tar.gz" becomes
    // ".gz". A name without one leaves just ".", which skips the table.
    const QString ext = QLatin1Char('.') + pathExtension(path).toLower();
    if (ext != QLatin1String(".")) {
        for (const Row& row : rows())
            if (row.extensions.contains(ext))
                return row.kind;
    }
    return {QStringLiteral("doc"), QColor(), QStringLiteral("tertiary")};
}

} // namespace FileKind

FileIconCache& FileIconCache::shared()
{
    static FileIconCache cache;
    return cache;
}

// Callers asking for the same key share one lookup: the first runs it, the others sleep until the
// image is stored. The lookup must not ask for its own key again, as it would wait for itself
// forever.
QImage FileIconCache::icon(const QString& key, const Lookup& lookup)
{
    QMutexLocker lock(&mutex_);
    for (;;) {
        if (auto it = images_.constFind(key); it != images_.constEnd())
            return *it;
        if (!running_.contains(key))
            break;
        // Waiting releases the mutex. A wake-up may concern another key, so the loop checks both
        // containers again.
        done_.wait(&mutex_);
    }
    running_.insert(key, 1);
    // The lookup runs unlocked so that slow work for one key does not hold up callers of other
    // keys.
    lock.unlock();
    const QImage image = lookup();
    lock.relock();
    // Storing the image and clearing the running mark happen under one lock, so a woken waiter
    // finds the image and does not start a second lookup.
    images_.insert(key, image);
    running_.remove(key);
    done_.wakeAll();
    return image;
}

namespace FileIcon {

namespace {
QString extensionOf(const QString& name)
{
    const QString last = name.section(QLatin1Char('/'), -1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot <= 0 ? QString() : last.mid(dot + 1);
}

QImage render(const QIcon& icon, int size)
{
    // A null image tells themeIcon() to try its next fallback.
    if (icon.isNull())
        return {};
    return icon.pixmap(QSize(size, size)).toImage();
}

// The bundled plain-document glyph, used where the theme has nothing.
QImage genericImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is cleared first. If the glyph cannot be loaded,
    // the result is this fully transparent image.
    image.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/qt/qml/Datewright/Ui/icons/file-earmark.svg"));
    if (svg.isValid()) {
        QPainter p(&image);
        svg.render(&p);
        // SourceIn keeps the alpha already drawn and replaces the colour, so the fill turns the
        // glyph grey and leaves its surroundings transparent.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), QColor(128, 128, 128));
    }
    return image;
}

QImage themeIcon(const QMimeType& type, int size)
{
    // Icons are looked up on the image provider's pool threads; the icon
    // theme's loader is shared and not safe to use from several at once.
    static QMutex themeLock;
    const QMutexLocker lock(&themeLock);
    // Goes from specific to general: the type's own icon, its generic icon, the plain text icon,
    // and at last the bundled glyph.
    QImage image = render(QIcon::fromTheme(type.iconName()), size);
    if (image.isNull())
        image = render(QIcon::fromTheme(type.genericIconName()), size);
    if (image.isNull())
        image = render(QIcon::fromTheme(QStringLiteral("text-x-generic")), size);
    return image.isNull() ? genericImage(size) : image;
}
} // namespace

void ensureIconTheme()
{
    // "hicolor" is the fallback theme of the icon specification, so having only that counts as
    // having no desktop theme.
    if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor"))
        return; // the desktop's own theme
    // No platform theme (a bare session): search the XDG icon folders and use
    // the common full-colour theme when it is installed.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                        QStandardPaths::LocateDirectory))
        if (!paths.contains(dir))
            paths.append(dir);
    QIcon::setThemeSearchPaths(paths);
    // The first folder holding the theme decides. If none does, the theme name stays as it was and
    // the lookups rely on their fallbacks.
    for (const QString& dir : paths)
        if (QFileInfo::exists(dir + QStringLiteral("/Adwaita/index.theme"))) {
            QIcon::setThemeName(QStringLiteral("Adwaita"));
            return;
        }
}

QString displayExtension(const QString& original, const QString& newName)
{
    // Only the part after the last " > " is looked at: "mail.eml > Scan.PDF" gives "pdf". The new
    // name is asked only when that part has no extension.
    const QString last = original.split(QStringLiteral(" > ")).last();
    QString ext = extensionOf(last);
    if (ext.isEmpty())
        ext = extensionOf(newName);
    return ext.toLower();
}

QString cacheKey(const QString& sourcePath, const QString& kind, const QString& original, const QString& newName)
{
    // A plain file is keyed by its path, so its icon can depend on the file itself. Other kinds
    // are keyed by extension and share one icon among all items of that extension; without an
    // extension the key is just "ext:".
    if (kind == QLatin1String("file") || kind.isEmpty())
        return QStringLiteral("path:") + sourcePath;
    return QStringLiteral("ext:") + displayExtension(original, newName);
}

QImage iconForPath(const QString& path, int size)
{
    // QMimeDatabase is thread-safe, so the pool threads can share one instance. Matching by file
    // may also read the contents, which is work better kept off the GUI thread.
    static QMimeDatabase db;
    return themeIcon(db.mimeTypeForFile(path), size);
}

QImage iconForExtension(const QString& ext, int size)
{
    static QMimeDatabase db;
    QMimeType type;
    if (!ext.isEmpty()) {
        // The made-up name "x.pdf" lets the database match its name patterns without a real file.
        const QList<QMimeType> types = db.mimeTypesForFileName(QStringLiteral("x.") + ext);
        if (!types.isEmpty() && !types.first().isDefault())
            type = types.first();
    }
    // An empty or unknown extension leaves the type invalid and ends here as plain binary data.
    if (!type.isValid())
        type = db.mimeTypeForName(QStringLiteral("application/octet-stream"));
    return themeIcon(type, size);
}

} // namespace FileIcon

namespace {

class FileIconResponse : public QQuickImageResponse {
public:
    void setImage(const QImage& image)
    {
        // The image is stored before finished() because the engine may call textureFactory() as
        // soon as it gets that signal.
        image_ = image;
        emit finished();
    }
    QQuickTextureFactory* textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }

private:
    QImage image_;
};

// Looks the icon up on a pool thread and hands it to the response on its own thread.
class FileIconJob : public QObject, public QRunnable {
    Q_OBJECT
public:
    FileIconJob(QString key, int size) : key_(std::move(key)), size_(size) {}
    void run() override
    {
        const QString key = key_;
        const int size = size_;
        // The size is part of the cache key, so "ext:pdf@32" and "ext:pdf@64" are separate
        // entries.
        const QImage image = FileIconCache::shared().icon(key + QLatin1Char('@') + QString::number(size), [&] {
            if (key.startsWith(QLatin1String("path:")))
                return FileIcon::iconForPath(key.mid(5), size);
            // Cuts off the four characters of "ext:". Any key that does not start with "path:"
            // takes this route.
            return FileIcon::iconForExtension(key.mid(4), size);
        });
        // Emitted on the pool thread. The queued connection copies the image into its event, so
        // the pool may delete the job right after run().
        emit ready(image);
    }
signals:
    void ready(const QImage& image);

private:
    QString key_;
    int size_;
};

} // namespace

QQuickImageResponse* FileIconProvider::requestImageResponse(const QString& id, const QSize& requestedSize)
{
    // Icons are square, sized by the longer side and kept within 16 to 256: 64x40 gives 64, an
    // unset size gives 16 and 1000x20 gives 256.
    const int size = qBound(16, qMax(requestedSize.width(), requestedSize.height()), 256);
    auto* response = new FileIconResponse;
    auto* job = new FileIconJob(QUrl::fromPercentEncoding(id.toUtf8()), size);
    // Connected before the job starts, since a fast job could otherwise emit its result with
    // nobody listening.
    QObject::connect(job, &FileIconJob::ready, response, &FileIconResponse::setImage, Qt::QueuedConnection);
    // A pool of its own keeps icon lookups from taking threads of the global pool.
    static QThreadPool pool;
    pool.start(job);
    return response;
}

QVariantMap FileKinds::of(const QString& path) const
{
    const FileKind::Kind k = FileKind::of(path);
    return {{QStringLiteral("symbol"), k.symbol},
            {QStringLiteral("color"), k.color},
            {QStringLiteral("colorRole"), k.colorRole}};
}

QStringList FileKinds::localPaths(const QVariantList& urls) const
{
    QStringList paths;
    for (const QVariant& value : urls) {
        const QUrl url = value.toUrl();
        // URLs that are not local files are dropped, so the result can be shorter than the input.
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

QString FileKinds::iconSource(QObject* user, const QString& sourcePath, const QString& kind, const QString& original,
                              const QString& newName, bool byName) const
{
    // The provider is added once per engine, which takes ownership of it. Without a user object or
    // its engine nothing is registered, but the URL is still returned.
    if (QQmlEngine* engine = user ? qmlEngine(user) : nullptr;
        engine && !engine->imageProvider(QStringLiteral("fileicon"))) {
        FileIcon::ensureIconTheme();
        engine->addImageProvider(QStringLiteral("fileicon"), new FileIconProvider);
    }
    // With byName, an extension wins over the path even for a plain file. If neither name has one,
    // cacheKey() decides as usual.
    const QString ext = byName ? FileIcon::displayExtension(original, newName) : QString();
    const QString key = ext.isEmpty() ? FileIcon::cacheKey(sourcePath, kind, original, newName)
                                      : QStringLiteral("ext:") + ext;
    // Encoding the whole key keeps characters such as "/", "?" and "#" in a path from being read
    // as URL structure: "path:/a b" becomes "path%3A%2Fa%20b".
    return QStringLiteral("image://fileicon/") + QString::fromUtf8(QUrl::toPercentEncoding(key));
}

#include "FileKind.moc"
