// The Settings pane drawn over the real engine: every category page, the
// diagnostics preview and the problem report, light and dark, at the
// window's default and minimum sizes; and what its controls send.
#include "EngineSession.h"
#include "Keychain.h"
#include "PrivacyModel.h"
#include "PrivacyWarningGate.h"
#include "ReportDraft.h"
#include "ScriptedTransport.h"
#include "SettingsModel.h"
#include "SettingsPane.h"
#include "ScratchHome.h"
#include "Settle.h"
#include "ViewItems.h"

#include <QJsonArray>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// When the QML modules are linked statically, their types are registered only if their plugins are
// pulled into the executable. These lines do that, so the imports in the scene strings below can
// be resolved.
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_SettingsPlugin)

namespace {

const QSize kDefault{902, 760}; // the window's default detail column
const QSize kMinimum{662, 560};

// A live Settings pane in a window. Members are built in this order and destroyed in reverse: pane
// is constructed from session.engine(), so session has to come first, and view goes before both,
// so no QML bound to a dead pane is left on screen.
struct Scene {
    EngineSession session;
    SettingsPane pane{session.engine(), nullptr, nullptr};
    QQuickView view;
    // Both stay null until show() has built the scene. resize() and open() use root unchecked, so
    // a test has to check show() before it calls them.
    QQuickItem* root = nullptr;
    QObject* brand = nullptr;

    // Returns true only when the window is exposed and both the values and the wording have come
    // from the engine. A QML error, an unexposed window or ten seconds without data gives false,
    // which the tests turn into a failure.
    bool show(QSize size)
    {
        session.engine().startBundled();
        ReportDraft::setDefaultEngine(&session.engine());
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties({{QStringLiteral("pane"), QVariant::fromValue(&pane)}});
        QQmlComponent component(view.engine());
        // The URL gives the inline text a base and a name in error messages; no file has to exist
        // there. showTray is replaced by a recorder, and since push() changes the array in place
        // without a change signal, tests read trayCalls by polling.
        component.setData("import QtQuick\nimport Datewright.Ui\nimport Datewright.Settings\n"
                          "Settings { property QtObject brand: Brand; property var trayCalls: []\n"
                          "  showTray: function (on) { trayCalls.push(on) } }",
                          QUrl::fromLocalFile(QDir::tempPath() + "/settings-scene.qml"));
        root = qobject_cast<QQuickItem*>(
            component.createWithInitialProperties({{QStringLiteral("pane"), QVariant::fromValue(&pane)}}));
        if (!root) {
            qWarning() << component.errors();
            return false;
        }
        brand = root->property("brand").value<QObject*>();
        view.setContent(QUrl(), nullptr, root);
        resize(size);
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return false;
        return QTest::qWaitFor([&] { return pane.model()->loaded() && !pane.copyGroups().isEmpty(); }, 10000);
    }
    // The body runs before the members are destroyed, so the shared pointer is cleared while the
    // engine it names still exists.
    ~Scene() { ReportDraft::setDefaultEngine(nullptr); }
    // A QQuickView by default follows the size of its root item and does not stretch it, so the
    // item is sized as well as the window.
    void resize(QSize size)
    {
        view.resize(size);
        root->setSize(size);
    }
    void open(const QStringList& path) { root->setProperty("path", path); }
    QQuickItem* item(const char* name) const { return find(root, QString::fromLatin1(name)); }
    // Clicks an item once the page around it has been laid out.
    bool press(const char* name)
    {
        // A missing item, or one still hidden or without width after three seconds, gives false
        // instead of a click that lands nowhere. The short wait that follows lets positions settle
        // before the click is aimed.
        QQuickItem* it = item(name);
        if (!it || !QTest::qWaitFor([&] { return it->isVisible() && it->width() > 0; }, 3000))
            return false;
        QTest::qWait(30);
        click(view, it);
        return true;
    }
    void shot(const QString& name) { saveShot(view, QStringLiteral(SHOTS_OUT), name); }
};

} // namespace

