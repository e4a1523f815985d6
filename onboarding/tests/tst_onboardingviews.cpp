// The walkthrough rendered offscreen on each page, light and dark, at the
// window's default and minimum sizes, against a scripted engine. Pictures go
// under ONBOARDING_VIEWS_OUT; any QML warning fails the test.
#include "LoginItem.h"
#include "OnboardingModel.h"
#include "ScriptedTransport.h"
#include "Settle.h"
#include "ViewItems.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>
#include <memory>

// References the statically linked QML plugins so that the linker keeps them and the imports in
// kHost can be resolved.
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_OnboardingPlugin)

namespace {

// The root object is the tests' way into the QML: "dark" drives Brand through the Binding, "ended"
// counts calls of the done callback, and "walkthrough" exposes the inner item. autoLoad is off
// because Scene attaches the scripted engine first and then loads by itself.
const char* kHost = R"(
import QtQuick
import Datewright.Ui
import Datewright.Onboarding
Rectangle {
    id: host
    property bool dark: false
    property int ended: 0
    readonly property alias walkthrough: walk
    color: Brand.windowBackground
    Binding { target: Brand; property: "dark"; value: host.dark }
    Onboarding { id: walk; autoLoad: false; done: function() { host.ended += 1 } }
}
)";

// The quick action row has a single "fixed" badge, while the login row has one badge text per
// state and a second description for when it is off.
QJsonObject checks()
{
    const QJsonArray rows{QJsonObject{{"key", "onboarding_quick_action"},
                                      {"label", "Dateify quick action"},
                                      {"description", "Select files in your file manager and choose Dateify."},
                                      {"button", "Open Settings"},
                                      {"badges", QJsonObject{{"fixed", "Installed"}}}},
                          QJsonObject{{"key", "onboarding_login_item"},
                                      {"label", "Open at login"},
                                      {"description", "Datewright starts when you log in."},
                                      {"description_off", "Datewright starts only when you open it."},
                                      {"button", "Open Settings"},
                                      {"badges", QJsonObject{{"on", "On"}, {"pending", "Waiting"}, {"off", "Off"}}}}};
    return {{"groups", QJsonArray{QJsonObject{{"key", "onboarding_checks"},
                                              {"blurb", "Two things are worth a look before the first batch."},
                                              {"rows", rows}}}}};
}

// The view is declared after the engine and the login item, so it is destroyed before them and its
// QML never outlives what the model points to. The model is not created here but read from the
// walkthrough's "checks" property.
struct Scene {
    QTemporaryDir dir;
    ScriptedEngine s;
    std::unique_ptr<LoginItem> login;
    std::unique_ptr<QQuickView> view;
    OnboardingModel* model = nullptr;

    Scene(bool dark, QSize size)
    {
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
        login = std::make_unique<LoginItem>(QStringLiteral("/usr/bin/datewright"));
        // Answers requests that have no script of their own with an empty result, so a test
        // scripts only the replies it cares about.
        s.transport->fallback = [](const ScriptedTransport::Request&) { return replyLine({}); };
        s.transport->onResult("settings_state",
                              {{"values", QJsonObject{{"place_lookup", false}, {"media_lookup", true}}}});
        s.transport->onResult("settings_copy", checks());
        // If no view could be made, the constructor returns early and model stays null, which
        // everyPage checks before going on.
        view = hostView(dir.path(), kHost, {{"dark", dark}});
        if (!view)
            return;
        model = walk()->property("checks").value<OnboardingModel*>();
        // Engine and login item must both be set before load() below, which reads from them.
        model->setEngine(&s.engine);
        model->setLoginItem(login.get());
        view->resize(size);
        view->show();
        // A constructor cannot use QVERIFY to stop the test, but init() turns any warning into a
        // failure, so this message fails it.
        if (!QTest::qWaitForWindowExposed(view.get()))
            qWarning("never shown");
        settle(model->load());
    }
    QQuickItem* root() const { return view->rootObject(); }
    QObject* walk() const { return root()->property("walkthrough").value<QObject*>(); }
    int step() const { return walk()->property("step").toInt(); }
    // A missing item gives an empty string, so a comparison fails with a readable message instead
    // of dereferencing null.
    QString text(const QString& name) const
    {
        QQuickItem* item = find(root(), name);
        return item ? item->property("text").toString() : QString();
    }
    int ended() const { return root()->property("ended").toInt(); }
    void save(const QString& name)
    {
        // Keeps processing events for 200 ms, so that pending frames are drawn before the picture
        // is taken.
        QTest::qWait(200);
        saveShot(*view, QStringLiteral(ONBOARDING_VIEWS_OUT), name);
    }
};

} // namespace

