// The library model, the editing session and the rename model against the real engine.
#include "Engine.h"
#include "EngineSession.h"
#include "PresetsModel.h"
#include "RenameLink.h"
#include "RenameModel.h"
#include "Settle.h"
#include "SubprocessTransport.h"
#include "ReviewModel.h"
#include "TaskChooser.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The result points at an entry and does not copy it, so look it up again after each call that may
// change the library, as the tests do. It is null when no entry has the name.
const PresetEntry* find(const PresetsModel& model, const QString& name)
{
    for (const PresetEntry& e : model.entries())
        if (e.name == name)
            return &e;
    return nullptr;
}

// Gives -1 when no task is chosen, when the chosen task has no priorities, or when the kind is
// missing or not a number. The tests therefore save 25 and 30, which cannot be mistaken for it.
qint64 chosenPriority(const RenameModel& rename, const QString& kind)
{
    if (!rename.chosen())
        return -1;
    return qint64(rename.chosen()->values.value("date_priorities").toObject().value(kind).toDouble(-1));
}

// The rename model and the task library on one engine, wired as the window wires them.
struct Linked {
    // The order of these members matters. They are built from top to bottom, each from the ones
    // above, and destroyed from bottom to top, so the session with its engine goes last.
    EngineSession session;
    RenameModel rename{session.engine(), nullptr};
    RenameModelLink<RenameModel> link{rename};
    PresetsModel model{session.engine(), &link, nullptr, nullptr};
};

// The names the chooser's search lists for `query`.
QStringList searched(TaskChooser& chooser, const QString& query)
{
    // The query is set, the rows are read, and the query is cleared again, so one search does not
    // narrow what the chooser lists afterwards. A row that carries no task would add an empty
    // name.
    chooser.setTaskQuery(query);
    QStringList out;
    for (const QVariant& row : chooser.searchRowList())
        out.append(row.toMap().value("task").value<Preset>().name);
    chooser.setTaskQuery(QString());
    return out;
}

} // namespace

