#pragma once

#include "PrivacyWarningGate.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

class Engine;
class LoginItem;
class PlanLink;
class SettingsModel;
class Spelling;

// The Settings pane's side of the engine: its settings model, the texts of
// its pages (groups of rows), which rows a card shows, and the operations the
// action rows start. The view draws; everything it decides is here.
class SettingsPane : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // The rename model (phase, paths, plan), for re-planning after a change.
    Q_PROPERTY(QObject* rename READ rename WRITE setRename NOTIFY renameChanged)
    Q_PROPERTY(SettingsModel* model READ model CONSTANT)
    Q_PROPERTY(QVariantList copyGroups READ copyGroups NOTIFY copyChanged)
    Q_PROPERTY(QVariantMap reviewCopy READ reviewCopy NOTIFY copyChanged)
    Q_PROPERTY(bool mediaLookupKeyStored READ mediaLookupKeyStored NOTIFY mediaLookupKeyStoredChanged)
    Q_PROPERTY(QString diagnostics READ diagnostics NOTIFY diagnosticsChanged)
    Q_PROPERTY(QString transport READ transport NOTIFY diagnosticsChanged)
public:
    explicit SettingsPane(QObject* parent = nullptr);
    SettingsPane(Engine& engine, Spelling* spelling, LoginItem* login, QObject* parent = nullptr);
    ~SettingsPane() override;

    QObject* rename() const { return renameObject_; }
    void setRename(QObject* rename);
    void setPlanLink(PlanLink* link); // tests: a rename stand-in
    SettingsModel* model() const { return model_.get(); }
    QVariantList copyGroups() const;
    QVariantMap reviewCopy() const { return reviewCopy_; }
    bool mediaLookupKeyStored() const { return mediaLookupKeyStored_; }
    QString diagnostics() const { return diagnostics_; }
    QString transport() const { return transport_; }

    // A group by key; {} when the engine sent none. The caller tests "key".
    Q_INVOKABLE QVariantMap copyGroup(const QString& key) const;
    // The first row with that key in any group; {} when none.
    Q_INVOKABLE QVariantMap copyRow(const QString& key) const;
    // The rows a card draws, in order, each with `divider` (a line above it)
    // and `widget` ("switch", "place", "pick", "field", "secure", "action", or
    // "" where an action row without an operation leaves only its divider).
    // An action card draws only the rows that have an operation.
    Q_INVOKABLE QVariantList cardRows(const QString& groupKey, bool actionsOnly) const;
    // The text key of the review copy, or the fallback when the engine sent none.
    Q_INVOKABLE QString reviewLabel(const QString& key, const QString& fallback) const;
    Q_INVOKABLE QString reviewNote(const QString& key) const;
    // The privacy warning a switch needs before it goes on ("" for none).
    Q_INVOKABLE QString warningKey(const QString& settingKey) const;
    // Whether an action row's key names an operation.
    Q_INVOKABLE static bool hasAction(const QString& key);
    static int pickWidth(const QString& key);
    Q_INVOKABLE int pickWidthFor(const QString& key) const { return pickWidth(key); }

    // What the permissions page states, checked when asked: the quick action
    // counts as installed only when every integration file is there and starts
    // a program that exists; the tray row follows the desktop's tray.
    Q_INVOKABLE static bool quickActionInstalled();
    Q_INVOKABLE static bool trayAvailable();

    Q_INVOKABLE void load() { loadTask(); }
    // The permissions page's folders row: the folders chosen for the first
    // lost one are remembered and count as found; then everything is read again.
    Q_INVOKABLE void regrant(const QList<QUrl>& folders);
    QCoro::Task<> regrantTask(QStringList paths);
    // Every recorded folder, shown in the file manager.
    Q_INVOKABLE void showAllowedFolders();
    // The pane's warning gate asks the engine this pane talks to.
    Q_INVOKABLE void attachGate(PrivacyWarningGate* gate);
    // The spelling table first, then every text again in the new spelling.
    Q_INVOKABLE void reloadSpelling() { reloadSpellingTask(); }
    // Both outcome texts go when the page changes.
    Q_INVOKABLE void clearOutcome();
    Q_INVOKABLE void showFailure(const QString& text);
    // Starts the operation of an action row. Those that ask first or need a
    // file emit confirm() or chooseFile(); the view answers with the calls below.
    Q_INVOKABLE void runAction(const QString& key);
    Q_INVOKABLE void reset(const QString& what) { resetTask(what); }
    Q_INVOKABLE void exportTo(const QString& action, const QUrl& file) { exportTask(action, file.toLocalFile()); }
    Q_INVOKABLE void importFrom(const QString& action, const QUrl& file) { importTask(action, file.toLocalFile()); }
    Q_INVOKABLE void setMediaLookupKey(const QString& text) { setMediaLookupKeyTask(text); }
    Q_INVOKABLE void toggleDiagnostics(bool showing);
    Q_INVOKABLE void exportDiagnostics(const QUrl& file) { exportDiagnosticsTask(file.toLocalFile()); }
    Q_INVOKABLE void copyDiagnostics() const;
    Q_INVOKABLE QString proposedFileName(const QString& action) const;
    Q_INVOKABLE QUrl proposedFile(const QString& action) const;

    QCoro::Task<> loadTask();
    QCoro::Task<> reloadSpellingTask();
    QCoro::Task<> runActionTask(QString key);
    QCoro::Task<> resetTask(QString what);
    QCoro::Task<> exportTask(QString action, QString path);
    QCoro::Task<> importTask(QString action, QString path);
    QCoro::Task<> setMediaLookupKeyTask(QString text);
    QCoro::Task<> loadDiagnostics();
    // The preview opens once the text is in, also when it could not be read.
    QCoro::Task<> showDiagnosticsTask();
    QCoro::Task<> exportDiagnosticsTask(QString path);

    // Opens a folder; tests replace it.
    std::function<bool(const QUrl&)> openUrl;
    // Shows paths selected in the file manager; tests replace it.
    std::function<void(const QStringList&)> revealPaths;

signals:
    void renameChanged();
    void copyChanged();
    void mediaLookupKeyStoredChanged();
    void diagnosticsChanged();
    // "presets", "everything" or "permissions": the view asks first.
    void confirm(const QString& what);
    // A save ("export_…", "diagnostics") or open ("import_…") panel for that action.
    void chooseFile(const QString& action);
    void diagnosticsShown();
    void openAIRequested();
    void welcomeRequested();
    // The tray icon setting went off before a permissions reset.
    void trayHidden();

private:
    QString spell(const QString& text) const;
    void applyCopy(const QJsonObject& reply);
    void applyReviewCopy(const QJsonObject& reply);
    QCoro::Task<> engineStep(QString method, std::function<void(const QJsonObject&)> done);
    QCoro::Task<> replan();
    QCoro::Task<bool> aiKeyStored();

    Engine& engine_;
    Spelling* spelling_ = nullptr;
    LoginItem* login_ = nullptr;
    std::unique_ptr<PlanLink> ownLink_;
    PlanLink* link_ = nullptr;
    QPointer<QObject> renameObject_;
    std::unique_ptr<SettingsModel> model_;
    QJsonArray groups_;
    QVariantMap reviewCopy_;
    bool mediaLookupKeyStored_ = false;
    QString diagnostics_;
    QString transport_;
};
