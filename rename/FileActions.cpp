/*
 * Decides whether a path is handed to the desktop's default application or only shown in the file
 * manager. open() asks opensAsDocument() and falls back to reveal() for programs, scripts,
 * packages, folders and missing paths.
 */
#include "FileActions.h"

#include "FileManagerService.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>

namespace FileActions {

bool opensAsDocument(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return false;
    // A permission test, not a type test: even a text file with the execute bit is only revealed.
    if (info.isExecutable())
        return false;
    // Ignores case, so "Tool.DESKTOP" is caught too.
    if (info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0)
        return false;
    static const char* const runnable[] = {
        "application/x-executable",
        "application/x-sharedlib",
        "application/x-pie-executable",
        "application/x-shellscript",
        "application/x-desktop",
        "application/x-ms-dos-executable",
        "application/x-msdownload",
        "application/x-msi",
        "application/vnd.appimage",
        "application/x-java-archive",
        "application/x-perl",
        "application/x-python-bytecode",
        "text/x-python",
        "text/x-python3",
        "application/x-ruby",
        "application/x-php",
        "application/x-csh",
        "application/x-executable-script",
        "application/vnd.debian.binary-package",
        "application/x-rpm",
        "application/x-flatpak",
        "application/vnd.flatpak.ref",
        "application/x-ms-shortcut",
        "application/x-bat",
    };
    const QMimeDatabase db;
    // Looks the type up twice, the second time by name alone; a match in either result is enough
    // to refuse.
    for (const QMimeType& type : {db.mimeTypeForFile(info, QMimeDatabase::MatchDefault),
                                  db.mimeTypeForFile(info, QMimeDatabase::MatchExtension)}) {
        // inherits() also matches types derived from a listed one, so the list needs only the base
        // types.
        for (const char* name : runnable)
            if (type.inherits(QString::fromLatin1(name)))
                return false;
    }
    return true;
}

void open(const QString& path)
{
    if (opensAsDocument(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    else
        reveal(path);
}

void reveal(const QString& path)
{
    FinderService::shared().reveal(path);
}

} // namespace FileActions
