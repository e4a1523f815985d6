#pragma once

#include "ProposalRecords.h"
#include "TaskRecords.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class RenameModel;
class ReviewModel;

// The logic of the task chooser under the chosen task in Rename Files: the pills,
// the panel lists, the search and the choosing of a task. The pane owns one and
// binds its view state (`taskQuery`, `openPanel`) to it.
class TaskChooser : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(RenameModel* model READ model WRITE setModel NOTIFY modelChanged)
    Q_PROPERTY(ReviewModel* review READ review WRITE setReview NOTIFY modelChanged)
    Q_PROPERTY(QString taskQuery READ taskQuery WRITE setTaskQuery NOTIFY taskQueryChanged)
    // "" (no panel), "search", "suggested", "auto", "recent", "favorites", "ai" or "all".
    Q_PROPERTY(QString openPanel READ openPanel WRITE setOpenPanel NOTIFY openPanelChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY taskQueryChanged)
    Q_PROPERTY(QVariantList pills READ pillList NOTIFY listsChanged)
    Q_PROPERTY(QVariantList recentTasks READ recentList NOTIFY listsChanged)
    Q_PROPERTY(QVariantList favoriteTasks READ favoriteList NOTIFY listsChanged)
    Q_PROPERTY(QVariantList aiTasks READ aiList NOTIFY listsChanged)
    Q_PROPERTY(QVariantList autoTasks READ autoList NOTIFY listsChanged)
    Q_PROPERTY(QVariantList allTasks READ allList NOTIFY listsChanged)
    Q_PROPERTY(QVariantList searchRows READ searchRowList NOTIFY searchChanged)
    Q_PROPERTY(QString noMatchText READ noMatchText NOTIFY searchChanged)
    Q_PROPERTY(QVariantList suggestionRows READ suggestionRowList NOTIFY listsChanged)
public:
    // The task search score of one task for a trimmed, lower-cased query; 0 or less
    // leaves the task out.
    using Scorer = std::function<int(const Preset& task, const QString& query)>;
    // The automatic set-up gate: runs `then` now, or once the set-up is done.
    using Gate = std::function<void(const QString& task, const QStringList& paths, std::function<void()> then)>;

    explicit TaskChooser(QObject* parent = nullptr);

    RenameModel* model() const { return model_; }
    void setModel(RenameModel* model);
    ReviewModel* review() const { return review_; }
    void setReview(ReviewModel* review);
    void setScorer(Scorer scorer);
    void setGate(Gate gate) { gate_ = std::move(gate); }

    QString taskQuery() const { return query_; }
    void setTaskQuery(const QString& query);
    QString openPanel() const { return openPanel_; }
    void setOpenPanel(const QString& panel);
    bool searching() const { return !normalizedQuery(query_).isEmpty(); }

    // Pressing a pill: closes its own panel, opens any other.
    Q_INVOKABLE void togglePanel(const QString& panel);
    // A chooser row was activated: through the gate, then `select`. Refused while a
    // run is under way.
    Q_INVOKABLE void choose(const QString& name);
    // After the gate: clears the search, closes the panel, refreshes the tasks,
    // makes `name` the chosen task when it is still there and plans again.
    QCoro::Task<> select(QString name);
    // {"shown": first four chips, "more": how many are left out}.
    Q_INVOKABLE QVariantMap featurePills(const QStringList& chips) const;
    // The line under a suggestion that can be chosen.
    QString suggestionReason(const TaskSuggestion& s) const;

    // The lists, as computed from the model on every read.
    QList<Preset> recentTaskPresets() const;
    QList<Preset> favoriteTaskPresets() const;
    QList<Preset> aiTaskPresets() const;
    std::optional<Preset> autoTask() const;
    QList<Preset> allTasksPanel() const;   // by name, first 40
    QList<Preset> allTasksMatches() const; // scored and ordered; no limit

    static QString normalizedQuery(const QString& query);
    static QList<Preset> sortedByName(QList<Preset> tasks);
    static QList<Preset> matches(const QList<Preset>& tasks, const QString& query, const Scorer& scorer);

    QVariantList pillList() const;
    QVariantList recentList() const;
    QVariantList favoriteList() const;
    QVariantList aiList() const;
    QVariantList autoList() const;
    QVariantList allList() const;
    QVariantList searchRowList() const;
    QString noMatchText() const;
    QVariantList suggestionRowList() const;

signals:
    void modelChanged();
    void taskQueryChanged();
    void openPanelChanged();
    void listsChanged();
    void searchChanged();

private:
    QList<Preset> presets() const;
    QVariantList rowsOf(const QList<Preset>& tasks) const;
    QString copyText(const QString& key, const QString& fallback) const;

    QPointer<RenameModel> model_;
    QPointer<ReviewModel> review_;
    Scorer scorer_;
    Gate gate_;
    QString query_;
    QString openPanel_;
};
