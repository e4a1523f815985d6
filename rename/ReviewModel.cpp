/*
 * Steps a cursor through the flagged rows of a rename batch and records which of them were
 * accepted. The rows are fetched from the attached RenameModel on every query; kept here are the
 * cursor index, the set of accepted keys and the texts loaded from the engine. Changes in the
 * batch come in as signals that reset or clamp the cursor, and changes of cursor or acceptance go
 * out through one shared signal. Without an attached model there are no rows, and until the texts
 * are loaded the callers' fallbacks are shown.
 */
#include "ReviewModel.h"

#include "AppServices.h"
#include "Engine.h"
#include "FileActions.h"
#include "RenameModel.h"
#include "TextSpelling.h"

#include <QJsonObject>

ReviewModel::ReviewModel(QObject* parent) : ReviewModel(Engine::shared(), &AppSpelling::shared(), parent) {}

ReviewModel::ReviewModel(Engine& engine, TextSpelling* spelling, QObject* parent)
    : QObject(parent), engine_(engine), spelling_(spelling)
{
    // Signals are chained: accepting or moving raises cursorChanged, which in turn raises
    // currentReasonsChanged. The reasons also depend on the loaded texts, hence the extra link
    // from copyChanged.
    connect(this, &ReviewModel::acceptedChanged, this, &ReviewModel::cursorChanged);
    connect(this, &ReviewModel::indexChanged, this, &ReviewModel::cursorChanged);
    connect(this, &ReviewModel::cursorChanged, this, &ReviewModel::currentReasonsChanged);
    connect(this, &ReviewModel::copyChanged, this, &ReviewModel::currentReasonsChanged);
}

QStringList ReviewModel::acceptedList() const
{
    QStringList out(accepted_.begin(), accepted_.end());
    // A QSet has no defined order, so sorting keeps the list stable between reads.
    out.sort();
    return out;
}

void ReviewModel::setAccepted(const QSet<QString>& keys)
{
    if (keys == accepted_)
        return;
    accepted_ = keys;
    emit acceptedChanged();
}

// Stores the index as given, without a range check; current() treats one outside the rows as no
// current item.
void ReviewModel::setIndex(int index)
{
    if (index == index_)
        return;
    index_ = index;
    emit indexChanged();
}

QVariantList ReviewModel::copyGroupList() const
{
    QVariantList out;
    for (const TaskCopyGroup& g : copyGroups_)
        out.append(QVariant::fromValue(g));
    return out;
}

void ReviewModel::setRename(RenameModel* rename)
{
    if (rename == rename_)
        return;
    // Drops every connection from the previous model, so its later signals can't move this cursor.
    if (rename_)
        disconnect(rename_, nullptr, this, nullptr);
    rename_ = rename;
    if (rename_) {
        connect(rename_, &RenameModel::pathsChanged, this, &ReviewModel::reset);
        connect(rename_, &RenameModel::itemsChanged, this, &ReviewModel::flaggedMayHaveChanged);
    }
    // Takes the new model's count as the baseline, so its next itemsChanged isn't compared with
    // the count of the model before.
    lastFlaggedCount_ = flaggedCount();
    emit renameChanged();
    emit cursorChanged();
}

void ReviewModel::flaggedMayHaveChanged()
{
    const int count = flaggedCount();
    if (count != lastFlaggedCount_) {
        lastFlaggedCount_ = count;
        clampIndex();
    }
    // Sent even when the count is the same, because the row under the cursor may have changed its
    // content.
    emit cursorChanged();
}

void ReviewModel::reset()
{
    if (!accepted_.isEmpty()) {
        accepted_.clear();
        emit acceptedChanged();
    }
    setIndex(0);
}

// ---- texts ---------------------------------------------------------------

