/*
 * Drives the first-run walkthrough from two sources: the login item, read at once, and the engine,
 * asked through coroutines. load() fills the fields and check texts. A moved switch goes through
 * switchFeature(), which either sends the change or parks it as pending until confirmPending() or
 * cancelPending() settles it. The switches show stored fields, so valuesChanged is emitted even
 * when nothing changed, to bring a moved switch back to its real value.
 */
#include "OnboardingModel.h"

#include "Engine.h"
#include "EngineError.h"
#include "JsonRead.h"
#include "LoginItem.h"
#include "Updates.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

OnboardingCheckCopy OnboardingCheckCopy::fromRow(const QJsonObject& row)
{
    OnboardingCheckCopy c;
    c.label = jsonread::string(row, QStringLiteral("label"));
    c.description = jsonread::string(row, QStringLiteral("description"));
    c.descriptionOff = jsonread::string(row, QStringLiteral("description_off"));
    c.button = jsonread::string(row, QStringLiteral("button"));
    const QJsonValue badges = row.value(QStringLiteral("badges"));
    // Badges are optional: without an object the map stays empty, and an entry whose value is not
    // text is skipped while the others are kept.
    if (badges.isObject()) {
        const QJsonObject b = badges.toObject();
        for (auto it = b.begin(); it != b.end(); ++it)
            if (it.value().isString())
                c.badges.insert(it.key(), it.value().toString());
    }
    return c;
}

OnboardingModel::OnboardingModel(QObject* parent) : QObject(parent) {}

Engine& OnboardingModel::engine()
{
    return engine_ ? *engine_ : Engine::shared();
}
LoginItem& OnboardingModel::login()
{
    return login_ ? *login_ : LoginItem::shared();
}

// Enabled wins when both flags are set, so "pending" means that the item waits for approval and is
// not yet on.
QString OnboardingModel::loginState() const
{
    if (loginEnabled_)
        return QStringLiteral("on");
    if (loginNeedsApproval_)
        return QStringLiteral("pending");
    return QStringLiteral("off");
}

QString OnboardingModel::warningKeyFor(const QString& setting)
{
    return Warnings::keyForSetting(setting);
}

// An unknown key yields a default-made copy, so the view gets the same five entries and needs no
// check for a missing row.
QVariantMap OnboardingModel::check(const QString& key) const
{
    const OnboardingCheckCopy c = copy_.value(key);
    QVariantMap badges;
    for (auto it = c.badges.begin(); it != c.badges.end(); ++it)
        badges.insert(it.key(), it.value());
    return {{QStringLiteral("label"), c.label},
            {QStringLiteral("description"), c.description},
            {QStringLiteral("descriptionOff"), c.descriptionOff},
            {QStringLiteral("button"), c.button},
            {QStringLiteral("badges"), badges}};
}

void OnboardingModel::readLogin()
{
    LoginItem& item = login();
    // Refresh comes first, since the two reads below should see the current state and not an
    // earlier one.
    item.refresh();
    loginEnabled_ = item.enabled();
    loginNeedsApproval_ = item.needsApproval();
    emit loginChanged();
}

// The two engine requests are independent: if the values fail, the texts are still fetched.
QCoro::Task<> OnboardingModel::load()
{
    QPointer<OnboardingModel> self(this);
    // Done before the first wait, so the login state shows even when the engine is slow or fails.
    readLogin();
    Engine& link = engine();
    try {
        const QJsonObject result = co_await link.call(QStringLiteral("settings_state"));
        if (!self)
            co_return;
        const QJsonValue values = result.value(QStringLiteral("values"));
        if (values.isObject()) {
            const QJsonObject v = values.toObject();
            // A missing entry reads as false here, while applyNetworkValues() would keep the old
            // value.
            reportAutomatic_ = jsonread::boolean(v, QStringLiteral("report_automatic"));
            placeLookup_ = jsonread::boolean(v, QStringLiteral("place_lookup"));
            mediaLookup_ = jsonread::boolean(v, QStringLiteral("media_lookup"));
            aiEnabled_ = jsonread::boolean(v, QStringLiteral("ai_enabled"));
            emit valuesChanged();
        }
    } catch (const EngineError&) {
        if (!self)
            co_return;
    }

    QJsonObject result;
    try {
        result = co_await link.call(QStringLiteral("settings_copy"));
    } catch (const EngineError&) {
        // Nothing of the model is touched on this path, so no check that it still exists is
        // needed.
        co_return;
    }
    if (!self)
        co_return;
    const auto groups = jsonread::objects(result, QStringLiteral("groups"));
    if (!groups)
        co_return;
    // Only the first "onboarding_checks" group counts; the others are passed over.
    for (const QJsonObject& group : *groups) {
        const QJsonValue key = group.value(QStringLiteral("key"));
        if (!key.isString() || key.toString() != QLatin1String("onboarding_checks"))
            continue;
        const auto rows = jsonread::objects(group, QStringLiteral("rows"));
        // Checked before blurb_ is set, so a group without rows leaves the old blurb and the old
        // rows together.
        if (!rows)
            co_return;
        blurb_ = jsonread::string(group, QStringLiteral("blurb"));
        QHash<QString, OnboardingCheckCopy> copy;
        for (const QJsonObject& row : *rows) {
            const QJsonValue rowKey = row.value(QStringLiteral("key"));
            // A row without a text key is dropped, and a repeated key keeps the last row.
            if (rowKey.isString())
                copy.insert(rowKey.toString(), OnboardingCheckCopy::fromRow(row));
        }
        copy_ = copy;
        emit copyChanged();
        co_return;
    }
}

