/*
 * Keeps the open state of the tray panel and its sub-pane, and turns pointer, key and drop events
 * into signals for the windows. Hover and drag open the sub-pane through one dwell timer; a
 * separate grace timer closes it. Dropped files join a queue emptied by a single coroutine, which
 * has the engine plan, polls until reading ends, orders the copy, polls again and writes the
 * outcome as the folder's status line. The coroutines test a QPointer after waiting, because the
 * controller can be destroyed while a call is pending.
 */
#include "MenuBar.h"

#include "Engine.h"
#include "EngineError.h"
#include "MenuBarPanelModel.h"
#include "PollToken.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <memory>

namespace {

// The drop flow's own failure: its message is the folder's status line.
struct DropFailure {
    QString message;
};

QString filesText(const QString& verb, qint64 count, const QString& end)
{
    return verb + QLatin1Char(' ') + QString::number(count) +
           (count == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) + end;
}

// The first string of a status's `errors`, or `fallback`.
QString firstError(const QJsonObject& status, const QString& fallback)
{
    const QJsonValue errors = status.value(QStringLiteral("errors"));
    if (errors.isArray() && !errors.toArray().isEmpty()) {
        // One entry that is not a string rules out the whole list: ["disk full", 3] gives
        // `fallback`, although its first entry could be shown.
        for (const QJsonValue& e : errors.toArray())
            if (!e.isString())
                return fallback;
        return errors.toArray().first().toString();
    }
    return fallback;
}

} // namespace

MenuBar::MenuBar(Engine& engine, MenuBarPanelModel& panel, QObject* parent)
    : QObject(parent), engine_(engine), panel_(panel)
{
    dwell_.setSingleShot(true);
    connect(&dwell_, &QTimer::timeout, this, [this] {
        // Moved out and emptied before the call, so that an action may start a new dwell without
        // overwriting the function that is running or having its own entry wiped.
        auto action = std::move(dwellAction_);
        dwellAction_ = nullptr;
        if (action)
            action();
    });
    grace_.setSingleShot(true);
    connect(&grace_, &QTimer::timeout, this, &MenuBar::closeSubpane);
}

MenuBar& MenuBar::shared()
{
    static MenuBar* instance = new MenuBar(Engine::shared(), MenuBarPanelModel::shared(), QCoreApplication::instance());
    return *instance;
}

void MenuBar::setNotice(const QString& notice)
{
    if (notice == notice_)
        return;
    notice_ = notice;
    emit noticeChanged();
}

void MenuBar::clearNotice()
{
    setNotice({});
}

// The panel and the sub-pane

void MenuBar::togglePanel()
{
    cancelDwell();
    if (panelOpen_)
        closeAll();
    else
        showRoot();
}

void MenuBar::showRoot()
{
    if (panelOpen_)
        return;
    panelOpen_ = true;
    emit panelOpenChanged();
    emit rootShowRequested(true);
}

void MenuBar::showSubpane()
{
    // Needs an open panel and a non-null disclose frame, because the sub-pane is placed from that
    // frame. When either is lacking, the call does nothing and the model's flag stays false.
    if (!panelOpen_ || panel_.subpaneOpen() || panel_.discloseFrame().isNull())
        return;
    emit subpaneShowRequested();
    panel_.setSubpaneOpen(true);
}

void MenuBar::closeSubpane()
{
    if (!panel_.subpaneOpen())
        return;
    emit subpaneCloseRequested();
    panel_.setSubpaneOpen(false);
}

void MenuBar::closeAll()
{
    // A dwell left running could open the sub-pane by itself if the panel were reopened before it
    // fired.
    cancelDwell();
    grace_.stop();
    closeSubpane();
    if (panelOpen_) {
        panelOpen_ = false;
        emit panelOpenChanged();
    }
    emit closeAllRequested();
}

bool MenuBar::handleKey(int key)
{
    if (!panelOpen_)
        return false;
    const bool sub = panel_.subpaneOpen();
    // Escape goes back one level at a time: with the sub-pane open the first press closes only
    // that, the second closes the panel. Right with the sub-pane open and Left without it are
    // reported as unused, so the caller can pass them on.
    switch (key) {
    case Qt::Key_Right:
        if (sub)
            return false;
        showSubpane();
        return true;
    case Qt::Key_Left:
        if (!sub)
            return false;
        closeSubpane();
        return true;
    case Qt::Key_Escape:
        if (sub)
            closeSubpane();
        else
            closeAll();
        return true;
    default:
        return false;
    }
}

void MenuBar::dwell(std::chrono::milliseconds delay, std::function<void()> action)
{
    dwellAction_ = std::move(action);
    dwell_.start(delay);
}

void MenuBar::cancelDwell()
{
    dwell_.stop();
    dwellAction_ = nullptr;
}

void MenuBar::openWindow()
{
    closeAll();
    if (openMainWindow)
        openMainWindow();
}

void MenuBar::quit()
{
    if (quitApplication)
        quitApplication();
}

