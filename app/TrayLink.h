#pragma once

#include <functional>

struct LaunchSteps;
class QQmlEngine;
class QWindow;

// The tray item in the application: its windows share the main window's QML
// engine, "Open Datewright" shows the window, "Quit Datewright" quits, and
// the launch shows or hides the icon by its setting.
void linkTray(QQmlEngine& qml, LaunchSteps& steps, std::function<void()> showWindow,
              std::function<QWindow*()> mainWindow);
