/*
 * Fetches the history of a chosen period from the engine, turns the JSON replies into rows and
 * sentences for QML, and sends the undo, clear, export and import requests. Each request is a
 * coroutine that may outlive its model, so it holds a QPointer to itself and tests it after a
 * co_await before touching a member. load() is the centre: choosing a period, undoing and clearing
 * all end in it, and apply() replaces the lists from its reply. RunDetailModel does the same for
 * the changes of a single run. Engine errors end up as text in a property, not as exceptions for
 * the caller.
 */
#include "HistoryModel.h"

#include "Engine.h"
#include "EngineError.h"
#include "JsonRead.h"

#include <QJsonArray>
#include <QPointer>
#include <QDate>
#include <QDateTime>
#include <QQmlEngine>
#include <QSaveFile>
#include <QSet>
#include <QUuid>
#include <algorithm>
#include <climits>

namespace {

using jsonread::strings;

QString text(const QJsonObject& o, const QString& key)
{
    return jsonread::string(o, key);
}

bool flag(const QJsonObject& o, const QString& key)
{
    return jsonread::boolean(o, key);
}

using jsonread::whole;

// Gives an empty list when the reader yields none, so callers can loop over the result without a
// test.
QList<QJsonObject> objects(const QJsonObject& o, const QString& key)
{
    return jsonread::objects(o, key).value_or(QList<QJsonObject>());
}

// "2024-03-01T10:00:00" reads as "2024-03-01  10:00:00".
QString whenOf(const QJsonObject& o)
{
    return text(o, QStringLiteral("ts")).replace(QLatin1Char('T'), QStringLiteral("  "));
}

QString raisedFirst(QString s)
{
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

} // namespace

RunRow RunRow::fromJson(const QJsonObject& o)
{
    RunRow r;
    r.run = text(o, QStringLiteral("run"));
    r.when = whenOf(o);
    r.kind = text(o, QStringLiteral("kind"));
    r.summary = text(o, QStringLiteral("summary"));
    r.count = whole(o, QStringLiteral("count"));
    r.renames = whole(o, QStringLiteral("renames"));
    r.copies = whole(o, QStringLiteral("copies"));
    r.undoable = flag(o, QStringLiteral("undoable"));
    r.removable = flag(o, QStringLiteral("removable"));
    r.where = text(o, QStringLiteral("where"));
    return r;
}

// Names only the kinds that occurred: 3 renames and 2 copies give "3 renamed, 2 copied". With
// neither, it falls back on the plain count, so 5 gives "5 files".
QString RunRow::what() const
{
    QStringList parts;
    if (renames >= 1)
        parts << QString::number(renames) + QStringLiteral(" renamed");
    if (copies >= 1)
        parts << QString::number(copies) + QStringLiteral(" copied");
    if (parts.isEmpty())
        return QString::number(count) + QStringLiteral(" files");
    return parts.join(QStringLiteral(", "));
}

// The keys are the names QML reads. RunListModel::setRuns() also compares two rows through this
// map, so a field left out of it would change without the view being told.
QVariantMap RunRow::toMap() const
{
    return {{QStringLiteral("run"), run},
            {QStringLiteral("when"), when},
            {QStringLiteral("kind"), kind},
            {QStringLiteral("summary"), summary},
            {QStringLiteral("count"), count},
            {QStringLiteral("renames"), renames},
            {QStringLiteral("copies"), copies},
            {QStringLiteral("undoable"), undoable},
            {QStringLiteral("removable"), removable},
            {QStringLiteral("where"), where},
            {QStringLiteral("what"), what()}};
}

ChangeRow ChangeRow::fromJson(const QJsonObject& o)
{
    ChangeRow c;
    // The id is made here, not sent by the engine: the same change gets a new one on every load,
    // so it cannot be used to find a row again after a reload.
    c.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    c.when = whenOf(o);
    c.kind = text(o, QStringLiteral("kind"));
    c.old = text(o, QStringLiteral("src"));
    c.new_ = text(o, QStringLiteral("dest"));
    c.aiModel = text(o, QStringLiteral("ai_model"));
    return c;
}

QVariantMap ChangeRow::toMap() const
{
    return {{QStringLiteral("id"), id},   {QStringLiteral("when"), when}, {QStringLiteral("kind"), kind},
            {QStringLiteral("old"), old}, {QStringLiteral("new"), new_},  {QStringLiteral("aiModel"), aiModel}};
}

QVariant RunListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size())
        return {};
    const RunRow& r = rows_[index.row()];
    if (role == RunIdRole)
        return r.run;
    if (role == RunRole)
        return r.toMap();
    return {};
}

