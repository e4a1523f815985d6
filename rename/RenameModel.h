#pragma once

#include "PlanItemList.h"
#include "PollToken.h"
#include "ProposalRecords.h"
#include "RenameWorkflow.h"
#include "TaskRecords.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <memory>
#include <optional>

class Engine;
class SecretSource;
class QTimer;

// The rename workflow's model, owned by the application for the life of the process:
// the batch, the chosen task, the engine's proposal, and the scan and run it follows.
class RenameModel : public QObject, public RenameWorkflow {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(QStringList paths READ paths NOTIFY pathsChanged)
    Q_PROPERTY(PlanItemList* items READ itemList CONSTANT)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemsChanged)
    Q_PROPERTY(QStringList excluded READ excludedList NOTIFY excludedChanged)
    Q_PROPERTY(QStringList errors READ errors NOTIFY errorsChanged)
    Q_PROPERTY(QString errorsHeading READ errorsHeading NOTIFY errorsChanged)
    Q_PROPERTY(QVariantList presets READ presetList NOTIFY presetsChanged)
    Q_PROPERTY(bool hasChosen READ hasChosen NOTIFY chosenChanged)
    Q_PROPERTY(Preset chosen READ chosenOrEmpty NOTIFY chosenChanged)
    // The chosen task's row; never `active` (that shows a switch, and the chooser is
    // how the task changes). "None" while no task is chosen.
    Q_PROPERTY(QVariantMap chosenRowData READ chosenRowData NOTIFY chosenChanged)
    Q_PROPERTY(QVariantList recentTasks READ recentTaskList NOTIFY presetsChanged)
    Q_PROPERTY(QString phase READ phaseName NOTIFY phaseChanged)
    Q_PROPERTY(QString phaseMessage READ phaseMessage NOTIFY phaseChanged)
    Q_PROPERTY(bool running READ isRunning NOTIFY phaseChanged)
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString statusLine READ status NOTIFY statusChanged)
    Q_PROPERTY(int done READ done NOTIFY progressChanged)
    Q_PROPERTY(int total READ total NOTIFY progressChanged)
    Q_PROPERTY(QString outputFolder READ outputFolder WRITE setOutputFolder NOTIFY outputChanged)
    Q_PROPERTY(QString outputName READ outputName WRITE setOutputName NOTIFY outputChanged)
    Q_PROPERTY(QString outputParentDefault READ outputParentDefault NOTIFY outputChanged)
    Q_PROPERTY(QVariantList suggestions READ suggestionList NOTIFY suggestionsChanged)
    Q_PROPERTY(int reviewCount READ reviewCount NOTIFY itemsChanged)
    Q_PROPERTY(int undatedCount READ undatedCount NOTIFY itemsChanged)
    Q_PROPERTY(int undatedKeptCount READ undatedKeptCount NOTIFY itemsChanged)
    Q_PROPERTY(QVariantList flaggedItems READ flaggedItemList NOTIFY itemsChanged)
    Q_PROPERTY(bool canRun READ canRun NOTIFY canRunChanged)
    // What became of files handed over while a run was under way; "" otherwise.
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
public:
    explicit RenameModel(QObject* parent = nullptr);
    RenameModel(Engine& engine, SecretSource* secrets, QObject* parent = nullptr);
    ~RenameModel() override;

    // Where the plan request's keys come from and where start() moves old keys to.
    void setSecrets(SecretSource* secrets) { secrets_ = secrets; }
    // Pause between non-final status replies (250 ms).
    void setPollInterval(std::chrono::milliseconds interval) { pollInterval_ = interval; }
    std::chrono::milliseconds pollInterval() const { return pollInterval_; }
    Engine& engine() const { return engine_; }

    QStringList paths() const { return paths_; }
    const QList<PlanItem>& items() const { return items_.items(); }
    PlanItemList* itemList() { return &items_; }
    int itemCount() const { return items_.count(); }
    const QSet<QString>& excluded() const { return excluded_; }
    QStringList excludedList() const;
    QStringList errors() const { return errors_; }
    // The caption of the error lines: unreadable files, or files a run failed to write.
    QString errorsHeading() const;
    const QList<Preset>& presets() const { return presets_; }
    QVariantList presetList() const;
    const std::optional<Preset>& chosen() const { return chosen_; }
    bool hasChosen() const { return chosen_.has_value(); }
    Preset chosenOrEmpty() const { return chosen_.value_or(Preset()); }
    QVariantMap chosenRowData() const;
    const QList<RecentTask>& recentTasks() const { return recentTasks_; }
    QVariantList recentTaskList() const;
    Phase phase() const { return phase_; }
    QString phaseName() const;
    QString phaseMessage() const { return phase_.kind == Phase::Failed ? phase_.message : QString(); }
    bool isRunning() const { return phase_.kind == Phase::Running; }
    QString status() const { return status_; }
    QString statusLine() const { return status_; }
    int done() const { return int(done_); }
    int total() const { return int(total_); }
    QString outputFolder() const { return outputFolder_; }
    QString outputName() const { return outputName_; }
    QString outputParentDefault() const { return outputParentDefault_; }
    QString notice() const { return notice_; }
    const QList<TaskSuggestion>& suggestions() const { return suggestions_; }
    QVariantList suggestionList() const;

    int reviewCount() const;
    int undatedCount() const;
    // Undated items whose proposed name is the name they have now.
    int undatedKeptCount() const;
    QList<PlanItem> flaggedItems() const;
    QVariantList flaggedItemList() const;
    bool canRun() const;

    void setOutputFolder(const QString& folder);
    void setOutputName(const QString& name);
    void setStatus(const QString& status);
    // The task planning uses; the chooser and the quick-action flow set it.
    void setChosen(const std::optional<Preset>& task);
    // The first task of `presets` with exactly this name becomes the chosen one;
    // false (and nothing changes) when there is none.
    Q_INVOKABLE bool chooseTaskNamed(const QString& name);

    // Operations of the workflow. Those returning tasks suspend while the engine answers.
    QCoro::Task<> start() override;
    QCoro::Task<> refreshPresets();
    // Takes the task list from the library's reply to a change (create, save, rename,
    // delete…). Unlike a refresh it keeps the chosen task (as the reply now has it)
    // while that task is listed; otherwise the engine's active task takes its place.
    void takeTaskList(const QJsonObject& library);
    Q_INVOKABLE void add(const QStringList& paths) override;
    QCoro::Task<> plan();
    Q_INVOKABLE void clear() override;
    bool busy() const override;
    void removeItem(const PlanItem& item);
    QCoro::Task<> setManualDate(const PlanItem& item, const QString& iso);
    QCoro::Task<> setFavorite(const QString& name, bool favorite);
    QCoro::Task<> refreshOutputDefaults();
    QCoro::Task<> run(const QString& mode);
    QCoro::Task<> cancel();
    QCoro::Task<> skip();
    // Files handed over by the quick action, once the gate let the task through:
    // empties the batch, reloads the tasks, chooses the picked task (the reloaded
    // one of that name when there is one) and plans the files.
    QCoro::Task<> planHandedOver(QStringList paths, std::optional<Preset> picked);

    // For views: start the operation and return at once.
    Q_INVOKABLE void requestPlan();
    Q_INVOKABLE void requestRefreshPresets();
    Q_INVOKABLE void removeItemWithId(const QString& id);
    Q_INVOKABLE void requestManualDate(const QString& id, const QString& iso);
    Q_INVOKABLE void requestFavorite(const QString& name, bool favorite);
    Q_INVOKABLE void requestRun(const QString& mode);
    Q_INVOKABLE void requestCancel();
    Q_INVOKABLE void requestSkip();
    // `picked` is a preset value, or null for none.
    Q_INVOKABLE void requestPlanHandedOver(const QStringList& paths, const QVariant& picked);

    // The copy confirmation: why a typed folder name cannot be used ("" when it can),
    // the folder the copies would go to, and the confirm step (which sets
    // `outputFolder` and starts the copy run, or returns the problem and does nothing).
    Q_INVOKABLE QString outputNameProblem(const QString& name) const;
    Q_INVOKABLE QString finalPath(const QString& parent, const QString& name) const;
    Q_INVOKABLE QString confirmCopy(const QString& parent);

    // Hands a folder the user chose to the engine's bookmark store under `role`.
    Q_INVOKABLE void rememberFolder(const QString& path, const QString& role);

    // Writes the folder index of the current rows to `path`; a failure goes to `status`.
    Q_INVOKABLE bool exportIndex(const QString& path);
    // The save panel's suggested name: "Datewright folder index. " + today (UTC) + ".csv".
    Q_INVOKABLE QString indexFileName() const;

    // "12 files  ·  3 to review  ·  1 unreadable".
    QString readyLine() const;

