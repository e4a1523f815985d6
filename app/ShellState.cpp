/*
 * Keeps the window's navigation as plain strings and tells QML about changes through signals. The
 * open methods and the sidebar go through the setters, which store a value and emit only when it
 * differs. They set back links, sub-pages and paths before the pane, so a handler of paneChanged
 * already sees the matching values. Quick-action files wait in a separate pending state until they
 * are cleared or pass the gate. The start task and openPaths feed command-line files to the rename
 * workflow.
 */
#include "ShellState.h"

#include "Engine.h"
#include "EngineError.h"
#include "FileManagerService.h"
#include "RenameWorkflow.h"

#include <QFileInfo>
#include <QMetaProperty>
#include <QPointer>
#include <QVariantMap>

// Built once, on first use, and shared by panesForQml and paneLabel. The order here is the order
// QML receives.
const QList<ShellState::PaneRow>& ShellState::panes()
{
    static const QList<PaneRow> rows = {
        {QStringLiteral("dashboard"), QStringLiteral("Dashboard"), QStringLiteral("square.grid.2x2"), false},
        {QStringLiteral("rename"), QStringLiteral("Rename Files"), QStringLiteral("tray.and.arrow.down"), false},
        {QStringLiteral("watch"), QStringLiteral("Watched Folders"), QStringLiteral("eye"), false},
        {QStringLiteral("presets"), QStringLiteral("Tasks"), QStringLiteral("slider.horizontal.3"), false},
        {QStringLiteral("settings"), QStringLiteral("Settings"), QStringLiteral("gearshape"), true},
        {QStringLiteral("history"), QStringLiteral("History"), QStringLiteral("clock.arrow.circlepath"), true},
    };
    return rows;
}

ShellState::ShellState(QObject* parent) : QObject(parent) {}

// The map keys are the names QML reads. The property is CONSTANT, so a row changed at run time
// would not reach the bindings.
QVariantList ShellState::panesForQml() const
{
    QVariantList out;
    for (const PaneRow& row : panes()) {
        out.append(QVariantMap{{QStringLiteral("id"), row.id},
                               {QStringLiteral("label"), row.label},
                               {QStringLiteral("icon"), row.icon},
                               {QStringLiteral("muted"), row.muted}});
    }
    return out;
}

QString ShellState::paneLabel(const QString& pane)
{
    for (const PaneRow& row : panes())
        if (row.id == pane)
            return row.label;
    return {};
}

// Looks among the panes without a sidebar row first, then among the sidebar labels, and falls back
// to the application's name. "ai" gives "AI Model", "rename" gives "Rename Files", and an unknown
// id gives "Datewright".
QString ShellState::title(const QString& pane)
{
    static const QList<QPair<QString, QString>> titles = {
        {QStringLiteral("insights"), QStringLiteral("Insights")},
        {QStringLiteral("privacy"), QStringLiteral("Privacy")},
        {QStringLiteral("acknowledgements"), QStringLiteral("Open Source")},
        {QStringLiteral("ai"), QStringLiteral("AI Model")},
        {QStringLiteral("verify"), QStringLiteral("Verify Archive")},
        {QStringLiteral("review"), QStringLiteral("Review")},
    };
    for (const auto& [id, text] : titles)
        if (id == pane)
            return text;
    const QString label = paneLabel(pane);
    return label.isEmpty() ? QStringLiteral("Datewright") : label;
}

void ShellState::setPane(const QString& pane)
{
    if (pane == pane_)
        return;
    pane_ = pane;
    // Also refreshes the `title` property, which is derived from the pane and shares this signal.
    emit paneChanged();
}

void ShellState::setRenameCameFrom(const QString& from)
{
    if (from == renameCameFrom_)
        return;
    renameCameFrom_ = from;
    emit renameCameFromChanged();
}

QString ShellState::renameBackLabel() const
{
    return renameCameFrom_.isEmpty() ? QString() : title(renameCameFrom_);
}

