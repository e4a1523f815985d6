/*
 * Drives PresetsModel against a scripted engine and checks which requests it sends, in what order,
 * and what state the replies leave behind. A typical test builds a Fixture, queues replies by
 * method name, runs a model call through settle, then reads the model, the recorded requests and
 * FakeRename. Replies for one method are used in the order they were queued and the last one keeps
 * answering, so a failure must be queued ahead of a success, and one script can serve two loads.
 * An engine error ends up in failure(), while the settled call itself still reports that it did
 * not fail.
 */
#include "LibraryFixtures.h"
#include "PresetsModel.h"
#include "Settle.h"

#include <QSignalSpy>

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test: it fills
// the table for the slot with the same stem, which then runs once per row. Fixture and scriptLoad
// stay outside the slots section so that they are not run.
class TestPresetsModel : public QObject {
    Q_OBJECT

    struct Fixture {
        // Must stay the first member: rename, model and replies are all initialised from it, and
        // members are built in declaration order. For the same reason model comes after rename,
        // secrets and spelling, whose addresses it receives.
        ScriptedEngine s;
        KeySecrets secrets;
        AmericanSpelling spelling;
        FakeRename rename{s.engine};
        PresetsModel model{s.engine, &rename, &secrets, &spelling};
        // The same transport that t() returns, so what is queued through one name is answered and
        // recorded under the other.
        ScriptedTransport& replies = *s.transport;
        ScriptedTransport& t() { return *s.transport; }
    };

    // Scripts every reply of a first load; `failing` answers with an error instead.
    static void scriptLoad(ScriptedTransport& t, const QJsonObject& settingValues = {}, const QString& failing = {},
                           bool withCopy = true)
    {
        // Queued ahead of the normal replies, so the error answers the first call of that method
        // and the normal reply waits for the next one. With "task_copy" the message becomes
        // "task_copy failed".
        if (!failing.isEmpty())
            t.onError(failing, failing + QStringLiteral(" failed"));
        t.onResult("settings_state", {{"values", settingValues}});
        // The second and third arguments become the active task and the message: a load that
        // applies this reply shows "Letters" and "Ready.".
        QJsonObject library = libraryReply(tasks({task("Letters", true, {{"category", "Post"}}), task("Mine")}),
                                           "Letters", "Ready.");
        // Labels and defaults are added by hand because libraryReply leaves them out;
        // replyApplicationRules depends on replies that lack them.
        library.insert("section_labels", QJsonObject{{"naming", "Naming"}});
        library.insert("defaults", QJsonObject{{"file_template", "{date}"}});
        t.onResult("presets", library);
        // copyLookups passes false so that its own task_copy replies come first in the queue. The
        // row below says "colour" on purpose: firstLoadFetchesEverything expects it back as
        // "color".
        if (withCopy)
            t.onResult("task_copy",
                       {{"groups", QJsonArray{QJsonObject{
                                       {"key", "library"},
                                       {"heading", "Tasks"},
                                       {"rows", QJsonArray{QJsonObject{{"key", "library_empty"},
                                                                       {"description", "No colour tasks."}}}}}}}});
        // One group holding one token, which is what the size checks on groups() count.
        t.onResult("token_palette",
                   {{"groups", QJsonArray{QJsonObject{{"group", "Dates"},
                                                      {"tokens", QJsonArray{QJsonObject{{"name", "date"}}}}}}},
                    {"ai_model", "small-model"}});
        t.onResult("file_classes", {{"classes", QJsonArray{QJsonObject{{"key", "pdf"}, {"label", "PDF"}}}}});
    }

private slots:
    // Building a model sends no request, and the " - " separator and compact density hold before
    // any settings have been read.
    void initialState()
    {
        Fixture f;
        QVERIFY(f.model.entries().isEmpty());
        QCOMPARE(f.model.tokenSeparator(), QStringLiteral(" - "));
        QCOMPARE(f.model.density(), PresetsModel::Compact);
        QVERIFY(!f.model.loaded());
        QVERIFY(f.t().requests.isEmpty());
    }

