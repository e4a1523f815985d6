// The settings model against a scripted engine that keeps its own settings:
// optimistic one-key changes, stale replies, refusals, one-trigger patches and
// re-planning.
#include "CannedReplies.h"
#include "PlanLink.h"
#include "ScriptedTransport.h"
#include "SettingsModel.h"
#include "Settle.h"

#include <QSet>
#include <vector>
#include <QtTest>

namespace {

// The engine's side: values, merged the way the engine merges a patch; a
// value listed in `refused` is refused.
struct FakeSettings {
    // Starting from "system" makes an edit to "dark" or "light" a real change, and the empty
    // trigger object lets the first toggle create its own entry.
    QJsonObject values{{QStringLiteral("appearance"), QStringLiteral("system")},
                       {QStringLiteral("global_review_triggers"), QJsonObject()}};
    // These are values, not keys: with "light" listed, a patch giving "light" to any top-level key
    // is refused. A trigger patch is an object, so it never matches.
    QSet<QString> refused;
    bool replan = false;

    // A settings_state call returns the current values, and any other method is handled as an
    // update. An update without a patch reads as an empty object and changes nothing.
    QString answer(const ScriptedTransport::Request& r)
    {
        if (r.method == QLatin1String("settings_state"))
            return replyLine({{QStringLiteral("values"), values}});
        const QJsonObject patch = r.params.value(QStringLiteral("patch")).toObject();
        for (auto it = patch.begin(); it != patch.end(); ++it) {
            // Refusing before the insert leaves the earlier value in place, which is what the
            // control has to go back to.
            if (it->isString() && refused.contains(it->toString()))
                return errorLine(QStringLiteral("The setting cannot take ") + it->toString() + QLatin1Char('.'));
            // Triggers merge two levels down, by trigger and then by field. With
            // {"locked":{"enabled":true}} held, a patch of {"undated":{"tag_color":"red"}} leaves
            // both entries; a plain insert of the key would lose "locked".
            if (it.key() == QLatin1String("global_review_triggers")) {
                QJsonObject triggers = values.value(it.key()).toObject();
                const QJsonObject given = it->toObject();
                for (auto t = given.begin(); t != given.end(); ++t) {
                    QJsonObject entry = triggers.value(t.key()).toObject();
                    const QJsonObject fields = t->toObject();
                    for (auto f = fields.begin(); f != fields.end(); ++f)
                        entry.insert(f.key(), *f);
                    triggers.insert(t.key(), entry);
                }
                values.insert(it.key(), triggers);
            } else {
                values.insert(it.key(), *it);
            }
        }
        // The reply carries the whole set of values, not just the patched key, so a reply to an
        // early edit can hold old values for later ones.
        return replyLine({{QStringLiteral("values"), values}, {QStringLiteral("replan"), replan}});
    }
};

// Stands in for the rename side: the test sets the phase and whether there are files, then reads
// how often plan() was called.
struct FakeRename : PlanLink {
    QString phaseNow = QStringLiteral("ready");
    bool paths = true;
    int plans = 0;
    QString phase() const override { return phaseNow; }
    bool hasPaths() const override { return paths; }
    QCoro::Task<> plan() override
    {
        ++plans;
        co_return;
    }
};

} // namespace

class TestSettingsModel : public QObject {
    Q_OBJECT
private slots:
    // Each edit signals once when it is made, and a reply may signal again. "accepted" therefore
    // shows "dark" twice: first from the edit, then from the engine's answer.
    void optimisticChanges_data()
    {
        QTest::addColumn<QStringList>("edits");   // sent one after another without waiting
        QTest::addColumn<QStringList>("refused"); // values the engine refuses
        QTest::addColumn<QStringList>("shown");   // the value on screen at each change signal
        QTest::addColumn<QString>("finalValue");
        QTest::addColumn<QString>("failure");
        const QString refusedLight = QStringLiteral("The setting cannot take light.");
        const QString refusedDark = QStringLiteral("The setting cannot take dark.");
        QTest::newRow("accepted") << QStringList{"dark"} << QStringList{} << QStringList{"dark", "dark"} << "dark"
                                  << "";
        // The third entry is the reply to "dark" arriving while "light" is still waiting. It must
        // show "light", or the control would flicker back.
        QTest::newRow("stale reply does not undo the later edit")
            << QStringList{"dark", "light"} << QStringList{} << QStringList{"dark", "light", "light", "light"}
            << "light"
            << "";
        QTest::newRow("refused: the control goes back, the text stays")
            << QStringList{"dark"} << QStringList{"dark"} << QStringList{"dark", "system"} << "system" << refusedDark;
        // The refusal of "dark" adds no signal and leaves no failure text, because "light" has
        // already replaced it: two edits and one accepted reply give three entries.
        QTest::newRow("first refused, second accepted")
            << QStringList{"dark", "light"} << QStringList{"dark"} << QStringList{"dark", "light", "light"} << "light"
            << "";
        // The way back leads to "dark", which the engine accepted in between, and not to "system",
        // the value before both edits.
        QTest::newRow("first accepted, second refused: back to what the engine holds")
            << QStringList{"dark", "light"} << QStringList{"light"} << QStringList{"dark", "light", "light", "dark"}
            << "dark" << refusedLight;
    }

