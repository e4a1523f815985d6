/*
 * Turns a draft payload from the engine and the user's own account into a fault report, which can
 * be shown as a summary, opened as a mail draft or saved as JSON. loadTask() fetches the payload,
 * and until one has arrived email() and saveTask() return without doing anything. The Report
 * functions only build text or bytes from their arguments, while ReportDraft holds the state and
 * passes them the payload and account. Results of an action reach the view through setOutcome(),
 * which carries a message and a failure text side by side.
 */
#include "ReportDraft.h"

#include "AppConfig.h"
#include "Engine.h"
#include "EngineError.h"
#include "SaveFolder.h"

#include <QDesktopServices>
#include <QJsonDocument>
#include <QSaveFile>
#include <cmath>

namespace Report {
namespace {

// The fallback steps in when the key is missing or holds something other than a string. An empty
// string in the payload is returned as it is, so callers that want to skip blanks test isEmpty()
// themselves.
QString text(const QJsonObject& o, const char* key, const QString& fallback)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : fallback;
}

// JSON numbers arrive as doubles, so this accepts only whole values: 12.0 gives 12, while 12.5, a
// string or a missing key gives nullopt.
std::optional<qint64> integer(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The limit lies just below 2^53, up to which a double holds every whole number exactly, so
    // the cast neither rounds nor overflows. NaN fails the floor comparison because it is unequal
    // to itself, and infinity fails the limit.
    if (std::floor(d) != d || std::abs(d) > 9.0e15)
        return std::nullopt;
    return qint64(d);
}

// Only exactly 1 stays singular: 1 gives "1 file", 0 gives "0 files". The word must form its
// plural with a plain s.
QString plural(qint64 n, const QString& word)
{
    return QString::number(n) + u' ' + word + (n == 1 ? QString() : QStringLiteral("s"));
}

// An instance made by files() has planned above zero; done and errors are 0 when the payload lacks
// a usable number for them.
struct Files {
    qint64 planned, done, errors;
};

// The file counts, when anything was planned.
std::optional<Files> files(const QJsonObject& payload)
{
    const QJsonValue c = payload.value(QStringLiteral("counts"));
    if (!c.isObject())
        return std::nullopt;
    const QJsonObject counts = c.toObject();
    const auto planned = integer(counts, "planned");
    if (!planned || *planned <= 0)
        return std::nullopt;
    return Files{*planned, integer(counts, "done").value_or(0), integer(counts, "errors").value_or(0)};
}

struct Task {
    QString category;
    qint64 switches;
};

// A task object without a category still counts as an active task and is called "custom". The
// number of switches is the number of keys in the switches object, whatever their values.
std::optional<Task> task(const QJsonObject& payload)
{
    const QJsonValue t = payload.value(QStringLiteral("task"));
    if (!t.isObject())
        return std::nullopt;
    const QJsonObject o = t.toObject();
    const QJsonValue switches = o.value(QStringLiteral("switches"));
    return Task{text(o, "category", QStringLiteral("custom")), switches.isObject() ? switches.toObject().size() : 0};
}

QString appVersion(const QJsonObject& p)
{
    return text(p, "app_version", QStringLiteral("?"));
}
// The engine names the system with its version ("Linux 6.1.0").
QString systemVersion(const QJsonObject& p)
{
    return text(p, "macos_version", QStringLiteral("?"));
}

} // namespace

// QStringLiteral needs a string literal at compile time, so the build must define this macro as a
// quoted string.
QString supportAddress()
{
    return QStringLiteral(DATEWRIGHT_SUPPORT_ADDRESS);
}

// The problem line needs both the operation and the error class, and the file line needs a planned
// count. With 3 planned, 1 done and no errors it reads "1 of 3 files processed, 0 errors."
QStringList summaryLines(const QJsonObject& p)
{
    QStringList lines{QStringLiteral("Datewright ") + appVersion(p) + QStringLiteral(" on ") + systemVersion(p) + u'.'};
    const QString operation = text(p, "operation", {});
    const QString errorClass = text(p, "error_class", {});
    if (!operation.isEmpty() && !errorClass.isEmpty())
        lines.append(QStringLiteral("The last problem: ") + operation + QStringLiteral(" failed with ") + errorClass +
                     u'.');
    if (const auto f = files(p))
        lines.append(QString::number(f->done) + QStringLiteral(" of ") + plural(f->planned, QStringLiteral("file")) +
                     QStringLiteral(" processed, ") + plural(f->errors, QStringLiteral("error")) + u'.');
    if (const auto t = task(p))
        lines.append(QStringLiteral("Active task: ") + t->category + QStringLiteral(", ") +
                     plural(t->switches, QStringLiteral("setting")) + QStringLiteral(" away from default."));
    else
        lines.append(QStringLiteral("No active task."));
    return lines;
}

