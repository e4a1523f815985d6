/*
 * Loads an inline QML component against live models on a scripted engine and checks that
 * properties, value types and computed texts arrive in QML with the expected values. The canned
 * replies first bring the rename model to a chosen task and a finished scan, and the component is
 * created only after that, so its bindings read settled data. Each result is copied into a
 * property of the root QtObject, which C++ reads back by name. At the end the item list is read
 * through its roles directly.
 */
#include "Fixtures.h"
#include "RenameModel.h"
#include "ReviewModel.h"
#include "ScriptedTransport.h"
#include "TaskChooser.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// The macro refers to the plugin class by name, so the linker keeps a statically linked module
// whose types are used from QML.
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_RenamePlugin)

using namespace std::chrono_literals;

// What the views will read: the models' properties, roles and value types, from QML.
class TestQmlApi : public QObject {
    Q_OBJECT

private slots:
    void modelsReadFromQml()
    {
        ScriptedEngine s;
        // The first row is flagged and has an empty date, the second takes the fixture's defaults.
        // That makes one row to review out of two.
        const QJsonArray items = rows({row("a.pdf", true, ""), row("b.pdf")});
        s.transport->fallback = [&](const ScriptedTransport::Request& r) {
            if (r.method == QLatin1String("status"))
                return replyLine(
                    {{"phase", "ready"},
                     {"items", items},
                     {"suggestions",
                      QJsonObject{
                          {"candidates", QJsonArray{QJsonObject{
                                             {"task", "Legal"}, {"matched", 2}, {"total", 2}, {"what", "PDFs"}}}}}}});
            if (r.method == QLatin1String("presets"))
                return replyLine(
                    {{"presets", QJsonArray{QJsonObject{{"name", "Legal"},
                                                        {"chips", QJsonArray{"PDF"}},
                                                        {"values", QJsonObject{{"file_template", "{date}"}}}}}},
                     {"active", "Legal"}});
            // Any other method, plan among them, gets an empty success, which is enough for the
            // model to go on to polling status.
            return replyLine({});
        };
        RenameModel model(s.engine, nullptr);
        model.setPollInterval(1ms);
        ReviewModel review(s.engine, nullptr);
        review.setRename(&model);
        model.requestRefreshPresets();
        // The task has to be there before files are added, because a plan sends the chosen task's
        // values.
        QVERIFY(QTest::qWaitFor([&] { return model.hasChosen(); }, 2000));
        model.add({"/in"});
        QVERIFY(QTest::qWaitFor([&] { return model.phaseName() == "ready"; }, 2000));

        // Declared after the models, the QML engine is destroyed before them, so no binding
        // outlives the context properties it reads.
        QQmlEngine qml;
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
        qml.rootContext()->setContextProperty("rename", &model);
        qml.rootContext()->setContextProperty("review", &review);
        QQmlComponent component(&qml);
        // A failed import or unknown type makes create() return null, and errorString() then tells
        // why.
        component.setData(R"(
            import QtQml
            import Datewright.Rename
            import Datewright.Tasks
            QtObject {
                property string example: TokenCatalog.exampleFilename("{a} {b}", {a: "x"})
                property int chipHelp: Object.keys(ChipCatalog.help).length
                property TaskChooser chooser: TaskChooser { model: rename; review: review }
                property string phase: rename.phase
                property string status: rename.statusLine
                property int rows: rename.items.count
                property string chosenName: rename.chosen.name
                property string chosenTemplate: rename.chosen.fileTemplate
                property int presetCount: rename.presets.length
                property string firstSuggestion: rename.suggestions[0].task
                property bool canRun: rename.canRun
                property string flaggedName: rename.flaggedItems[0].original
                property bool flaggedDated: rename.flaggedItems[0].dated
                property string currentKey: review.current.key
                property string progress: review.progressText
                property int pills: chooser.pills.length
                property string allFirst: chooser.allTasks[0].task.name
                property string suggestionLine: chooser.suggestionRows[0].line
            }
        )",
                          QUrl());
        std::unique_ptr<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        // Only a has an example value, so the placeholder {b} stays in the name as written.
        QCOMPARE(root->property("example").toString(), QStringLiteral("x {b}"));
        QCOMPARE(root->property("chipHelp").toInt(), 0);
        QCOMPARE(root->property("phase").toString(), QStringLiteral("ready"));
        QCOMPARE(root->property("status").toString(), QString("2 files  \u00B7  1 to review"));
        QCOMPARE(root->property("rows").toInt(), 2);
        QCOMPARE(root->property("chosenName").toString(), QStringLiteral("Legal"));
        QCOMPARE(root->property("chosenTemplate").toString(), QStringLiteral("{date}"));
        QCOMPARE(root->property("presetCount").toInt(), 1);
        QCOMPARE(root->property("firstSuggestion").toString(), QStringLiteral("Legal"));
        QVERIFY(root->property("canRun").toBool());
        QCOMPARE(root->property("flaggedName").toString(), QStringLiteral("a.pdf"));
        QCOMPARE(root->property("flaggedDated").toBool(), false);
        QCOMPARE(root->property("currentKey").toString(), QStringLiteral("k-a.pdf"));
        // The review covers the flagged row alone, hence 1 of 1 with two files in the batch.
        QCOMPARE(root->property("progress").toString(), QString("1 of 1  \u00B7  0 accepted"));
        QCOMPARE(root->property("pills").toInt(), 3);
        QCOMPARE(root->property("allFirst").toString(), QStringLiteral("Legal"));
        QCOMPARE(root->property("suggestionLine").toString(), QString("2 of 2 are PDFs."));

        // A row's roles as a delegate sees them.
        PlanItemList* list = model.itemList();
        const QHash<int, QByteArray> roles = list->roleNames();
        // roles.key() looks up the role number by its QML name, so the check does not depend on
        // the numbering.
        QCOMPARE(list->data(list->index(1), roles.key("newName")).toString(), QStringLiteral("2024-03-01 b.pdf"));
        QVERIFY(!list->data(list->index(0), roles.key("id")).toString().isEmpty());
    }
};

QTEST_MAIN(TestQmlApi)
#include "tst_qmlapi.moc"
