// The Insights pane rendered offscreen against a scripted engine, in light
// and dark at the default and the minimum size, and the geometry of its
// charts.
#include "InsightsModel.h"
#include "ScriptedTransport.h"
#include "ViewItems.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickView>
#include <QFontMetricsF>
#include <QtTest>

namespace {

// Leaves out sub, which the model then reads as an empty string.
QJsonObject slice(const QString& label, int value)
{
    return {{"label", label}, {"value", value}};
}

// The default answer for a scene. Its counts are large enough to need digit grouping, so the
// formatting of the tiles and sentences is tested too.
QJsonObject reply()
{
    QJsonArray hours;
    // A hump over hours 8 to 18: hour 8 gives 1 * 11 = 11, hour 13 gives 6 * 6 = 36 and hour 18
    // gives 11 * 1 = 11. The largest falls at 13, which agrees with the "around 1 PM" sent as the
    // peak.
    for (int i = 0; i < 24; ++i)
        hours.append(i >= 8 && i <= 18 ? (i - 7) * (19 - i) : 0);
    // May is 0, so the rendered chart also has an empty month between full ones.
    QJsonArray months;
    for (const auto& [label, value] : QList<std::pair<QString, int>>{
             {"Jan", 40}, {"Feb", 12}, {"Mar", 90}, {"Apr", 60}, {"May", 0}, {"Jun", 30}, {"Jul", 75}})
        months.append(slice(label, value));
    return {
        {"range_label", "All time"},
        {"updated", "on 31 Dec 2026 at 20:00 from 9 runs"},
        {"ranges", QJsonArray{QJsonObject{{"key", "week"}, {"label", "This week"}},
                              QJsonObject{{"key", "all"}, {"label", "All time"}}}},
        {"totals", QJsonObject{{"files", 12345},
                               {"runs", 9},
                               {"time_saved", "4 days"},
                               {"time_basis", "The time saved is reckoned at 30 seconds a file."}}},
        {"months", months},
        {"granularity", "month"},
        {"hours", QJsonObject{{"values", hours}, {"peak", "around 1 PM"}}},
        {"kinds", QJsonArray{slice("Renamed in place", 9000), slice("Copied", 3345)}},
        {"extensions", QJsonArray{slice(".pdf", 8000), slice(".jpg", 3000), slice(".eml", 1345)}},
        {"dating",
         QJsonObject{{"dated", 12000},
                     {"flagged", 1234},
                     {"evidence", QJsonArray{slice("text", 7000), slice("exif", 3000), slice("metadata", 2000)}},
                     {"confidence", QJsonArray{slice("high", 9000), slice("medium", 2000), slice("low", 1000)}},
                     {"classes", QJsonArray{slice("letter", 6000), slice("invoice", 4000), slice("photo", 2000)}}}}};
}

// Builds chart input in the shape QML receives from the model, without needing one. The values 3
// and 7 become P0 with 3 and P1 with 7, so a summary that names a label also reveals the index.
QVariantList points(const QList<int>& values)
{
    QVariantList out;
    for (int i = 0; i < values.size(); ++i)
        out.append(QVariantMap{{"label", QStringLiteral("P%1").arg(i)}, {"value", values[i]}});
    return out;
}

} // namespace

// Works on two scenes: the whole pane, bound to a real model over a scripted engine, and a bare
// set of charts whose properties are set directly, so that their geometry can be checked with
// exact numbers.
class TestInsightsViews : public QObject {
    Q_OBJECT

    struct Scene {
        // The order of these members matters. The view is destroyed first, while the model its QML
        // is bound to still exists, and the model goes before the engine it refers to.
        ScriptedEngine s;
        ScriptedTransport& replies = *s.transport;
        InsightsModel model{s.engine};
        QQuickView view;

