/*
 * Follows one task through the editor of PresetsModel: opening, changing, saving in place, saving
 * as a copy and being refused. Cases queue engine replies per method and then compare the requests
 * in order, because saving a built-in task is a chain of duplicate, rename and update in which
 * each step uses the name the previous one produced. Fixture::open() brings the model to a dirty
 * state with an empty request log, so the lists compared afterwards hold only what the action
 * under test sent. An engine refusal does not make the settled task `failed`; its text is read
 * from failure().
 */
#include "LibraryFixtures.h"
#include "PresetsModel.h"
#include "Settle.h"

#include <QSignalSpy>

// What the user typed as the description of the open task.
static const QString description = QStringLiteral("Typed note");

class TestEditingSession : public QObject {
    Q_OBJECT

    struct Fixture {
        // Declaration order matters: the rename workflow and the model both take this engine, the
        // model also takes the rename workflow's address, and `replies` binds to the transport.
        // Members are built from top to bottom and destroyed in reverse.
        ScriptedEngine s;
        // It shares the engine with the model, so requests from either land in one log and their
        // relative order can be checked.
        FakeRename rename{s.engine};
        PresetsModel model{s.engine, &rename, nullptr, nullptr};
        // The same object as t(). By habit the cases script answers through `replies` and read the
        // request log through t().
        ScriptedTransport& replies = *s.transport;
        ScriptedTransport& t() { return *s.transport; }
        Fixture()
        {
            // Pins the day so that the name of a dated copy is predictable: 5 March 2025 gives
            // "2025.03.05", with month and day padded to two digits.
            model.setToday([] { return QDate(2025, 3, 5); });
        }

        // Opens `name` with one changed option; the requests so far are forgotten.
        void open(const QString& name, bool supplied, const QJsonArray& library, const QString& active = {})
        {
            // The library is loaded before the task is opened so that the model knows which names
            // are already listed. The check on a duplicated task compares against that list.
            replies.onResult("presets", libraryReply(library, active));
            QVERIFY(!settle(model.send("presets", {})).failed);
            replies.onResult("preset_detail", detailReply(name, supplied, {{"file_template", "{date}"}}));
            QVERIFY(!settle(model.edit(name)).failed);
            // Adds an option group the opened values did not have. Together with the typed
            // description it is what makes the task dirty.
            model.setNestedString("find_replace", "find", "Invoice");
            model.setEditingDescription(description);
            QVERIFY(model.isDirty());
            t().requests.clear();
        }
    };

    static QJsonObject changedValues()
    {
        // The complete option values after open(), not just the difference: "file_template" is in
        // there although it was never changed. Saves send this whole object as the patch.
        return QJsonObject{{"file_template", "{date}"}, {"find_replace", QJsonObject{{"find", "Invoice"}}}};
    }

private slots:
    void editOpensTheTask()
    {
        Fixture f;
        QSignalSpy editing(&f.model, &PresetsModel::editingChanged);
        // The two replies answer the two edit() calls in turn. The first has no name, no
        // priorities and a number where the option values belong, and must still open a usable
        // editor.
        f.replies.onResult("preset_detail", {{"description", "Post"}, {"supplied", true}, {"values", 3}});
        f.replies.onResult("preset_detail", detailReply("Mine", false, {{"a", 1}}));
        QVERIFY(!settle(f.model.edit("Letters")).failed);
        QCOMPARE(f.t().requests.first().params, (QJsonObject{{"name", "Letters"}}));
        QCOMPARE(f.model.editing(), QStringLiteral("Letters")); // no name in the reply
        QCOMPARE(f.model.editingDescription(), QStringLiteral("Post"));
        QVERIFY(f.model.editingSupplied());
        // The number 3 is not an object, so it is read as having no options.
        QVERIFY(f.model.optionValues().isEmpty());
        QVERIFY(f.model.priorities().isEmpty());
        QVERIFY(!f.model.isDirty());
        QVERIFY(editing.count() >= 1);

        // The name is asked for in lower case on purpose of the next check: the editor shows the
        // engine's spelling, which later requests then use.
        QVERIFY(!settle(f.model.edit("mine")).failed);
        QCOMPARE(f.model.editing(), QStringLiteral("Mine")); // the reply's name wins
        QCOMPARE(f.model.optionValues(), (QJsonObject{{"a", 1}}));
        QCOMPARE(f.model.priorities().size(), 1);
        QCOMPARE(f.model.priorities().first().key, QStringLiteral("content"));
    }