signals:
    void pathsChanged();
    void itemsChanged();
    void excludedChanged();
    void errorsChanged();
    void presetsChanged();
    void chosenChanged();
    void phaseChanged();
    void statusChanged();
    void progressChanged();
    void outputChanged();
    void suggestionsChanged();
    void canRunChanged();
    void noticeChanged();

private:
    void setPhase(const Phase& phase);
    void setNotice(const QString& notice);
    void refuseDuringRun(const QStringList& paths);
    // Takes the tasks, recent tasks and the active task of a library reply.
    void takeLibrary(const QJsonObject& reply, bool keepChosen = false);
    // Records a use of the task in the engine's library (use count, recent tasks).
    QCoro::Task<> countUse(QString name);
    void fail(const QString& message);
    void setItems(const QList<PlanItem>& rows);
    void setErrors(const QStringList& errors, bool fromRun);
    void setSuggestions(const QList<TaskSuggestion>& suggestions);
    void setProgress(qint64 done, qint64 total);
    QList<PlanItem> withoutExcluded(QList<PlanItem> rows) const;
    // The rows of a reply's `items`.
    static QCoro::Task<QList<PlanItem>> rowsOf(QJsonValue items);
    const PlanItem* findItem(const QString& id) const;

    // Asks the engine to stop its scan; the outcome is not read.
    QCoro::Task<> sendCancel();
    // Ends the stored poll (its replies are no longer applied) and starts no other.
    void stopPolling();
    void startScanPoll();
    void startRunPoll();
    QCoro::Task<> scanPoll(std::shared_ptr<PollToken> token);
    QCoro::Task<> runPoll(std::shared_ptr<PollToken> token);

    Engine& engine_;
    SecretSource* secrets_ = nullptr;
    std::chrono::milliseconds pollInterval_{250};

    QStringList paths_;
    PlanItemList items_;
    QSet<QString> excluded_;
    QStringList errors_;
    bool errorsFromRun_ = false;
    QList<Preset> presets_;
    std::optional<Preset> chosen_;
    QList<RecentTask> recentTasks_;
    Phase phase_;
    QString status_ = QStringLiteral("Drop a folder to begin.");
    qint64 done_ = 0;
    qint64 total_ = 0;
    QString outputFolder_;
    QString outputName_;
    QString outputParentDefault_;
    QList<TaskSuggestion> suggestions_;
    QString runMode_;
    QString notice_;

    // Bumped by every plan, run and clear: a reply to an older one is not applied.
    quint64 generation_ = 0;
    std::shared_ptr<PollToken> polling_;
};
