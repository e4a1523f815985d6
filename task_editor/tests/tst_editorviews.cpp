// The task editor in its drawer against a scripted engine: pictures of each tab,
// a token dropped and clicked into the template, a rule with a condition, and the
// saves with their failures.
#include "LibraryFixtures.h"
#include "PresetsModel.h"
#include "ViewItems.h"

#include <QMimeData>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_Task_editorPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)

namespace {

const QString kTokenType = QStringLiteral("application/x-datewright-token");

QJsonObject palette()
{
    auto tok = [](const char* name, QJsonObject more = {}) {
        more.insert("name", name);
        more.insert("label", QString::fromLatin1(name).toUpper());
        return more;
    };
    return QJsonObject{
        {"groups",
         QJsonArray{QJsonObject{{"group", "When"},
                                {"tokens",
                                 QJsonArray{tok("date", {{"every_file", true}}), tok("year", {{"every_file", true}})}}},
                    QJsonObject{{"group", "Who"},
                                {"tokens", QJsonArray{tok("sender", {{"classes", QJsonArray{"email"}}}),
                                                      tok("camera", {{"classes", QJsonArray{"photo"}}}),
                                                      tok("title", {{"requires", "ai"}, {"every_file", true}})}}}}}};
}

QJsonObject classes()
{
    return QJsonObject{
        {"classes",
         QJsonArray{
             QJsonObject{{"key", "email"}, {"label", "E-mail"}, {"extensions", ".eml .msg"}, {"group", "Messages"}},
             QJsonObject{{"key", "photo"}, {"label", "Photo"}, {"extensions", ".jpg .heic"}, {"group", "Pictures"}}}}};
}

// The first item at or below `root` that `wanted` picks.
QQuickItem* findWhere(QQuickItem* root, const std::function<bool(QQuickItem*)>& wanted)
{
    if (wanted(root))
        return root;
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findWhere(child, wanted))
            return found;
    return nullptr;
}

bool shown(QQuickItem* item)
{
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible())
            return false;
    return item != nullptr;
}

} // namespace

class TestEditorViews : public QObject {
    Q_OBJECT

    struct Scene {
        ScriptedEngine s;
        ScriptedTransport& replies = *s.transport;
        PresetsModel model{s.engine, nullptr, nullptr, nullptr};
        QQuickView view;