    void failedEditLeavesTheEditorAsItWas()
    {
        Fixture f;
        f.open("Mine", false, tasks({task("Mine")}));
        // Takes away what open() scripted for this method, so that the error is what answers the
        // next edit.
        f.replies.forget("preset_detail");
        f.replies.onError("preset_detail", "No task named Other.");
        QVERIFY(!settle(f.model.edit("Other")).failed);
        QCOMPARE(f.model.failure(), QStringLiteral("No task named Other."));
        // The open task is replaced only after a good reply. Until then its name, its unsaved
        // options and its dirty state stay, so a mistyped name costs the user nothing.
        QCOMPARE(f.model.editing(), QStringLiteral("Mine"));
        QVERIFY(f.model.isDirty());
        QCOMPARE(f.model.optionValues(), changedValues());
    }

    void stopEditingDropsChangesWithoutARequest()
    {
        Fixture f;
        f.open("Mine", false, tasks({task("Mine")}));
        f.model.stopEditing();
        // Closing is purely local; the engine is not told.
        QVERIFY(f.t().requests.isEmpty());
        QCOMPARE(f.model.editing(), QString());
        QVERIFY(f.model.optionValues().isEmpty());
        QVERIFY(!f.model.isDirty());
        // The description text outlives the session, unlike the name, the option values and the
        // dirty state. An empty editing() is therefore the sign that nothing is open, not an empty
        // description.
        QCOMPARE(f.model.editingDescription(), description);
    }

    void savingAnOwnTask_data()
    {
        QTest::addColumn<bool>("close");
        QTest::newRow("stay open") << false;
        QTest::newRow("close") << true;
    }
    void savingAnOwnTask()
    {
        QFETCH(bool, close);
        Fixture f;
        f.open("Mine", false, tasks({task("Mine")}));
        // The update is answered with a library listing, not with the task's details, so the clean
        // state afterwards does not come from reopening the task.
        f.replies.onResult("preset_update", libraryReply(tasks({task("Mine")}), {}, "Saved."));
        QVERIFY(!settle(f.model.saveEdit(close)).failed);
        QCOMPARE(f.t().methods(), QStringList{"preset_update"});
        // The typed description travels beside the patch, not inside it.
        QCOMPARE(f.t().requests.first().params,
                 (QJsonObject{{"name", "Mine"}, {"patch", changedValues()}, {"description", description}}));
        QVERIFY(!f.model.isDirty());
        // `close` affects only what happens after a successful save: the name is emptied when
        // closing and kept otherwise. The request is the same for both rows.
        QCOMPARE(f.model.editing(), close ? QString() : QStringLiteral("Mine"));
        QVERIFY(!f.model.saving());
    }

    void failedSaveKeepsTheEdits()
    {
        Fixture f;
        f.open("Mine", false, tasks({task("Mine")}));
        f.replies.onError("preset_update", "The task store is locked.");
        // Closing was asked for, yet a refused save must leave the editor open, as the edits exist
        // nowhere else. The saving flag drops all the same, otherwise no further save could start.
        QVERIFY(!settle(f.model.saveEdit(true)).failed);
        QCOMPARE(f.model.failure(), QStringLiteral("The task store is locked."));
        QCOMPARE(f.model.editing(), QStringLiteral("Mine"));
        QVERIFY(f.model.isDirty());
        QCOMPARE(f.model.optionValues(), changedValues());
        QVERIFY(!f.model.saving());
    }

