/*
 * Holds the proposal rows for the views and merges each new list into the rows already shown.
 * `replace` gives every row a name that is the same from one reply to the next, removes the rows
 * whose name is gone, then walks the new order and moves, inserts or updates until both lists
 * agree. Each structural change sits between its begin and end call, so views keep their scroll
 * position and selection where the row survives.
 */
#include "PlanItemList.h"

#include <QHash>
#include <algorithm>
#include <QSet>

int PlanItemList::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(items_.size());
}

QVariant PlanItemList::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= items_.size())
        return {};
    const PlanItem& i = items_.at(index.row());
    switch (role) {
    case IdRole:
        return i.idText();
    case OriginalRole:
    case Qt::DisplayRole:
        return i.original;
    case NewNameRole:
        return i.newName;
    case DatedRole:
        return i.dated();
    case DateRole:
        return i.dateText();
    case SourceRole:
        return i.source;
    case ConfidenceRole:
        return i.confidence;
    case NeedsReviewRole:
        return i.needsReview;
    case AmbiguousRole:
        return i.ambiguous;
    case EvidenceRole:
        return i.evidence;
    case KindRole:
        return i.kind;
    case SizeRole:
        return i.sizeValue();
    case RelDirRole:
        return i.relDir;
    case SourcePathRole:
        return i.sourcePath;
    case ConcernsRole:
        return i.concernList();
    case DocClassRole:
        return i.docClass;
    case KeyRole:
        return i.key;
    case ReviewReasonsRole:
        return i.reviewReasons;
    case ItemRole:
        return QVariant::fromValue(i);
    default:
        return {};
    }
}

// Delegates read the rows by these strings, so renaming one breaks the QML that uses it. The map
// replaces the base class's names, which is why the display role has none here.
QHash<int, QByteArray> PlanItemList::roleNames() const
{
    return {{IdRole, "id"},
            {OriginalRole, "original"},
            {NewNameRole, "newName"},
            {DatedRole, "dated"},
            {DateRole, "date"},
            {SourceRole, "source"},
            {ConfidenceRole, "confidence"},
            {NeedsReviewRole, "needsReview"},
            {AmbiguousRole, "ambiguous"},
            {EvidenceRole, "evidence"},
            {KindRole, "kind"},
            {SizeRole, "size"},
            {RelDirRole, "relDir"},
            {SourcePathRole, "sourcePath"},
            {ConcernsRole, "concerns"},
            {DocClassRole, "docClass"},
            {KeyRole, "key"},
            {ReviewReasonsRole, "reviewReasons"},
            {ItemRole, "item"}};
}

namespace {

// The engine's key names a file across replies; a row without one is known by
// its path. A name given twice is told apart by its occurrence.
QList<QString> identities(const QList<PlanItem>& items)
{
    QList<QString> out;
    out.reserve(items.size());
    QHash<QString, int> seen;
    for (const PlanItem& item : items) {
        // The prefix keeps a key and a path of the same text apart. Two rows with key a become
        // key:a and key:a#1, so the result depends on the order of the rows.
        QString name = item.key.isEmpty() ? QStringLiteral("path:") + item.sourcePath
                                          : QStringLiteral("key:") + item.key;
        const int n = seen[name]++;
        if (n > 0)
            name += u'#' + QString::number(n);
        out.append(name);
    }
    return out;
}

} // namespace

// Worked through: with A B C D shown and D A E wanted, B and C go as one run, leaving A D; D moves
// to row 0, A already stands at row 1, and E is inserted at row 2. `current` is changed together
// with `items_` at each step, so an index into one is valid for the other.
void PlanItemList::replace(const QList<PlanItem>& incoming)
{
    const int before = count();
    const QList<QString> wanted = identities(incoming);
    QList<QString> current = identities(items_);
    const QSet<QString> wantedSet(wanted.begin(), wanted.end());

    // Rows that went, as runs from the end.
    for (int row = int(current.size()) - 1; row >= 0;) {
        if (wantedSet.contains(current.at(row))) {
            --row;
            continue;
        }
        // Widens the run downwards over neighbours that also went, so they leave with one signal.
        // Working from the end keeps the lower row numbers valid.
        int first = row;
        while (first > 0 && !wantedSet.contains(current.at(first - 1)))
            --first;
        beginRemoveRows({}, first, row);
        items_.remove(first, row - first + 1);
        current.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }

    // Every remaining row is wanted: walk the new order, moving, inserting and updating.
    QSet<QString> present(current.begin(), current.end());
    for (int row = 0; row < incoming.size(); ++row) {
        const QString& name = wanted.at(row);
        if (row >= current.size() || current.at(row) != name) {
            if (present.contains(name)) {
                // The rows above `row` are final, so the search starts here. The match lies below
                // `row`, since the row itself has another name, and a move upwards is one the
                // model accepts.
                const int from = int(current.indexOf(name, row));
                beginMoveRows({}, from, from, {}, row);
                items_.move(from, row);
                current.move(from, row);
                endMoveRows();
            } else {
                // Files not shown yet, one after another, arrive in one insertion.
                int last = row;
                while (last + 1 < incoming.size() && !present.contains(wanted.at(last + 1)))
                    ++last;
                const int n = last - row + 1;
                beginInsertRows({}, row, last);
                // This holds only when no old row survived: the removal above has then emptied the
                // list.
                if (n == incoming.size()) {
                    // Every row is new: the lists are shared, not copied.
                    items_ = incoming;
                    current = wanted;
                } else if (row == items_.size()) {
                    items_.append(incoming.sliced(row, n));
                    current.append(wanted.sliced(row, n));
                } else {
                    // Opens the gap in one step and then fills it, so the rows behind it shift
                    // once rather than once per new row.
                    items_.insert(row, n, PlanItem());
                    std::copy_n(incoming.cbegin() + row, n, items_.begin() + row);
                    current.insert(row, n, QString());
                    std::copy_n(wanted.cbegin() + row, n, current.begin() + row);
                }
                for (int i = row; i <= last; ++i)
                    present.insert(wanted.at(i));
                endInsertRows();
                // The new rows already hold the incoming fields and ids, so the comparison below
                // is skipped for them.
                row = last;
                continue;
            }
        }
        PlanItem& kept = items_[row];
        if (kept.sameFields(incoming.at(row)))
            continue;
        // The incoming record was given an id of its own when it was made. Putting the old one
        // back keeps ids held by views valid.
        const QUuid id = kept.id;
        kept = incoming.at(row);
        kept.id = id;
        emit dataChanged(index(row), index(row));
    }
    if (before != count())
        emit countChanged();
}

bool PlanItemList::removeId(const QUuid& id)
{
    bool removed = false;
    // Counting down means a removal does not shift the rows still to be checked.
    for (int row = count() - 1; row >= 0; --row) {
        if (items_.at(row).id != id)
            continue;
        beginRemoveRows({}, row, row);
        items_.removeAt(row);
        endRemoveRows();
        removed = true;
    }
    if (removed)
        emit countChanged();
    return removed;
}

QVariant PlanItemList::get(int row) const
{
    // A row out of range gives an invalid variant, which QML sees as undefined.
    if (row < 0 || row >= items_.size())
        return {};
    return QVariant::fromValue(items_.at(row));
}