// An account of nothing but whitespace counts as blank. Otherwise the text is returned untrimmed,
// with the user's own line breaks and spacing.
QString sentence(const QString& account)
{
    return account.trimmed().isEmpty() ? QStringLiteral("(What I was doing: )") : account;
}

QString mailSubject(const QJsonObject& p)
{
    return QStringLiteral("Datewright ") + appVersion(p) + QStringLiteral(" - fault report");
}

QString mailBody(const QJsonObject& p, const QString& account)
{
    QStringList lines{sentence(account), QString(), QStringLiteral("--- What Datewright can say on its own ---"),
                      QStringLiteral("Version: Datewright ") + appVersion(p),
                      QStringLiteral("System: ") + systemVersion(p)};
    const QString pane = text(p, "pane", {});
    if (!pane.isEmpty())
        lines.append(QStringLiteral("Pane: ") + pane);
    const QString operation = text(p, "operation", {});
    // Unlike summaryLines(), the mail reports an operation even without an error class and puts
    // "?" in its place.
    if (!operation.isEmpty())
        lines.append(QStringLiteral("Last problem: ") + operation + QStringLiteral(" failed with ") +
                     text(p, "error_class", QStringLiteral("?")));
    if (const auto f = files(p))
        lines.append(QStringLiteral("Files: ") + QString::number(f->done) + QStringLiteral(" of ") +
                     QString::number(f->planned) + QStringLiteral(" processed, ") + QString::number(f->errors) +
                     QStringLiteral(" errors"));
    if (const auto t = task(p))
        lines.append(QStringLiteral("Active task: ") + t->category + QStringLiteral(", ") +
                     QString::number(t->switches) + QStringLiteral(" settings away from default"));
    else
        lines.append(QStringLiteral("Active task: none"));
    lines.append(QString());
    lines.append(QStringLiteral("No filename, path or document text is included."));
    return lines.join(u'\n');
}

QByteArray encode(const QString& text)
{
    // Letters, digits and -._~ are never encoded; these few are kept as well.
    return text.toUtf8().toPercentEncoding(QByteArrayLiteral("!$'()*,/:;@"));
}

// Subject and body are encoded separately, before they are joined, because a raw "&", "#" or "%"
// in the account would otherwise be read as part of the link. "A & B" becomes "A%20%26%20B". The
// address is inserted unencoded.
QString mailLink(const QString& address, const QJsonObject& payload, const QString& account)
{
    return QStringLiteral("mailto:") + address + QStringLiteral("?subject=") +
           QString::fromLatin1(encode(mailSubject(payload))) + QStringLiteral("&body=") +
           QString::fromLatin1(encode(mailBody(payload, account)));
}

// The insert works on a copy, so the caller's payload stays as it was; an "account" key already in
// the payload would be replaced. The account is stored as typed, without the placeholder that
// sentence() supplies for mail.
QByteArray fileBytes(const QJsonObject& payload, const QString& account)
{
    QJsonObject report = payload;
    report.insert(QStringLiteral("account"), account);
    return QJsonDocument(report).toJson(QJsonDocument::Indented); // QJsonObject keeps its keys sorted
}

QString proposedName(QDate utcDate)
{
    return QStringLiteral("Datewright report ") + utcDate.toString(Qt::ISODate) + QStringLiteral(".json");
}

} // namespace Report

// By default links go to the desktop's own handler. setUrlOpener() can replace this, and email()
// relies only on the returned bool.
ReportDraft::ReportDraft(QObject* parent)
    : QObject(parent), opener_([](const QUrl& url) { return QDesktopServices::openUrl(url); })
{}

namespace {
// Shared by all drafts in the process and not owned here, so the engine must outlive its use. Null
// means that engine() falls back to Engine::shared().
Engine* defaultEngine = nullptr;
}

