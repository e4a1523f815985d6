/*
 * Reads the PDF utilities the engine offers, asks for the one value a utility may need, and runs
 * it as a job in the engine. PdfToolPrompt checks what was typed and hands it to PdfToolRunner,
 * which starts the job and then asks for its status until the phase is no longer "working". The
 * outcome, or the engine's error text, ends up in the runner's status. The coroutines here can
 * outlast their object, so they hold a QPointer to it and test that after a wait before touching
 * members.
 */
#include "PdfUtilities.h"

#include "Engine.h"
#include "JsonRead.h"
#include "PollToken.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QPointer>
#include <QQmlEngine>
#include <QRegularExpression>
#include <memory>

namespace {

// A text that held a password: overwritten before it is let go.
void wipe(QString& secret)
{
    secret.fill(QChar(u'\0'));
    secret.clear();
}

} // namespace

// --- PdfUtility -----------------------------------------------------------------

PdfUtility::PdfUtility(const QJsonObject& row)
    : op(jsonread::string(row, QStringLiteral("op"))), label(jsonread::string(row, QStringLiteral("label"))),
      description(jsonread::string(row, QStringLiteral("description"))),
      task(jsonread::string(row, QStringLiteral("task")))
{}

QString PdfUtility::icon() const
{
    static const QHash<QString, QString> icons = {
        {QStringLiteral("compress"), QStringLiteral("arrow.down.right.and.arrow.up.left")},
        {QStringLiteral("merge"), QStringLiteral("doc.on.doc")},
        {QStringLiteral("flatten"), QStringLiteral("doc.plaintext")},
        {QStringLiteral("watermark"), QStringLiteral("drop")},
        {QStringLiteral("unlock"), QStringLiteral("lock.open")},
        {QStringLiteral("encrypt"), QStringLiteral("lock")}};
    return icons.value(op, QStringLiteral("doc.badge.gearshape"));
}

// A utility that names a task has no title even when its op is listed below, so the task test has
// to come first.
std::optional<QString> PdfUtility::promptTitle() const
{
    if (!task.isEmpty())
        return std::nullopt;
    if (op == QStringLiteral("unlock"))
        return QStringLiteral("Password to unlock with");
    if (op == QStringLiteral("encrypt"))
        return QStringLiteral("Password to protect with");
    if (op == QStringLiteral("compress"))
        return QStringLiteral("Largest size in MB");
    if (op == QStringLiteral("watermark"))
        return QStringLiteral("Watermark text");
    return std::nullopt;
}

// Goes by op alone and ignores task. An op not listed here counts as "text".
QString PdfUtility::promptKind() const
{
    if (op == QStringLiteral("merge") || op == QStringLiteral("flatten"))
        return QStringLiteral("none");
    if (op == QStringLiteral("compress"))
        return QStringLiteral("size");
    if (op == QStringLiteral("unlock"))
        return QStringLiteral("password");
    if (op == QStringLiteral("encrypt"))
        return QStringLiteral("newPassword");
    return QStringLiteral("text");
}

// --- UtilityCatalog ---------------------------------------------------------------

UtilityCatalog& UtilityCatalog::shared()
{
    // The first call fixes the parent, so the application object must exist by then; the catalog
    // is deleted along with it and must not be used afterwards.
    static UtilityCatalog* instance = new UtilityCatalog(Engine::shared(), QCoreApplication::instance());
    return *instance;
}

