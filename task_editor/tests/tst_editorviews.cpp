// The task editor in its drawer against a scripted engine: pictures of each tab,
// a token dropped and clicked into the template, a rule with a condition, and the
// saves with their failures.
#include "ConvertTypes.h"
#include "LibraryFixtures.h"
#include "PresetsModel.h"
#include "ViewItems.h"

#include "MemorySecrets.h"
#include "Settle.h"

#include <QJsonDocument>
#include <QMimeData>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Statically linked QML plugins are not pulled in by themselves; these imports keep their types
// available to the scene loaded from the test.
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_Task_editorPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)

namespace {

// Has to equal TokenTools::tokenDragType(); with another string the drops that should succeed
// would be refused.
const QString kTokenType = QStringLiteral("application/x-datewright-token");

// Five tokens covering the cases the tests need: "date" alone has an example, so other columns
// show their name in braces; "sender" belongs to e-mail and "camera" to photos; "title" asks for
// "ai".
QJsonObject palette()
{
    // The label is the name in capitals, so a filter finds a token through either one once both
    // sides are lower-cased.
    auto tok = [](const char* name, QJsonObject more = {}) {
        more.insert("name", name);
        more.insert("label", QString::fromLatin1(name).toUpper());
        return more;
    };
    return QJsonObject{
        {"groups",
         QJsonArray{QJsonObject{{"group", "When"},
                                {"tokens", QJsonArray{tok("date", {{"every_file", true}, {"example", "2024-03-01"}}),
                                                      tok("year", {{"every_file", true}})}}},
                    QJsonObject{{"group", "Who"},
                                {"tokens", QJsonArray{tok("sender", {{"classes", QJsonArray{"email"}}}),
                                                      tok("camera", {{"classes", QJsonArray{"photo"}}}),
                                                      tok("title", {{"requires", "ai"}, {"every_file", true}})}}}}}};
}

// Two classes under different group headings, so each makes a run of its own. The key "email"
// reappears in item names such as "ruleAdd_email" and as the key in the saved rules.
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
    // Goes depth first through the visual children rather than the QObject children, so delegates
    // made by a view are reached as well.
    for (QQuickItem* child : root->childItems())
        if (QQuickItem* found = findWhere(child, wanted))
            return found;
    return nullptr;
}

// A null item counts as not shown, which lets a test pass on the result of a lookup that found
// nothing. Being scrolled out of sight does not count as hidden; reveal() takes care of that.
bool shown(QQuickItem* item)
{
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible())
            return false;
    return item != nullptr;
}

} // namespace

// Each test builds its own Scene on the stack, so replies, keyring entries and model changes of
// one test do not reach the next.
class TestEditorViews : public QObject {
    Q_OBJECT

    struct Scene {
        // The order of the members matters. The transport reference, the model and the catalogue
        // are all made from this engine, so it comes first; the view comes last and is therefore
        // destroyed first, while the model its items read still exists.
        ScriptedEngine s;
        ScriptedTransport& replies = *s.transport;
        MemorySecrets vault;
        PresetsModel model{s.engine, nullptr, &vault, nullptr};
        ConvertTypesCatalog catalog{s.engine};
        QQuickView view;