void ReportDraft::setDefaultEngine(Engine* engine)
{
    defaultEngine = engine;
}

// The draft's own engine comes first, then the default, then the shared one. The choice is made
// anew at each call, so a changed engine takes effect with the next request.
Engine& ReportDraft::engine()
{
    if (engine_)
        return *engine_;
    return defaultEngine ? *defaultEngine : Engine::shared();
}

QUrl ReportDraft::proposedFile() const
{
    return QUrl::fromLocalFile(saveFolder() + u'/' + Report::proposedName(QDateTime::currentDateTimeUtc().date()));
}

// The new pane is sent with the next loadTask(); a payload already loaded keeps the pane it came
// with, and that is the one mailBody() prints.
void ReportDraft::setPane(const QString& pane)
{
    if (pane == pane_)
        return;
    pane_ = pane;
    emit paneChanged();
}

QStringList ReportDraft::summary() const
{
    return payload_ ? Report::summaryLines(*payload_) : QStringList{};
}

void ReportDraft::setAccount(const QString& account)
{
    if (account == account_)
        return;
    account_ = account;
    emit accountChanged();
}

// The parameters are taken by value, so a caller can pass message_ or failure_ itself to keep that
// text: the copy exists before either member is overwritten.
void ReportDraft::setOutcome(QString message, QString failure)
{
    message_ = std::move(message);
    failure_ = std::move(failure);
    emit outcomeChanged();
}

// An earlier payload stays in place, and ready() stays true, until the new answer arrives. If the
// call throws EngineError or the answer has no payload object, payload_ ends up empty and ready()
// turns false.
QCoro::Task<> ReportDraft::loadTask()
{
    loading_ = true;
    emit stateChanged();
    setOutcome({}, {});
    QPointer<ReportDraft> self(this);
    std::optional<QJsonObject> payload;
    try {
        QJsonObject params{{QStringLiteral("pane"), pane_}};
        const QJsonObject result = co_await engine().call(QStringLiteral("report_draft"), params);
        const QJsonValue v = result.value(QStringLiteral("payload"));
        if (v.isObject())
            payload = v.toObject();
    } catch (const EngineError&) {
        // The body says it could not put a report together; the engine's text is not shown.
    }
    // The view may destroy this object while the coroutine waits for the engine. The reply is
    // therefore held in a local, and members are touched only after this check.
    if (!self)
        co_return;
    payload_ = std::move(payload);
    loading_ = false;
    emit stateChanged();
}

void ReportDraft::email()
{
    // Without a payload there is nothing to describe, so the call ends here and leaves the outcome
    // untouched.
    if (!payload_)
        return;
    const QUrl url = QUrl::fromEncoded(Report::mailLink(supportAddress(), *payload_, account_).toLatin1(),
                                       QUrl::StrictMode);
    if (!url.isValid()) {
        setOutcome(message_, QStringLiteral("Could not open a mail draft."));
        return;
    }
    if (opener_(url))
        setOutcome(QStringLiteral("A draft is open in your mail app. Nothing is sent until you send it."), failure_);
    else
        setOutcome(message_, QStringLiteral("No mail app answered. Use \"Save report…\" and attach the file to an "
                                            "email to ") +
                                 supportAddress() + QStringLiteral(" instead."));
}

QCoro::Task<> ReportDraft::saveTask(QString path)
{
    if (!payload_ || path.isEmpty())
        co_return;
    QSaveFile file(path);
    // The steps run in order and stop at the first failure, whose reason errorString() then gives.
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves an existing report intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(Report::fileBytes(*payload_, account_)) < 0 || !file.commit()) {
        setOutcome(message_, QStringLiteral("Could not write that file: ") + file.errorString());
        co_return;
    }
    setOutcome(QStringLiteral("Report saved."), failure_);
    QPointer<ReportDraft> self(this);
    try {
        // The report is already on disk and announced as saved, so an EngineError from this note
        // is swallowed and does not alter the outcome.
        QJsonObject params{{QStringLiteral("what"), QStringLiteral("Fault report saved.")},
                           {QStringLiteral("path"), path}};
        co_await engine().call(QStringLiteral("note"), params);
    } catch (const EngineError&) {}
}

// Clears the typed account and the last outcome but keeps the payload, so the draft stays ready
// without another load.
void ReportDraft::notNow()
{
    setAccount({});
    setOutcome({}, {});
}
