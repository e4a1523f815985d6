/*
 * Checks how the task library is narrowed, ranked, grouped and put into words. The first cases
 * build a Listing directly from a fixed sample, a recent list and a ViewState, with no engine
 * involved. Later ones load the same sample into a PresetsModel through scripted replies and read
 * it through LibraryFilters, which keeps the chosen lens, category and search. Since the expected
 * counts, orders and scores mostly derive from that one sample, a change to any of its tasks can
 * shift the results of several cases.
 */
#include "ChipCatalog.h"
#include "LibraryFilters.h"
#include "TokenCatalog.h"
#include "LibraryFixtures.h"
#include "Settle.h"

using library::Listing;
using library::ViewState;

namespace {

QJsonObject entry(const QString& name, bool supplied, const QString& category, int uses, const QJsonObject& extra = {})
{
    QJsonObject e = task(name, supplied, {{"category", category}, {"use_count", uses}});
    // Inserting replaces a key that is already there, so `extra` can override the basic fields as
    // well as add to them.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        e.insert(it.key(), it.value());
    return e;
}

// The library the cases below read: two own tasks, four built-in ones.
QJsonArray sample()
{
    // Use counts are 2, 2, 5, 0, 0 and 0 in this order, which is also the library order that ties
    // in the search fall back to. "Scans" has no category, and "Receipts" has one plain chip and
    // one that is a token.
    return tasks(
        {entry("Zeta notes", false, "Notes", 2, {{"favorite", true}}), entry("alpha", false, "Notes", 2),
         entry("Letters", true, "Post", 5),
         entry("Invoices", true, "Money", 0,
               {{"edited", true},
                {"values", QJsonObject{{"file_template", "{date} {vendor_name}"}}},
                {"description", "Bills that came by post"}}),
         entry("Scans", true, "", 0),
         entry("Receipts", true, "Money", 0,
               {{"chips", QJsonArray{"tax", "{date}"}}, {"values", QJsonObject{{"file_template", "{date}"}}}})});
}

QList<PresetEntry> sampleEntries()
{
    return recordsFrom<PresetEntry>(sample());
}

QList<RecentTask> sampleRecent()
{
    // "Receipts" appears twice, first with a time that cannot be read and later with a proper one.
    // The order of the list, not the time, decides which task counts as most recent.
    return RecentTask::listFrom(QJsonArray{QJsonObject{{"name", "Receipts"}, {"applied", "not a time"}},
                                           QJsonObject{{"name", "Letters"}, {"applied", "2024-03-03T09:15:00"}},
                                           QJsonObject{{"name", "Receipts"}, {"applied", "2024-01-01T00:00:00"}}});
}

Listing listing(const ViewState& state, const QString& active = QStringLiteral("Letters"))
{
    // The last argument would look up custom wording; left empty, the built-in texts are used.
    return Listing(sampleEntries(), active, sampleRecent(), state, {});
}

ViewState view(const QString& search, std::optional<TaskLens> lens = std::nullopt,
               std::optional<QString> category = std::nullopt)
{
    return ViewState{search, lens, category};
}

} // namespace

