/*
 * Builds the chooser's lists, search hits and suggestion rows from the rename model, and turns an
 * activated row into a chosen and newly planned task. No list is stored: model and review signals
 * are passed on as `listsChanged`, which also raises `searchChanged`, and bindings then compute
 * their rows again. Preset lists reach the view through `rowsOf`, so rows have the same keys in
 * each panel. A choice runs from `choose` through the gate to `select`. Model and review are
 * guarded pointers that may be null; without a model the lists are empty.
 */
#include "TaskChooser.h"

#include "RenameModel.h"
#include "ReviewModel.h"
#include "TaskSearch.h"

#include <algorithm>

namespace {

// Takes tabs and Unicode space separators such as the no-break space, but not line breaks: a query
// holding just a line feed still counts as a search.
bool isQuerySpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

TaskChooser::TaskChooser(QObject* parent) : QObject(parent)
{
    // Until `setGate` is called, a choice goes straight through to `select`.
    gate_ = [](const QString&, const QStringList&, std::function<void()> then) { then(); };
    // The task search score shared with the other task lists.
    scorer_ = [](const Preset& p, const QString& query) {
        // No score becomes 0, which `matches` leaves out.
        return TaskSearch::score(p.name, p.category, p.description, p.fileTemplate(), p.chips, query).value_or(0);
    };
    connect(this, &TaskChooser::taskQueryChanged, this, &TaskChooser::searchChanged);
    // Search rows depend on the tasks as well as the query, so a list change must refresh them
    // while the query stays the same.
    connect(this, &TaskChooser::listsChanged, this, &TaskChooser::searchChanged);
}

void TaskChooser::setModel(RenameModel* model)
{
    if (model == model_)
        return;
    // Without this the former model would go on refreshing the lists of a chooser that no longer
    // shows it.
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    if (model_) {
        connect(model_, &RenameModel::presetsChanged, this, &TaskChooser::listsChanged);
        // The lists carry an `active` flag per row, so a new choice changes them even when the
        // tasks stay the same.
        connect(model_, &RenameModel::chosenChanged, this, &TaskChooser::listsChanged);
        connect(model_, &RenameModel::suggestionsChanged, this, &TaskChooser::listsChanged);
    }
    emit modelChanged();
    emit listsChanged();
}

void TaskChooser::setReview(ReviewModel* review)
{
    if (review == review_)
        return;
    if (review_)
        disconnect(review_, nullptr, this, nullptr);
    review_ = review;
    // Suggestion lines use the review model's copy texts; when these arrive late, the lines are
    // built again.
    if (review_)
        connect(review_, &ReviewModel::copyChanged, this, &TaskChooser::listsChanged);
    emit modelChanged();
    emit listsChanged();
}

void TaskChooser::setScorer(Scorer scorer)
{
    scorer_ = std::move(scorer);
    emit searchChanged();
}

void TaskChooser::setTaskQuery(const QString& query)
{
    if (query == query_)
        return;
    query_ = query;
    emit taskQueryChanged();
}

void TaskChooser::setOpenPanel(const QString& panel)
{
    if (panel == openPanel_)
        return;
    openPanel_ = panel;
    emit openPanelChanged();
}

void TaskChooser::togglePanel(const QString& panel)
{
    // With "recent" open, pressing "recent" leaves no panel, while pressing "ai" switches to "ai".
    setOpenPanel(openPanel_ == panel ? QString() : panel);
}

void TaskChooser::choose(const QString& name)
{
    // A refused press leaves the query and the open panel as they were.
    if (!model_ || model_->isRunning())
        return;
    // The search and the panel close at once, also while the gate holds the choice.
    setTaskQuery(QString());
    setOpenPanel(QString());
    // The gate may keep the callback longer than the chooser lives, so it holds a guarded pointer
    // and its own copy of the name.
    QPointer<TaskChooser> self(this);
    gate_(name, model_->paths(), [self, name] {
        if (self)
            self->select(name);
    });
}

// The name is taken by value because the coroutine outlives its caller's argument; a reference
// could dangle after the first wait.
QCoro::Task<> TaskChooser::select(QString name)
{
    // Cleared again, since the user may have typed or opened a panel while the gate held the
    // choice.
    setTaskQuery(QString());
    setOpenPanel(QString());
    // Held locally so that nothing after a wait touches the chooser, which may be gone by then.
    // The running state is tested again because a run may have started since `choose`.
    QPointer<RenameModel> model = model_;
    if (!model || model->isRunning())
        co_return;
    co_await model->refreshPresets();
    // The model can be destroyed during the refresh. Choosing comes after the refresh, to work on
    // current tasks, and before planning, so that the plan is for the new task.
    if (!model)
        co_return;
    model->chooseTaskNamed(name);
    co_await model->plan();
}

QVariantMap TaskChooser::featurePills(const QStringList& chips) const
{
    // Six chips give the first four and `more` 2; three chips give all three and 0.
    return {{QStringLiteral("shown"), QStringList(chips.mid(0, 4))},
            {QStringLiteral("more"), std::max<int>(0, int(chips.size()) - 4)}};
}

QString TaskChooser::copyText(const QString& key, const QString& fallback) const
{
    return review_ ? review_->text(key, fallback) : fallback;
}

QString TaskChooser::suggestionReason(const TaskSuggestion& s) const
{
    QString text = s.signal == QStringLiteral("doc_class")
                       ? copyText(QStringLiteral("suggest_reason_doctype"),
                                  QStringLiteral("{matched} of {total} read as {what}."))
                       : copyText(QStringLiteral("suggest_reason_extension"),
                                  QStringLiteral("{matched} of {total} are {what}."));
    // With 7 matched of 9 and "invoices", the fallback reads "7 of 9 are invoices." `what` goes in
    // last, so braces inside it are not taken for a placeholder.
    text.replace(QStringLiteral("{matched}"), QString::number(s.matched));
    text.replace(QStringLiteral("{total}"), QString::number(s.total));
    text.replace(QStringLiteral("{what}"), s.what);
    return text;
}

// ---- lists ---------------------------------------------------------------

QList<Preset> TaskChooser::presets() const
{
    return model_ ? model_->presets() : QList<Preset>();
}

QList<Preset> TaskChooser::recentTaskPresets() const
{
    QList<Preset> out;
    if (!model_)
        return out;
    const QList<Preset> tasks = presets();
    // Keeps the order of the recent tasks, not of the presets, and skips names that no longer have
    // a preset.
    for (const RecentTask& r : model_->recentTasks()) {
        const auto it = std::find_if(tasks.begin(), tasks.end(), [&](const Preset& p) { return p.name == r.name; });
        if (it != tasks.end())
            out.append(*it);
    }
    return out;
}

QList<Preset> TaskChooser::favoriteTaskPresets() const
{
    QList<Preset> out;
    for (const Preset& p : presets())
        if (p.favorite)
            out.append(p);
    return out;
}

QList<Preset> TaskChooser::aiTaskPresets() const
{
    QList<Preset> out;
    for (const Preset& p : presets())
        if (p.category == QStringLiteral("AI"))
            out.append(p);
    return out;
}

std::optional<Preset> TaskChooser::autoTask() const
{
    for (const Preset& p : presets())
        if (p.name == QStringLiteral("Auto"))
            return p;
    return std::nullopt;
}

QList<Preset> TaskChooser::sortedByName(QList<Preset> tasks)
{
    // Works on its own copy of the list; tasks with equal names keep their order.
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const Preset& a, const Preset& b) { return plainTextLess(a.name, b.name); });
    return tasks;
}

