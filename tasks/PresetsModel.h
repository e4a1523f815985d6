#pragma once

#include "TaskRecords.h"

#include <QDate>
#include <QJsonObject>
#include <QObject>
#include <QSet>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class Engine;
class RenameLink;
class SecretSource;
class TextSpelling;

// The task library as the engine last reported it, the engine's texts for the
// library and the editor, the token palette and file classes, and the one task open
// in the editor. Every change is a request to the engine; nothing is kept here.
class PresetsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the window")
    Q_PROPERTY(QVariantList entries READ entryList NOTIFY libraryChanged)
    Q_PROPERTY(int entryCount READ entryCount NOTIFY libraryChanged)
    Q_PROPERTY(QVariantList recentTasks READ recentTaskList NOTIFY libraryChanged)
    Q_PROPERTY(QString active READ active NOTIFY libraryChanged)
    Q_PROPERTY(QString message READ message NOTIFY libraryChanged)
    Q_PROPERTY(QVariantMap sectionLabels READ sectionLabelMap NOTIFY libraryChanged)
    Q_PROPERTY(QVariantMap taskDefaults READ taskDefaultMap NOTIFY libraryChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool justDeleted READ justDeleted NOTIFY justDeletedChanged)
    Q_PROPERTY(QVariantList copyGroups READ copyGroupList NOTIFY copyChanged)
    // The copy texts by row key, each {label, description, button, value}, and the
    // headings by group key: the first row or group of a key wins.
    Q_PROPERTY(QVariantMap copyTexts READ copyTexts NOTIFY copyChanged)
    Q_PROPERTY(QVariantMap copyHeadings READ copyHeadings NOTIFY copyChanged)
    Q_PROPERTY(QString editing READ editing NOTIFY editingChanged)
    Q_PROPERTY(QString editingDescription READ editingDescription NOTIFY editingChanged)
    Q_PROPERTY(bool editingSupplied READ editingSupplied NOTIFY editingChanged)
    Q_PROPERTY(bool editingIsNew READ editingIsNew NOTIFY editingChanged)
    Q_PROPERTY(QVariantList priorities READ priorityList NOTIFY editingChanged)
    Q_PROPERTY(QVariantMap values READ valueMap NOTIFY valuesChanged)
    Q_PROPERTY(bool isDirty READ isDirty NOTIFY dirtyChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(QVariantList groups READ groupList NOTIFY paletteChanged)
    Q_PROPERTY(QVariantList classes READ classList NOTIFY paletteChanged)
    Q_PROPERTY(QString aiModel READ aiModel NOTIFY paletteChanged)
    Q_PROPERTY(QString tokenSeparator READ tokenSeparator NOTIFY tokenSeparatorChanged)
    Q_PROPERTY(Density density READ density NOTIFY densityChanged)
public:
    enum Density { Compact, Roomy };
    Q_ENUM(Density)

    explicit PresetsModel(QObject* parent = nullptr);
    PresetsModel(Engine& engine, RenameLink* rename, SecretSource* secrets, TextSpelling* spelling,
                 QObject* parent = nullptr);

    // The rename workflow that follows activated and saved tasks.
    void setRename(RenameLink* rename) { rename_ = rename; }
    // Today's date for the name of a saved copy of a built-in task.
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }

    const QList<PresetEntry>& entries() const { return entries_; }
    const QList<RecentTask>& recentTasks() const { return recentTasks_; }
    QString active() const { return active_; }
    QString message() const { return message_; }
    QString failure() const { return failure_; }
    bool loaded() const { return loaded_; }
    bool justDeleted() const { return justDeleted_; }
    const QList<TaskCopyGroup>& copyGroups() const { return copyGroups_; }
    const QHash<QString, QString>& sectionLabels() const { return sectionLabels_; }
    QString editing() const { return editing_; }
    const QJsonObject& optionValues() const { return values_; }
    QString editingDescription() const { return editingDescription_; }
    bool editingSupplied() const { return editingSupplied_; }
    bool editingIsNew() const { return editingIsNew_; }
    bool isDirty() const { return isDirty_; }
    bool saving() const { return saving_; }
    const QJsonObject& taskDefaults() const { return taskDefaults_; }
    const QList<TokenGroup>& groups() const { return groups_; }
    const QList<FileClass>& classes() const { return classes_; }
    const QList<PriorityLabel>& priorities() const { return priorities_; }
    QString aiModel() const { return aiModel_; }
    QString tokenSeparator() const { return tokenSeparator_; }
    Density density() const { return density_; }

    // Library (each awaits its requests in order; failures end in `failure`).
    QCoro::Task<> load();
    QCoro::Task<> send(QString method, QJsonObject params);
    QCoro::Task<> newTask();
    QCoro::Task<> use(QString name);
    QCoro::Task<> setFavorite(QString name, bool favorite);
    QCoro::Task<> reset(QString name);
    QCoro::Task<> rename(QString name, QString to);
    QCoro::Task<> setDensity(Density density);

    // Editing session.
    QCoro::Task<> edit(QString name);
    Q_INVOKABLE void stopEditing();
    // The description typed in the editor; saved with the task.
    Q_INVOKABLE void setEditingDescription(const QString& text);
    QCoro::Task<> saveEdit(bool close);
    QCoro::Task<> saveAs(QString newName);
    // Loads the library first when it never was, then opens the task.
    QCoro::Task<> openEditor(QString name);

    std::optional<TaskCopyGroup> findCopyGroup(const QString& key) const;
    std::optional<TaskCopyRow> findCopyRow(const QString& key) const;
    // The row's "label", "description" or "button"; `fallback` when no row has the key.
    Q_INVOKABLE QString copyText(const QString& key, const QString& field, const QString& fallback) const;
    // The group or row as a value, or null.
    Q_INVOKABLE QVariant copyGroup(const QString& key) const;
    Q_INVOKABLE QVariant copyRow(const QString& key) const;
    Q_INVOKABLE QStringList stringList(const QString& key) const;

    // Option dictionary accessors; every writer marks the task as changed.
    Q_INVOKABLE bool flag(const QString& key) const;
    Q_INVOKABLE QString string(const QString& key) const;
    Q_INVOKABLE QVariantMap dict(const QString& key) const;
    Q_INVOKABLE qint64 nestedInt(const QString& key, const QString& sub) const;
    Q_INVOKABLE QString nestedString(const QString& key, const QString& sub) const;
    Q_INVOKABLE QStringList nestedStrings(const QString& key, const QString& sub) const;
    Q_INVOKABLE QStringList defaultNestedStrings(const QString& key, const QString& sub) const;
    // Store a top-level option.
    Q_INVOKABLE void setString(const QString& key, const QString& value);
    Q_INVOKABLE void setFlag(const QString& key, bool value);
    Q_INVOKABLE void setStringList(const QString& key, const QStringList& list);
    // The PDF password typed in the editor. It is kept in memory only until the
    // task is saved, then in the keyring under the task's own account; the task
    // itself holds only "pdf_password.user_password_saved". Empty removes it.
    Q_INVOKABLE void setPdfPassword(const QString& text);
    Q_INVOKABLE void setNestedInt(const QString& key, const QString& sub, qint64 value);
    Q_INVOKABLE void setNestedString(const QString& key, const QString& sub, const QString& value);
    Q_INVOKABLE void setNested(const QString& key, const QString& sub, bool value);
    Q_INVOKABLE void setNestedStrings(const QString& key, const QString& sub, const QStringList& list);
    Q_INVOKABLE qint64 priority(const QString& key) const;
    Q_INVOKABLE void setPriority(const QString& key, qint64 value);
    Q_INVOKABLE bool triggerBool(const QString& trigger, const QString& sub) const;
    Q_INVOKABLE QString triggerString(const QString& trigger, const QString& sub) const;
    Q_INVOKABLE void setTriggerBool(const QString& trigger, const QString& sub, bool value);
    Q_INVOKABLE void setTriggerString(const QString& trigger, const QString& sub, const QString& value);
    Q_INVOKABLE QVariantMap ruleEntry(const QString& key) const;
    Q_INVOKABLE QVariantList subrules(const QString& key) const;
    Q_INVOKABLE void setRule(const QString& key, const QString& fileTemplate);
    Q_INVOKABLE void setRuleEnabled(const QString& key, bool on);
    Q_INVOKABLE void addSubrule(const QString& key, const QString& token);
    Q_INVOKABLE void moveSubrule(const QString& key, qint64 from, qint64 by);
    // Stores a whole list of sub-rules (the editor drops or changes one this way).
    Q_INVOKABLE void setSubrules(const QString& key, const QVariantList& list);

    // For views: start the operation and return at once.
    Q_INVOKABLE void requestLoad();
    Q_INVOKABLE void requestSend(const QString& method, const QVariantMap& params);
    Q_INVOKABLE void requestNewTask();
    Q_INVOKABLE void requestUse(const QString& name);
    Q_INVOKABLE void requestFavorite(const QString& name, bool favorite);
    Q_INVOKABLE void requestReset(const QString& name);
    Q_INVOKABLE void requestRename(const QString& name, const QString& to);
    Q_INVOKABLE void requestDensity(PresetsModel::Density density);
    Q_INVOKABLE void requestEdit(const QString& name);
    Q_INVOKABLE void requestOpenEditor(const QString& name);
    Q_INVOKABLE void requestSaveEdit(bool close);
    Q_INVOKABLE void requestSaveAs(const QString& newName);

    QVariantList entryList() const;
    int entryCount() const { return int(entries_.size()); }
    QVariantList recentTaskList() const;
    QVariantMap sectionLabelMap() const;
    QVariantMap taskDefaultMap() const { return taskDefaults_.toVariantMap(); }
    QVariantList copyGroupList() const;
    QVariantMap copyTexts() const;
    QVariantMap copyHeadings() const;
    QVariantList priorityList() const;
    QVariantMap valueMap() const { return values_.toVariantMap(); }
    QVariantList groupList() const;
    QVariantList classList() const;

