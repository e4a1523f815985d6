// The Watched Folders pane rendered offscreen against a scripted engine:
// pictures in light and dark at the default and the minimum size, and the
// texts and actions of its cards.
#include "MenuBarPanelModel.h"
#include "ScriptedTransport.h"
#include "ViewItems.h"
#include "WatchModel.h"

#include <QJsonArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Each test builds a Scene, which scripts the engine's replies, loads the QML scene against a live
// WatchModel and shows it in a window. The tests then drive the pane through model calls or a real
// click and read back item texts, opacity and the last request sent. Replies must be scripted
// before the action that asks for them. Since results arrive through the event loop, checks that
// depend on a reply poll with QTRY macros. The plugin imports below keep the statically linked QML
// modules in the binary, so that the scene's imports resolve.
Q_IMPORT_QML_PLUGIN(Datewright_WatchPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_ServicesPlugin)

namespace {

QJsonObject twoFolders()
{
    // The two entries differ on purpose. The first omits "enabled" and still counts as watched,
    // and its rename_count of 10 exceeds its three recent entries, which shows that "Activity
    // (10)" comes from the count and not from the list length. The second is paused and has no
    // rename_count, so its button reads plain "Activity".
    return {{"folders", QJsonArray{QJsonObject{{"path", "/home/ana/Downloads"},
                                               {"name", "Downloads"},
                                               {"home_relative", "~/Downloads"},
                                               {"exists", true},
                                               {"readable", true},
                                               {"rename_count", 10},
                                               {"recent", QJsonArray{QJsonObject{{"ts", "2026-12-31T09:12:04"},
                                                                                 {"old", "scan0001.pdf"},
                                                                                 {"new", "2026-12-30 Invoice.pdf"}},
                                                                     QJsonObject{{"ts", "2026-12-31T09:10:40"},
                                                                                 {"old", "IMG_2231.jpg"},
                                                                                 {"new", "2026-12-24 18.02.11.jpg"}},
                                                                     QJsonObject{{"ts", "2026-12-30T17:01:00"},
                                                                                 {"old", "letter.docx"},
                                                                                 {"new", "2026-12-29 Letter.docx"}}}}},
                                   QJsonObject{{"path", "/home/ana/Nextcloud/Scans"},
                                               {"name", "Scans"},
                                               {"home_relative", "~/Nextcloud/Scans"},
                                               {"exists", true},
                                               {"readable", true},
                                               {"enabled", false},
                                               {"cloud", "Nextcloud"},
                                               {"waiting", 2},
                                               {"preset", "Letters"}}}},
            {"watching", true},
            {"message", ""}};
}

// Member order matters: the model takes the engine and the panel, so both are built before it, and
// the view comes last so that its QML items are destroyed before the model they refer to.
struct Scene {
    ScriptedEngine s;
    MenuBarPanelModel panel{nullptr};
    WatchModel model{s.engine, panel};
    QQuickView view;
    explicit Scene(bool dark, const QJsonObject& state)
    {
        s.transport->onResult(
            "presets",
            {{"presets", QJsonArray{QJsonObject{{"name", "Letters"}, {"description", "Letters by their date."}}}}});
        s.transport->onResult("watch_state", state);
        view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        // Initial properties take effect only if set before setSource(), which creates the root
        // object.
        view.setInitialProperties({{"watchModel", QVariant::fromValue(&model)}, {"dark", dark}});
        view.setSource(QUrl::fromLocalFile(QStringLiteral(WATCH_SCENE)));
    }
    QQuickItem* item(const QString& name) const { return find(view.rootObject(), name); }
    bool show()
    {
        // A QML error leaves the view without a root object, so the test stops here instead of
        // searching a null tree.
        if (view.status() != QQuickView::Ready)
            return false;
        view.show();
        return QTest::qWaitForWindowExposed(&view);
    }
    // Returns the texts in the order findAll() yields the items, which the tests match to folder
    // order. isVisible() also takes hidden parents into account, so items inside a hidden parent
    // are left out.
    QStringList texts(const QString& name) const
    {
        QStringList out;
        for (QQuickItem* i : findAll(view.rootObject(), name))
            if (i->isVisible())
                out.append(i->property("text").toString());
        return out;
    }
};

} // namespace