// Qt Test runs the private slots in the order declared, initTestCase() first, and calls the _data
// slot to make the rows of its namesake. The class holds no state: each test builds its own
// session or scripted engine, so none relies on what another has set.
class SettingsViews : public QObject {
    Q_OBJECT
private slots:
    // No keyring runs here: its look-ups give up soon.
    void initTestCase() { Keychain::setTimeoutMs(800); }
    void everyPage();
    void switchFieldAndPickReachTheEngine();
    void categoryRowsShowKeyboardFocus();
    void messageGoesWithThePage();
    void privacyAndNoticesPages();
    void placeLookupAsksFirst();
    void everyGatedSwitchHasItsWarning();
    void trayFollowsItsSetting();
    void failureOffersAReportAndTheDateOrderNoteShows();
    void reviewTriggerOpensItsOptions();
    void settingsFileRoundTrip();
    void proposedFilesAreInAFolderThatIsThere_data();
    void proposedFilesAreInAFolderThatIsThere();
};

// Runs through two themes and two sizes. Each of the four passes saves twelve shots: the list,
// nine pages, the diagnostics preview and the report form.
void SettingsViews::everyPage()
{
    Scene scene;
    QVERIFY(scene.show(kDefault));
    const QStringList pages{"",        "dates",  "review", "interface", "network",
                            "privacy", "finder", "backup", "reset",     "updates"};
    for (const bool dark : {false, true}) {
        scene.brand->setProperty("dark", dark);
        for (const QSize size : {kDefault, kMinimum}) {
            scene.resize(size);
            // Dark at the small size gives "-dark-minimum". Any size but kDefault is labelled
            // minimum, so a third size would need a label of its own.
            const QString suffix = QStringLiteral("-%1-%2").arg(dark ? "dark" : "light",
                                                                size == kDefault ? "default" : "minimum");
            for (const QString& page : pages) {
                scene.open(page.isEmpty() ? QStringList{} : QStringList{page});
                QTest::qWait(40);
                if (!page.isEmpty())
                    QVERIFY2(shown(scene.root, "pageTitle"), qPrintable(page));
                scene.shot((page.isEmpty() ? QStringLiteral("list") : page) + suffix);
            }
            // The privacy page with the diagnostics preview and the report open.
            scene.open({"privacy"});
            QVERIFY(scene.press("previewDiagnostics"));
            QTRY_VERIFY2_WITH_TIMEOUT(shown(scene.root, "diagnosticsPreview"),
                                      qPrintable(scene.pane.diagnostics().left(40) + "|" + scene.pane.transport() +
                                                 "|" + scene.root->property("showingDiagnostics").toString()),
                                      8000);
            QTRY_VERIFY(
                scene.item("diagnosticsText")->property("text").toString().startsWith("Datewright diagnostics"));
            scene.shot("diagnostics" + suffix);
            // The button that opened the preview also closes it; the wait sees it gone before the
            // report is opened.
            QVERIFY(scene.press("previewDiagnostics"));
            QTRY_VERIFY(!shown(scene.root, "diagnosticsPreview"));
            QVERIFY(scene.press("reportLineButton"));
            QTRY_VERIFY(shown(scene.root, "reportSummary"));
            scene.shot("report" + suffix);
            QVERIFY(scene.press("reportLineButton"));
            QTRY_VERIFY(!shown(scene.root, "reportSummary"));
        }
    }
    // Nine categories, each a row of the list.
    scene.open({});
    for (const char* id :
         {"dates", "review", "interface", "network", "privacy", "finder", "backup", "reset", "updates"})
        QVERIFY2(shown(scene.root, QStringLiteral("category_") + id), id);
}

// A category row rings while it has keyboard focus, and not once it has moved on.
void SettingsViews::categoryRowsShowKeyboardFocus()
{
    Scene scene;
    QVERIFY(scene.show(kDefault));
    scene.open({});
    QTRY_VERIFY(shown(scene.root, "category_dates"));
    QQuickItem* dates = scene.item("category_dates");
    QQuickItem* review = scene.item("category_review");
    QQuickItem* ring = find(dates, "focusRing");
    QVERIFY(review && ring);
    QVERIFY(!ring->isVisible());
    // The reason matters: Qt Quick Controls treats focus from Tab as visual focus, but not focus
    // from a mouse click.
    dates->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(ring->isVisible());
    QCOMPARE(ring->size(), dates->size());
    review->forceActiveFocus(Qt::TabFocusReason);
    QTRY_VERIFY(!ring->isVisible());
    QVERIFY(find(review, "focusRing")->isVisible());
}