QCoro::Task<> ReviewModel::loadCopy()
{
    if (copyLoaded_)
        co_return;
    // Set before the first suspension, so a second call made while the engine is still answering
    // returns at once.
    copyLoaded_ = true;
    QPointer<ReviewModel> self(this);
    // Lives in the coroutine frame, so the pointer below stays valid across the awaits when no
    // spelling was supplied.
    TextSpelling plain;
    TextSpelling* spelling = spelling_ ? spelling_ : &plain;
    co_await spelling->ensureLoaded();
    // The model may be destroyed while the coroutine is suspended; members are touched only after
    // this check.
    if (!self)
        co_return;
    try {
        const QJsonObject reply = co_await engine_.call(QStringLiteral("task_copy"));
        if (!self)
            co_return;
        const QJsonValue groups = reply.value(QStringLiteral("groups"));
        if (jsonread::objects(groups)) {
            const SpellFunction spell = [spelling](const QString& t) { return spelling->spell(t); };
            copyGroups_ = recordsFrom<TaskCopyGroup>(groups, spell);
            emit copyChanged();
        }
    } catch (...) {
        // A failed call clears the flag so that a later request can try again.
        if (self)
            copyLoaded_ = false;
    }
}

void ReviewModel::requestLoadCopy()
{
    // The returned task is dropped; loadCopy continues by itself and reports through copyChanged.
    loadCopy();
}

std::optional<TaskCopyGroup> ReviewModel::copyGroup(const QString& key) const
{
    for (const TaskCopyGroup& g : copyGroups_)
        if (g.key == key)
            return g;
    return std::nullopt;
}

// Searches the groups in order and returns the first row with this key, whichever group holds it.
std::optional<TaskCopyRow> ReviewModel::copyRow(const QString& key) const
{
    for (const TaskCopyGroup& g : copyGroups_)
        for (const TaskCopyRow& r : g.rows)
            if (r.key == key)
                return r;
    return std::nullopt;
}

// The fallback is used both when the row is missing and when its description is empty.
QString ReviewModel::text(const QString& key, const QString& fallback) const
{
    const auto row = copyRow(key);
    return row && !row->description.isEmpty() ? row->description : fallback;
}

QString ReviewModel::label(const QString& key, const QString& fallback) const
{
    const auto row = copyRow(key);
    return row && !row->label.isEmpty() ? row->label : fallback;
}

QString ReviewModel::button(const QString& key, const QString& fallback) const
{
    const auto row = copyRow(key);
    return row && !row->button.isEmpty() ? row->button : fallback;
}

std::optional<std::pair<QString, QString>> ReviewModel::reasonDetail(const QString& reason) const
{
    // A reason "x" is looked up under the key "review_x_enabled".
    const auto row = copyRow(QStringLiteral("review_") + reason + QStringLiteral("_enabled"));
    if (!row)
        return std::nullopt;
    return std::make_pair(row->label, row->description);
}

QVariant ReviewModel::reasonDetailFor(const QString& reason) const
{
    const auto detail = reasonDetail(reason);
    if (!detail)
        return {};
    return QVariantMap{{QStringLiteral("label"), detail->first}, {QStringLiteral("description"), detail->second}};
}

QVariantList ReviewModel::currentReasons() const
{
    QVariantList out;
    const auto item = current();
    if (!item)
        return out;
    // Keeps the row's order of reasons and leaves out those with no text row, so the list is empty
    // until the texts are loaded.
    for (const QString& reason : item->reviewReasons)
        if (const auto detail = reasonDetail(reason))
            out.append(QVariantMap{{QStringLiteral("reason"), reason},
                                   {QStringLiteral("label"), detail->first},
                                   {QStringLiteral("description"), detail->second}});
    return out;
}

QString ReviewModel::title() const
{
    const auto group = copyGroup(QStringLiteral("review_screen"));
    return group ? group->heading : QStringLiteral("Review");
}

// ---- cursor --------------------------------------------------------------

void ReviewModel::clampIndex(const QList<PlanItem>& items)
{
    if (items.isEmpty()) {
        setIndex(0);
        return;
    }
    // With 3 rows, an index of 4 becomes 2 and an index of -1 becomes 0.
    setIndex(std::min<int>(std::max(index_, 0), int(items.size()) - 1));
}