    void firstLoadFetchesEverything()
    {
        Fixture f;
        f.secrets.hasKey = true;
        // Both values differ from the initial ones (" - " and Compact), so the checks below can
        // only pass if the settings reply was applied.
        scriptLoad(f.replies, {{"token_separator", "_"}, {"task_density", "roomy"}});
        QSignalSpy loaded(&f.model, &PresetsModel::loadedChanged);
        QVERIFY(!settle(f.model.load()).failed);
        // The comparison includes the order. Settings come first and the library second, which is
        // why a later failure can leave both of them applied.
        QCOMPARE(f.t().methods(),
                 (QStringList{"settings_state", "presets", "task_copy", "token_palette", "file_classes"}));
        // Index 3 is token_palette, the fourth request. Its has_key flag follows the secrets
        // object, which is asked for "ai_key" exactly once during the load.
        QCOMPARE(f.t().requests.at(3).params.value("has_key"), QJsonValue(true));
        QCOMPARE(f.secrets.asked, QStringList{"ai_key"});
        QVERIFY(f.model.loaded());
        // The signal fires once for the whole load, not once per reply.
        QCOMPARE(loaded.count(), 1);
        QCOMPARE(f.model.failure(), QString());
        QCOMPARE(names(f.model.entries()), (QStringList{"Letters", "Mine"}));
        QCOMPARE(f.model.active(), QStringLiteral("Letters"));
        QCOMPARE(f.model.message(), QStringLiteral("Ready."));
        QCOMPARE(f.model.sectionLabels().value("naming"), QStringLiteral("Naming"));
        QCOMPARE(f.model.taskDefaults().value("file_template").toString(), QStringLiteral("{date}"));
        QCOMPARE(f.model.tokenSeparator(), QStringLiteral("_"));
        QCOMPARE(f.model.density(), PresetsModel::Roomy);
        QCOMPARE(f.model.groups().size(), 1);
        QCOMPARE(f.model.groups().first().tokens.size(), 1);
        QCOMPARE(f.model.aiModel(), QStringLiteral("small-model"));
        QCOMPARE(f.model.classes().size(), 1);
        // Copy texts are built after the spelling table is loaded.
        QCOMPARE(f.model.copyText("library_empty", "description", "No tasks."), QStringLiteral("No color tasks."));
    }

    // Token groups, the AI model name and file classes are fetched once and then kept; settings,
    // library and copy are read again on each of the two loads.
    void secondLoadRefreshesOnlyLibraryCopyAndSettings()
    {
        Fixture f;
        scriptLoad(f.replies);
        QVERIFY(!settle(f.model.load()).failed);
        // Clearing the record leaves only the second load's requests to compare. The scripted
        // replies are still there to answer it.
        f.t().requests.clear();
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(f.t().methods(), (QStringList{"settings_state", "presets", "task_copy"}));
        QCOMPARE(f.model.groups().size(), 1);
        QCOMPARE(f.model.aiModel(), QStringLiteral("small-model"));
    }

    void failedFirstLoadThenSuccess()
    {
        Fixture f;
        // Queued before scriptLoad, so the first load meets the error and the second meets the
        // normal settings reply.
        f.replies.onError("settings_state", "The engine stopped.");
        scriptLoad(f.replies);
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(f.model.failure(), QStringLiteral("The engine stopped."));
        // A load that failed still counts as loaded, so loaded() says that an attempt has ended,
        // not that data arrived. failure() tells the two apart.
        QVERIFY(f.model.loaded());
        QVERIFY(f.model.entries().isEmpty());
        // The chain stops at the first error: nothing after settings_state was requested.
        QCOMPARE(f.t().methods(), QStringList{"settings_state"});

        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(f.model.failure(), QString());
        // The record was not cleared, so the first settings_state belongs to the failed load. The
        // palette and the classes are requested now because the first load never got them, even
        // though loaded() was already true.
        QCOMPARE(f.t().methods(), (QStringList{"settings_state", "settings_state", "presets", "task_copy",
                                               "token_palette", "file_classes"}));
        QCOMPARE(f.model.groups().size(), 1);
        QCOMPARE(f.model.classes().size(), 1);
    }

