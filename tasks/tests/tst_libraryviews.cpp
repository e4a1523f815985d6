// The Tasks pane and the editor drawer, rendered offscreen against a scripted
// engine: pictures in light and dark, and the pane's main interactions.
#include "LibraryFixtures.h"
#include "PresetsModel.h"
#include "ViewItems.h"

#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Renders the task pane and its editor drawer in a real view, drives them with mouse and keyboard
// events, and checks what the items show and what the model sends. A library built from JSON is
// scripted as the engine's reply; a Scene feeds it to a model, hands that model to the QML scene
// and finds items by object name. Changes arrive through the event loop, so the tests wait with
// the QTRY macros before they read on or save a picture. A reply has to be scripted before the
// click or request that needs it.
Q_IMPORT_QML_PLUGIN(Datewright_TasksPlugin)
Q_IMPORT_QML_PLUGIN(Datewright_UiPlugin)

namespace {

// Builds the six-task library most tests here use, with Letters active. A change is merged into
// the task of the same name: {"name": "Receipts", "favorite": true} marks Receipts alone, and the
// rest stay as they are. The tests rely on these names, descriptions and their order, so edit them
// together with the expected lists.
QJsonObject library(const QJsonObject& change = {})
{
    QJsonObject letters = task("Letters", true,
                               {{"category", "Post"},
                                {"description", "Letters by their date of writing and the sender."},
                                {"favorite", true},
                                {"use_count", 4},
                                {"chips", QJsonArray{"{date} {sender}", "finds the sender"}},
                                {"values", QJsonObject{{"file_template", "{date} {sender}"}}}});
    QJsonObject invoices = task("Invoices", true,
                                {{"category", "Money"},
                                 {"description", "Invoices by their issue date, with the amount."},
                                 {"edited", true},
                                 {"use_count", 2},
                                 {"chips", QJsonArray{"issue date", "amount"}},
                                 {"values", QJsonObject{{"file_template", "{date} Invoice {amount}"}}}});
    QJsonObject receipts = task("Receipts", true,
                                {{"category", "Money"},
                                 {"description", "Shop receipts by the day of purchase."},
                                 {"values", QJsonObject{{"file_template", "{date} Receipt"}}}});
    QJsonObject statements = task("Bank statements", true,
                                  {{"category", "Money"},
                                   {"description", "Statements by the end of their period."},
                                   {"values", QJsonObject{{"file_template", "{date} Statement"}}}});
    // Has no category on purpose of the sections: the pane is expected to put it under Other.
    QJsonObject photos = task("Photos", true,
                              {{"description", "Photographs by the moment they were taken."},
                               {"values", QJsonObject{{"file_template", "{date} {time}"}}}});
    QJsonObject scans = task("My scans", false,
                             {{"category", "Post"},
                              {"description", "Scanned mail, named my way."},
                              {"use_count", 1},
                              {"values", QJsonObject{{"file_template", "{date} Scan"}}}});
    QJsonArray all;
    // Each task is a copy, so the merge below touches only what goes into the reply.
    for (QJsonObject t : {letters, invoices, receipts, statements, photos, scans}) {
        if (t.value("name").toString() == change.value("name").toString())
            for (auto it = change.begin(); it != change.end(); ++it)
                t.insert(it.key(), it.value());
        all.append(t);
    }
    QJsonObject reply = libraryReply(all, "Letters");
    reply.insert("recent_tasks", QJsonArray{QJsonObject{{"name", "My scans"}, {"applied", "2026-12-30T10:15:00"}}});
    return reply;
}

// Looks at visibility flags up the parent chain, not at opacity, clipping or scroll position, so a
// card scrolled out of the window still counts as shown.
bool shown(QQuickItem* item)
{
    // A missing item counts as not shown, so a negated check also passes when the item does not
    // exist.
    if (!item)
        return false;
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible())
            return false;
    return true;
}

