// The library model and its filters as QML code reaches them.
#include "LibraryFilters.h"
#include "LibraryFixtures.h"
#include "PresetsModel.h"
#include "Settle.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

// Checks the tasks model and its filter type from inside QML: each test scripts an engine's
// replies, exposes the model as the context property tasks and builds a small inline component
// bound to it. Results come back as properties of that component's root object. One test reads
// values, then writes through QML and checks both sides; the other loads twice and expects
// bindings made before the first load to follow. Replies have to be scripted before the call that
// asks for them.
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)

class TestLibraryQml : public QObject {
    Q_OBJECT

private slots:
    void bindingsReachTheModel()
    {
        // A QML binding error is only a warning at run time, so without this a broken binding
        // could leave a default value and go unnoticed.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        ScriptedEngine s;
        ScriptedTransport& replies = *s.transport;
        PresetsModel model(s.engine, nullptr, nullptr, nullptr);
        replies.onResult("presets",
                         libraryReply(tasks({task("Letters", true, {{"category", "Post"}}), task("Mine")}), "Mine"));
        replies.onResult("preset_detail", detailReply("Mine", false, {{"file_rules", QJsonObject{{"pdf", "{date}"}}}}));
        // Answers the settings write that requestDensity makes further down.
        replies.onResult("settings_update", {});
        QVERIFY(!settle(model.send("presets", {})).failed);
        QVERIFY(!settle(model.edit("Mine")).failed);

        QQmlEngine engine;
        // The name has to be in the context before create() so the bindings find it. The engine is
        // declared after the model and is therefore destroyed first, so no binding outlives the
        // model it reads.
        engine.rootContext()->setContextProperty("tasks", &model);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            import Datewright.Tasks
            LibraryFilters {
                id: filters
                model: tasks
                search: "let"
                property int listed: flatList.length
                property string firstName: flatList.length > 0 ? flatList[0].name : ""
                property string entryName: tasks.entries[1].name
                property string template: tasks.ruleEntry("pdf").template
                property bool roomy: tasks.density === PresetsModel.Roomy
                property string editText: tasks.copyText("card_edit", "button", "Edit")
                property int noLens: LibraryFilters.NoLens
                function write() {
                    tasks.setRule("pdf", "  {date} {name} ")
                    tasks.requestDensity(PresetsModel.Roomy)
                    filters.chooseLens(LibraryFilters.Yours)
                }
            }
        )",
                          QUrl(QStringLiteral("qrc:/test.qml")));
        // create() returns null when the QML fails to compile or instantiate, and errorString()
        // then holds the reason.
        QScopedPointer<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        // "let" matches Letters and not Mine, so one of the two tasks is listed.
        QCOMPARE(root->property("listed").toInt(), 1);
        QCOMPARE(root->property("firstName").toString(), QStringLiteral("Letters"));
        // The entries are not narrowed by the search: Mine is still at index 1 although the filter
        // drops it.
        QCOMPARE(root->property("entryName").toString(), QStringLiteral("Mine"));
        QCOMPARE(root->property("template").toString(), QStringLiteral("{date}"));
        QCOMPARE(root->property("roomy").toBool(), false);
        // No copy texts were loaded here, so the third argument comes back as the fallback.
        QCOMPARE(root->property("editText").toString(), QStringLiteral("Edit"));
        QCOMPARE(root->property("noLens").toInt(), -1);

        // Caller and object share a thread, so the call runs directly and write() has finished
        // before the next check.
        QMetaObject::invokeMethod(root.get(), "write");
        // The rules are an object keyed by file type, so reading the key as a string gives an
        // empty one.
        QCOMPARE(model.string("file_rules"), QString());
        // The outer spaces of "  {date} {name} " are trimmed and the inner one is kept.
        QCOMPARE(model.ruleEntry("pdf").value("template").toString(), QStringLiteral("{date} {name}"));
        QVERIFY(model.isDirty());
        QCOMPARE(model.density(), PresetsModel::Roomy);
        QVERIFY(root->property("roomy").toBool());
        QCOMPARE(root->property("listed").toInt(), 0); // "let" among your own tasks
    }

    // Views bound to the engine's copy texts follow a load that brings new ones.
    void copyBindingsFollowALoad()
    {
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        ScriptedEngine s;
        ScriptedTransport& replies = *s.transport;
        PresetsModel model(s.engine, nullptr, nullptr, nullptr);
        replies.onResult("settings_state", {});
        replies.onResult("presets", libraryReply(tasks({task("Mine")})));
        // The two task_copy replies are used in order: the first load gets no groups, the second
        // gets the texts.
        replies.onResult("task_copy", {{"groups", QJsonArray{}}});
        replies.onResult(
            "task_copy",
            {{"groups", QJsonArray{QJsonObject{
                            {"key", "library"},
                            {"heading", "Your tasks"},
                            {"rows", QJsonArray{QJsonObject{{"key", "library_empty"}, {"description", ""}},
                                                QJsonObject{{"key", "new_task"}, {"button", "Add a task"}}}}}}}});
        replies.onResult("token_palette", {});
        replies.onResult("file_classes", {});
        QQmlEngine engine;
        engine.rootContext()->setContextProperty("tasks", &model);
        QQmlComponent component(&engine);
        component.setData(R"(
            import QtQml
            QtObject {
                property string heading: tasks.copyHeadings.library ?? "Tasks"
                property string button: tasks.copyTexts.new_task?.button ?? "New task"
                property string empty: tasks.copyTexts.library_empty?.description ?? "No tasks."
            }
        )",
                          QUrl(QStringLiteral("qrc:/copy.qml")));
        // Created before any load, so the later values can arrive only if the model signals its
        // changes.
        QScopedPointer<QObject> root(component.create());
        QVERIFY2(root, qPrintable(component.errorString()));
        QVERIFY(!settle(model.load()).failed);
        QCOMPARE(root->property("heading").toString(), QStringLiteral("Tasks"));
        QCOMPARE(root->property("button").toString(), QStringLiteral("New task"));
        QCOMPARE(root->property("empty").toString(), QStringLiteral("No tasks."));
        QVERIFY(!settle(model.load()).failed);
        QCOMPARE(root->property("heading").toString(), QStringLiteral("Your tasks"));
        QCOMPARE(root->property("button").toString(), QStringLiteral("Add a task"));
        QCOMPARE(root->property("empty").toString(), QString()); // the engine's empty text stands
    }
};

QTEST_MAIN(TestLibraryQml)
#include "tst_libraryqml.moc"
