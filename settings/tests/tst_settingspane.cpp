// The Settings pane's side against a scripted engine: which rows a card
// draws, how the engine's texts are read, and what each action sends and
// shows.
#include "CannedReplies.h"
#include "FileManagerService.h"
#include "FolderAccess.h"
#include "Keychain.h"
#include "PlanLink.h"
#include "PrivacyModel.h"
#include "ScriptedTransport.h"
#include "SettingsModel.h"
#include "SettingsPane.h"
#include "Settle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Text that does not parse, or whose top level is not an object, gives an empty object without any
// error, so a typo in a literal shows up as missing values in the test.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(text).object();
}

// Lets a test set the batch's phase and files and count the plans asked for. The defaults, "ready"
// with files, are a batch that may be planned.
struct FakeRename : PlanLink {
    bool paths = true;
    QString phaseNow = QStringLiteral("ready");
    int plans = 0;
    QString phase() const override { return phaseNow; }
    bool hasPaths() const override { return paths; }
    QCoro::Task<> plan() override
    {
        ++plans;
        co_return;
    }
};

// A pane over a scripted engine with the given settings and copy.
struct Bench {
    // The order of these members matters: the pane is built from `s.engine` and is given a pointer
    // to `rename`, so both must be declared before it and are destroyed after it.
    ScriptedEngine s;
    FakeRename rename;
    SettingsPane pane{s.engine, nullptr, nullptr};
    QList<QUrl> opened;

    explicit Bench(const QJsonObject& values = {}, const QJsonArray& groups = {})
    {
        pane.setPlanLink(&rename);
        // Replaces the opening of links and files, so no test starts a desktop program. Returning
        // true reports success; a test that needs the other outcome sets its own function.
        pane.openUrl = [this](const QUrl& url) {
            opened.append(url);
            return true;
        };
        s.transport->onResult("settings_state", {{"values", values}});
        s.transport->onResult("settings_copy", {{"groups", groups}});
        // The pane's load also reads the review texts; an empty list is enough for tests that do
        // not look at them.
        s.transport->onResult("task_copy", {{"groups", QJsonArray()}});
    }
    // Both halves count: the task must end without an error and the model must have taken in the
    // values.
    bool load() { return !settle(pane.loadTask()).failed && pane.model()->loaded(); }
    // The card's rows as "widget:key" with a "|" before each divider.
    QStringList card(const QString& group, bool actionsOnly = false) const
    {
        // For example, a switch "x" below another row becomes "|switch:x". A row without a widget
        // still leaves its divider and key, as in "|:nothing".
        QStringList out;
        for (const QVariant& v : pane.cardRows(group, actionsOnly)) {
            const QVariantMap row = v.toMap();
            out.append((row.value("divider").toBool() ? "|" : "") + row.value("widget").toString() + ":" +
                       row.value("key").toString());
        }
        return out;
    }
};

// Wraps the rows in a single group with the key "g", the one the card tests ask for. Rows that are
// not a JSON array give an empty group.
QJsonArray oneGroup(const char* rows)
{
    return QJsonArray{QJsonObject{{"key", "g"}, {"heading", "G"}, {"rows", QJsonDocument::fromJson(rows).array()}}};
}

} // namespace