QHash<int, QByteArray> RunListModel::roleNames() const
{
    return {{RunIdRole, "runId"}, {RunRole, "run"}};
}

// Turns the present rows into the given list with single removals, inserts and moves instead of a
// model reset, so a view can keep the items of runs that stay. Rows are matched by run id. First
// the runs no longer listed go, then the list is settled from the top: everything above row is
// final. With A, B, C and a new list D, A, C, B is removed, D is inserted at 0, and A and C are
// already in place.
void RunListModel::setRuns(const QList<RunRow>& runs)
{
    QSet<QString> listed;
    for (const RunRow& r : runs)
        listed.insert(r.run);
    // Goes backwards, so a removal does not shift the rows still to be checked.
    for (int i = int(rows_.size()) - 1; i >= 0; --i)
        if (!listed.contains(rows_[i].run)) {
            beginRemoveRows({}, i, i);
            rows_.removeAt(i);
            endRemoveRows();
        }
    QSet<QString> placed;
    for (const RunRow& fresh : runs) {
        if (placed.contains(fresh.run))
            continue; // listed twice: the first stands
        // Counts the distinct runs placed so far, so a skipped duplicate leaves no gap in the row
        // numbers.
        const int row = int(placed.size());
        placed.insert(fresh.run);
        int at = -1;
        // The search starts at row because the rows above are settled. Whatever it finds is at row
        // or below it.
        for (int j = row; j < rows_.size(); ++j)
            if (rows_[j].run == fresh.run) {
                at = j;
                break;
            }
        if (at < 0) {
            beginInsertRows({}, row, row);
            rows_.insert(row, fresh);
            endInsertRows();
            continue;
        }
        if (at != row) {
            // The run only ever moves up, so the destination is row itself; Qt counts the
            // destination before the move, and a move down would need one more.
            beginMoveRows({}, at, at, {}, row);
            rows_.move(at, row);
            endMoveRows();
        }
        // Unchanged rows stay silent. The signal names no roles, which tells views that all of
        // them may have changed.
        if (rows_[row].toMap() != fresh.toMap()) {
            rows_[row] = fresh;
            emit dataChanged(index(row), index(row));
        }
    }
}

HistoryModel::HistoryModel(QObject* parent) : HistoryModel(Engine::shared(), parent) {}

