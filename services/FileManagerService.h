#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QQmlEngine;
class QJSEngine;

// The "Dateify" quick action: `datewright --dateify FILE…`, from the
// file-manager integrations, reaches the running instance, which brings its
// window forward and posts dateifySelection ("datewright.dateify", "paths").
class FinderService : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static constexpr const char* notificationName = "datewright.dateify";
    static constexpr const char* option = "--dateify";

    static FinderService& shared();
    static FinderService* create(QQmlEngine*, QJSEngine*);
    // No default constructor: QML then takes the instance from create().
    explicit FinderService(QObject* parent) : QObject(parent) {}

    // The files of a quick-action launch (program name first), made absolute
    // against `workingDir`; nullopt when the launch is not a quick action.
    static std::optional<QStringList> quickActionPaths(const QStringList& arguments, const QString& workingDir = {});

    // The quick action itself. No paths: `error` = "Nothing was selected.",
    // nothing is raised or posted.
    bool dateify(const QStringList& paths, QString* error = nullptr);

    // A launch handed over by a later process; true when it was a quick action.
    bool handleArguments(const QStringList& arguments);

    // Brings the main window forward; returns false when there is none.
    void setWindowRaiser(std::function<bool()> raiser) { raiser_ = std::move(raiser); }

    // Writes the desktop-entry action, the Nautilus script, the Nemo action and
    // the Dolphin service menu under the user's data folder, each starting
    // `program`. Returns the files written or already current.
    // Writes the integrations for `program`. A file already there is only
    // replaced from the installed program, or when the program it starts no
    // longer exists, so a build run from elsewhere never takes them over.
    QStringList installIntegrations(const QString& program, QString* error = nullptr);
    QStringList installIntegrations(const QString& program, bool installed, QString* error = nullptr);
    static bool isInstalledProgram(const QString& program);
    // The program an integration file starts (its Exec line or exec command).
    static QString programOf(const QString& text);
    static QStringList integrationPaths();

    // The folder where the Nautilus scripts live, opened in the file manager.
    Q_INVOKABLE void openServicesSettings();
    // Shows the file or folder selected in the file manager (its ShowItems
    // over D-Bus), else opens the folder that holds it.
    Q_INVOKABLE void reveal(const QString& path);
    Q_INVOKABLE bool legacyWorkflowInstalled() const;

signals:
    void dateifySelection(const QStringList& paths);

private:
    std::function<bool()> raiser_;
};

// An integration file written by an older release of ours.
namespace LegacyWorkflow {
bool installed();
QStringList paths();
} // namespace LegacyWorkflow