UtilityCatalog* UtilityCatalog::create(QQmlEngine*, QJSEngine*)
{
    // The QML engine would otherwise own what create() returns and delete it, while shared() goes
    // on handing out the same pointer.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

UtilityCatalog::UtilityCatalog(Engine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

QVariantList UtilityCatalog::utilityList() const
{
    QVariantList out;
    for (const PdfUtility& u : utilities_)
        out.append(QVariant::fromValue(u));
    return out;
}

QCoro::Task<> UtilityCatalog::ensureLoaded()
{
    if (!utilities_.isEmpty() || loading_)
        co_return;
    // Set before the first wait, so a second call made while the reply is out returns at once
    // instead of asking twice.
    loading_ = true;
    QPointer<UtilityCatalog> self(this);
    QJsonObject reply;
    try {
        engine_.startBundled();
        reply = co_await engine_.call(QStringLiteral("pdf_utilities"));
    } catch (const std::exception&) {
        // Cleared on failure too, or no later call could try again.
        if (self)
            loading_ = false;
        co_return;
    }
    if (!self)
        co_return;
    QList<PdfUtility> list;
    for (const QJsonObject& row : jsonread::objects(reply, QStringLiteral("utilities")).value_or(QList<QJsonObject>()))
        list.append(PdfUtility(row));
    // An empty reply changes nothing and sends no signal; the list stays empty, so the next call
    // asks the engine again.
    if (!list.isEmpty()) {
        utilities_ = list;
        emit utilitiesChanged();
    }
    loading_ = false;
}

// --- PdfToolRunner ------------------------------------------------------------------

PdfToolRunner::PdfToolRunner(QObject* parent) : PdfToolRunner(Engine::shared(), parent) {}

PdfToolRunner::PdfToolRunner(Engine& engine, QObject* parent) : QObject(parent), engine_(engine) {}

void PdfToolRunner::setStatus(const QString& text)
{
    if (status_ == text)
        return;
    status_ = text;
    emit statusChanged();
}

// Each call with true needs exactly one with false on whichever way run() ends, or the count never
// returns to 0 and working stays on.
void PdfToolRunner::setWorking(bool on)
{
    // Working while any run is out: a second run the engine refuses does
    // not hide the one still going.
    running_ += on ? 1 : -1;
    const bool now = running_ > 0;
    if (working_ == now)
        return;
    working_ = now;
    emit workingChanged();
}

// The pattern is stricter than toLongLong(), which would accept spaces around the number. "5" and
// "+5" give 5; "2.5", "-3" and " 5" fail the pattern, "0" fails the range test, and a number too
// large for qint64 fails through ok.
std::optional<qint64> PdfToolRunner::megabytesFrom(const QString& text)
{
    static const QRegularExpression whole(QStringLiteral("^\\+?[0-9]+$"));
    if (!whole.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok || n <= 0)
        return std::nullopt;
    return n;
}

// A single result with a note shows that note in place of the count. Otherwise three results of
// which two have ok set to true give "merge: 2 of 3 files changed."; a missing or non-boolean ok
// counts as not changed.
QString PdfToolRunner::summarise(const QString& op, const QJsonObject& status)
{
    const QList<QJsonObject> results =
        jsonread::objects(status, QStringLiteral("results")).value_or(QList<QJsonObject>());
    const qsizetype n = results.size();
    if (n == 1) {
        const QString note = jsonread::string(results.first(), QStringLiteral("note"));
        if (!note.isEmpty())
            return note;
    }
    qsizetype k = 0;
    for (const QJsonObject& r : results) {
        const QJsonValue ok = r.value(QStringLiteral("ok"));
        if (ok.isBool() && ok.toBool())
            ++k;
    }
    return op + QStringLiteral(": ") + QString::number(k) + QStringLiteral(" of ") + QString::number(n) +
           (n == 1 ? QStringLiteral(" file") : QStringLiteral(" files")) + QStringLiteral(" changed.");
}

// The parameters are taken by value because the coroutine goes on after its caller has returned,
// when references to the caller's strings could dangle.
QCoro::Task<> PdfToolRunner::run(QString op, QStringList paths, QString argValue)
{
    if (paths.isEmpty()) {
        wipe(argValue);
        co_return;
    }
    QJsonObject args;
    if (op == QStringLiteral("compress")) {
        const auto mb = megabytesFrom(argValue);
        if (!mb) {
            setStatus(QStringLiteral("Enter the size as a whole number of MB above 0."));
            // Leaves before setWorking(true), so there is no count to take back.
            co_return;
        }
        args.insert(QStringLiteral("max_mb"), *mb);
    } else if (op == QStringLiteral("watermark")) {
        args.insert(QStringLiteral("text"), argValue);
    } else if (op == QStringLiteral("unlock") || op == QStringLiteral("encrypt")) {
        args.insert(QStringLiteral("password"), argValue);
    }
    wipe(argValue);
    setWorking(true);
    QPointer<PdfToolRunner> self(this);
    QJsonObject params{{QStringLiteral("op"), op},
                       {QStringLiteral("paths"), QJsonArray::fromStringList(paths)},
                       {QStringLiteral("args"), args}};
    // params holds the arguments by now, so args need not keep the typed value through the wait.
    args = {};
    try {
        co_await engine_.call(QStringLiteral("pdf_tool"), params);
    } catch (const std::exception& e) {
        if (self) {
            setStatus(QString::fromUtf8(e.what()));
            setWorking(false);
        }
        co_return;
    }
    // The request has been answered; the typed value is not kept in params while the job is
    // polled, which may take long.
    params = {};
    auto token = std::make_shared<PollToken>();
    while (self) {
        QJsonObject reply;
        try {
            reply = co_await engine_.call(QStringLiteral("pdf_tool_status"));
        } catch (const std::exception& e) {
            // A job that can no longer be followed is not shown as still running.
            if (self) {
                setStatus(QString::fromUtf8(e.what()));
                setWorking(false);
            }
            co_return;
        }
        if (!self)
            co_return;
        // Any phase other than "working" counts as the end of the job, and the reply that carries
        // it also supplies the results.
        if (jsonread::string(reply, QStringLiteral("phase")) == QStringLiteral("working")) {
            co_await pollPause(token, pollInterval_);
            continue;
        }
        setStatus(summarise(op, reply));
        setWorking(false);
        co_return;
    }
}

// --- PdfToolPrompt ------------------------------------------------------------------

QString PdfToolPrompt::title() const
{
    return utility_ ? utility_->promptTitleText() : QString();
}

// An edit also drops the earlier refusal, which was about the old text. One signal covers value,
// confirmation and problem.
void PdfToolPrompt::setValue(const QString& v)
{
    if (v == value_)
        return;
    value_ = v;
    problem_.clear();
    emit valueChanged();
}

void PdfToolPrompt::setConfirmation(const QString& v)
{
    if (v == confirmation_)
        return;
    confirmation_ = v;
    problem_.clear();
    emit valueChanged();
}

void PdfToolPrompt::setRunner(PdfToolRunner* r)
{
    if (runner_ == r)
        return;
    runner_ = r;
    emit runnerChanged();
}

// The first problem found wins, so an empty new password is reported as missing before the two
// entries are compared. Text made only of spaces is refused, but a password of spaces is accepted
// because it is not trimmed. An unlisted kind has no problem.
QString PdfToolPrompt::problemWith(const QString& kind, const QString& value, const QString& confirmation)
{
    if (kind == QStringLiteral("size") && !PdfToolRunner::megabytesFrom(value))
        return QStringLiteral("Enter the size as a whole number of MB above 0.");
    if (kind == QStringLiteral("text") && value.trimmed().isEmpty())
        return QStringLiteral("Enter the text to lay across the pages.");
    if ((kind == QStringLiteral("password") || kind == QStringLiteral("newPassword")) && value.isEmpty())
        return QStringLiteral("Enter the password.");
    if (kind == QStringLiteral("newPassword") && value != confirmation)
        return QStringLiteral("The two passwords are not the same.");
    return {};
}

void PdfToolPrompt::begin(const QVariant& utility, const QStringList& paths)
{
    if (paths.isEmpty() || !utility.canConvert<PdfUtility>())
        return;
    const PdfUtility u = utility.value<PdfUtility>();
    // Nothing to ask, so the runner starts directly and a prompt that is already open is left as
    // it was.
    if (u.promptKind() == QStringLiteral("none")) {
        if (runner_)
            runner_->requestRun(u.op, paths, QString());
        return;
    }
    // Clears what was typed for an earlier utility before the new one is set. If a prompt was
    // open, openChanged fires twice: once for closing and once for opening.
    close();
    utility_ = u;
    paths_ = paths;
    emit openChanged();
}

bool PdfToolPrompt::accept()
{
    if (!utility_)
        return false;
    const QString why = problemWith(kind(), value_, confirmation_);
    if (!why.isEmpty()) {
        problem_ = why;
        emit valueChanged();
        return false;
    }
    // The values of this moment; the runner copies them before it waits.
    const QString op = utility_->op;
    // Copied because close() resets the utility, the paths and the value that requestRun() still
    // needs.
    const QStringList paths = paths_;
    QString value = value_;
    close();
    // The prompt is already closed when the run starts, so status changes sent right away do not
    // meet an open prompt. Without a runner nothing runs, yet the prompt closes and accept() still
    // returns true.
    if (runner_)
        runner_->requestRun(op, paths, value);
    wipe(value);
    return true;
}

void PdfToolPrompt::dismiss()
{
    close();
}

void PdfToolPrompt::close()
{
    // Both flags are taken before the fields are cleared, and the signals wait until all are
    // cleared, so a handler sees a fully closed prompt. Closing one that is already closed and
    // empty sends nothing.
    const bool wasOpen = utility_.has_value();
    const bool typed = !value_.isEmpty() || !confirmation_.isEmpty() || !problem_.isEmpty();
    utility_.reset();
    paths_.clear();
    wipe(value_);
    wipe(confirmation_);
    problem_.clear();
    if (typed)
        emit valueChanged();
    if (wasOpen)
        emit openChanged();
}
