/*
 * Runs one archive check at a time as a chain of coroutines and mirrors the engine's answers into
 * properties for the view. A check collects the enabled keys, sends the request and then polls for
 * status until a reply carries a phase other than scanning. Two guards keep stale work out: a
 * generation number covers the steps before polling starts, and a shared token covers the poll
 * loop. Since the model can be destroyed during an await, code that resumes tests a QPointer
 * before it touches a member. The small setters emit the change signals.
 */
#include "VerifyModel.h"

#include "AppServices.h"
#include "Engine.h"
#include "EngineError.h"
#include "FileActions.h"
#include "JsonRead.h"
#include "SecretSource.h"

#include <QJsonArray>
#include <QPointer>

namespace {

const QString kIdleLine = QStringLiteral("Drop an archive folder to check it.");

QString messageOf(const std::exception& e)
{
    // An EngineError carries its message as a QString, so it is used directly; other exceptions
    // offer only the bytes of what().
    if (const auto* engineError = dynamic_cast<const EngineError*>(&e))
        return engineError->text();
    return QString::fromUtf8(e.what());
}

QString files(qint64 n)
{
    return QString::number(n) + (n == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
}

} // namespace

VerifyModel::VerifyModel(QObject* parent) : VerifyModel(Engine::shared(), &KeychainSecrets::shared(), parent) {}

VerifyModel::VerifyModel(Engine& engine, SecretSource* secrets, QObject* parent)
    : QObject(parent), engine_(engine), secrets_(secrets), status_(kIdleLine)
{}

// The poll ends with the model.
VerifyModel::~VerifyModel()
{
    stopPolling();
}

QString VerifyModel::phaseName() const
{
    switch (phase_) {
    case Phase::Idle:
        return QStringLiteral("idle");
    case Phase::Scanning:
        return QStringLiteral("scanning");
    case Phase::Ready:
        return QStringLiteral("ready");
    case Phase::Cancelled:
        return QStringLiteral("cancelled");
    case Phase::Failed:
        return QStringLiteral("failed");
    }
    // The switch has no default, so this is reached only for a value outside the enum.
    return {};
}

void VerifyModel::check(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // Stored before start() runs, because start() takes its paths from the member and not from an
    // argument.
    paths_ = paths;
    emit pathsChanged();
    start();
}

QCoro::Task<> VerifyModel::start()
{
    if (paths_.isEmpty())
        co_return;
    stopPolling();
    // Makes an earlier start() that is still awaiting something obsolete. If check() runs twice,
    // the first holds generation 1, finds 2 on resuming and returns without starting a poll.
    const quint64 generation = ++generation_;
    QPointer<VerifyModel> self(this);
    auto current = [&] { return self && generation_ == generation; };

    // These three calls come before the first co_await, so check() returns with the phase already
    // "scanning" and the previous results gone.
    setPhase(Phase::Scanning);
    setStatus(QStringLiteral("Looking through the archive\u2026"));
    setResults({}, {}, 0);

    QJsonObject config = co_await keysConfig();
    if (!current())
        co_return;
    QJsonObject params{{QStringLiteral("paths"), QJsonArray::fromStringList(paths_)},
                       {QStringLiteral("config"), config}};
    // The frame lives on through the engine call, so the keys are dropped from this local as soon
    // as params holds them, and from params after the call.
    config = {};
    try {
        co_await engine_.call(QStringLiteral("verify"), params);
    } catch (const std::exception& e) {
        if (current()) {
            setPhase(Phase::Failed, messageOf(e));
            setStatus(messageOf(e));
        }
        co_return;
    }
    params = {};
    if (!current())
        co_return;
    poll();
}

// The keys of the network features that are switched on, read for this one
// request and kept nowhere else. Settings that cannot be read send none.
QCoro::Task<QJsonObject> VerifyModel::keysConfig()
{
    QJsonObject config;
    if (!secrets_)
        co_return config;
    QPointer<VerifyModel> self(this);
    QJsonObject values;
    try {
        const QJsonObject state = co_await engine_.call(QStringLiteral("settings_state"));
        values = state.value(QStringLiteral("values")).toObject();
    } catch (const std::exception&) {
        co_return config;
    }
    if (!self)
        co_return config;
    // Each pair is a settings flag and the account name of its key. The account name serves both
    // for the keyring read and as the field name in the config sent.
    const std::pair<const char*, const char*> features[] = {{"ai_enabled", "ai_key"},
                                                            {"media_lookup", "media_lookup_key"}};
    for (const auto& [feature, account] : features) {
        if (!jsonread::boolean(values, QString::fromLatin1(feature)))
            continue;
        const std::optional<QString> secret = co_await secrets_->read(QString::fromLatin1(account));
        if (!self)
            co_return QJsonObject();
        // A key that is absent or empty is left out, so the config never holds an empty entry.
        if (secret && !secret->isEmpty())
            config.insert(QString::fromLatin1(account), *secret);
    }
    co_return config;
}

void VerifyModel::poll()
{
    stopPolling();
    polling_ = std::make_shared<PollToken>();
    pollLoop(polling_);
}

void VerifyModel::stopPolling()
{
    // The loop owns a reference to the token too, so it still sees the flag after the model lets
    // go of its own.
    if (polling_)
        polling_->cancel();
    polling_.reset();
}

QCoro::Task<> VerifyModel::pollLoop(std::shared_ptr<PollToken> token)
{
    QPointer<VerifyModel> self(this);
    while (!token->cancelled) {
        QJsonObject reply;
        try {
            reply = co_await engine_.call(QStringLiteral("verify_status"));
        } catch (const std::exception& e) {
            // A check that can no longer be followed is shown as failed, not
            // as one still running.
            if (self && !token->cancelled) {
                setPhase(Phase::Failed, messageOf(e));
                setStatus(messageOf(e));
                polling_.reset();
            }
            co_return;
        }
        // The reply may arrive after clear(), a newer check or the model's destruction, so this
        // test has to precede each use of a member.
        if (!self || token->cancelled)
            co_return;
        const QString stage = jsonread::string(reply, QStringLiteral("stage"));
        const QString detail = jsonread::string(reply, QStringLiteral("detail"));
        const QString phase = jsonread::string(reply, QStringLiteral("phase"));
        if (phase == QStringLiteral("scanning")) {
            // Stage "Reading documents" with detail "3 of 10" gives "Reading documents: 3 of 10";
            // without a detail the line ends in an ellipsis. Rows in a scanning reply are ignored.
            QString line = stage.isEmpty() ? QStringLiteral("Re-checking dates") : stage;
            line += detail.isEmpty() ? QStringLiteral("\u2026") : QStringLiteral(": ") + detail;
            setStatus(line);
            co_await pollPause(token, pollInterval_);
            if (!self)
                co_return;
            continue;
        }
        const auto rows = jsonread::objects(reply.value(QStringLiteral("items")));
        QList<PlanItem> items;
        if (rows) {
            for (const QJsonObject& row : *rows)
                items.append(PlanItem(row));
        }
        // Results go in before the phase changes, so a handler of phaseChanged already finds the
        // final rows, errors and count. The texts below also read them.
        setResults(items, jsonread::strings(reply, QStringLiteral("errors")),
                   int(jsonread::integer(reply, QStringLiteral("scanned"))));
        const qint64 n = items_.count();
        if (phase == QStringLiteral("ready")) {
            setPhase(Phase::Ready);
            setStatus(n > 0 ? files(scanned_) + QStringLiteral(" checked, ") + QString::number(n) +
                                  QStringLiteral(" flagged.")
                            : files(scanned_) + QStringLiteral(" checked. Nothing flagged."));
        } else if (phase == QStringLiteral("cancelled")) {
            setPhase(Phase::Cancelled);
            setStatus(QStringLiteral("Stopped. ") + QString::number(n) + QStringLiteral(" flagged before it stopped."));
        } else if (phase == QStringLiteral("error")) {
            setPhase(Phase::Failed, errors_.isEmpty() ? QStringLiteral("unknown") : errors_.first());
            setStatus(errors_.isEmpty() ? QStringLiteral("Something went wrong.") : errors_.first());
        } else {
            // A phase this version does not know ends the check too.
            const QString line = QStringLiteral("The check ended in a state this version does not know (\u201c") +
                                 phase + QStringLiteral("\u201d).");
            setPhase(Phase::Failed, line);
            setStatus(line);
        }
        // A handler of the signals above may have begun another check; comparing tokens keeps the
        // newer one in place.
        if (polling_ == token)
            polling_.reset();
        co_return;
    }
}

QCoro::Task<> VerifyModel::cancel()
{
    // Leaves the phase alone: the check ends when the poll loop reads a final phase from the
    // engine.
    QPointer<VerifyModel> self(this);
    try {
        co_await engine_.call(QStringLiteral("verify_cancel"));
    } catch (const std::exception&) {
        // The status line says it all the same.
    }
    if (self)
        setStatus(QStringLiteral("Stopping\u2026"));
}

void VerifyModel::stop()
{
    cancel();
}

void VerifyModel::clear()
{
    stopPolling();
    // Needed besides stopPolling(), because a start() still waiting for keys or for the verify
    // reply has no token to cancel yet.
    ++generation_;
    paths_.clear();
    emit pathsChanged();
    setResults({}, {}, 0);
    setPhase(Phase::Idle);
    setStatus(kIdleLine);
}

void VerifyModel::reveal(const QString& path) const
{
    if (!path.isEmpty())
        FileActions::reveal(path);
}

// The message defaults to empty, so moving to a phase that has not failed also wipes an earlier
// failure text.
void VerifyModel::setPhase(Phase phase, const QString& message)
{
    if (phase == phase_ && message == phaseMessage_)
        return;
    phase_ = phase;
    phaseMessage_ = message;
    emit phaseChanged();
}

void VerifyModel::setStatus(const QString& status)
{
    if (status == status_)
        return;
    status_ = status;
    emit statusChanged();
}

void VerifyModel::setResults(const QList<PlanItem>& items, const QStringList& errors, int scanned)
{
    // The rows are replaced and announced without comparing, unlike errors and the count, which
    // signal only when they differ.
    items_.replace(items);
    emit itemsChanged();
    if (errors != errors_) {
        errors_ = errors;
        emit errorsChanged();
    }
    if (scanned != scanned_) {
        scanned_ = scanned;
        emit scannedChanged();
    }
}
