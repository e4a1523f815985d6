// The Settings pane drawn over the real engine: every category page, the
// diagnostics preview and the problem report, light and dark, at the
// window's default and minimum sizes; and what its controls send.
#include "EngineSession.h"
#include "Keychain.h"
#include "PrivacyModel.h"
#include "ReportDraft.h"
#include "SettingsModel.h"
#include "SettingsPane.h"
#include "Settle.h"
#include "ViewItems.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_SettingsPlugin)

namespace {

const QSize kDefault{902, 760}; // the window's default detail column
const QSize kMinimum{662, 560};

struct Scene {
    EngineSession session;
    SettingsPane pane{session.engine(), nullptr, nullptr};
    QQuickView view;
    QQuickItem* root = nullptr;
    QObject* brand = nullptr;

    bool show(QSize size)
    {
        session.engine().startBundled();
        ReportDraft::setDefaultEngine(&session.engine());
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties({{QStringLiteral("pane"), QVariant::fromValue(&pane)}});
        QQmlComponent component(view.engine());
        component.setData("import QtQuick\nimport Datewright.Ui\nimport Datewright.Settings\n"
                          "Settings { property QtObject brand: Brand }",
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
    ~Scene() { ReportDraft::setDefaultEngine(nullptr); }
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

class SettingsViews : public QObject {
    Q_OBJECT
private slots:
    // No keyring runs here: its look-ups give up soon.
    void initTestCase() { Keychain::setTimeoutMs(800); }
    void everyPage();
    void switchFieldAndPickReachTheEngine();
    void messageGoesWithThePage();
    void privacyAndNoticesPages();
};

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

void SettingsViews::switchFieldAndPickReachTheEngine()
{
    Scene scene;
    QVERIFY(scene.show(kDefault));
    SettingsModel* model = scene.pane.model();

    scene.open({"dates"});
    QTRY_VERIFY(shown(scene.root, "switch_ocr"));
    QVERIFY(model->flag("ocr"));
    click(scene.view, find(scene.item("switch_ocr"), "switchRowSwitch"));
    QTRY_VERIFY(!model->flag("ocr"));

    // A field writes on Return, not on each key.
    auto* field = scene.item("field_token_separator");
    QVERIFY(field);
    QCOMPARE(field->property("text").toString(), QString(" - "));
    field->forceActiveFocus();
    field->setProperty("text", "");
    for (const char c : {'_', 'x'})
        QTest::keyClick(&scene.view, c);
    QTest::qWait(50);
    QCOMPARE(model->text("token_separator"), QString(" - "));
    QTest::keyClick(&scene.view, Qt::Key_Return);
    QTRY_COMPARE(model->text("token_separator"), QString("_x"));

    // A pick writes the engine's own value.
    auto* pick = scene.item("pick_date_format");
    QVERIFY(pick);
    QMetaObject::invokeMethod(pick, "activated", Q_ARG(int, 1));
    QTRY_COMPARE(model->text("date_format"), QString("yyyyMMdd"));

    // What the engine holds, read afresh.
    EngineSession& s = scene.session;
    const auto state = settle(s.engine().call("settings_state"));
    QVERIFY(state.value);
    const QJsonObject values = state.value->value("values").toObject();
    QCOMPARE(values.value("ocr").toBool(true), false);
    QCOMPARE(values.value("token_separator").toString(), QString("_x"));
    QCOMPARE(values.value("date_format").toString(), QString("yyyyMMdd"));
}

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
        brand->setProperty("dark", false);
    }
}

QTEST_MAIN(SettingsViews)
#include "tst_settingsviews.moc"
