/*
 * Keeps one set of panel state and tells bound views when it changes. The setters compare with the
 * stored value and signal only a real difference, so an identical refresh does not rerun bindings.
 * Folder count, headline and QML list are computed from the stored folders on each read, which is
 * why one signal covers them all.
 */
#include "MenuBarPanelModel.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <algorithm>

MenuBarPanelModel& MenuBarPanelModel::shared()
{
    // The first call fixes the parent, so the application object has to exist by then for the
    // instance to belong to it.
    static MenuBarPanelModel* instance = new MenuBarPanelModel(QCoreApplication::instance());
    return *instance;
}

MenuBarPanelModel* MenuBarPanelModel::create(QQmlEngine*, QJSEngine*)
{
    // Without C++ ownership the QML engine could delete the instance that C++ callers still reach
    // through shared().
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

void MenuBarPanelModel::setFolders(const QList<WatchFolder>& folders)
{
    if (folders == folders_)
        return;
    folders_ = folders;
    emit foldersChanged();
}

QVariantList MenuBarPanelModel::folderList() const
{
    QVariantList out;
    for (const WatchFolder& f : folders_)
        out.append(QVariant::fromValue(f));
    return out;
}

int MenuBarPanelModel::activeCount() const
{
    return int(std::count_if(folders_.begin(), folders_.end(), [](const WatchFolder& f) { return f.active(); }));
}

std::optional<WatchFolder> MenuBarPanelModel::firstActive() const
{
    for (const WatchFolder& f : folders_)
        if (f.active())
            return f;
    return std::nullopt;
}

QString MenuBarPanelModel::headline() const
{
    if (folders_.isEmpty())
        return QStringLiteral("Not watching anything yet");
    const int active = activeCount();
    if (active == 0) {
        // Paused only when every folder is; missing folders are not paused.
        const bool allPaused = std::all_of(folders_.begin(), folders_.end(),
                                           [](const WatchFolder& f) { return !f.enabled; });
        // One paused and one missing folder give "No watched folder is present", because the
        // missing one is still enabled.
        return allPaused ? QStringLiteral("All folders paused") : QStringLiteral("No watched folder is present");
    }
    return QStringLiteral("Watching ") + QString::number(active) +
           (active == 1 ? QStringLiteral(" folder") : QStringLiteral(" folders"));
}

void MenuBarPanelModel::setDropStatus(const QString& path, const QString& line)
{
    if (line.isEmpty()) {
        if (dropStatus_.remove(path) == 0)
            return;
    } else {
        // A path with no entry reads as an empty string, which never equals the non-empty line
        // here, so a first status is stored and announced.
        if (dropStatus_.value(path).toString() == line)
            return;
        dropStatus_.insert(path, line);
    }
    emit dropStatusChanged();
}

void MenuBarPanelModel::setDiscloseFrame(const QRectF& frame)
{
    if (frame == discloseFrame_)
        return;
    discloseFrame_ = frame;
    emit discloseFrameChanged();
}

void MenuBarPanelModel::setSubpaneOpen(bool open)
{
    if (open == subpaneOpen_)
        return;
    subpaneOpen_ = open;
    emit subpaneOpenChanged();
}