        Scene(bool dark, QSize size, bool supplied = false, QJsonObject values = {{"file_template", "{date}"}})
        {
            // Has to happen before the source is set below, because the views ask for the shared
            // catalogue as they load and would otherwise get one that does not talk to the
            // scripted engine.
            ConvertTypesCatalog::setShared(&catalog);
            // The "_" the tests expect between two tokens, as in "{date}_{sender}".
            replies.onResult("settings_state", QJsonObject{{"values", QJsonObject{{"token_separator", "_"}}}});
            QJsonObject library = libraryReply(tasks({task("Letters", true), task("Mine")}), "Mine");
            // These default columns are what a task without columns of its own takes when its
            // catalogue is switched on; catalogueColumns() checks for exactly this pair.
            library.insert("defaults",
                           QJsonObject{{"catalogue_document", QJsonObject{{"columns", QJsonArray{"date", "sender"}}}}});
            replies.onResult("presets", library);
            replies.onResult("task_copy", QJsonObject{{"groups", QJsonArray()}});
            replies.onResult("token_palette", palette());
            replies.onResult("file_classes", classes());
            // Three types in two groups, which is where "2 of 3 types" in outputPdfRows() comes
            // from.
            replies.onResult(
                "convert_file_types",
                QJsonObject{
                    {"groups", QJsonArray{QJsonObject{{"label", "Text"}, {"extensions", QJsonArray{"txt", "md"}}},
                                          QJsonObject{{"label", "Images"}, {"extensions", QJsonArray{"png"}}}}}});
            replies.onResult("preset_detail", detailReply(supplied ? "Letters" : "Mine", supplied, values));
            view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            // Initial properties are applied while the root object is created, so they have to be
            // set before the source.
            view.setInitialProperties({{"tasksModel", QVariant::fromValue(&model)}, {"dark", dark}});
            view.setResizeMode(QQuickView::SizeRootObjectToView);
            view.setSource(QUrl::fromLocalFile(QStringLiteral(EDITOR_SCENE)));
            view.resize(size);
        }
        // Runs before the members are destroyed, so the shared pointer never outlives the
        // catalogue it points to.
        ~Scene() { ConvertTypesCatalog::setShared(nullptr); }
        QQuickItem* item(const QString& name) const { return find(view.rootObject(), name); }
        // Opens a tab and waits for its first row.
        bool tab(const char* id, const QString& first)
        {
            click(item(QString::fromLatin1("tab_") + id));
            // The tab's content appears through the event loop, so its first row is waited for;
            // false means that it did not show in time.
            return QTest::qWaitFor([&] { return shown(item(first)); });
        }
        QString shownText(const QString& name) const { return item(name)->property("text").toString(); }
        QJsonObject values() const { return model.optionValues(); }
        bool open(const QString& name)
        {
            // A scene that did not load makes the test fail here, instead of at some later lookup
            // on a missing root object.
            if (view.status() != QQuickView::Ready)
                return false;
            view.show();
            if (!QTest::qWaitForWindowExposed(&view))
                return false;
            // The request returns before the engine's replies are worked through; the template
            // field being shown is the sign that the editor is ready.
            model.requestOpenEditor(name);
            return QTest::qWaitFor([this] { return shown(item("templateField")); });
        }
        // Lays out and draws a frame, so that positions are current.
        void settle() { (void)view.grabWindow(); }
        // Scrolls the editor's content so that `target` is on screen.
        void reveal(QQuickItem* target)
        {
            // Positions are worked out from the last layout, so a frame is drawn before they are
            // read, and another one after scrolling so that a following click uses the new places.
            settle();
            auto* scroller = item(QStringLiteral("editorContent"));
            auto* flick = scroller ? scroller->property("contentItem").value<QQuickItem*>() : nullptr;
            if (!flick || !flick->property("contentItem").value<QQuickItem*>())
                return;
            QQuickItem* content = flick->property("contentItem").value<QQuickItem*>();
            // Items outside the scrolled content, such as the tabs or the save buttons, need no
            // scrolling and are left where they are.
            if (!content->isAncestorOf(target))
                return;
            const qreal y = target->mapToItem(content, QPointF(0, 0)).y();
            // The furthest the content can scroll. It is held at 0 when the content is shorter
            // than the view, since clamp needs its upper bound not to lie below its lower one.
            const qreal most = std::max(0.0, flick->property("contentHeight").toReal() - flick->height());
            // Puts the target a third of the way down where possible. With a view 600 high and
            // content of 1500, a target at 900 scrolls to 700, while one at 100 would give -100
            // and stays at 0.
            flick->setProperty("contentY", std::clamp(y - flick->height() / 3, 0.0, most));
            settle();
        }
        // Clicks the middle of the item, scrolling to it first. The item must exist: a null
        // pointer is dereferenced here, so tests wait for an item that appears late before they
        // click it.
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
            // A drop area takes a drop only after a drag has entered it, so the full sequence is
            // sent: enter, move, drop. sendEvent delivers synchronously, so the accepted state can
            // be read right after the last event.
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
        // Sends the keys to the window, so they reach whichever item has the focus; tests click a
        // field first.
        void type(const char* text)
        {
            for (const char* c = text; *c; ++c)
                QTest::keyClick(&view, *c);
        }
        void save(const QString& file) { saveShot(view, QStringLiteral(SHOTS_OUT), file); }
        QJsonObject lastParams(const QString& method) const
        {
            // Searches from the newest request back. An empty object comes back when the method
            // was never sent, which looks the same as a request without parameters, so tests check
            // the list of methods first.
            for (qsizetype i = replies.requests.size() - 1; i >= 0; --i)
                if (replies.requests[i].method == method)
                    return replies.requests[i].params;
            return {};
        }
    };

private slots:
    // Runs before each test function and turns any warning into a failure, so a QML binding error
    // or a missing property fails a test even when its own checks would pass.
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
        // The row's name becomes part of each picture's name, so the four rows do not overwrite
        // one another's pictures.
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        Scene scene(dark, size);
        QVERIFY(scene.open("Mine"));
        scene.save("naming-" + tag);
        scene.flip("rulesSwitch");
        // Showing and hiding follow through the event loop, so they are polled here and in the
        // other tests, whereas stored values are compared directly after a click.
        QTRY_VERIFY(shown(scene.item("ruleAdd_email")));
        scene.save("rules-closed-" + tag);
        scene.click(scene.item("ruleAdd_email"));
        scene.click(scene.item("ruleTokens_email"));
        QTRY_VERIFY(shown(scene.item("conditionTemplate")));
        QTRY_VERIFY(scene.item("showNever"));
        scene.click(scene.item("showNever"));
        scene.reveal(scene.item("conditionTemplate"));
        scene.save("rules-" + tag);
        QVERIFY(scene.tab("output", "convert_pdf"));
        scene.save("output-" + tag);
        QVERIFY(scene.tab("catalogue", "catalogueSwitch"));
        scene.save("catalogue-" + tag);