HistoryModel::HistoryModel(Engine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

QVariantList HistoryModel::runList() const
{
    QVariantList out;
    for (const RunRow& r : runs_)
        out.append(r.toMap());
    return out;
}

QVariantList HistoryModel::recentList() const
{
    QVariantList out;
    for (const ChangeRow& c : recent_)
        out.append(c.toMap());
    return out;
}

// Replaces everything that depends on the period in one go. listChanged comes last, so a binding
// it wakes reads the counts and lists of the same reply.
void HistoryModel::apply(const QJsonObject& reply)
{
    periodLabel_ = text(reply, QStringLiteral("period_label"));
    periods_.clear();
    for (const QJsonObject& p : objects(reply, QStringLiteral("periods")))
        periods_.append(QVariantMap{{QStringLiteral("key"), text(p, QStringLiteral("key"))},
                                    {QStringLiteral("label"), text(p, QStringLiteral("label"))}});
    runs_.clear();
    for (const QJsonObject& r : objects(reply, QStringLiteral("runs")))
        runs_.append(RunRow::fromJson(r));
    recent_.clear();
    for (const QJsonObject& c : objects(reply, QStringLiteral("recent")))
        recent_.append(ChangeRow::fromJson(c));
    runModel_.setRuns(runs_);
    changes_ = whole(reply, QStringLiteral("changes"));
    runsTotal_ = whole(reply, QStringLiteral("runs_total"));
    rerunnable_ = whole(reply, QStringLiteral("rerunnable"));
    emit listChanged();
}

// Like the setters below, returns early on an equal value, so bindings are not woken for nothing.
void HistoryModel::setMessage(const QString& t)
{
    if (message_ == t)
        return;
    message_ = t;
    emit messageChanged();
}

void HistoryModel::setFailure(const QString& t)
{
    if (failure_ == t)
        return;
    failure_ = t;
    emit failureChanged();
}

void HistoryModel::setBusy(bool b)
{
    if (busy_ == b)
        return;
    busy_ = b;
    emit busyChanged();
}

void HistoryModel::setLoaded()
{
    if (loaded_)
        return;
    loaded_ = true;
    emit loadedChanged();
}

// Reads the list for period_, and the overall totals the first time. On an engine error the lists
// shown before stay, with the error text beside them. setLoaded() is reached either way, so a
// failed first load also counts as loaded.
QCoro::Task<> HistoryModel::load()
{
    QPointer<HistoryModel> self(this);
    Engine& engine = engine_;
    try {
        engine.startBundled();
        const QJsonObject params{{QStringLiteral("period"), period_}};
        const QJsonObject reply = co_await engine.call(QStringLiteral("history"), params);
        if (!self)
            co_return;
        apply(reply);
        if (!totalsLoaded_) {
            // Set before the wait, so that a second load() started in the meantime does not ask
            // for the totals again.
            totalsLoaded_ = true;
            const QJsonObject dash = co_await engine.call(QStringLiteral("dashboard"));
            if (!self)
                co_return;
            hasData_ = flag(dash, QStringLiteral("has_data"));
            totalDated_ = whole(dash, QStringLiteral("dated"));
            const QJsonObject totals = dash.value(QStringLiteral("totals")).toObject();
            totalFiles_ = whole(totals, QStringLiteral("files"));
            totalRuns_ = whole(totals, QStringLiteral("runs"));
            timeSaved_ = text(totals, QStringLiteral("time_saved"));
            timeBasis_ = text(totals, QStringLiteral("time_basis"));
            emit totalsChanged();
        }
        // Reached only when every call of this load has succeeded, so an older error is cleared no
        // sooner.
        setFailure(QString());
    } catch (const EngineError& e) {
        if (!self)
            co_return;
        setFailure(e.text());
    }
    setLoaded();
}

// period_ has to be set before load(), which reads it. Choosing the same period again still
// reloads, but without periodChanged.
QCoro::Task<> HistoryModel::choose(QString period)
{
    QPointer<HistoryModel> self(this);
    if (period_ != period) {
        period_ = period;
        emit periodChanged();
    }
    setMessage(QString());
    co_await load();
}

// Builds one sentence per outcome. With 2 undone, 3 skipped, one kept file "a.jpg" and allowDelete
// set, it gives "2 copies removed. a.jpg has changed since it was written, so it was kept. 2 were
// already gone."
QString HistoryModel::undoMessage(const QJsonObject& reply, bool allowDelete)
{
    const int u = whole(reply, QStringLiteral("undone"));
    const int s = whole(reply, QStringLiteral("skipped"));
    const QStringList kept = strings(reply, QStringLiteral("kept"));
    const QStringList errors = strings(reply, QStringLiteral("errors"));
    // When nothing was done or skipped, the first error is the whole message; "0 files put back."
    // in front of it would only distract.
    if (u == 0 && s == 0 && kept.isEmpty() && !errors.isEmpty())
        return raisedFirst(errors.first());

    QString m;
    if (allowDelete)
        m = u == 1 ? QStringLiteral("1 copy removed.") : QString::number(u) + QStringLiteral(" copies removed.");
    else
        m = u == 1 ? QStringLiteral("1 file put back.") : QString::number(u) + QStringLiteral(" files put back.");
    if (!kept.isEmpty())
        m += QLatin1Char(' ') + kept.join(QStringLiteral(", ")) +
             (kept.size() == 1 ? QStringLiteral(" has changed since it was written, so it was kept.")
                               : QStringLiteral(" have changed since they were written, so they were kept."));
    // Kept files are counted among the skipped ones, so they are taken off: 3 skipped with 1 kept
    // leaves 2 that were gone.
    const int gone = s - int(kept.size());
    if (gone >= 1)
        m += QLatin1Char(' ') + QString::number(gone) +
             (gone == 1 ? QStringLiteral(" was already gone.") : QStringLiteral(" were already gone."));
    if (!errors.isEmpty())
        m += QLatin1Char(' ') + errors.first();
    return m;
}

QString HistoryModel::clearMessage(const QJsonObject& reply)
{
    const int n = whole(reply, QStringLiteral("forgotten"));
    if (n == 0)
        return QStringLiteral("There was nothing to clear.");
    if (n == 1)
        return QStringLiteral("1 run forgotten.");
    return QString::number(n) + QStringLiteral(" runs forgotten.");
}

// busy_ stays set until the list has been read again, so the view does not become idle over rows
// from before the undo. Each way out with the model still alive must clear it. An engine error
// ends the method without a reload.
QCoro::Task<> HistoryModel::undo(QString run, bool allowDelete)
{
    QPointer<HistoryModel> self(this);
    Engine& engine = engine_;
    setBusy(true);
    QJsonObject reply;
    try {
        const QJsonObject params{{QStringLiteral("run"), run}, {QStringLiteral("allow_delete"), allowDelete}};
        reply = co_await engine.call(QStringLiteral("undo"), params);
    } catch (const EngineError& e) {
        if (!self)
            co_return;
        setFailure(e.text());
        setBusy(false);
        co_return;
    }
    if (!self)
        co_return;
    // This has to come before load(), which may set a failure of its own that must remain visible.
    setFailure(QString());
    setMessage(undoMessage(reply, allowDelete));
    co_await load();
    if (!self)
        co_return;
    setBusy(false);
}

// Follows the same steps as undo(): busy, call, message, reload, idle.
QCoro::Task<> HistoryModel::clearHistory()
{
    QPointer<HistoryModel> self(this);
    Engine& engine = engine_;
    setBusy(true);
    QJsonObject reply;
    try {
        reply = co_await engine.call(QStringLiteral("clear_history"));
    } catch (const EngineError& e) {
        if (!self)
            co_return;
        setFailure(e.text());
        setBusy(false);
        co_return;
    }
    if (!self)
        co_return;
    setFailure(QString());
    setMessage(clearMessage(reply));
    co_await load();
    if (!self)
        co_return;
    setBusy(false);
}

// An engine error is put in failure_ and the caller gets an empty list. The success path needs no
// test of self, since it uses only the reply.
QCoro::Task<QStringList> HistoryModel::rerunPaths()
{
    QPointer<HistoryModel> self(this);
    Engine& engine = engine_;
    try {
        const QJsonObject params{{QStringLiteral("period"), period_}};
        const QJsonObject reply = co_await engine.call(QStringLiteral("rerun_paths"), params);
        co_return strings(reply, QStringLiteral("paths"));
    } catch (const EngineError& e) {
        if (self)
            self->setFailure(e.text());
    }
    co_return QStringList();
}

// Fetches the period's rows for the CSV export. As in rerunPaths(), an error is shown through
// failure_ and gives an empty list, on which exportCSV() stops without writing.
QCoro::Task<QList<QJsonObject>> HistoryModel::changeRows()
{
    QPointer<HistoryModel> self(this);
    Engine& engine = engine_;
    try {
        const QJsonObject params{{QStringLiteral("period"), period_}};
        const QJsonObject reply = co_await engine.call(QStringLiteral("changes"), params);
        co_return objects(reply, QStringLiteral("rows"));
    } catch (const EngineError& e) {
        if (self)
            self->setFailure(e.text());
    }
    co_return QList<QJsonObject>();
}

// Turns one JSON value into a CSV cell. Null, a missing key, an array or an object gives an empty
// cell.
QString HistoryModel::csvCell(const QJsonValue& value)
{
    QString text;
    if (value.isBool())
        text = value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    else if (value.isDouble())
        text = QString::number(value.toDouble(), 'g', 17);
    else if (value.isString())
        text = value.toString();
    else
        return QString();
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    // A spreadsheet takes a text starting with one of these characters for a formula, so an
    // apostrophe goes in front: "=1+1" becomes "'=1+1". Numbers are left out, or -5 would turn
    // into text.
    if (!text.isEmpty() && !value.isDouble() && formulaStarts.contains(text.front()))
        text.prepend(QLatin1Char('\''));
    // Quoting comes after the apostrophe, so that the apostrophe ends up inside the quotes. Quotes
    // in the text are doubled: a,"b" becomes "a,""b""".
    if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) || text.contains(QLatin1Char('\n')) ||
        text.contains(QLatin1Char('\r')))
        text = QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