    // Built-in tasks are not written to. The save duplicates "Letters", renames the answered
    // "Letters copy" to the dated name and sends the edits to that, so the original keeps its
    // options.
    void savingABuiltInTaskMakesADatedCopy()
    {
        Fixture f;
        const QString dated = QStringLiteral("Letters - edited on 2025.03.05");
        f.open("Letters", true, tasks({task("Letters", true), task("Mine")}));
        f.replies.onResult(
            "preset_duplicate",
            createdReply(tasks({task("Letters", true), task("Mine"), task("Letters copy")}), "Letters copy"));
        f.replies.onResult("preset_rename", libraryReply(tasks({task("Letters", true), task("Mine"), task(dated)})));
        f.replies.onResult("preset_update", libraryReply(tasks({task("Letters", true), task("Mine"), task(dated)})));
        QVERIFY(!settle(f.model.saveEdit(false)).failed);
        QCOMPARE(f.t().methods(), (QStringList{"preset_duplicate", "preset_rename", "preset_update"}));
        // The duplicate request names only the source; the engine picks the copy's name and
        // reports it in the reply.
        QCOMPARE(f.t().requests.at(0).params, (QJsonObject{{"name", "Letters"}}));
        // The rename starts from the name just answered, and the update below uses the name just
        // given. Swapping the steps would address a task that does not exist under that name.
        QCOMPARE(f.t().requests.at(1).params, (QJsonObject{{"name", "Letters copy"}, {"to", dated}}));
        QCOMPARE(f.t().requests.at(2).params,
                 (QJsonObject{{"name", dated}, {"patch", changedValues()}, {"description", description}}));
        QCOMPARE(f.model.editing(), dated);
        // The editor has moved over to the copy, which belongs to the user. This flag decides
        // whether the next save writes in place or makes another copy.
        QVERIFY(!f.model.editingSupplied());
        QVERIFY(!f.model.isDirty());

        // Saved again the same day, the copy is the user's own and is updated in place.
        f.t().requests.clear();
        // A fresh change, since the save above left the task clean.
        f.model.setNested("review", "always", true);
        QVERIFY(!settle(f.model.saveEdit(false)).failed);
        QCOMPARE(f.t().methods(), QStringList{"preset_update"});
        QCOMPARE(f.t().requests.first().params.value("name").toString(), dated);
    }

    void aCopyThatAlreadyBearsTheDatedNameIsOnlyUpdated()
    {
        Fixture f;
        const QString dated = QStringLiteral("Letters - edited on 2025.03.05");
        f.open("Letters", true, tasks({task("Letters", true)}));
        // The engine answers a copy that already has the wanted name, so the rename is skipped and
        // the update follows the duplicate directly.
        f.replies.onResult("preset_duplicate", createdReply(tasks({task("Letters", true), task(dated)}), dated));
        f.replies.onResult("preset_update", libraryReply(tasks({task("Letters", true), task(dated)})));
        QVERIFY(!settle(f.model.saveEdit(false)).failed);
        QCOMPARE(f.t().methods(), (QStringList{"preset_duplicate", "preset_update"}));
        QCOMPARE(f.t().requests.at(1).params.value("name").toString(), dated);
        QCOMPARE(f.model.editing(), dated);
    }

    // The save stops at the refused name: the copy is removed again and nothing is updated.
    void aRefusedDatedNameStopsTheSave()
    {
        Fixture f;
        f.open("Letters", true, tasks({task("Letters", true)}));
        f.replies.onResult("preset_duplicate",
                           createdReply(tasks({task("Letters", true), task("Letters copy")}), "Letters copy"));
        f.replies.onError("preset_rename", "Names cannot hold dots.");
        f.replies.onResult("preset_delete", libraryReply(tasks({task("Letters", true)})));
        // The update is scripted although it must not be sent: if the save went on, it would be
        // answered normally and show up in the method list below.
        f.replies.onResult("preset_update", libraryReply(tasks({task("Letters", true), task("Letters copy")})));
        QVERIFY(!settle(f.model.saveEdit(true)).failed);
        QCOMPARE(f.t().methods(), (QStringList{"preset_duplicate", "preset_rename", "preset_delete"}));
        // The removal names the copy that the duplicate answered, never the built-in task.
        QCOMPARE(f.t().requests.at(2).params, (QJsonObject{{"name", "Letters copy"}}));
        // The successful delete that follows does not wipe the refusal; the user still learns why
        // the save stopped.
        QCOMPARE(f.model.failure(), QStringLiteral("Names cannot hold dots."));
        // The editor is back where it was: the built-in task open and dirty, even though closing
        // was asked for. Another save can be tried.
        QCOMPARE(f.model.editing(), QStringLiteral("Letters"));
        QVERIFY(f.model.editingSupplied());
        QVERIFY(f.model.isDirty());
        QVERIFY(!f.model.saving());
    }

