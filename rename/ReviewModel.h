#pragma once

#include "ProposalRecords.h"
#include "TaskRecords.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <utility>
#include <qcoro/qcorotask.h>

class Engine;
class RenameModel;
class TextSpelling;

// The one-file-at-a-time review of flagged files: which the user accepted, which is
// on screen, and the engine's texts of the review screen (loaded once).
// Acceptance is kept here alone and never sent to the engine.
class ReviewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the window")
    Q_PROPERTY(QStringList accepted READ acceptedList NOTIFY acceptedChanged)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged)
    Q_PROPERTY(QVariantList copyGroups READ copyGroupList NOTIFY copyChanged)
    // The copy texts by row key (copyTextMap), for bindings; an empty text there
    // means the view's own.
    Q_PROPERTY(QVariantMap copyTexts READ copyTexts NOTIFY copyChanged)
    Q_PROPERTY(RenameModel* rename READ rename WRITE setRename NOTIFY renameChanged)
    // Of the rename model's flagged files, for the review screen:
    Q_PROPERTY(int flaggedCount READ flaggedCount NOTIFY cursorChanged)
    Q_PROPERTY(bool hasCurrent READ hasCurrent NOTIFY cursorChanged)
    Q_PROPERTY(QVariant current READ currentItem NOTIFY cursorChanged)
    Q_PROPERTY(int reviewedCount READ reviewedCount NOTIFY cursorChanged)
    Q_PROPERTY(bool allAccepted READ allAccepted NOTIFY cursorChanged)
    Q_PROPERTY(bool canPrevious READ canPrevious NOTIFY cursorChanged)
    Q_PROPERTY(bool canNext READ canNext NOTIFY cursorChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY cursorChanged)
    Q_PROPERTY(QString title READ title NOTIFY copyChanged)
    // The current file's review reasons that have a copy row, each {reason, label, description}.
    Q_PROPERTY(QVariantList currentReasons READ currentReasons NOTIFY currentReasonsChanged)
public:
    explicit ReviewModel(QObject* parent = nullptr);
    ReviewModel(Engine& engine, TextSpelling* spelling, QObject* parent = nullptr);

    void setSpelling(TextSpelling* spelling) { spelling_ = spelling; }

    const QSet<QString>& accepted() const { return accepted_; }
    QStringList acceptedList() const;
    void setAccepted(const QSet<QString>& keys);
    int index() const { return index_; }
    void setIndex(int index);
    const QList<TaskCopyGroup>& copyGroups() const { return copyGroups_; }
    QVariantMap copyTexts() const { return copyTextMap(copyGroups_); }
    QVariantList copyGroupList() const;
    bool copyLoaded() const { return copyLoaded_; }

    // The rename model whose flagged files are reviewed. A change of its paths
    // empties `accepted` and puts the cursor back to 0.
    RenameModel* rename() const { return rename_; }
    void setRename(RenameModel* rename);

    // Loads the texts once; a failed load is silent and the next call asks again.
    QCoro::Task<> loadCopy();
    Q_INVOKABLE void requestLoadCopy();

    std::optional<TaskCopyGroup> copyGroup(const QString& key) const;
    std::optional<TaskCopyRow> copyRow(const QString& key) const;
    Q_INVOKABLE QString text(const QString& key, const QString& fallback) const;
    Q_INVOKABLE QString label(const QString& key, const QString& fallback) const;
    Q_INVOKABLE QString button(const QString& key, const QString& fallback) const;
    std::optional<std::pair<QString, QString>> reasonDetail(const QString& reason) const;
    // {label, description} of the reason's row, or null when there is none.
    Q_INVOKABLE QVariant reasonDetailFor(const QString& reason) const;
    Q_INVOKABLE bool hasCopyGroup(const QString& key) const { return copyGroup(key).has_value(); }

    void clampIndex(const QList<PlanItem>& items);
    int nextUndecidedIndex(int position, const QList<PlanItem>& items) const;

    // The review screen's actions on the rename model's flagged files.
    Q_INVOKABLE void clampIndex();
    Q_INVOKABLE int nextUndecidedIndex(int position) const;
    Q_INVOKABLE bool isAccepted(const QString& key) const { return accepted_.contains(key); }
    Q_INVOKABLE void accept();
    Q_INVOKABLE void skip();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void next();
    Q_INVOKABLE void removeCurrent();
    Q_INVOKABLE void setCurrentDate(const QString& iso);
    // Opens a document with its application; anything that could run (a program,
    // a script, a desktop entry) is shown in its folder instead.
    Q_INVOKABLE void openCurrent();
    Q_INVOKABLE void revealCurrent();
    Q_INVOKABLE void reset();

    QList<PlanItem> flagged() const;
    int flaggedCount() const;
    bool hasCurrent() const;
    std::optional<PlanItem> current() const;
    QVariant currentItem() const;
    int reviewedCount() const;
    bool allAccepted() const;
    bool canPrevious() const { return index_ >= 1; }
    bool canNext() const { return index_ < flaggedCount() - 1; }
    QString progressText() const;
    QString title() const;
    QVariantList currentReasons() const;

signals:
    void currentReasonsChanged();
    void acceptedChanged();
    void indexChanged();
    void copyChanged();
    void renameChanged();
    void cursorChanged();

private:
    void flaggedMayHaveChanged();

    Engine& engine_;
    TextSpelling* spelling_ = nullptr;
    QPointer<RenameModel> rename_;
    QSet<QString> accepted_;
    int index_ = 0;
    int lastFlaggedCount_ = 0;
    QList<TaskCopyGroup> copyGroups_;
    bool copyLoaded_ = false;
};
