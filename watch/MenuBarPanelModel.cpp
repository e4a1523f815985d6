#include "MenuBarPanelModel.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <algorithm>

MenuBarPanelModel &MenuBarPanelModel::shared() {
    static MenuBarPanelModel *instance = new MenuBarPanelModel(QCoreApplication::instance());
    return *instance;
}

MenuBarPanelModel *MenuBarPanelModel::create(QQmlEngine *, QJSEngine *) {
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

void MenuBarPanelModel::setFolders(const QList<WatchFolder> &folders) {
    if (folders == m_folders) return;
    m_folders = folders;
    emit foldersChanged();
}

QVariantList MenuBarPanelModel::folderList() const {
    QVariantList out;
    for (const WatchFolder &f : m_folders) out.append(QVariant::fromValue(f));
    return out;
}

int MenuBarPanelModel::activeCount() const {
    return int(std::count_if(m_folders.begin(), m_folders.end(), [](const WatchFolder &f) { return f.active(); }));
}

std::optional<WatchFolder> MenuBarPanelModel::firstActive() const {
    for (const WatchFolder &f : m_folders)
        if (f.active()) return f;
    return std::nullopt;
}

QString MenuBarPanelModel::headline() const {
    if (m_folders.isEmpty()) return QStringLiteral("Not watching anything yet");
    const int active = activeCount();
    if (active == 0) {
        // Paused only when every folder is; missing folders are not paused.
        const bool allPaused =
            std::all_of(m_folders.begin(), m_folders.end(), [](const WatchFolder &f) { return !f.enabled; });
        return allPaused ? QStringLiteral("All folders paused") : QStringLiteral("No watched folder is present");
    }
    return QStringLiteral("Watching ") + QString::number(active) +
           (active == 1 ? QStringLiteral(" folder") : QStringLiteral(" folders"));
}

void MenuBarPanelModel::setDropStatus(const QString &path, const QString &line) {
    if (line.isEmpty()) {
        if (m_dropStatus.remove(path) == 0) return;
    } else {
        if (m_dropStatus.value(path).toString() == line) return;
        m_dropStatus.insert(path, line);
    }
    emit dropStatusChanged();
}

void MenuBarPanelModel::setDiscloseFrame(const QRectF &frame) {
    if (frame == m_discloseFrame) return;
    m_discloseFrame = frame;
    emit discloseFrameChanged();
}

void MenuBarPanelModel::setSubpaneOpen(bool open) {
    if (open == m_subpaneOpen) return;
    m_subpaneOpen = open;
    emit subpaneOpenChanged();
}