void MenuBar::discloseHover(bool inside)
{
    if (inside) {
        grace_.stop();
        dwell(timing_.hoverDwell, [this] { showSubpane(); });
    } else {
        cancelDwell();
    }
}

void MenuBar::discloseDragTargeted(bool targeted)
{
    if (targeted) {
        grace_.stop();
        dwell(timing_.dragDwell, [this] { showSubpane(); });
    } else {
        cancelDwell();
    }
}

void MenuBar::discloseClicked()
{
    // A hover may have a dwell running; left alone, it would reopen the sub-pane that this click
    // closes.
    cancelDwell();
    if (panel_.subpaneOpen())
        closeSubpane();
    else
        showSubpane();
}

void MenuBar::paneHover(bool inside)
{
    // Leaving a pane starts the grace time, 320 ms by default, and entering the other pane within
    // it keeps the sub-pane open while the pointer crosses between them.
    if (inside)
        grace_.stop();
    else if (panel_.subpaneOpen())
        grace_.start(timing_.grace);
}

// Turning the icon off

void MenuBar::turnOffIcon()
{
    // The returned task can be dropped: a QCoro coroutine starts at once and runs on without its
    // Task object.
    turnOff();
}

QCoro::Task<> MenuBar::turnOff()
{
    QPointer<MenuBar> self(this);
    closeAll();
    QString failure;
    try {
        const QJsonObject params{{QStringLiteral("patch"), QJsonObject{{QStringLiteral("menu_bar_icon"), false}}}};
        co_await engine_.call(QStringLiteral("settings_update"), params);
    } catch (const EngineError& e) {
        failure = e.text();
    }
    if (!self)
        co_return;
    // The icon goes either way; a setting that was not saved brings it back at
    // the next start, and the user is told so.
    if (hideIcon)
        hideIcon();
    if (!failure.isEmpty())
        setNotice(QStringLiteral("The tray icon is hidden until Datewright starts again: the setting could not be "
                                 "saved. ") +
                  failure);
}

// Pausing and resuming from the sub-pane

void MenuBar::startSetEnabled(const QString& path, bool enabled)
{
    setEnabled(path, enabled);
}

// `path` is taken by value, so the coroutine frame owns a copy; a reference could dangle once the
// first wait hands control back to the caller. The list is reloaded after success and failure
// alike.
QCoro::Task<> MenuBar::setEnabled(QString path, bool enabled)
{
    QPointer<MenuBar> self(this);
    try {
        const QJsonObject params{{QStringLiteral("path"), path},
                                 {QStringLiteral("patch"), QJsonObject{{QStringLiteral("enabled"), enabled}}}};
        co_await engine_.call(QStringLiteral("watch_update"), params);
    } catch (const EngineError&) {
        // The list below shows what the engine kept.
    }
    if (!self)
        co_return;
    co_await refreshFolders();
}

QCoro::Task<> MenuBar::refreshFolders()
{
    QPointer<MenuBar> self(this);
    try {
        const QJsonObject reply = co_await engine_.call(QStringLiteral("watch_state"));
        if (!self)
            co_return;
        // Only a list of dictionaries replaces the one shown.
        const QJsonValue folders = reply.value(QStringLiteral("folders"));
        // A reply without an array, or with one entry that is not an object, changes nothing. An
        // empty array passes both tests and is handed on.
        if (!folders.isArray())
            co_return;
        for (const QJsonValue& f : folders.toArray())
            if (!f.isObject())
                co_return;
        panel_.setFolders(readWatchFolders(reply));
    } catch (const EngineError&) {
        // The list stays as it was.
    }
}

// Dropped files

bool MenuBar::dropOnDisclose(const QList<QUrl>& urls)
{
    showRoot();
    showSubpane();
    const auto folder = panel_.firstActive();
    if (!folder)
        return false;
    handleDrop(*folder, urls);
    return true;
}

void MenuBar::dropOnFolder(const QString& path, const QList<QUrl>& urls)
{
    for (const WatchFolder& f : panel_.folders())
        if (f.path == path) {
            handleDrop(f, urls);
            return;
        }
}

void MenuBar::handleDrop(const WatchFolder& folder, const QList<QUrl>& urls)
{
    // Takes only local files: of two files and a web address it queues two and shows "Filing 2
    // files…". With no local file it leaves the status line and the queue alone.
    QStringList paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    if (paths.isEmpty())
        return;
    panel_.setDropStatus(folder.path, filesText(QStringLiteral("Filing"), paths.size(), QStringLiteral("…")));
    // Drops are filed one after the other: the engine has one drop slot, and
    // its status names no folder.
    queue_.append({folder, paths});
    // A running drain picks the new entry up by itself; a second one would file two drops at once.
    if (!filing_)
        drain();
}

QCoro::Task<> MenuBar::drain()
{
    QPointer<MenuBar> self(this);
    filing_ = true;
    while (self && !queue_.isEmpty()) {
        Drop drop = queue_.takeFirst();
        co_await file(std::move(drop));
    }
    if (!self)
        co_return;
    // Cleared before the signal, so that dropsPending() reads 0 in slots of dropsDone.
    filing_ = false;
    emit dropsDone();
}