// The task names of the cards on screen, top to bottom.
QStringList cardNames(QQuickItem* from)
{
    QList<QQuickItem*> cards;
    // A std::function, because the lambda has to call itself. It follows childItems(), the visual
    // tree, which reaches delegates whichever object owns them.
    std::function<void(QQuickItem*)> walk = [&](QQuickItem* i) {
        if (i->objectName().startsWith(QLatin1String("card_")) && shown(i))
            cards.append(i);
        for (QQuickItem* c : i->childItems())
            walk(c);
    };
    walk(from);
    // Tree order need not be screen order, so the cards are sorted by their scene position; cards
    // at the same height keep their tree order.
    std::stable_sort(cards.begin(), cards.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    // The names start after the five characters of "card_", so "card_Letters" gives "Letters".
    QStringList out;
    for (QQuickItem* c : cards)
        out.append(c->objectName().mid(5));
    return out;
}

// A button inside `from` whose class name contains `kind` and whose text is `text`.
QQuickItem* button(QQuickItem* from, const char* kind, const QString& text)
{
    // Types defined in QML get a generated suffix on their class name, so the kind is searched for
    // within it and not compared whole.
    if (QString::fromLatin1(from->metaObject()->className()).contains(QLatin1String(kind)) &&
        from->property("text").toString() == text && shown(from))
        return from;
    // Depth first: the first match in child order is returned, even if other buttons carry the
    // same text.
    for (QQuickItem* child : from->childItems())
        if (QQuickItem* found = button(child, kind, text))
            return found;
    return nullptr;
}

// Tasks as users keep them: long names (copies named after their date), several
// marks, a category, the active and edited signs.
QJsonObject crowdedLibrary()
{
    // The mark lists are long so that they compete with the name for the width of the line.
    const QJsonArray pdfMarks{"Converts to PDF", "Flattens and locks the PDF", "Adds a watermark",
                              "Keeps files under a size limit"};
    const QJsonArray mailMarks{"Extracts attachments", "Has its own rules for some file types",
                               "Produces a document catalogue"};
    QJsonArray all{
        task("Photographs by date and place - edited on 2026.12.31", false,
             {{"category", "Photos"},
              {"edited", true},
              {"favorite", true},
              {"chips", QJsonArray{"Has its own rules for some file types"}},
              {"values", QJsonObject{{"file_template", "{date} - {place} - {name}"}}}}),
        task("Correspondence by matter - edited on 2026.12.31", false,
             {{"category", "Legal"},
              {"chips", mailMarks},
              {"values", QJsonObject{{"file_template", "{date} - {sender} - {title}"}}}}),
        task("Copies to share", true,
             {{"category", "PDF tools"},
              {"chips", pdfMarks},
              {"values", QJsonObject{{"file_template", "{date} - {title}"}}}}),
        task("Emails with their attachments", true,
             {{"category", "Email"},
              {"chips", QJsonArray{"Extracts attachments", "Saves nested Outlook messages as eml"}},
              {"values", QJsonObject{{"file_template", "{date} - {sender} - {subject}"}}}}),
        task("Bank and card statements", true,
             {{"category", "Finance"}, {"values", QJsonObject{{"file_template", "{date} - {sender} - Statement"}}}}),
        task("AI: who, what and when", true,
             {{"category", "AI"}, {"values", QJsonObject{{"file_template", "{date} - {ai_sender} - {ai_category}"}}}}),
    };
    // The active task is also the one with the longest name and the edited and favourite signs, so
    // its first line has the most to fit.
    return libraryReply(all, "Photographs by date and place - edited on 2026.12.31");
}

// Where a card's first line overprints itself: the name against each other part shown
// beside it, and any part that leaves the card. Empty when the line is sound.
QStringList overprints(QQuickItem* card)
{
    QQuickItem* name = find(card, QStringLiteral("taskName"));
    // A missing name is reported as a fault, so renaming the item cannot make the check pass with
    // nothing measured.
    if (!name)
        return {QStringLiteral("no name")};
    // All rectangles are taken to scene coordinates, because the card and the parts of its line
    // have different parents.
    const QRectF cardRect = card->mapRectToScene(QRectF(0, 0, card->width(), card->height()));
    const QRectF nameRect = name->mapRectToScene(QRectF(0, 0, name->width(), name->height()));
    QStringList out;
    // A long name may be elided but has to keep 40 pixels, while a name that needs less has to get
    // its full width. With an implicit width of 300, a width of 35 is a fault and 60 is not; with
    // an implicit width of 30, anything below 30 is.
    if (name->width() < std::min<qreal>(name->implicitWidth(), 40))
        out.append(QStringLiteral("name squeezed to %1").arg(name->width()));
    // Only siblings of the name are compared, so a part moved into another parent is no longer
    // checked.
    for (QQuickItem* part : name->parentItem()->childItems()) {
        if (part == name || !part->isVisible() || part->width() <= 0)
            continue;
        const QRectF r = part->mapRectToScene(QRectF(0, 0, part->width(), part->height()));
        const QString what = part->objectName().isEmpty() ? QString::fromLatin1(part->metaObject()->className())
                                                          : part->objectName();
        // The intersection is empty when the two do not overlap in height, so a part below the
        // name is no fault. Half a pixel is allowed for fractional layout positions.
        if (r.intersected(nameRect).width() > 0.5)
            out.append(what + QStringLiteral(" over the name"));
        if (r.right() > cardRect.right() + 0.5 || r.left() < cardRect.left() - 0.5)
            out.append(what + QStringLiteral(" outside the card"));
    }
    return out;
}

} // namespace

