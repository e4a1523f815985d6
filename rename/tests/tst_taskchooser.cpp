/*
 * Checks how the task chooser turns the task library, recent tasks and engine suggestions into
 * pills, panels, search rows and a chosen task. Rig joins a RenameModel, a ReviewModel and a
 * TaskChooser over a scripted engine whose "presets" and "status" answers come from two fields
 * that tests change between steps. A test loads the library first, then reads the chooser's lists
 * or makes a choice, and compares names, counts or the requests sent. Helpers reduce the variant
 * lists to plain strings so that order and content are compared together.
 */
#include "Fixtures.h"
#include "RenameModel.h"
#include "ReviewModel.h"
#include "ScriptedTransport.h"
#include "Settle.h"
#include "TaskChooser.h"

#include <QSignalSpy>
#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Has the shape of one entry in a "presets" reply. By default it has no category or chips and is
// not a favourite, so a test spells out just what matters to it.
QJsonObject task(const QString& name, const QString& category = {}, bool favorite = false, const QJsonArray& chips = {})
{
    return {{"name", name}, {"category", category}, {"favorite", favorite}, {"chips", chips}};
}

// Name rules only: enough to see the chooser order and cut the list.
int nameScore(const Preset& p, const QString& q)
{
    // The name is lower-cased here but the query is not, so a match depends on the chooser passing
    // a lower-cased query.
    const QString name = p.name.toLower();
    // The tests run from strict to loose because an equal name also starts with and contains the
    // query. For "legal", "Legal" gets 100, "Legal Letters" 90 and "My legal files" 70.
    if (name == q)
        return 100;
    if (name.startsWith(q))
        return 90;
    if (name.contains(q))
        return 70;
    // Zero means no match; such a task is left out of the results rather than listed last.
    return 0;
}

// A rename model on a scripted engine whose `presets` reply is `library`.
struct Rig {
    // Declared first so that the engine is built before the models that use it and destroyed after
    // them. The chooser comes last because it is given pointers to both models.
    ScriptedEngine s;
    QJsonObject library;
    QJsonObject status{{"phase", "ready"}};
    RenameModel model{s.engine, nullptr};
    ReviewModel review{s.engine, nullptr};
    TaskChooser chooser;

    Rig()
    {
        model.setPollInterval(1ms);
        // Reads library and status through this at the time of each request, so assigning to
        // either field changes the next answer. The lambda holds the address of this Rig, which
        // therefore has to stay where it was built.
        s.transport->fallback = [this](const ScriptedTransport::Request& r) {
            if (r.method == QLatin1String("presets"))
                return replyLine(library);
            if (r.method == QLatin1String("status"))
                return replyLine(status);
            return replyLine({});
        };
        chooser.setModel(&model);
        chooser.setReview(&review);
        chooser.setScorer(nameScore);
    }

    void load(const QJsonArray& tasks, const QJsonArray& recent = {}, const QJsonArray& suggestions = {})
    {
        // Replaces the whole reply, so an "active" entry set earlier is gone. The model sees the
        // new library once refreshPresets has finished.
        library = {{"presets", tasks}, {"recent_tasks", recent}};
        settle(model.refreshPresets());
        // Suggestions arrive with the status of a scan, so a path has to be added to get them.
        // Without suggestions no path is added and no scan is started.
        if (!suggestions.isEmpty()) {
            status = {{"phase", "ready"}, {"suggestions", QJsonObject{{"candidates", suggestions}}}};
            model.add({"/in"});
            QVERIFY(QTest::qWaitFor([&] { return model.phaseName() == "ready"; }, 2000));
        }
    }
};

// Writes a pill as "panel:count", or as the bare panel name when it has no count, as with "search"
// and "auto". A count of 0 is still written, as in "all:0".
QStringList panels(const QVariantList& pills)
{
    QStringList out;
    for (const QVariant& p : pills) {
        const QVariantMap m = p.toMap();
        const QVariant count = m.value("count");
        out.append(m.value("panel").toString() + (count.isValid() ? ":" + QString::number(count.toInt()) : QString()));
    }
    return out;
}

