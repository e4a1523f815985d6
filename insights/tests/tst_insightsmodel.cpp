/*
 * Checks how InsightsModel turns engine replies into its fields, using a scripted engine and no
 * QML scene. A test scripts answers to the "insights" request, runs load() to its end through
 * settle(), then compares the accessors and sometimes the parameters that were sent. fullReply()
 * is the well-formed base that the malformed cases damage in one place at a time. Scripted answers
 * are used up in the order they were added, so that order is part of each test.
 */
#include "InsightsModel.h"
#include "ScriptedTransport.h"
#include "Settle.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// The fixed sub is not empty, so a sub that was read can be told from one left at its default.
QJsonObject slice(const QString& label, int value)
{
    return {{"label", label}, {"sub", "s"}, {"value", value}};
}

// The four counts in totals differ from one another, so two swapped keys would show. The
// granularity is "day" because the model starts with "month", and a field that was not read would
// otherwise pass.
QJsonObject fullReply()
{
    QJsonArray hours;
    // Only index 15 is non-zero, so hours()[15] == 4 proves the position as well as the value.
    for (int i = 0; i < 24; ++i)
        hours.append(i == 15 ? 4 : 0);
    return {{"range_label", "All time"},
            {"updated", "on 31 Dec 2026 at 20:00 from 3 runs"},
            {"ranges", QJsonArray{QJsonObject{{"key", "week"}, {"label", "This week"}},
                                  QJsonObject{{"key", "all"}, {"label", "All time"}}}},
            {"totals", QJsonObject{{"files", 12345},
                                   {"runs", 3},
                                   {"renamed", 12000},
                                   {"copied", 345},
                                   {"time_saved", "4 days"},
                                   {"time_basis", "At 30 seconds a file."}}},
            {"months", QJsonArray{slice("Nov", 2), slice("Dec", 7)}},
            {"granularity", "day"},
            {"hours", QJsonObject{{"values", hours}, {"peak", "around 3 PM"}}},
            {"kinds", QJsonArray{slice("Renamed in place", 3)}},
            {"extensions", QJsonArray{slice(".pdf", 3)}},
            {"dating", QJsonObject{{"dated", 11},
                                   {"flagged", 2},
                                   {"evidence", QJsonArray{slice("text", 9)}},
                                   {"confidence", QJsonArray{slice("high", 8), slice("low", 3)}},
                                   {"classes", QJsonArray{slice("letter", 5)}}}}};
}

} // namespace

class TestInsightsModel : public QObject {
    Q_OBJECT

    struct Fixture {
        // Declared before the model because the model keeps a reference to this engine: members
        // are built in this order and destroyed in reverse.
        ScriptedEngine s;
        InsightsModel model{s.engine};
        ScriptedTransport& t() { return *s.transport; }
    };

private slots:
    void loadSendsTheRangeAndAppliesEveryField()
    {
        Fixture f;
        // The state before any reply: the default range, nothing loaded and nothing to show.
        QCOMPARE(f.model.range(), QStringLiteral("all"));
        QVERIFY(!f.model.loaded());
        QVERIFY(!f.model.hasData());
        f.t().onResult("insights", fullReply());
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(f.t().requests.last().params, (QJsonObject{{"range", "all"}}));
        QVERIFY(f.model.loaded());
        QCOMPARE(f.model.rangeLabel(), QStringLiteral("All time"));
        QCOMPARE(f.model.ranges().size(), 2);
        // The ranges stay maps with a key and a label rather than becoming slices, so the key is
        // looked up by name.
        QCOMPARE(f.model.ranges()[0].toMap().value("key").toString(), QStringLiteral("week"));
        QCOMPARE(f.model.files(), 12345);
        QCOMPARE(f.model.runs(), 3);
        QCOMPARE(f.model.renamed(), 12000);
        QCOMPARE(f.model.copied(), 345);
        QCOMPARE(f.model.timeSaved(), QStringLiteral("4 days"));
        QCOMPARE(f.model.timeBasis(), QStringLiteral("At 30 seconds a file."));
        QCOMPARE(f.model.points().size(), 2);
        QCOMPARE(f.model.points()[1].label, QStringLiteral("Dec"));
        QCOMPARE(f.model.points()[1].sub, QStringLiteral("s"));
        QCOMPARE(f.model.points()[1].value, 7);
        QCOMPARE(f.model.granularity(), QStringLiteral("day"));
        QCOMPARE(f.model.hours().size(), 24);
        QCOMPARE(f.model.hours()[15], 4);
        QCOMPARE(f.model.peak(), QStringLiteral("around 3 PM"));
        QCOMPARE(f.model.kinds()[0].label, QStringLiteral("Renamed in place"));
        QCOMPARE(f.model.extensions()[0].value, 3);
        QCOMPARE(f.model.dated(), 11);
        QCOMPARE(f.model.flagged(), 2);
        QCOMPARE(f.model.evidence()[0].label, QStringLiteral("text"));
        QCOMPARE(f.model.confidence().size(), 2);
        QCOMPARE(f.model.classes()[0].value, 5);
        QVERIFY(f.model.hasData());

        // The new range has to reach the next request, not only the getter.
        f.model.setRange("week");
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(f.t().requests.last().params, (QJsonObject{{"range", "week"}}));
    }

