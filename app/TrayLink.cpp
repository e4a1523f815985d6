/*
 * Connects the shared tray item and menu bar to the main window and fills two of the launch steps.
 * It must run before the launch task, which skips steps that are unset.
 */
#include "TrayLink.h"

#include "LaunchSequence.h"
#include "MenuBar.h"
#include "TrayItem.h"

#include <QCoreApplication>

void linkTray(QQmlEngine& qml, LaunchSteps& steps, std::function<void()> showWindow,
              std::function<QWindow*()> mainWindow)
{
    TrayItem& tray = TrayItem::shared();
    tray.setQmlEngine(&qml);
    MenuBar& bar = MenuBar::shared();
    bar.openMainWindow = std::move(showWindow);
    bar.quitApplication = [] { QCoreApplication::quit(); };
    bar.hideIcon = [&tray] { tray.hide(); };
    steps.showMenuBarIcon = [&tray](bool wanted) {
        if (wanted)
            tray.show();
        else
            tray.hide();
    };
    // The window is looked up when the step runs, not here, so one created in the meantime is
    // found.
    steps.openMenuPanelForReview = [&tray, mainWindow = std::move(mainWindow)] { tray.openForReview(mainWindow()); };
}