void ShellState::setSettingsPath(const QStringList& path)
{
    if (path == settingsPath_)
        return;
    settingsPath_ = path;
    emit settingsPathChanged();
}

void ShellState::setSettingsBackTo(const QString& label)
{
    if (label == settingsBackTo_)
        return;
    settingsBackTo_ = label;
    emit settingsBackToChanged();
}

void ShellState::setWelcoming(bool on)
{
    if (on == welcoming_)
        return;
    welcoming_ = on;
    emit welcomingChanged();
}

// Emits without comparing, so a repeated request with the same files is announced again. The flag
// is what marks a request as waiting, since the list may be empty.
void ShellState::setPendingDateify(const QStringList& paths)
{
    pendingDateify_ = paths;
    hasPendingDateify_ = true;
    emit pendingDateifyChanged();
}

void ShellState::clearPendingDateify()
{
    // Tests the flag and not the list, so that a waiting request with no files is cleared and
    // signalled too.
    if (!hasPendingDateify_)
        return;
    pendingDateify_.clear();
    hasPendingDateify_ = false;
    emit pendingDateifyChanged();
}

// Takes the name from a map's "name" entry, or else through the meta-object of a gadget type. A
// value of any other kind, or one without a name, gives an empty string.
QString ShellState::taskName(const QVariant& task)
{
    if (!task.isValid() || task.isNull())
        return {};
    if (task.metaType().id() == QMetaType::QVariantMap)
        return task.toMap().value(QStringLiteral("name")).toString();
    if (const QMetaObject* meta = task.metaType().metaObject()) {
        const int index = meta->indexOfProperty("name");
        // A QObject pointer has a meta-object too, but its constData() points at the pointer and
        // not at the object, so readOnGadget must not be used on it.
        if (index >= 0 && !(task.metaType().flags() & QMetaType::PointerToQObject))
            return meta->property(index).readOnGadget(task.constData()).toString();
    }
    return {};
}

void ShellState::startDateify(const QStringList& paths, const QVariant& task)
{
    clearPendingDateify();
    // The gate may run `then` much later. The lambda therefore holds copies of the files and the
    // task, and does nothing if the shell is gone by then.
    QPointer<ShellState> self(this);
    auto then = [self, paths, task] {
        if (!self)
            return;
        self->setPane(QStringLiteral("rename"));
        emit self->dateifyStarted(paths, task);
    };
    if (gate_)
        gate_(taskName(task), paths, then);
    else
        then();
}

// Names the page a sub-pane goes back to, from the last entry of the Settings path: an empty path
// gives "Settings", {"network"} gives "Network features", and an entry not listed here gives the
// fallback.
QString ShellState::settingsBackLabel(const QString& fallback) const
{
    if (settingsPath_.isEmpty())
        return QStringLiteral("Settings");
    if (settingsPath_.last() == QLatin1String("network"))
        return QStringLiteral("Network features");
    if (settingsPath_.last() == QLatin1String("privacy"))
        return QStringLiteral("Privacy and diagnostics");
    return fallback;
}

// Selecting the current pane again emits no paneChanged but still resets the path, so choosing
// Settings from one of its sub-pages leads back to its first page.
void ShellState::selectSidebar(const QString& pane)
{
    setRenameCameFrom({});
    setSettingsPath({});
    setPane(pane);
}

void ShellState::openRenameFrom(const QString& from)
{
    setRenameCameFrom(from);
    setPane(QStringLiteral("rename"));
}

// An empty result also covers a missing workflow or an empty list; nothing is changed then. The
// busy check must come before clear(), or a refused request would still empty the batch.
QString ShellState::rerunFromHistory(const QStringList& paths)
{
    if (!rename_ || paths.isEmpty())
        return {};
    if (rename_->busy())
        return QStringLiteral("Rename Files is still at work. Look at them again once it has finished.");
    rename_->clear();
    rename_->add(paths);
    openRenameFrom(QStringLiteral("history"));
    return {};
}