    // The copy must be a task that was not listed before; otherwise nothing else is sent.
    void aDuplicateWithoutANewEntryIsAFailure_data()
    {
        QTest::addColumn<QJsonArray>("afterDuplicate");
        QTest::addColumn<QString>("created");
        QTest::addColumn<bool>("saveAs");
        // Contains a genuinely new entry, "Letters copy". Rows using it show that a new entry
        // alone is not enough.
        const QJsonArray withNewLast = tasks({task("Letters", true), task("Mine"), task("Letters copy")});
        // Both ways of saving share the duplicate step, so each reply is tried with both. The
        // prefix keeps the row names distinct, as in "save: empty library" and "save as: empty
        // library".
        for (bool saveAs : {false, true}) {
            const char* mode = saveAs ? "save as: " : "save: ";
            QTest::addRow("%sempty library", mode) << QJsonArray() << QString() << saveAs;
            QTest::addRow("%slast entry is old", mode)
                << tasks({task("Mine"), task("Letters", true)}) << QString() << saveAs;
            // The list's order says nothing: only the name the engine answers counts.
            QTest::addRow("%sno name answered, new last entry", mode) << withNewLast << QString() << saveAs;
            // "Mine" is in the reply's list but was there before the duplicate. Accepting it would
            // write the edits into another of the user's tasks.
            QTest::addRow("%sanswers a task listed before", mode) << withNewLast << "Mine" << saveAs;
            // "Ghost" is new but not in the list. A usable name has to meet both conditions:
            // listed now and not listed before.
            QTest::addRow("%sanswers an unlisted task", mode) << withNewLast << "Ghost" << saveAs;
        }
    }
    void aDuplicateWithoutANewEntryIsAFailure()
    {
        QFETCH(QJsonArray, afterDuplicate);
        QFETCH(QString, created);
        QFETCH(bool, saveAs);
        Fixture f;
        f.open("Letters", true, tasks({task("Letters", true), task("Mine")}));
        // An empty `created` selects the plain library reply, which answers no name for the new
        // task.
        f.replies.onResult("preset_duplicate",
                           created.isEmpty() ? libraryReply(afterDuplicate) : createdReply(afterDuplicate, created));
        // These later steps have answers ready so that a wrongly continued save would run through
        // and be seen in the method list, where only the duplicate is allowed.
        f.replies.onResult("preset_rename", libraryReply(afterDuplicate));
        f.replies.onResult("preset_update", libraryReply(afterDuplicate));
        f.replies.onResult("preset_delete", libraryReply(afterDuplicate));
        QVERIFY(!settle(saveAs ? f.model.saveAs("Ours") : f.model.saveEdit(true)).failed);
        // Not even a delete is sent: without a reliable name there is no telling which task would
        // be removed.
        QCOMPARE(f.t().methods(), QStringList{"preset_duplicate"});
        // Only the quoted name of the source task is checked, which leaves the rest of the wording
        // free to change.
        QVERIFY2(f.model.failure().contains(QStringLiteral("\u201cLetters\u201d")), qPrintable(f.model.failure()));
        QCOMPARE(f.model.editing(), QStringLiteral("Letters"));
        QVERIFY(f.model.editingSupplied());
        QVERIFY(f.model.isDirty());
        QVERIFY(!f.model.saving());
    }

    void savingTheActiveTaskRefreshesTheRenameModelFirst_data()
    {
        QTest::addColumn<QString>("active");
        QTest::addColumn<bool>("withPaths");
        QTest::addColumn<QStringList>("expected");
        // The active task's options affect the file names being planned, so saving it reloads the
        // library and then plans again. Without files the plan is left out, and for a task that is
        // not active both are.
        QTest::newRow("active, files listed") << "Mine" << true << QStringList{"preset_update", "presets", "plan"};
        QTest::newRow("active, no files") << "Mine" << false << QStringList{"preset_update", "presets"};
        QTest::newRow("not active") << "Other" << true << QStringList{"preset_update"};
    }
    void savingTheActiveTaskRefreshesTheRenameModelFirst()
    {
        QFETCH(QString, active);
        QFETCH(bool, withPaths);
        QFETCH(QStringList, expected);
        Fixture f;
        f.open("Mine", false, tasks({task("Mine"), task("Other")}), active);
        if (withPaths)
            f.rename.paths = QStringList{"/in/a.pdf"};
        f.replies.onResult("preset_update", libraryReply(tasks({task("Mine"), task("Other")}), active));
        f.replies.onResult("plan", {});
        QVERIFY(!settle(f.model.saveEdit(false)).failed);
        // Read as soon as the save has settled: the refresh and the plan are part of the save, not
        // something started and left running behind it.
        QCOMPARE(f.t().methods(), expected);
        QVERIFY(!f.model.isDirty());
    }