void OnboardingModel::loadFromQml()
{
    // The pointer is a parameter, not a capture, so it lives in the coroutine's frame after this
    // function returns. The task is not kept: it runs on by itself.
    [](QPointer<OnboardingModel> self) -> QCoro::Task<> {
        co_await self->load();
        // Updates is process-wide; the walkthrough may be gone by now.
        co_await Updates::shared().loadDisplayVersion();
    }(this);
}

// Takes over only entries that are present and boolean. A reply with just "place_lookup": true
// sets placeLookup_ and leaves the other two as they were.
void OnboardingModel::applyNetworkValues(const QJsonObject& v)
{
    auto take = [&](const char* key, bool& field) {
        const QJsonValue value = v.value(QLatin1String(key));
        if (value.isBool())
            field = value.toBool();
    };
    take("place_lookup", placeLookup_);
    take("media_lookup", mediaLookup_);
    take("ai_enabled", aiEnabled_);
}

// Sends the change without a warning check; switchFeature() is the entry for a user's switch. The
// field is set from the reply and never from the argument.
QCoro::Task<> OnboardingModel::setNetworkFeature(QString key, bool on)
{
    QPointer<OnboardingModel> self(this);
    // The key becomes the patch's single entry: "media_lookup" and true give {"patch":
    // {"media_lookup": true}}.
    QJsonObject params{{QStringLiteral("patch"), QJsonObject{{key, on}}}};
    QJsonObject result;
    try {
        result = co_await engine().call(QStringLiteral("settings_update"), params);
    } catch (const EngineError&) {
        // The switch goes back to the value it had.
        if (self)
            emit valuesChanged();
        co_return;
    }
    if (!self)
        co_return;
    const QJsonValue values = result.value(QStringLiteral("values"));
    if (values.isObject())
        applyNetworkValues(values.toObject());
    // Always told, so a switch the reply refused snaps back.
    emit valuesChanged();
}

QCoro::Task<> OnboardingModel::switchFeature(QString key, bool on)
{
    QPointer<OnboardingModel> self(this);
    const QString warningKey = warningKeyFor(key);
    // Switching off needs no consent, and a setting without a warning key has nothing to confirm.
    if (!on || warningKey.isEmpty()) {
        co_await setNetworkFeature(key, on);
        co_return;
    }
    // Removes the text of an earlier attempt before the new check starts.
    warningFailure_.clear();
    emit pendingChanged();
    const WarningCheck check = co_await Warnings::warningIfNeeded(engine(), warningKey);
    if (!self)
        co_return;
    if (check.failure) {
        // Without the engine's word on the warning the feature stays off.
        warningFailure_ = *check.failure;
        emit pendingChanged();
        emit valuesChanged();
        co_return;
    }
    if (check.warning) {
        // The warning and its setting are stored together, since confirmPending() needs the
        // setting to know what to switch on.
        pending_ = check.warning;
        pendingSetting_ = key;
        emit pendingChanged();
        // The feature is still off while the card is open, so the switch has to go back now.
        emit valuesChanged();
        co_return;
    }
    co_await setNetworkFeature(key, true);
}

QCoro::Task<> OnboardingModel::confirmPending()
{
    // A second click during the requests, or one without a card, does nothing.
    if (!pending_ || confirming_)
        co_return;
    QPointer<OnboardingModel> self(this);
    // Copied so that the acknowledgement and the switch concern the same setting, even if
    // pendingSetting_ changes during the waits.
    const QString setting = pendingSetting_;
    confirming_ = true;
    emit pendingChanged();
    // The acknowledgement goes before the switch, so the feature is not requested on ahead of it.
    co_await Warnings::acknowledgeWarning(engine(), warningKeyFor(setting));
    if (!self)
        co_return;
    co_await setNetworkFeature(setting, true);
    if (!self)
        co_return;
    // setNetworkFeature() handles engine errors itself, so the card closes after a refused change
    // too, and the switch shows the value that holds.
    pending_.reset();
    pendingSetting_.clear();
    confirming_ = false;
    emit pendingChanged();
}

void OnboardingModel::cancelPending()
{
    // Once confirming has begun the requests are under way, so the card can no longer be
    // cancelled.
    if (!pending_ || confirming_)
        return;
    pending_.reset();
    pendingSetting_.clear();
    emit pendingChanged();
    emit valuesChanged();
}