    // Replies are applied step by step, not all at the end. Settings and library arrive before
    // task_copy fails, so the "+" separator and both tasks stay, and the steps after the failure
    // are not requested.
    void failedStepKeepsEarlierSteps()
    {
        Fixture f;
        scriptLoad(f.replies, {{"token_separator", "+"}}, "task_copy");
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(f.model.failure(), QStringLiteral("task_copy failed"));
        QVERIFY(f.model.loaded());
        QCOMPARE(f.model.tokenSeparator(), QStringLiteral("+"));
        QCOMPARE(names(f.model.entries()), (QStringList{"Letters", "Mine"}));
        QVERIFY(!f.t().methods().contains("token_palette"));
    }

    void settingsReading_data()
    {
        QTest::addColumn<QJsonObject>("values");
        QTest::addColumn<int>("density");
        QTest::addColumn<QString>("separator");
        QTest::newRow("roomy") << QJsonObject{{"task_density", "roomy"}} << int(PresetsModel::Roomy) << " - ";
        // The match is case-sensitive: "Roomy" is not "roomy" and falls back to Compact.
        QTest::newRow("capitalised") << QJsonObject{{"task_density", "Roomy"}} << int(PresetsModel::Compact) << " - ";
        QTest::newRow("missing") << QJsonObject{} << int(PresetsModel::Compact) << " - ";
        // Values of the wrong type are not converted. The boolean and the number 3 are passed
        // over, and both settings keep their defaults.
        QTest::newRow("not text") << QJsonObject{{"task_density", true}, {"token_separator", 3}}
                                  << int(PresetsModel::Compact) << " - ";
        // An empty text is still text, so it is accepted as the separator and does not fall back
        // to " - ".
        QTest::newRow("separator") << QJsonObject{{"token_separator", ""}} << int(PresetsModel::Compact) << "";
    }
    void settingsReading()
    {
        QFETCH(QJsonObject, values);
        QFETCH(int, density);
        QFETCH(QString, separator);
        Fixture f;
        scriptLoad(f.replies, values);
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(int(f.model.density()), density);
        QCOMPARE(f.model.tokenSeparator(), separator);
    }

    void settingsValuesNotADictionaryReadAsEmpty()
    {
        Fixture f;
        // Queued before scriptLoad so that this reply answers the load. Its `values` is the bare
        // text "roomy", which is treated as an empty dictionary: the density stays Compact and no
        // failure is reported.
        f.replies.onResult("settings_state", {{"values", "roomy"}});
        scriptLoad(f.replies);
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(f.model.density(), PresetsModel::Compact);
        QCOMPARE(f.model.failure(), QString());
    }

