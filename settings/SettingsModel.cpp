/*
 * Keeps a local copy of the engine's settings and lays unanswered edits over it. An edit goes
 * through beginEdit(), which shows and records it, and then push(), which sends the patch and
 * settles the edit when the engine answers. pending_ links the two: its sequence numbers tell
 * whether an answer belongs to the latest edit of a path. Replies from load() and push() both pass
 * through applyState(), so neither overwrites an edit still in flight.
 */
#include "SettingsModel.h"

#include "Engine.h"
#include "EngineError.h"
#include "PlanLink.h"
#include "PrivacyWarningGate.h"

namespace {

const QString kTriggers = QStringLiteral("global_review_triggers");

// Trigger and field names must hold no slash: localValue() and putLocal() treat a path as nested
// only when it splits into exactly three parts.
QString triggerPath(const QString& trigger, const QString& field)
{
    return kTriggers + QLatin1Char('/') + trigger + QLatin1Char('/') + field;
}

QString errorText(const std::exception& e)
{
    if (const auto* engineError = dynamic_cast<const EngineError*>(&e))
        return engineError->text();
    return QString::fromUtf8(e.what());
}

} // namespace

SettingsModel::SettingsModel(Engine& engine, PlanLink* rename, QObject* parent)
    : QObject(parent), engine_(engine), rename_(rename)
{}

bool SettingsModel::flag(const QString& key) const
{
    return values_.value(key).toBool(false);
}

QString SettingsModel::text(const QString& key) const
{
    const QJsonValue v = values_.value(key);
    return v.isString() ? v.toString() : QString();
}

// Gives a bool setting as "true" or "false" so it can be compared with text choices. Other types,
// and a missing key, give an empty string.
QString SettingsModel::selected(const QString& key) const
{
    const QJsonValue v = values_.value(key);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.isString() ? v.toString() : QString();
}

bool SettingsModel::globalTriggerBool(const QString& trigger, const QString& field) const
{
    return localValue(triggerPath(trigger, field)).toBool(false);
}

QString SettingsModel::globalTriggerString(const QString& trigger, const QString& field) const
{
    const QJsonValue v = localValue(triggerPath(trigger, field));
    return v.isString() ? v.toString() : QString();
}

QString SettingsModel::warningFor(const QString& settingKey)
{
    return Warnings::keyForSetting(settingKey);
}

void SettingsModel::setMessage(const QString& text)
{
    if (message_ == text)
        return;
    message_ = text;
    emit messageChanged();
}

void SettingsModel::setFailure(const QString& text)
{
    if (failure_ == text)
        return;
    failure_ = text;
    emit failureChanged();
}

QJsonValue SettingsModel::localValue(const QString& path) const
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return values_.value(path);
    return values_.value(parts[0]).toObject().value(parts[1]).toObject().value(parts[2]);
}

void SettingsModel::putLocal(const QString& path, const QJsonValue& value)
{
    const QStringList parts = path.split(QLatin1Char('/'));
    if (parts.size() != 3) {
        values_.insert(path, value);
        return;
    }
    // QJsonObject hands out copies, so a nested change has to be put back level by level: field
    // into entry, entry into triggers, triggers into values_. Missing levels start as empty
    // objects.
    QJsonObject triggers = values_.value(parts[0]).toObject();
    QJsonObject entry = triggers.value(parts[1]).toObject();
    entry.insert(parts[2], value);
    triggers.insert(parts[1], entry);
    values_.insert(parts[0], triggers);
}

void SettingsModel::applyState(const QJsonObject& reply)
{
    const QJsonValue values = reply.value(QStringLiteral("values"));
    values_ = values.isObject() ? values.toObject() : QJsonObject();
    const QJsonValue choices = reply.value(QStringLiteral("choices"));
    choices_ = choices.isObject() ? choices.toObject() : QJsonObject();
    // An edit the engine has not answered yet stays on screen.
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        // The order matters: the engine's value is saved for a later rollback before the user's
        // own value covers it.
        it->confirmed = localValue(it.key());
        putLocal(it.key(), it->value);
    }
    emit valuesChanged();
}

QCoro::Task<> SettingsModel::load()
{
    QPointer<SettingsModel> self(this);
    engine_.startBundled();
    try {
        const QJsonObject reply = co_await engine_.call(QStringLiteral("settings_state"));
        if (!self)
            co_return;
        applyState(reply);
        setFailure(QString());
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        setFailure(errorText(e));
    }
    // Set after a failed load too: loaded means that the first attempt has ended, not that values
    // arrived.
    if (!loaded_) {
        loaded_ = true;
        emit loadedChanged();
    }
}

