#pragma once

#include "PrivacyWarningGate.h"
#include "TaskRecords.h"
#include "TaskSearch.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

class Engine;

// One row of the latest renames, as the engine gives it.
struct Activity {
    Q_GADGET
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString when MEMBER when)
    Q_PROPERTY(QString oldName MEMBER oldName)
    Q_PROPERTY(QString newName MEMBER newName)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString path MEMBER path)
public:
    Activity() = default;
    explicit Activity(const QJsonObject& dict);

    QUuid id = QUuid::createUuid();
    QString when, oldName, newName, kind, path;
    QString idText() const { return id.toString(QUuid::WithoutBraces); }

    // One row per element of `recent`; empty unless it is a list of dictionaries.
    static QList<Activity> listFrom(const QJsonValue& value);
};

// The home pane's greeting, journal counts, latest renames, tasks and the
// network and appearance switches. Made fresh each time the pane is shown.
class DashboardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString greeting READ greeting NOTIFY changed)
    Q_PROPERTY(QString emoji READ emoji NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(qint64 files READ files NOTIFY changed)
    Q_PROPERTY(qint64 runs READ runs NOTIFY changed)
    Q_PROPERTY(qint64 weekFiles READ weekFiles NOTIFY changed)
    Q_PROPERTY(qint64 dated READ dated NOTIFY changed)
    Q_PROPERTY(QString timeSaved READ timeSaved NOTIFY changed)
    Q_PROPERTY(QString timeBasis READ timeBasis NOTIFY changed)
    Q_PROPERTY(QVariantList recent READ recentList NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QVariantList tasks READ taskList NOTIFY tasksChanged)
    Q_PROPERTY(QString activeTask READ activeTask NOTIFY tasksChanged)
    // Which pills show.
    Q_PROPERTY(bool hasAutoTask READ hasAutoTask NOTIFY tasksChanged)
    Q_PROPERTY(bool hasRecentTasks READ hasRecentTasks NOTIFY tasksChanged)
    Q_PROPERTY(bool hasAiTasks READ hasAiTasks NOTIFY tasksChanged)
    Q_PROPERTY(bool aiEnabled READ aiEnabled NOTIFY switchesChanged)
    Q_PROPERTY(bool placeLookupEnabled READ placeLookupEnabled NOTIFY switchesChanged)
    Q_PROPERTY(bool mediaLookupEnabled READ mediaLookupEnabled NOTIFY switchesChanged)
    Q_PROPERTY(QString appearance READ appearance NOTIFY switchesChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
    // The privacy warning the network switch waits on, one feature at a time.
    Q_PROPERTY(bool hasPendingWarning READ hasPendingWarning NOTIFY pendingChanged)
    Q_PROPERTY(Warning pendingWarning READ pendingWarning NOTIFY pendingChanged)
public:
    explicit DashboardModel(QObject* parent = nullptr);
    DashboardModel(Engine& engine, QObject* parent = nullptr);

    QString greeting() const { return greeting_; }
    QString emoji() const { return emoji_; }
    QString name() const { return name_; }
    qint64 files() const { return files_; }
    qint64 runs() const { return runs_; }
    qint64 weekFiles() const { return weekFiles_; }
    qint64 dated() const { return dated_; }
    QString timeSaved() const { return timeSaved_; }
    QString timeBasis() const { return timeBasis_; }
    const QList<Activity>& recent() const { return recent_; }
    QVariantList recentList() const;
    bool hasData() const { return hasData_; }
    QString failure() const { return failure_; }
    bool loaded() const { return loaded_; }
    const QList<PresetEntry>& tasks() const { return tasks_; }
    QVariantList taskList() const;
    const QList<RecentTask>& recentTasks() const { return recentTasks_; }
    QString activeTask() const { return activeTask_; }
    bool hasAutoTask() const { return taskNamed(QStringLiteral("Auto")) != nullptr; }
    bool hasRecentTasks() const { return !recentTasks_.isEmpty(); }
    bool hasAiTasks() const { return !aiRows().isEmpty(); }
    bool aiEnabled() const { return aiEnabled_; }
    bool placeLookupEnabled() const { return placeLookupEnabled_; }
    bool mediaLookupEnabled() const { return mediaLookupEnabled_; }
    QString appearance() const { return appearance_; }
    QString summary() const;
    bool hasPendingWarning() const { return pending_.has_value(); }
    Warning pendingWarning() const { return pending_.value_or(Warning{}); }

    QCoro::Task<> load();
    QCoro::Task<> setNetworkFeatures(bool on);
    // `systemDark`: what the desktop shows while the appearance follows it.
    QCoro::Task<> toggleAppearance(bool systemDark);
    // Makes the task active; false when the engine refused it.
    QCoro::Task<bool> apply(QString name);

    // The tasks matching `query`, best first; equal scores keep the engine's order.
    QList<PresetEntry> matches(const QString& query) const;
    // What the suggestion rows show: the first six matches.
    Q_INVOKABLE QVariantList suggestionRows(const QString& query) const;
    Q_INVOKABLE QString firstMatch(const QString& query) const;

    // The pills' panels: the task named exactly "Auto" (one row or none),
    // the first five recent tasks that still exist, and the
    // tasks of category "AI".
    Q_INVOKABLE QVariantList autoRows() const;
    Q_INVOKABLE QVariantList recentTaskRows() const;
    Q_INVOKABLE QVariantList aiRows() const;
    // Shows the file of a latest rename in the file manager; nothing without a path.
    Q_INVOKABLE void revealActivity(int index) const;

    Q_INVOKABLE void requestLoad();
    Q_INVOKABLE void requestNetworkFeatures(bool on);
    Q_INVOKABLE void requestToggleAppearance();
    // The answer to the pending warning: confirmed or not.
    Q_INVOKABLE void answerWarning(bool confirmed);

signals:
    void changed();
    void failureChanged();
    void loadedChanged();
    void tasksChanged();
    void switchesChanged();
    void pendingChanged();
    void warningAnswered(bool confirmed);

private:
    // One engine call whose reply is not read; a failure goes to `failure`.
    QCoro::Task<bool> send(QString method, QJsonObject params);
    void setFailure(const QString& text);
    TaskRowData rowFor(const PresetEntry& t, const QString& query, const QString& lastUsed) const;
    const PresetEntry* taskNamed(const QString& name) const;
    void setSwitches(bool on);

    Engine& engine_;
    QString greeting_ = QStringLiteral("Hello");
    QString emoji_ = QStringLiteral("\u2600\ufe0f");
    QString name_;
    qint64 files_ = 0, runs_ = 0, weekFiles_ = 0, dated_ = 0;
    QString timeSaved_, timeBasis_;
    QList<Activity> recent_;
    bool hasData_ = false;
    QString failure_;
    bool loaded_ = false;
    QList<PresetEntry> tasks_;
    QList<RecentTask> recentTasks_;
    QString activeTask_;
    bool aiEnabled_ = false, placeLookupEnabled_ = false, mediaLookupEnabled_ = false;
    QString appearance_ = QStringLiteral("system");
    // Bumped by each switch press: an older press's failure does not undo a newer one.
    int switchGeneration_ = 0;
    std::optional<Warning> pending_;
};