QString HistoryModel::csvText(const QList<QJsonObject>& rows)
{
    // Serves as both the header line and the keys looked up in each row, so the two cannot drift
    // apart. A row without a key still gets an empty cell, which keeps the columns aligned.
    static const QStringList columns = {
        QStringLiteral("when"),          QStringLiteral("action"),        QStringLiteral("kind"),
        QStringLiteral("original_name"), QStringLiteral("new_name"),      QStringLiteral("original_path"),
        QStringLiteral("new_path"),      QStringLiteral("still_present"), QStringLiteral("content_sha256"),
        QStringLiteral("ai_model"),      QStringLiteral("run"),           QStringLiteral("summary")};
    QString out = columns.join(QLatin1Char(',')) + QLatin1Char('\n');
    for (const QJsonObject& row : rows) {
        QStringList cells;
        for (const QString& column : columns)
            cells << csvCell(row.value(column));
        out += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out;
}

QString HistoryModel::csvFileName() const
{
    QString label;
    // A slash would be read as a folder separator in the file name, so it and control characters
    // become "-": "May/June" gives "May-June".
    for (const QChar c : periodLabel_)
        label += (c == QLatin1Char('/') || c.category() == QChar::Other_Control) ? QLatin1Char('-') : c;
    return QStringLiteral("Datewright changes. ") + label + QStringLiteral(". ") +
           QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate) + QStringLiteral(".csv");
}

