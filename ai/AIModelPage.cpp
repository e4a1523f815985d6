/*
 * Keeps the editable model and address texts and the pending warning next to an AIModelState, and
 * turns page actions into engine patches. State and copy changes are passed on as shownChanged,
 * while the two field texts are copied from the state only by refill(), after a load or a provider
 * change. Switching on either patches at once or parks a warning until confirmTask() or
 * cancelWarning() settles it.
 */
#include "AIModelPage.h"

#include <QJsonObject>

AIModelPage::AIModelPage(QObject* parent) : QObject(parent)
{
    const auto shown = [this] {
        // Raised before the signal, so a binding that re-reads copyVersion sees a new number and
        // calls rowText() again.
        ++copyVersion_;
        emit shownChanged();
    };
    connect(&state_, &AIModelState::stateChanged, this, shown);
    connect(&state_, &AIModelState::copyChanged, this, shown);
}

void AIModelPage::setModelName(const QString& text)
{
    if (text == modelName_)
        return;
    modelName_ = text;
    emit fieldsChanged();
}

void AIModelPage::setUrl(const QString& text)
{
    if (text == url_)
        return;
    url_ = text;
    emit fieldsChanged();
}

QString AIModelPage::chosenHint() const
{
    const auto chosen = state_.chosen();
    return chosen ? chosen->hint : QString();
}

bool AIModelPage::showsURL() const
{
    const auto chosen = state_.chosen();
    return chosen && chosen->customURL;
}

QString AIModelPage::modelNote() const
{
    // With no default model known there is nothing to put in place of {default}, so a general text
    // is shown.
    if (state_.defaultModel().isEmpty())
        return rowText(QStringLiteral("ai_model_generic"), QStringLiteral("description"),
                       QStringLiteral("Which model to ask."));
    QString note = rowText(QStringLiteral("ai_model_default"), QStringLiteral("description"),
                           QStringLiteral("Leave empty to use {default}."));
    return note.replace(QStringLiteral("{default}"), state_.defaultModel());
}

QString AIModelPage::rowText(const QString& key, const QString& field, const QString& builtIn) const
{
    const auto row = state_.copyRow(key);
    if (!row)
        return builtIn;
    if (field == QLatin1String("label"))
        return row->label;
    if (field == QLatin1String("description"))
        return row->description;
    if (field == QLatin1String("description_off"))
        return row->descriptionOff;
    if (field == QLatin1String("button"))
        return row->button;
    // An unknown field name gets the built-in text even when the row exists, while a known but
    // empty field gives an empty string.
    return builtIn;
}

QString AIModelPage::groupText(const QString& key, const QString& field, const QString& builtIn) const
{
    const auto group = state_.copyGroup(key);
    if (!group)
        return builtIn;
    return field == QLatin1String("blurb") ? group->blurb : group->heading;
}

void AIModelPage::refill()
{
    // Both members are set directly, so listeners get one fieldsChanged with the pair already
    // consistent.
    modelName_ = state_.model();
    url_ = state_.baseURL();
    emit fieldsChanged();
}

QCoro::Task<> AIModelPage::loadTask()
{
    // The page may be destroyed during the wait; the guard is checked before any member is touched
    // again.
    QPointer<AIModelPage> self(this);
    co_await state_.load();
    if (!self)
        co_return;
    refill();
}

QCoro::Task<> AIModelPage::switchTask(bool on)
{
    QPointer<AIModelPage> self(this);
    if (!on) {
        const QJsonObject off{{"ai_enabled", false}};
        co_await state_.set(off);
        co_return;
    }
    const std::optional<Warning> warning = co_await state_.warningIfNeeded(QStringLiteral("ai"));
    if (!self)
        co_return;
    if (warning) {
        pending_ = warning;
        emit pendingChanged();
        co_return;
    }
    const QJsonObject enable{{"ai_enabled", true}};
    co_await state_.set(enable);
}

// The key is taken by value because the coroutine can outlive the caller's string.
QCoro::Task<> AIModelPage::chooseProviderTask(QString key)
{
    QPointer<AIModelPage> self(this);
    const QJsonObject patch{{"ai_provider", key}};
    co_await state_.set(patch);
    if (!self)
        co_return;
    refill();
}

bool AIModelPage::saveKey(const QString& typed)
{
    const QString key = typed.trimmed();
    if (key.isEmpty())
        return false;
    state_.set({{"ai_key", key}});
    return true;
}

QCoro::Task<> AIModelPage::confirmTask()
{
    QPointer<AIModelPage> self(this);
    // Acknowledged before the patch that enables AI goes out.
    co_await state_.acknowledgeWarning(QStringLiteral("ai"));
    if (!self)
        co_return;
    pending_.reset();
    emit pendingChanged();
    const QJsonObject enable{{"ai_enabled", true}};
    co_await state_.set(enable);
}

void AIModelPage::cancelWarning()
{
    pending_.reset();
    emit pendingChanged();
}