class TestWatchViews : public QObject {
    Q_OBJECT
private slots:
    // The pattern matches every message, so a single QML binding warning fails the test. It is set
    // in init() because it lasts only for the current test.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void pictures_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        // The row name ends up in the picture's name, for example "watched-folders-light-min", so
        // it must stay unique.
        QTest::newRow("light") << false << QSize(900, 760);
        QTest::newRow("dark") << true << QSize(900, 760);
        QTest::newRow("light-min") << false << QSize(560, 520);
        QTest::newRow("dark-min") << true << QSize(560, 520);
    }
    void pictures()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        Scene scene(dark, twoFolders());
        scene.view.resize(size);
        QVERIFY(scene.show());
        QTRY_VERIFY(scene.model.loaded());
        QTRY_COMPARE(findAll(scene.view.rootObject(), "folderCard").size(), 2);
        QCOMPARE(scene.item("watchListLabel")->property("text").toString(), QString("2 folders"));
        scene.model.toggleDrawer("/home/ana/Downloads", "activity");
        // Gives the event loop 50 ms to lay out and paint the drawer change before the shot is
        // taken.
        QTest::qWait(50);
        saveShot(scene.view, QStringLiteral(SHOTS_OUT), QStringLiteral("watched-folders-") + QTest::currentDataTag());
    }

    void cardsShowTheFolderState()
    {
        Scene scene(false, twoFolders());
        QVERIFY(scene.show());
        QTRY_COMPARE(findAll(scene.view.rootObject(), "folderCard").size(), 2);
        QCOMPARE(scene.texts("folderBadge"), (QStringList{"WATCHING", "PAUSED"}));
        QCOMPARE(scene.texts("pauseButton"), (QStringList{"Pause", "Resume"}));
        QCOMPARE(scene.texts("activityButton"), (QStringList{"Activity (10)", "Activity"}));
        const auto cards = findAll(scene.view.rootObject(), "folderCard");
        QCOMPARE(cards[1]->opacity(), 0.72);
        QCOMPARE(cards[0]->opacity(), 1.0);

        // Resuming sends the patch; the reply redraws the card.
        QJsonObject resumed = twoFolders();
        // toArray() and toObject() return copies, so each edited level has to be written back into
        // its parent.
        QJsonArray folders = resumed["folders"].toArray();
        QJsonObject second = folders[1].toObject();
        second["enabled"] = true;
        folders[1] = second;
        resumed["folders"] = folders;
        scene.s.transport->onResult("watch_update", resumed);
        click(scene.view, findAll(scene.view.rootObject(), "pauseButton")[1]);
        QTRY_COMPARE(scene.texts("folderBadge"), (QStringList{"WATCHING", "WATCHING"}));
        // Compares the whole patch object, so sending any field besides "enabled" would fail here.
        QCOMPARE(scene.s.transport->requests.last().params.value("patch").toObject(), (QJsonObject{{"enabled", true}}));
        // Looks the card up again on each try, because the pointers in cards would dangle if the
        // reply made the view rebuild its delegates.
        QTRY_COMPARE(findAll(scene.view.rootObject(), "folderCard")[1]->opacity(), 1.0);
    }

    void emptyListAndNoteLine()
    {
        Scene scene(false, {{"folders", QJsonArray{}}, {"message", "from the engine"}});
        // The constructor has already scripted a good "presets" reply, so that one is dropped
        // before the failure takes its place.
        scene.s.transport->forget("presets");
        scene.s.transport->onError("presets", "no library");
        QVERIFY(scene.show());
        QTRY_VERIFY(scene.model.loaded());
        // With no folders the label falls back to a plain title instead of "0 folders".
        QCOMPARE(scene.item("watchListLabel")->property("text").toString(), QString("Watch list"));
        QVERIFY(scene.item("watchEmpty")->property("text").toString().startsWith("Nothing is being watched."));
        // The failure hides the engine's message until a call succeeds.
        QCOMPARE(scene.item("watchNote")->property("text").toString(), QString("no library"));
        scene.s.transport->onResult(
            "watch_add", {{"folders", QJsonArray{QJsonObject{{"path", "/x/a"}, {"exists", true}, {"readable", true}}}},
                          {"message", "from the engine"}});
        scene.model.addPaths({"/x/a"});
        QTRY_COMPARE(scene.item("watchNote")->property("text").toString(), QString("from the engine"));
        // One folder takes the singular form, where two gave "2 folders".
        QTRY_COMPARE(scene.item("watchListLabel")->property("text").toString(), QString("1 folder"));
    }
};

QTEST_MAIN(TestWatchViews)
#include "tst_watchviews.moc"
