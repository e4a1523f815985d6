#pragma once

#include <QAbstractListModel>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class Engine;
class RunDetailModel;

// One run of the journal, read from an engine run dictionary.
struct RunRow {
    QString run, when, kind, summary, where;
    int count = 0, renames = 0, copies = 0;
    bool undoable = false, removable = false;

    static RunRow fromJson(const QJsonObject& o);
    // "2 renamed, 3 copied", or "<count> files".
    QString what() const;
    QVariantMap toMap() const;
};

// One file change, read from an engine change dictionary. `id` is fresh for
// every row built, so each reload gives each change a new identity.
struct ChangeRow {
    QString id, when, kind, old, new_, aiModel;

    static ChangeRow fromJson(const QJsonObject& o);
    QVariantMap toMap() const;
};

// The runs of the period as a list whose rows keep their identity (the run)
// across reloads: a run listed again is updated in place, so its card and
// an open detail stay as they are.
class RunListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { RunIdRole = Qt::UserRole + 1, RunRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Removes the runs no longer listed, inserts the new ones and moves and
    // updates the rest, into the order given.
    void setRuns(const QList<RunRow>& runs);

private:
    QList<RunRow> rows_;
};

// The History pane's view of the engine's run journal for one period.
class HistoryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString period READ period NOTIFY periodChanged)
    Q_PROPERTY(QVariantList periods READ periods NOTIFY listChanged)
    Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY listChanged)
    Q_PROPERTY(QVariantList runs READ runList NOTIFY listChanged)
    Q_PROPERTY(QAbstractItemModel* runModel READ runModel CONSTANT)
    Q_PROPERTY(QVariantList recent READ recentList NOTIFY listChanged)
    Q_PROPERTY(int changes READ changes NOTIFY listChanged)
    Q_PROPERTY(int runsTotal READ runsTotal NOTIFY listChanged)
    Q_PROPERTY(int rerunnable READ rerunnable NOTIFY listChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(int totalFiles READ totalFiles NOTIFY totalsChanged)
    Q_PROPERTY(int totalRuns READ totalRuns NOTIFY totalsChanged)
    Q_PROPERTY(int totalDated READ totalDated NOTIFY totalsChanged)
    Q_PROPERTY(QString timeSaved READ timeSaved NOTIFY totalsChanged)
    Q_PROPERTY(QString timeBasis READ timeBasis NOTIFY totalsChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY totalsChanged)

public:
    // On the process-wide engine link; each History pane makes its own.
    explicit HistoryModel(QObject* parent = nullptr);
    explicit HistoryModel(Engine& engine, QObject* parent = nullptr);

    QString period() const { return period_; }
    QVariantList periods() const { return periods_; }
    QString periodLabel() const { return periodLabel_; }
    const QList<RunRow>& runs() const { return runs_; }
    const QList<ChangeRow>& recent() const { return recent_; }
    QVariantList runList() const;
    QAbstractItemModel* runModel() { return &runModel_; }
    QVariantList recentList() const;
    int changes() const { return changes_; }
    int runsTotal() const { return runsTotal_; }
    int rerunnable() const { return rerunnable_; }
    QString message() const { return message_; }
    QString failure() const { return failure_; }
    bool loaded() const { return loaded_; }
    bool busy() const { return busy_; }
    int totalFiles() const { return totalFiles_; }
    int totalRuns() const { return totalRuns_; }
    int totalDated() const { return totalDated_; }
    QString timeSaved() const { return timeSaved_; }
    QString timeBasis() const { return timeBasis_; }
    bool hasData() const { return hasData_; }

    QCoro::Task<> load();
    QCoro::Task<> choose(QString period);
    QCoro::Task<> undo(QString run, bool allowDelete);
    QCoro::Task<> clearHistory();
    QCoro::Task<QStringList> rerunPaths();
    QCoro::Task<QList<QJsonObject>> changeRows();

    // Writes the period's changes to `path` as a spreadsheet, in one atomic
    // write; the outcome goes to `message` or `failure`.
    QCoro::Task<> exportCSV(QString path);
    // The default name of that file for today's UTC date.
    Q_INVOKABLE QString csvFileName() const;
    // Has the engine write one run's rename sheet to `path`; the outcome goes
    // to `message` or `failure`.
    QCoro::Task<> exportRenameSheet(QString run, QString path);
    // The default name of a run's rename sheet, from the run's time.
    Q_INVOKABLE static QString renameSheetFileName(const QString& when);
    // Fetches the period's files still on disk and hands them on with
    // rerunReady, or says that none is left.
    QCoro::Task<> rerun();
    // The text of the changes file: a header line and one line per row.
    static QString csvText(const QList<QJsonObject>& rows);
    // One cell: quoted where it holds a comma, a quote, a line feed or a
    // carriage return; a text a spreadsheet would run as a formula is
    // neutralised with a leading apostrophe.
    static QString csvCell(const QJsonValue& value);

    // QML entry points: start the work and return at once.
    Q_INVOKABLE void startLoad();
    Q_INVOKABLE void startChoose(const QString& period);
    Q_INVOKABLE void startUndo(const QString& run, bool allowDelete);
    Q_INVOKABLE void startClear();
    Q_INVOKABLE void startExportCSV(const QString& path);
    Q_INVOKABLE void startExportRenameSheet(const QString& run, const QString& path);
    Q_INVOKABLE void startRerun();
    // A text the pane shows in the message area (a re-run Rename Files refused).
    Q_INVOKABLE void showMessage(const QString& text);
    // A detail of one run on this model's engine link, owned by the caller.
    Q_INVOKABLE RunDetailModel* makeDetail(const QString& run);

    // The outcome sentence of an `undo` reply.
    static QString undoMessage(const QJsonObject& reply, bool allowDelete);
    // The outcome sentence of a `clear_history` reply.
    static QString clearMessage(const QJsonObject& reply);

signals:
    void periodChanged();
    void listChanged();
    void messageChanged();
    void failureChanged();
    void loadedChanged();
    void busyChanged();
    void totalsChanged();
    // The period's files still on disk, for Rename Files.
    void rerunReady(const QStringList& paths);

private:
    void apply(const QJsonObject& reply);
    void setMessage(const QString& text);
    void setFailure(const QString& text);
    void setBusy(bool busy);
    void setLoaded();

    Engine& engine_;
    QString period_ = QStringLiteral("week");
    QVariantList periods_;
    QString periodLabel_;
    QList<RunRow> runs_;
    RunListModel runModel_;
    QList<ChangeRow> recent_;
    int changes_ = 0, runsTotal_ = 0, rerunnable_ = 0;
    QString message_, failure_;
    bool loaded_ = false, busy_ = false;
    int totalFiles_ = 0, totalRuns_ = 0, totalDated_ = 0;
    QString timeSaved_, timeBasis_;
    bool hasData_ = false;
    bool totalsLoaded_ = false;
};