// These tests are run on the task library that a session starts with, so they count from its size
// and do not assume a number of tasks.
class TestLibraryEngine : public QObject {
    Q_OBJECT

private slots:
    void libraryThroughTheModel()
    {
        if (!EngineSession::available())
            QSKIP("DATEWRIGHT_ENGINE not set");
        Linked linked;
        RenameModel& rename = linked.rename;
        PresetsModel& model = linked.model;
        // The date is fixed because it becomes part of a task name below: 5 March 2025 turns into
        // "2025.03.05".
        model.setToday([] { return QDate(2025, 3, 5); });

        QVERIFY(!settle(model.load()).failed);
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));
        QVERIFY(model.loaded());
        QVERIFY(!model.entries().isEmpty());
        QVERIFY(!model.active().isEmpty());
        QVERIFY(!model.groups().isEmpty());
        QVERIFY(!model.taskDefaults().isEmpty());
        const qsizetype shipped = model.entries().size();

        // Create, then rename from the editor.
        QVERIFY(!settle(model.newTask()).failed);
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));
        QCOMPARE(model.entries().size(), shipped + 1);
        // A new task is expected at the end of the list and already open in the editor, which is
        // how the test learns its name.
        QCOMPARE(model.editing(), model.entries().last().name);
        QVERIFY(model.editingIsNew());
        // The spaces around the name and the line break at its end must be trimmed off before it
        // is stored.
        QVERIFY(!settle(model.rename(model.editing(), QStringLiteral("  Our letters \n"))).failed);
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));
        QCOMPARE(model.editing(), QStringLiteral("Our letters"));
        QVERIFY(find(model, "Our letters"));

        // Save an option, make the task active: the rename model follows with the saved values.
        model.setPriority("labelled_date", 25);
        QVERIFY(!settle(model.saveEdit(false)).failed);
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));
        QVERIFY(!model.isDirty());
        QVERIFY(!settle(model.use("Our letters")).failed);
        QCOMPARE(model.active(), QStringLiteral("Our letters"));
        // No call is made on the rename model here. The link passes the change on, so the task
        // chosen there must already be the one just made active.
        QCOMPARE(rename.chosen()->name, QStringLiteral("Our letters"));
        QCOMPARE(chosenPriority(rename, "labelled_date"), 25);
        QCOMPARE(find(model, "Our letters")->useCount, 1);

        // Saving the active task refreshes the rename model's copy of it.
        model.setPriority("labelled_date", 30);
        // Passing true closes the editor after saving, so editing() is empty afterwards. The saves
        // with false leave the task open.
        QVERIFY(!settle(model.saveEdit(true)).failed);
        QCOMPARE(model.editing(), QString());
        QCOMPARE(chosenPriority(rename, "labelled_date"), 30);

        // Favourite, duplicate and delete the copy.
        QVERIFY(!settle(model.setFavorite("Our letters", true)).failed);
        QVERIFY(find(model, "Our letters")->favorite);
        QVERIFY(!settle(model.send("preset_duplicate", {{"name", "Our letters"}})).failed);
        // The caller does not choose the copy's name, so it is read from the last entry, where the
        // copy is expected.
        const QString copy = model.entries().last().name;
        QVERIFY(copy != QStringLiteral("Our letters"));
        QCOMPARE(model.entries().size(), shipped + 2);
        QVERIFY(!settle(model.send("preset_delete", {{"name", copy}})).failed);
        QVERIFY(model.justDeleted());
        QVERIFY(!model.message().isEmpty());
        QCOMPARE(model.entries().size(), shipped + 1);
        QVERIFY(!find(model, copy));

        // A built-in task is saved into a dated copy and stays as it was.
        const QString builtIn = QStringLiteral("Date first");
        QVERIFY(find(model, builtIn));
        QVERIFY(!settle(model.edit(builtIn)).failed);
        QVERIFY(model.editingSupplied());
        model.setPriority("file_name", -5);
        QVERIFY(!settle(model.saveEdit(false)).failed);
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));
        const QString dated = QStringLiteral("Date first - edited on 2025.03.05");
        // The editor moves on to the dated copy, so further changes go there and the supplied task
        // keeps its values.
        QCOMPARE(model.editing(), dated);
        QVERIFY(!model.editingSupplied());
        QVERIFY(find(model, dated));
        QVERIFY(!find(model, builtIn)->edited);

        // Save as a name that is taken: refused, and no copy is left behind.
        const qsizetype before = model.entries().size();
        model.setPriority("file_name", -6);
        // The refusal does not count as a failed call: settle reports success and the reason is in
        // failure(), naming the task that is in the way.
        QVERIFY(!settle(model.saveAs("Our letters")).failed);
        QVERIFY(model.failure().contains("Our letters"));
        QCOMPARE(model.entries().size(), before);
        QCOMPARE(model.editing(), dated);
        // The unsaved change has to survive the refusal, because the next saveAs stores the same
        // edit under a free name.
        QVERIFY(model.isDirty());
        QVERIFY(!settle(model.saveAs("Dated too")).failed);
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));
        QCOMPARE(model.editing(), QStringLiteral("Dated too"));
        QCOMPARE(model.entries().size(), before + 1);

        // Restore a changed built-in task while it is open.
        QVERIFY(!settle(model.send("preset_update",
                                   {{"name", builtIn}, {"patch", QJsonObject{{"file_template", "{date}"}}}}))
                     .failed);
        QVERIFY(find(model, builtIn)->edited);
        QVERIFY(!settle(model.edit(builtIn)).failed);
        QCOMPARE(model.string("file_template"), QStringLiteral("{date}"));
        QVERIFY(!settle(model.reset(builtIn)).failed);
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));
        QVERIFY(!find(model, builtIn)->edited);
        // The task is open in the editor during the reset, so its fields must show the supplied
        // template again and not the "{date}" read above.
        QCOMPARE(model.string("file_template"), QStringLiteral("{date} - {name}"));

        // A built-in task cannot be deleted.
        QVERIFY(!settle(model.send("preset_delete", {{"name", builtIn}})).failed);
        QVERIFY(!model.failure().isEmpty());
        // An earlier deletion set justDeleted(), so this also shows that a refused one does not
        // leave it set.
        QVERIFY(!model.justDeleted());
    }

    // Tasks saved, renamed and deleted in the library are listed by the chooser in
    // Rename Files straight away, and the task chosen there stays chosen.
    void chooserFollowsTheLibrary()
    {
        if (!EngineSession::available())
            QSKIP("DATEWRIGHT_ENGINE not set");
        Linked linked;
        RenameModel& rename = linked.rename;
        PresetsModel& model = linked.model;
        TaskChooser chooser;
        chooser.setModel(&rename);
        QVERIFY(!settle(rename.refreshPresets()).failed);
        QVERIFY(!settle(model.load()).failed);
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));
        const QString active = model.active();
        QVERIFY(rename.chooseTaskNamed(QStringLiteral("Date first")));
        // The chosen task must differ from the active one. Otherwise the checks on chosen() below
        // could not tell a choice that was kept from one that fell back to the active task.
        QVERIFY(active != QStringLiteral("Date first"));

        QVERIFY(!settle(model.edit(QStringLiteral("Date first"))).failed);
        model.setPriority("file_name", -5);
        QVERIFY(!settle(model.saveAs(QStringLiteral("Kept for later"))).failed);
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));
        // Saving under a new name adds a task but must not make it the active one.
        QCOMPARE(model.active(), active);
        QVERIFY(searched(chooser, "Kept for later").contains("Kept for later"));
        QCOMPARE(rename.chosen()->name, QStringLiteral("Date first"));

        QVERIFY(!settle(model.rename(QStringLiteral("Kept for later"), QStringLiteral("Filed later"))).failed);
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));
        QVERIFY(searched(chooser, "Filed later").contains("Filed later"));
        // The rename is checked from both sides: the new name is listed and the old one is gone,
        // so the chooser has not simply gained a row.
        QVERIFY(!searched(chooser, "Kept for later").contains("Kept for later"));

        QVERIFY(!settle(model.send("preset_delete", {{"name", "Filed later"}})).failed);
        QVERIFY2(model.failure().isEmpty(), qPrintable(model.failure()));
        QVERIFY(!searched(chooser, "Filed later").contains("Filed later"));
        // After a save, a rename and a deletion in the library, the choice made at the start must
        // still stand.
        QCOMPARE(rename.chosen()->name, QStringLiteral("Date first"));
    }
};

QTEST_GUILESS_MAIN(TestLibraryEngine)
#include "tst_library_engine.moc"
