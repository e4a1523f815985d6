#pragma once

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

    static RunRow fromJson(const QJsonObject &o);
    // "2 renamed, 3 copied", or "<count> files".
    QString what() const;
    QVariantMap toMap() const;
};

// One file change, read from an engine change dictionary. `id` is fresh for
// every row built, so each reload gives each change a new identity.
struct ChangeRow {
    QString id, when, kind, old, new_, aiModel;

    static ChangeRow fromJson(const QJsonObject &o);
    QVariantMap toMap() const;
};

// The History pane's view of the engine's run journal for one period.
class HistoryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString period READ period NOTIFY periodChanged)
    Q_PROPERTY(QVariantList periods READ periods NOTIFY listChanged)
    Q_PROPERTY(QString periodLabel READ periodLabel NOTIFY listChanged)
    Q_PROPERTY(QVariantList runs READ runList NOTIFY listChanged)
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
    explicit HistoryModel(QObject *parent = nullptr);
    explicit HistoryModel(Engine &engine, QObject *parent = nullptr);

    QString period() const { return m_period; }
    QVariantList periods() const { return m_periods; }
    QString periodLabel() const { return m_periodLabel; }
    const QList<RunRow> &runs() const { return m_runs; }
    const QList<ChangeRow> &recent() const { return m_recent; }
    QVariantList runList() const;
    QVariantList recentList() const;
    int changes() const { return m_changes; }
    int runsTotal() const { return m_runsTotal; }
    int rerunnable() const { return m_rerunnable; }
    QString message() const { return m_message; }
    QString failure() const { return m_failure; }
    bool loaded() const { return m_loaded; }
    bool busy() const { return m_busy; }
    int totalFiles() const { return m_totalFiles; }
    int totalRuns() const { return m_totalRuns; }
    int totalDated() const { return m_totalDated; }
    QString timeSaved() const { return m_timeSaved; }
    QString timeBasis() const { return m_timeBasis; }
    bool hasData() const { return m_hasData; }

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
    // The text of the changes file: a header line and one line per row.
    static QString csvText(const QList<QJsonObject> &rows);
    // One cell: quoted where it holds a comma, a quote, a line feed or a
    // carriage return; a text a spreadsheet would run as a formula is
    // neutralised with a leading apostrophe.
    static QString csvCell(const QJsonValue &value);

    // QML entry points: start the work and return at once.
    Q_INVOKABLE void startLoad();
    Q_INVOKABLE void startChoose(const QString &period);
    Q_INVOKABLE void startUndo(const QString &run, bool allowDelete);
    Q_INVOKABLE void startClear();
    Q_INVOKABLE void startExportCSV(const QString &path);
    // A detail of one run on this model's engine link, owned by the caller.
    Q_INVOKABLE RunDetailModel *makeDetail(const QString &run);

    // The outcome sentence of an `undo` reply.
    static QString undoMessage(const QJsonObject &reply, bool allowDelete);
    // The outcome sentence of a `clear_history` reply.
    static QString clearMessage(const QJsonObject &reply);

signals:
    void periodChanged();
    void listChanged();
    void messageChanged();
    void failureChanged();
    void loadedChanged();
    void busyChanged();
    void totalsChanged();

private:
    void apply(const QJsonObject &reply);
    void setMessage(const QString &text);
    void setFailure(const QString &text);
    void setBusy(bool busy);
    void setLoaded();

    Engine &m_engine;
    QString m_period = QStringLiteral("week");
    QVariantList m_periods;
    QString m_periodLabel;
    QList<RunRow> m_runs;
    QList<ChangeRow> m_recent;
    int m_changes = 0, m_runsTotal = 0, m_rerunnable = 0;
    QString m_message, m_failure;
    bool m_loaded = false, m_busy = false;
    int m_totalFiles = 0, m_totalRuns = 0, m_totalDated = 0;
    QString m_timeSaved, m_timeBasis;
    bool m_hasData = false;
    bool m_totalsLoaded = false;
};

// What one run did, file by file, for the run card's detail.
class RunDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString run READ run WRITE setRun NOTIFY runChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QVariantList changes READ changeList NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)

public:
    explicit RunDetailModel(QObject *parent = nullptr);
    explicit RunDetailModel(Engine &engine, QObject *parent = nullptr);

    QString run() const { return m_run; }
    void setRun(const QString &run);
    bool loading() const { return m_loading; }
    const QList<ChangeRow> &changes() const { return m_changes; }
    QVariantList changeList() const;
    QString message() const { return m_message; }

    QCoro::Task<> load();
    Q_INVOKABLE void startLoad();

signals:
    void runChanged();
    void changed();

private:
    Engine &m_engine;
    QString m_run;
    bool m_loading = true;
    QList<ChangeRow> m_changes;
    QString m_message;
};
