#pragma once

#include <QJsonArray>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>

class Engine;

// The services the launch task drives, in order. Each step is wired by the
// application; an unset step is skipped.
struct LaunchSteps {
    std::function<QCoro::Task<>()> restoreFolders;
    std::function<void(const QString& appearance)> applyAppearance;
    std::function<void(bool wanted)> showMenuBarIcon;
    std::function<void()> openMenuPanelForReview;
    std::function<void(const QJsonArray& folders)> setPanelFolders;
    std::function<QCoro::Task<>()> loadTokenCatalog;
    std::function<QCoro::Task<>()> loadChipCatalog;
    std::function<QCoro::Task<>()> loadDisplayVersion;
};

// Folder access, settings (appearance and menu-bar icon), the menu panel's
// folders, then the shared catalogues and the version. No failure escapes.
QCoro::Task<> runLaunchTask(Engine& engine, const LaunchSteps& steps);
