// The window shell's set-up overlay driven by the shared gate, against a
// scripted engine: which overlay shows, a fresh view per request, and the end.
#include "AutoSetupGate.h"
#include "AutoSetupModel.h"
#include "CannedReplies.h"
#include "RenameModel.h"
#include "ScriptedTransport.h"
#include "ShellState.h"
#include "ViewItems.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Datewright_AppPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_Task_editorPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_RenamePlugin)
Q_IMPORT_QML_PLUGIN(Datewright_WatchPlugin)

namespace {

QObject* overlayItem(QQuickItem* root, const QString& name)
{
    QQuickItem* loader = find(root, name);
    return loader ? loader->property("item").value<QObject*>() : nullptr;
}

} // namespace

class TestAutoSetupOverlay : public QObject {
    Q_OBJECT
private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void shellShowsTheSetUpInItsTurn()
    {
        ScriptedEngine s;
        s.transport->fallback = [](const ScriptedTransport::Request& r) {
            if (r.method == QLatin1String("auto_setup_state")) {
                if (r.params.value("brief").toBool())
                    return replyLine({{"needed", true}, {"task", "Auto"}});
                return replyLine(
                    {{"steps", QJsonArray{QJsonObject{{"key", "pdf"}, {"label", "PDF documents"}}}},
                     {"intro",
                      QJsonObject{{"title", "Set up for " + r.params.value("paths").toArray().first().toString()}}}});
            }
            return replyLine({});
        };
        AutoSetupGate& gate = AutoSetupGate::shared();
        gate.setEngine(&s.engine);

        RenameModel model;
        ShellState shell;
        shell.setEngine(&s.engine);
        shell.setRenameWorkflow(&model);
        shell.setPane("dashboard");
        shell.setWelcoming(true);
        shell.setPendingDateify({"/handed/over.pdf"});

        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.setInitialProperties(
            {{"shell", QVariant::fromValue(&shell)}, {"renameModel", QVariant::fromValue(&model)}});
        view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Datewright/App/RootView.qml")));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.resize(1000, 720);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The window's content: sheets lie there, beside the shell's view.
        QQuickItem* root = view.contentItem();

        QStringList ran;
        gate.run("Auto", {"/first"}, [&] { ran << "first"; });
        QVERIFY(QTest::qWaitFor([&] { return gate.hasRequest(); }, 2000));
        // The walkthrough goes first: neither the set-up nor the sheet shows.
        QVERIFY(!overlayItem(root, "autoSetupOverlay"));
        QVERIFY(!overlayItem(root, "dateifyOverlay"));

        shell.setWelcoming(false);
        QTRY_VERIFY(overlayItem(root, "autoSetupOverlay"));
        QVERIFY(!overlayItem(root, "dateifyOverlay")); // the sheet waits for the set-up
        auto* firstModel = overlayItem(root, "autoSetupOverlay")->property("model").value<AutoSetupModel*>();
        QPointer<AutoSetupModel> oldModel = firstModel;
        QTRY_VERIFY(firstModel->loaded());
        QCOMPARE(firstModel->introTitle(), QString("Set up for /first"));

        // A newer request replaces the held one with a fresh view and model.
        gate.run("Auto", {"/second"}, [&] { ran << "second"; });
        QTRY_COMPARE(gate.requestPaths(), QStringList{"/second"});
        // A view only loads when it is made, so the new title shows a fresh view and model.
        auto shownModel = [&]() -> AutoSetupModel* {
            QObject* item = overlayItem(root, "autoSetupOverlay");
            return item ? item->property("model").value<AutoSetupModel*>() : nullptr;
        };
        QTRY_VERIFY(shownModel() && shownModel()->introTitle() == QString("Set up for /second"));
        AutoSetupModel* secondModel = shownModel();
        QVERIFY(secondModel != oldModel.data());
        // While the old view waits for deletion, its late end finishes nothing.
        if (oldModel) {
            oldModel->close();
            QTest::qWait(30);
            QVERIFY(gate.hasRequest());
            QVERIFY(ran.isEmpty());
        }

        // Closing ends this request: the overlay goes, its continuation runs, the sheet shows.
        secondModel->close();
        QTRY_VERIFY(!gate.hasRequest());
        QCOMPARE(ran, QStringList{"second"});
        QTRY_VERIFY(!overlayItem(root, "autoSetupOverlay"));
        QTRY_VERIFY(overlayItem(root, "dateifyOverlay"));
        QVERIFY(s.transport->methods().contains("auto_setup_skip"));
    }
};

QTEST_MAIN(TestAutoSetupOverlay)
#include "tst_autosetupoverlay.moc"