QList<Preset> TaskChooser::allTasksPanel() const
{
    // Sorted before the cut, so the forty kept are the first by name.
    return sortedByName(presets()).mid(0, 40);
}

QString TaskChooser::normalizedQuery(const QString& query)
{
    // "  Tax Forms " becomes "tax forms": inner spaces stay, and a query of spaces alone becomes
    // empty.
    qsizetype begin = 0, end = query.size();
    while (begin < end && isQuerySpace(query.at(begin)))
        ++begin;
    while (end > begin && isQuerySpace(query.at(end - 1)))
        --end;
    return query.mid(begin, end - begin).toLower();
}

QList<Preset> TaskChooser::matches(const QList<Preset>& tasks, const QString& query, const Scorer& scorer)
{
    const QString q = normalizedQuery(query);
    // An empty query finds nothing rather than everything.
    if (q.isEmpty() || !scorer)
        return {};
    QList<std::pair<int, Preset>> scored;
    for (const Preset& p : tasks)
        if (const int score = scorer(p, q); score > 0)
            scored.append({score, p});
    // Highest score first, equal scores by name: Photos 30, Legal 30 and Auto 50 come out as Auto,
    // Legal, Photos.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return plainTextLess(a.second.name, b.second.name);
    });
    QList<Preset> out;
    for (const auto& s : scored)
        out.append(s.second);
    return out;
}

QList<Preset> TaskChooser::allTasksMatches() const
{
    return matches(presets(), query_, scorer_);
}

// ---- for the view --------------------------------------------------------