        explicit Scene(bool dark, QSize size = {900, 760}, const QJsonObject& answer = reply())
        {
            // The answer is scripted before the QML is loaded, because the scene starts the first
            // load by itself and must find a reply waiting.
            replies.onResult("insights", answer);
            // Imports are resolved while the source loads, so the path has to be added before
            // setSource().
            view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            // Initial properties take effect only when the root object is created, so they too
            // must precede setSource().
            view.setInitialProperties({{"insightsModel", QVariant::fromValue(&model)}, {"dark", dark}});
            view.setSource(QUrl::fromLocalFile(QStringLiteral(INSIGHTS_SCENE)));
            // Makes the root item follow the window, so that the size given to the scene is the
            // size the pane is laid out in.
            view.setResizeMode(QQuickView::SizeRootObjectToView);
            view.resize(size);
        }
        QQuickItem* item(const QString& name) const { return find(view.rootObject(), name); }
        // The item must exist, since the result of the lookup is used directly.
        QString text(const QString& name) const { return item(name)->property("text").toString(); }
        // Gives false at once if the QML did not load, otherwise waits for the window and then for
        // the first load to end. The items may still lag behind the model at that point, so
        // callers wait for the body they expect with QTRY_VERIFY or QTRY_COMPARE. Calling it on a
        // window already shown does no harm.
        bool show()
        {
            if (view.status() != QQuickView::Ready)
                return false;
            view.show();
            return QTest::qWaitForWindowExposed(&view) && QTest::qWaitFor([this] { return model.loaded(); });
        }
    };

private slots:
    // Turns every warning, QML binding errors included, into a failure. The setting lasts for one
    // test function only, so it is renewed here and not made once in initTestCase().
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void render_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        // The row names also become part of the screenshot names, so they must stay distinct.
        QTest::newRow("light") << false << QSize(900, 760);
        QTest::newRow("dark") << true << QSize(900, 760);
        QTest::newRow("light-minimum") << false << QSize(660, 560);
        QTest::newRow("dark-minimum") << true << QSize(660, 560);
    }

    void render()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        Scene scene(dark, size);
        QVERIFY(scene.show());
        // The report appears only after the bindings have followed the model, so this waits before
        // any text is read.
        QTRY_VERIFY(shown(scene.view.rootObject(), "report"));
        // The digit grouping depends on the locale, for example 12,345 in English, so the expected
        // text is formed with QLocale as well.
        QCOMPARE(scene.item("filesTile")->property("value").toString(), QLocale().toString(12345));
        QCOMPARE(scene.item("runsTile")->property("label").toString(), QStringLiteral("runs"));
        QCOMPARE(scene.text("peakLine"), QStringLiteral("Most active around 1 PM."));
        // The flagged count has no grouping; the dating sentence has.
        QCOMPARE(scene.text("flaggedLine"),
                 QStringLiteral("1234 flagged for review, so nothing doubtful passed silently."));
        QVERIFY(scene.text("datingSentence").contains(QLocale().toString(12000) + QStringLiteral(" documents.")));
        // Joins two fields of the reply: "Counted ", the updated text and a full stop, then the
        // time basis.
        QCOMPARE(scene.text("footnote"), QStringLiteral("Counted on 31 Dec 2026 at 20:00 from 9 runs. The time saved "
                                                        "is reckoned at 30 seconds a file."));
        QCOMPARE(scene.item("activity")->property("title").toString(), QStringLiteral("Activity by month"));
        // Nothing in the test asked for this load; it is the one the scene started, with the
        // default range.
        QCOMPARE(scene.replies.requests.first().params, (QJsonObject{{"range", "all"}}));
        // One pixel near the corner stands for the background. Lightness runs from 0 to 255, and
        // anything from 60 to 230 fails in both themes, so a theme applied halfway is noticed.
        const QColor corner = scene.view.grabWindow().pixelColor(3, 3);
        QVERIFY2(dark ? corner.lightness() < 60 : corner.lightness() > 230, qPrintable(corner.name()));
        saveShot(scene.view, QStringLiteral(SHOTS_OUT),
                 QStringLiteral("insights-") + QString::fromLatin1(QTest::currentDataTag()));
    }

    // A figure too wide for its tile at the minimum size goes on over more
    // lines instead of being cut at the tile's edge.
    void tileFiguresStayWhole_data()
    {
        QTest::addColumn<QString>("saved");
        QTest::newRow("minutes") << "12 minutes";
        QTest::newRow("hours") << "about 3 hours";
        QTest::newRow("one word") << "4";
    }

    void tileFiguresStayWhole()
    {
        QFETCH(QString, saved);
        QJsonObject answer = reply();
        // A copy again, so the changed totals must be stored back into the answer.
        QJsonObject totals = answer["totals"].toObject();
        totals["time_saved"] = saved;
        answer["totals"] = totals;
        Scene scene(false, {660, 560}, answer);
        QVERIFY(scene.show());
        QTRY_VERIFY(shown(scene.view.rootObject(), "report"));
        QQuickItem* tile = scene.item("savedTile");
        QCOMPARE(tile->property("value").toString(), saved);
        QQuickItem* figure = find(tile, "tileValue");
        QVERIFY(figure && figure->width() > 0);
        // The width is measured apart from the tile, so family, size and weight must match what
        // the tile draws with; otherwise fits would be decided for a different text.
        QFont font(QStringLiteral("DejaVu Serif"));
        font.setPixelSize(24);
        font.setBold(true);
        const QFontMetricsF metrics(font);
        const qreal one = 30; // the height of one line of the figure
        const bool fits = metrics.horizontalAdvance(saved) <= figure->width();
        // Wrapped text must be at least two lines high, 60 here. The message gives all three
        // measures, because whether a text fits depends on the fonts at hand.
        QVERIFY2(fits || figure->height() >= 2 * one, qPrintable(QStringLiteral("%1 wide in %2, %3 high")
                                                                     .arg(metrics.horizontalAdvance(saved))
                                                                     .arg(figure->width())
                                                                     .arg(figure->height())));
        // The opposite case: a figure that fits must not take a second line.
        if (fits)
            QCOMPARE(figure->height(), one);
        // The caption stays below the figure, inside the tile.
        QQuickItem* caption = nullptr;
        // The caption is found by its text among the siblings of the figure.
        for (QQuickItem* child : figure->parentItem()->childItems())
            if (child->property("text").toString() == QStringLiteral("of typing avoided"))
                caption = child;
        QVERIFY(caption);
        // Both items have the same parent, so their y values can be compared directly.
        QVERIFY(caption->y() >= figure->y() + figure->height());
        // The tile is a different coordinate system, so the caption's bottom edge is mapped into
        // it before it is compared with the tile's height.
        QVERIFY(tile->mapFromItem(caption, {0, caption->height()}).y() <= tile->height());
    }

    // Which body shows: counting, nothing yet, the report or the failure.
    void bodies()
    {
        {
            // No files and no dated documents means no data, although kinds has a row, so the note
            // must win over the report.
            Scene scene(false, {900, 760},
                        {{"totals", QJsonObject{{"files", 0}}}, {"kinds", QJsonArray{slice("x", 2)}}});
            QVERIFY(scene.view.status() == QQuickView::Ready);
            // Shown directly, because Scene::show() would wait until the load has ended and the
            // "Counting…" note would be gone. The check after it does not retry for the same
            // reason.
            scene.view.show();
            QCOMPARE(scene.text("emptyNote"), QStringLiteral("Counting…"));
            QVERIFY(scene.show());
            QTRY_COMPARE(scene.text("emptyNote"),
                         QStringLiteral("Nothing to count yet. Rename something and this fills in."));
            QVERIFY(!shown(scene.view.rootObject(), "report"));
        }
        // One dated document is enough for the report even with 0 files. The rest sits at the
        // edges: a single run needs the singular label, two zero hours give no peak, and with
        // nothing flagged and no updated text or time basis those lines stay hidden.
        Scene scene(false, {900, 760},
                    {{"totals", QJsonObject{{"files", 0}, {"runs", 1}}},
                     {"dating", QJsonObject{{"dated", 1}}},
                     {"granularity", "day"},
                     {"hours", QJsonObject{{"values", QJsonArray{0, 0}}}}});
        QVERIFY(scene.show());
        QTRY_VERIFY(shown(scene.view.rootObject(), "report"));
        QCOMPARE(scene.item("filesTile")->property("value").toString(), QStringLiteral("0"));
        QCOMPARE(scene.item("runsTile")->property("label").toString(), QStringLiteral("run"));
        QCOMPARE(scene.item("activity")->property("title").toString(), QStringLiteral("Activity by day"));
        QCOMPARE(scene.text("peakLine"), QStringLiteral("No pattern yet"));
        QVERIFY(!shown(scene.view.rootObject(), "flaggedLine"));
        QVERIFY(!shown(scene.view.rootObject(), "footnote"));

        // A failed load replaces the report; the next good one brings it back.
        scene.replies.forget("insights");
        scene.replies.onError("insights", "The engine stopped.");
        scene.replies.onResult("insights", reply());
        // Called by name, which works only while startLoad stays invokable, as QML needs it to be.
        QVERIFY(QMetaObject::invokeMethod(&scene.model, "startLoad"));
        QTRY_VERIFY(shown(scene.view.rootObject(), "failureCard"));
        QCOMPARE(scene.text("failureNote"), QStringLiteral("The engine stopped."));
        QVERIFY(shown(scene.view.rootObject(), "insightsReportRow"));
        // The row must name this pane and start collapsed.
        QCOMPARE(scene.item("insightsReportRow")->property("pane").toString(), QStringLiteral("insights"));
        QCOMPARE(scene.item("insightsReportRow")->property("expanded").toBool(), false);
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), QStringLiteral("insights-failure"));
        // The model still holds the old counts, so hasData alone would keep the report up; the
        // failure has to take precedence.
        QVERIFY(!shown(scene.view.rootObject(), "report"));
        QVERIFY(QMetaObject::invokeMethod(&scene.model, "startLoad"));
        QTRY_VERIFY(shown(scene.view.rootObject(), "report"));
        QVERIFY(!shown(scene.view.rootObject(), "failureCard"));
    }

    void charts()
    {
        QQuickView view;
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setSource(QUrl::fromLocalFile(QStringLiteral(CHARTS_SCENE)));
        QCOMPARE(view.status(), QQuickView::Ready);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QObject* root = view.rootObject();
        // The scene's root hands out each chart as a property, so no lookup by name is needed.
        auto* bars = root->property("bars").value<QQuickItem*>();
        auto* hours = root->property("hours").value<QQuickItem*>();
        auto* ranked = root->property("ranked").value<QQuickItem*>();
        auto* confidence = root->property("confidence").value<QQuickItem*>();
        auto* tile = root->property("tile").value<QQuickItem*>();

        // Bars: the summary and the stride of the labels.
        struct BarsCase {
            QList<int> values;
            QString summary;
            // How many points apart the labels stand; 1 labels every point.
            int stride;
        };
        // Of equal values the first is named, so 3, 7, 7 gives P1, and with all zeros the
        // "Busiest" part is left out. The strides fit the count divided by 12 and rounded up, but
        // at least 1: 13 points give 2 and 25 give 3.
        const QList<BarsCase> barsCases = {
            {{}, "", 1},
            {{3}, "Chart, 1 points from P0 to P0. Busiest: P0, 3.", 1},
            {{3, 7, 7}, "Chart, 3 points from P0 to P2. Busiest: P1, 7.", 1},
            {{0, 0}, "Chart, 2 points from P0 to P1.", 1},
            {QList<int>(13, 1), "Chart, 13 points from P0 to P12. Busiest: P0, 1.", 2},
            {QList<int>(25, 0), "Chart, 25 points from P0 to P24.", 3},
        };
        for (const BarsCase& c : barsCases) {
            bars->setProperty("points", points(c.values));
            QCOMPARE(bars->property("summary").toString(), c.summary);
            QCOMPARE(bars->property("stride").toInt(), c.stride);
            // A single point makes no series, so below two the note takes the place of the chart.
            QCOMPARE(find(bars, "barsTooFew")->isVisible(), c.values.size() < 2);
            QCOMPARE(find(bars, "barsChart")->isVisible(), c.values.size() >= 2);
        }
        // Relies on the last case above, 25 zeros, still being set. A top of 0 would leave nothing
        // to scale the bars by.
        QCOMPARE(bars->property("topValue").toInt(), 1); // all zero: at least 1

        // Hours: heights, opacities and the busiest hour.
        struct HoursCase {
            QList<int> values;
            QString summary;
        };
        QList<int> at15(24, 0), at0(24, 0), at12(24, 0), at23(24, 0);
        // Hour 23 ties with hour 22, so the expected "10 PM" shows that the earlier hour wins.
        // Hours 0 and 12 cover the two places where a 12-hour clock must say 12.
        at15[15] = 4, at15[3] = 2, at0[0] = 1, at12[12] = 1, at23[23] = 5, at23[22] = 5;
        for (const HoursCase& c : QList<HoursCase>{{QList<int>(24, 0), "No pattern yet."},
                                                   {{}, "No pattern yet."},
                                                   {at15, "Busiest around 3 PM."},
                                                   {at0, "Busiest around 12 AM."},
                                                   {at12, "Busiest around 12 PM."},
                                                   {at23, "Busiest around 10 PM."}}) {
            QVariantList list;
            for (const int v : c.values)
                list.append(v);
            hours->setProperty("values", list);
            QCOMPARE(hours->property("summary").toString(), c.summary);
            // One bar for each value, so the empty list must leave no bars over from the case
            // before.
            const auto barItems = findAll(hours, "hourBar");
            QCOMPARE(barItems.size(), c.values.size());
            // Kept at 1 or more, so the divisions below also work for all zeros. The empty list is
            // handled first because max_element() would return its end, which cannot be read.
            const int largest = std::max(1,
                                         c.values.isEmpty() ? 1 : *std::max_element(c.values.begin(), c.values.end()));
            for (int i = 0; i < barItems.size(); ++i) {
                const int v = c.values[i];
                // The largest value is 56 high and the others are in proportion, but at least 2 so
                // that a zero stays visible. In at15 the 4 gives 56, the 2 gives 28 and the zeros
                // give 2.
                QCOMPARE(barItems[i]->height(), std::max(2.0, v * 56.0 / largest));
                // A zero has a fixed 0.15, below the 0.25 that other values start from. In at15
                // the 2 gives 0.25 + 0.75 * 2 / 4 = 0.625 and the 4 gives 1. No expected value is
                // near 0, where qFuzzyCompare() would be of no use.
                QVERIFY(qFuzzyCompare(barItems[i]->opacity(), v == 0 ? 0.15 : 0.25 + 0.75 * v / largest));
            }
        }

        // Ranked: a zero still draws 3 points; the largest fills the track.
        QVariantList items{QVariantMap{{"label", "pdf"}, {"value", 10}}, QVariantMap{{"label", "jpg"}, {"value", 0}}};
        ranked->setProperty("items", items);
        QTRY_COMPARE(findAll(ranked, "rankedBar").size(), 2);
        const auto rankedBars = findAll(ranked, "rankedBar");
        // Waits for the layout, since before it bar and track could both be 0 wide and the next
        // comparison would prove nothing.
        QTRY_VERIFY(rankedBars[0]->parentItem()->width() > 100);
        QCOMPARE(rankedBars[0]->width(), rankedBars[0]->parentItem()->width());
        QCOMPARE(rankedBars[1]->width(), 3.0);

        // Confidence: shares of the width less 6; a zero still draws 2 points.
        QVariantList levels{QVariantMap{{"label", "high"}, {"value", 3}}, QVariantMap{{"label", "low"}, {"value", 1}},
                            QVariantMap{{"label", "odd"}, {"value", 0}}};
        // The values add up to 4, so the first segment gets 3/4 and the second 1/4. On a track of
        // 306 that is 225 and 75.
        confidence->setProperty("items", levels);
        QTRY_COMPARE(findAll(confidence, "confidenceSegment").size(), 3);
        const auto segments = findAll(confidence, "confidenceSegment");
        // Read after the segments exist, so that it belongs to the same layout as their widths.
        const qreal track = confidence->width();
        QVERIFY(qAbs(segments[0]->width() - (track - 6) * 3 / 4) < 0.01);
        QVERIFY(qAbs(segments[1]->width() - (track - 6) / 4) < 0.01);
        QCOMPARE(segments[2]->width(), 2.0);

        // A tile with no value shows 0.
        tile->setProperty("value", "");
        QCOMPARE(find(tile, "tileValue")->property("shown").toString(), QStringLiteral("0"));
    }
};

// QQuickView needs a GUI application, which this main provides.
QTEST_MAIN(TestInsightsViews)
#include "tst_insightsviews.moc"
