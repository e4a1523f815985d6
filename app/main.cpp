/*
 * Starts the application and ties its parts together. A process that finds another instance hands
 * its arguments over and ends before any model exists. Otherwise the models are created on main's
 * stack, passed to the QML window and connected to the services, and the launch steps are queued
 * for the event loop. Many callbacks capture these locals by reference, which holds because the
 * event loop runs inside main.
 */
#include "MenuBarPanelModel.h"
#include "AppConfig.h"
#include "AppLog.h"
#include "Appearance.h"
#include "Bookmarks.h"
#include "ChipCatalog.h"
#include "Engine.h"
#include "FileManagerService.h"
#include "FolderAccess.h"
#include "Keychain.h"
#include "LaunchSequence.h"
#include "RenameModel.h"
#include "ReviewModel.h"
#include "ShellState.h"
#include "SingleInstance.h"
#include "TokenCatalog.h"
#include "TrayLink.h"
#include "Updates.h"
#include "AppServices.h"
#include "AutoSetupGate.h"
#include "CatalogAdapters.h"
#include "PresetsModel.h"
#include "RenameLink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <cstring>
#include <optional>

// The QML modules are linked in statically; without these references the linker could drop their
// plugins and the imports would fail.
Q_IMPORT_QML_PLUGIN(Datewright_AppPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_Task_editorPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_RenamePlugin)
Q_IMPORT_QML_PLUGIN(Datewright_WatchPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_TrayPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_OnboardingPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_AiPlugin)