class TestOnboardingViews : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before every data row. It has to be repeated there because QTest drops the pattern at
    // the end of each test function.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void everyPage_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light") << false << QSize(1100, 720);
        QTest::newRow("dark") << true << QSize(1100, 720);
        QTest::newRow("light-minimum") << false << QSize(880, 560);
        QTest::newRow("dark-minimum") << true << QSize(880, 560);
    }
    // Walks all four pages with the Return key alone and checks title, counter, buttons and card
    // height on each.
    void everyPage()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        Scene scene(dark, size);
        QVERIFY(scene.model);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const QStringList titles{"Datewright renames documents by their own date",
                                 "Nothing changes until you press something", "Everything happens on this computer",
                                 "Before you start"};
        for (int page = 0; page < 4; ++page) {
            // The page changes some time after the key press, so the title is polled. Once it
            // matches, the page has switched and the checks after it can compare directly.
            QTRY_COMPARE(scene.text("onboardingTitle"), titles[page]);
            // Pages count from 0 in the code and from 1 on screen: page 0 reads "Step 1 of 4".
            QCOMPARE(scene.text("onboardingCounter"), QStringLiteral("Step %1 of 4").arg(page + 1));
            QCOMPARE(shown(scene.root(), "onboardingBack"), page > 0);
            QCOMPARE(scene.text("onboardingPrimary"),
                     page == 3 ? QStringLiteral("Start using Datewright") : QStringLiteral("Next"));
            // The card fits the minimum window.
            QQuickItem* card = find(scene.root(), "onboardingCard");
            QVERIFY(card->height() <= size.height());
            // The third page in the row "dark-minimum" is saved as "onboarding-3-dark-minimum".
            scene.save(QStringLiteral("onboarding-%1-%2").arg(page + 1).arg(tag));
            // Return is not pressed on the last page, where it would end the walkthrough and break
            // the check that ended is still 0.
            if (page < 3)
                QTest::keyClick(scene.view.get(), Qt::Key_Return);
        }
        QCOMPARE(scene.ended(), 0);
    }

    void networkPageShowsTheEnginesValues()
    {
        Scene scene(false, QSize(1100, 720));
        // Steps are zero-based, so 2 is the third page. Setting the property skips the pages
        // before it.
        scene.walk()->setProperty("step", 2);
        QTRY_VERIFY(find(scene.root(), "switch_media_lookup"));
        // These are the values Scene scripted for settings_state: media on, place off.
        QCOMPARE(find(scene.root(), "switch_media_lookup")->property("checked").toBool(), true);
        QCOMPARE(find(scene.root(), "switch_place_lookup")->property("checked").toBool(), false);
        // A release build lists no fault-report row.
        QVERIFY(!shown(scene.root(), "faultReportRow"));

        // Moving AI on with a warning due shows the card; nothing is switched yet.
        scene.s.transport->onResult("warning_state", {{"needed", true},
                                                      {"title", "Send document text to an AI provider?"},
                                                      {"lede", "AI reads documents."},
                                                      {"points", QJsonArray{"Only *text* is sent."}}});
        // The warning reply has to be scripted before this click, because the click sends the
        // request.
        click(*scene.view, find(scene.root(), "switch_ai_enabled"));
        QTRY_VERIFY(scene.model->hasPendingWarning());
        // The switch shows the model's value, not the click, so it stays off until the engine
        // confirms the change.
        QCOMPARE(find(scene.root(), "switch_ai_enabled")->property("checked").toBool(), false);
        scene.save("onboarding-3-ai-warning");
        // Return belongs to the card now, not to the walkthrough's Next.
        scene.s.transport->onResult("settings_update", {{"values", QJsonObject{{"ai_enabled", true}}}});
        // Confirms the card. acknowledge_warning has no script here and gets the fallback's empty
        // reply, then settings_update turns AI on.
        QTest::keyClick(scene.view.get(), Qt::Key_Return);
        QTRY_VERIFY(!scene.model->hasPendingWarning());
        // Had Return also reached the walkthrough, the step would now be 3.
        QCOMPARE(scene.step(), 2);
        QTRY_COMPARE(find(scene.root(), "switch_ai_enabled")->property("checked").toBool(), true);
    }

    void checklistFollowsTheLoginItem()
    {
        Scene scene(false, QSize(1100, 720));
        scene.walk()->setProperty("step", 3);
        QTRY_VERIFY(find(scene.root(), "loginItemRow"));
        // Lists a row's visible badges as "text/variant" and skips hidden ones. The row must
        // already exist, since the result of find is used without a check; the wait above sees to
        // that for this page.
        auto badges = [&](const QString& row) {
            QStringList out;
            for (QQuickItem* b : find(scene.root(), row)->findChildren<QQuickItem*>("checkBadge"))
                if (b->isVisible())
                    out << b->property("text").toString() + "/" + b->property("variant").toString();
            return out;
        };
        // The engine's text is "Installed"; the badge shows it in capitals.
        QCOMPARE(badges("quickActionRow"), QStringList{"INSTALLED/neutral"});
        QCOMPARE(badges("loginItemRow"), QStringList{"OFF/neutral"});
        scene.login->setEnabled(true);
        // Read once per showing: unchanged until the model loads again.
        QCOMPARE(badges("loginItemRow"), QStringList{"OFF/neutral"});
        settle(scene.model->load());
        // The badge changes in both text and variant, from "OFF/neutral" to "ON/ok".
        QTRY_COMPARE(badges("loginItemRow"), QStringList{"ON/ok"});
        scene.save("onboarding-4-login-on");
        scene.login->setEnabled(false);
    }

    void closeAndFinishBothEndIt_data()
    {
        QTest::addColumn<int>("startStep");
        QTest::addColumn<QString>("how");
        QTest::newRow("close on page 1") << 0 << "close";
        QTest::newRow("close on the checklist") << 3 << "close";
        QTest::newRow("finish") << 3 << "primary";
        QTest::newRow("return on the checklist") << 3 << "return";
    }
    // Each way out must call done once, whether it is the close button, the primary button on the
    // last page or the Return key.
    void closeAndFinishBothEndIt()
    {
        QFETCH(int, startStep);
        QFETCH(QString, how);
        Scene scene(false, QSize(1100, 720));
        scene.walk()->setProperty("step", startStep);
        // The backdrop takes clicks and does nothing.
        QTest::mouseClick(scene.view.get(), Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(scene.ended(), 0);
        // Guards against a backdrop click that turns the page without ending the walkthrough.
        QCOMPARE(scene.step(), startStep);
        if (how == "return")
            QTest::keyClick(scene.view.get(), Qt::Key_Return);
        else
            click(*scene.view, find(scene.root(), how == "close" ? "onboardingClose" : "onboardingPrimary"));
        QTRY_COMPARE(scene.ended(), 1);
    }

    // Keys start on the primary button: Space presses it, and Tab reaches the close button,
    // which rings; the primary button, focused without a key, does not ring.
    void keysStartOnThePrimaryButton_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void keysStartOnThePrimaryButton()
    {
        QFETCH(bool, dark);
        Scene scene(dark, QSize(1100, 720));
        QQuickItem* primary = find(scene.root(), "onboardingPrimary");
        QQuickItem* close = find(scene.root(), "onboardingClose");
        QVERIFY(primary && close);
        QQuickItem* ring = find(close, "focusRing");
        QVERIFY(ring);
        // Focus arrives some time after the window is shown, and no key has been sent yet. That is
        // why visualFocus must still be false on the next line.
        QTRY_VERIFY(primary->hasActiveFocus());
        QVERIFY(!primary->property("visualFocus").toBool());
        QTest::keyClick(scene.view.get(), Qt::Key_Space);
        // Space reached the focused primary button, which acts as Next and moves from step 0 to 1.
        QTRY_COMPARE(scene.step(), 1);
        QVERIFY(!ring->isVisible());
        // Stops as soon as the close button has focus. The limit of 12 presses keeps a broken
        // focus chain from looping forever, and the check after the loop then fails.
        for (int i = 0; i < 12 && !close->hasActiveFocus(); ++i)
            QTest::keyClick(scene.view.get(), Qt::Key_Tab);
        QVERIFY(close->hasActiveFocus());
        QVERIFY(ring->isVisible());
        // The ring covers the button exactly, with no margin around it.
        QCOMPARE(ring->size(), close->size());
        scene.save(dark ? "keys-close-focused-dark" : "keys-close-focused");
        QTest::keyClick(scene.view.get(), Qt::Key_Space);
        QTRY_COMPARE(scene.ended(), 1);
    }
};

// Creates a GUI application, which QQuickView needs; a guiless main would not do here.
QTEST_MAIN(TestOnboardingViews)
#include "tst_onboardingviews.moc"