void ShellState::followRenameBackLink()
{
    // Copied first, because the setter below empties the member the pane is taken from.
    const QString back = renameCameFrom_;
    if (back.isEmpty())
        return;
    setRenameCameFrom({});
    setPane(back);
}

void ShellState::openNetworkSettings()
{
    setSettingsPath({QStringLiteral("network")});
    setPane(QStringLiteral("settings"));
}

void ShellState::openVerify(const QString& path)
{
    verifyPath_ = path;
    // Emitted without a comparison, so opening the same archive again still notifies the page.
    emit verifyPathChanged();
    setPane(QStringLiteral("verify"));
}

void ShellState::openPrivacy()
{
    // The label is worked out from the current Settings path, which stays as it is. From
    // {"network"} it reads "Network features".
    setSettingsBackTo(settingsBackLabel(QStringLiteral("Privacy and diagnostics")));
    setPane(QStringLiteral("privacy"));
}

void ShellState::openAcknowledgements()
{
    setSettingsBackTo(settingsBackLabel(QStringLiteral("Privacy and diagnostics")));
    setPane(QStringLiteral("acknowledgements"));
}

void ShellState::openAI()
{
    setSettingsBackTo(settingsBackLabel(QStringLiteral("Network features")));
    setPane(QStringLiteral("ai"));
}

void ShellState::finishWelcome()
{
    setWelcoming(false);
    setPane(QStringLiteral("rename"));
    if (!engine_)
        return;
    // The engine is passed as a parameter because the coroutine frame keeps its own copy of it. A
    // capture would live in the temporary lambda, which is gone once this statement ends, while
    // the call may still be waiting.
    [](Engine* engine) -> QCoro::Task<> {
        try {
            co_await engine->call(QStringLiteral("onboarding_done"));
        } catch (const EngineError&) {}
    }(engine_);
}

// A leading dash marks a flag even if a file has that name: "-a.jpg" is dropped, "./-a.jpg" is
// kept when it exists. Relative paths are checked against this process's working directory.
QStringList ShellState::commandLinePaths(const QStringList& argumentsAfterFirst)
{
    QStringList kept;
    for (const QString& arg : argumentsAfterFirst) {
        if (arg.isEmpty() || arg.startsWith(QLatin1Char('-')))
            continue;
        if (QFileInfo::exists(arg))
            kept.append(arg);
    }
    return kept;
}

// Expects the list without the program name, which could itself exist as a path and be added. If
// nothing is kept, the pane stays as it was.
void ShellState::openPaths(const QStringList& paths)
{
    const QStringList kept = commandLinePaths(paths);
    if (kept.isEmpty())
        return;
    setPane(QStringLiteral("rename"));
    if (rename_)
        rename_->add(kept);
}

// Takes the arguments by value, since they are read after the awaits, when a caller's list may be
// gone. The workflow's start is awaited first, so files are added only after it has finished.
QCoro::Task<> ShellState::start(QStringList arguments)
{
    if (rename_)
        co_await rename_->start();
    if (engine_) {
        try {
            const QJsonObject result = co_await engine_->call(QStringLiteral("onboarding"));
            const QJsonValue needed = result.value(QStringLiteral("needed"));
            if (needed.isBool() && needed.toBool())
                setWelcoming(true);
        } catch (const EngineError&) {
            // Not shown: the walkthrough simply stays closed.
        }
    }
    // Files of the quick action go through its confirmation, not straight in.
    if (arguments.value(1) != QLatin1String(FinderService::option))
        openPaths(arguments.mid(1));
    // Reached with or without an engine, and also after a failed onboarding call.
    emit started();
}

void ShellState::startFromQml(const QStringList& arguments)
{
    // The shell outlives its start task (it is owned by the application).
    start(arguments);
}