class TestSettingsPane : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots, so the short keychain limit is in place
    // before any pane is built.
    void initTestCase() { Keychain::setTimeoutMs(300); }

    // Each row gives the settings, the copy rows as JSON and the card expected from them, written
    // in the form that Bench::card() produces.
    void cardRows_data()
    {
        QTest::addColumn<QJsonObject>("values");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<bool>("actionsOnly");
        QTest::addColumn<QStringList>("drawn");
        // "sep" names no depends_on, so it follows the switch directly above it: shown while
        // media_lookup is true, hidden while it is false.
        const char* switchThenField = R"([{"key":"media_lookup","kind":"switch"},{"key":"sep","kind":"field"},
                                          {"key":"x","kind":"switch"}])";
        QTest::newRow("field under a switch that is on")
            << json(R"({"media_lookup":true})") << switchThenField << false
            << QStringList{"switch:media_lookup", "|field:sep", "|switch:x"};
        QTest::newRow("switch off hides the field, the divider moves on")
            << json(R"({"media_lookup":false})") << switchThenField << false
            << QStringList{"switch:media_lookup", "|switch:x"};
        // With no switch above it there is nothing to follow, so the field is drawn even though no
        // settings are held.
        QTest::newRow("a first field always shows")
            << QJsonObject{} << R"([{"key":"sep","kind":"field"}])" << false << QStringList{"field:sep"};
        // Only a boolean true satisfies depends_on. "s" holds the string "yes", and "missing" and
        // "s2" are not in the values, so all three rows disappear.
        QTest::newRow("depends_on a string or nothing hides")
            << json(R"({"s":"yes"})")
            << R"([{"key":"a","depends_on":"s"},{"key":"b","depends_on":"missing"},{"key":"c","depends_on":"s2"}])"
            << false << QStringList{};
        QTest::newRow("depends_on true shows")
            << json(R"({"on":true})") << R"([{"key":"a","depends_on":"on"}])" << false << QStringList{"switch:a"};
        // Kinds are matched exactly: "pick" gives a pick, while "Pick" falls back to a switch just
        // as a missing kind does. For place_lookup the key wins over the kind it was given.
        QTest::newRow("kinds: missing is a switch, place_lookup by key, secure whatever its key")
            << QJsonObject{} << R"([{"key":"a"},{"key":"place_lookup","kind":"switch"},{"key":"other","kind":"secure"},
                  {"key":"p","kind":"pick"},{"key":"q","kind":"Pick"}])"
            << false << QStringList{"switch:a", "|place:place_lookup", "|secure:other", "|pick:p", "|switch:q"};
        QTest::newRow("an action without an operation keeps only its divider")
            << QJsonObject{}
            << R"([{"key":"a"},{"key":"nothing","kind":"action"},{"key":"backup_folder","kind":"action"}])" << false
            << QStringList{"switch:a", "|:nothing", "|action:backup_folder"};
        // On an action card the key decides, so export_settings is drawn despite its kind
        // "switch", and depends_on is not applied. The divider follows the position in the copy:
        // export_settings is second there and gets one, although it is the first row drawn.
        QTest::newRow("action card: unknown actions leave nothing, position decides the divider")
            << QJsonObject{} << R"([{"key":"nothing","kind":"action"},{"key":"export_settings","kind":"switch"},
                  {"key":"import_settings","kind":"action","depends_on":"off"}])"
            << true << QStringList{"|action:export_settings", "|action:import_settings"};
    }
    void cardRows()
    {
        QFETCH(QJsonObject, values);
        QFETCH(QString, rows);
        QFETCH(bool, actionsOnly);
        Bench b(values, oneGroup(rows.toUtf8().constData()));
        QVERIFY(b.load());
        // QTEST compares with the "drawn" column of the current row, which is why that column is
        // not fetched above.
        QTEST(b.card("g", actionsOnly), "drawn");
        // A group the copy does not have gives empty results instead of an error.
        QVERIFY(b.card("absent").isEmpty());
        QVERIFY(b.pane.copyGroup("absent").isEmpty());
    }

    // A value changed in the model shows or hides dependent rows at once.
    void dependentRowFollowsTheSwitch()
    {
        Bench b(
            json(R"({"media_lookup":true})"),
            oneGroup(
                R"([{"key":"media_lookup","kind":"switch"},{"key":"k","kind":"secure","depends_on":"media_lookup"}])"));
        QVERIFY(b.load());
        QCOMPARE(b.card("g"), (QStringList{"switch:media_lookup", "|secure:k"}));
        // The canned reply agrees with the change made next, so the model would end at the same
        // value once it arrived.
        b.s.transport->onResult("settings_update", {{"values", json(R"({"media_lookup":false})")}});
        // The change is not waited for. The card on the next line must already be right from the
        // optimistic value, before any reply.
        b.pane.model()->change("media_lookup", false);
        QCOMPARE(b.card("g"), QStringList{"switch:media_lookup"});
    }

    // Copy from the engine is read by type: a wrong or missing text becomes empty, a missing kind
    // becomes "switch", and the description comes out as "note".
    void copyTexts()
    {
        Bench b({}, QJsonArray{QJsonObject{{"key", "g"},
                                           {"heading", 5},
                                           {"rows", QJsonArray{json(R"({"key":"r","label":"L","description":"D",
                                                                  "badges":{"on":"On","off":3}})"),
                                                               json(R"({"key":"t","badges":{"on":"On"}})")}}}});
        QVERIFY(b.load());
        const QVariantMap group = b.pane.copyGroup("g");
        QCOMPARE(group.value("heading").toString(), QString());
        QCOMPARE(group.value("blurb").toString(), QString());
        const QVariantMap r = b.pane.copyRow("r");
        QCOMPARE(r.value("kind").toString(), QString("switch"));
        QCOMPARE(r.value("note").toString(), QString("D"));
        // One bad entry drops the whole badge map: "off" is 3, so "on" is not kept either. Row "t"
        // has just the one string and keeps it.
        QVERIFY(r.value("badges").toMap().isEmpty()); // not all strings
        QCOMPARE(b.pane.copyRow("t").value("badges").toMap().value("on").toString(), QString("On"));

        // A later reply without groups keeps the texts.
        b.s.transport->forget("settings_copy");
        // This reply has no "groups" at all, which is different from an empty list. The load still
        // has to succeed.
        b.s.transport->onResult("settings_copy", {});
        QVERIFY(b.load());
        QVERIFY(!b.pane.copyRow("r").isEmpty());
    }

    // Labels are taken from the "review" group alone: "x" has a label in "other", yet its caller
    // gets the fallback. A row without a key is passed over, and of two rows with the same key the
    // later one wins.
    void reviewCopy()
    {
        Bench b;
        // The Bench constructor has already set an empty reply for this method, so it is removed
        // before the real one is added.
        b.s.transport->forget("task_copy");
        b.s.transport->onResult(
            "task_copy",
            {{"groups", QJsonArray{json(R"({"key":"other","rows":[{"key":"x","label":"no"}]})"),
                                   json(R"({"key":"review","rows":[{"key":"review_tag_color","label":"Colour"},
                                                                {"label":"no key"},{"key":"review_tag_color","label":"Later"}]})")}}});
        QVERIFY(b.load());
        QCOMPARE(b.pane.reviewLabel("review_tag_color", "fallback"), QString("Later"));
        QCOMPARE(b.pane.reviewLabel("x", "fallback"), QString("fallback"));
        QCOMPARE(b.pane.reviewLabel("review_triggers_heading", "Review triggers"), QString("Review triggers"));
    }

    // Columns give the action, the engine's raw reply line, the two texts expected afterwards and
    // the number of plans. Raw lines allow replies with fields that are missing or of the wrong
    // type.
    void actions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reply");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("plans");
        QTest::newRow("no places") << "forget_places"
                                   << R"({"ok":true,"result":{"removed":0}})"
                                   << "There were no remembered places."
                                   << "" << 0;
        QTest::newRow("places missing") << "forget_places"
                                        << R"({"ok":true,"result":{}})"
                                        << "There were no remembered places."
                                        << "" << 0;
        // A count sent as text is not converted: "3" is read as 0, so the message is the one for
        // no places.
        QTest::newRow("places not a number") << "forget_places"
                                             << R"({"ok":true,"result":{"removed":"3"}})"
                                             << "There were no remembered places."
                                             << "" << 0;
        // One place has its own wording; from two on, the number goes with the plural, as in the
        // row with 12.
        QTest::newRow("one place") << "forget_places"
                                   << R"({"ok":true,"result":{"removed":1}})"
                                   << "1 remembered place forgotten."
                                   << "" << 0;
        QTest::newRow("places") << "forget_places"
                                << R"({"ok":true,"result":{"removed":12}})"
                                << "12 remembered places forgotten."
                                << "" << 0;
        // Titles are reported without a number, so the 4 in the reply does not appear.
        QTest::newRow("titles") << "forget_media_titles"
                                << R"({"ok":true,"result":{"removed":4}})"
                                << "Remembered titles forgotten."
                                << "" << 0;
        QTest::newRow("cache cleared, batch planned again") << "clear_date_cache"
                                                            << R"({"ok":true,"result":{"message":"Cleared."}})"
                                                            << "Cleared."
                                                            << "" << 1;
        // The empty message replaces "before", and planning does not depend on whether there is a
        // text to show.
        QTest::newRow("cache reply without a message still plans") << "clear_date_cache"
                                                                   << R"({"ok":true,"result":{}})"
                                                                   << ""
                                                                   << "" << 1;
        // The old message stays and the error goes to failure(). The dates have not been cleared,
        // so planning again would serve no purpose.
        QTest::newRow("a failed clear does not plan") << "clear_date_cache"
                                                      << R"({"ok":false,"error":"The store is locked."})"
                                                      << "before"
                                                      << "The store is locked." << 0;
        QTest::newRow("reset: text as sent") << "reset_warnings"
                                             << R"({"ok":true,"result":{"message":"Warnings back."}})"
                                             << "Warnings back."
                                             << "" << 0;
        // A reset without a usable text says "Done.", where the cache action above leaves the
        // message empty.
        QTest::newRow("reset: no text") << "reset_auto_setup"
                                        << R"({"ok":true,"result":{}})"
                                        << "Done."
                                        << "" << 0;
        QTest::newRow("reset: a number is no text") << "reset_auto_setup"
                                                    << R"({"ok":true,"result":{"message":3}})"
                                                    << "Done."
                                                    << "" << 0;
        QTest::newRow("reset failed") << "reset_warnings"
                                      << R"({"ok":false,"error":"No."})"
                                      << "before"
                                      << "No." << 0;
    }
    void actions()
    {
        QFETCH(QString, action);
        QFETCH(QString, reply);
        QFETCH(int, plans);
        Bench b;
        QVERIFY(b.load());
        // A known earlier message tells an action that cleared the text from one that never
        // touched it: the failing rows expect "before" to survive.
        b.pane.model()->setMessage("before");
        // All the reset actions share one engine method, and the rest of the name goes along as
        // "what".
        const QString method = action.startsWith("reset_") ? QStringLiteral("reset") : action;
        b.s.transport->onLine(method, reply);
        settle(b.pane.runActionTask(action));
        QTEST(b.pane.model()->message(), "message");
        QTEST(b.pane.model()->failure(), "failure");
        QCOMPARE(b.rename.plans, plans);
        const auto& sent = b.s.transport->requests;
        // Searches by method, because loading has already sent requests and a successful reset
        // sends more afterwards.
        const auto call = std::find_if(sent.begin(), sent.end(), [&](const auto& r) { return r.method == method; });
        QVERIFY(call != sent.end());
        if (method == "reset")
            QCOMPARE(call->params.value("what").toString(), action.mid(6));
        else
            QVERIFY(call->params.isEmpty());
    }

    // Clearing the cache plans the batch again only while nothing scans or runs, and only with files.
    void clearingTheCachePlansOnlyAQuietBatch()
    {
        struct Case {
            const char* phase;
            bool paths;
            int plans;
        };
        // The first five cases have files and differ in phase; the last has a quiet phase but no
        // files. Between them they test the two conditions separately.
        for (const Case c : {Case{"idle", true, 1}, Case{"finished", true, 1}, Case{"cancelled", true, 1},
                             Case{"running", true, 0}, Case{"scanning", true, 0}, Case{"ready", false, 0}}) {
            Bench b;
            QVERIFY(b.load());
            // The phase is set after the load but before the action, so the pane has to ask for it
            // when the action runs.
            b.rename.phaseNow = QString::fromLatin1(c.phase);
            b.rename.paths = c.paths;
            b.s.transport->onResult("clear_date_cache", {{"message", "Cleared."}});
            settle(b.pane.runActionTask("clear_date_cache"));
            QCOMPARE(b.rename.plans, c.plans);
            // The engine's text is shown in every case, also when the batch was not planned again.
            QCOMPARE(b.pane.model()->message(), QString("Cleared."));
        }
    }

    // A reset that worked reads everything again; one that failed does not.
    void resetReloadsOnlyAfterSuccess()
    {
        Bench b;
        QVERIFY(b.load());
        b.s.transport->onLine("reset", errorLine("No."));
        // Counting from here keeps the reads made while loading out of the comparison.
        const int before = b.s.transport->methods().count("settings_state");
        settle(b.pane.resetTask("presets"));
        QCOMPARE(b.s.transport->methods().count("settings_state"), before);
        // The error reply has to go first, or the second reset could meet it again.
        b.s.transport->forget("reset");
        b.s.transport->onResult("reset", {{"message", "Restored."}});
        settle(b.pane.resetTask("presets"));
        // Exactly one more read is expected. The message checked next must also outlive that
        // reload.
        QCOMPARE(b.s.transport->methods().count("settings_state"), before + 1);
        QCOMPARE(b.pane.model()->message(), QString("Restored."));
    }

    // The walkthrough comes back after the reset call, also when it failed.
    void welcomeAfterTheOnboardingReset()
    {
        // One pass gets an accepted reset and the other a refused one; both expect the same
        // signal.
        for (const QString& line : {replyLine({}), errorLine("No.")}) {
            Bench b;
            QVERIFY(b.load());
            b.s.transport->onLine("reset", line);
            QStringList seenWhenShown;
            // The lambda copies the methods sent so far at the moment the signal is emitted. Had
            // the walkthrough been requested before the reset call, the copy would lack "reset";
            // had it not been requested at all, the list would be empty. Either way the check
            // below fails.
            connect(&b.pane, &SettingsPane::welcomeRequested, &b.pane,
                    [&] { seenWhenShown = b.s.transport->methods(); });
            settle(b.pane.runActionTask("reset_onboarding"));
            QVERIFY(seenWhenShown.contains("reset"));
        }
    }

    // The tray setting goes off before the reset is asked for, and stays off when it fails.
    void permissionsResetTurnsTheTrayOffFirst()
    {
        // The icon starts on, so that switching it off is a real change which has to be sent.
        Bench b(json(R"({"menu_bar_icon":true})"));
        QVERIFY(b.load());
        b.s.transport->onResult("settings_update", {{"values", json(R"({"menu_bar_icon":false})")}});
        // The reset is made to fail on purpose, to show that the tray setting is not turned back
        // on afterwards.
        b.s.transport->onLine("reset", errorLine("No."));
        QSignalSpy hidden(&b.pane, &SettingsPane::trayHidden);
        settle(b.pane.resetTask("permissions"));
        QCOMPARE(hidden.count(), 1);
        const QStringList methods = b.s.transport->methods();
        // indexOf gives -1 for a method that was never sent, and -1 would pass the order check on
        // the next line, so presence is checked first.
        QVERIFY(methods.indexOf("settings_update") >= 0);
        QVERIFY(methods.indexOf("settings_update") < methods.indexOf("reset"));
        // The position in methods() is used as the index into `requests`, which relies on both
        // lists keeping the same order.
        QCOMPARE(b.s.transport->requests[methods.indexOf("settings_update")].params,
                 json(R"({"patch":{"menu_bar_icon":false}})"));
        QVERIFY(!b.pane.model()->flag("menu_bar_icon"));
        QCOMPARE(b.pane.model()->failure(), QString("No."));
    }

    // The two signals carry different names: a confirmation gets the action without "reset_",
    // while a file panel gets the whole action name.
    void confirmationsAndPanelsAskFirst_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("panel");
        QTest::newRow("presets") << "reset_presets"
                                 << "presets"
                                 << "";
        QTest::newRow("everything") << "reset_everything"
                                    << "everything"
                                    << "";
        QTest::newRow("permissions") << "reset_permissions"
                                     << "permissions"
                                     << "";
        QTest::newRow("export") << "export_settings"
                                << ""
                                << "export_settings";
        QTest::newRow("import") << "import_presets"
                                << ""
                                << "import_presets";
    }
    void confirmationsAndPanelsAskFirst()
    {
        QFETCH(QString, action);
        Bench b;
        QVERIFY(b.load());
        // Taken after the load, so any request the action sends itself would change the size.
        const int sent = int(b.s.transport->requests.size());
        QSignalSpy confirm(&b.pane, &SettingsPane::confirm);
        QSignalSpy panel(&b.pane, &SettingsPane::chooseFile);
        settle(b.pane.runActionTask(action));
        QCOMPARE(b.s.transport->requests.size(), sent); // nothing before the user says so
        // A signal that never came is read as an empty string, so each row also checks that the
        // other question was not asked.
        QTEST(confirm.isEmpty() ? QString() : confirm.first().first().toString(), "confirm");
        QTEST(panel.isEmpty() ? QString() : panel.first().first().toString(), "panel");
    }

    void backupFolderOpensOnlyAFolderThatExists()
    {
        QTemporaryDir dir;
        // Three answers from the engine: a folder that exists, a path inside it that was never
        // created, and an empty path. Just the first may be opened.
        for (const QString& path : {dir.path(), dir.filePath("gone"), QString()}) {
            Bench b;
            QVERIFY(b.load());
            b.s.transport->onResult("backup_folder", {{"path", path}});
            settle(b.pane.runActionTask("backup_folder"));
            QCOMPARE(b.opened.size(), path == dir.path() ? 1 : 0);
            if (!b.opened.isEmpty())
                QCOMPARE(b.opened[0], QUrl::fromLocalFile(dir.path()));
        }
    }

    // The rules file opens in the desktop's editor; lines that cannot be used are named.
    void dateRulesOpenAndNameTheirBadLines()
    {
        QTemporaryDir dir;
        // The space in the name checks that the path is turned into a URL properly and not pasted
        // together as text.
        const QString file = dir.filePath("Date rules.txt");
        QFile f(file);
        // Opening for writing creates the file, which can stay empty: the problems come from the
        // scripted reply and not from its content.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        struct Case {
            QJsonArray problems;
            QString failure;
        };
        // The first problem is quoted and the rest are counted. Two problems give "One more line",
        // three give "2 more lines", and none leaves the failure empty.
        const Case cases[] = {
            {{}, ""},
            {{"Line 2 of the date rules: x."}, "Line 2 of the date rules: x."},
            {{"Line 2: x.", "Line 4: y."}, "Line 2: x. One more line cannot be used either."},
            {{"Line 2: x.", "Line 4: y.", "Line 9: z."}, "Line 2: x. 2 more lines cannot be used either."},
        };
        for (const Case& c : cases) {
            Bench b;
            QVERIFY(b.load());
            b.s.transport->onResult("open_date_rules", {{"path", file}, {"problems", c.problems}});
            settle(b.pane.runActionTask("open_date_rules"));
            // The editor opens whether or not there are bad lines, since that is where the user
            // can correct them.
            QCOMPARE(b.opened, QList<QUrl>{QUrl::fromLocalFile(file)});
            QCOMPARE(b.pane.model()->failure(), c.failure);
            QVERIFY(b.pane.model()->message().isEmpty());
        }
        // No editor opens it: the pane says where it is.
        Bench b;
        QVERIFY(b.load());
        // Replaces the recording function from Bench with one that reports that nothing could open
        // the file.
        b.pane.openUrl = [](const QUrl&) { return false; };
        b.s.transport->onResult("open_date_rules", {{"path", file}, {"problems", QJsonArray()}});
        settle(b.pane.runActionTask("open_date_rules"));
        // Checks just that the path is in the text, so the wording around it can change freely.
        QVERIFY2(b.pane.model()->message().contains(file), qPrintable(b.pane.model()->message()));
    }

    void privacyPageReadsEachListWholeOrNotAtAll()
    {
        using L = QVariantList;
        QCOMPARE(PrivacyModel::sectionsFrom({}), L{});
        // The 3 is not an object, so the whole list is given up, including the good section "A"
        // before it.
        QCOMPARE(PrivacyModel::sectionsFrom(json(R"({"sections":[{"heading":"A"},3]})")), L{});
        // The first section is well formed apart from an item whose title is a number. The second
        // has a wrong heading, a body with a number in it and an item that is plain text, so each
        // of its parts should come out empty while the section itself stays.
        const QVariantList s = PrivacyModel::sectionsFrom(json(R"({"sections":[
            {"heading":"Kept","body":["One.","Two."],"items":[{"title":"Folder","body":"~/x","reveal":true,"mono":true},
                                                             {"title":5}]},
            {"heading":7,"body":["ok",2],"items":[{"title":"a"},"b"]}]})"));
        QCOMPARE(s.size(), 2);
        const QVariantMap first = s[0].toMap();
        // The engine's "body" list is handed on under the name "paragraphs".
        QCOMPARE(first.value("paragraphs").toList(), (L{"One.", "Two."}));
        const QVariantList items = first.value("items").toList();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].toMap().value("reveal").toBool(), true);
        QCOMPARE(items[0].toMap().value("mono").toBool(), true);
        // An item that is an object keeps its place in the list; its unusable title becomes empty
        // and the missing "reveal" reads as false.
        QCOMPARE(items[1].toMap().value("title").toString(), QString());
        QCOMPARE(items[1].toMap().value("reveal").toBool(), false);
        const QVariantMap second = s[1].toMap();
        QCOMPARE(second.value("heading").toString(), QString());
        // "ok" was a valid paragraph, but it shares its list with a number, so no paragraph is
        // kept. The same goes for item "a" next to "b".
        QVERIFY(second.value("paragraphs").toList().isEmpty());
        QVERIFY(second.value("items").toList().isEmpty());
        QCOMPARE(PrivacyModel::expandedPath("~/Documents"), QDir::homePath() + "/Documents");
        // A tilde stands for the home folder at the start of the path, and further in it is an
        // ordinary character.
        QCOMPARE(PrivacyModel::expandedPath("/tmp/~x"), QString("/tmp/~x"));
    }

    void privacyPageAsksItsMethodAndKeepsThePageOnFailure()
    {
        ScriptedEngine s;
        s.transport->onResult("acknowledgements_page", json(R"({"title":"Open source","sections":[{"heading":"A"}]})"));
        PrivacyModel model(s.engine);
        // The endpoint decides which engine method the load calls, so it has to be set before
        // loadTask(). The method list checked below shows that nothing else was asked.
        model.setEndpoint("acknowledgements_page");
        settle(model.loadTask());
        QCOMPARE(s.transport->methods(), QStringList{"acknowledgements_page"});
        QCOMPARE(model.title(), QString("Open source"));
        // The good reply is removed so that the second load gets the error.
        s.transport->forget("acknowledgements_page");
        s.transport->onError("acknowledgements_page", "The engine stopped.");
        settle(model.loadTask());
        QCOMPARE(model.failure(), QString("The engine stopped."));
        QCOMPARE(model.title(), QString("Open source"));
        // The section from the first load is still there, so a failed refresh leaves something to
        // read next to the error.
        QCOMPARE(model.sections().size(), 1);
    }

    // A lost folder chosen again where it now is counts as found; two chosen elsewhere do not.
    void regrantingALostFolder()
    {
        // This object is shared by the whole process, so states left by one pass would be seen by
        // the next. It is cleared at the start of each pass and once more at the end.
        FolderAccess& access = FolderAccess::shared();
        QTemporaryDir a, b;
        for (const int chosen : {1, 2}) {
            access.clear();
            // One folder is lost and one is fine. The second must not be taken for something that
            // needs replacing.
            access.set("/gone/Scans", FolderState::lost());
            access.set("/home/me/Inbox", FolderState::ok());
            Bench bench;
            QVERIFY(bench.load());
            bench.s.transport->onResult("bookmark_store", {});
            // The temporary folders have names of their own, so a single choice cannot be matched
            // to "Scans" by name; it counts because one folder was lost and one was chosen.
            const QStringList paths = chosen == 1 ? QStringList{a.path()} : QStringList{a.path(), b.path()};
            const int loads = int(bench.s.transport->methods().count("settings_state"));
            settle(bench.pane.regrantTask(paths));
            // Each chosen folder is stored with a call of its own, always in the role "watch".
            QCOMPARE(bench.s.transport->methods().count("bookmark_store"), chosen);
            for (const auto& r : bench.s.transport->requests)
                if (r.method == "bookmark_store")
                    QCOMPARE(r.params.value("role").toString(), QString("watch"));
            // With two folders chosen it is unclear which one replaces "/gone/Scans", so that one
            // stays lost, although both new folders are stored.
            QCOMPARE(access.lost().isEmpty(), chosen == 1);
            QVERIFY(access.byPath().value(a.path()) == FolderState::ok());
            // The settings are read once more after the whole batch, not once for each folder.
            QCOMPARE(bench.s.transport->methods().count("settings_state"), loads + 1);

            QStringList shown;
            // Catches the paths that would otherwise be shown in a file manager. The list has to
            // be sorted and as long as the access table.
            bench.pane.revealPaths = [&](const QStringList& p) { shown = p; };
            bench.pane.showAllowedFolders();
            QVERIFY(std::is_sorted(shown.begin(), shown.end()));
            QCOMPARE(shown.size(), int(access.byPath().size()));
        }
        access.clear();
    }

    void pickWidths()
    {
        // The key is compared exactly, so "language" gives 280 and "Language" gives 260.
        QCOMPARE(SettingsPane::pickWidth("language"), 280);
        QCOMPARE(SettingsPane::pickWidth("Language"), 260);
        QCOMPARE(SettingsPane::pickWidth("day_first"), 320);
        QCOMPARE(SettingsPane::pickWidth("undated_mode"), 300);
        QCOMPARE(SettingsPane::pickWidth("date_format"), 200);
    }

    // Installed only when every integration file is there and starts a program that exists.
    void quickActionInstalledChecksItsFiles()
    {
        QTemporaryDir data;
        // Has to come before the first check: it points the data folder at an empty temporary one,
        // so the test neither sees nor changes integrations the user has installed. The variable
        // stays set for the rest of the process.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        QVERIFY(!SettingsPane::quickActionInstalled());
        const QString program = data.filePath("datewright");
        QFile p(program);
        QVERIFY(p.open(QIODevice::WriteOnly));
        p.write("#!/bin/sh\n");
        p.close();
        // A newly written file is not executable, and the integrations need a program that can be
        // started.
        p.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QString error;
        // Returns the files it wrote; an empty list means failure, with the reason in `error`.
        const QStringList written = FinderService(nullptr).installIntegrations(program, true, &error);
        QVERIFY2(!written.isEmpty(), qPrintable(error));
        QVERIFY(SettingsPane::quickActionInstalled());
        // Taking away one file is enough, since a partly installed integration must not count as
        // installed.
        QFile::remove(written.first());
        QVERIFY(!SettingsPane::quickActionInstalled());
        // Puts the missing file back, so that the last step depends on the program alone.
        FinderService(nullptr).installIntegrations(program, true, &error);
        QVERIFY(SettingsPane::quickActionInstalled());
        QFile::remove(program); // the files start a program that is gone
        QVERIFY(!SettingsPane::quickActionInstalled());
    }
};

// The pane belongs to the user interface, so this test runs with the fuller application object and
// not the guiless one.
QTEST_MAIN(TestSettingsPane)
#include "tst_settingspane.moc"
