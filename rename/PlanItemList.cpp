#include "PlanItemList.h"

int PlanItemList::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant PlanItemList::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() < 0 || index.row() >= m_items.size()) return {};
    const PlanItem &i = m_items.at(index.row());
    switch (role) {
    case IdRole: return i.idText();
    case OriginalRole:
    case Qt::DisplayRole: return i.original;
    case NewNameRole: return i.newName;
    case DatedRole: return i.dated();
    case DateRole: return i.dateText();
    case SourceRole: return i.source;
    case ConfidenceRole: return i.confidence;
    case NeedsReviewRole: return i.needsReview;
    case AmbiguousRole: return i.ambiguous;
    case EvidenceRole: return i.evidence;
    case KindRole: return i.kind;
    case SizeRole: return i.sizeValue();
    case RelDirRole: return i.relDir;
    case SourcePathRole: return i.sourcePath;
    case ConcernsRole: return i.concernList();
    case DocClassRole: return i.docClass;
    case KeyRole: return i.key;
    case ReviewReasonsRole: return i.reviewReasons;
    case ItemRole: return QVariant::fromValue(i);
    default: return {};
    }
}

QHash<int, QByteArray> PlanItemList::roleNames() const {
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

void PlanItemList::replace(const QList<PlanItem> &items) {
    const int before = count();
    beginResetModel();
    m_items = items;
    endResetModel();
    if (before != count()) emit countChanged();
}

bool PlanItemList::removeId(const QUuid &id) {
    bool removed = false;
    for (int row = count() - 1; row >= 0; --row) {
        if (m_items.at(row).id != id) continue;
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
        removed = true;
    }
    if (removed) emit countChanged();
    return removed;
}

QVariant PlanItemList::get(int row) const {
    if (row < 0 || row >= m_items.size()) return {};
    return QVariant::fromValue(m_items.at(row));
}