    // Each malformed part reads as its default and empties what it feeds.
    void malformedPartsReadAsDefaults_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("check");
        // Each row starts again from fullReply(), so the damage done for one row does not leak
        // into the next.
        QJsonObject r = fullReply();
        r.remove("granularity");
        QTest::newRow("no granularity") << r << "granularity";
        r = fullReply();
        // A string where an object belongs must act like a missing object, hence the same check as
        // the next row.
        r["totals"] = "lots";
        QTest::newRow("totals a string") << r << "totals";
        r = fullReply();
        r.remove("totals");
        QTest::newRow("totals missing") << r << "totals";
        r = fullReply();
        // toObject() and toArray() return copies, so the changed array has to be put back into
        // hours, and hours into r, for the edit to count.
        QJsonObject hours = r["hours"].toObject();
        QJsonArray values = hours["values"].toArray();
        // One fraction among 24 values discards the whole list, since dropping a single entry
        // would shift the later hours.
        values[3] = 1.5;
        hours["values"] = values;
        r["hours"] = hours;
        QTest::newRow("an hour not an integer") << r << "hours";
        r = fullReply();
        // The good point "Nov" goes too: one bad entry empties the list instead of being skipped.
        r["months"] = QJsonArray{slice("Nov", 2), 3};
        QTest::newRow("a point not an object") << r << "points";
        r = fullReply();
        r["ranges"] = QJsonArray{QJsonObject{{"key", "week"}}, "all"};
        QTest::newRow("a range not an object") << r << "ranges";
        r = fullReply();
        r.remove("dating");
        QTest::newRow("dating missing") << r << "dating";
    }

    void malformedPartsReadAsDefaults()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, check);
        Fixture f;
        // A good load comes first, so the defaults checked below must have overwritten real
        // values. On a new model they would hold without any reading at all.
        f.t().onResult("insights", fullReply());
        QVERIFY(!settle(f.model.load()).failed);
        // The good answer is dropped first, so that the second load meets the malformed one.
        f.t().forget("insights");
        f.t().onResult("insights", reply);
        QVERIFY(!settle(f.model.load()).failed);
        if (check == "granularity")
            QCOMPARE(f.model.granularity(), QStringLiteral("month"));
        if (check == "totals") {
            QCOMPARE(f.model.files(), 0);
            QCOMPARE(f.model.runs(), 0);
            QCOMPARE(f.model.renamed(), 0);
            QCOMPARE(f.model.copied(), 0);
            QCOMPARE(f.model.timeSaved(), QString());
            QCOMPARE(f.model.timeBasis(), QString());
            QVERIFY(f.model.hasData()); // dated is still 11
        }
        if (check == "hours") {
            QVERIFY(f.model.hours().isEmpty());
            // The peak is read apart from the values and survives their loss.
            QCOMPARE(f.model.peak(), QStringLiteral("around 3 PM"));
        }
        if (check == "points")
            QVERIFY(f.model.points().isEmpty());
        if (check == "ranges")
            QVERIFY(f.model.ranges().isEmpty());
        if (check == "dating") {
            QCOMPARE(f.model.dated(), 0);
            QCOMPARE(f.model.flagged(), 0);
            QVERIFY(f.model.evidence().isEmpty());
            QVERIFY(f.model.confidence().isEmpty());
            QVERIFY(f.model.classes().isEmpty());
        }
        // A malformed part is not a failed load, so no message appears.
        QCOMPARE(f.model.failure(), QString());
    }

    void hasDataFollowsFilesAndDated()
    {
        // Files, dated documents and the expected answer. The reply also has a row in kinds, so
        // the first case shows that such rows do not count as data.
        const QList<std::tuple<int, int, bool>> cases = {{0, 0, false}, {0, 3, true}, {5, 0, true}};
        for (const auto& [files, dated, expected] : cases) {
            Fixture f;
            f.t().onResult("insights", {{"totals", QJsonObject{{"files", files}}},
                                        {"dating", QJsonObject{{"dated", dated}}},
                                        {"kinds", QJsonArray{slice("x", 1)}}});
            QVERIFY(!settle(f.model.load()).failed);
            QCOMPARE(f.model.hasData(), expected);
        }
    }

    void aFailedLoadKeepsTheCountsAndTheNextClearsIt()
    {
        Fixture f;
        // Three answers for three loads: good, failing, good.
        f.t().onResult("insights", fullReply());
        f.t().onError("insights", "The engine stopped.");
        f.t().onResult("insights", fullReply());
        QVERIFY(!settle(f.model.load()).failed);
        // The task itself still ends normally when the engine answers with an error; the error
        // shows only in failure().
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(f.model.failure(), QStringLiteral("The engine stopped."));
        QCOMPARE(f.model.files(), 12345);
        QVERIFY(f.model.loaded());
        QVERIFY(!settle(f.model.load()).failed);
        QCOMPARE(f.model.failure(), QString());
        // A first load that fails still ends loaded.
        Fixture g;
        g.t().onError("insights", "The engine stopped.");
        QVERIFY(!settle(g.model.load()).failed);
        QVERIFY(g.model.loaded());
        QCOMPARE(g.model.failure(), QStringLiteral("The engine stopped."));
    }

    void slicesReadTheirKeysWithFreshIdentities()
    {
        // Identical JSON, yet the two ids must differ, so an id cannot be used to recognise the
        // same row across loads.
        const Slice a = Slice::fromJson({{"label", "Jan"}, {"value", 3}});
        const Slice b = Slice::fromJson({{"label", "Jan"}, {"value", 3}});
        QVERIFY(a.id != b.id);
        // Wrong types are not converted: the number 4 gives an empty label and the string "7"
        // gives 0, not 7.
        const Slice empty = Slice::fromJson({{"label", 4}, {"value", "7"}});
        QCOMPARE(empty.label, QString());
        QCOMPARE(empty.sub, QString());
        QCOMPARE(empty.value, 0);
    }
};

// No window is opened here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestInsightsModel)
#include "tst_insightsmodel.moc"