namespace {

const QUrl mainQml(QStringLiteral("qrc:/qt/qml/Datewright/App/Main.qml"));

// Gives the first root object that is a window, or null before the QML is loaded or after a failed
// load.
QQuickWindow* mainWindow(QQmlApplicationEngine& qml)
{
    for (QObject* root : qml.rootObjects())
        if (auto* w = qobject_cast<QQuickWindow*>(root))
            return w;
    return nullptr;
}

void showMainWindow(QQmlApplicationEngine& qml)
{
    QQuickWindow* window = mainWindow(qml);
    // Loads only when there is no window, because another load would add a second root object. The
    // window can still be null afterwards if the QML fails to load.
    if (!window) {
        qml.load(mainQml);
        window = mainWindow(qml);
    }
    if (!window)
        return;
    window->show();
    window->raise();
    window->requestActivate();
}

// Whether this process is the first of the session. The claim is awaited in
// the application's own event loop, run until it ends, before anything else
// exists.
bool claimInstance(SingleInstance& instance, const QStringList& arguments)
{
    struct State {
        bool done = false;
        bool first = true;
    } state;
    // Captures nothing and gets pointers as parameters, which the coroutine frame keeps. They stay
    // valid because the function does not return before the state is done or the loop has ended.
    auto run = [](SingleInstance* instance, QStringList arguments, State* state) -> QCoro::Task<> {
        state->first = co_await instance->claim(std::move(arguments));
        state->done = true;
        // Ends only the loop started below; main enters a new one later.
        QCoreApplication::exit(0);
    };
    auto task = run(&instance, arguments, &state);
    // The coroutine runs at once up to its first suspension and may already be finished here. Its
    // exit() would then have come before the loop and had no effect, so entering the loop would
    // wait for an end that has passed.
    if (!state.done)
        QApplication::exec();
    return state.first;
}

} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    // The quick action with no file selected ends here.
    if (argc == 2 && std::strcmp(argv[1], FinderService::option) == 0) {
        // Handled before QApplication is created, so this path needs no display.
        std::fputs("Nothing was selected.\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Datewright"));
    QApplication::setApplicationVersion(QStringLiteral(DATEWRIGHT_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(DATEWRIGHT_APP_ID));
    // Closing the window leaves the process and its tray item running; the tray's quit action ends
    // it.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(QIcon::fromTheme(
        QStringLiteral(DATEWRIGHT_APP_ID), QIcon(QStringLiteral(":/qt/qml/Datewright/Ui/images/TileGradient.png"))));

    QStringList arguments = QApplication::arguments();
    const std::optional<QStringList> dateifyPaths = FinderService::quickActionPaths(arguments);
    // Rebuilds the list as program, option, files. A running instance can then recognise the
    // request, and ShellState::start finds the option at index 1 and leaves the files to the
    // confirmation.
    if (dateifyPaths)
        arguments = QStringList{arguments.value(0), QLatin1String(FinderService::option)} + *dateifyPaths;
    SingleInstance instance;
    // Comes before the models and the QML engine, so a second process creates neither.
    if (!claimInstance(instance, arguments))
        return 0;
    // The keyring's session is opened while the window loads, not on the first plan's path.
    Keychain::warmUp();

    RenameModel model;
    ShellState shell;
    shell.setEngine(&Engine::shared());
    shell.setRenameWorkflow(&model);
    // A task chosen from the quick action passes the automatic set-up first.
    shell.setGate([](const QString& task, const QStringList& paths, std::function<void()> then) {
        AutoSetupGate::shared().run(task, paths, std::move(then));
    });

    // The task library, shared by the Tasks pane and the editor drawer; it
    // holds the rename model so that using or saving a task re-plans.
    RenameModelLink<RenameModel> renameLink(model);
    PresetsModel tasks(Engine::shared(), &renameLink, &KeychainSecrets::shared(), &AppSpelling::shared());
    // The review screen's model, held by the window like the library.
    ReviewModel review(Engine::shared(), &AppSpelling::shared());
    review.setRename(&model);

    // Declared after the models so that it is destroyed before them; its bindings still refer to
    // them while it is taken down.
    QQmlApplicationEngine qml;
    qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Must be set before load(), since initial properties are applied while the root object is
    // created.
    qml.setInitialProperties({{QStringLiteral("shell"), QVariant::fromValue(&shell)},
                              {QStringLiteral("renameModel"), QVariant::fromValue(&model)},
                              {QStringLiteral("tasksModel"), QVariant::fromValue(&tasks)},
                              {QStringLiteral("reviewModel"), QVariant::fromValue(&review)}});
    qml.load(mainQml);

    // For start-up measurements: the time to the first frame, on standard error.
    if (qEnvironmentVariableIsSet("DATEWRIGHT_STARTUP_TRACE")) {
        if (QQuickWindow* window = mainWindow(qml)) {
            // With a threaded render loop the signal comes from the render thread, and the context
            // object moves the handler to the main thread. Several frames may be queued before the
            // disconnect, so the flag lets only the first one print.
            QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&sinceStart, window] {
                static bool once = false;
                if (once)
                    return;
                once = true;
                std::fprintf(stderr, "first frame after %lld ms\n", (long long)sinceStart.elapsed());
                QObject::disconnect(window, &QQuickWindow::frameSwapped, nullptr, nullptr);
            });
        }
    }

    // Arguments from a later process go to the quick action first. If it does not take them, the
    // window is shown and the rest are opened without the program name, so {"app", "/tmp/a.jpg"}
    // opens one file.
    QObject::connect(&instance, &SingleInstance::handedOver, &app, [&](const QStringList& args) {
        if (FinderService::shared().handleArguments(args))
            return;
        showMainWindow(qml);
        shell.openPaths(args.mid(1));
    });

    FinderService::shared().setWindowRaiser([&qml] {
        // Can create the window as well as raise it, so the result tells whether one exists
        // afterwards.
        showMainWindow(qml);
        return mainWindow(qml) != nullptr;
    });
    QObject::connect(&FinderService::shared(), &FinderService::dateifySelection, &shell,
                     &ShellState::setPendingDateify);
    FinderService::shared().installIntegrations(QApplication::applicationFilePath());
    Updates::shared().start();
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] { Bookmarks::stopAll(); });
    // Waits for the event loop, after the connection to setPendingDateify is in place. The files
    // are copied into the callback.
    if (dateifyPaths)
        QTimer::singleShot(0, &app, [paths = *dateifyPaths] { FinderService::shared().dateify(paths); });

    // The kit's chips and hover cards read the shared catalogues.
    TokenTexts::setShared(new TokenTextsOf<TokenCatalog>(TokenCatalog::shared(), &app));
    ChipTexts::setShared(new ChipTextsOf<ChipCatalog>(ChipCatalog::shared(), &app));

    // Lives until main returns, as the launch task keeps a reference to it across its awaits.
    LaunchSteps steps;
    steps.restoreFolders = [] { return FolderRestore::restoreFolders(Engine::shared(), FolderAccess::shared()); };
    steps.applyAppearance = [](const QString& name) { Appearance::shared().apply(name); };
    linkTray(
        qml, steps, [&qml] { showMainWindow(qml); }, [&qml]() -> QWindow* { return mainWindow(qml); });
    steps.setPanelFolders = [](const QJsonArray& folders) {
        // Wraps the bare array in an object again, because the reader is given the "folders" key
        // as in the engine's reply.
        MenuBarPanelModel::shared().setFolders(readWatchFolders({{QStringLiteral("folders"), folders}}));
    };
    // Returns the task itself, so that the launch sequence can await the loading before its next
    // step.
    steps.loadTokenCatalog = [] { return TokenCatalog::shared().ensureLoaded(); };
    steps.loadChipCatalog = [] { return ChipCatalog::shared().ensureLoaded(); };
    steps.loadDisplayVersion = [] { return Updates::shared().loadDisplayVersion(); };

    // A window must exist two seconds after launch; otherwise ask for one.
    QTimer::singleShot(2000, &app, [&] {
        // A window that exists but is hidden counts as none here and is shown again.
        QQuickWindow* window = mainWindow(qml);
        if (window && window->isVisible())
            return;
        std::fputs("launched with no window; asking for one\n", stderr);
        showMainWindow(qml);
    });

    // Queued so that the first engine call is made with the event loop running, after all the
    // steps above have been set.
    QTimer::singleShot(0, &app, [&] { runLaunchTask(Engine::shared(), steps); });

    return QApplication::exec();
}