    void optimisticChanges()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, shown);
        QFETCH(QString, finalValue);
        QFETCH(QString, failure);
        ScriptedEngine link;
        FakeSettings engine;
        for (const QString& v : refused)
            engine.refused.insert(v);
        link.transport->fallback = [&](const ScriptedTransport::Request& r) { return engine.answer(r); };
        SettingsModel model(link.engine, nullptr);
        QVERIFY(!settle(model.load()).failed);
        QCOMPARE(model.text("appearance"), QStringLiteral("system"));

        QStringList seen;
        // Reads the value inside the signal, so the list records what a bound control would show
        // at that moment, repeats included.
        connect(&model, &SettingsModel::valuesChanged, [&] { seen.append(model.text("appearance")); });
        // The tasks are kept and settled later, so that every edit is made before the first reply
        // is waited for. Settling inside the first loop would never produce a stale reply.
        std::vector<QCoro::Task<>> running;
        for (const QString& v : edits)
            running.push_back(model.set(QStringLiteral("appearance"), v));
        for (auto& t : running)
            settle(std::move(t));

        QCOMPARE(seen, shown);
        QCOMPARE(model.text("appearance"), finalValue);
        QCOMPARE(model.failure(), failure);
        // Every change went out as a patch of that one key.
        for (const auto& r : link.transport->requests)
            if (r.method == QLatin1String("settings_update"))
                QCOMPARE(r.params.value("patch").toObject().keys(), QStringList{"appearance"});
    }

    // Both toggles live under one settings key, so protecting the key as a whole is not enough:
    // the reply to the first toggle has no "undated" entry yet.
    void twoQuickTriggerTogglesBothHold()
    {
        ScriptedEngine link;
        FakeSettings engine;
        link.transport->fallback = [&](const ScriptedTransport::Request& r) { return engine.answer(r); };
        SettingsModel model(link.engine, nullptr);
        settle(model.load());
        auto first = model.setGlobalTrigger("locked", "enabled", true);
        auto second = model.setGlobalTrigger("undated", "tag_color", QStringLiteral("red"));
        // Nothing has been settled yet, so these two checks see the optimistic values.
        QVERIFY(model.globalTriggerBool("locked", "enabled"));
        QCOMPARE(model.globalTriggerString("undated", "tag_color"), QStringLiteral("red"));
        settle(std::move(first));
        QVERIFY2(model.globalTriggerString("undated", "tag_color") == QLatin1String("red"),
                 "the first reply hid the second toggle");
        settle(std::move(second));
        QVERIFY(model.globalTriggerBool("locked", "enabled"));
        QCOMPARE(model.globalTriggerString("undated", "tag_color"), QStringLiteral("red"));
        const QJsonObject held = engine.values.value("global_review_triggers").toObject();
        QCOMPARE(held.value("locked").toObject().value("enabled"), QJsonValue(true));
        QCOMPARE(held.value("undated").toObject().value("tag_color"), QJsonValue("red"));
        // The second patch names "undated" alone. Sending the whole trigger object would also pass
        // the checks above, but could overwrite entries changed elsewhere.
        const auto& last = link.transport->requests.last();
        QCOMPARE(last.params.value("patch").toObject().value("global_review_triggers").toObject().keys(),
                 QStringList{"undated"});
    }

    // A plan needs three things at once: the engine's replan flag, files to plan, and a phase
    // other than "running" or "scanning". Each row with 0 plans breaks exactly one of them.
    void replansOnlyWhenTheEngineSaysSoAndRenameIsQuiet_data()
    {
        QTest::addColumn<bool>("replan");
        QTest::addColumn<QString>("phase");
        QTest::addColumn<bool>("paths");
        QTest::addColumn<int>("plans");
        QTest::newRow("plan-changing, ready") << true << "ready" << true << 1;
        for (const char* phase : {"idle", "finished", "cancelled"})
            QTest::addRow("plan-changing, %s", phase) << true << phase << true << 1;
        QTest::newRow("plan-changing, running") << true << "running" << true << 0;
        QTest::newRow("plan-changing, scanning") << true << "scanning" << true << 0;
        QTest::newRow("plan-changing, no files") << true << "ready" << false << 0;
        // The test sends the same date_format change for this row too; the engine's flag alone
        // makes the difference, so the model may not decide by key.
        QTest::newRow("appearance only") << false << "ready" << true << 0;
    }

    void replansOnlyWhenTheEngineSaysSoAndRenameIsQuiet()
    {
        QFETCH(bool, replan);
        QFETCH(QString, phase);
        QFETCH(bool, paths);
        QFETCH(int, plans);
        ScriptedEngine link;
        FakeSettings engine;
        engine.replan = replan;
        link.transport->fallback = [&](const ScriptedTransport::Request& r) { return engine.answer(r); };
        FakeRename rename;
        rename.phaseNow = phase;
        rename.paths = paths;
        SettingsModel model(link.engine, &rename);
        // The setting is changed without a load first, so the planning decision rests on the
        // update reply alone.
        QVERIFY(!settle(model.set("date_format", QStringLiteral("yyyyMMdd"))).failed);
        QCOMPARE(rename.plans, plans);
    }

    void everyNetworkFeatureHasItsWarning()
    {
        QCOMPARE(SettingsModel::warningFor("place_lookup"), QStringLiteral("location"));
        QCOMPARE(SettingsModel::warningFor("ai_enabled"), QStringLiteral("ai"));
        QCOMPARE(SettingsModel::warningFor("media_lookup"), QStringLiteral("media"));
        // A key without a warning gives an empty string, which callers can test for.
        QCOMPARE(SettingsModel::warningFor("appearance"), QString());
    }
};

// The model needs an event loop but no display, so this runs on a QCoreApplication.
QTEST_GUILESS_MAIN(TestSettingsModel)
#include "tst_settingsmodel.moc"
