/*
 * Checks the folder records, the panel headline and the model's requests against an engine whose
 * answers are set per method name. Record tests build a folder from JSON and read its derived
 * values. Model tests script replies, run one task to its end and then compare the published state
 * with the methods and parameters that were sent. Commands that return no task are polled with
 * QTRY_COMPARE instead, since their work finishes later.
 */
#include "FolderAccess.h"
#include "MenuBarPanelModel.h"
#include "ScriptedTransport.h"
#include "Settle.h"
#include "WatchModel.h"
#include "WatchRecords.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// Builds a present, readable folder and leaves out "enabled", so the record's own default applies.
// Keys in `extra` are inserted last and replace the defaults: {"readable", false} turns the same
// folder into one without access.
QJsonObject folder(const QString& path, QJsonObject extra = {})
{
    QJsonObject f{{"path", path}, {"name", path.section('/', -1)}, {"exists", true}, {"readable", true}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        f.insert(it.key(), it.value());
    return f;
}

// "watching" follows from the list, so a reply without folders also reports that nothing is
// watched.
QJsonObject state(const QJsonArray& folders, const QString& message = {})
{
    return {{"folders", folders}, {"watching", !folders.isEmpty()}, {"message", message}};
}

// The model holds references to the other two, so it is declared last: it is built after them and
// destroyed before them.
struct Fixture {
    ScriptedEngine s;
    MenuBarPanelModel panel{nullptr};
    WatchModel model{s.engine, panel};
};

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after.
class TestWatchModel : public QObject {
    Q_OBJECT
private slots:
    void folderRecordReadsEachKey_data()
    {
        QTest::addColumn<QJsonObject>("dict");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("shortPath");
        QTest::addColumn<bool>("enabled");
        // With no keys at all the folder is enabled but does not exist, so the badge reports it
        // missing, not paused.
        QTest::newRow("empty") << QJsonObject{} << "MISSING"
                               << "" << true;
        QTest::newRow("no enabled key watches") << folder("/d/a") << "WATCHING"
                                                << "/d/a" << true;
        // Existence is tested before the paused state, so the switched-off folder still reads as
        // missing.
        QTest::newRow("paused and missing") << QJsonObject{{"path", "/d/a"}, {"enabled", false}} << "MISSING"
                                            << "/d/a" << false;
        // Lack of access also outranks the pause.
        QTest::newRow("paused unreadable") << folder("/d/a", {{"readable", false}, {"enabled", false}}) << "NO ACCESS"
                                           << "/d/a" << false;
        QTest::newRow("paused") << folder("/d/a", {{"enabled", false}}) << "PAUSED"
                                << "/d/a" << false;
        QTest::newRow("home relative") << folder("/h/a", {{"home_relative", "~/a"}}) << "WATCHING"
                                       << "~/a" << true;
        // An empty string is a valid value here and must not be swapped for the full path.
        QTest::newRow("home relative empty stays") << folder("/h/a", {{"home_relative", ""}}) << "WATCHING"
                                                   << "" << true;
        // The number 3 is no string, so the short path becomes the full path, as it would for a
        // missing key.
        QTest::newRow("home relative of another type") << folder("/h/a", {{"home_relative", 3}}) << "WATCHING"
                                                       << "/h/a" << true;
        // The string "no" is not a boolean and must not switch the folder off; the default of true
        // applies.
        QTest::newRow("enabled of another type") << folder("/h/a", {{"enabled", "no"}}) << "WATCHING"
                                                 << "/h/a" << true;
    }
    void folderRecordReadsEachKey()
    {
        QFETCH(QJsonObject, dict);
        const WatchFolder f(dict);
        QTEST(f.badgeText(), "badge");
        QTEST(f.shortPath, "shortPath");
        QTEST(f.enabled, "enabled");
        // Only the empty row checks the remaining defaults, because the other rows set some of
        // these keys.
        if (dict.isEmpty()) {
            QCOMPARE(f.renameCount, 0);
            QVERIFY(!f.exists && !f.readable && f.recent.isEmpty() && f.path.isEmpty());
        }
    }

    void badgeColours()
    {
        QCOMPARE(WatchFolder(QJsonObject{}).badgeColor(), QColor::fromRgbF(0.86f, 0.31f, 0.27f, 1.0f));
        QCOMPARE(WatchFolder(folder("/a")).badgeColor(), QColor::fromRgbF(0.2f, 0.66f, 0.36f, 1.0f));
        // Paused has no fixed colour to compare; the flag tells the view to choose its own.
        QVERIFY(WatchFolder(folder("/a", {{"enabled", false}})).secondaryBadge());
    }

    void cloudNote_data()
    {
        QTest::addColumn<QString>("cloud");
        QTest::addColumn<int>("waiting");
        QTest::addColumn<QString>("note");
        // Without a cloud name the waiting count is ignored, even at 5.
        QTest::newRow("none") << "" << 5 << "";
        QTest::newRow("zero") << "Nextcloud" << 0 << "In Nextcloud.";
        // A count of -2 takes the same branch as 0, so no negative number reaches the text.
        QTest::newRow("negative") << "Nextcloud" << -2 << "In Nextcloud.";
        QTest::newRow("one") << "Dropbox" << 1
                             << "In Dropbox. 1 file has not downloaded yet, so Datewright waits for them.";
        QTest::newRow("twelve") << "rclone" << 12
                                << "In rclone. 12 files have not downloaded yet, so Datewright waits for them.";
        // Four digits show that the number is written without a thousands separator.
        QTest::newRow("no grouping") << "GVFS" << 1234
                                     << "In GVFS. 1234 files have not downloaded yet, so Datewright waits for them.";
    }
    void cloudNote()
    {
        QFETCH(QString, cloud);
        QFETCH(int, waiting);
        QTEST(WatchFolder(folder("/a", {{"cloud", cloud}, {"waiting", waiting}})).cloudNote(), "note");
    }

    void recentEntries()
    {
        // The second entry is an object with a mistyped "ts", so it stays in the list with empty
        // fields. That differs from the stray number further down, which empties the list although
        // the entry before it is good.
        const WatchFolder good(folder(
            "/a", {{"recent", QJsonArray{QJsonObject{{"ts", "2024-03-01T10:20:30"}, {"old", "a.pdf"}, {"new", "b.pdf"}},
                                         QJsonObject{{"ts", 5}}}}}));
        QCOMPARE(good.recent.size(), 2);
        QCOMPARE(good.recent[0].timeText(), QString("2024-03-01 10:20:30"));
        QCOMPARE(good.recent[1].ts, QString());
        QCOMPARE(good.recentList().at(0).toMap().value("new").toString(), QString("b.pdf"));
        const WatchFolder stray(folder("/a", {{"recent", QJsonArray{QJsonObject{{"ts", "x"}}, 3}}}));
        QVERIFY(stray.recent.isEmpty());
        // Three T's show that each one is replaced, not just the one between date and time.
        const WatchRename several{"aTbTc", {}, {}};
        QCOMPARE(several.timeText(), QString("a b c"));
    }

    // The second load finds one preset held and skips that request, giving presets, watch_state,
    // watch_state. The loaded signal still counts one, because the flag is already set the second
    // time.
    void loadFillsPresetsOnceThenState()
    {
        Fixture f;
        f.s.transport->onResult("presets", {{"presets", QJsonArray{QJsonObject{{"name", "Scans"}}}}});
        f.s.transport->onResult("watch_state", state({folder("/d/a"), folder("/d/b")}, "note"));
        QSignalSpy loaded(&f.model, &WatchModel::loadedChanged);
        settle(f.model.load());
        QCOMPARE(f.model.folders().size(), 2);
        QCOMPARE(f.model.presets().size(), 1);
        QVERIFY(f.model.loaded());
        QVERIFY(f.model.watching());
        QCOMPARE(f.model.message(), QString("note"));
        // The panel receives the same folders through apply(), without a request of its own.
        QCOMPARE(f.panel.folders().size(), 2);
        settle(f.model.load());
        QCOMPARE(f.s.transport->methods(), (QStringList{"presets", "watch_state", "watch_state"}));
        QCOMPARE(loaded.count(), 1);
    }

    void failedPresetsStillLoadsTheFolders()
    {
        // A failing task list must not hide the watched folders.
        Fixture f;
        f.s.transport->onError("presets", "library broken");
        f.s.transport->onResult("watch_state", state({folder("/d/a")}));
        settle(f.model.load());
        QVERIFY(f.model.loaded());
        QCOMPARE(f.model.folders().size(), 1);
        // The successful folder reply would clear the failure if load() did not pass the presets
        // error on.
        QCOMPARE(f.model.failure(), QString("library broken"));
        QCOMPARE(f.s.transport->methods(), (QStringList{"presets", "watch_state"}));
    }

    // The first load fills the list and the second one fails, so what is compared afterwards is
    // the state left by the first reply. The presets reply is deliberately empty, which makes both
    // loads ask for it.
    void failedStateKeepsTheList()
    {
        Fixture f;
        f.s.transport->onResult("presets", {{"presets", QJsonArray{}}});
        f.s.transport->onResult("watch_state", state({folder("/d/a")}, "m"));
        settle(f.model.load());
        f.s.transport->forget("watch_state");
        f.s.transport->onError("watch_state", "engine gone");
        settle(f.model.load());
        QCOMPARE(f.model.folders().size(), 1);
        QCOMPARE(f.model.message(), QString("m"));
        QCOMPARE(f.model.failure(), QString("engine gone"));
        // An empty task list is asked for again.
        QCOMPARE(f.s.transport->methods().count("presets"), 2);
    }

    void sendAppliesRepliesAndFailures()
    {
        Fixture f;
        f.s.transport->onError("watch_add", "\"/\" cannot be watched");
        // The failure is read from the model, since send() catches the engine error and its task
        // ends normally.
        settle(f.model.send("watch_add", {{"paths", QJsonArray{"/"}}}));
        QCOMPARE(f.model.failure(), QString("\"/\" cannot be watched"));
        QVERIFY(f.model.folders().isEmpty());

        f.s.transport->onResult("watch_update", state({folder("/d/a", {{"enabled", false}})}));
        settle(f.model.setEnabled("/d/a", false));
        // The applied reply also clears the error left by the refused add.
        QCOMPARE(f.model.failure(), QString());
        QCOMPARE(f.s.transport->requests.last().params,
                 (QJsonObject{{"path", "/d/a"}, {"patch", QJsonObject{{"enabled", false}}}}));
        // The only folder came back disabled, so none is active and all are paused.
        QCOMPARE(f.panel.headline(), QString("All folders paused"));

        // An empty preset name has to reach the engine as an empty string and not be left out of
        // the patch.
        settle(f.model.setPreset("/d/a", ""));
        QCOMPARE(f.s.transport->requests.last().params,
                 (QJsonObject{{"path", "/d/a"}, {"patch", QJsonObject{{"preset", ""}}}}));

        // A reply without folders empties both lists.
        f.s.transport->onResult("watch_remove", QJsonObject{});
        settle(f.model.send("watch_remove", {{"path", "/d/a"}}));
        QVERIFY(f.model.folders().isEmpty());
        QVERIFY(f.panel.folders().isEmpty());
        // The reply has no message either, and that resets the text.
        QCOMPARE(f.model.message(), QString());
    }

    // The add is refused on purpose: the bookmarks must still be stored. Three requests are
    // expected, one add with both paths and then one per folder in the order given.
    void addChosenStoresBookmarksAfterTheAdd()
    {
        Fixture f;
        QTemporaryDir a, b;
        f.s.transport->onError("watch_add", "refused");
        f.s.transport->onResult("bookmark_store", QJsonObject{});
        f.s.transport->fallback = [](const ScriptedTransport::Request&) { return replyLine(QJsonObject{}); };
        f.model.addChosen({a.path(), b.path()});
        // addChosen() hands back no task to wait for, so the request count is polled.
        QTRY_COMPARE(f.s.transport->methods().count(), 3);
        QCOMPARE(f.s.transport->methods().first(), QString("watch_add"));
        QCOMPARE(f.s.transport->requests[0].params.value("paths").toArray(), (QJsonArray{a.path(), b.path()}));
        QCOMPARE(f.s.transport->requests[1].params.value("path").toString(), a.path());
        QCOMPARE(f.s.transport->requests[2].params.value("path").toString(), b.path());
    }

    void drawersToggle()
    {
        Fixture f;
        f.model.toggleDrawer("/a", "edit");
        QCOMPARE(f.model.openMap().value("/a").toString(), QString("edit"));
        f.model.toggleDrawer("/a", "edit");
        QCOMPARE(f.model.openMap().value("/a").toString(), QString(""));
        // Closing keeps the key with an empty value, so a view has to test the value and not the
        // presence of the path.
        QVERIFY(f.model.openMap().contains("/a"));
        f.model.toggleDrawer("/a", "edit");
        // Opening another drawer on the same path replaces the first in one step, and the next
        // call shows that a different path keeps its own drawer.
        f.model.toggleDrawer("/a", "activity");
        f.model.toggleDrawer("/b", "edit");
        QCOMPARE(f.model.openMap().value("/a").toString(), QString("activity"));
        QCOMPARE(f.model.openMap().value("/b").toString(), QString("edit"));
    }

    void favoriteReplacesPresetsOnly()
    {
        Fixture f;
        f.s.transport->onResult("presets", {{"presets", QJsonArray{QJsonObject{{"name", "A"}}}}});
        f.s.transport->onResult("watch_state", state({folder("/d/a")}));
        settle(f.model.load());
        f.s.transport->onResult(
            "preset_favorite",
            {{"presets", QJsonArray{QJsonObject{{"name", "A"}, {"favorite", true}}, QJsonObject{{"name", "B"}}}}});
        settle(f.model.setFavorite("A", true));
        QCOMPARE(f.model.presets().size(), 2);
        // Lookup by name is case-sensitive: "A" is found with its new flag, "a" is not.
        QVERIFY(f.model.preset("A")->favorite);
        QVERIFY(!f.model.preset("a"));
        // The favourite reply carries no folders, yet the one loaded earlier is still there.
        QCOMPARE(f.model.folders().size(), 1);
        f.s.transport->forget("preset_favorite");
        // A "presets" value that is not an array counts as an empty list, not as an error, so the
        // two held presets go away.
        f.s.transport->onResult("preset_favorite", {{"presets", 3}});
        settle(f.model.setFavorite("A", false));
        QVERIFY(f.model.presets().isEmpty());
    }

    // Access is granted to a folder other than the card's. The chosen one must become Ok, the
    // card's must stay Lost, and the difference must show up as a move offer.
    void grantMarksOnlyTheChosenFolder()
    {
        Fixture f;
        f.s.transport->fallback = [](const ScriptedTransport::Request&) { return replyLine(QJsonObject{}); };
        f.s.transport->onResult("presets", {{"presets", QJsonArray{QJsonObject{{"name", "A"}}}}});
        f.s.transport->onResult("watch_state", state({folder("/d/card", {{"readable", false}})}));
        QTemporaryDir chosen;
        // Folder access is one shared object and not part of the fixture, so the starting state is
        // set explicitly.
        FolderAccess::shared().set("/d/card", FolderState{FolderState::Lost, {}});
        settle(f.model.grant("/d/card", chosen.path()));
        QCOMPARE(FolderAccess::shared().byPath().value(chosen.path()).kind, FolderState::Ok);
        QCOMPARE(FolderAccess::shared().byPath().value("/d/card").kind, FolderState::Lost);
        QCOMPARE(f.model.moveOffer().value("to").toString(), chosen.path());

        // Moving adds the chosen folder first, then drops the old one.
        f.s.transport->onResult("watch_add", state({folder("/d/card"), folder(chosen.path())}));
        f.s.transport->onResult("watch_remove", state({folder(chosen.path())}));
        f.model.acceptMove();
        QTRY_COMPARE(f.s.transport->methods().last(), QString("watch_remove"));
        // The last request being sent does not mean its reply was applied, so the folder list is
        // polled as well.
        QTRY_COMPARE(f.model.folders().value(0).path, chosen.path());
        QCOMPARE(f.model.folders().size(), 1);
        QVERIFY(f.model.moveOffer().isEmpty());
        const QStringList methods = f.s.transport->methods();
        // Removal comes second because acceptMove() gives up the old folder only after the new one
        // was added.
        QCOMPARE(methods.mid(methods.size() - 2), (QStringList{"watch_add", "watch_remove"}));
    }

    void headline_data()
    {
        QTest::addColumn<QJsonArray>("folders");
        QTest::addColumn<QString>("headline");
        QTest::newRow("none") << QJsonArray{} << "Not watching anything yet";
        QTest::newRow("one") << QJsonArray{folder("/a")} << "Watching 1 folder";
        QTest::newRow("three") << QJsonArray{folder("/a"), folder("/b"), folder("/c")} << "Watching 3 folders";
        QTest::newRow("paused") << QJsonArray{folder("/a", {{"enabled", false}})} << "All folders paused";
        // The folder has only a path, so it is enabled by default but absent, and the pause
        // wording would be wrong for it.
        QTest::newRow("missing is not paused")
            << QJsonArray{QJsonObject{{"path", "/a"}}} << "No watched folder is present";
        // Active means enabled and present; readability plays no part in the count.
        QTest::newRow("unreadable still counts")
            << QJsonArray{folder("/a", {{"readable", false}})} << "Watching 1 folder";
    }
    void headline()
    {
        QFETCH(QJsonArray, folders);
        MenuBarPanelModel panel(nullptr);
        // The rows go through the same reader as engine replies, so record defaults are part of
        // what is tested.
        panel.setFolders(readWatchFolders({{"folders", folders}}));
        QTEST(panel.headline(), "headline");
        // Ties the two queries together: a first active folder exists exactly when the count is
        // above zero.
        QCOMPARE(panel.firstActive().has_value(), panel.activeCount() > 0);
    }
};

// Supplies a main() with a core application and no GUI, which is enough here because QColor works
// without a GUI application.
QTEST_GUILESS_MAIN(TestWatchModel)
#include "tst_watchmodel.moc"