    void replyApplicationRules()
    {
        Fixture f;
        scriptLoad(f.replies);
        QVERIFY(!settle(f.model.load()).failed);
        // No labels, no defaults, no message: labels and defaults stay, the message goes.
        f.replies.onResult("preset_favorite", libraryReply(tasks({task("Mine", false, {{"favorite", true}})}), "Mine"));
        // A changed task list comes from the reply, not from a local edit: the reply lists only
        // "Mine", so "Letters" disappears from entries().
        QVERIFY(!settle(f.model.setFavorite("Mine", true)).failed);
        QCOMPARE(f.t().requests.last().params, (QJsonObject{{"name", "Mine"}, {"favorite", true}}));
        QCOMPARE(names(f.model.entries()), QStringList{"Mine"});
        QVERIFY(f.model.entries().first().favorite);
        // The message belongs to the latest reply, so one without a message clears the "Ready."
        // left by the load.
        QCOMPARE(f.model.message(), QString());
        QCOMPARE(f.model.sectionLabels().value("naming"), QStringLiteral("Naming"));
        QCOMPARE(f.model.taskDefaults().value("file_template").toString(), QStringLiteral("{date}"));

        // Labels of the wrong shape are ignored; a reply without `presets` empties the list.
        f.replies.onResult("preset_reset", {{"section_labels", QJsonObject{{"naming", 3}}},
                                            {"defaults", QJsonObject{{"x", 1}}},
                                            {"active", 7},
                                            {"message", "Reset."}});
        // No task is open in the editor here, so the reset needs no preset_detail reply.
        QVERIFY(!settle(f.model.reset("Mine")).failed);
        QVERIFY(f.model.entries().isEmpty());
        // The number 7 is not text, so the active name reads as empty.
        QCOMPARE(f.model.active(), QString());
        QCOMPARE(f.model.message(), QStringLiteral("Reset."));
        QCOMPARE(f.model.sectionLabels().value("naming"), QStringLiteral("Naming"));
        // Defaults are replaced as a whole, not merged: `file_template` from the load is gone and
        // only `x` remains.
        QCOMPARE(f.model.taskDefaults(), (QJsonObject{{"x", 1}}));
    }

    // justDeleted() is raised by a successful preset_delete and dropped by the next successful
    // change of another kind. failedSendChangesOnlyFailure covers the refused delete.
    void sendAndJustDeleted()
    {
        Fixture f;
        f.replies.onResult("preset_delete", libraryReply(tasks({task("A")}), "A", "Deleted \u201cB\u201d."));
        f.replies.onResult("preset_duplicate", libraryReply(tasks({task("A"), task("A copy")}), "A"));
        QVERIFY(!settle(f.model.send("preset_delete", {{"name", "B"}})).failed);
        QVERIFY(f.model.justDeleted());
        QCOMPARE(f.model.message(), QStringLiteral("Deleted \u201cB\u201d."));
        QVERIFY(!settle(f.model.send("preset_duplicate", {{"name", "A"}})).failed);
        QVERIFY(!f.model.justDeleted());
        QCOMPARE(names(f.model.entries()), (QStringList{"A", "A copy"}));
        QCOMPARE(f.t().requests.last().params, (QJsonObject{{"name", "A"}}));
    }