class TestLibraryFilters : public QObject {
    Q_OBJECT

private slots:
    void lenses_data()
    {
        QTest::addColumn<int>("lens");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("label");
        // The enum travels through the data table as an int and is cast back in the test.
        QTest::newRow("favourites") << int(TaskLens::Favorites) << QStringList{"Zeta notes"} << "Favourites";
        // "Receipts" comes first and only once, despite its unreadable time and its second entry.
        QTest::newRow("recent, in recent order")
            << int(TaskLens::Recent) << QStringList{"Receipts", "Letters"} << "Recently used";
        // Ordered by 5, 2 and 2 uses; the three tasks that were never used are left out, not
        // listed last.
        QTest::newRow("most used, by count")
            << int(TaskLens::MostUsed) << QStringList{"Letters", "Zeta notes", "alpha"} << "Most used";
        QTest::newRow("yours") << int(TaskLens::Yours) << QStringList{"Zeta notes", "alpha"} << "Your tasks";
        QTest::newRow("changed") << int(TaskLens::Changed) << QStringList{"Invoices"} << "Changed";
        // No sample task is waiting, so this row is the one that reaches the empty-list texts.
        QTest::newRow("waiting") << int(TaskLens::Waiting) << QStringList{} << "Waiting on other work";
    }
    void lenses()
    {
        QFETCH(int, lens);
        QFETCH(QStringList, members);
        QFETCH(QString, label);
        const Listing l = listing(view({}, TaskLens(lens)));
        // Any lens ends browsing: the result is one flat list without sections.
        QVERIFY(!l.browsing);
        QCOMPARE(names(l.flatList), members);
        // The count shown beside a lens is computed apart from the listing, so the two are held
        // against each other here.
        QCOMPARE(library::lensCount(TaskLens(lens), sampleEntries(), sampleRecent()), int(members.size()));
        QCOMPARE(library::lensLabel(TaskLens(lens), {}), label);
        if (members.isEmpty()) {
            QVERIFY(l.nothingListed);
            QCOMPARE(l.noMatchText, QStringLiteral("No tasks match ") + label + QStringLiteral("."));
        }
    }

    void browsingLiftsActiveAndUsedLately()
    {
        // A search of blanks only counts as no search, so the sectioned view stays.
        const Listing l = listing(view(QStringLiteral(" \t ")));
        QVERIFY(l.browsing);
        QVERIFY(!l.searching);
        QCOMPARE(l.activeEntry->name, QStringLiteral("Letters"));
        // Equal counts by name, capitals first; the active task is not among them.
        QCOMPARE(names(l.usedLately), (QStringList{"Zeta notes", "alpha"}));
        QVERIFY(l.liftingUsedLately);
        // Lifted tasks move to the top sections and are taken out of the ones below, so none shows
        // up twice. The active task comes last in this list.
        QCOMPARE(l.liftedNames, (QStringList{"Zeta notes", "alpha", "Letters"}));
        // Both own tasks were lifted, so their section has nothing to show, while `yours` still
        // holds the two of them.
        QVERIFY(l.yoursShown.isEmpty());
        QCOMPARE(l.yours.size(), 2);
        // "Post" has no group because its only task, "Letters", is lifted as the active one.
        QCOMPARE(l.builtinsByCategory.size(), 2);
        QCOMPARE(l.builtinsByCategory.at(0).category, QStringLiteral("Money"));
        QCOMPARE(names(l.builtinsByCategory.at(0).items), (QStringList{"Invoices", "Receipts"}));
        // A task without a category falls under "Other". That is a heading only and does not
        // appear among the real categories below.
        QCOMPARE(l.builtinsByCategory.at(1).category, QStringLiteral("Other"));
        QCOMPARE(names(l.builtinsByCategory.at(1).items), QStringList{"Scans"});
        QCOMPARE(l.allCategories, (QStringList{"Money", "Notes", "Post"}));
        // Lifted tasks are counted as shown, which is how all six are reached.
        QCOMPARE(l.filterCountText, QStringLiteral("6 of 6"));
        QVERIFY(!l.nothingListed);
    }

    void activeOwnTaskIsNotListedTwice()
    {
        const Listing l = listing(view({}), QStringLiteral("alpha"));
        QCOMPARE(l.activeEntry->name, QStringLiteral("alpha"));
        // With "alpha" active, "Letters" takes a place among the used ones and, with 5 uses, leads
        // them. The own section stays empty because both own tasks are lifted again, one as active
        // and one as used.
        QCOMPARE(names(l.usedLately), (QStringList{"Letters", "Zeta notes"}));
        QVERIFY(l.yoursShown.isEmpty());
        QCOMPARE(l.builtinsByCategory.size(), 2);
    }