QStringList names(const QList<Preset>& tasks)
{
    QStringList out;
    for (const Preset& p : tasks)
        out.append(p.name);
    return out;
}

// Each row carries its whole Preset under "task"; the name is taken from there and not from any
// display text.
QStringList rowNames(const QVariantList& rows)
{
    QStringList out;
    for (const QVariant& r : rows)
        out.append(r.toMap().value("task").value<Preset>().name);
    return out;
}

} // namespace

// The slots run as separate tests, once per table row where a _data slot exists, and each builds
// the objects it needs, so no choice or query carries over.
class TestTaskChooser : public QObject {
    Q_OBJECT

private slots:
    void pills_data()
    {
        QTest::addColumn<QJsonArray>("tasks");
        QTest::addColumn<QJsonArray>("recent");
        QTest::addColumn<QJsonArray>("suggestions");
        QTest::addColumn<QStringList>("expected");

        // With an empty library the search and all pills are still there; the others appear when
        // they have something to offer.
        QTest::newRow("no tasks") << QJsonArray() << QJsonArray() << QJsonArray() << QStringList{"search", "all:0"};
        // Both the task name "Auto" and the category "AI" are matched with their exact case.
        QTest::newRow("lower-case auto and ai are not special")
            << QJsonArray{task("auto", "ai")} << QJsonArray() << QJsonArray() << QStringList{"search", "all:1"};
        // Writer is counted under favourites and under AI as well as in the total, so the counts
        // may overlap.
        QTest::newRow("Auto, AI and favourites")
            << QJsonArray{task("Auto"), task("Writer", "AI", true), task("Plain")} << QJsonArray() << QJsonArray()
            << QStringList{"search", "auto", "favorites:1", "ai:1", "all:3"};
        // Three recent names are sent, but "Gone" is not in the library, so the pill counts 2.
        QTest::newRow("recent skips deleted tasks")
            << QJsonArray{task("A"), task("B")}
            << QJsonArray{QJsonObject{{"name", "B"}}, QJsonObject{{"name", "Gone"}}, QJsonObject{{"name", "A"}}}
            << QJsonArray() << QStringList{"search", "recent:2", "all:2"};
        // Unlike recent tasks, a candidate missing from the library is counted here, although
        // suggestionRows shows that such a candidate gets no row.
        QTest::newRow("suggestions count every candidate")
            << QJsonArray{task("A")} << QJsonArray()
            << QJsonArray{QJsonObject{{"task", "A"}}, QJsonObject{{"task", "Missing"}}}
            << QStringList{"search", "suggested:2", "all:1"};
    }

    void pills()
    {
        QFETCH(QJsonArray, tasks);
        QFETCH(QJsonArray, recent);
        QFETCH(QJsonArray, suggestions);
        QFETCH(QStringList, expected);
        Rig r;
        r.load(tasks, recent, suggestions);
        QCOMPARE(panels(r.chooser.pillList()), expected);
    }

    void recentKeepsTheEngineOrder()
    {
        Rig r;
        // B comes before A in the reply, the reverse of alphabetical order, so a sorted list would
        // fail here.
        r.load({task("A"), task("B")}, {QJsonObject{{"name", "B"}}, QJsonObject{{"name", "A"}}});
        QCOMPARE(names(r.chooser.recentTaskPresets()), QStringList({"B", "A"}));
    }

    void allTasksAreSortedAndCut()
    {
        Rig r;
        QJsonArray tasks{task("alpha"), task("Zeta")};
        // Numbers are padded to two digits so that text order matches number order: without it,
        // b10 would sort before b2.
        for (int i = 0; i < 43; ++i)
            tasks.append(task(QStringLiteral("b%1").arg(i, 2, 10, QLatin1Char('0'))));
        r.load(tasks);
        // The pill counts all 2 + 43 = 45 tasks, although the panel stops at 40.
        QCOMPARE(panels(r.chooser.pillList()).last(), QStringLiteral("all:45"));
        const QList<Preset> panel = r.chooser.allTasksPanel();
        QCOMPARE(panel.size(), 40);
        // Sorting is by character code, so the capital in "Zeta" puts it before "alpha".
        QCOMPARE(names(panel.mid(0, 3)), QStringList({"Zeta", "alpha", "b00"}));
        // Two names come before the b tasks, leaving 38 of the 40 places: b00 to b37.
        QCOMPARE(panel.last().name, QStringLiteral("b37"));
        QCOMPARE(r.chooser.allList().size(), 40);
    }

