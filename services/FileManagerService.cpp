/*
 * Carries the quick action from its command line to a signal, installs the file-manager files that
 * launch it, and shows items in the file manager. A launch goes through quickActionPaths to
 * dateify, which raises the window and emits the selection. The installer fills templates from the
 * application's resources with the quoted program path, and programOf undoes that quoting to learn
 * which program an existing file starts. The quoting and programOf must therefore change together.
 */
#include "FileManagerService.h"
#include "DesktopEntry.h"

#include "AppConfig.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace {

QString dataHome()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

struct Integration {
    const char* resource;
    const char* target; // under the data folder
    bool executable;
};

const Integration integrations[] = {
    {"org.datewright.Datewright.desktop", "applications/org.datewright.Datewright.desktop", false},
    {"Dateify.sh", "nautilus/scripts/Dateify", true},
    {"datewright-dateify.nemo_action", "nemo/actions/datewright-dateify.nemo_action", false},
    {"datewright-dateify-servicemenu.desktop", "kio/servicemenus/datewright-dateify.desktop", true},
};

// Closes the quotes, adds an escaped quote and opens them again, since nothing can be escaped
// inside single quotes: it's becomes 'it'\''s'.
QString shellQuoted(const QString& arg)
{
    QString out = arg;
    out.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace

FinderService& FinderService::shared()
{
    static FinderService* instance = new FinderService(nullptr);
    return *instance;
}

FinderService* FinderService::create(QQmlEngine*, QJSEngine*)
{
    // QML would otherwise own the object that create returns and could delete it with its engine,
    // while shared still hands it out.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

// With workingDir /home/u/docs, the files a.txt and ../b give /home/u/docs/a.txt and /home/u/b.
// The option without files gives an empty list, not nullopt, so dateify can still report that
// nothing was selected.
std::optional<QStringList> FinderService::quickActionPaths(const QStringList& arguments, const QString& workingDir)
{
    if (arguments.size() < 2 || arguments.at(1) != QLatin1String(option))
        return std::nullopt;
    const QDir base(workingDir.isEmpty() ? QDir::currentPath() : workingDir);
    QStringList paths;
    for (qsizetype i = 2; i < arguments.size(); ++i)
        if (!arguments.at(i).isEmpty())
            paths.append(QDir::cleanPath(base.absoluteFilePath(arguments.at(i))));
    return paths;
}

bool FinderService::dateify(const QStringList& paths, QString* error)
{
    if (paths.isEmpty()) {
        if (error)
            *error = QStringLiteral("Nothing was selected.");
        return false;
    }
    // The window comes forward before the selection is announced. An unset raiser is skipped,
    // because calling an empty std::function throws, and the raiser's result has no effect here.
    if (raiser_)
        raiser_();
    emit dateifySelection(paths);
    return true;
}

bool FinderService::handleArguments(const QStringList& arguments)
{
    // The sending process already made the paths absolute.
    const auto paths = quickActionPaths(arguments, QStringLiteral("/"));
    if (!paths)
        return false;
    // The launch counts as handled even when dateify refuses an empty selection.
    dateify(*paths);
    return true;
}

QStringList FinderService::integrationPaths()
{
    QStringList out;
    for (const Integration& i : integrations)
        out.append(dataHome() + QLatin1Char('/') + QLatin1String(i.target));
    return out;
}

// Compares only the folder, as cleaned text, so an existing file of whatever name directly in the
// install folder qualifies, and symlinks in the path are not resolved.
bool FinderService::isInstalledProgram(const QString& program)
{
    const QFileInfo info(program);
    return info.isFile() &&
           QDir::cleanPath(info.absolutePath()) == QDir::cleanPath(QStringLiteral(DATEWRIGHT_INSTALL_BINDIR));
}

// The first line in a known form that can be read to its end decides. An empty result means that
// no program was found, and the installer then treats the file as free to replace.
QString FinderService::programOf(const QString& text)
{
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        line = line.trimmed();
        QString out;
        if (line.startsWith(QLatin1String("Exec=\""))) {
            // A desktop entry's quoted argument: backslash escapes up to the closing quote.
            for (qsizetype i = 6; i < line.size(); ++i) {
                if (line[i] == QLatin1Char('\\') && i + 1 < line.size())
                    out += line[++i];
                else if (line[i] == QLatin1Char('"'))
                    return out;
                else
                    out += line[i];
            }
        } else if (line.startsWith(QLatin1String("Exec="))) {
            const QStringView rest = line.mid(5);
            const qsizetype space = rest.indexOf(QLatin1Char(' '));
            return (space < 0 ? rest : rest.left(space)).toString();
        } else if (line.startsWith(QLatin1String("exec '"))) {
            // A shell word of single-quoted pieces joined by \'.
            for (qsizetype i = 5; i < line.size(); ++i) {
                // For 'it'\''s' the first piece gives it, the escaped quote adds ' and the last
                // piece adds s. The first character that starts neither form, such as a space,
                // ends the word.
                if (line.mid(i).startsWith(QLatin1String("\\'"))) {
                    out += QLatin1Char('\'');
                    ++i;
                } else if (line[i] == QLatin1Char('\'')) {
                    const qsizetype end = line.indexOf(QLatin1Char('\''), i + 1);
                    if (end < 0)
                        return {};
                    out += line.mid(i + 1, end - i - 1);
                    i = end;
                } else {
                    return out;
                }
            }
            return out;
        }
    }
    return {};
}

QStringList FinderService::installIntegrations(const QString& program, QString* error)
{
    return installIntegrations(program, isInstalledProgram(program), error);
}

// Each integration is handled on its own: a failure sets error and the loop goes on, so error
// holds the last failure while the returned list may still have entries. A file left to another
// program shows up in neither.
QStringList FinderService::installIntegrations(const QString& program, bool installed, QString* error)
{
    QStringList written;
    for (const Integration& i : integrations) {
        QFile source(QStringLiteral(":/integrations/") + QLatin1String(i.resource));
        if (!source.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("The integration %1 is missing.").arg(QLatin1String(i.resource));
            continue;
        }
        QString text = QString::fromUtf8(source.readAll());
        text.replace(QStringLiteral("@EXEC@"), desktopQuoted(program));
        text.replace(QStringLiteral("@SH_PROGRAM@"), shellQuoted(program));
        const QByteArray bytes = text.toUtf8();

        const QString target = dataHome() + QLatin1Char('/') + QLatin1String(i.target);
        QFile current(target);
        const bool present = current.open(QIODevice::ReadOnly);
        const QByteArray before = present ? current.readAll() : QByteArray();
        current.close();
        if (present && before != bytes && !installed) {
            const QString startedBefore = programOf(QString::fromUtf8(before));
            // Someone else's program that still exists keeps its file.
            if (startedBefore != program && QFileInfo(startedBefore).isFile())
                continue;
        }
        if (before != bytes || !present) {
            QDir().mkpath(QFileInfo(target).absolutePath());
            // QSaveFile writes to a temporary file and renames it on commit, so a failed write
            // leaves the earlier file whole.
            QSaveFile out(target);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) < 0 || !out.commit()) {
                if (error)
                    *error = QStringLiteral("%1: %2").arg(target, out.errorString());
                continue;
            }
        }
        // Applied to unchanged files too, which restores a lost executable bit: 0644 for plain
        // files, 0755 for those marked executable.
        QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        if (i.executable)
            perms |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
        QFile::setPermissions(target, perms);
        written.append(target);
    }
    return written;
}

void FinderService::reveal(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    // Blocks the calling thread for up to three seconds; an error reply or a timeout leads to
    // opening the parent folder instead.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 3000);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void FinderService::openServicesSettings()
{
    const QString folder = dataHome() + QStringLiteral("/nautilus/scripts");
    if (QFileInfo(folder).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

bool FinderService::legacyWorkflowInstalled() const
{
    return LegacyWorkflow::installed();
}

namespace LegacyWorkflow {

// Where older releases of ours put the quick action: Nautilus 2's scripts
// folder and the KDE 5 service-menu folder.
QStringList paths()
{
    return {QDir::homePath() + QStringLiteral("/.gnome2/nautilus-scripts/Dateify"),
            dataHome() + QStringLiteral("/kservices5/ServiceMenus/datewright-dateify.desktop")};
}

// One remaining file is enough.
bool installed()
{
    for (const QString& p : paths())
        if (QFileInfo::exists(p))
            return true;
    return false;
}

} // namespace LegacyWorkflow