    void categoryFilterStopsLifting()
    {
        const Listing l = listing(view({}, std::nullopt, QStringLiteral("Notes")));
        QVERIFY(l.browsing);
        QVERIFY(!l.activeEntry); // the active task lies outside the category
        // A category keeps the sections but leaves used tasks where they belong, so both own tasks
        // return to their own section.
        QVERIFY(!l.liftingUsedLately);
        QCOMPARE(names(l.yoursShown), (QStringList{"Zeta notes", "alpha"}));
        QVERIFY(l.builtinsByCategory.isEmpty());
        // The second number is the whole library, not the size of the category.
        QCOMPARE(l.filterCountText, QStringLiteral("2 of 6"));

        const Listing post = listing(view({}, std::nullopt, QStringLiteral("Post")));
        QCOMPARE(post.activeEntry->name, QStringLiteral("Letters"));
        QVERIFY(post.builtinsByCategory.isEmpty());
        // The active task is still shown at the top but does not count as listed: with nothing
        // else in "Post", the no-match text appears beneath it.
        QVERIFY(post.nothingListed);
        QCOMPARE(post.noMatchText, QStringLiteral("No tasks match Post."));
    }

    void searchRanking_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<int>>("scores");
        // Blanks and capitals are dropped before matching, so this searches for "let", which
        // begins the name and scores 90.
        QTest::newRow("name begins, then description") << "  LET " << QStringList{"Letters"} << QList<int>{90};
        QTest::newRow("name equal") << "scans" << QStringList{"Scans"} << QList<int>{100};
        // "Letters" matches through its category "Post" for 55 points, "Invoices" only through its
        // description for 30.
        QTest::newRow("contains then description")
            << "post" << QStringList{"Letters", "Invoices"} << QList<int>{55, 30};
        // Finding a token's name ranks a little above finding the same template's other text, 45
        // against 40 in the next row.
        QTest::newRow("token name") << "vendor" << QStringList{"Invoices"} << QList<int>{45};
        QTest::newRow("template text") << "} {" << QStringList{"Invoices"} << QList<int>{40};
        QTest::newRow("chip") << "tax" << QStringList{"Receipts"} << QList<int>{20};
        // A task gets its best single match, not a sum: "Zeta notes" has an "e" in both name and
        // category and still scores 70. "alpha" matches only through "Notes" and drops behind,
        // although it is second in the library, and "Scans" does not match at all.
        QTest::newRow("equal scores keep library order")
            << "e" << QStringList{"Zeta notes", "Letters", "Invoices", "Receipts", "alpha"}
            << QList<int>{70, 70, 70, 70, 55};
    }
    void searchRanking()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, order);
        QFETCH(QList<int>, scores);
        const Listing l = listing(view(search));
        QVERIFY(l.searching);
        QVERIFY(!l.browsing);
        QVERIFY(!l.activeEntry);
        QCOMPARE(names(l.flatList), order);
        // searchScore() is given the trimmed lower-case query here. Listing prepares it for
        // itself, so a direct caller has to do the same to get equal scores.
        const QString q = library::trimBlanks(search).toLower();
        // The list was compared with `order` just before, and a mismatch ends the case there, so
        // these indexes are in range.
        for (qsizetype i = 0; i < order.size(); ++i)
            QCOMPARE(library::searchScore(l.flatList.at(i), q), scores.at(i));
    }

    void searchWithinALens()
    {
        // The lens leaves the two own tasks. "Zeta notes" matches by name, "alpha" only by its
        // category.
        const Listing l = listing(view(QStringLiteral("notes"), TaskLens::Yours));
        // The name outranks the category.
        QCOMPARE(names(l.flatList), (QStringList{"Zeta notes", "alpha"}));
        QCOMPARE(l.filterCountText, QStringLiteral("2 of 6"));
    }

    void noMatchTexts_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("lens");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("text");
        // The text quotes the search as typed, blanks included, though matching ignores them. A
        // search on its own uses the singular wording.
        QTest::newRow("search only, as typed") << " zzz " << -1 << ""
                                               << "No task matches \u201c zzz \u201d.";
        // Several filters are joined by commas in a fixed order: lens, category, search.
        QTest::newRow("all three") << " zzz" << int(TaskLens::Favorites) << "Notes"
                                   << "No tasks match Favourites, Notes, \u201c zzz\u201d.";
        QTest::newRow("category and search") << "zzz" << -1 << "Money"
                                             << "No tasks match Money, \u201czzz\u201d.";
    }
    void noMatchTexts()
    {
        QFETCH(QString, search);
        QFETCH(int, lens);
        QFETCH(QString, category);
        QFETCH(QString, text);
        std::optional<TaskLens> l;
        // In the table -1 stands for no lens and an empty text for no category; both become an
        // unset optional.
        if (lens >= 0)
            l = TaskLens(lens);
        std::optional<QString> c;
        if (!category.isEmpty())
            c = category;
        const Listing out = listing(view(search, l, c));
        QVERIFY(out.nothingListed);
        QCOMPARE(out.noMatchText, text);
    }

    void copyRowsReplaceDefaults()
    {
        // Offers custom wording for three keys and nothing for others. A key without a row has to
        // fall back to the built-in text.
        auto copy = [](const QString& key) -> std::optional<TaskCopyRow> {
            TaskCopyRow row;
            row.key = key;
            if (key == "library_filter_count")
                row.description = "{shown}/{total}";
            else if (key == "library_no_match")
                row.description = "Nothing for {search} ({search})";
            else if (key == "library_filter_favorites")
                row.label = "Starred";
            else
                return std::nullopt;
            return row;
        };
        const Listing l(sampleEntries(), {}, {}, view(QStringLiteral("q")), copy);
        // No sample task contains a "q", so the placeholders are filled with 0 and 6.
        QCOMPARE(l.filterCountText, QStringLiteral("0/6"));
        // Each occurrence of the placeholder is replaced. The search is put in without quotation
        // marks, as those belong to the built-in wording.
        QCOMPARE(l.noMatchText, QStringLiteral("Nothing for q (q)"));
        QCOMPARE(library::lensLabel(TaskLens::Favorites, copy), QStringLiteral("Starred"));
        QCOMPARE(library::lensLabel(TaskLens::Changed, copy), QStringLiteral("Changed"));
    }

    // The pane's view state through the object the views bind to.
    void viewStateAndDrawer()
    {
        ScriptedEngine s;
        ScriptedTransport& replies = *s.transport;
        PresetsModel model(s.engine, nullptr, nullptr, nullptr);
        QJsonObject reply = libraryReply(sample(), "Letters");
        // The recent tasks travel in the same reply as the library, next to its entries.
        reply.insert("recent_tasks", QJsonArray{QJsonObject{{"name", "Receipts"}, {"applied", "not a time"}}});
        replies.onResult("presets", reply);
        QVERIFY(!settle(model.send("presets", {})).failed);
        LibraryFilters filters;
        filters.setModel(&model);
        QVERIFY(filters.browsing());
        QCOMPARE(filters.sections().size(), 4); // active, used lately, Money, Other

        filters.chooseCategory("Notes");
        QCOMPARE(filters.categoryFilter(), QStringLiteral("Notes"));
        QVERIFY(filters.drawerEmphasised());
        // Choosing the category that is already chosen clears it; the lens below behaves alike.
        filters.chooseCategory("Notes");
        QVERIFY(!filters.hasCategoryFilter());
        filters.chooseCategory("Notes");
        // Lens and category are independent, so choosing one leaves the other set. The chips
        // further down rely on "Notes" still being there.
        filters.chooseLens(LibraryFilters::Changed);
        QVERIFY(filters.narrowLensActive());
        filters.chooseLens(LibraryFilters::Changed);
        QCOMPARE(filters.lens(), int(LibraryFilters::NoLens));
        filters.chooseLens(LibraryFilters::Favorites);
        filters.setSearch(QStringLiteral(" ze "));

        // One chip per filter in use, in the order lens, category, search, whatever order they
        // were chosen in.
        const QVariantList chips = filters.appliedChips();
        QCOMPARE(chips.size(), 3);
        QCOMPARE(chips.at(0).toMap().value("text").toString(), QStringLiteral("Favourites"));
        QCOMPARE(chips.at(1).toMap().value("text").toString(), QStringLiteral("Notes"));
        QCOMPARE(chips.at(2).toMap().value("text").toString(), QStringLiteral("\u201c ze \u201d"));
        // Only "Zeta notes" is a favourite, in "Notes" and matches "ze".
        QCOMPARE(filters.flatList().size(), 1);
        QCOMPARE(filters.flatList().first().toMap().value("highlightQuery").toString(), QStringLiteral(" ze "));

        // Category counts ignore the lens and the search.
        const QVariantList rows = filters.categoryRows();
        // A first row for the whole library, then Money, Notes and Post. The first is off because
        // a category is chosen, and "Notes" in third place is on.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(0).toMap().value("count").toInt(), 6);
        QCOMPARE(rows.at(0).toMap().value("on").toBool(), false);
        QCOMPARE(rows.at(1).toMap().value("label").toString(), QStringLiteral("Money"));
        QCOMPARE(rows.at(1).toMap().value("count").toInt(), 2);
        QCOMPARE(rows.at(2).toMap().value("on").toBool(), true);
        const QVariantList drawer = filters.drawerLenses();
        QCOMPARE(drawer.size(), 3);
        QCOMPARE(drawer.at(0).toMap().value("lens").toInt(), int(LibraryFilters::MostUsed));
        // The three tasks ever used, counted over the whole library although a favourites lens, a
        // category and a search are all in force.
        QCOMPARE(drawer.at(0).toMap().value("count").toInt(), 3);

        // Removes the named filter alone; clearFilters() below resets all three at once.
        filters.removeFilter("category");
        QVERIFY(!filters.hasCategoryFilter());
        QCOMPARE(filters.lens(), int(LibraryFilters::Favorites));
        QCOMPARE(filters.search(), QStringLiteral(" ze "));
        filters.chooseCategory("Money");
        filters.clearFilters();
        QCOMPARE(filters.lens(), int(LibraryFilters::NoLens));
        QVERIFY(!filters.hasCategoryFilter());
        QCOMPARE(filters.search(), QString());
        QVERIFY(!filters.showAppliedFilters());
    }

    void cards()
    {
        ScriptedEngine s;
        ScriptedTransport& replies = *s.transport;
        PresetsModel model(s.engine, nullptr, nullptr, nullptr);
        QJsonObject reply = libraryReply(sample(), "Letters");
        reply.insert("recent_tasks", QJsonArray{QJsonObject{{"name", "Receipts"}, {"applied", "not a time"}}});
        replies.onResult("presets", reply);
        QVERIFY(!settle(model.send("presets", {})).failed);
        LibraryFilters filters;
        filters.setModel(&model);

        struct Case {
            const char* name;
            bool activate, restore, remove;
        };
        // The active built-in task offers none of the three actions, an edited built-in one can be
        // activated or restored, and an own one can be activated or deleted.
        for (const Case& c : {Case{"Letters", false, false, false}, Case{"Invoices", true, true, false},
                              Case{"alpha", true, false, true}}) {
            const QVariantMap card = filters.card(c.name);
            QCOMPARE(card.value("canActivate").toBool(), c.activate);
            QCOMPARE(card.value("canRestore").toBool(), c.restore);
            QCOMPARE(card.value("canDelete").toBool(), c.remove);
            QCOMPARE(card.value("active").toBool(), !c.activate);
            // None of these three is in the reply's recent list, so there is no time to show.
            QCOMPARE(card.value("lastUsed").toString(), QString());
        }
        const QVariantMap receipts = filters.card("Receipts");
        // The chip "{date}" is left out of the card and only the plain word remains.
        QCOMPARE(receipts.value("chips").toStringList(), QStringList{"tax"});
        // A time that cannot be read is shown as it came, not dropped.
        QCOMPARE(receipts.value("lastUsed").toString(), QStringLiteral("not a time"));
        const QVariantMap texts = filters.cardTexts();
        QCOMPARE(texts.value("editLabel").toString(), QStringLiteral("Edit"));
        QCOMPARE(texts.value("editedHelp").toString(), QString());
        // The placeholder is still in place here; the name is filled in later, when it is known
        // which task is to be deleted.
        QCOMPARE(texts.value("deleteConfirmTemplate").toString(),
                 QStringLiteral("Delete {name}? This cannot be undone."));
    }

    void startLoadsTheLibraryThenTheCatalogues()
    {
        ScriptedEngine s;
        ScriptedTransport& replies = *s.transport;
        PresetsModel model(s.engine, nullptr, nullptr, nullptr);
        TokenCatalog tokens(s.engine);
        ChipCatalog chips(s.engine);
        replies.onResult("settings_state", {});
        replies.onResult("presets", libraryReply(sample()));
        replies.onResult("task_copy", {});
        replies.onResult("token_palette",
                         {{"groups", QJsonArray{QJsonObject{{"group", "Dates"},
                                                            {"tokens", QJsonArray{QJsonObject{{"name", "date"}}}}}}}});
        replies.onResult("file_classes", {});
        replies.onResult("chip_help", {});
        LibraryFilters filters;
        filters.setModel(&model);
        QVERIFY(!settle(filters.start(tokens, chips)).failed);
        // The palette is requested twice, once in the model's own loading and once by the token
        // catalogue, which keeps its own copy. The catalogues come last, so the library does not
        // wait for them.
        QCOMPARE(s.transport->methods(), (QStringList{"settings_state", "presets", "task_copy", "token_palette",
                                                      "file_classes", "token_palette", "chip_help"}));
        QVERIFY(model.loaded());
    }

    void notices()
    {
        ScriptedEngine s;
        ScriptedTransport& replies = *s.transport;
        PresetsModel model(s.engine, nullptr, nullptr, nullptr);
        LibraryFilters filters;
        filters.setModel(&model);
        QCOMPARE(filters.notice(), QString());
        replies.onResult("preset_favorite", libraryReply(sample(), {}, "Added."));
        replies.onResult("preset_delete", libraryReply(sample(), {}, "Deleted."));
        replies.onError("preset_apply", "No such task.");
        // `failed` stays false for all the sends here, the refused one included. The notice is
        // what tells the outcomes apart.
        QVERIFY(!settle(model.send("preset_favorite", {})).failed);
        QCOMPARE(filters.notice(), QStringLiteral("message"));
        QVERIFY(!settle(model.send("preset_delete", {})).failed);
        // Both replies carry a message, but one for a deletion gets a kind of its own.
        QCOMPARE(filters.notice(), QStringLiteral("deleted"));
        QVERIFY(!settle(model.send("preset_apply", {})).failed);
        // A failure takes precedence over the message of the earlier deletion.
        QCOMPARE(filters.notice(), QStringLiteral("failure"));
        // Once the failure is cleared the message shows again.
        QVERIFY(!settle(model.send("preset_favorite", {})).failed);
        QCOMPARE(filters.notice(), QStringLiteral("message"));
    }
};

// No window system is needed, as the cases read the filters' values directly without any view
// bound to them.
QTEST_GUILESS_MAIN(TestLibraryFilters)
#include "tst_libraryfilters.moc"