// The path is taken by value because it is used after the wait, when a reference to the caller's
// string might no longer be valid.
QCoro::Task<> HistoryModel::exportCSV(QString path)
{
    QPointer<HistoryModel> self(this);
    const QList<QJsonObject> rows = co_await changeRows();
    if (!self || rows.isEmpty())
        co_return;
    // QSaveFile writes to a temporary file and puts it in place only in commit(). If opening,
    // writing or committing fails, an existing file at the path is left as it was.
    QSaveFile file(path);
    const QByteArray bytes = csvText(rows).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        setFailure(QStringLiteral("Could not write that file: ") + file.errorString());
        co_return;
    }
    setFailure(QString());
    setMessage(QString::number(rows.size()) + QStringLiteral(" changes exported."));
}

// The start methods give QML a plain call without a task to hold. A QCoro task runs at once and
// goes on after its handle is dropped, so the result arrives only through the model's signals.
void HistoryModel::startExportCSV(const QString& path)
{
    exportCSV(path);
}

QString HistoryModel::renameSheetFileName(const QString& when)
{
    QString date;
    // The first ten characters of a time such as whenOf() makes are its date, without the hour.
    // Slashes and control characters are replaced as in csvFileName().
    for (const QChar c : when.left(10))
        date += (c == QLatin1Char('/') || c.category() == QChar::Other_Control) ? QLatin1Char('-') : c;
    return QStringLiteral("Datewright rename sheet. ") + date + QStringLiteral(".csv");
}

// No file is opened here: the path goes to the engine. It can fail in two ways, by an EngineError
// or by a reply whose "ok" is false, and both end in failure_.
QCoro::Task<> HistoryModel::exportRenameSheet(QString run, QString path)
{
    QPointer<HistoryModel> self(this);
    Engine& engine = engine_;
    QJsonObject reply;
    try {
        const QJsonObject params{{QStringLiteral("run"), run}, {QStringLiteral("path"), path}};
        reply = co_await engine.call(QStringLiteral("rename_sheet_export"), params);
    } catch (const EngineError& e) {
        if (self)
            self->setFailure(e.text());
        co_return;
    }
    if (!self)
        co_return;
    const QString said = text(reply, QStringLiteral("message"));
    if (flag(reply, QStringLiteral("ok"))) {
        setFailure(QString());
        setMessage(said);
    } else {
        // The old message is cleared too, so an earlier success does not stand next to this
        // failure.
        setFailure(said);
        setMessage(QString());
    }
}

void HistoryModel::startExportRenameSheet(const QString& run, const QString& path)
{
    exportRenameSheet(run, path);
}