// What one run did, file by file, for the run card's detail.
class RunDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString run READ run WRITE setRun NOTIFY runChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantList changes READ changeList NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(bool importing READ importing NOTIFY importChanged)
    Q_PROPERTY(QString importMessage READ importMessage NOTIFY importChanged)

public:
    explicit RunDetailModel(QObject* parent = nullptr);
    explicit RunDetailModel(Engine& engine, QObject* parent = nullptr);

    QString run() const { return run_; }
    void setRun(const QString& run);
    bool loading() const { return loading_; }
    const QList<ChangeRow>& changes() const { return changes_; }
    QVariantList changeList() const;
    QString message() const { return message_; }

    bool importing() const { return importing_; }
    QString importMessage() const { return importMessage_; }

    QCoro::Task<> load();
    // Sends the first dropped path to the engine as a corrected rename sheet
    // of this run; a drop while an import runs is ignored.
    QCoro::Task<> importSheet(QStringList paths);
    Q_INVOKABLE void startLoad();
    Q_INVOKABLE void startImport(const QStringList& paths);

signals:
    void runChanged();
    void changed();
    void importChanged();

private:
    Engine& engine_;
    QString run_;
    bool loading_ = true;
    QList<ChangeRow> changes_;
    QString message_;
    bool importing_ = false;
    QString importMessage_;
};
