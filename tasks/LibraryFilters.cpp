/*
 * Turns the task library plus the user's search, lens and category into lists that views can draw.
 * The `library` functions and the `Listing` constructor filter, rank and word things from plain
 * values, while `LibraryFilters` holds the view state and feeds them from the model. A change of
 * search, lens or category emits `stateChanged`, then `rebuild` replaces `listing_` whole and
 * emits `changed`. The view methods read that snapshot, though cards, counts and labels also query
 * the model when called. The library is shown either as sections or as one flat list, never both.
 */
#include "LibraryFilters.h"

#include "ChipCatalog.h"
#include "PresetsModel.h"
#include "TokenCatalog.h"

#include <algorithm>

namespace library {

namespace {

// Compares whole code points. `QString`'s own order goes by UTF-16 units, where U+1F600 starts
// with the surrogate 0xD83D and sorts before U+FF01; here it sorts after.
bool codePointLess(const QString& a, const QString& b)
{
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
}

// The member pointer picks which text of the row to use. The fallback covers an unset lookup and a
// missing row, but a row whose field is empty is returned as it is.
QString rowText(const CopyLookup& copy, const QString& key, QString TaskCopyRow::*field, const QString& fallback)
{
    if (!copy)
        return fallback;
    const auto row = copy(key);
    return row ? (*row).*field : fallback;
}

} // namespace

const QList<TaskLens>& allLenses()
{
    static const QList<TaskLens> lenses{TaskLens::Favorites, TaskLens::Recent,  TaskLens::MostUsed,
                                        TaskLens::Yours,     TaskLens::Changed, TaskLens::Waiting};
    return lenses;
}

// With `drawerLenses` this splits `allLenses` in two without overlap, so a new lens belongs in
// `allLenses` and in one of the two.
const QList<TaskLens>& chipLenses()
{
    static const QList<TaskLens> lenses{TaskLens::Favorites, TaskLens::Recent, TaskLens::Yours};
    return lenses;
}

const QList<TaskLens>& drawerLenses()
{
    static const QList<TaskLens> lenses{TaskLens::MostUsed, TaskLens::Changed, TaskLens::Waiting};
    return lenses;
}

QString lensKey(TaskLens lens)
{
    switch (lens) {
    case TaskLens::Favorites:
        return QStringLiteral("library_filter_favorites");
    case TaskLens::Recent:
        return QStringLiteral("library_recent_heading");
    case TaskLens::MostUsed:
        return QStringLiteral("library_filter_most_used");
    case TaskLens::Yours:
        return QStringLiteral("library_yours_heading");
    case TaskLens::Changed:
        return QStringLiteral("library_filter_changed");
    case TaskLens::Waiting:
        return QStringLiteral("library_filter_waiting");
    }
    return {};
}

QString lensDefaultLabel(TaskLens lens)
{
    switch (lens) {
    case TaskLens::Favorites:
        return QStringLiteral("Favourites");
    case TaskLens::Recent:
        return QStringLiteral("Recently used");
    case TaskLens::MostUsed:
        return QStringLiteral("Most used");
    case TaskLens::Yours:
        return QStringLiteral("Your tasks");
    case TaskLens::Changed:
        return QStringLiteral("Changed");
    case TaskLens::Waiting:
        return QStringLiteral("Waiting on other work");
    }
    return {};
}

// Recent goes by name against the recent list, not by use count, so a used task absent from that
// list is no member. Most used admits a task from its first use; ranking is left to `Listing`.
bool isMember(TaskLens lens, const PresetEntry& entry, const QList<RecentTask>& recent)
{
    switch (lens) {
    case TaskLens::Favorites:
        return entry.favorite;
    case TaskLens::Recent:
        return std::any_of(recent.begin(), recent.end(), [&](const RecentTask& r) { return r.name == entry.name; });
    case TaskLens::MostUsed:
        return entry.useCount >= 1;
    case TaskLens::Yours:
        return !entry.supplied;
    case TaskLens::Changed:
        return entry.edited;
    case TaskLens::Waiting:
        return false;
    }
    return false;
}

int lensCount(TaskLens lens, const QList<PresetEntry>& entries, const QList<RecentTask>& recent)
{
    return int(
        std::count_if(entries.begin(), entries.end(), [&](const PresetEntry& e) { return isMember(lens, e, recent); }));
}

QString lensLabel(TaskLens lens, const CopyLookup& copy)
{
    return rowText(copy, lensKey(lens), &TaskCopyRow::label, lensDefaultLabel(lens));
}

// Strips spaces and tabs only, so unlike with `QString::trimmed` a line break survives. For two
// blanks, "ab" and one blank, `begin` stops at 2 and `end` at 4. Text of blanks alone carries
// `begin` up to `end` and gives an empty string.
QString trimBlanks(const QString& text)
{
    qsizetype begin = 0, end = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// The checks run from the highest score down and stop at the first hit, so the strongest matching
// field decides. `query` must be lower case and not empty, since an empty one would match any
// task. For "note", the name "Note" scores 100, "Notes" 90 and "My notes" 70; a hit in the
// description alone scores 30. Zero means no match.
int searchScore(const PresetEntry& entry, const QString& query)
{
    const QString name = entry.name.toLower();
    if (name == query)
        return 100;
    if (name.startsWith(query))
        return 90;
    if (name.contains(query))
        return 70;
    if (entry.category.toLower().contains(query))
        return 55;
    const QStringList tokens = TokenCatalog::tokenNames(entry.fileTemplate);
    if (std::any_of(tokens.begin(), tokens.end(), [&](const QString& t) { return t.toLower().contains(query); }))
        return 45;
    if (entry.fileTemplate.toLower().contains(query))
        return 40;
    if (entry.description.toLower().contains(query))
        return 30;
    if (std::any_of(entry.chips.begin(), entry.chips.end(),
                    [&](const QString& c) { return c.toLower().contains(query); }))
        return 20;
    return 0;
}

// The order of steps matters, as later ones read fields set earlier: the flags, then
// `baseFiltered`, then the lifted names, and only then the groups that leave those names out.
Listing::Listing(const QList<PresetEntry>& entries, const QString& active, const QList<RecentTask>& recent,
                 const ViewState& state, const CopyLookup& copy)
{
    const QString trimmedSearch = trimBlanks(state.search);
    searching = !trimmedSearch.isEmpty();
    // A category filter alone still counts as browsing: it narrows the sections instead of
    // switching to the flat list.
    browsing = !state.lens && !searching;
    narrowLensActive = state.lens && drawerLenses().contains(*state.lens);

    for (const PresetEntry& e : entries)
        if (!state.categoryFilter || e.category == *state.categoryFilter)
            baseFiltered.append(e);
    for (const PresetEntry& e : baseFiltered)
        if (!e.supplied)
            yours.append(e);

    if (browsing) {
        for (const PresetEntry& e : baseFiltered) {
            if (e.name != active)
                continue;
            activeEntry = e;
            break;
        }
    }

    // The active task is left out because it gets a section of its own while browsing.
    for (const PresetEntry& e : baseFiltered)
        if (e.useCount > 0 && e.name != active)
            usedLately.append(e);
    // Equal counts go by name: B with 3 uses, A with 3 and C with 5 come out as C, A, B.
    std::stable_sort(usedLately.begin(), usedLately.end(), [](const PresetEntry& a, const PresetEntry& b) {
        if (a.useCount != b.useCount)
            return a.useCount > b.useCount;
        return codePointLess(a.name, b.name);
    });

    // Under a category filter nothing is lifted for being used, so those tasks stay in their own
    // groups and `liftedNames` holds at most the active task.
    liftingUsedLately = !state.lens && !searching && !state.categoryFilter && !usedLately.isEmpty();
    if (liftingUsedLately)
        for (const PresetEntry& e : usedLately)
            liftedNames.append(e.name);
    if (activeEntry)
        liftedNames.append(activeEntry->name);

    for (const PresetEntry& e : yours)
        if (!liftedNames.contains(e.name))
            yoursShown.append(e);

    for (const PresetEntry& e : baseFiltered) {
        if (!e.supplied || liftedNames.contains(e.name))
            continue;
        // Groups keep the order in which their categories first turn up, unsorted. Tasks without a
        // category share a group with any category really called "Other".
        const QString category = e.category.isEmpty() ? QStringLiteral("Other") : e.category;
        auto group = std::find_if(builtinsByCategory.begin(), builtinsByCategory.end(),
                                  [&](const CategoryGroup& g) { return g.category == category; });
        if (group == builtinsByCategory.end())
            builtinsByCategory.append(CategoryGroup{category, {e}});
        else
            group->items.append(e);
    }

    // Reads all entries rather than `baseFiltered`, so choosing one category does not take the
    // others off the menu.
    for (const PresetEntry& e : entries)
        if (!e.category.isEmpty() && !allCategories.contains(e.category))
            allCategories.append(e.category);
    std::sort(allCategories.begin(), allCategories.end(), codePointLess);

    // A search scores only what is left here, so it stays within the chosen lens and category.
    for (const PresetEntry& e : baseFiltered)
        if (!state.lens || isMember(*state.lens, e, recent))
            flatList.append(e);
    // Relevance replaces the lens's own order, so a search under Most used is not ranked by use
    // count. The stable sort keeps library order among equal scores.
    if (searching) {
        const QString q = trimmedSearch.toLower();
        QList<std::pair<int, PresetEntry>> scored;
        for (const PresetEntry& e : flatList)
            if (const int score = searchScore(e, q); score > 0)
                scored.append({score, e});
        std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        flatList.clear();
        for (const auto& s : scored)
            flatList.append(s.second);
    } else if (state.lens == TaskLens::MostUsed) {
        std::stable_sort(flatList.begin(), flatList.end(),
                         [](const PresetEntry& a, const PresetEntry& b) { return a.useCount > b.useCount; });
    } else if (state.lens == TaskLens::Recent) {
        // A name listed twice ranks by its first position.
        auto position = [&](const PresetEntry& e) {
            for (qsizetype i = 0; i < recent.size(); ++i)
                if (recent.at(i).name == e.name)
                    return i;
            return recent.size();
        };
        std::stable_sort(flatList.begin(), flatList.end(),
                         [&](const PresetEntry& a, const PresetEntry& b) { return position(a) < position(b); });
    }

    // The shown number is the category's tasks while browsing, otherwise the length of the flat
    // list; the total ignores all filters. Browsing a category that holds 5 of 12 tasks gives "5
    // of 12" with the default text.
    filterCountText = rowText(copy, QStringLiteral("library_filter_count"), &TaskCopyRow::description,
                              QStringLiteral("{shown} of {total}"))
                          .replace(QStringLiteral("{shown}"),
                                   QString::number(browsing ? baseFiltered.size() : flatList.size()))
                          .replace(QStringLiteral("{total}"), QString::number(entries.size()));

    // Filters are named in a fixed order. With the default texts, the Favorites lens, category
    // Work and search log give: No tasks match Favourites, Work, “log”.
    QStringList parts;
    if (state.lens)
        parts.append(lensLabel(*state.lens, copy));
    if (state.categoryFilter)
        parts.append(*state.categoryFilter);
    if (searching)
        parts.append(QStringLiteral("\u201c") + state.search + QStringLiteral("\u201d"));
    filteredNoMatchText = rowText(copy, QStringLiteral("library_no_match_filtered"), &TaskCopyRow::description,
                                  QStringLiteral("No tasks match {filters}."))
                              .replace(QStringLiteral("{filters}"), parts.join(QStringLiteral(", ")));

    nothingListed = browsing ? (yours.isEmpty() && builtinsByCategory.isEmpty()) : flatList.isEmpty();
    // A search on its own gets the simpler wording. With a lens or category on, the message names
    // each filter, since any of them may be what hides the task.
    if (!state.lens && !state.categoryFilter && searching)
        noMatchText = rowText(copy, QStringLiteral("library_no_match"), &TaskCopyRow::description,
                              QStringLiteral("No task matches \u201c{search}\u201d."))
                          .replace(QStringLiteral("{search}"), state.search);
    else
        noMatchText = filteredNoMatchText;
}

} // namespace library

// ---- view state ------------------------------------------------------------

LibraryFilters::LibraryFilters(QObject* parent) : QObject(parent)
{
    // Gives `listing_` a value from the start, because the view methods dereference it without a
    // check.
    rebuild();
}

// Passing null is allowed and leaves an empty library. Connections from the former model are cut
// first, so its later changes no longer cause rebuilds here.
void LibraryFilters::setModel(PresetsModel* model)
{
    if (model_ == model)
        return;
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (model_) {
        connect(model_, &PresetsModel::libraryChanged, this, &LibraryFilters::rebuild);
        connect(model_, &PresetsModel::copyChanged, this, &LibraryFilters::rebuild);
        // Density has no part in the listing, so this only passes the signal on and skips the
        // rebuild.
        connect(model_, &PresetsModel::densityChanged, this, &LibraryFilters::changed);
        connect(model_, &PresetsModel::libraryChanged, this, &LibraryFilters::noticeChanged);
        connect(model_, &PresetsModel::failureChanged, this, &LibraryFilters::noticeChanged);
        connect(model_, &PresetsModel::justDeletedChanged, this, &LibraryFilters::noticeChanged);
    }
    emit modelChanged();
    emit noticeChanged();
    rebuild();
}

// Runs the loads one after another, and the guard ends the chain if this object is destroyed
// during a wait. The catalogs are held by reference across the suspensions, so they must outlive
// the coroutine.
QCoro::Task<> LibraryFilters::start(TokenCatalog& tokens, ChipCatalog& chips)
{
    QPointer<LibraryFilters> self(this);
    if (model_)
        co_await model_->load();
    if (!self)
        co_return;
    co_await tokens.ensureLoaded();
    if (!self)
        co_return;
    co_await chips.ensureLoaded();
}

void LibraryFilters::requestStart()
{
    start(TokenCatalog::shared(), ChipCatalog::shared());
}

// A failure takes precedence over any message. A deletion is reported only along with a message,
// so the flag alone gives no notice.
QString LibraryFilters::notice() const
{
    if (!model_)
        return {};
    if (!model_->failure().isEmpty())
        return QStringLiteral("failure");
    if (model_->message().isEmpty())
        return {};
    return model_->justDeleted() ? QStringLiteral("deleted") : QStringLiteral("message");
}

// The search is stored as typed, and `Listing` trims its own copy. `stateChanged` goes out before
// the rebuild, so a handler reading the lists then still sees the former listing; `changed` marks
// the new one.
void LibraryFilters::setSearch(const QString& search)
{
    if (state_.search == search)
        return;
    state_.search = search;
    emit stateChanged();
    rebuild();
}

void LibraryFilters::setLens(int lens)
{
    // Any number outside the enum's range means no lens. The check relies on Favorites being the
    // first enumerator and Waiting the last.
    std::optional<TaskLens> value;
    if (lens >= int(TaskLens::Favorites) && lens <= int(TaskLens::Waiting))
        value = TaskLens(lens);
    if (state_.lens == value)
        return;
    state_.lens = value;
    emit stateChanged();
    rebuild();
}

void LibraryFilters::setDrawerOpen(bool open)
{
    if (drawerOpen_ == open)
        return;
    // No rebuild follows, since the drawer does not affect what is listed.
    drawerOpen_ = open;
    emit stateChanged();
}

void LibraryFilters::setCategoryFilter(const QString& category)
{
    // An empty string means no filter, so tasks without a category cannot be singled out this way.
    std::optional<QString> value;
    if (!category.isEmpty())
        value = category;
    if (state_.categoryFilter == value)
        return;
    state_.categoryFilter = value;
    emit stateChanged();
    rebuild();
}

void LibraryFilters::chooseLens(int lens)
{
    setLens(this->lens() == lens ? int(NoLens) : lens);
}

// Choosing the current category again clears it. An unset filter compares unequal to any string,
// so a first choice sets it.
void LibraryFilters::chooseCategory(const QString& category)
{
    setCategoryFilter(state_.categoryFilter == category ? QString() : category);
}

void LibraryFilters::chooseAllCategories()
{
    setCategoryFilter(QString());
}

// The kinds are those `appliedChips` puts on its chips; an unknown kind does nothing.
void LibraryFilters::removeFilter(const QString& kind)
{
    if (kind == QLatin1String("lens"))
        setLens(NoLens);
    else if (kind == QLatin1String("category"))
        setCategoryFilter(QString());
    else if (kind == QLatin1String("search"))
        setSearch(QString());
}

// Each setter acts only if its value changes, so clearing three active filters causes three
// rebuilds and a clear state causes none.
void LibraryFilters::clearFilters()
{
    setLens(NoLens);
    setCategoryFilter(QString());
    setSearch(QString());
}

// Captures a guarded pointer to the model rather than `this`, so a lookup that outlives the model
// finds no row and its callers use their default texts.
library::CopyLookup LibraryFilters::copyLookup() const
{
    QPointer<PresetsModel> model = model_;
    return [model](const QString& key) -> std::optional<TaskCopyRow> {
        if (!model)
            return std::nullopt;
        return model->findCopyRow(key);
    };
}

void LibraryFilters::rebuild()
{
    static const QList<PresetEntry> noEntries;
    static const QList<RecentTask> noRecent;
    // The former listing is destroyed here, so no reference into it may be kept across a rebuild.
    listing_.emplace(model_ ? model_->entries() : noEntries, model_ ? model_->active() : QString(),
                     model_ ? model_->recentTasks() : noRecent, state_, copyLookup());
    emit changed();
}

QString LibraryFilters::lensLabel(int lens) const
{
    if (lens < int(TaskLens::Favorites) || lens > int(TaskLens::Waiting))
        return {};
    return library::lensLabel(TaskLens(lens), copyLookup());
}

// Counts over the whole library whatever the category or search. With 4 favourites, 1 of them in
// the chosen category, the count stays 4 while choosing the lens lists 1.
int LibraryFilters::lensCount(int lens) const
{
    if (!model_ || lens < int(TaskLens::Favorites) || lens > int(TaskLens::Waiting))
        return 0;
    return library::lensCount(TaskLens(lens), model_->entries(), model_->recentTasks());
}

// ---- lists for the views -------------------------------------------------------

QVariantMap LibraryFilters::cardFor(const PresetEntry& entry, const QString& highlightQuery) const
{
    const QString active = model_ ? model_->active() : QString();
    const QList<RecentTask> recent = model_ ? model_->recentTasks() : QList<RecentTask>();
    QStringList chips;
    // A chip equal to the template is dropped, as the card carries the template in its own field.
    for (const QString& chip : entry.chips)
        if (chip != entry.fileTemplate)
            chips.append(chip);
    const bool isActive = entry.name == active;
    // The permissions follow from origin: a supplied task can be restored once edited but not
    // deleted, while a user's own can be deleted but not restored. The active task cannot be
    // activated again.
    return QVariantMap{
        {QStringLiteral("name"), entry.name},
        {QStringLiteral("category"), entry.category},
        {QStringLiteral("description"), entry.description},
        {QStringLiteral("template"), entry.fileTemplate},
        {QStringLiteral("chips"), chips},
        {QStringLiteral("favorite"), entry.favorite},
        {QStringLiteral("edited"), entry.edited},
        {QStringLiteral("supplied"), entry.supplied},
        {QStringLiteral("useCount"), entry.useCountInt()},
        {QStringLiteral("active"), isActive},
        {QStringLiteral("lastUsed"), RecentTask::lastUsedLabel(recent, entry.name)},
        {QStringLiteral("blocked"), false},
        {QStringLiteral("highlightQuery"), highlightQuery},
        {QStringLiteral("canActivate"), !isActive},
        {QStringLiteral("canRestore"), entry.supplied && entry.edited},
        {QStringLiteral("canDelete"), !entry.supplied},
    };
}

// Looks through the model rather than the listing, so a task hidden by filters still gets its
// card. An unknown name gives an empty map.
QVariantMap LibraryFilters::card(const QString& name, const QString& highlightQuery) const
{
    if (!model_)
        return {};
    for (const PresetEntry& e : model_->entries())
        if (e.name == name)
            return cardFor(e, highlightQuery);
    return {};
}

QVariantList LibraryFilters::cards(const QList<PresetEntry>& entries, const QString& highlightQuery) const
{
    QVariantList out;
    for (const PresetEntry& e : entries)
        out.append(cardFor(e, highlightQuery));
    return out;
}

// Placeholders such as {count}, {date} and {name} are left unfilled here.
QVariantMap LibraryFilters::cardTexts() const
{
    const library::CopyLookup copy = copyLookup();
    auto text = [&](const QString& key, QString TaskCopyRow::*field, const QString& fallback) {
        const auto row = copy(key);
        return row ? (*row).*field : fallback;
    };
    return QVariantMap{
        {QStringLiteral("activeLabel"),
         text(QStringLiteral("card_active"), &TaskCopyRow::label, QStringLiteral("ACTIVE"))},
        {QStringLiteral("editedLabel"),
         text(QStringLiteral("card_edited"), &TaskCopyRow::label, QStringLiteral("EDITED"))},
        {QStringLiteral("editedHelp"), text(QStringLiteral("card_edited_help"), &TaskCopyRow::description, QString())},
        {QStringLiteral("blockedLabel"), QString()},
        {QStringLiteral("noDescriptionText"), QString()},
        {QStringLiteral("editLabel"), text(QStringLiteral("card_edit"), &TaskCopyRow::button, QStringLiteral("Edit"))},
        {QStringLiteral("duplicateLabel"),
         text(QStringLiteral("card_duplicate"), &TaskCopyRow::button, QStringLiteral("Duplicate"))},
        {QStringLiteral("restoreLabel"),
         text(QStringLiteral("card_restore"), &TaskCopyRow::button, QStringLiteral("Restore original"))},
        {QStringLiteral("deleteLabel"),
         text(QStringLiteral("card_delete"), &TaskCopyRow::button, QStringLiteral("Delete"))},
        {QStringLiteral("usageCountTemplate"),
         text(QStringLiteral("card_use_count"), &TaskCopyRow::description, QStringLiteral("Used {count} times."))},
        {QStringLiteral("usageLastTemplate"),
         text(QStringLiteral("card_last_used"), &TaskCopyRow::description, QStringLiteral("Last used {date}."))},
        {QStringLiteral("exampleLabel"),
         text(QStringLiteral("card_example_output"), &TaskCopyRow::label, QStringLiteral("Example output"))},
        {QStringLiteral("deleteConfirmTemplate"), text(QStringLiteral("card_delete_confirm"), &TaskCopyRow::description,
                                                       QStringLiteral("Delete {name}? This cannot be undone."))},
        {QStringLiteral("activateOnHelp"),
         text(QStringLiteral("card_activate_on"), &TaskCopyRow::label, QStringLiteral("The task runs use"))},
        {QStringLiteral("activateOffHelp"),
         text(QStringLiteral("card_activate_off"), &TaskCopyRow::label, QStringLiteral("Use this task"))},
    };
}

// The order is fixed: the active task, used lately, the user's own, then one section per built-in
// category. Empty sections are skipped, and with a lens or search on there are none at all.
QVariantList LibraryFilters::sections() const
{
    const library::Listing& l = *listing_;
    QVariantList out;
    if (!l.browsing)
        return out;
    const library::CopyLookup copy = copyLookup();
    auto heading = [&](const QString& key, const QString& fallback) {
        const auto row = copy(key);
        return row ? row->label : fallback;
    };
    auto section = [&](const QString& id, const QString& title, const QList<PresetEntry>& items) {
        if (items.isEmpty())
            return;
        out.append(QVariantMap{{QStringLiteral("id"), id},
                               {QStringLiteral("title"), title},
                               {QStringLiteral("count"), int(items.size())},
                               {QStringLiteral("items"), cards(items, QString())}});
    };
    if (l.activeEntry)
        section(QStringLiteral("active"), heading(QStringLiteral("library_active_heading"), QStringLiteral("Active")),
                {*l.activeEntry});
    if (l.liftingUsedLately)
        section(QStringLiteral("usedLately"),
                heading(QStringLiteral("library_used_lately"), QStringLiteral("Used lately")), l.usedLately);
    section(QStringLiteral("yours"), heading(QStringLiteral("library_yours_heading"), QStringLiteral("Your tasks")),
            l.yoursShown);
    // The prefix keeps a category named "yours" from sharing an id with the fixed section.
    for (const library::CategoryGroup& g : l.builtinsByCategory)
        section(QStringLiteral("category:") + g.category, g.category, g.items);
    return out;
}

QVariantList LibraryFilters::flatList() const
{
    if (listing_->browsing)
        return {};
    // A search of blanks alone does not count as searching, so it highlights nothing.
    return cards(listing_->flatList, listing_->searching ? state_.search : QString());
}

QVariantList LibraryFilters::lensRows(const QList<TaskLens>& lenses) const
{
    QVariantList out;
    for (TaskLens lens : lenses)
        out.append(QVariantMap{{QStringLiteral("lens"), int(lens)},
                               {QStringLiteral("label"), lensLabel(int(lens))},
                               {QStringLiteral("count"), lensCount(int(lens))},
                               {QStringLiteral("on"), state_.lens == lens}});
    return out;
}

QVariantList LibraryFilters::chipLenses() const
{
    return lensRows(library::chipLenses());
}
QVariantList LibraryFilters::drawerLenses() const
{
    return lensRows(library::drawerLenses());
}

// The first row stands for no filter, and its empty category clears the filter when given to
// `setCategoryFilter`. It also counts uncategorised tasks, which have no row of their own: with 10
// tasks, 2 of them uncategorised, it shows 10 while the other rows add up to 8.
QVariantList LibraryFilters::categoryRows() const
{
    const QList<PresetEntry> entries = model_ ? model_->entries() : QList<PresetEntry>();
    const auto row = model_ ? model_->findCopyRow(QStringLiteral("library_filter_all_categories")) : std::nullopt;
    QVariantList out;
    out.append(QVariantMap{{QStringLiteral("category"), QString()},
                           {QStringLiteral("label"), row ? row->label : QStringLiteral("All categories")},
                           {QStringLiteral("count"), int(entries.size())},
                           {QStringLiteral("on"), !state_.categoryFilter.has_value()}});
    for (const QString& category : listing_->allCategories) {
        const int count = int(std::count_if(entries.begin(), entries.end(),
                                            [&](const PresetEntry& e) { return e.category == category; }));
        out.append(QVariantMap{{QStringLiteral("category"), category},
                               {QStringLiteral("label"), category},
                               {QStringLiteral("count"), count},
                               {QStringLiteral("on"), state_.categoryFilter == category}});
    }
    return out;
}

// Builds one removable chip per active filter, in the same order as the no-match text names them.
QVariantList LibraryFilters::appliedChips() const
{
    QVariantList out;
    auto chip = [&](const QString& kind, const QString& text) {
        out.append(QVariantMap{{QStringLiteral("kind"), kind}, {QStringLiteral("text"), text}});
    };
    if (state_.lens)
        chip(QStringLiteral("lens"), lensLabel(int(*state_.lens)));
    if (state_.categoryFilter)
        chip(QStringLiteral("category"), *state_.categoryFilter);
    if (searching())
        chip(QStringLiteral("search"), QStringLiteral("\u201c") + state_.search + QStringLiteral("\u201d"));
    return out;
}
