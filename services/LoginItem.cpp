/*
 * Turns start at login on and off by writing or deleting one desktop entry in the user's autostart
 * folder. The file is the only record: the constructor and refresh() derive the enabled state by
 * parsing it, and setEnabled() changes the file and then reads it back. The program path ties the
 * two directions together, since it is written into the Exec line and later compared with it.
 */
#include "LoginItem.h"
#include "DesktopEntry.h"

#include "AppConfig.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQmlEngine>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace {

// The program of an Exec line (the first argument, unquoted).
QString execProgram(const QString& exec)
{
    // Unquoted, the program ends at the first space: /usr/bin/app --x gives /usr/bin/app. Quoted,
    // it ends at the closing quote, so "/opt/My App/app" --x gives /opt/My App/app, and a
    // backslash makes the next character literal.
    const QString s = exec.trimmed();
    if (!s.startsWith(QLatin1Char('"')))
        return s.section(QLatin1Char(' '), 0, 0);
    QString out;
    for (qsizetype i = 1; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size())
            out += s[++i];
        else if (s[i] == QLatin1Char('"'))
            break;
        else
            out += s[i];
    }
    return out;
}

} // namespace

LoginItem& LoginItem::shared()
{
    // The empty name makes the constructor take the running executable's path, so the application
    // object must exist before the first call.
    static LoginItem* instance = new LoginItem(QString());
    return *instance;
}

LoginItem* LoginItem::create(QQmlEngine*, QJSEngine*)
{
    // Without C++ ownership the QML engine could delete the instance that shared() keeps handing
    // out.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

LoginItem::LoginItem(QString program, QObject* parent)
    : QObject(parent), program_(program.isEmpty() ? QCoreApplication::applicationFilePath() : std::move(program))
{
    enabled_ = readStatus();
}

QString LoginItem::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart/") +
           QStringLiteral(DATEWRIGHT_APP_ID) + QStringLiteral(".desktop");
}

QString LoginItem::entryText() const
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Datewright\n"
                          "Comment=Renames documents by the date in their content\n"
                          "Exec=%1\n"
                          "Icon=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(desktopQuoted(program_), QStringLiteral(DATEWRIGHT_APP_ID));
}

// True only for an entry that starts this very program and is not switched off; a file that is
// absent or cannot be opened counts as off.
bool LoginItem::readStatus() const
{
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool pointsHere = false;
    bool hidden = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // Canonical paths are compared, so an entry that reaches the program through a symbolic
        // link still matches. With several Exec lines the last one decides.
        if (line.startsWith(QStringLiteral("Exec=")))
            pointsHere = QFileInfo(execProgram(line.mid(5))).canonicalFilePath() ==
                         QFileInfo(program_).canonicalFilePath();
        if (line == QStringLiteral("Hidden=true") || line == QStringLiteral("X-GNOME-Autostart-enabled=false"))
            hidden = true;
    }
    return pointsHere && !hidden;
}

void LoginItem::refresh()
{
    // The signal goes out even when the state is the same, because the failure text is announced
    // through it too.
    enabled_ = readStatus();
    emit changed();
}

void LoginItem::setEnabled(bool on)
{
    failure_.clear();
    const QString path = entryPath();
    if (on) {
        QString error;
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            error = QStringLiteral("The folder %1 could not be created.").arg(QFileInfo(path).absolutePath());
        } else {
            // QSaveFile replaces the entry only on commit, so a failed write leaves the previous
            // one intact.
            QSaveFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(entryText().toUtf8()) < 0 || !file.commit())
                error = file.errorString();
        }
        failure_ = error;
    } else if (QFileInfo::exists(path) && !QFile::remove(path)) {
        failure_ = QStringLiteral("The autostart entry %1 could not be removed.").arg(path);
    }
    // The state comes from the disk and not from `on`, so after a failure the property shows what
    // is really in place.
    refresh();
}

void LoginItem::openSystemSettings()
{
    // The first tool that is installed and starts wins; otherwise the folder is created if needed,
    // so that there is something to open.
    for (const char* tool : {"gnome-session-properties", "gnome-tweaks"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(tool));
        if (!program.isEmpty() && QProcess::startDetached(program, {}))
            return;
    }
    const QString folder = QFileInfo(entryPath()).absolutePath();
    QDir().mkpath(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