    // A task saved under a new name reaches the rename workflow's task list while
    // another task stays active: the list of the last reply is handed over.
    void saveAsHandsTheNewTaskToTheRenameWorkflow()
    {
        Fixture f;
        f.open("Mine", false, tasks({task("Letters", true), task("Mine")}), "Letters");
        // Forgets the lists handed over while the task was opened, so that the checks below see
        // only those from the save.
        f.rename.taken.clear();
        // The library at two stages, after the duplicate and after the rename. Only the second
        // holds "Ours", so handing over the earlier list would fail the last check.
        const QJsonArray copied = tasks({task("Letters", true), task("Mine"), task("Mine copy")});
        const QJsonArray named = tasks({task("Letters", true), task("Mine"), task("Ours")});
        f.replies.onResult("preset_duplicate", createdReply(copied, "Mine copy"));
        // The active task stays "Letters" throughout, neither the source nor the copy.
        f.replies.onResult("preset_rename", libraryReply(named, "Letters"));
        f.replies.onResult("preset_update", libraryReply(named, "Letters"));
        QVERIFY(!settle(f.model.saveAs("Ours")).failed);
        QVERIFY2(f.model.failure().isEmpty(), qPrintable(f.model.failure()));
        QCOMPARE(f.model.editing(), QStringLiteral("Ours"));
        QVERIFY(!f.rename.taken.isEmpty());
        QCOMPARE(f.rename.taken.last(), (QStringList{"Letters", "Mine", "Ours"}));
        QVERIFY(f.rename.calls.isEmpty()); // nothing is planned for a task that is not active
    }

    void savesAreRefusedWhileASaveRuns()
    {
        Fixture f;
        f.open("Letters", true, tasks({task("Letters", true)}));
        const QString dated = QStringLiteral("Letters - edited on 2025.03.05");
        f.replies.onResult("preset_duplicate",
                           createdReply(tasks({task("Letters", true), task("Letters copy")}), "Letters copy"));
        f.replies.onResult("preset_rename", libraryReply(tasks({task("Letters", true), task(dated)})));
        f.replies.onResult("preset_update", libraryReply(tasks({task("Letters", true), task(dated)})));
        QSignalSpy saving(&f.model, &PresetsModel::savingChanged);
        // The task is kept, not settled: the coroutine has run to its first suspension, which is
        // enough to raise the saving flag before any reply is handled.
        auto first = f.model.saveEdit(false);
        QVERIFY(f.model.saving());
        // A second press of either save button sends nothing.
        QVERIFY(!settle(f.model.saveEdit(false)).failed);
        QVERIFY(!settle(f.model.saveAs("Ours")).failed);
        // The task can only be moved, so settling it hands over ownership. From here on the first
        // save runs to its end.
        QVERIFY(!settle(std::move(first)).failed);
        QCOMPARE(f.t().methods(), (QStringList{"preset_duplicate", "preset_rename", "preset_update"}));
        QVERIFY(!f.model.saving());
        // One change to true and one back to false. The refused calls in between must not touch
        // the flag.
        QCOMPARE(saving.count(), 2);
    }

    void saveAsUnderATypedName()
    {
        Fixture f;
        f.open("Letters", true, tasks({task("Letters", true)}));
        f.replies.onResult("preset_duplicate",
                           createdReply(tasks({task("Letters", true), task("Letters copy")}), "Letters copy"));
        f.replies.onResult("preset_rename", libraryReply(tasks({task("Letters", true), task("Ours")})));
        f.replies.onResult("preset_update", libraryReply(tasks({task("Letters", true), task("Ours")})));
        QVERIFY(!settle(f.model.saveAs("  Ours\n")).failed);
        QCOMPARE(f.t().methods(), (QStringList{"preset_duplicate", "preset_rename", "preset_update"}));
        // The typed "  Ours\n" is trimmed before use, so neither the blanks nor the line break
        // reach the engine.
        QCOMPARE(f.t().requests.at(1).params, (QJsonObject{{"name", "Letters copy"}, {"to", "Ours"}}));
        QCOMPARE(f.t().requests.at(2).params,
                 (QJsonObject{{"name", "Ours"}, {"patch", changedValues()}, {"description", description}}));
        QCOMPARE(f.model.editing(), QStringLiteral("Ours"));
        QVERIFY(!f.model.editingSupplied());
        QVERIFY(!f.model.isDirty());
    }