// Drives one control of each kind, a switch, a text field and a pick, and follows each change
// first into the model and then into the engine's stored settings.
void SettingsViews::switchFieldAndPickReachTheEngine()
{
    Scene scene;
    QVERIFY(scene.show(kDefault));
    SettingsModel* model = scene.pane.model();

    scene.open({"dates"});
    QTRY_VERIFY(shown(scene.root, "switch_ocr"));
    // The starting value is checked first: were ocr off already, the wait after the click would
    // pass without any change.
    QVERIFY(model->flag("ocr"));
    click(scene.view, find(scene.item("switch_ocr"), "switchRowSwitch"));
    QTRY_VERIFY(!model->flag("ocr"));

    // A field writes on Return, not on each key.
    auto* field = scene.item("field_token_separator");
    QVERIFY(field);
    QCOMPARE(field->property("text").toString(), QString(" - "));
    field->forceActiveFocus();
    // The old text is cleared through the property, but the new text is typed with real key events
    // so that the field's own key handling runs.
    field->setProperty("text", "");
    for (const char c : {'_', 'x'})
        QTest::keyClick(&scene.view, c);
    // That nothing was written can only be seen after giving a wrong write time to arrive. The
    // model must still hold " - " here, and "_x" only after Return.
    QTest::qWait(50);
    QCOMPARE(model->text("token_separator"), QString(" - "));
    QTest::keyClick(&scene.view, Qt::Key_Return);
    QTRY_COMPARE(model->text("token_separator"), QString("_x"));

    // A pick writes the engine's own value.
    auto* pick = scene.item("pick_date_format");
    QVERIFY(pick);
    // The signal is raised directly, so no popup has to open. Index 1 has to be the yyyyMMdd
    // entry, and what is stored is that value, not the index.
    QMetaObject::invokeMethod(pick, "activated", Q_ARG(int, 1));
    QTRY_COMPARE(model->text("date_format"), QString("yyyyMMdd"));

    // What the engine holds, read afresh.
    EngineSession& s = scene.session;
    const auto state = settle(s.engine().call("settings_state"));
    QVERIFY(state.value);
    const QJsonObject values = state.value->value("values").toObject();
    // The default is true, so a reply without ocr fails the comparison instead of passing as
    // false.
    QCOMPARE(values.value("ocr").toBool(true), false);
    QCOMPARE(values.value("token_separator").toString(), QString("_x"));
    QCOMPARE(values.value("date_format").toString(), QString("yyyyMMdd"));
}

// An action leaves its result as a message on its page. Leaving the page has to clear it in the
// model too, not only hide it, which the last check covers.
void SettingsViews::messageGoesWithThePage()
{
    Scene scene;
    QVERIFY(scene.show(kDefault));
    scene.open({"dates"});
    QVERIFY(scene.press("action_clear_date_cache"));
    QTRY_VERIFY2(shown(scene.root, "settingsMessage"),
                 qPrintable(scene.pane.model()->message() + "|" + scene.pane.model()->failure()));
    QVERIFY(!scene.pane.model()->message().isEmpty());
    scene.shot("dates-message");
    scene.open({});
    QTRY_VERIFY(!shown(scene.root, "settingsMessage"));
    QVERIFY(scene.pane.model()->message().isEmpty());
}

// Both pages the engine writes, each asking its own method.
void SettingsViews::privacyAndNoticesPages()
{
    EngineSession session;
    session.engine().startBundled();
    for (const char* endpoint : {"privacy_page", "acknowledgements_page"}) {
        // Declared before view so that it outlives it: the QML root is bound to this model.
        PrivacyModel model(session.engine());
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Datewright.Ui\nimport Datewright.Settings\n"
                          "Privacy { property QtObject brand: Brand }",
                          QUrl::fromLocalFile(QDir::tempPath() + "/privacy-scene.qml"));
        auto* root = qobject_cast<QQuickItem*>(component.createWithInitialProperties(
            {{QStringLiteral("model"), QVariant::fromValue(&model)},
             {QStringLiteral("endpoint"), QString::fromLatin1(endpoint)},
             {QStringLiteral("backTo"), QStringLiteral("Privacy and diagnostics")}}));
        QVERIFY2(root, qPrintable(component.errorString()));
        QObject* brand = root->property("brand").value<QObject*>();
        view.setContent(QUrl(), nullptr, root);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Sections that are no longer empty show that the reply has come; only then do the checks
        // for an empty failure mean anything.
        QTRY_VERIFY(!model.sections().isEmpty());
        QCOMPARE(model.endpoint(), QString::fromLatin1(endpoint));
        QVERIFY(model.failure().isEmpty());
        QVERIFY(!shown(root, "privacyFailure"));
        for (const bool dark : {false, true})
            for (const QSize size : {kDefault, kMinimum}) {
                brand->setProperty("dark", dark);
                view.resize(size);
                root->setSize(size);
                QTest::qWait(40);
                saveShot(view, QStringLiteral(SHOTS_OUT),
                         QStringLiteral("%1-%2-%3")
                             .arg(QString::fromLatin1(endpoint).section('_', 0, 0), dark ? "dark" : "light",
                                  size == kDefault ? "default" : "minimum"));
            }
        // The theme loop ends on dark, so light is put back before the next page.
        brand->setProperty("dark", false);
    }
}

