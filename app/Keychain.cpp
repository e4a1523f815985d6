/*
 * Offers blocking calls to find, save, read and remove secrets on top of QtKeychain's asynchronous
 * jobs. Each builds a job and hands it to run(), which waits in a local event loop up to the
 * time-out. Jobs that overrun are counted in g_stuck, shared by all calls, and until they end new
 * ones are turned away. migrateLegacy() uses the same save() for a key fetched from the engine.
 */
#include "Keychain.h"

#include "AppConfig.h"
#include "AppLog.h"
#include "Engine.h"
#include "EngineError.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <qt6keychain/keychain.h>

namespace Keychain {
namespace {

std::atomic<int> g_timeoutMs{defaultTimeoutMs};
// Jobs that timed out and have not finished yet. QtKeychain runs its jobs one
// after another, so later jobs would only wait behind them: they fail at once.
std::atomic<int> g_stuck{0};

const QString service = QStringLiteral(DATEWRIGHT_APP_ID);

void logFailure(const QString &op, const QString &detail) {
    AppLog::write(QStringLiteral("Keychain: %1 failed, %2").arg(op, detail));
}

// error starts as NoError, so it means something only when finished is true; callers have to check
// both.
struct Outcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
};

// Runs one job and waits for it, bounded by the time-out. A job that does not
// finish in time is left to end (and delete itself) on its own.
Outcome run(QKeychain::Job *job) {
    Outcome out;
    if (g_stuck > 0) {
        // The job was never started, so auto-delete would not remove it.
        job->deleteLater();
        out.errorText = QStringLiteral("the Secret Service has not yet answered an earlier request");
        return out;
    }
    job->setAutoDelete(true);
    // Makes QtKeychain fail rather than store the secret unencrypted when no keyring is available.
    job->setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *j) {
        out.finished = true;
        out.error = j->error();
        out.errorText = j->errorString();
        if (auto *r = qobject_cast<QKeychain::ReadPasswordJob *>(j)) out.text = r->textData();
        loop.quit();
    });
    // Tied to the loop, so the timer does nothing once run() has returned.
    QTimer::singleShot(g_timeoutMs.load(), &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(); its quit() would come too early and the loop would wait for
    // the time-out. User input is held back so that no click starts another action meanwhile.
    if (!out.finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!out.finished) {
        // The handler refers to out and loop, which end with this function, so it must be cut off
        // before a late finish.
        QObject::disconnect(job, nullptr, &loop, nullptr);
        ++g_stuck;
        // The job itself is the context here, so the count still drops after run() has returned.
        QObject::connect(job, &QKeychain::Job::finished, job, [] { --g_stuck; });
        out.errorText = QStringLiteral("the Secret Service did not answer within %1 ms")
                            .arg(g_timeoutMs.load());
    }
    return out;
}

} // namespace

int timeoutMs() { return g_timeoutMs.load(); }
void setTimeoutMs(int ms) { g_timeoutMs.store(ms); }

// False covers both a missing entry and a failed lookup; only the failure is logged.
bool exists(const QString &account) {
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    const Outcome out = run(job);
    if (out.finished && out.error == QKeychain::NoError) return true;
    if (out.finished && out.error == QKeychain::EntryNotFound) return false;
    logFailure(QStringLiteral("SecItemCopyMatching(exists:%1)").arg(account), out.errorText);
    return false;
}

bool save(const QString &value, const QString &account) {
    // The lookup just picks the name for the log, as the write job is the same either way. If it
    // times out, g_stuck is 1 and the write fails at once instead of waiting again.
    const QString op = exists(account) ? QStringLiteral("SecItemUpdate") : QStringLiteral("SecItemAdd");
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setTextData(value);
    const Outcome out = run(job);
    if (out.finished && out.error == QKeychain::NoError) return true;
    logFailure(op, out.errorText);
    return false;
}

// An empty optional means not found or failed, with only the failure logged.
std::optional<QString> read(const QString &account) {
    auto *job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    const Outcome out = run(job);
    if (out.finished && out.error == QKeychain::NoError) return out.text;
    if (out.finished && out.error == QKeychain::EntryNotFound) return std::nullopt;
    logFailure(QStringLiteral("SecItemCopyMatching(read:%1)").arg(account), out.errorText);
    return std::nullopt;
}

void remove(const QString &account) {
    auto *job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    run(job);
}

// The strings are copied into the coroutine, but the engine is a reference and must outlive the
// call.
QCoro::Task<> migrateLegacy(Engine &engine, QString rpc, QString account) {
    QJsonObject reply;
    try {
        reply = co_await engine.call(rpc);
    } catch (const EngineError &) {
        co_return;
    }
    const QJsonValue key = reply.value(QStringLiteral("key"));
    // A missing, non-string or empty key leaves the keyring untouched.
    if (key.isString() && !key.toString().isEmpty()) save(key.toString(), account);
}

} // namespace Keychain