    void saveAsWhenTheCopyBearsTheName()
    {
        Fixture f;
        // Saving under a new name copies the user's own task as well; only saveEdit() writes such
        // a task in place.
        f.open("Mine", false, tasks({task("Mine")}));
        f.replies.onResult("preset_duplicate", createdReply(tasks({task("Mine"), task("Mine 2")}), "Mine 2"));
        f.replies.onResult("preset_update", libraryReply(tasks({task("Mine"), task("Mine 2")})));
        QVERIFY(!settle(f.model.saveAs("Mine 2")).failed);
        // The duplicate is already called "Mine 2", the name asked for, so there is nothing to
        // rename.
        QCOMPARE(f.t().methods(), (QStringList{"preset_duplicate", "preset_update"}));
        QCOMPARE(f.model.editing(), QStringLiteral("Mine 2"));
    }

    void saveAsWithABlankNameDoesNothing()
    {
        Fixture f;
        f.open("Mine", false, tasks({task("Mine")}));
        // Blanks, tabs and line breaks alone leave no name after trimming. The call stops before
        // the duplicate, so no copy is left to clean up and the edits stay.
        QVERIFY(!settle(f.model.saveAs(" \t\n ")).failed);
        QVERIFY(f.t().requests.isEmpty());
        QVERIFY(f.model.isDirty());
    }

    void refusedSaveAsNameLeavesNoCopy()
    {
        Fixture f;
        f.open("Letters", true, tasks({task("Letters", true), task("Mine")}));
        f.replies.onResult(
            "preset_duplicate",
            createdReply(tasks({task("Letters", true), task("Mine"), task("Letters copy")}), "Letters copy"));
        // The wanted name belongs to another task of the user. The engine is the one to refuse it,
        // by which time the copy already exists and has to be deleted again.
        f.replies.onError("preset_rename", "A task named \u201cMine\u201d already exists.");
        f.replies.onResult("preset_delete", libraryReply(tasks({task("Letters", true), task("Mine")}), {}, "Deleted."));
        QVERIFY(!settle(f.model.saveAs("Mine")).failed);
        QCOMPARE(f.t().methods(), (QStringList{"preset_duplicate", "preset_rename", "preset_delete"}));
        QCOMPARE(f.t().requests.at(2).params, (QJsonObject{{"name", "Letters copy"}}));
        // The rename's refusal stays as the reported failure although the delete after it
        // succeeded with a message of its own.
        QCOMPARE(f.model.failure(), QStringLiteral("A task named \u201cMine\u201d already exists."));
        // The list comes from the delete's reply, so the short-lived copy is gone from the library
        // as well.
        QCOMPARE(names(f.model.entries()), (QStringList{"Letters", "Mine"}));
        QCOMPARE(f.model.editing(), QStringLiteral("Letters"));
        QVERIFY(f.model.isDirty());
    }

    void openEditorLoadsOnlyOnce()
    {
        Fixture f;
        // Empty answers are good enough for these lists: they count as loaded and are not
        // requested again below.
        f.replies.onResult("settings_state", {});
        f.replies.onResult("presets", libraryReply(tasks({task("Mine")})));
        f.replies.onResult("task_copy", {});
        f.replies.onResult("token_palette", {});
        f.replies.onResult("file_classes", {});
        f.replies.onResult("preset_detail", detailReply("Mine", false));
        QVERIFY(!settle(f.model.openEditor("Mine")).failed);
        // The supporting lists are loaded first and the task's details last. Opening a second time
        // repeats only the details, which can have changed since.
        QCOMPARE(f.t().methods(), (QStringList{"settings_state", "presets", "task_copy", "token_palette",
                                               "file_classes", "preset_detail"}));
        f.t().requests.clear();
        QVERIFY(!settle(f.model.openEditor("Mine")).failed);
        QCOMPARE(f.t().methods(), QStringList{"preset_detail"});
    }
};

QTEST_GUILESS_MAIN(TestEditingSession)
#include "tst_editingsession.moc"
