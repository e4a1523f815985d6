// The home pane rendered offscreen against a scripted engine: pictures in
// light and dark at the window's default and minimum size, and its switches.
#include "DashboardModel.h"
#include "Motion.h"
#include "ScriptedTransport.h"
#include "ViewItems.h"

#include <QJsonArray>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Datewright_DashboardPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)

namespace {

QJsonObject afterRuns()
{
    return {{"greeting", QJsonObject{{"text", "Good evening"}, {"emoji", "🌙"}}},
            {"name", "Ada"},
            {"has_data", true},
            {"dated", 2480},
            {"totals", QJsonObject{{"files", 2514}, {"runs", 12}, {"time_saved", "21 hours"}}},
            {"week", QJsonObject{{"files", 36}}},
            {"recent", QJsonArray{QJsonObject{{"when", "2026-12-31 18:02"},
                                              {"old", "scan1.pdf"},
                                              {"new", "2024-05-31 Letter.pdf"},
                                              {"kind", "rename"}}}}};
}

// A task as the engine's `presets` reply gives it.
QJsonObject entry(const char* name, const char* category, const char* description, const char* tmpl)
{
    return QJsonObject{{"name", name},
                       {"category", category},
                       {"description", description},
                       {"values", QJsonObject{{"file_template", tmpl}}}};
}

void schemes()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

struct Scene {
    ScriptedEngine s;
    ScriptedTransport& replies = *s.transport;
    DashboardModel model{s.engine};
    QQuickView view;

    Scene(bool dark, QSize size, const QJsonObject& dashboard, const QString& settingsError = {},
          const QJsonObject& presets = {})
    {
        replies.onResult("dashboard", dashboard);
        replies.onResult("presets", presets);
        if (settingsError.isEmpty())
            replies.onResult("settings_state",
                             QJsonObject{{"values", QJsonObject{{"appearance", dark ? "dark" : "light"}}}});
        else
            replies.onError("settings_state", settingsError);
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setInitialProperties({{"dashboardModel", QVariant::fromValue(&model)}, {"dark", dark}});
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(size);
        view.setSource(QUrl::fromLocalFile(QStringLiteral(DASHBOARD_SCENE)));
    }
    QQuickItem* item(const QString& name) const { return find(view.rootObject(), name); }
    bool show()
    {
        if (view.status() != QQuickView::Ready)
            return false;
        view.show();
        if (!QTest::qWaitForWindowExposed(&view))
            return false;
        return QTest::qWaitFor([this] { return model.loaded(); });
    }
    // Pictures show the greeting whole, without its reveal; the desktop's
    // setting is read first so that it does not turn the reveal back on.
    bool stillMotion()
    {
        auto* motion = view.engine()->singletonInstance<MotionSettings*>(qmlTypeId("Datewright.Ui", 1, 0, "Motion"));
        if (!motion || !QTest::qWaitFor([motion] { return !motion->findChild<QProcess*>(); }, 5000))
            return false;
        motion->setReduceMotion(true);
        return true;
    }
};

} // namespace