    // Every change the library makes hands its reply's task list to the rename
    // workflow; a refused change hands over nothing.
    void changesReachTheRenameWorkflow_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("fails");
        // Each method yields two rows, one accepted and one refused, so six methods give twelve
        // runs.
        for (const char* m : {"preset_duplicate", "preset_rename", "preset_delete", "preset_update", "preset_favorite",
                              "preset_reset"}) {
            QTest::addRow("%s", m) << QString::fromLatin1(m) << false;
            QTest::addRow("%s refused", m) << QString::fromLatin1(m) << true;
        }
    }
    void changesReachTheRenameWorkflow()
    {
        QFETCH(QString, method);
        QFETCH(bool, fails);
        Fixture f;
        const QJsonArray after = tasks({task("A"), task("B")});
        if (fails)
            f.replies.onError(method, "Refused.");
        else
            f.replies.onResult(method, libraryReply(after, "A"));
        f.replies.onResult("preset_detail", detailReply("A", false));
        QJsonObject params{{"name", "A"}};
        // Only the rename carries a second name; the other methods are sent with `name` alone.
        if (method == QLatin1String("preset_rename"))
            params.insert("to", "B");
        QVERIFY(!settle(f.model.send(method, params)).failed);
        // `taken` holds one list of names per handover, so {{"A", "B"}} means a single handover of
        // two tasks, and an empty list means that none took place.
        const QList<QStringList> expected = fails ? QList<QStringList>() : QList<QStringList>{{"A", "B"}};
        QCOMPARE(f.rename.taken, expected);
        QVERIFY(f.rename.calls.isEmpty());
    }

    // Creating a task takes two requests, preset_new and preset_detail, but only the first reply
    // carries a task list, so exactly one handover is expected.
    void newTaskReachesTheRenameWorkflow()
    {
        Fixture f;
        f.replies.onResult("preset_new", createdReply(tasks({task("A"), task("New task")}), "New task"));
        f.replies.onResult("preset_detail", detailReply("New task", false));
        QVERIFY(!settle(f.model.newTask()).failed);
        QCOMPARE(f.model.editing(), QStringLiteral("New task"));
        QCOMPARE(f.rename.taken, (QList<QStringList>{{"A", "New task"}}));
    }

    void failedSendChangesOnlyFailure()
    {
        Fixture f;
        // Queued once but used twice: it answers the first duplicate and, as the last reply for
        // that method, the one at the end as well.
        f.replies.onResult("preset_duplicate", libraryReply(tasks({task("A")}), "A", "Made."));
        QVERIFY(!settle(f.model.send("preset_duplicate", {{"name", "A"}})).failed);
        f.replies.onError("preset_delete", "Built-in tasks cannot be deleted.");
        QVERIFY(!settle(f.model.send("preset_delete", {{"name", "A"}})).failed);
        // The flag follows the engine's answer and not the request, so a refused delete must not
        // raise it.
        QVERIFY(!f.model.justDeleted());
        QCOMPARE(f.model.failure(), QStringLiteral("Built-in tasks cannot be deleted."));
        QCOMPARE(names(f.model.entries()), QStringList{"A"});
        QCOMPARE(f.model.message(), QStringLiteral("Made."));
        // The next success clears the failure.
        QVERIFY(!settle(f.model.send("preset_duplicate", {{"name", "A"}})).failed);
        QCOMPARE(f.model.failure(), QString());
    }

    void renameTrims_data()
    {
        // `from` is the name the editor had, `to` is the typed text, and `sent` is the name
        // expected in the request. An empty `sent` means that no request may go out.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("sent");
        QTest::newRow("same name padded") << "Mine"
                                          << "  Mine \n"
                                          << "";
        QTest::newRow("blank") << "Mine"
                               << " \t\n"
                               << "";
        QTest::newRow("new name padded") << "Mine"
                                         << "\n Ours \t"
                                         << "Ours";
        // Only the ends are trimmed; the two blanks inside "Our  own" must reach the engine
        // unchanged.
        QTest::newRow("inner blanks kept") << "Mine"
                                           << "Our  own"
                                           << "Our  own";
        // The name field commits as the editor closes: by then no task is open.
        QTest::newRow("committed after closing") << ""
                                                 << "Ours"
                                                 << "";
    }
    void renameTrims()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, sent);
        Fixture f;
        f.replies.onResult("preset_detail", detailReply("Mine", false));
        // "Mine" is open in every row, including the one with an empty `from`. That row therefore
        // shows that rename goes by the name it is given and does not fall back to the open task.
        QVERIFY(!settle(f.model.edit("Mine")).failed);
        f.t().requests.clear();
        // Queued for every row, though the rows with an empty `sent` never ask for it.
        f.replies.onResult("preset_rename", libraryReply(tasks({task(sent)})));
        QVERIFY(!settle(f.model.rename(from, to)).failed);
        if (sent.isEmpty()) {
            QVERIFY(f.t().requests.isEmpty());
            QCOMPARE(f.model.editing(), QStringLiteral("Mine"));
        } else {
            QCOMPARE(f.t().methods(), QStringList{"preset_rename"});
            QCOMPARE(f.t().requests.first().params, (QJsonObject{{"name", "Mine"}, {"to", sent}}));
            // The editor follows the trimmed name: "\n Ours \t" was typed, "Ours" was sent, and
            // editing() is "Ours".
            QCOMPARE(f.model.editing(), sent);
        }
    }

    // The open name changes only once the engine has accepted the rename. If it changed earlier,
    // the editor would point at "Letters", which is another task.
    void refusedRenameKeepsEditorName()
    {
        Fixture f;
        f.replies.onResult("preset_detail", detailReply("Mine", false));
        QVERIFY(!settle(f.model.edit("Mine")).failed);
        f.replies.onError("preset_rename", "A task with that name exists.");
        QVERIFY(!settle(f.model.rename("Mine", "Letters")).failed);
        QCOMPARE(f.model.editing(), QStringLiteral("Mine"));
        QCOMPARE(f.model.failure(), QStringLiteral("A task with that name exists."));
    }

    // The task the engine names is opened, wherever the list puts it.
    void newTaskOpensTheCreatedTask()
    {
        Fixture f;
        // The created task is listed first, ahead of "Zed", so a model that opened the last entry
        // would fail here.
        f.replies.onResult("preset_new", createdReply(tasks({task("New task"), task("Zed")}), "New task"));
        f.replies.onResult("preset_detail", detailReply("New task", false, {{"file_template", "{date}"}}));
        QVERIFY(!settle(f.model.newTask()).failed);
        QCOMPARE(f.t().methods(), (QStringList{"preset_new", "preset_detail"}));
        QCOMPARE(f.t().requests.last().params, (QJsonObject{{"name", "New task"}}));
        QCOMPARE(f.model.editing(), QStringLiteral("New task"));
        QVERIFY(f.model.editingIsNew());
    }

    // The list does contain a "New task", but the reply does not say which task was created. The
    // model must not guess from the list: it opens nothing and sets a failure text.
    void newTaskWithoutItsNameOpensNothing()
    {
        Fixture f;
        f.replies.onResult("preset_new", libraryReply(tasks({task("A"), task("New task")})));
        QVERIFY(!settle(f.model.newTask()).failed);
        QCOMPARE(f.t().methods(), QStringList{"preset_new"});
        QCOMPARE(f.model.editing(), QString());
        QVERIFY(!f.model.failure().isEmpty());
    }

    void failedNewTaskOpensNothing()
    {
        Fixture f;
        // Puts "A" in use first, so there is a listed, active task that a refused preset_new might
        // wrongly open.
        f.replies.onResult("preset_apply", libraryReply(tasks({task("A")}), "A"));
        QVERIFY(!settle(f.model.use("A")).failed);
        f.t().requests.clear();
        f.replies.onError("preset_new", "The library is read-only.");
        QVERIFY(!settle(f.model.newTask()).failed);
        QCOMPARE(f.t().methods(), QStringList{"preset_new"});
        QCOMPARE(f.model.editing(), QString());
        QCOMPARE(f.model.failure(), QStringLiteral("The library is read-only."));
    }

    void useRefreshesThenPlans_data()
    {
        QTest::addColumn<bool>("withPaths");
        QTest::addColumn<bool>("applyFails");
        QTest::addColumn<QStringList>("expected");
        // A plan is requested only when the rename workflow has paths; with none, the sequence
        // ends after the refresh.
        QTest::newRow("files listed") << true << false << QStringList{"preset_apply", "presets", "plan"};
        QTest::newRow("no files") << false << false << QStringList{"preset_apply", "presets"};
        // A refused apply does not cut the sequence short: the library is still refreshed and the
        // files are still planned.
        QTest::newRow("apply fails") << true << true << QStringList{"preset_apply", "presets", "plan"};
    }
    void useRefreshesThenPlans()
    {
        QFETCH(bool, withPaths);
        QFETCH(bool, applyFails);
        QFETCH(QStringList, expected);
        Fixture f;
        if (withPaths)
            f.rename.paths = QStringList{"/in/a.pdf"};
        if (applyFails)
            f.replies.onError("preset_apply", "No such task.");
        else
            f.replies.onResult("preset_apply", libraryReply(tasks({task("A")}), "A"));
        f.replies.onResult("presets", libraryReply(tasks({task("A")}), "A"));
        f.replies.onResult("plan", {});
        QVERIFY(!settle(f.model.use("A")).failed);
        QCOMPARE(f.t().methods(), expected);
        QCOMPARE(f.t().requests.first().params, (QJsonObject{{"name", "A"}}));
        // The queued `presets` reply names "A" as active in every row, yet after a refused apply
        // active() must stay empty. In this sequence the active name comes from the preset_apply
        // reply.
        QCOMPARE(f.model.active(), applyFails ? QString() : QStringLiteral("A"));
    }

    void resetReopensTheEditedTask_data()
    {
        QTest::addColumn<QString>("editing");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QStringList>("expected");
        // The test always resets "Letters"; `editing` is the task open at that moment. Only a
        // successful reset of the open task fetches its details again.
        QTest::newRow("same task") << "Letters" << false << QStringList{"preset_reset", "preset_detail"};
        QTest::newRow("other task") << "Mine" << false << QStringList{"preset_reset"};
        QTest::newRow("refused") << "Letters" << true << QStringList{"preset_reset"};
    }
    void resetReopensTheEditedTask()
    {
        QFETCH(QString, editing);
        QFETCH(bool, fails);
        QFETCH(QStringList, expected);
        Fixture f;
        // Two detail replies in order: edit() consumes "{old}", and the reopening, if it happens,
        // gets "{date}". The last check tells them apart by that text.
        f.replies.onResult("preset_detail", detailReply(editing, editing == "Letters", {{"file_template", "{old}"}}));
        f.replies.onResult("preset_detail", detailReply(editing, editing == "Letters", {{"file_template", "{date}"}}));
        QVERIFY(!settle(f.model.edit(editing)).failed);
        // Makes the open task dirty. Reopening discards this change, while the other two rows must
        // keep it, which is what the isDirty() check reads.
        f.model.setNestedString("x", "y", "changed");
        f.t().requests.clear();
        if (fails)
            f.replies.onError("preset_reset", "Cannot restore.");
        else
            f.replies.onResult("preset_reset", libraryReply(tasks({task("Letters", true)})));
        QVERIFY(!settle(f.model.reset("Letters")).failed);
        QCOMPARE(f.t().methods(), expected);
        QCOMPARE(f.t().requests.first().params, (QJsonObject{{"name", "Letters"}}));
        // Two expected requests mean that preset_detail followed the reset, so the table needs no
        // separate column for it.
        const bool reopened = expected.size() == 2;
        QCOMPARE(f.model.isDirty(), !reopened);
        QCOMPARE(f.model.failure(), fails ? QStringLiteral("Cannot restore.") : QString());
        if (reopened)
            QCOMPARE(f.model.string("file_template"), QStringLiteral("{date}"));
    }

    void setDensity()
    {
        Fixture f;
        // Compact is already the density, so nothing is sent.
        QVERIFY(!settle(f.model.setDensity(PresetsModel::Compact)).failed);
        QVERIFY(f.t().requests.isEmpty());
        // The success answers the change to Roomy and the error answers the change back to
        // Compact.
        f.replies.onResult("settings_update", {});
        f.replies.onError("settings_update", "Settings are locked.");
        QVERIFY(!settle(f.model.setDensity(PresetsModel::Roomy)).failed);
        QCOMPARE(f.t().methods(), QStringList{"settings_update"});
        // The patch carries only the changed key, so other settings are not written along with it.
        QCOMPARE(f.t().requests.last().params, (QJsonObject{{"patch", QJsonObject{{"task_density", "roomy"}}}}));
        QCOMPARE(f.model.density(), PresetsModel::Roomy);
        QVERIFY(!settle(f.model.setDensity(PresetsModel::Compact)).failed);
        QCOMPARE(f.t().requests.last().params, (QJsonObject{{"patch", QJsonObject{{"task_density", "compact"}}}}));
        // A choice that could not be saved is not rolled back: the density is Compact although the
        // engine refused, and the refusal appears only in failure().
        QCOMPARE(f.model.density(), PresetsModel::Compact);
        QCOMPARE(f.model.failure(), QStringLiteral("Settings are locked."));
    }

    void copyLookups()
    {
        Fixture f;
        scriptLoad(f.replies, {}, {}, false);
        auto row = [](const QString& key, const QString& label) { return QJsonObject{{"key", key}, {"label", label}}; };
        // Holds duplicates on purpose: row "a" is in both g1 and g2, and key g1 is used by two
        // groups, of which only the later one has a heading.
        f.replies.onResult(
            "task_copy",
            {{"groups", QJsonArray{QJsonObject{{"key", "g1"}, {"rows", QJsonArray{row("a", "first")}}},
                                   QJsonObject{{"key", "g2"}, {"rows", QJsonArray{row("a", "second"), row("b", "")}}},
                                   QJsonObject{{"key", "g1"}, {"heading", "later"}}}}});
        // Answers the second load only. Its groups are numbers, not dictionaries.
        f.replies.onResult("task_copy", {{"groups", QJsonArray{1, 2}}});
        QVERIFY(!settle(f.model.load()).failed);
        // Groups are searched in order and the first match wins, so "a" gives "first" from g1 and
        // not "second" from g2. The result tests false for an unknown key, so check it before
        // dereferencing.
        QCOMPARE(f.model.findCopyRow("a")->label, QStringLiteral("first"));
        // The first g1 wins even though it has no heading; "later" from the second g1 is not used
        // to fill the gap.
        QCOMPARE(f.model.findCopyGroup("g1")->heading, QString());
        QVERIFY(!f.model.findCopyRow("c"));
        // The fallback is for a missing row, not for an empty text: "b" exists with an empty label
        // and gives "", while "c" does not exist and gives "fallback".
        QCOMPARE(f.model.copyText("b", "label", "fallback"), QString());
        QCOMPARE(f.model.copyText("c", "label", "fallback"), QStringLiteral("fallback"));
        QVERIFY(f.model.copyRow("c").isNull());
        // The maps the views bind to agree: first row and group of a key, empty texts kept.
        const QVariantMap texts = f.model.copyTexts();
        QCOMPARE(texts.keys(), (QStringList{"a", "b"}));
        QCOMPARE(texts.value("a").toMap().value("label").toString(), QStringLiteral("first"));
        QCOMPARE(texts.value("b").toMap().value("label").toString(), QString());
        // The reply never sent a `button` for "b", but the map still has the key, so a view can
        // read it without a check.
        QVERIFY(texts.value("b").toMap().contains("button"));
        QCOMPARE(f.model.copyHeadings(), (QVariantMap{{"g1", QString()}, {"g2", QString()}}));

        // A reply whose groups are not a list of dictionaries keeps the texts.
        QVERIFY(!settle(f.model.load()).failed);
        // Three counts both groups with key g1: duplicates stay in the list and are only passed
        // over by lookups.
        QCOMPARE(f.model.copyGroups().size(), 3);
    }

    // One element that is not text empties the whole list: ["a", 1] reads as [], not as ["a"]. A
    // missing key gives the same empty list.
    void stringListReadsOnlyListsOfText()
    {
        Fixture f;
        f.replies.onResult(
            "preset_detail",
            detailReply("Mine", false, {{"chips", QJsonArray{"a", "b"}}, {"mixed", QJsonArray{"a", 1}}}));
        QVERIFY(!settle(f.model.edit("Mine")).failed);
        QCOMPARE(f.model.stringList("chips"), (QStringList{"a", "b"}));
        QCOMPARE(f.model.stringList("mixed"), QStringList());
        QCOMPARE(f.model.stringList("missing"), QStringList());
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The .moc include below must
// stay because a Q_OBJECT class defined in a .cpp file gets its meta-object code that way.
QTEST_GUILESS_MAIN(TestPresetsModel)
#include "tst_presetsmodel.moc"