// Place names go on only after their warning is confirmed; cancelling leaves them off.
void SettingsViews::placeLookupAsksFirst()
{
    // Goes through the gate three ways: on and cancelled, on and confirmed, then off. The flag may
    // turn true only after confirm.
    Scene scene;
    QVERIFY(scene.show(kDefault));
    SettingsModel* model = scene.pane.model();
    scene.open({"network"});
    // press() serves here to wait for the row to be laid out; the setting itself is changed by
    // clicking the switch inside the row.
    QVERIFY(scene.press("switch_place_lookup"));
    auto* row = scene.item("switch_place_lookup");
    QVERIFY(row);
    click(scene.view, find(row, "switchRowSwitch"));
    auto* gate = scene.root->findChild<QObject*>("settingsWarningGate");
    QVERIFY(gate);
    QTRY_VERIFY2(gate->property("pending").toBool(),
                 qPrintable(gate->property("failure").toString() + "|" + gate->property("key").toString() + "|" +
                            model->failure() + "|" + QString::number(model->flag("place_lookup"))));
    QVERIFY(!model->flag("place_lookup"));
    scene.shot("network-warning");
    QMetaObject::invokeMethod(gate, "cancel");
    // Time for a write that should not happen to arrive; without it the check could pass too
    // early.
    QTest::qWait(50);
    QVERIFY(!model->flag("place_lookup"));

    // A cancelled warning does not count as accepted, so the second click has to ask again.
    click(scene.view, find(row, "switchRowSwitch"));
    QTRY_VERIFY(gate->property("pending").toBool());
    QMetaObject::invokeMethod(gate, "confirm");
    QTRY_VERIFY(model->flag("place_lookup"));
    // The engine holds it, and asks no more.
    const auto again = settle(scene.session.engine().call("warning_state", {{"key", "location"}}));
    QVERIFY(again.value);
    QCOMPARE(again.value->value("needed").toBool(true), false);
    // Off needs no warning.
    click(scene.view, find(row, "switchRowSwitch"));
    QTRY_VERIFY(!model->flag("place_lookup"));
    QVERIFY(!gate->property("pending").toBool());
}

// Each network switch names a warning the engine has, so none stays off for want of one.
void SettingsViews::everyGatedSwitchHasItsWarning()
{
    EngineSession session;
    session.engine().startBundled();
    for (const char* setting : {"place_lookup", "media_lookup", "ai_enabled"}) {
        const QString key = SettingsModel::warningFor(QString::fromLatin1(setting));
        QVERIFY2(!key.isEmpty(), setting);
        // The outer optional tells whether the task gave a result; inside it, failure and warning
        // are checked apart, so a broken look-up is not taken for a warning that is not needed.
        const auto check = settle(Warnings::warningIfNeeded(session.engine(), key));
        QVERIFY(check.value);
        QVERIFY2(!check.value->failure, qPrintable(check.value->failure.value_or(QString())));
        // Nothing has been confirmed in this session, so the warning must still be due, and with a
        // title to show.
        QVERIFY2(check.value->warning && !check.value->warning->title.isEmpty(), setting);
    }
}

