#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>

class Engine;
class RenameWorkflow;

// The main window's state: which pane is shown, the back links, the Settings
// sub-page stack, and the start task.
class ShellState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(QString pane READ pane WRITE setPane NOTIFY paneChanged)
    Q_PROPERTY(QString title READ currentTitle NOTIFY paneChanged)
    Q_PROPERTY(QString renameCameFrom READ renameCameFrom NOTIFY renameCameFromChanged)
    Q_PROPERTY(QString renameBackLabel READ renameBackLabel NOTIFY renameCameFromChanged)
    Q_PROPERTY(QStringList settingsPath READ settingsPath WRITE setSettingsPath NOTIFY settingsPathChanged)
    Q_PROPERTY(QString settingsBackTo READ settingsBackTo NOTIFY settingsBackToChanged)
    Q_PROPERTY(bool welcoming READ welcoming WRITE setWelcoming NOTIFY welcomingChanged)
    Q_PROPERTY(QString verifyPath READ verifyPath NOTIFY verifyPathChanged)
    Q_PROPERTY(QStringList pendingDateify READ pendingDateify NOTIFY pendingDateifyChanged)
    // Files of the quick action wait for their confirmation (an empty list counts).
    Q_PROPERTY(bool hasPendingDateify READ hasPendingDateify NOTIFY pendingDateifyChanged)
    Q_PROPERTY(QVariantList panes READ panesForQml CONSTANT)

public:
    struct PaneRow {
        QString id;
        QString label;
        QString icon;
        bool muted;
    };
    static const QList<PaneRow>& panes();
    // The automatic set-up gate in front of a chosen task: runs `then` now, or
    // once the set-up is done.
    using Gate = std::function<void(const QString& task, const QStringList& paths, std::function<void()> then)>;

    explicit ShellState(QObject* parent = nullptr);

    void setEngine(Engine* engine) { engine_ = engine; }
    void setRenameWorkflow(RenameWorkflow* rename) { rename_ = rename; }
    void setGate(Gate gate) { gate_ = std::move(gate); }

    QString pane() const { return pane_; }
    void setPane(const QString& pane);
    QString currentTitle() const { return title(pane_); }
    QString renameCameFrom() const { return renameCameFrom_; }
    QString renameBackLabel() const;
    QStringList settingsPath() const { return settingsPath_; }
    void setSettingsPath(const QStringList& path);
    QString settingsBackTo() const { return settingsBackTo_; }
    bool welcoming() const { return welcoming_; }
    void setWelcoming(bool on);
    QString verifyPath() const { return verifyPath_; }
    bool hasVerifyPath() const { return !verifyPath_.isNull(); }
    QStringList pendingDateify() const { return pendingDateify_; }
    bool hasPendingDateify() const { return hasPendingDateify_; }
    void setPendingDateify(const QStringList& paths);
    // The quick-action sheet was cancelled.
    Q_INVOKABLE void clearPendingDateify();
    // The sheet's confirm: closes it, passes the task (a Preset value, or null) through
    // the gate, then shows Rename Files and hands the files over (`dateifyStarted`).
    Q_INVOKABLE void startDateify(const QStringList& paths, const QVariant& task);
    // The name of a task value (a gadget or a map with `name`); "" for none.
    static QString taskName(const QVariant& task);
    QVariantList panesForQml() const;

    Q_INVOKABLE static QString titleFor(const QString& pane) { return title(pane); }
    static QString title(const QString& pane);
    Q_INVOKABLE static QString paneLabel(const QString& pane);
    Q_INVOKABLE QString settingsBackLabel(const QString& fallback) const;

    // The sidebar's selection: clears the back link and the Settings sub-page first.
    Q_INVOKABLE void selectSidebar(const QString& pane);

    // Callbacks handed to the panes.
    Q_INVOKABLE void openRenameFrom(const QString& from);
    // History's re-run: the files replace Rename Files' batch, which plans
    // them, and Rename Files is shown. Refused, with the reason returned,
    // while Rename Files is scanning or running; "" when done.
    Q_INVOKABLE QString rerunFromHistory(const QStringList& paths);
    Q_INVOKABLE void followRenameBackLink();
    Q_INVOKABLE void openNetworkSettings();
    Q_INVOKABLE void openVerify(const QString& path);
    Q_INVOKABLE void openPrivacy();
    Q_INVOKABLE void openAcknowledgements();
    Q_INVOKABLE void openAI();
    // The walkthrough's `done`: closes it, shows Rename Files, then tells the
    // engine (its reply and any failure are not read).
    Q_INVOKABLE void finishWelcome();

    // Paths of the command line that are worth opening: no flags, existing only.
    static QStringList commandLinePaths(const QStringList& argumentsAfterFirst);

    // The start task: the rename model's start, the walkthrough question, then
    // the command-line paths (all arguments, the program first).
    QCoro::Task<> start(QStringList arguments);
    Q_INVOKABLE void startFromQml(const QStringList& arguments);

    // Opens existing paths in Rename Files (command line or a second launch).
    void openPaths(const QStringList& paths);

signals:
    void paneChanged();
    void renameCameFromChanged();
    void settingsPathChanged();
    void settingsBackToChanged();
    void welcomingChanged();
    void verifyPathChanged();
    void pendingDateifyChanged();
    // The rename model empties the batch, reloads the tasks, chooses `task` and plans `paths`.
    void dateifyStarted(const QStringList& paths, const QVariant& task);
    void started();

private:
    void setRenameCameFrom(const QString& from);
    void setSettingsBackTo(const QString& label);

    Engine* engine_ = nullptr;
    RenameWorkflow* rename_ = nullptr;
    QString pane_ = QStringLiteral("dashboard");
    QString renameCameFrom_;
    QStringList settingsPath_;
    QString settingsBackTo_ = QStringLiteral("Settings");
    bool welcoming_ = false;
    QString verifyPath_;
    QStringList pendingDateify_;
    bool hasPendingDateify_ = false;
    Gate gate_;
};