// Looks only forward and never wraps. With 5 rows, position 4 stays at 4; from position 1 with
// rows 2 to 4 all accepted it returns 2, so the cursor still advances by one.
int ReviewModel::nextUndecidedIndex(int position, const QList<PlanItem>& items) const
{
    if (items.isEmpty())
        return 0;
    const int start = position + 1;
    if (start >= items.size())
        return int(items.size()) - 1;
    for (int i = std::max(start, 0); i < items.size(); ++i)
        if (!accepted_.contains(items.at(i).key))
            return i;
    return start;
}

QList<PlanItem> ReviewModel::flagged() const
{
    return rename_ ? rename_->flaggedItems() : QList<PlanItem>();
}

// Must agree with the size of flagged(): previous() and next() limit the cursor by this count,
// while current() indexes the list.
int ReviewModel::flaggedCount() const
{
    return rename_ ? rename_->reviewCount() : 0;
}

std::optional<PlanItem> ReviewModel::current() const
{
    const QList<PlanItem> items = flagged();
    if (index_ < 0 || index_ >= items.size())
        return std::nullopt;
    return items.at(index_);
}

bool ReviewModel::hasCurrent() const
{
    return current().has_value();
}

QVariant ReviewModel::currentItem() const
{
    const auto item = current();
    return item ? QVariant::fromValue(*item) : QVariant();
}

// Counts over the flagged rows rather than taking the size of the accepted set, which can still
// hold keys of rows no longer flagged.
int ReviewModel::reviewedCount() const
{
    int n = 0;
    for (const PlanItem& i : flagged())
        n += accepted_.contains(i.key) ? 1 : 0;
    return n;
}

bool ReviewModel::allAccepted() const
{
    const QList<PlanItem> items = flagged();
    for (const PlanItem& i : items)
        if (!accepted_.contains(i.key))
            return false;
    // Also reached when nothing is flagged, so an empty list counts as fully accepted.
    return true;
}

QString ReviewModel::progressText() const
{
    const int count = flaggedCount();
    QString line = text(QStringLiteral("review_screen_progress"), QStringLiteral("{position} of {count}"));
    // The index is zero-based: index 2 of 5 shows "3 of 5". With no rows, the minimum gives "0 of
    // 0" instead of "1 of 0".
    line.replace(QStringLiteral("{position}"), QString::number(std::min(index_ + 1, count)));
    line.replace(QStringLiteral("{count}"), QString::number(count));
    return line + QStringLiteral("  \u00B7  ") + QString::number(reviewedCount()) + QStringLiteral(" accepted");
}

void ReviewModel::clampIndex()
{
    clampIndex(flagged());
}

int ReviewModel::nextUndecidedIndex(int position) const
{
    return nextUndecidedIndex(position, flagged());
}

void ReviewModel::accept()
{
    const auto item = current();
    if (!item)
        return;
    if (!accepted_.contains(item->key)) {
        accepted_.insert(item->key);
        emit acceptedChanged();
    }
    // Runs even if the row was accepted before. On the last row the index stays put, and only
    // acceptedChanged refreshes the view.
    setIndex(nextUndecidedIndex(index_));
}

// Moves on like accept() but leaves the row undecided, so allAccepted() stays false if it wasn't
// accepted earlier.
void ReviewModel::skip()
{
    if (!hasCurrent())
        return;
    setIndex(nextUndecidedIndex(index_));
}

void ReviewModel::previous()
{
    const int count = flaggedCount();
    if (count == 0)
        return;
    setIndex(std::min(std::max(index_ - 1, 0), count - 1));
}

void ReviewModel::next()
{
    const int count = flaggedCount();
    if (count == 0)
        return;
    setIndex(std::min(std::max(index_ + 1, 0), count - 1));
}

// Leaves the index alone; flaggedMayHaveChanged() clamps it when the model reports its changed
// rows.
void ReviewModel::removeCurrent()
{
    const auto item = current();
    if (item && rename_)
        rename_->removeItem(*item);
}

void ReviewModel::setCurrentDate(const QString& iso)
{
    const auto item = current();
    if (item && rename_)
        rename_->setManualDate(*item, iso);
}

void ReviewModel::openCurrent()
{
    if (const auto item = current())
        FileActions::open(item->sourcePath);
}

void ReviewModel::revealCurrent()
{
    if (const auto item = current())
        FileActions::reveal(item->sourcePath);
}
