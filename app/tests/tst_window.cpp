/*
 * Loads the real Main.qml over a scripted engine, drives it through the shell, the tasks model and
 * mouse clicks, and reads the outcome back from item properties, window titles and grabbed pixels.
 * Each test builds its own Scene, which wires the models before loading the QML, then finds items
 * by objectName with item(). The appearance test also changes process-wide state, the shared
 * Appearance and the application palette, and sets the light look again at its end.
 */
#include "Appearance.h"
#include "FileManagerService.h"
#include "FolderAccess.h"
#include "LoginItem.h"
#include "PresetsModel.h"
#include "RenameModel.h"
#include "ScriptedTransport.h"
#include "ShellState.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Static QML plugins need a reference from the executable: without it the linker may drop one, and
// importing its module fails at load.
Q_IMPORT_QML_PLUGIN(Datewright_AppPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_RenamePlugin)
Q_IMPORT_QML_PLUGIN(Datewright_WatchPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_Task_editorPlugin)

// The main window over a scripted engine, its QML warnings collected.
struct Scene {
    // Declaration order matters: library is built from s.engine, and qml, declared last, is
    // destroyed first, while the objects its properties point to still exist.
    ScriptedEngine s;
    RenameModel model;
    ShellState shell;
    PresetsModel library{s.engine, nullptr, nullptr, nullptr};
    QQmlApplicationEngine qml;

    // The handler keeps a reference to the caller's list, so the list must outlive the Scene.
    explicit Scene(QStringList& warnings)
    {
        // Scripted before the shell gets the engine, so the onboarding request finds its reply
        // however early it is sent.
        s.transport->onResult(QStringLiteral("onboarding"), {{"needed", false}});
        shell.setEngine(&s.engine);
        shell.setRenameWorkflow(&model);
        // Connected before load(), which already emits warnings for errors in the QML.
        QObject::connect(&qml, &QQmlApplicationEngine::warnings, &qml, [&warnings](const QList<QQmlError>& list) {
            for (const QQmlError& e : list)
                warnings.append(e.toString());
        });
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Initial properties reach only root objects created by a later load(). They carry
        // pointers; the Scene keeps ownership.
        qml.setInitialProperties({{"shell", QVariant::fromValue(&shell)},
                                  {"renameModel", QVariant::fromValue(&model)},
                                  {"tasksModel", QVariant::fromValue(&library)}});
        qml.load(QUrl(QStringLiteral("qrc:/qt/qml/Datewright/App/Main.qml")));
    }
};

// The window loads, shows the sidebar and follows the shell's pane.
class TestWindow : public QObject {
    Q_OBJECT

    QStringList warnings;

    // Walks the visual tree: delegates of a Repeater are not QObject children.
    static QQuickItem* item(QQuickWindow* w, const QString& name, QQuickItem* from = nullptr)
    {
        // Depth first, parent before children, so the first of several equal names wins. Hidden
        // items are found too: a result proves existence, not visibility.
        QQuickItem* root = from ? from : w->contentItem();
        if (root->objectName() == name)
            return root;
        for (QQuickItem* child : root->childItems())
            if (QQuickItem* found = item(w, name, child))
                return found;
        return nullptr;
    }