class TestDashboardViews : public QObject {
    Q_OBJECT
private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void render_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("runs");
        for (bool dark : {false, true})
            for (bool runs : {false, true})
                for (const auto& [label, size] :
                     {std::pair{"default", QSize(901, 760)}, std::pair{"minimum", QSize(661, 560)}})
                    QTest::newRow(qPrintable(
                        QStringLiteral("%1-%2-%3").arg(runs ? "runs" : "empty", dark ? "dark" : "light", label)))
                        << dark << size << runs;
    }
    void render()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        QFETCH(bool, runs);
        Scene scene(dark, size, runs ? afterRuns() : QJsonObject{});
        QVERIFY(scene.show());
        QCOMPARE(scene.item("headline")->property("text").toString(),
                 runs ? QString("Good evening, Ada") : QString("Hello"));
        QCOMPARE(scene.item("summary")->property("text").toString(),
                 runs ? QString("36 files this week, and 2,480 documents dated so far.")
                      : QString("Nothing renamed yet. Drop a folder into Rename Files to begin."));
        QVERIFY(!shown(scene.item("problemStrip"), "problemStrip"));
        QCOMPARE(scene.item("themeSwitch")->property("symbol").toString(),
                 dark ? QString("moon.fill") : QString("sun.max.fill"));
        QVERIFY(scene.stillMotion());
        QVERIFY(!scene.item("headline")->property("animating").toBool());
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), QString::fromLatin1(QTest::currentDataTag()));
    }

    // A failed load shows the summary with the problem strip under it.
    void failureShowsTheStrip()
    {
        Scene scene(false, {901, 760}, afterRuns(), "The store is busy.");
        QVERIFY(scene.show());
        QVERIFY(scene.stillMotion());
        QVERIFY(shown(scene.item("problemStrip"), "problemStrip"));
        QCOMPARE(scene.item("problemStrip")->property("text").toString(), QString("The store is busy."));
        QVERIFY(shown(scene.item("problemStrip"), "dashboardReportRow"));
        QCOMPARE(scene.item("dashboardReportRow")->property("pane").toString(), QString("dashboard"));
        QCOMPARE(scene.item("summary")->property("text").toString(),
                 QString("36 files this week, and 2,480 documents dated so far."));
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), "failure-light");
    }

    // Off: a click turns all three on at once; on (any one): a click turns all off.
    void networkSwitch()
    {
        Scene scene(false, {901, 760}, afterRuns());
        scene.replies.onResult("settings_update", {});
        QVERIFY(scene.show());
        QQuickItem* sw = scene.item("networkSwitch");
        QVERIFY(scene.stillMotion());
        QCOMPARE(sw->property("symbol").toString(), QString("wifi.slash"));
        click(scene.view, sw);
        QCOMPARE(sw->property("symbol").toString(), QString("wifi"));
        QVERIFY(QTest::qWaitFor([&] { return scene.replies.methods().endsWith("settings_update"); }));
        QCOMPARE(scene.replies.requests.last().params.value("patch").toObject(),
                 QJsonObject({{"ai_enabled", true}, {"place_lookup", true}, {"media_lookup", true}}));
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), "network-on-light");
        click(scene.view, sw);
        QCOMPARE(sw->property("symbol").toString(), QString("wifi.slash"));
        QVERIFY(QTest::qWaitFor([&] {
            return scene.replies.requests.last().params.value("patch").toObject().value("ai_enabled") == false;
        }));
    }

    // Typing shows the matching tasks under the field, best first.
    void searchShowsSuggestions_data() { schemes(); }
    void searchShowsSuggestions()
    {
        QFETCH(bool, dark);
        const QJsonObject presets{
            {"presets",
             QJsonArray{
                 entry("Letters", "Post", "Letters by their date of writing.", "{date} {sender}"),
                 entry("Invoices", "Money", "Invoices by their issue date.", "{date} Invoice {amount}"),
                 entry("Bank statements", "Money", "Statements by the end of their period.", "{date} Statement")}},
            {"active", "Letters"}};
        Scene scene(dark, {901, 760}, afterRuns(), {}, presets);
        QVERIFY(scene.show());
        QVERIFY(scene.stillMotion());
        QVERIFY(!shown(scene.item("suggestions"), "suggestions"));
        QVERIFY(!scene.item("searchField")->property("placeholderText").toString().isEmpty());
        click(scene.view, scene.item("searchField"));
        for (const char c : QByteArray("mon"))
            QTest::keyClick(&scene.view, c);
        QTRY_VERIFY(shown(scene.item("suggestions"), "suggestions"));
        QVERIFY(shown(scene.item("suggestion_Invoices"), "suggestion_Invoices"));
        QVERIFY(shown(scene.item("suggestion_Bank statements"), "suggestion_Bank statements"));
        QVERIFY(!scene.item("suggestion_Letters"));
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), QStringLiteral("search-") + (dark ? "dark" : "light"));
    }

    // Each pill shows only with something to open, and a click opens its panel.
    void pillPanels_data() { schemes(); }
    void pillPanels()
    {
        QFETCH(bool, dark);
        const QJsonObject presets{
            {"presets",
             QJsonArray{entry("Auto", "", "Works out what each document is.", "{date} {title}"),
                        entry("Letters", "Post", "Letters by their date of writing.", "{date} {sender}"),
                        entry("Summaries", "AI", "Names documents by what they are about.", "{date} {ai_title}"),
                        entry("Sorting", "ai", "Not an AI task: the category is not exactly AI.", "{date}")}},
            {"recent_tasks", QJsonArray{QJsonObject{{"name", "Letters"}, {"applied", "2026-12-30T10:15:00"}},
                                        QJsonObject{{"name", "Gone"}, {"applied", "2026-12-29T10:15:00"}}}},
            {"active", "Letters"}};
        Scene scene(dark, {901, 760}, afterRuns(), {}, presets);
        QVERIFY(scene.show());
        QVERIFY(scene.stillMotion());
        for (const char* pill : {"pill_Auto", "pill_Recent", "pill_AI", "pill_Activity"})
            QVERIFY2(shown(scene.item(pill), pill), pill);
        QVERIFY(!shown(scene.item("panelCard"), "panelCard"));
        const QList<std::pair<QString, QStringList>> panels = {
            {"Auto", {"panelRow_Auto"}},
            {"Recent", {"panelRow_Letters"}}, // "Gone" names no task
            {"AI", {"panelRow_Summaries"}},   // only the exact category
            {"Activity", {"activity_0", "activityHistory"}}};
        for (const auto& [pill, rows] : panels) {
            click(scene.view, scene.item("pill_" + pill));
            QTRY_VERIFY(shown(scene.item("panelCard"), "panelCard"));
            for (const QString& row : rows)
                QVERIFY2(shown(scene.item(row), row), qPrintable(row));
            QCOMPARE(findAll(scene.view.rootObject(), QStringLiteral("panelRow_Sorting")).size(), 0);
            saveShot(scene.view, QStringLiteral(SHOTS_OUT), "panel-" + pill.toLower() + (dark ? "-dark" : "-light"));
            click(scene.view, scene.item("pill_" + pill)); // a second click closes it
            QTRY_VERIFY(!shown(scene.item("panelCard"), "panelCard"));
        }
    }

    void themeSwitchStoresTheOtherLook()
    {
        Scene scene(false, {901, 760}, afterRuns());
        scene.replies.onResult("settings_update", {});
        QVERIFY(scene.show());
        QQuickItem* sw = scene.item("themeSwitch");
        click(scene.view, sw);
        QCOMPARE(sw->property("symbol").toString(), QString("moon.fill"));
        QVERIFY(QTest::qWaitFor([&] { return scene.replies.methods().endsWith("settings_update"); }));
        QCOMPARE(scene.replies.requests.last().params, QJsonObject({{"patch", QJsonObject{{"appearance", "dark"}}}}));
    }
};

QTEST_MAIN(TestDashboardViews)
#include "tst_dashboardviews.moc"
