#pragma once

#include "ProposalRecords.h"

#include <QAbstractListModel>

// The proposal rows as a list model; `id` is the stable row identity. A new
// reply is merged by the engine's `key`: a file already shown keeps its row and
// its id, and only rows that changed, arrived or went are signalled.
class PlanItemList : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        OriginalRole,
        NewNameRole,
        DatedRole,
        DateRole,
        SourceRole,
        ConfidenceRole,
        NeedsReviewRole,
        AmbiguousRole,
        EvidenceRole,
        KindRole,
        SizeRole,
        RelDirRole,
        SourcePathRole,
        ConcernsRole,
        DocClassRole,
        KeyRole,
        ReviewReasonsRole,
        ItemRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<PlanItem>& items() const { return items_; }
    int count() const { return int(items_.size()); }
    // Makes the rows equal to `items` in their order with in-place changes,
    // inserts, moves and removals; never a reset.
    void replace(const QList<PlanItem>& items);
    // Removes every row with this id; true when one was removed.
    bool removeId(const QUuid& id);
    Q_INVOKABLE QVariant get(int row) const;

signals:
    void countChanged();

private:
    QList<PlanItem> items_;
};