// The tray icon goes and comes back with its switch, wherever that switch is.
void SettingsViews::trayFollowsItsSetting()
{
    Scene scene;
    QVERIFY(scene.show(kDefault));
    auto calls = [&] { return scene.root->property("trayCalls").toList(); };
    QVERIFY(calls().isEmpty());
    scene.open({"interface"});
    QVERIFY(scene.press("switch_menu_bar_icon"));
    click(scene.view, find(scene.item("switch_menu_bar_icon"), "switchRowSwitch"));
    // The list grows like this from here: [false] after the switch, still [false] after the first
    // reset, [false, true] after the change and [false, true, false] after the second reset.
    QTRY_COMPARE(calls(), QVariantList{false});
    scene.open({"finder"});
    QVERIFY(scene.press("trayRow"));
    QTRY_VERIFY(shown(scene.root, "trayRow"));
    settle(scene.pane.resetTask("permissions"));
    QCOMPARE(calls(), QVariantList{false}); // already off: nothing to hide again
    // This change is made on the model while another page is open, so the tray has to follow the
    // setting and not a click on the Interface page.
    scene.pane.model()->change("menu_bar_icon", true);
    QTRY_COMPARE(calls(), (QVariantList{false, true}));
    settle(scene.pane.resetTask("permissions"));
    QTRY_COMPARE(calls(), (QVariantList{false, true, false}));
}

// The options of a trigger appear only once it is on. The test turns one on, picks a colour, and
// looks for both in the model and in the engine.
void SettingsViews::reviewTriggerOpensItsOptions()
{
    Scene scene;
    QVERIFY(scene.show(kDefault));
    SettingsModel* model = scene.pane.model();
    scene.open({"review"});
    QVERIFY(scene.press("trigger_locked"));
    auto* box = scene.item("trigger_locked");
    QVERIFY(!shown(box, "tagColour_locked"));
    click(scene.view, find(box, "switchRowSwitch"));
    QTRY_VERIFY(model->globalTriggerBool("locked", "enabled"));
    QTRY_VERIFY(shown(box, "tagColour_locked"));
    QMetaObject::invokeMethod(scene.item("tagColour_locked"), "activated", Q_ARG(int, 2));
    QTRY_COMPARE(model->globalTriggerString("locked", "tag_color"), QString("orange"));
    scene.shot("review-trigger-on");
    const auto state = settle(scene.session.engine().call("settings_state"));
    QVERIFY(state.value);
    // toObject() gives an empty object for a missing level, so a wrong path shows up as a failed
    // comparison and not as a crash.
    const QJsonObject locked =
        state.value->value("values").toObject().value("global_review_triggers").toObject().value("locked").toObject();
    QCOMPARE(locked.value("enabled").toBool(), true);
    QCOMPARE(locked.value("tag_color").toString(), QString("orange"));
}

// Export panels first offer the documents folder where there is one, else
// the home folder: never a folder that is not there.
void SettingsViews::proposedFilesAreInAFolderThatIsThere_data()
{
    QTest::addColumn<bool>("documents");
    QTest::addColumn<QString>("action");
    QTest::newRow("settings, documents folder") << true << "export_settings";
    QTest::newRow("settings, no documents folder") << false << "export_settings";
    QTest::newRow("diagnostics, no documents folder") << false << "diagnostics";
}

void SettingsViews::proposedFilesAreInAFolderThatIsThere()
{
    QFETCH(bool, documents);
    QFETCH(QString, action);
    Scene scene;
    // The scratch home has to be in place before proposedFile() is asked, as the expected folder
    // is taken from it.
    const ScratchHome home;
    if (documents)
        QVERIFY(home.make("Documents"));
    const QUrl file = scene.pane.proposedFile(action);
    QVERIFY(file.isLocalFile());
    const QFileInfo info(file.toLocalFile());
    QCOMPARE(info.absolutePath(), documents ? home.filePath("Documents") : home.path());
    QCOMPARE(info.fileName(), scene.pane.proposedFileName(action));
}

// What Export writes, Import takes back, and the pane says so.
void SettingsViews::settingsFileRoundTrip()
{
    Scene scene;
    QVERIFY(scene.show(kDefault));
    SettingsModel* model = scene.pane.model();
    QTemporaryDir dir;
    const QString file = dir.filePath(scene.pane.proposedFileName("export_settings"));
    QVERIFY(file.endsWith(".json") && file.contains("Datewright settings "));
    // Exported as yyyy.MM.dd, then changed to yyyyMMdd, so the value at the end can only come from
    // the file: had the import done nothing, yyyyMMdd would remain.
    settle(model->set("date_format", QJsonValue("yyyy.MM.dd")));
    settle(scene.pane.exportTask("export_settings", file));
    QCOMPARE(model->message(), QString("Settings exported."));
    QVERIFY(QFile::exists(file));
    settle(model->set("date_format", QJsonValue("yyyyMMdd")));
    settle(scene.pane.importTask("import_settings", file));
    QVERIFY2(model->failure().isEmpty(), qPrintable(model->failure()));
    QVERIFY(model->message().startsWith("Settings imported"));
    QCOMPARE(model->text("date_format"), QString("yyyy.MM.dd")); // loaded again after the import
    // A file that is not a settings file is refused before the engine is asked.
    QFile wrong(dir.filePath("list.json"));
    // Valid JSON, but an array and not an object, so it is the shape that is refused and not the
    // syntax.
    QVERIFY(wrong.open(QIODevice::WriteOnly) && wrong.write("[1,2]") > 0);
    wrong.close();
    settle(scene.pane.importTask("import_settings", wrong.fileName()));
    QCOMPARE(model->failure(), QString("That file is not a Datewright settings file."));
}