// Each test builds its own Scene, so no scripted reply, filter or open card carries over from one
// test or data row to the next.
class TestLibraryViews : public QObject {
    Q_OBJECT

    struct Scene {
        // Member order matters here: the reference and the model are initialised from the engine.
        ScriptedEngine s;
        ScriptedTransport& replies = *s.transport;
        PresetsModel model{s.engine, nullptr, nullptr, nullptr};
        // Declared last and so destroyed first, while the model its items are bound to still
        // exists.
        QQuickView view;

        // Scripts the replies to a load and then creates the QML items. A settings error replaces
        // the settings reply and leaves the others in place, which gives a load that fails.
        explicit Scene(bool dark, const QJsonObject& presets = library(), const QString& settingsError = {})
        {
            if (settingsError.isEmpty())
                replies.onResult("settings_state", QJsonObject{{"values", QJsonObject()}});
            else
                replies.onError("settings_state", settingsError);
            replies.onResult("presets", presets);
            replies.onResult("task_copy", QJsonObject{{"groups", QJsonArray()}});
            replies.onResult("token_palette", QJsonObject{{"groups", QJsonArray()}});
            replies.onResult("file_classes", QJsonObject{{"classes", QJsonArray()}});
            view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
            // Initial properties are applied as the root object is created, so they have to be set
            // before setSource().
            view.setInitialProperties({{"tasksModel", QVariant::fromValue(&model)}, {"dark", dark}});
            view.setSource(QUrl::fromLocalFile(QStringLiteral(LIBRARY_SCENE)));
        }
        QQuickItem* root() const { return view.rootObject(); }
        QQuickItem* item(const QString& name) const { return find(view.rootObject(), name); }
        // Reads the filters object the pane itself uses, so tests see the state its controls write
        // to. The pane has to exist by then.
        QObject* filters() const { return item("presetsPane")->property("filters").value<QObject*>(); }
        // Returns false if the QML did not load, the window was not exposed or no card appeared in
        // time. It needs at least one card, so a test with an empty library has to show the view
        // itself.
        bool show()
        {
            if (view.status() != QQuickView::Ready)
                return false;
            view.show();
            if (!QTest::qWaitForWindowExposed(&view))
                return false;
            return QTest::qWaitFor([this] { return model.loaded() && !cardNames(root()).isEmpty(); });
        }
        // Clicks the item's centre unless a point in its own coordinates is given; a negative x
        // stands for no point. The item must not be null.
        void click(QQuickItem* item, QPointF at = {-1, -1})
        {
            if (at.x() < 0)
                at = {item->width() / 2, item->height() / 2};
            QTest::mouseClick(&view, Qt::LeftButton, {}, item->mapToScene(at).toPoint());
        }
        // The keys go to the window and from there to the item with focus, so a test has to focus
        // a field first.
        void type(const char* text)
        {
            for (const char* c = text; *c; ++c)
                QTest::keyClick(&view, *c);
        }
        // The details chevron sits at the trailing end of the card's first line.
        void toggleCard(const QString& name)
        {
            QQuickItem* card = item("card_" + name);
            // The offsets are fixed: on a card 600 wide the click lands at x 577, y 17. A change
            // to the card's padding or the chevron's place has to be followed here.
            click(card, {card->width() - 23, 17});
        }
        void save(const QString& file) { saveShot(view, QStringLiteral(SHOTS_OUT), file); }
    };

private slots:
    // Runs before every test function and data row, which is needed because Qt drops the pattern
    // at the end of each one.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }

    void render_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }

    // The pane, an open card, the roomy density, the category drawer and the editor drawer.
    void render()
    {
        QFETCH(bool, dark);
        const QString scheme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // One scene goes through all the pictures, so each step has to undo what the next picture
        // should not show.
        Scene scene(dark);
        QVERIFY(scene.show());
        // Browsing: Active, Used lately, Your tasks, then the categories in library order.
        QCOMPARE(cardNames(scene.root()),
                 (QStringList{"Letters", "Invoices", "My scans", "Receipts", "Bank statements", "Photos"}));
        // Letters and My scans both belong to Post, yet the list above has each task once: a task
        // in an upper section is not repeated under its category.
        QVERIFY(scene.item("section_category:Other"));
        // A pixel near the corner shows the pane's background. The limits lie far apart, so a
        // middling colour fails in both schemes.
        const QColor corner = scene.view.grabWindow().pixelColor(3, 3);
        QVERIFY2(dark ? corner.lightness() < 60 : corner.lightness() > 230, qPrintable(corner.name()));
        scene.save("pane-" + scheme);

        scene.toggleCard("Receipts");
        QTRY_VERIFY(scene.item("card_Receipts")->property("open").toBool());
        QTest::qWait(200); // the chevron turns
        scene.save("card-open-" + scheme);
        scene.toggleCard("Receipts");
        QTRY_VERIFY(!scene.item("card_Receipts")->property("open").toBool());
        scene.save("card-closed-" + scheme);

        // Scripted before the click, which makes the model write the new density to the settings.
        scene.replies.onResult("settings_update", {});
        scene.click(scene.item("density_roomy"));
        QTRY_COMPARE(scene.model.density(), PresetsModel::Roomy);
        QCOMPARE(scene.item("card_Photos")->property("density").toString(), QStringLiteral("roomy"));
        scene.save("roomy-" + scheme);

        scene.click(scene.item("drawerButton"));
        // The drawer moves and fades in; waiting for both end values keeps a half-open drawer out
        // of the picture.
        QTRY_VERIFY(scene.item("narrowDrawer")->x() == 0 && scene.item("narrowDrawer")->opacity() == 1);
        scene.save("category-drawer-" + scheme);
        scene.click(scene.item("drawerClose"));
        // The category drawer has to be gone before the editor opens, or it would show in the last
        // picture.
        QTRY_VERIFY(!scene.item("narrowDrawer")->isVisible());

        scene.replies.onResult("preset_detail",
                               detailReply("Invoices", true, {{"file_template", "{date} Invoice {amount}"}}));
        scene.model.requestEdit(QStringLiteral("Invoices"));
        QTRY_VERIFY(scene.item("taskEditorDrawer")->isVisible());
        // The drawer can be visible before the task's detail has reached its fields, so the text
        // is waited for separately.
        QTRY_COMPARE(scene.item("editorTemplate")->property("text").toString(),
                     QStringLiteral("{date} Invoice {amount}"));
        scene.save("editor-drawer-" + scheme);
    }

    // The pane as wide as at the window's default and its minimum size: no card's
    // name is overprinted by its badges and marks, in either density.
    void cardLinesNeverOverprint_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("roomy");
        // Two schemes, two widths and two densities make eight rows, each with its own name and
        // picture.
        for (bool dark : {false, true})
            for (int width : {901, 661})
                for (bool roomy : {false, true})
                    QTest::addRow("%s %d %s", dark ? "dark" : "light", width, roomy ? "roomy" : "compact")
                        << dark << width << roomy;
    }
    void cardLinesNeverOverprint()
    {
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(bool, roomy);
        Scene scene(dark, crowdedLibrary());
        // Makes the root follow the window. In the default mode the window takes the root's size,
        // and the width under test would have no effect.
        scene.view.setResizeMode(QQuickView::SizeRootObjectToView);
        scene.view.resize(width, 900);
        QVERIFY(scene.show());
        // The compact rows make no click and rely on the density the scene starts with.
        if (roomy) {
            scene.replies.onResult("settings_update", {});
            scene.click(scene.item("density_roomy"));
            QTRY_COMPARE(scene.model.density(), PresetsModel::Roomy);
        }
        const QStringList names = cardNames(scene.root());
        // Without this count a missing card would simply not be measured, and the loop would pass.
        QCOMPARE(names.size(), 6);
        // The parts are chosen for the width once the layouts have settled.
        QTest::qWait(50);
        scene.save(QStringLiteral("crowded-%1-%2-%3")
                       .arg(dark ? "dark" : "light", QString::number(width), roomy ? "roomy" : "compact"));
        for (const QString& name : names) {
            const QStringList faults = overprints(scene.item("card_" + name));
            QVERIFY2(faults.isEmpty(), qPrintable(name + ": " + faults.join(", ")));
        }
    }

    void emptyOrFailedLibrary_data()
    {
        QTest::addColumn<QString>("settingsError");
        QTest::addColumn<QString>("shown");
        // Both rows have no tasks; they differ in whether the card shows its own text or the
        // engine's error.
        QTest::newRow("empty") << QString() << QStringLiteral("No tasks.");
        QTest::newRow("failed") << QStringLiteral("The engine stopped.") << QStringLiteral("The engine stopped.");
    }

    // No entries: only the header and the empty card, busy until the load ends.
    void emptyOrFailedLibrary()
    {
        QFETCH(QString, settingsError);
        // This local hides the helper of the same name, so the checks below call isVisible() on
        // the items.
        QFETCH(QString, shown);
        Scene scene(false, libraryReply(QJsonArray()), settingsError);
        QCOMPARE(scene.view.status(), QQuickView::Ready);
        // These checks come before the window is shown and events are processed, while the load is
        // still under way. An item's visible flag does not depend on the window being shown.
        QVERIFY(!scene.model.loaded());
        QVERIFY(scene.item("libraryEmpty")->isVisible());
        QVERIFY(!scene.item("searchBox")->isVisible());
        QQuickItem* shimmer = scene.item("libraryLoading");
        QVERIFY(shimmer->isVisible());
        QCOMPARE(shimmer->property("text").toString(), QStringLiteral("Reading the library…"));
        // Scene::show() waits for a card and would time out here.
        scene.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.view));
        // A failed load has to end as loaded too, or the pane would stay busy.
        QTRY_VERIFY(scene.model.loaded());
        QVERIFY(!shimmer->isVisible());
        QCOMPARE(scene.item("libraryEmptyText")->property("text").toString(), shown);
        // The report row belongs to an error; a library that is merely empty does not offer it.
        QCOMPARE(scene.item("emptyReportRow")->isVisible(), !settingsError.isEmpty());
        QVERIFY(!scene.item("searchBox")->isVisible());
        scene.save("empty-" + QString::fromLatin1(QTest::currentDataTag()));
    }

    void searchNarrowsTheCards()
    {
        Scene scene(false);
        QVERIFY(scene.show());
        QQuickItem* field = scene.item("searchField");
        // The field needs focus before typing, as the keys go to whichever item holds it.
        scene.click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        scene.type("in");
        QCOMPARE(scene.filters()->property("search").toString(), QStringLiteral("in"));
        // One flat list: the name that begins with it, then the description match.
        QTRY_COMPARE(cardNames(scene.root()), (QStringList{"Invoices", "Letters"}));
        QVERIFY(shown(scene.item("applied_search")));
        // Invoices begins with "in" and Letters has it in "writing" in its description; the other
        // four have it in neither, hence 2 of 6.
        QCOMPARE(scene.item("filterCount")->property("text").toString(), QStringLiteral("2 of 6"));
        scene.save("search-light");

        // Typed after what is already there, so the search becomes "inzzz".
        scene.type("zzz");
        QTRY_VERIFY(cardNames(scene.root()).isEmpty());
        QCOMPARE(scene.item("noMatch")->property("text").toString(),
                 QStringLiteral("No task matches \u201cinzzz\u201d."));
        QVERIFY(shown(scene.item("noMatch")));

        scene.click(scene.item("searchClear"));
        QTRY_COMPARE(cardNames(scene.root()).size(), 6);
        QCOMPARE(field->property("text").toString(), QString());
        QVERIFY(!shown(scene.item("appliedFilters")));
    }

    // The lens pills, the density segments and Narrow ring while they have
    // keyboard focus, and not once it has moved on.
    void chipRowShowsKeyboardFocus_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("lens") << "lens_0";
        QTest::newRow("density") << "density_compact";
        QTest::newRow("narrow") << "drawerButton";
    }
    void chipRowShowsKeyboardFocus()
    {
        QFETCH(QString, name);
        Scene scene(false);
        QVERIFY(scene.show());
        QQuickItem* control = scene.item(name);
        QVERIFY(control);
        QQuickItem* ring = find(control, "focusRing");
        QVERIFY(ring);
        QVERIFY(!ring->isVisible());
        // The reason matters: the ring is meant for focus that comes from the keyboard.
        control->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(ring->isVisible());
        // Focus has to move to a different control, so the drawer button hands over to the first
        // lens and the others hand over to the drawer button.
        scene.item(name == "drawerButton" ? "lens_0" : "drawerButton")->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!ring->isVisible());
    }

    // The drawer's close and rows, and the search's clear, chip removal and Clear all ring while
    // they have keyboard focus, and not when focus comes from the mouse.
    void drawerAndFilterButtonsShowKeyboardFocus_data()
    {
        QTest::addColumn<bool>("drawer");
        QTest::addColumn<QString>("name");
        QTest::newRow("drawer close") << true << "drawerClose";
        QTest::newRow("drawer row") << true << "drawerCategory_Money";
        QTest::newRow("search clear") << false << "searchClear";
        QTest::newRow("chip removal") << false << "removeChip";
        QTest::newRow("clear all") << false << "clearFilters";
    }
    void drawerAndFilterButtonsShowKeyboardFocus()
    {
        QFETCH(bool, drawer);
        QFETCH(QString, name);
        Scene scene(false);
        QVERIFY(scene.show());
        // The controls under test appear only after a step: the drawer's once it is open, the
        // filter buttons once a search is applied. Those steps use the mouse, so the control has
        // not had keyboard focus yet.
        if (drawer) {
            scene.click(scene.item("drawerButton"));
            QTRY_VERIFY(scene.item("narrowDrawer")->x() == 0 && scene.item("narrowDrawer")->opacity() == 1);
        } else {
            QQuickItem* field = scene.item("searchField");
            scene.click(field);
            QTRY_VERIFY(field->hasActiveFocus());
            scene.type("in");
            QTRY_VERIFY(shown(scene.item("applied_search")));
        }
        // Waited for before the lookup, so the pointer taken below is to an item that is present
        // and visible.
        QTRY_VERIFY(shown(scene.item(name)));
        QQuickItem* control = scene.item(name);
        checkKeyboardRing(control, scene.item("lens_0"), [&] { scene.save("focus-" + name); });
    }

    void lensAndCategoryFilter()
    {
        Scene scene(false);
        QVERIFY(scene.show());
        QQuickItem* favourites = scene.item("lens_0");
        QCOMPARE(favourites->property("label").toString(), QStringLiteral("Favourites"));
        // Only Letters is marked as a favourite in the library, so the pill counts one.
        QCOMPARE(favourites->property("count").toInt(), 1);
        scene.click(favourites);
        QTRY_COMPARE(cardNames(scene.root()), QStringList{"Letters"});
        QVERIFY(scene.item("lens_0")->property("on").toBool());
        // Chosen again, the lens goes and the sections come back.
        scene.click(scene.item("lens_0"));
        QTRY_COMPARE(cardNames(scene.root()).size(), 6);

        scene.click(scene.item("drawerButton"));
        QTRY_VERIFY(shown(scene.item("drawerCategory_Money")));
        scene.click(scene.item("drawerCategory_Money"));
        // All three Money tasks are listed, in library order, including Invoices, which browsing
        // shows in an upper section.
        QTRY_COMPARE(cardNames(scene.root()), (QStringList{"Invoices", "Receipts", "Bank statements"}));
        QVERIFY(scene.item("drawerButton")->property("emphasised").toBool());
        // The dimming layer closes the drawer; the category stays as an applied filter.
        scene.click(scene.item("drawerScrim"), {800, 500});
        QTRY_VERIFY(!scene.item("narrowDrawer")->isVisible());
        QVERIFY(shown(scene.item("applied_category")));
        scene.save("category-filter-light");
        scene.click(scene.item("clearFilters"));
        QTRY_COMPARE(cardNames(scene.root()).size(), 6);
    }

    // Marking a favourite makes the engine send the whole library again. The test holds that the
    // rebuilt list keeps open cards and the scroll position, and that a card filtered out of the
    // list loses its open state.
    void favouriteKeepsOpenCards()
    {
        Scene scene(false);
        QVERIFY(scene.show());
        scene.toggleCard("Bank statements");
        QTRY_VERIFY(scene.item("card_Bank statements")->property("open").toBool());

        // Scrolled down in a short window, the rebuilt list keeps its place.
        scene.root()->setHeight(480);
        auto* flick = scene.item("presetsScroll")->property("contentItem").value<QQuickItem*>();
        QVERIFY(flick);
        // The new height takes effect with the next layout. Until the content is taller than the
        // viewport there is nothing to scroll, and a position set then would mean little.
        QTRY_VERIFY(flick->height() < 500 && flick->property("contentHeight").toReal() > 600);
        flick->setProperty("contentY", 200);

        // The reply is the full library with Receipts marked, as the lists are rebuilt from it.
        scene.replies.onResult("preset_favorite", library({{"name", "Receipts"}, {"favorite", true}}));
        QQuickItem* star = find(scene.item("card_Receipts"), "favorite");
        QVERIFY(star);
        scene.click(star);
        QTRY_VERIFY(scene.s.transport->methods().contains("preset_favorite"));
        const auto& request = scene.s.transport->requests.last();
        QCOMPARE(request.method, QStringLiteral("preset_favorite"));
        // The request carries the state wanted and not a toggle: Receipts was unmarked, so the
        // click asks for true.
        QCOMPARE(request.params, (QJsonObject{{"name", "Receipts"}, {"favorite", true}}));
        // The star is looked up afresh, because the pointer taken before the click may belong to a
        // card that the rebuild removed.
        QTRY_VERIFY(find(scene.item("card_Receipts"), "favorite")->property("on").toBool());
        // The lists were rebuilt; the open card beside the changed one stays open.
        QVERIFY(scene.item("card_Bank statements")->property("open").toBool());
        QVERIFY(!scene.item("card_Receipts")->property("open").toBool());
        // A fixed wait and not a QTRY, which could pass at once and miss a position that is reset
        // a moment later.
        QTest::qWait(50);
        QCOMPARE(flick->property("contentY").toReal(), 200.0);

        // Searched out of the list and back, the card starts closed.
        flick->setProperty("contentY", 0);
        scene.click(scene.item("searchField"));
        scene.type("zzz");
        // The card has to leave the list before the search is cleared; otherwise it might never
        // have been removed and could still be open.
        QTRY_VERIFY(cardNames(scene.root()).isEmpty());
        scene.click(scene.item("searchClear"));
        QTRY_VERIFY(scene.item("card_Bank statements"));
        QVERIFY(!scene.item("card_Bank statements")->property("open").toBool());
    }

    // Opens a task from its card, closes it while unchanged, then opens it again and checks that a
    // click outside the panel does not close it once it has an unsaved change.
    void editOpensTheDrawerAndCloseEndsIt()
    {
        Scene scene(false);
        QVERIFY(scene.show());
        QVERIFY(!scene.item("taskEditorDrawer")->isVisible());
        scene.replies.onResult("preset_detail", detailReply("My scans", false, {{"file_template", "{date} Scan"}}));
        scene.toggleCard("My scans");
        // The helper below finds only buttons that are shown, and Edit is on the open part of the
        // card.
        QTRY_VERIFY(scene.item("card_My scans")->property("open").toBool());
        QQuickItem* edit = button(scene.item("card_My scans"), "SecondaryButton", "Edit");
        QVERIFY(edit);
        scene.click(edit);
        QTRY_COMPARE(scene.model.editing(), QStringLiteral("My scans"));
        QTRY_VERIFY(scene.item("taskEditorDrawer")->isVisible());
        QCOMPARE(scene.item("editorName")->property("text").toString(), QStringLiteral("My scans"));
        QCOMPARE(scene.item("editorDescription")->property("text").toString(), QStringLiteral("My scans described"));
        QCOMPARE(scene.item("editorTemplate")->property("text").toString(), QStringLiteral("{date} Scan"));
        // The panel takes its clicks; the backdrop closes a clean task.
        scene.click(scene.item("editorPanel"));
        // Were the click to pass through the panel to the backdrop, the task would close here.
        QCOMPARE(scene.model.editing(), QStringLiteral("My scans"));
        scene.click(scene.item("editorClose"));
        QTRY_COMPARE(scene.model.editing(), QString());
        QTRY_VERIFY(!scene.item("taskEditorDrawer")->isVisible());

        // The second opening goes straight through the model; the way by the card was covered
        // above.
        scene.model.requestEdit(QStringLiteral("My scans"));
        QTRY_VERIFY(scene.item("taskEditorDrawer")->isVisible());
        scene.model.setNestedString("date", "format", "yyyy"); // an unsaved change
        QVERIFY(scene.model.isDirty());
        scene.click(scene.item("editorBackdrop"), {20, 500});
        QCOMPARE(scene.model.editing(), QStringLiteral("My scans"));
    }

    void deletedNoteSaysTheDeletionIsForGood()
    {
        Scene scene(false);
        QVERIFY(scene.show());
        // The reply to a deletion is the library without the task, plus a message. Its
        // recent_tasks still names My scans, so the test also holds that a recent entry whose task
        // is gone makes no card.
        QJsonObject after = library();
        QJsonArray rest;
        for (const QJsonValue& t : after.value("presets").toArray())
            if (t.toObject().value("name") != "My scans")
                rest.append(t);
        // The JSON array was read as a copy, so the shortened one has to be put back under its
        // key.
        after.insert("presets", rest);
        after.insert("message", "My scans deleted.");
        scene.replies.onResult("preset_delete", after);
        scene.model.requestSend("preset_delete", {{"name", "My scans"}});
        QTRY_VERIFY(shown(scene.item("deletedNote")));
        QCOMPARE(scene.item("deletedNote")->property("text").toString(), QStringLiteral("My scans deleted."));
        QVERIFY(!cardNames(scene.root()).contains("My scans"));
        // No link to a pane that cannot restore anything.
        QVERIFY(!scene.item("restoreDefaults"));
        // The note is accompanied by a visible statement that the deletion is permanent.
        QVERIFY(shown(scene.item("deletedForGood")));
    }
};

QTEST_MAIN(TestLibraryViews)
#include "tst_libraryviews.moc"