QVariantList TaskChooser::pillList() const
{
    QVariantList out;
    const auto pill = [&](const QString& panel, const QString& icon, const QString& label, int count) {
        out.append(QVariantMap{{QStringLiteral("panel"), panel},
                               {QStringLiteral("icon"), icon},
                               {QStringLiteral("label"), label},
                               {QStringLiteral("count"), count >= 0 ? QVariant(count) : QVariant()}});
    };
    pill(QStringLiteral("search"), QStringLiteral("magnifyingglass"), QStringLiteral("Search"), -1);
    if (model_ && !model_->suggestions().isEmpty())
        pill(QStringLiteral("suggested"), QStringLiteral("lightbulb.fill"), QStringLiteral("Suggested"),
             int(model_->suggestions().size()));
    if (autoTask())
        pill(QStringLiteral("auto"), QStringLiteral("bolt.fill"), QStringLiteral("Auto"), -1);
    if (const int n = int(recentTaskPresets().size()); n > 0)
        pill(QStringLiteral("recent"), QStringLiteral("clock.arrow.circlepath"), QStringLiteral("Recent"), n);
    if (const int n = int(favoriteTaskPresets().size()); n > 0)
        pill(QStringLiteral("favorites"), QStringLiteral("star.fill"), QStringLiteral("Favourites"), n);
    if (const int n = int(aiTaskPresets().size()); n > 0)
        pill(QStringLiteral("ai"), QStringLiteral("sparkles"), QStringLiteral("AI"), n);
    // Counts all tasks, though the panel lists at most forty: with 55 tasks the pill says 55.
    pill(QStringLiteral("all"), QStringLiteral("list.bullet"), QStringLiteral("All tasks"), int(presets().size()));
    return out;
}

QVariantList TaskChooser::rowsOf(const QList<Preset>& tasks) const
{
    QVariantList out;
    const QString chosen = model_ && model_->hasChosen() ? model_->chosen()->name : QString();
    // Kept apart from the name, so that a task with an empty name is not marked active when
    // nothing is chosen.
    const bool hasChosen = model_ && model_->hasChosen();
    for (const Preset& p : tasks) {
        const bool active = hasChosen && p.name == chosen;
        out.append(QVariantMap{{QStringLiteral("task"), QVariant::fromValue(p)},
                               {QStringLiteral("active"), active},
                               {QStringLiteral("rowData"), p.rowData(active)},
                               {QStringLiteral("pills"), featurePills(p.chips)}});
    }
    return out;
}

QVariantList TaskChooser::recentList() const
{
    return rowsOf(recentTaskPresets());
}
QVariantList TaskChooser::favoriteList() const
{
    return rowsOf(favoriteTaskPresets());
}
QVariantList TaskChooser::aiList() const
{
    return rowsOf(aiTaskPresets());
}
QVariantList TaskChooser::allList() const
{
    return rowsOf(allTasksPanel());
}

QVariantList TaskChooser::autoList() const
{
    const auto task = autoTask();
    return task ? rowsOf({*task}) : QVariantList();
}

QVariantList TaskChooser::searchRowList() const
{
    if (!searching())
        return {};
    // Cut after ordering, so the twelve best hits remain.
    return rowsOf(allTasksMatches().mid(0, 12));
}

QString TaskChooser::noMatchText() const
{
    if (!searching() || !allTasksMatches().isEmpty())
        return {};
    // Quotes the query as typed, not its trimmed, lower-cased form.
    return QStringLiteral("No task matches \u201C") + query_ + QStringLiteral("\u201D.");
}

QVariantList TaskChooser::suggestionRowList() const
{
    QVariantList out;
    if (!model_)
        return out;
    const QList<Preset> tasks = presets();
    for (const TaskSuggestion& s : model_->suggestions()) {
        const auto it = std::find_if(tasks.begin(), tasks.end(), [&](const Preset& p) { return p.name == s.task; });
        if (it == tasks.end())
            continue;
        // The task was found, so `rowsOf` returns exactly one row and `first` is valid.
        QVariantMap row = rowsOf({*it}).first().toMap();
        const bool blocked = !s.blocked.isEmpty();
        row.insert(QStringLiteral("suggestion"), QVariant::fromValue(s));
        row.insert(QStringLiteral("selectable"), !blocked);
        row.insert(QStringLiteral("blocked"), blocked);
        // A blocked suggestion stays listed but not selectable; its block code completes the copy
        // key, and the fallback covers codes without a text.
        row.insert(QStringLiteral("line"), blocked ? copyText(QStringLiteral("suggest_blocked_") + s.blocked,
                                                              QStringLiteral("Not available right now."))
                                                   : suggestionReason(s));
        out.append(row);
    }
    return out;
}