        Scene(bool dark, QSize size, bool supplied = false)
        {
            replies.onResult("settings_state", QJsonObject{{"values", QJsonObject{{"token_separator", "_"}}}});
            replies.onResult("presets", libraryReply(tasks({task("Letters", true), task("Mine")}), "Mine"));
            replies.onResult("task_copy", QJsonObject{{"groups", QJsonArray()}});
            replies.onResult("token_palette", palette());
            replies.onResult("file_classes", classes());
            replies.onResult("preset_detail",
                             detailReply(supplied ? "Letters" : "Mine", supplied, {{"file_template", "{date}"}}));
            view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            view.setInitialProperties({{"tasksModel", QVariant::fromValue(&model)}, {"dark", dark}});
            view.setResizeMode(QQuickView::SizeRootObjectToView);
            view.setSource(QUrl::fromLocalFile(QStringLiteral(EDITOR_SCENE)));
            view.resize(size);
        }
        QQuickItem* item(const QString& name) const { return find(view.rootObject(), name); }
        bool open(const QString& name)
        {
            if (view.status() != QQuickView::Ready)
                return false;
            view.show();
            if (!QTest::qWaitForWindowExposed(&view))
                return false;
            model.requestOpenEditor(name);
            return QTest::qWaitFor([this] { return shown(item("templateField")); });
        }
        // Lays out and draws a frame, so that positions are current.
        void settle() { (void)view.grabWindow(); }
        // Scrolls the editor's content so that `target` is on screen.
        void reveal(QQuickItem* target)
        {
            settle();
            auto* scroller = item(QStringLiteral("editorContent"));
            auto* flick = scroller ? scroller->property("contentItem").value<QQuickItem*>() : nullptr;
            if (!flick || !flick->property("contentItem").value<QQuickItem*>())
                return;
            QQuickItem* content = flick->property("contentItem").value<QQuickItem*>();
            if (!content->isAncestorOf(target))
                return;
            const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
            const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
            flick->setProperty("contentY", std::clamp(y - flick->height() / 3, 0.0, most));
            settle();
        }
        void click(QQuickItem* item)
        {
            reveal(item);
            QTest::mouseClick(&view, Qt::LeftButton, {},
                              item->mapToScene({item->width() / 2, item->height() / 2}).toPoint());
        }
        // A drag carrying `data` under `format`, dropped on `item` at x; whether it was taken.
        bool drop(QQuickItem* item, qreal x, const QString& format, const QByteArray& data)
        {
            QMimeData mime;
            mime.setData(format, data);
            reveal(item);
            const QPoint at = item->mapToScene({x, item->height() / 2}).toPoint();
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&view, &enter);
            QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&view, &move);
            QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&view, &dropped);
            return dropped.isAccepted();
        }
        // Clicks the switch of a switch row, near its leading edge.
        void flip(const QString& row)
        {
            QQuickItem* sw = find(item(row), QStringLiteral("switchRowSwitch"));
            reveal(sw);
            QTest::mouseClick(&view, Qt::LeftButton, {}, sw->mapToScene({8, sw->height() / 2}).toPoint());
        }
        void type(const char* text)
        {
            for (const char* c = text; *c; ++c)
                QTest::keyClick(&view, *c);
        }
        void save(const QString& file) { saveShot(view, QStringLiteral(SHOTS_OUT), file); }
        QJsonObject lastParams(const QString& method) const
        {
            for (qsizetype i = replies.requests.size() - 1; i >= 0; --i)
                if (replies.requests[i].method == method)
                    return replies.requests[i].params;
            return {};
        }
    };

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void render_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QSize>("size");
        QTest::newRow("light") << false << QSize(900, 1000);
        QTest::newRow("dark") << true << QSize(900, 1000);
        QTest::newRow("light-minimum") << false << QSize(700, 560);
        QTest::newRow("dark-minimum") << true << QSize(700, 560);
    }
    // Each tab, and the naming tab with its rules and a condition open.
    void render()
    {
        QFETCH(bool, dark);
        QFETCH(QSize, size);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        Scene scene(dark, size);
        QVERIFY(scene.open("Mine"));
        scene.save("naming-" + tag);
        scene.flip("rulesSwitch");
        QTRY_VERIFY(shown(scene.item("ruleAdd_email")));
        scene.save("rules-closed-" + tag);
        scene.click(scene.item("ruleAdd_email"));
        scene.click(scene.item("ruleTokens_email"));
        QTRY_VERIFY(shown(scene.item("conditionTemplate")));
        QTRY_VERIFY(scene.item("showNever"));
        scene.click(scene.item("showNever"));
        scene.reveal(scene.item("conditionTemplate"));
        scene.save("rules-" + tag);
        for (const char* tab : {"tab_output", "tab_catalogue"}) {
            scene.click(scene.item(tab));
            QTRY_VERIFY(shown(scene.item("sectionNotBuilt")));
            scene.save(QString::fromLatin1(tab).mid(4) + "-" + tag);
        }
    }

    // Only a catalogue token under the chips' own drag type is inserted, at the
    // character the field's own layout puts under the pointer.
    void dropsOnTheTemplate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<QString>("result");
        QTest::newRow("token at the end") << kTokenType << QByteArray("sender") << true << "{date}_{sender}";
        QTest::newRow("token at the start") << kTokenType << QByteArray("sender") << false << "{sender}_{date}";
        QTest::newRow("not a catalogue token") << kTokenType << QByteArray("Dear Sir") << true << "{date}";
        QTest::newRow("plain text") << "text/plain" << QByteArray("sender") << true << "{date}";
    }
    void dropsOnTheTemplate()
    {
        QFETCH(QString, format);
        QFETCH(QByteArray, data);
        QFETCH(bool, atEnd);
        QFETCH(QString, result);
        Scene scene(false, {900, 1000});
        QVERIFY(scene.open("Mine"));
        QQuickItem* field = scene.item("templateField");
        const bool taken = scene.drop(field, atEnd ? field->width() - 12 : 4, format, data);
        QCOMPARE(taken, result != "{date}");
        QCOMPARE(field->property("text").toString(), result);
        QCOMPARE(scene.model.string("file_template"), result);
        QCOMPARE(scene.model.isDirty(), taken);
    }

    // A chip click, a rule with a condition and find/replace are what Save sends;
    // the description goes with them.
    void editAndSave()
    {
        Scene scene(false, {900, 1000});
        QVERIFY(scene.open("Mine"));
        scene.click(scene.item("paletteFilter"));
        scene.type("SEND");
        QQuickItem* chip = nullptr;
        QTRY_VERIFY((chip = findWhere(scene.view.rootObject(), [](QQuickItem* i) {
                         return i->property("tokenName").toString() == "sender" && shown(i);
                     })));
        scene.click(chip);
        QCOMPARE(scene.model.string("file_template"), QStringLiteral("{date}_{sender}"));

        scene.flip("rulesSwitch");
        QTRY_VERIFY(shown(scene.item("ruleAdd_email")));
        scene.click(scene.item("ruleAdd_email"));
        QQuickItem* condition = nullptr;
        QTRY_VERIFY((condition = scene.item("conditionOp")));
        QQuickItem* row = condition->parentItem()->parentItem();
        QMetaObject::invokeMethod(row, "edit", Q_ARG(QVariant, "op"), Q_ARG(QVariant, "contains"));
        QTRY_VERIFY(shown(scene.item("conditionValue")));
        row = scene.item("conditionValue")->parentItem()->parentItem();
        QMetaObject::invokeMethod(row, "edit", Q_ARG(QVariant, "value"), Q_ARG(QVariant, "Invoice"));
        QVERIFY(scene.drop(scene.item("conditionTemplate"), 4, kTokenType, "date"));

        scene.flip("findReplaceSwitch");
        QTRY_VERIFY(shown(scene.item("findField")));
        scene.click(scene.item("findField"));
        scene.type("Scan");
        QTest::keyClick(&scene.view, Qt::Key_Return);

        scene.click(scene.item("editorDescription"));
        scene.type(" today");
        QVERIFY(shown(scene.item("unsavedMark")));

        scene.replies.requests.clear();
        scene.replies.onResult("preset_update", libraryReply(tasks({task("Letters", true), task("Mine")}), "Mine"));
        scene.click(scene.item("editorSave"));
        QTRY_COMPARE(scene.replies.methods(), QStringList{"preset_update"});
        const QJsonObject sent = scene.lastParams("preset_update");
        QCOMPARE(sent.value("description").toString(), QStringLiteral("Mine described today"));
        const QJsonObject patch = sent.value("patch").toObject();
        QCOMPARE(patch.value("file_template").toString(), QStringLiteral("{date}_{sender}"));
        QCOMPARE(patch.value("name_find").toString(), QStringLiteral("Scan"));
        const QJsonObject email = patch.value("file_rules").toObject().value("email").toObject();
        QCOMPARE(email.value("enabled").toBool(), true);
        const QJsonObject sub = email.value("subrules").toArray().first().toObject();
        QCOMPARE(sub.value("template").toString(), QStringLiteral("{date}"));
        QCOMPARE(sub.value("when").toObject(),
                 (QJsonObject{{"token", "sender"}, {"op", "contains"}, {"value", "Invoice"}}));
        QTRY_VERIFY(!scene.model.isDirty());
    }

    // A refused save shows its text and leaves the editor open with its changes;
    // while a save is in flight both save buttons are off.
    void failedSavesShowTheirText()
    {
        Scene scene(false, {900, 1000}, /*supplied=*/true);
        QVERIFY(scene.open("Letters"));
        scene.model.setString("file_template", "{year}");
        scene.replies.requests.clear();
        scene.replies.onError("preset_duplicate", "The task store is read-only.");
        scene.click(scene.item("editorSaveAs"));
        QTRY_VERIFY(shown(scene.item("saveAsName")));
        scene.type("Ours");
        scene.click(scene.item("saveAsConfirm"));
        QTRY_COMPARE(scene.item("editorFailure")->property("text").toString(),
                     QStringLiteral("The task store is read-only."));
        QCOMPARE(scene.replies.methods(), QStringList{"preset_duplicate"});
        QVERIFY(shown(scene.item("taskEditor")));
        QVERIFY(scene.model.isDirty());
        QVERIFY(scene.item("editorSave")->isEnabled());

        // The built-in task's own save stops at the same refusal.
        scene.replies.requests.clear();
        scene.click(scene.item("editorSave"));
        QVERIFY(!scene.item("editorSave")->isEnabled() || scene.replies.methods() == QStringList{"preset_duplicate"});
        QTRY_COMPARE(scene.replies.methods(), QStringList{"preset_duplicate"});
        QTRY_VERIFY(scene.item("editorSave")->isEnabled());
        QCOMPARE(scene.model.editing(), QStringLiteral("Letters"));
    }

    // Discarding asks first, then closes without a request; the name field that
    // loses focus as the editor goes renames nothing.
    void discardClosesWithoutARequest()
    {
        Scene scene(false, {900, 1000});
        QVERIFY(scene.open("Mine"));
        scene.click(scene.item("editorName"));
        scene.type(" renamed");
        scene.model.setString("file_template", "{year}");
        scene.replies.requests.clear();
        scene.click(scene.item("editorDiscard"));
        QTRY_VERIFY(shown(scene.item("discardConfirm")));
        scene.click(scene.item("discardConfirm"));
        QTRY_VERIFY(!scene.view.rootObject()->findChild<QQuickItem*>("taskEditorDrawer")->isVisible());
        QTest::qWait(0);
        QCOMPARE(scene.replies.methods(), QStringList{});
        QCOMPARE(scene.model.editing(), QString());
    }
};

QTEST_MAIN(TestEditorViews)
#include "tst_editorviews.moc"