        // Everything on: the toolkit opens expanded, the triggers show, the
        // catalogue has its columns and preview.
        for (const char* key : {"convert_pdf", "extract_attachments", "review_override", "split_compound"})
            scene.model.setFlag(key, true);
        // Set through the model instead of by clicks, since just the resulting look matters here.
        // The size limit is left out because it and merging exclude each other, as toolkit()
        // checks.
        for (const char* key : {"metadata_page", "pdf_watermark", "pdf_password", "pdf_merge", "pdf_certify"})
            scene.model.setNested(key, "enabled", true);
        scene.model.setNested("pdf_merge", "number_pages", true);
        scene.model.setTriggerBool("undated", "enabled", true);
        scene.model.setTriggerBool("locked", "enabled", true);
        scene.model.setNested("report", "enabled", true);
        // The values were set while the catalogue tab was open, so the output tab is entered
        // afresh and starts from them.
        QVERIFY(scene.tab("output", "convert_pdf"));
        scene.save("output-on-" + tag);
        scene.reveal(scene.item("pdf_password"));
        scene.save("toolkit-" + tag);
        scene.reveal(scene.item("trigger_undated"));
        scene.save("review-" + tag);
        QVERIFY(scene.tab("catalogue", "catalogueSwitch"));
        scene.flip("catalogueSwitch");
        QTRY_VERIFY(shown(scene.item("cataloguePreview")));
        scene.save("catalogue-on-" + tag);
        scene.reveal(scene.item("cataloguePreview"));
        scene.save("catalogue-preview-" + tag);
    }

    // The convert switch shows its rows; the quality reads as the engine reads a
    // missing one; the types row stores the ticked types and never none.
    void outputPdfRows()
    {
        Scene scene(false, {900, 1000});
        QVERIFY(scene.open("Mine"));
        QVERIFY(scene.tab("output", "convert_pdf"));
        // The task stores nothing but its file template, so conversion starts switched off.
        QVERIFY(!shown(scene.item("pdfQuality")));
        QVERIFY(!shown(scene.item("convertTypesHeader")));
        scene.flip("convert_pdf");
        QTRY_VERIFY(shown(scene.item("pdfQuality")));
        QCOMPARE(scene.values().value("convert_pdf"), QJsonValue(true));
        // No quality has been stored yet; the picker still names the one that applies instead of
        // staying blank.
        QCOMPARE(scene.item("pdfQuality")->property("displayText").toString(), QStringLiteral("Balanced"));
        // Emits the picker's signal directly, without opening its popup. Entry 2 is stored as
        // "max" and shown as "Best quality".
        QMetaObject::invokeMethod(scene.item("pdfQuality"), "activated", Q_ARG(int, 2));
        QCOMPARE(scene.values().value("pdf_quality").toString(), QStringLiteral("max"));
        QCOMPARE(scene.item("pdfQuality")->property("displayText").toString(), QStringLiteral("Best quality"));

        scene.flip("metadata_page");
        QCOMPARE(scene.values().value("metadata_page").toObject(), (QJsonObject{{"enabled", true}}));

        // Polled because the catalogue is loaded asynchronously and its summary is empty until
        // then. The task has no stored list, which reads as all types.
        QTRY_COMPARE(scene.shownText("convertTypesSummary"), QStringLiteral("All types"));
        scene.click(scene.item("convertTypesHeader"));
        QTRY_VERIFY(shown(scene.item("convertType_md")));
        scene.click(scene.item("convertType_md"));
        // The empty list stood for txt, md and png. Taking md away leaves two, and they are stored
        // sorted, so png comes before txt although the catalogue lists it last.
        QCOMPARE(scene.values().value("convert_types").toArray(), (QJsonArray{"png", "txt"}));
        QCOMPARE(scene.shownText("convertTypesSummary"), QStringLiteral("2 of 3 types"));
        scene.click(scene.item("convertType_txt"));
        QCOMPARE(scene.values().value("convert_types").toArray(), QJsonArray{"png"});
        // The last ticked type cannot be unticked: an empty list would mean all.
        scene.click(scene.item("convertType_png"));
        // Unticking png would leave no listed type, so afterClick() returns nothing and the stored
        // list stays. The box must go on showing its tick, too.
        QCOMPARE(scene.values().value("convert_types").toArray(), QJsonArray{"png"});
        QVERIFY(scene.item("convertType_png")->property("ticked").toBool());
        QVERIFY(!scene.item("convertType_txt")->property("ticked").toBool());

        // Off hides the rows and keeps what they stored; the catalogue was asked once.
        scene.flip("convert_pdf");
        QTRY_VERIFY(!shown(scene.item("pdfQuality")));
        QCOMPARE(scene.values().value("pdf_quality").toString(), QStringLiteral("max"));
        QCOMPARE(scene.values().value("convert_types").toArray(), QJsonArray{"png"});
        scene.flip("convert_pdf");
        QTRY_VERIFY(shown(scene.item("convertTypesHeader")));
        // The types row was shown a second time, but the groups loaded at first are still there,
        // so no further request was sent.
        QCOMPARE(scene.replies.methods().count("convert_file_types"), 1);
    }

    // Collapsed with a count; the size limit and merging switch each other off,
    // keeping the other's fields; a stepper writes only values in its range.
    void toolkit()
    {
        // Merging starts on with a field of its own, so that the test can see whether that field
        // outlives being switched off. No first page number is stored.
        Scene scene(false, {900, 1000}, false,
                    {{"pdf_merge", QJsonObject{{"enabled", true}, {"number_pages", true}}},
                     {"pdf_size_limit", QJsonObject{{"enabled", false}}}});
        QVERIFY(scene.open("Mine"));
        QVERIFY(scene.tab("output", "convert_pdf"));
        QTRY_VERIFY(shown(scene.item("pdf_merge")));
        // The count belongs to the collapsed state, and the toolkit opens expanded because one of
        // its entries is on.
        QVERIFY(!shown(scene.item("toolkitCount")));
        QCOMPARE(scene.item("numberStartStepper")->findChild<QQuickItem*>("stepperValue")->property("text").toString(),
                 QStringLiteral("1"));
        scene.flip("pdf_size_limit");
        // Switching the limit on changes just the enabled flag of merging; number_pages has to
        // stay for when it is switched on again.
        QCOMPARE(scene.values().value("pdf_merge").toObject(),
                 (QJsonObject{{"enabled", false}, {"number_pages", true}}));
        QCOMPARE(scene.values().value("pdf_size_limit").toObject().value("enabled"), QJsonValue(true));
        QTRY_VERIFY(shown(scene.item("sizeLimitStepper")));
        QVERIFY(!shown(scene.item("numberStartStepper")));
        QQuickItem* stepper = scene.item("sizeLimitStepper");
        // With no limit stored the stepper stands at 0, the bottom of its range, so stepping down
        // is off and one step up stores 1.
        QCOMPARE(stepper->findChild<QQuickItem*>("stepperValue")->property("text").toString(), QStringLiteral("0 MB"));
        QVERIFY(!stepper->findChild<QQuickItem*>("stepDown")->isEnabled());
        scene.click(stepper->findChild<QQuickItem*>("stepUp"));
        QCOMPARE(scene.values().value("pdf_size_limit").toObject().value("max_mb"), QJsonValue(1));
        scene.flip("pdf_size_limit");
        // The exclusion works one way: switching the limit off does not bring merging back.
        QCOMPARE(scene.values().value("pdf_merge").toObject().value("enabled"), QJsonValue(false));

        // A jurisdiction replaces the statement with its engine text; without one it empties it.
        scene.flip("pdf_certify");
        QTRY_VERIFY(shown(scene.item("certifyStatement")));
        scene.click(scene.item("certifyStatement"));
        scene.type("typed");
        // The text is in the model without Return or a change of focus, unlike the attachment
        // template, which waits for one of its commit steps.
        QCOMPARE(scene.model.nestedString("pdf_certify", "statement"), QStringLiteral("typed"));
        QMetaObject::invokeMethod(scene.item("jurisdiction"), "activated", Q_ARG(int, 1));
        // The typed text must not survive under the new choice, even though there is no text to
        // take its place. The model is empty at once; the field follows through the event loop.
        QCOMPARE(scene.model.nestedString("pdf_certify", "statement"), QString());
        QTRY_COMPARE(scene.shownText("certifyStatement"), QString());
        // Certification goes off again so that the count below is 0: merging and the size limit
        // were already switched off above.
        scene.flip("pdf_certify");

        scene.click(scene.item("toolkitHeader"));
        QTRY_VERIFY(shown(scene.item("toolkitCount")));
        QCOMPARE(scene.shownText("toolkitCount"), QStringLiteral("0 of 8 on"));
        QVERIFY(!shown(scene.item("pdf_merge")));
    }

    // The attachment template is a buffer: typing stores nothing, Return or a
    // palette token stores it.
    void attachmentTemplate()
    {
        // Extraction is on from the start, so the attachment field is there as soon as the tab
        // opens.
        Scene scene(false, {900, 1000}, false, {{"extract_attachments", true}, {"att_template", "{date}"}});
        QVERIFY(scene.open("Mine"));
        QVERIFY(scene.tab("output", "attachmentField"));
        QCOMPARE(scene.shownText("attachmentField"), QStringLiteral("{date}"));
        scene.click(scene.item("attachmentField"));
        // The click may put the caret anywhere in the text; End makes sure that the typing goes
        // after "{date}".
        QTest::keyClick(&scene.view, Qt::Key_End);
        scene.type(" mail");
        QCOMPARE(scene.model.string("att_template"), QStringLiteral("{date}"));
        // Text still in the buffer does not count as a change of the task either, so nothing is
        // marked unsaved before Return.
        QVERIFY(!scene.model.isDirty());
        QTest::keyClick(&scene.view, Qt::Key_Return);
        QCOMPARE(scene.model.string("att_template"), QStringLiteral("{date} mail"));
        QQuickItem* chip = nullptr;
        // Chips are recognised by their tokenName property. The check for being shown skips chips
        // of the same token elsewhere in the scene, and the assignment inside the polled condition
        // keeps the chip once it turns up.
        QTRY_VERIFY((chip = findWhere(scene.view.rootObject(), [](QQuickItem* i) {
                         return i->property("tokenName").toString() == "sender" && shown(i);
                     })));
        scene.click(chip);
        // The token goes after the text with the separator between them, and is stored without a
        // further Return. Field and model are both checked, as they could drift apart.
        QCOMPARE(scene.model.string("att_template"), QStringLiteral("{date} mail_{sender}"));
        QCOMPARE(scene.shownText("attachmentField"), QStringLiteral("{date} mail_{sender}"));
    }

    // The typed password reaches the keyring under the task's account when the
    // task is saved, and never the task: it holds only a flag. A refusing
    // keyring saves nothing and says so.
    void pdfPasswordGoesToTheKeyringOnly()
    {
        Scene scene(false, {900, 1000}, false, {{"pdf_password", QJsonObject{{"enabled", true}}}});
        QVERIFY(scene.open("Mine"));
        QVERIFY(scene.tab("output", "pdfPasswordField"));
        scene.click(scene.item("pdfPasswordField"));
        scene.type("s3cret-pw");
        QVERIFY(scene.model.isDirty());
        // The flag is set as soon as something is typed, before the keyring holds anything; the
        // password itself does not appear among the values.
        QCOMPARE(scene.values().value("pdf_password").toObject(),
                 (QJsonObject{{"enabled", true}, {"user_password_saved", true}}));

        scene.vault.refuse = true;
        // Drops the requests made while opening the editor, so that the list below holds just what
        // the save sends.
        scene.replies.requests.clear();
        scene.replies.onResult("preset_update", libraryReply(tasks({task("Letters", true), task("Mine")}), "Mine"));
        scene.click(scene.item("editorSave"));
        QTRY_COMPARE(scene.shownText("editorFailure"),
                     QStringLiteral("The PDF password could not be stored in the keyring, so the task was not saved."));
        // No request at all: the keyring is written before the engine is asked, so a refusal there
        // cannot leave a task that claims a password nobody stored.
        QCOMPARE(scene.replies.methods(), QStringList{});
        QVERIFY(scene.model.isDirty());

        // The same click now succeeds without typing again, which shows that the failed save kept
        // the password pending in the model.
        scene.vault.refuse = false;
        scene.click(scene.item("editorSave"));
        QTRY_COMPARE(scene.replies.methods(), QStringList{"preset_update"});
        QTRY_VERIFY(!scene.model.isDirty());
        // The account is "pdf_password:" followed by the task's name. Comparing the whole map also
        // shows that nothing else was stored.
        QCOMPARE(scene.vault.items, (QHash<QString, QString>{{"pdf_password:Mine", "s3cret-pw"}}));
        // Searches the whole request as text, so the password would be noticed in any field, not
        // just under pdf_password.
        const QByteArray sent = QJsonDocument(scene.lastParams("preset_update")).toJson();
        QVERIFY2(!sent.contains("s3cret"), sent.constData());

        // A rename takes the password along; a copy saved under another name gets its own.
        scene.replies.onResult("preset_rename", libraryReply(tasks({task("Letters", true), task("Ours")})));
        // This settle() is the free function that runs a coroutine to its end and reports whether
        // it failed, not the Scene method that draws a frame.
        QVERIFY(!settle(scene.model.rename("Mine", "Ours")).failed);
        // The whole map is compared, so the entry under the old name must be gone and not merely
        // copied.
        QCOMPARE(scene.vault.items, (QHash<QString, QString>{{"pdf_password:Ours", "s3cret-pw"}}));
        scene.replies.onResult(
            "preset_duplicate",
            createdReply(tasks({task("Letters", true), task("Ours"), task("Ours copy")}), "Ours copy"));
        // The rename reply scripted above lists no task called "Kept", so it is dropped before the
        // one for this step is set.
        scene.replies.forget("preset_rename");
        scene.replies.onResult("preset_rename",
                               libraryReply(tasks({task("Letters", true), task("Ours"), task("Kept")})));
        // Saving under another name makes a copy, here "Ours copy", and then renames it, which is
        // why both replies are scripted.
        QVERIFY(!settle(scene.model.saveAs("Kept")).failed);
        // A refused save can end normally and leave its reason in failure(), so both have to be
        // checked.
        QVERIFY2(scene.model.failure().isEmpty(), qPrintable(scene.model.failure()));
        QCOMPARE(scene.vault.items.value("pdf_password:Kept"), QStringLiteral("s3cret-pw"));
        // The task copied from keeps its own entry, so deleting or changing one task later does
        // not touch the other's password.
        QCOMPARE(scene.vault.items.value("pdf_password:Ours"), QStringLiteral("s3cret-pw"));

        // Emptying the field and saving takes the password out of the keyring;
        // deleting a task takes its password with it.
        scene.model.setPdfPassword(QString());
        // The flag falls at once, but the keyring entry goes with the save that follows, so
        // discarding at this point would still leave it in place.
        QCOMPARE(scene.values().value("pdf_password").toObject().value("user_password_saved"), QJsonValue(false));
        QVERIFY(!settle(scene.model.saveEdit(false)).failed);
        QVERIFY2(scene.model.failure().isEmpty(), qPrintable(scene.model.failure()));
        QVERIFY(!scene.vault.items.contains("pdf_password:Kept"));
        scene.replies.onResult("preset_delete", libraryReply(tasks({task("Letters", true), task("Kept")})));
        // The copy's entry went with the save above and this one goes with its task, so the
        // keyring ends up empty.
        QVERIFY(!settle(scene.model.send("preset_delete", {{"name", "Ours"}})).failed);
        QVERIFY(scene.vault.items.isEmpty());
    }

    // A trigger written once stays; the undated colour is dimmed while colours
    // follow confidence.
    void reviewTriggers()
    {
        // The override is on from the start, so the triggers are there as soon as the tab opens.
        Scene scene(false, {900, 1000}, false, {{"review_override", true}});
        QVERIFY(scene.open("Mine"));
        QVERIFY(scene.tab("output", "triggerSwitch_locked"));
        QVERIFY(!shown(scene.item("tagColour_locked")));
        scene.flip("triggerSwitch_locked");
        // Just the trigger that was touched is written; the others stay absent instead of being
        // stored with default values.
        QCOMPARE(scene.values().value("review_triggers").toObject(),
                 (QJsonObject{{"locked", QJsonObject{{"enabled", true}}}}));
        QTRY_VERIFY(shown(scene.item("tagColour_locked")));
        QCOMPARE(scene.item("tagColour_locked")->property("currentIndex").toInt(), 0);
        // The picker stood at entry 0 because no colour was stored. Entry 5 is stored by its name,
        // "blue", not by its number.
        QMetaObject::invokeMethod(scene.item("tagColour_locked"), "activated", Q_ARG(int, 5));
        scene.click(scene.item("effect_locked_token_end"));
        scene.flip("triggerSwitch_locked");
        // Switching the trigger off changes its enabled flag and keeps the colour and the effect,
        // so both are back when it is switched on again.
        QCOMPARE(scene.values().value("review_triggers").toObject().value("locked").toObject(),
                 (QJsonObject{{"enabled", false}, {"tag_color", "blue"}, {"token_end", true}}));

        scene.flip("triggerSwitch_undated");
        QTRY_VERIFY(shown(scene.item("tagByConfidence")));
        // Checked before the switch is flipped, so that the disabled state below can be put down
        // to colours following confidence.
        QVERIFY(scene.item("tagColour_undated")->isEnabled());
        scene.flip("tagByConfidence");
        QCOMPARE(scene.values().value("review_tag_by_confidence"), QJsonValue(true));
        QTRY_VERIFY(!scene.item("tagColour_undated")->isEnabled());

        scene.flip("review_override");
        QTRY_VERIFY(!shown(scene.item("trigger_undated")));
        // Hiding the triggers by switching the override off does not remove what they stored.
        QVERIFY(scene.values().value("review_triggers").toObject().contains("undated"));
    }

    // The catalogue takes the default columns when it has none; clicks and drops
    // choose columns; the preview shows each token's example.
    void catalogueColumns()
    {
        Scene scene(false, {900, 1000});
        QVERIFY(scene.open("Mine"));
        QVERIFY(scene.tab("catalogue", "catalogueSwitch"));
        scene.flip("writeReport");
        QTRY_VERIFY(shown(scene.item("reportPdf")));
        // Nothing about formats has been stored yet: a new report shows PDF ticked and CSV not.
        QVERIFY(scene.item("reportPdf")->property("ticked").toBool());
        QVERIFY(!scene.item("reportCsv")->property("ticked").toBool());

        scene.flip("catalogueSwitch");
        // The task had no columns, so switching on copies in the library's default pair together
        // with the flag.
        QCOMPARE(scene.values().value("catalogue_document").toObject(),
                 (QJsonObject{{"enabled", true}, {"columns", QJsonArray{"date", "sender"}}}));
        QTRY_VERIFY(shown(scene.item("cataloguePreview")));
        QQuickItem* chip = nullptr;
        QTRY_VERIFY((chip = findWhere(scene.view.rootObject(), [](QQuickItem* i) {
                         return i->property("tokenName").toString() == "year" && shown(i);
                     })));
        scene.click(chip);
        QCOMPARE(scene.model.nestedStrings("catalogue_document", "columns"), (QStringList{"date", "sender", "year"}));
        // A chosen token's chip is dimmed but still takes clicks: the first click appended the
        // column, the next one removes it.
        QTRY_COMPARE(chip->opacity(), 0.4);
        scene.click(chip);
        QCOMPARE(scene.model.nestedStrings("catalogue_document", "columns"), (QStringList{"date", "sender"}));

        QQuickItem* row = scene.item("chosenColumns");
        // Three refusals, each for one reason: the column is already chosen, the text names no
        // token, and the drag has the wrong type although "camera" is a valid token. The drop
        // after them differs from the last in its type alone.
        QVERIFY(!scene.drop(row, 20, kTokenType, "sender"));
        QVERIFY(!scene.drop(row, 20, kTokenType, "Dear Sir"));
        QVERIFY(!scene.drop(row, 20, "text/plain", "camera"));
        QVERIFY(scene.drop(row, 20, kTokenType, "camera"));
        QCOMPARE(scene.model.nestedStrings("catalogue_document", "columns"), (QStringList{"date", "sender", "camera"}));

        // The third cell is the one for the column just dropped; waiting for it means that the
        // preview has caught up with the model.
        QTRY_VERIFY(scene.item("previewExample_2"));
        QStringList cells;
        for (int i = 0; i < 3; ++i)
            cells.append(scene.shownText(QStringLiteral("previewExample_%1").arg(i)));
        // "date" has an example in the palette. The other two have none and fall back to their
        // names in braces.
        QCOMPARE(cells, (QStringList{"2024-03-01", "{sender}", "{camera}"}));
        // Each column is as wide as its widest cell, so the rows line up.
        for (int i = 0; i < 3; ++i) {
            QQuickItem* head = scene.item(QStringLiteral("previewHeader_%1").arg(i));
            QQuickItem* cell = scene.item(QStringLiteral("previewExample_%1").arg(i));
            // Polled because header and cell each settle their width over further layout passes.
            QTRY_COMPARE(head->x(), cell->x());
            QTRY_COMPARE(head->width(), cell->width());
            QVERIFY(head->width() >= 96);
        }

        scene.click(scene.item("removeColumn_0"));
        // The number in the item's name is the column's position, so removing column 0 takes
        // "date" and the rest move up in order.
        QCOMPARE(scene.model.nestedStrings("catalogue_document", "columns"), (QStringList{"sender", "camera"}));
        scene.flip("catalogueSwitch");
        // Switching the catalogue off keeps the chosen columns, so the defaults do not replace
        // them when it is switched on again.
        QCOMPARE(scene.model.nestedStrings("catalogue_document", "columns"), (QStringList{"sender", "camera"}));
    }

    // Only a catalogue token under the chips' own drag type is inserted, at the
    // character the field's own layout puts under the pointer.
    void dropsOnTheTemplate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("atEnd");
        QTest::addColumn<QString>("result");
        // The separator goes on the side where text adjoins: before the token at the end, after it
        // at the start.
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
        // Twelve from the right edge lies past the short text and four from the left lies before
        // it, so the two places give the end and the start of the template.
        const bool taken = scene.drop(field, atEnd ? field->width() - 12 : 4, format, data);
        // The rows have no column for acceptance: a result equal to the original "{date}" stands
        // for a refused drop, which must also leave the task clean.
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
        // Typed in capitals on purpose: the filter is lower-cased and has to find "sender" all the
        // same.
        scene.type("SEND");
        QQuickItem* chip = nullptr;
        QTRY_VERIFY((chip = findWhere(scene.view.rootObject(), [](QQuickItem* i) {
                         return i->property("tokenName").toString() == "sender" && shown(i);
                     })));
        scene.click(chip);
        // The field was never clicked, so there is no caret to go by and the token is added at the
        // end.
        QCOMPARE(scene.model.string("file_template"), QStringLiteral("{date}_{sender}"));

        scene.flip("rulesSwitch");
        QTRY_VERIFY(shown(scene.item("ruleAdd_email")));
        scene.click(scene.item("ruleAdd_email"));
        QQuickItem* condition = nullptr;
        QTRY_VERIFY((condition = scene.item("conditionOp")));
        // Depends on how the QML is nested: the row with the edit signal is two levels above the
        // operator picker.
        QQuickItem* row = condition->parentItem()->parentItem();
        QMetaObject::invokeMethod(row, "edit", Q_ARG(QVariant, "op"), Q_ARG(QVariant, "contains"));
        QTRY_VERIFY(shown(scene.item("conditionValue")));
        // Looked up again from the new field, so that the test does not rely on the earlier row
        // outliving its own edit.
        row = scene.item("conditionValue")->parentItem()->parentItem();
        QMetaObject::invokeMethod(row, "edit", Q_ARG(QVariant, "value"), Q_ARG(QVariant, "Invoice"));
        // The condition's template is still empty, so the dropped token stands there without a
        // separator, as the saved rule below shows.
        QVERIFY(scene.drop(scene.item("conditionTemplate"), 4, kTokenType, "date"));

        scene.flip("findReplaceSwitch");
        QTRY_VERIFY(shown(scene.item("findField")));
        scene.click(scene.item("findField"));
        scene.type("Scan");
        // Return hands the find text over to the model.
        QTest::keyClick(&scene.view, Qt::Key_Return);

        scene.click(scene.item("editorDescription"));
        // Typed without Return, with the click on Save coming next, so this also shows that text
        // still being edited gets into the request.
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
        // The test never picks a token. A new condition starts with the first token meant for the
        // class, and for "email" that is "sender", ahead of those for every file.
        QCOMPARE(sub.value("when").toObject(),
                 (QJsonObject{{"token", "sender"}, {"op", "contains"}, {"value", "Invoice"}}));
        QTRY_VERIFY(!scene.model.isDirty());
    }

    // Going through fields without changing them (focus in and out, Return) leaves
    // the task clean; the first real edit marks it.
    void unchangedFieldsLeaveTheTaskClean()
    {
        Scene scene(false, {900, 1000});
        QVERIFY(scene.open("Mine"));
        // The two switches are flipped just to bring their fields into view; the comparison of
        // values at the end shows that this stores nothing.
        scene.flip("findReplaceSwitch");
        QTRY_VERIFY(shown(scene.item("findField")));
        scene.flip("rulesSwitch");
        QTRY_VERIFY(shown(scene.item("ruleField_email")));
        // The template field comes first and last, so the name field is left again as well, and
        // the find field after the loop makes the template field lose the focus once more.
        for (const char* name : {"templateField", "findField", "replaceField", "ruleField_email", "editorDescription",
                                 "editorName", "templateField"}) {
            scene.click(scene.item(name));
            QTRY_VERIFY(scene.item(name)->hasActiveFocus());
            QTest::keyClick(&scene.view, Qt::Key_Return);
        }
        scene.click(scene.item("findField"));
        QTRY_VERIFY(scene.item("findField")->hasActiveFocus());
        QVERIFY(!scene.model.isDirty());
        // Picking the option a picker already shows.
        QVERIFY(scene.tab("output", "convert_pdf"));
        QQuickItem* quality = scene.item("pdfQuality");
        // Choosing the shown entry must not write the default into the task, which would mark it
        // as changed.
        QMetaObject::invokeMethod(quality, "activated", Q_ARG(int, quality->property("storedIndex").toInt()));
        QCOMPARE(quality->property("displayText").toString(), QStringLiteral("Balanced"));
        QVERIFY(!scene.model.isDirty());
        QVERIFY(scene.tab("naming", "templateField"));
        QVERIFY(!shown(scene.item("unsavedMark")));
        QVERIFY(!shown(scene.item("editorDiscard")));
        // Compares everything stored, so an empty text or a default written along the way would
        // show up even if the task were not marked as changed.
        QCOMPARE(scene.values(), (QJsonObject{{"file_template", "{date}"}}));

        scene.click(scene.item("templateField"));
        scene.type("x");
        // Moving the focus to another field hands over the typed text, with no Return needed. The
        // click in the middle of the wide field had put the caret behind the short text, hence
        // "{date}x".
        scene.click(scene.item("editorDescription"));
        QTRY_VERIFY(scene.model.isDirty());
        QVERIFY(shown(scene.item("unsavedMark")));
        QCOMPARE(scene.values(), (QJsonObject{{"file_template", "{date}x"}}));
    }

    // A one-line field too short for its text shows the text's start whenever it
    // is not being edited: when the text arrives and after the user leaves it.
    void longTextsShowTheirStart()
    {
        const QString description = QStringLiteral(
            "Letters from the bank and the insurer, filed by the date each one was sent, with the sender's name "
            "first, so a folder sorts the way a person reads it, whatever the scanner called each page it has");
        // The 90 characters added make the template wider than its field too, so both fields can
        // be tested for scrolling.
        const QString templ = QStringLiteral("{date}_{sender}_{title}_") + description.left(90);
        Scene scene(false, {880, 560}, false, {{"file_template", templ}});
        QVERIFY(scene.open("Mine"));
        // Set after opening, so the text arrives in a field that already exists, which is the
        // first of the two cases tested.
        scene.model.setEditingDescription(description);
        QCOMPARE(scene.shownText("editorDescription"), description);
        QCOMPARE(scene.shownText("templateField"), templ);
        // Whether the first character is in view (not scrolled off the leading edge).
        const auto startShown = [&](const QString& name) {
            scene.settle();
            QQuickItem* field = scene.item(name);
            QRectF first;
            QMetaObject::invokeMethod(field, "positionToRectangle", Q_RETURN_ARG(QRectF, first), Q_ARG(int, 0));
            // Once the field has scrolled, the rectangle of position 0 has a negative x. Half a
            // pixel is allowed for rounding.
            return first.x() >= -0.5;
        };
        for (const QString name : {QStringLiteral("editorDescription"), QStringLiteral("templateField")}) {
            QVERIFY2(startShown(name), qPrintable(name));
            scene.click(scene.item(name));
            QTest::keyClick(&scene.view, Qt::Key_End);
            // Without this step the last check would prove little, since a field that never
            // scrolled would pass it as well.
            QTRY_VERIFY(!startShown(name)); // scrolled to the end while being edited
            scene.click(scene.item("editorName"));
            QTRY_VERIFY(!scene.item(name)->hasActiveFocus());
            QVERIFY2(startShown(name), qPrintable(name));
        }
    }

    // A refused save shows its text and leaves the editor open with its changes;
    // while a save is in flight both save buttons are off.
    void failedSavesShowTheirText()
    {
        Scene scene(false, {900, 1000}, /*supplied=*/true);
        QVERIFY(scene.open("Letters"));
        // The change gives the refused save something to lose, so that the check for unsaved
        // changes below means something.
        scene.model.setString("file_template", "{year}");
        scene.replies.requests.clear();
        scene.replies.onError("preset_duplicate", "The task store is read-only.");
        scene.click(scene.item("editorSaveAs"));
        QTRY_VERIFY(shown(scene.item("saveAsName")));
        scene.type("Ours");
        scene.click(scene.item("saveAsConfirm"));
        QTRY_COMPARE(scene.item("editorFailure")->property("text").toString(),
                     QStringLiteral("The task store is read-only."));
        // The copy is the first step of saving under another name; once it is refused, no rename
        // or update follows.
        QCOMPARE(scene.replies.methods(), QStringList{"preset_duplicate"});
        QVERIFY(shown(scene.item("taskEditor")));
        QVERIFY(scene.model.isDirty());
        QVERIFY(scene.item("editorSave")->isEnabled());

        // The built-in task's own save stops at the same refusal.
        scene.replies.requests.clear();
        scene.click(scene.item("editorSave"));
        // The scripted reply may be worked through during the click or later. Either the button is
        // still off, or the request has already been sent; both are allowed, so the check does not
        // depend on timing.
        QVERIFY(!scene.item("editorSave")->isEnabled() || scene.replies.methods() == QStringList{"preset_duplicate"});
        QTRY_COMPARE(scene.replies.methods(), QStringList{"preset_duplicate"});
        // The button has to come back after the refusal, or the user could not try again.
        QTRY_VERIFY(scene.item("editorSave")->isEnabled());
        // The editor stays on the built-in task, because no copy was made that it could move to.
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
        // Changes the task for certain, since the discard button is shown just for a task with
        // changes and the typed name has not been handed over.
        scene.model.setString("file_template", "{year}");
        scene.replies.requests.clear();
        scene.click(scene.item("editorDiscard"));
        QTRY_VERIFY(shown(scene.item("discardConfirm")));
        scene.click(scene.item("discardConfirm"));
        QTRY_VERIFY(!scene.view.rootObject()->findChild<QQuickItem*>("taskEditorDrawer")->isVisible());
        // Lets events still waiting be handled, so that a rename set off by the name field losing
        // its focus would be in the list of requests checked next.
        QTest::qWait(0);
        QCOMPARE(scene.replies.methods(), QStringList{});
        // An empty name means that no task is being edited, so the model has let go of it and not
        // merely hidden the drawer.
        QCOMPARE(scene.model.editing(), QString());
    }
};

// Supplies main() with the application object that the windows need. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEditorViews)
#include "tst_editorviews.moc"