// Over a scripted engine: a failed load shows its text with the problem
// report, and a date-order mismatch shows the engine's note on the Interface page only.
void SettingsViews::failureOffersAReportAndTheDateOrderNoteShows()
{
    // The order is the test: the engine is scripted first to refuse the settings, the page is
    // built on that failure, and then the script changes under the open page.
    ScriptedEngine s;
    s.transport->onLine("settings_state", errorLine("The store is locked."));
    // Only the wording this test needs: one row of the Interface page and one note. The note's key
    // ends in "day", matching the suggestion sent back later.
    s.transport->onResult(
        "settings_copy",
        {{"groups",
          QJsonArray{QJsonObject{{"key", "interface"},
                                 {"rows", QJsonArray{QJsonObject{
                                              {"key", "appearance"}, {"kind", "pick"}, {"label", "Appearance"}}}}},
                     QJsonObject{{"key", "notes"},
                                 {"rows", QJsonArray{QJsonObject{{"key", "date_order_mismatch_day"},
                                                                 {"kind", "note"},
                                                                 {"description", "Day first, mostly."}}}}}}}});
    s.transport->onResult("task_copy", {{"groups", QJsonArray()}});
    SettingsPane pane(s.engine, nullptr, nullptr);
    ReportDraft::setDefaultEngine(&s.engine);
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(view.engine());
    component.setData("import QtQuick\nimport Datewright.Settings\nSettings {}",
                      QUrl::fromLocalFile(QDir::tempPath() + "/settings-scripted.qml"));
    auto* root = qobject_cast<QQuickItem*>(
        component.createWithInitialProperties({{QStringLiteral("pane"), QVariant::fromValue(&pane)}}));
    QVERIFY2(root, qPrintable(component.errorString()));
    view.setContent(QUrl(), nullptr, root);
    view.resize(kDefault);
    root->setSize(kDefault);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTRY_VERIFY(shown(root, "settingsFailure"));
    QCOMPARE(find(root, "settingsFailure")->property("text").toString(), QString("The store is locked."));
    QVERIFY(shown(root, "settingsReportRow"));
    QTest::qWait(50);
    saveShot(view, QStringLiteral(SHOTS_OUT), "list-failure");

    // The engine answers again; a change reports a mismatch.
    s.transport->forget("settings_state");
    s.transport->onResult("settings_state", {{"values", QJsonObject{{"appearance", "system"}}}});
    settle(pane.loadTask());
    QVERIFY(!shown(root, "settingsFailure"));
    // The reply to the update carries the mismatch flag and the suggestion "day"; together they
    // lead to the note under date_order_mismatch_day, whose text is expected below.
    s.transport->onResult("settings_update", {{"values", QJsonObject{{"appearance", "dark"}}},
                                              {"date_order_mismatch", true},
                                              {"date_order_suggestion", "day"}});
    settle(pane.model()->set("appearance", QJsonValue("dark")));
    // Another page is opened while the mismatch is already set, so the note's absence there is
    // down to the page.
    root->setProperty("path", QStringList{"dates"});
    QTest::qWait(30);
    QVERIFY(!shown(root, "dateOrderNote"));
    root->setProperty("path", QStringList{"interface"});
    QTRY_VERIFY(shown(root, "dateOrderNote"));
    QCOMPARE(find(root, "dateOrderNote")->property("text").toString(), QString("Day first, mostly."));
    // s is destroyed on return, so the shared pointer to its engine is cleared first.
    ReportDraft::setDefaultEngine(nullptr);
}

// The class is declared in this .cpp, so the moc output is included after it; without that, the
// Q_OBJECT members would be undefined at link time.
QTEST_MAIN(SettingsViews)
#include "tst_settingsviews.moc"