    static QString placeholderName(QQuickWindow* w)
    {
        // Tells two cases apart: "(none)" means there is no placeholder at all, an empty string
        // means one is there without a name.
        auto* name = item(w, QStringLiteral("notBuiltYetName"));
        return name ? name->property("text").toString() : QStringLiteral("(none)");
    }

private slots:
    // Qt Test calls this before each test function, and the pattern is dropped when that function
    // ends, so setting it once for the class would not do.
    void init()
    {
        // A binding that throws only warns; here it fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    }

    void windowShowsSidebarAndPlaceholder()
    {
        Scene scene(warnings);
        ScriptedEngine& s = scene.s;
        ShellState& shell = scene.shell;
        PresetsModel& library = scene.library;
        QQmlApplicationEngine& qml = scene.qml;
        // load() returns nothing; a failed load shows as an empty root list, which first() must
        // not be called on.
        QCOMPARE(qml.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(qml.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(s.transport->methods().contains(QStringLiteral("onboarding")));

        QCOMPARE(window->title(), QStringLiteral("Dashboard \u2014 Datewright"));
        QCOMPARE(window->minimumWidth(), 880);
        QCOMPARE(window->minimumHeight(), 560);
        for (const ShellState::PaneRow& row : ShellState::panes()) {
            // Ties the QML to ShellState::panes(): a pane added there needs a sidebar row with
            // this objectName and the same label.
            auto* rowItem = item(window, "sidebarRow_" + row.id);
            QVERIFY2(rowItem, qPrintable(row.id));
            QCOMPARE(rowItem->property("label").toString(), row.label);
        }
        // The window opens on the home pane itself.
        QVERIFY(item(window, QStringLiteral("dashboardPane")));
        QCOMPARE(placeholderName(window), QStringLiteral("(none)"));

        // Bottom rows sit at the foot of the sidebar, below the others.
        auto* tasks = item(window, "sidebarRow_presets");
        auto* settings = item(window, "sidebarRow_settings");
        QVERIFY(settings->mapToScene({0, 0}).y() > window->height() / 2.0);
        QVERIFY(tasks->mapToScene({0, 0}).y() < window->height() / 2.0);

        // Clicking a row goes through the shell's sidebar rule.
        shell.openNetworkSettings();
        // Gives the path something to lose, so that finding it empty after the click proves the
        // click cleared it.
        QCOMPARE(shell.settingsPath(), QStringList{"network"});
        auto* history = item(window, "sidebarRow_history");
        const QPointF centre = history->mapToScene({history->width() / 2, history->height() / 2});
        QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
        QTRY_COMPARE(shell.pane(), QStringLiteral("history"));
        QVERIFY(shell.settingsPath().isEmpty());
        QCOMPARE(window->title(), QStringLiteral("History \u2014 Datewright"));
        // The History pane replaces its placeholder.
        QVERIFY(item(window, "historyPane"));
        QCOMPARE(placeholderName(window), QStringLiteral("(none)"));

        // So does the Insights pane.
        shell.setPane(QStringLiteral("insights"));
        // Looked up without waiting, so the pane has to be created within setPane(); asynchronous
        // loading would need a QTRY_ check here.
        QVERIFY(item(window, "insightsPane"));
        QCOMPARE(placeholderName(window), QStringLiteral("(none)"));
        // The Tasks pane replaces the placeholder and loads the library.
        shell.setPane(QStringLiteral("presets"));
        QVERIFY(item(window, "presetsPane"));
        QCOMPARE(placeholderName(window), QStringLiteral("(none)"));
        QTRY_VERIFY(s.transport->methods().contains(QStringLiteral("presets")) ||
                    s.transport->methods().contains(QStringLiteral("settings_state")));

        // A task open for editing covers the detail column, whichever pane is shown.
        auto* drawer = item(window, "taskEditorDrawer");
        // The drawer exists from the start and is merely hidden, so the same pointer serves for
        // the checks below.
        QVERIFY(drawer && !drawer->isVisible());
        s.transport->onResult(QStringLiteral("preset_detail"), {{"name", "Mine"}, {"description", "Mine described"}});
        library.requestEdit(QStringLiteral("Mine"));
        QTRY_VERIFY(drawer->isVisible());
        auto* detail = item(window, "detail");
        QCOMPARE(drawer->mapToScene({0, 0}), detail->mapToScene({0, 0}));
        QCOMPARE(drawer->width(), detail->width());
        QCOMPARE(item(window, "editorName")->property("text").toString(), QStringLiteral("Mine"));
        shell.setPane(QStringLiteral("history"));
        QVERIFY(drawer->isVisible());
        library.stopEditing();
        QTRY_VERIFY(!drawer->isVisible());

        // An id without a sidebar row still brings up the placeholder, with an empty name, and the
        // title loses its "pane —" part.
        shell.setPane(QStringLiteral("elsewhere"));
        QCOMPARE(placeholderName(window), QString());
        QCOMPARE(window->title(), QStringLiteral("Datewright"));

        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join('\n')));
    }

    // One appearance for the application's own views and Qt's controls: the
    // singleton QML reads is the one the launch applies, Brand follows it and
    // the palette's grounds are Brand's.
    void appearanceReachesBrandAndControls()
    {
        Scene scene(warnings);
        QQmlApplicationEngine& qml = scene.qml;
        QCOMPARE(qml.rootObjects().size(), 1);
        auto* window = qobject_cast<QQuickWindow*>(qml.rootObjects().first());
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));

        // Yields the instance this engine hands to QML. The comparisons are by address, so a
        // second object created for QML would fail them even with equal values.
        const auto singleton = [&qml](const char* uri, const char* name) {
            return qml.singletonInstance<QObject*>(qmlTypeId(uri, 1, 0, name));
        };
        QCOMPARE(singleton("Datewright.Services", "Appearance"), &Appearance::shared());
        QCOMPARE(singleton("Datewright.Services", "FinderService"), &FinderService::shared());
        QCOMPARE(singleton("Datewright.Services", "FolderAccess"), &FolderAccess::shared());
        QCOMPARE(singleton("Datewright.Services", "LoginItem"), &LoginItem::shared());
        QQmlComponent reader(&qml);
        reader.setData("import QtQml\nimport Datewright.Ui\nQtObject { property QtObject brand: Brand }", QUrl());
        // create() passes ownership to the caller. The holder is declared after the scene and so
        // goes before its engine; brand is only borrowed.
        std::unique_ptr<QObject> holder(reader.create());
        QVERIFY2(holder, qPrintable(reader.errorString()));
        QObject* brand = holder->property("brand").value<QObject*>();
        QVERIFY(brand);

        // Dark, light, dark: the look is switched in both directions whatever it was at the start.
        for (const bool dark : {true, false, true}) {
            Appearance::shared().apply(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            QCOMPARE(brand->property("dark").toBool(), dark);
            const QPalette palette = QGuiApplication::palette();
            // Compared as rgba() because QColor's == also compares the colour model and 16-bit
            // channels.
            QCOMPARE(palette.color(QPalette::Window).rgba(),
                     brand->property("windowBackground").value<QColor>().rgba());
            QCOMPARE(palette.color(QPalette::Base).rgba(), brand->property("surface").value<QColor>().rgba());
            QCOMPARE(palette.color(QPalette::Text).lightnessF() > 0.5, dark);
            // Roles the application does not name follow the look too.
            for (QPalette::ColorRole role : {QPalette::Light, QPalette::Midlight})
                QVERIFY2((palette.color(role).lightnessF() < 0.5) == dark, qPrintable(QString::number(role)));
            const QImage frame = window->grabWindow();
            // Samples what was really drawn, near the right edge at half height: (878, 280) in an
            // 880 by 560 frame. Taking the frame's own size keeps the point inside it at any
            // display scale.
            QCOMPARE(frame.pixelColor(frame.width() - 2, frame.height() / 2).lightnessF() < 0.5, dark);
        }
        Appearance::shared().apply(QStringLiteral("light"));
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestWindow)
#include "tst_window.moc"