QCoro::Task<> MenuBar::file(Drop drop)
{
    QPointer<MenuBar> self(this);
    const QString path = drop.folder.path;
    const int count = int(drop.paths.size());
    // Set again because an earlier drop into the same folder may have replaced this line with its
    // own result while this one was queued.
    panel_.setDropStatus(path, filesText(QStringLiteral("Filing"), count, QStringLiteral("…")));
    QString line;
    try {
        const QJsonObject plan{{QStringLiteral("paths"), QJsonArray::fromStringList(drop.paths)},
                               {QStringLiteral("folder_path"), path}};
        const QJsonObject planned = co_await engine_.call(QStringLiteral("menu_plan"), plan);
        if (!self)
            co_return;
        // Status and copying name the drop, so that no other drop's state is read.
        QJsonObject job;
        if (planned.value(QStringLiteral("job")).isDouble())
            job.insert(QStringLiteral("job"), planned.value(QStringLiteral("job")));

        const QStringList readEnds{QStringLiteral("ready"), QStringLiteral("error"), QStringLiteral("cancelled")};
        const QJsonObject read = co_await pollMenu(job, readEnds, QStringLiteral("scanning"));
        if (!self)
            co_return;
        if (read.value(QStringLiteral("phase")).toString() != QLatin1String("ready"))
            throw DropFailure{firstError(read, QStringLiteral("Could not read that file."))};

        QJsonObject execute = job;
        execute.insert(QStringLiteral("mode"), QStringLiteral("copy"));
        execute.insert(QStringLiteral("output"), path);
        co_await engine_.call(QStringLiteral("menu_execute"), execute);
        if (!self)
            co_return;
        const QStringList copyEnds{QStringLiteral("finished"), QStringLiteral("error"), QStringLiteral("cancelled")};
        const QJsonObject copied = co_await pollMenu(job, copyEnds, QStringLiteral("running"));
        if (!self)
            co_return;
        if (copied.value(QStringLiteral("phase")).toString() != QLatin1String("finished"))
            throw DropFailure{firstError(copied, QStringLiteral("Something went wrong."))};
        const QJsonValue done = copied.value(QStringLiteral("done"));
        // The engine's count is used when it is a whole number: done 2 of 3 gives "Filed 2
        // files.", while 2.5 or no number falls back to the 3 that were dropped.
        const bool whole = done.isDouble() && done.toDouble() == double(qint64(done.toDouble()));
        line = filesText(QStringLiteral("Filed"), whole ? qint64(done.toDouble()) : count, QStringLiteral("."));
    } catch (const DropFailure& f) {
        line = f.message;
    } catch (const EngineError& e) {
        line = e.text();
    }
    // The handlers above only store a text: co_await is not allowed in a catch block, and success
    // and failure share the ending from here.
    if (!self)
        co_return;
    panel_.setDropStatus(path, line);
    co_await refreshFolders();
    if (!self)
        co_return;
    holdLine(path);
}

void MenuBar::holdLine(const QString& path)
{
    // A newer drop's line into the same folder is left alone.
    const QString noted = panel_.dropStatus().value(path).toString();
    // By default this fires after 4 s. If "Filed 2 files." has become "Filing 1 file…" by then,
    // the texts differ and the newer line stays. With `this` as context the timer is dropped if
    // the controller goes first.
    QTimer::singleShot(timing_.hold, this, [this, path, noted] {
        if (panel_.dropStatus().value(path).toString() == noted)
            panel_.setDropStatus(path, {});
    });
}

QCoro::Task<QJsonObject> MenuBar::pollMenu(QJsonObject params, QStringList finals, QString working)
{
    QPointer<MenuBar> self(this);
    QElapsedTimer since;
    // The clock starts with each call, so reading and copying get the full limit each, 30 minutes
    // by default.
    since.start();
    auto token = std::make_shared<PollToken>();
    for (;;) {
        const QJsonObject status = co_await engine_.call(QStringLiteral("menu_status"), params);
        if (!self)
            co_return status;
        const QJsonValue phase = status.value(QStringLiteral("phase"));
        if (phase.isString() && finals.contains(phase.toString()))
            co_return status;
        // Anything but the stage's own working phase (an idle slot, a phase
        // this version does not know, none at all) means the drop is lost.
        if (!phase.isString() || phase.toString() != working)
            throw DropFailure{QStringLiteral("Datewright lost track of these files. Drop them again.")};
        // Tested only after a status that still says `working`, so a final phase is accepted
        // however late it comes.
        if (since.elapsed() > timing_.pollLimit.count())
            throw DropFailure{QStringLiteral("Filing took too long, so Datewright stopped waiting. Drop the files "
                                             "again.")};
        co_await pollPause(token, timing_.poll);
        if (!self)
            co_return status;
    }
}