    void search_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<QStringList>("matches");
        QTest::addColumn<QString>("noMatch");

        QTest::newRow("empty") << "" << false << QStringList() << "";
        // A query of nothing but blanks is not a search, so there is neither a result nor a "no
        // match" message.
        QTest::newRow("spaces only") << "   \t" << false << QStringList() << "";
        // The scores are 100, 90, then 70 three times. Equal scores are ordered by name with
        // capitals first, which puts "alpha legal" last.
        QTest::newRow("score order") << "legal" << true
                                     << QStringList{"Legal", "Legal Letters", "Beta legal", "My legal files",
                                                    "alpha legal"}
                                     << "";
        QTest::newRow("trimmed and lower-cased")
            << "  LEGAL \t" << true
            << QStringList{"Legal", "Legal Letters", "Beta legal", "My legal files", "alpha legal"} << "";
        // Matching uses the trimmed query, but the message quotes what was typed, with its
        // trailing space.
        QTest::newRow("no match keeps the typed text")
            << "xyz " << true << QStringList() << QString("No task matches \u201Cxyz \u201D.");
        // Spaces and tabs are trimmed but a line break is kept, so the scorer looks for a name
        // containing "legal" followed by a break and finds none.
        QTest::newRow("a line break is not trimmed")
            << "legal\n"
            << true << QStringList() << QString("No task matches \u201Clegal\n\u201D.");
    }

    void search()
    {
        QFETCH(QString, query);
        QFETCH(bool, searching);
        QFETCH(QStringList, matches);
        QFETCH(QString, noMatch);
        Rig r;
        // The tasks are loaded out of order so that sorting shows. "Photos" has the category
        // "Legal" but must not appear, since nameScore looks at the name alone.
        r.load({task("My legal files"), task("Legal Letters"), task("alpha legal"), task("Legal"), task("Beta legal"),
                task("Photos", "Legal")});
        r.chooser.setTaskQuery(query);
        QCOMPARE(r.chooser.searching(), searching);
        QCOMPARE(names(r.chooser.allTasksMatches()), matches);
        QCOMPARE(rowNames(r.chooser.searchRowList()), matches);
        QCOMPARE(r.chooser.noMatchText(), noMatch);
    }

    void searchShowsTwelve()
    {
        Rig r;
        QJsonArray tasks;
        for (int i = 0; i < 20; ++i)
            tasks.append(task(QStringLiteral("Scan %1").arg(i)));
        r.load(tasks);
        r.chooser.setTaskQuery("scan");
        // The match list is complete while the rows made from it stop at 12, so a count of matches
        // has to come from allTasksMatches.
        QCOMPARE(r.chooser.allTasksMatches().size(), 20);
        QCOMPARE(r.chooser.searchRowList().size(), 12);
    }

    void featurePills_data()
    {
        QTest::addColumn<int>("chips");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("more");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("four") << 4 << 4 << 0;
        // At most four chips are shown and the rest become a number: 6 - 4 = 2.
        QTest::newRow("six") << 6 << 4 << 2;
    }

    void featurePills()
    {
        QFETCH(int, chips);
        QFETCH(int, shown);
        QFETCH(int, more);
        QStringList list;
        for (int i = 0; i < chips; ++i)
            list.append(QString::number(i));
        // No model is set, because the split depends on nothing but the list passed in.
        TaskChooser chooser;
        const QVariantMap pills = chooser.featurePills(list);
        QCOMPARE(pills.value("shown").toStringList().size(), shown);
        QCOMPARE(pills.value("more").toInt(), more);
    }

    void suggestionRows()
    {
        Rig r;
        // "Gone" is not in the library and gets no row, so the four candidates give three rows and
        // Invoices moves up to index 1. Rows keep the order of the candidates, not of the library.
        r.load({task("Invoices"), task("Photos"), task("Writer")}, {},
               {QJsonObject{
                    {"task", "Photos"}, {"signal", "extension"}, {"matched", 3}, {"total", 4}, {"what", "JPEG photos"}},
                QJsonObject{{"task", "Gone"}},
                QJsonObject{
                    {"task", "Invoices"}, {"signal", "doc_class"}, {"matched", 2}, {"total", 4}, {"what", "invoices"}},
                QJsonObject{{"task", "Writer"}, {"blocked", "no_key"}}});
        const QVariantList rows = r.chooser.suggestionRowList();
        QCOMPARE(rowNames(rows), QStringList({"Photos", "Invoices", "Writer"}));
        // The signal picks the wording: "extension" gives "are", while "doc_class" gives "read
        // as". These are the built-in sentences, used while no copy is loaded.
        QCOMPARE(rows.at(0).toMap().value("line").toString(), QStringLiteral("3 of 4 are JPEG photos."));
        QCOMPARE(rows.at(1).toMap().value("line").toString(), QStringLiteral("2 of 4 read as invoices."));
        QVERIFY(rows.at(1).toMap().value("selectable").toBool());
        // A blocked candidate keeps its row, but the line gives a reason in place of the counts
        // and the row cannot be selected.
        QCOMPARE(rows.at(2).toMap().value("line").toString(), QStringLiteral("Not available right now."));
        QVERIFY(!rows.at(2).toMap().value("selectable").toBool());
        QVERIFY(rows.at(2).toMap().value("blocked").toBool());

        // Copy rows replace the built-in sentences. The blocked line is found by
        // "suggest_blocked_" plus the reason, while the signal "doc_class" uses the key ending in
        // "doctype", so the two spellings must not be mixed up.
        r.s.transport->onResult(
            "task_copy",
            {{"groups", QJsonArray{QJsonObject{
                            {"rows", QJsonArray{QJsonObject{{"key", "suggest_blocked_no_key"},
                                                            {"description", "Add a key first."}},
                                                QJsonObject{{"key", "suggest_reason_doctype"},
                                                            {"description", "{what}: {matched}/{total}"}}}}}}}});
        settle(r.review.loadCopy());
        // The rows are asked for again because the earlier list is a copy with the old texts. The
        // placeholders are filled from the candidate, so 2 of 4 invoices becomes "invoices: 2/4".
        const QVariantList copied = r.chooser.suggestionRowList();
        QCOMPARE(copied.at(1).toMap().value("line").toString(), QStringLiteral("invoices: 2/4"));
        QCOMPARE(copied.at(2).toMap().value("line").toString(), QStringLiteral("Add a key first."));
    }

    void activeRowFollowsTheChosenTask()
    {
        Rig r;
        r.load({task("A"), task("B")});
        r.model.chooseTaskNamed("B");
        const QVariantList rows = r.chooser.allList();
        QVERIFY(!rows.at(0).toMap().value("active").toBool());
        QVERIFY(rows.at(1).toMap().value("active").toBool());
        // The flag is present twice, on the row and inside its rowData, and the two have to agree.
        QVERIFY(!rows.at(0).toMap().value("rowData").toMap().value("active").toBool());
        QVERIFY(rows.at(1).toMap().value("rowData").toMap().value("active").toBool());
        // The chosen task's own row never shows the switch on.
        QCOMPARE(r.model.chosenRowData().value("name").toString(), QStringLiteral("B"));
        QVERIFY(!r.model.chosenRowData().value("active").toBool());
    }

    void chosenRowDataWithoutATask()
    {
        Rig r;
        // Nothing has been loaded, so no task is chosen. Views still get a complete map with
        // "None" and no chips, and need no case of their own for this.
        QVERIFY(!r.model.hasChosen());
        const QVariantMap none = r.model.chosenRowData();
        QCOMPARE(none.value("name").toString(), QStringLiteral("None"));
        QCOMPARE(none.value("chips").toStringList(), QStringList{});
        QVERIFY(!none.value("active").toBool());
    }

    void pillsToggle()
    {
        TaskChooser chooser;
        chooser.setTaskQuery("keep");
        // One panel is open at a time: another name replaces the open one, and the same name
        // closes it. The typed query survives all of this, unlike after choose.
        chooser.togglePanel("all");
        QCOMPARE(chooser.openPanel(), QStringLiteral("all"));
        chooser.togglePanel("recent");
        QCOMPARE(chooser.openPanel(), QStringLiteral("recent"));
        chooser.togglePanel("recent");
        QCOMPARE(chooser.openPanel(), QString());
        QCOMPARE(chooser.taskQuery(), QStringLiteral("keep"));
    }

    void chooseGoesThroughTheGateThenPlans()
    {
        Rig r;
        r.load({task("A"), task("B")});
        r.model.add({"/in"});
        QVERIFY(QTest::qWaitFor([&] { return r.model.phaseName() == "ready"; }, 2000));
        std::function<void()> held;
        QString gatedTask;
        QStringList gatedPaths;
        // The gate receives the task, the current paths and a function that continues the choice.
        // It is stored here instead of called, which shows the state between asking and
        // continuing.
        r.chooser.setGate([&](const QString& t, const QStringList& paths, std::function<void()> then) {
            gatedTask = t;
            gatedPaths = paths;
            held = std::move(then);
        });
        r.chooser.setTaskQuery("b");
        r.chooser.setOpenPanel("search");
        // Taken as a base for comparison, so any plan request sent during the scan above does not
        // upset the counts below.
        const int plans = int(r.s.transport->methods().count("plan"));

        r.chooser.choose("B");
        // The query and the panel are cleared before the gate has let the choice through.
        QCOMPARE(r.chooser.taskQuery(), QString());
        QCOMPARE(r.chooser.openPanel(), QString());
        QCOMPARE(gatedTask, QStringLiteral("B"));
        QCOMPARE(gatedPaths, QStringList{"/in"});
        // Gives the event loop time to send a plan that should not be there; checking at once
        // could miss a late request.
        QTest::qWait(10);
        QCOMPARE(r.s.transport->methods().count("plan"), plans);

        // Continuing must cause exactly one more plan request, with B as the chosen task.
        held();
        QVERIFY(QTest::qWaitFor([&] { return r.s.transport->methods().count("plan") == plans + 1; }, 2000));
        QCOMPARE(r.model.chosen()->name, QStringLiteral("B"));
        QVERIFY(QTest::qWaitFor([&] { return r.model.phaseName() == "ready"; }, 2000));
    }

    void selectingAVanishedTaskKeepsTheRefreshedChoice()
    {
        Rig r;
        r.load({task("A"), task("B")});
        // The library changes after loading, so the model still lists B when select is called.
        // select refreshes first, finds B gone and leaves the choice the refresh made, the active
        // task C.
        r.library = {{"presets", QJsonArray{task("A"), task("C")}}, {"active", "C"}};
        settle(r.chooser.select("B"));
        QCOMPARE(r.model.chosen()->name, QStringLiteral("C"));
        QCOMPARE(r.model.phaseName(), QStringLiteral("idle")); // no paths: planning clears
    }

    // A change made in the task library reaches the chooser's lists at once, without a
    // refresh; the task chosen here stays chosen while it is listed.
    void libraryChangesReachTheLists_data()
    {
        QTest::addColumn<QJsonArray>("after");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QStringList>("all");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("saved as a new name")
            << QJsonArray{task("A"), task("B"), task("B copy")} << "A" << QStringList{"A", "B", "B copy"} << "B";
        QTest::newRow("another task renamed")
            << QJsonArray{task("B"), task("Z")} << "Z" << QStringList{"B", "Z"} << "B";
        QTest::newRow("chosen task renamed: the active one")
            << QJsonArray{task("A"), task("C")} << "A" << QStringList{"A", "C"} << "A";
        QTest::newRow("chosen task deleted, no active: the first")
            << QJsonArray{task("A")} << "" << QStringList{"A"} << "A";
        QTest::newRow("every task gone") << QJsonArray() << "" << QStringList() << "";
    }
    void libraryChangesReachTheLists()
    {
        QFETCH(QJsonArray, after);
        QFETCH(QString, active);
        QFETCH(QStringList, all);
        QFETCH(QString, chosen);
        Rig r;
        r.library = {{"presets", QJsonArray{task("A"), task("B")}}, {"active", "A"}};
        settle(r.model.refreshPresets());
        // Chooses a task other than the active one; otherwise the table could not tell "kept the
        // choice" from "took the active task".
        QVERIFY(r.model.chooseTaskNamed("B"));
        QSignalSpy lists(&r.chooser, &TaskChooser::listsChanged);
        // Compared again after the change: an equal number shows that the lists were rebuilt from
        // the reply given to takeTaskList, with no request to the engine.
        const int asked = int(r.s.transport->requests.size());

        QJsonObject reply{{"presets", after}};
        // An empty column stands for a reply with no "active" entry at all, not for one with an
        // empty name.
        if (!active.isEmpty())
            reply.insert("active", active);
        r.model.takeTaskList(reply);
        // Checked without running the event loop, so the signal has to be sent before takeTaskList
        // returns.
        QVERIFY(!lists.isEmpty());
        QCOMPARE(int(r.s.transport->requests.size()), asked);
        QCOMPARE(names(r.chooser.allTasksPanel()), all);
        QCOMPARE(rowNames(r.chooser.allList()), all);
        // chosen() is null when every task is gone, hence the test before reading the name.
        QCOMPARE(r.model.chosen() ? r.model.chosen()->name : QString(), chosen);
    }

    // The chosen task is taken as the library now has it, not as it was listed before.
    void libraryChangeRereadsTheChosenTask()
    {
        Rig r;
        r.library = {{"presets", QJsonArray{task("A"), task("B")}}, {"active", "A"}};
        settle(r.model.refreshPresets());
        QVERIFY(r.model.chooseTaskNamed("B"));
        // B keeps its name but gains a category and becomes a favourite. Keeping the old Preset
        // because the name still matches would leave the category empty.
        r.model.takeTaskList({{"presets", QJsonArray{task("A"), task("B", "Post", true)}}, {"active", "A"}});
        QCOMPARE(r.model.chosen()->name, QStringLiteral("B"));
        QCOMPARE(r.model.chosen()->category, QStringLiteral("Post"));
        QCOMPARE(names(r.chooser.favoriteTaskPresets()), QStringList{"B"});
    }

    void choosingIsRefusedWhileRunning()
    {
        Rig r;
        r.load({task("A"), task("B")});
        r.model.add({"/in"});
        // The scan's answer now carries a file, which gives the run below something to work on.
        r.status = {{"phase", "ready"}, {"items", rows({row("a")})}};
        QVERIFY(QTest::qWaitFor([&] { return r.model.phaseName() == "ready"; }, 2000));
        // Set before the run is requested, so polls during it report a run that has not ended.
        r.status = {{"phase", "running"}, {"done", 0}, {"total", 1}};
        r.model.requestRun("copy");
        bool gated = false;
        r.chooser.setGate([&](const QString&, const QStringList&, std::function<void()>) { gated = true; });
        r.chooser.setOpenPanel("all");
        // A refused choice leaves no trace: the gate is not asked and the panel stays open,
        // whereas an accepted one closes it at once.
        r.chooser.choose("B");
        QVERIFY(!gated);
        QCOMPARE(r.chooser.openPanel(), QStringLiteral("all"));
        // Lets the run end, so the model has reached its finished phase before the Rig is
        // destroyed.
        r.status = {{"phase", "finished"}, {"done", 1}, {"total", 1}};
        QVERIFY(QTest::qWaitFor([&] { return r.model.phaseName() == "finished"; }, 2000));
    }
};

// A QCoreApplication is enough, since the chooser is tested through its lists and not through
// views. It supplies the event loop that polling and qWaitFor depend on.
QTEST_GUILESS_MAIN(TestTaskChooser)
#include "tst_taskchooser.moc"