int SettingsModel::beginEdit(const QString& path, const QJsonValue& value)
{
    const int seq = ++nextSeq_;
    const auto was = pending_.constFind(path);
    // A second edit of the same path keeps the first one's confirmed value, because values_
    // already shows an unconfirmed one. With A confirmed, then B and C set quickly and both
    // refused, the rollback goes to A and not to B.
    const QJsonValue confirmed = was != pending_.constEnd() ? was->confirmed : localValue(path);
    pending_.insert(path, Edit{seq, value, confirmed});
    putLocal(path, value);
    emit valuesChanged();
    return seq;
}

// key and value are taken by copy because the coroutine still needs them after the caller's own
// are gone.
QCoro::Task<> SettingsModel::set(QString key, QJsonValue value)
{
    const int seq = beginEdit(key, value);
    QJsonObject patch;
    patch.insert(key, value);
    co_await push(key, patch, seq);
}

QCoro::Task<> SettingsModel::setGlobalTrigger(QString trigger, QString field, QJsonValue value)
{
    const QString path = triggerPath(trigger, field);
    const int seq = beginEdit(path, value);
    // Only this trigger's field: the engine merges it into what it holds, so
    // two quick changes of different triggers both stay.
    QJsonObject fields, entry, patch;
    fields.insert(field, value);
    entry.insert(trigger, fields);
    patch.insert(kTriggers, entry);
    co_await push(path, patch, seq);
}

void SettingsModel::change(const QString& key, const QVariant& value)
{
    set(key, QJsonValue::fromVariant(value));
}

void SettingsModel::changeTrigger(const QString& trigger, const QString& field, const QVariant& value)
{
    // The returned task is dropped; a QCoro task starts at once and runs on by itself, so the new
    // value shows before this returns.
    setGlobalTrigger(trigger, field, QJsonValue::fromVariant(value));
}

bool SettingsModel::mayReplan() const
{
    if (!rename_ || !rename_->hasPaths())
        return false;
    // A phase outside this list, including an empty or unknown one, means no new plan.
    static const QStringList quiet = {QStringLiteral("idle"), QStringLiteral("ready"), QStringLiteral("finished"),
                                      QStringLiteral("cancelled")};
    return quiet.contains(rename_->phase());
}

QCoro::Task<> SettingsModel::push(QString path, QJsonObject patch, int seq)
{
    QPointer<SettingsModel> self(this);
    QJsonObject reply;
    try {
        QJsonObject params;
        params.insert(QStringLiteral("patch"), patch);
        reply = co_await engine_.call(QStringLiteral("settings_update"), params);
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        const auto it = pending_.find(path);
        // If the numbers differ, the user has edited this path again and the newer edit stays on
        // screen. Only the failure text is then shown.
        if (it != pending_.end() && it->seq == seq) {
            // The latest edit was refused: the control shows the engine's value again.
            putLocal(path, it->confirmed);
            pending_.erase(it);
            emit valuesChanged();
        }
        setFailure(errorText(e));
        co_return;
    }
    if (!self)
        co_return;
    // The answered edit must leave pending_ before applyState(), which would otherwise lay the
    // sent value over the one the engine returned. An edit with a later number stays and is laid
    // over the reply.
    const auto it = pending_.find(path);
    if (it != pending_.end() && it->seq == seq)
        pending_.erase(it);
    applyState(reply);
    const bool mismatch = reply.value(QStringLiteral("date_order_mismatch")).toBool(false);
    const QJsonValue suggestion = reply.value(QStringLiteral("date_order_suggestion"));
    const QString suggested = suggestion.isString() ? suggestion.toString() : QString();
    // Both values are compared first, so one signal covers a change in either and an equal reply
    // stays silent.
    if (mismatch != dateOrderMismatch_ || suggested != dateOrderSuggestion_) {
        dateOrderMismatch_ = mismatch;
        dateOrderSuggestion_ = suggested;
        emit dateOrderChanged();
    }
    setFailure(QString());
    // Comes last because planning may take long; no member is touched after this await, so self
    // needs no further check.
    if (reply.value(QStringLiteral("replan")).toBool(false) && mayReplan())
        co_await rename_->plan();
}