// Does not run anything again itself: it collects the paths and hands them over with rerunReady,
// which is emitted only for a non-empty list.
QCoro::Task<> HistoryModel::rerun()
{
    QPointer<HistoryModel> self(this);
    const QStringList paths = co_await rerunPaths();
    if (!self)
        co_return;
    if (paths.isEmpty()) {
        setMessage(QStringLiteral("Nothing from that period is still on disk."));
        co_return;
    }
    emit rerunReady(paths);
}

void HistoryModel::startRerun()
{
    rerun();
}

void HistoryModel::showMessage(const QString& text)
{
    setMessage(text);
}

void HistoryModel::startLoad()
{
    load();
}
void HistoryModel::startChoose(const QString& period)
{
    choose(period);
}
void HistoryModel::startUndo(const QString& run, bool allowDelete)
{
    undo(run, allowDelete);
}
void HistoryModel::startClear()
{
    clearHistory();
}

// Makes a detail model on the same engine, with the run already set, so the caller only has to
// load it. It has no parent, and JavaScript ownership lets the QML engine delete it once nothing
// refers to it, even during a request.
RunDetailModel* HistoryModel::makeDetail(const QString& run)
{
    auto* detail = new RunDetailModel(engine_);
    detail->setRun(run);
    QQmlEngine::setObjectOwnership(detail, QQmlEngine::JavaScriptOwnership);
    return detail;
}

RunDetailModel::RunDetailModel(QObject* parent) : RunDetailModel(Engine::shared(), parent) {}

RunDetailModel::RunDetailModel(Engine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

// Only stores the id. The changes of the earlier run stay until load() is called.
void RunDetailModel::setRun(const QString& run)
{
    if (run_ == run)
        return;
    run_ = run;
    emit runChanged();
}

QVariantList RunDetailModel::changeList() const
{
    QVariantList out;
    for (const ChangeRow& c : changes_)
        out.append(c.toMap());
    return out;
}

// The list is replaced only after a reply has arrived. Success and failure both end with loading_
// cleared and a single changed signal, so the view sees list, message and state together.
QCoro::Task<> RunDetailModel::load()
{
    QPointer<RunDetailModel> self(this);
    Engine& engine = engine_;
    try {
        engine.startBundled();
        const QJsonObject params{{QStringLiteral("run"), run_}};
        const QJsonObject reply = co_await engine.call(QStringLiteral("run_detail"), params);
        if (!self)
            co_return;
        changes_.clear();
        for (const QJsonObject& c : objects(reply, QStringLiteral("changes")))
            changes_.append(ChangeRow::fromJson(c));
        message_ = text(reply, QStringLiteral("message"));
    } catch (const EngineError&) {
        if (!self)
            co_return;
        // The link's own wording is not shown here; the earlier list is kept.
        message_ = QStringLiteral("Could not read what this run did just now.");
    }
    loading_ = false;
    emit changed();
}

void RunDetailModel::startLoad()
{
    load();
}

// Sends the first of the given paths and ignores the others. importing_ is set before the wait, so
// a second drop during an import returns at once; each later way out with the model alive must
// clear it.
QCoro::Task<> RunDetailModel::importSheet(QStringList paths)
{
    if (paths.isEmpty() || importing_)
        co_return;
    QPointer<RunDetailModel> self(this);
    Engine& engine = engine_;
    importing_ = true;
    emit importChanged();
    QJsonObject reply;
    try {
        // The run it was dropped on goes too: the engine refuses a sheet of another run.
        const QJsonObject params{{QStringLiteral("path"), paths.first()}, {QStringLiteral("run"), run_}};
        reply = co_await engine.call(QStringLiteral("rename_sheet_import"), params);
    } catch (const EngineError&) {
        if (!self)
            co_return;
        importMessage_ = QStringLiteral("Could not read that file.");
        importing_ = false;
        emit importChanged();
        co_return;
    }
    if (!self)
        co_return;
    // The engine's wording is shown for a refusal as well as for a success.
    importMessage_ = text(reply, QStringLiteral("message"));
    if (flag(reply, QStringLiteral("ok"))) {
        // Only an accepted sheet can have altered the run, so only then is the list read again.
        // The import counts as running until that is done.
        co_await load();
        if (!self)
            co_return;
    }
    importing_ = false;
    emit importChanged();
}

void RunDetailModel::startImport(const QStringList& paths)
{
    importSheet(paths);
}
