/*
 * Keeps secrets in the system keyring through QtKeychain jobs, without blocking the event loop.
 * The public operations build a job and hand it to run(), which bounds the wait and reports an
 * Outcome that they reduce to a bool or an optional. The count of overdue jobs is shared: while
 * one is unanswered, new jobs are turned away unstarted. migrateLegacy sits on top of save and
 * talks to the engine before and after it.
 */
#include "Keychain.h"

#include "AppConfig.h"
#include "AppLog.h"
#include "Engine.h"
#include "EngineError.h"

#include <atomic>
#include <chrono>
#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

namespace Keychain {
namespace {

std::atomic<int> g_timeoutMs{defaultTimeoutMs};
// Jobs that timed out and have not finished yet. QtKeychain runs its jobs one
// after another, so later jobs would only wait behind them: they fail at once.
std::atomic<int> g_stuck{0};

const QString service = QStringLiteral(DATEWRIGHT_APP_ID);

void logFailure(const QString& op, const QString& detail)
{
    AppLog::write(QStringLiteral("Keychain: %1 failed, %2").arg(op, detail));
}

// When a job timed out or was turned away, finished stays false and error still reads NoError, so
// error means something only after finished has been tested.
struct Outcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
};

// Runs one job and awaits its end, bounded by the time-out. A job that does
// not finish in time is left to end (and delete itself) on its own.
QCoro::Task<Outcome> run(QKeychain::Job* job)
{
    Outcome out;
    if (g_stuck > 0) {
        job->deleteLater();
        out.errorText = QStringLiteral("the Secret Service has not yet answered an earlier request");
        co_return out;
    }
    // The error and text are read after the finished signal, so the job must not delete itself
    // then; both paths below arrange deleteLater instead.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->start();
    const std::optional<QKeychain::Job*> done = co_await qCoro(job, &QKeychain::Job::finished,
                                                               std::chrono::milliseconds(g_timeoutMs.load()));
    // An empty optional means the time-out passed first, 5000 ms by default.
    if (done) {
        out.finished = true;
        out.error = job->error();
        out.errorText = job->errorString();
        if (auto* r = qobject_cast<QKeychain::ReadPasswordJob*>(job))
            out.text = r->textData();
        job->deleteLater();
        co_return out;
    }
    // The job counts as overdue until its late finish lowers the count again; at 0 new jobs are
    // started as usual.
    ++g_stuck;
    QObject::connect(job, &QKeychain::Job::finished, job, [job] {
        --g_stuck;
        job->deleteLater();
    });
    out.errorText = QStringLiteral("the Secret Service did not answer within %1 ms").arg(g_timeoutMs.load());
    co_return out;
}

QCoro::Task<Outcome> readItem(QString account)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    co_return co_await run(job);
}

} // namespace

int timeoutMs()
{
    return g_timeoutMs.load();
}
void setTimeoutMs(int ms)
{
    g_timeoutMs.store(ms);
}

QCoro::Task<bool> exists(QString account)
{
    const Outcome out = co_await readItem(account);
    if (out.finished && out.error == QKeychain::NoError)
        co_return true;
    // A missing entry is an ordinary answer, so it is not logged; a time-out or another error also
    // gives false but leaves a log line.
    if (out.finished && out.error == QKeychain::EntryNotFound)
        co_return false;
    logFailure(QStringLiteral("SecItemCopyMatching(exists:%1)").arg(account), out.errorText);
    co_return false;
}

QCoro::Task<bool> save(QString value, QString account)
{
    // The lookup only picks the operation name for the log. The write is attempted whatever it
    // answers.
    const bool present = co_await exists(account);
    const QString op = present ? QStringLiteral("SecItemUpdate") : QStringLiteral("SecItemAdd");
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setTextData(value);
    const Outcome out = co_await run(job);
    if (out.finished && out.error == QKeychain::NoError)
        co_return true;
    logFailure(op, out.errorText);
    co_return false;
}

QCoro::Task<std::optional<QString>> read(QString account)
{
    const Outcome out = co_await readItem(account);
    if (out.finished && out.error == QKeychain::NoError)
        co_return out.text;
    if (out.finished && out.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    logFailure(QStringLiteral("SecItemCopyMatching(read:%1)").arg(account), out.errorText);
    co_return std::nullopt;
}

QCoro::Task<> remove(QString account)
{
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    co_await run(job);
}

void warmUp()
{
    // The lambda object is gone once warmUp returns while its coroutine may still be suspended, so
    // it must not capture anything.
    auto probe = []() -> QCoro::Task<> { co_await readItem(QStringLiteral("ai_key")); };
    probe(); // runs on by itself; its outcome is of no interest
}

QCoro::Task<> migrateLegacy(Engine& engine, QString rpc, QString account)
{
    QJsonObject reply;
    try {
        reply = co_await engine.call(rpc);
    } catch (const EngineError&) {
        co_return;
    }
    const QJsonValue key = reply.value(QStringLiteral("key"));
    if (!key.isString() || key.toString().isEmpty())
        co_return;
    if (!co_await save(key.toString(), account))
        co_return; // the engine keeps it for the next start
    try {
        // If this call fails, the secret is already saved; should the engine offer it again at a
        // later start, the same account is simply written once more.
        const QJsonObject stored{{QStringLiteral("stored"), true}};
        co_await engine.call(rpc, stored);
    } catch (const EngineError&) {}
}

} // namespace Keychain