signals:
    void libraryChanged();
    void failureChanged();
    void loadedChanged();
    void justDeletedChanged();
    void copyChanged();
    void editingChanged();
    void valuesChanged();
    void dirtyChanged();
    void savingChanged();
    void paletteChanged();
    void tokenSeparatorChanged();
    void densityChanged();

private:
    void apply(const QJsonObject& reply);
    void setFailure(const QString& text);
    void setLoaded();
    void setJustDeleted(bool on);
    void setDirty(bool dirty);
    void setSaving(bool on);
    void setEditingIsNew(bool on);
    // Stores a rewritten option dictionary and marks it as changed.
    void storeValues(const QJsonObject& values);
    QSet<QString> entryNames() const;
    // Sends one library write; its reply, or nothing when it failed (`failure` set).
    QCoro::Task<std::optional<QJsonObject>> request(QString method, QJsonObject params);
    // The task a reply says it created, when it is listed now and was not among `before`.
    std::optional<QString> createdTask(const QJsonObject& reply, const QSet<QString>& before) const;
    // Duplicates the edited task; the copy's name, or nothing (with `failure` set).
    QCoro::Task<std::optional<QString>> duplicateEdited(QString name);
    // Gives the copy the name `target`; a refused name removes the copy again and
    // leaves the refusal in `failure`. False when it stopped.
    QCoro::Task<bool> nameCopy(QString copy, QString target);
    // Saves the edited task as a copy named `target`, stopping at the first failed
    // call; on success the copy is the task open in the editor.
    QCoro::Task<bool> saveCopyAs(QString target);
    // The update of a save: the values and the description.
    QJsonObject updateParams(const QString& name) const;
    QCoro::Task<> followSavedTask();
    // Puts the password typed for the task saved as `from` under the account of
    // `to` (or carries a saved one over to a copy); false, with `failure` set,
    // when the keyring did not take it.
    QCoro::Task<bool> keepPdfPassword(QString from, QString to);
    // Sends preset_delete for a copy that must not stay, keeping `failure`.
    QCoro::Task<> dropCopy(QString copy);
    // A renamed task's password goes with it.
    QCoro::Task<> moveSecret(QString from, QString to);

    Engine& engine_;
    RenameLink* rename_ = nullptr;
    SecretSource* secrets_ = nullptr;
    TextSpelling* spelling_ = nullptr;
    std::function<QDate()> today_;

    QList<PresetEntry> entries_;
    QList<RecentTask> recentTasks_;
    QString active_;
    QString message_;
    QString failure_;
    bool loaded_ = false;
    bool justDeleted_ = false;
    QList<TaskCopyGroup> copyGroups_;
    QHash<QString, QString> sectionLabels_;
    QString editing_;
    QJsonObject values_;
    QString editingDescription_;
    bool editingSupplied_ = false;
    bool editingIsNew_ = false;
    bool isDirty_ = false;
    bool saving_ = false;
    std::optional<QString> pendingPdfPassword_;
    QJsonObject taskDefaults_;
    QList<TokenGroup> groups_;
    QList<FileClass> classes_;
    QList<PriorityLabel> priorities_;
    QString aiModel_;
    QString tokenSeparator_ = QStringLiteral(" - ");
    Density density_ = Compact;
};
