/*
 * Keeps the AI Model page's state in step with the engine. A request first asks the key store
 * whether a key exists, then calls the engine. apply() copies the reply into the fields and emits
 * stateChanged, so the view follows the engine's answer and not the edit it sent. load() also
 * fetches the page's texts through applyCopy(). The requests are coroutines, and the model may be
 * destroyed while one waits, so they look at a QPointer before touching members again.
 */
#include "AIModelState.h"

#include "Engine.h"
#include "EngineError.h"
#include "JsonRead.h"
#include "Keychain.h"
#include "Spelling.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace {

// One keyring entry serves whichever provider is chosen, so changing the provider alone neither
// swaps nor removes the key.
const QString kAccount = QStringLiteral("ai_key");

// Holds no data of its own, so two instances reach the same keyring entry.
class KeyringStore : public AIKeyStore {
public:
    QCoro::Task<bool> exists() override { co_return co_await Keychain::exists(kAccount); }
    QCoro::Task<std::optional<QString>> read() override { co_return co_await Keychain::read(kAccount); }
    QCoro::Task<bool> save(QString key) override { co_return co_await Keychain::save(key, kAccount); }
    QCoro::Task<> remove() override { co_await Keychain::remove(kAccount); }
};

} // namespace

std::unique_ptr<AIKeyStore> AIKeyStore::keyring()
{
    return std::make_unique<KeyringStore>();
}

AIModelState::AIModelState(QObject* parent) : QObject(parent) {}
AIModelState::~AIModelState() = default;

// Takes ownership. After a null store, keys() creates the keyring store again at its next use.
void AIModelState::setKeyStore(std::unique_ptr<AIKeyStore> store)
{
    keys_ = std::move(store);
}

Engine& AIModelState::engine()
{
    return engine_ ? *engine_ : Engine::shared();
}

// Creates the default store on first use, so a store set before the first request keeps the system
// keyring out of play.
AIKeyStore& AIModelState::keys()
{
    if (!keys_)
        keys_ = AIKeyStore::keyring();
    return *keys_;
}

// Builds a fresh list of maps on each read. With label "Local" and local true, "shown" is "Local
// ·  private" while "label" stays "Local".
QVariantList AIModelState::providersForQml() const
{
    QVariantList out;
    for (const Provider& p : providers_)
        out.append(QVariantMap{{"key", p.key},
                               {"label", p.label},
                               // The picker's entry: a provider on this computer says so.
                               {"shown", p.local ? p.label + QStringLiteral("  \u00b7  private") : p.label},
                               {"hint", p.hint},
                               {"local", p.local},
                               {"customURL", p.customURL}});
    return out;
}

// Empty before the first provider list arrives, and also when the engine names a provider that its
// list lacks; callers must check before using it.
std::optional<AIModelState::Provider> AIModelState::chosen() const
{
    for (const Provider& p : providers_)
        if (p.key == provider_)
            return p;
    return std::nullopt;
}

std::optional<AIModelState::CopyGroup> AIModelState::copyGroup(const QString& key) const
{
    for (const CopyGroup& g : copyGroups_)
        if (g.key == key)
            return g;
    return std::nullopt;
}

// Looks through the groups in order and returns the first match, so a row key used in two groups
// gives the row of the earlier group.
std::optional<AIModelState::CopyRow> AIModelState::copyRow(const QString& key) const
{
    for (const CopyGroup& g : copyGroups_)
        for (const CopyRow& r : g.rows)
            if (r.key == key)
                return r;
    return std::nullopt;
}

// Replaces the whole state and does not merge: a value the reply leaves out falls back to its
// default. A reply must therefore carry the full state, even after a small edit.
void AIModelState::apply(const QJsonObject& r)
{
    using namespace jsonread;
    enabled_ = boolean(r, "enabled");
    provider_ = string(r, "provider", QStringLiteral("anthropic"));
    model_ = string(r, "model");
    baseURL_ = string(r, "base_url");
    hasKey_ = boolean(r, "has_key");
    // Defaults to true, so a key counts as required until the engine says otherwise.
    needsKey_ = boolean(r, "needs_key", true);
    defaultModel_ = string(r, "default_model");
    hint_ = string(r, "hint");
    local_ = boolean(r, "local");
    // Cleared before the list is looked for, so a reply without providers leaves none from an
    // earlier one.
    providers_.clear();
    if (const auto list = objects(r, QStringLiteral("providers")))
        for (const QJsonObject& p : *list) {
            // Filled by position: the order must match the fields of Provider, and the engine's
            // "id" becomes key.
            providers_.append({string(p, "id"), string(p, "label"), string(p, "default_model"), string(p, "hint"),
                               boolean(p, "needs_key", true), boolean(p, "local"), boolean(p, "custom_url")});
        }
    status_ = string(r, "status");
    on_ = boolean(r, "on");
    emit stateChanged();
}

// Groups and tokens differ when missing: without a group list the old groups stay, while the
// tokens are replaced either way.
void AIModelState::applyCopy(const QJsonObject& reply)
{
    using namespace jsonread;
    const auto spell = [this](const QString& t) { return spell_ ? spell_(t) : Spelling::shared().spell(t); };
    if (const auto groups = objects(reply, QStringLiteral("groups"))) {
        QList<CopyGroup> out;
        for (const QJsonObject& g : *groups) {
            // Only texts meant for reading are spelled; key and kind pass unchanged, because
            // lookups compare them exactly.
            CopyGroup group{string(g, "key"), spell(string(g, "heading")), spell(string(g, "blurb")), {}};
            if (const auto rows = objects(g, QStringLiteral("rows")))
                for (const QJsonObject& row : *rows) {
                    group.rows.append({string(row, "key"), string(row, "kind"), spell(string(row, "label")),
                                       spell(string(row, "description")), spell(string(row, "description_off")),
                                       spell(string(row, "button"))});
                }
            out.append(group);
        }
        copyGroups_ = out;
    }
    tokens_ = strings(reply, QStringLiteral("tokens"));
    emit copyChanged();
}

void AIModelState::setFailure(const QString& text)
{
    failure_ = text;
    emit failureChanged();
}

QCoro::Task<> AIModelState::load()
{
    QPointer<AIModelState> self(this);
    Engine& link = engine();
    // The shared spelling must be loaded before applyCopy() uses it; a speller set by the caller
    // needs no such wait.
    if (!spell_)
        co_await Spelling::shared().ensureLoaded();
    if (!self)
        co_return;
    // Asked first because the ai_state request has to tell the engine whether a key is stored.
    const bool has = co_await keys().exists();
    if (!self)
        co_return;
    // A failed step shows its text and ends the load; what was applied stays.
    const auto step = [](AIModelState* model, Engine& link, QString method,
                         QJsonObject params) -> QCoro::Task<std::optional<QJsonObject>> {
        // The lambda captures nothing and takes the model as a parameter, because parameters are
        // kept in the coroutine's frame while captures would stay in the lambda object.
        QPointer<AIModelState> guard(model);
        try {
            const QJsonObject reply = co_await link.call(method, params);
            co_return reply;
        } catch (const EngineError& e) {
            if (guard) {
                // Set before setFailure(), whose failureChanged signal also announces loaded.
                guard->loaded_ = true;
                guard->setFailure(e.text());
            }
        }
        // Reached after a failure, whether or not the model still exists; load() stops on the
        // empty result.
        co_return std::nullopt;
    };
    const QJsonObject stateParams{{"has_key", has}};
    const std::optional<QJsonObject> state = co_await step(this, link, QStringLiteral("ai_state"), stateParams);
    if (!self || !state)
        co_return;
    apply(*state);
    const QJsonObject noParams;
    const std::optional<QJsonObject> copy = co_await step(this, link, QStringLiteral("ai_copy"), noParams);
    if (!self || !copy)
        co_return;
    applyCopy(*copy);
    loaded_ = true;
    // Clears the text of an earlier failure and tells the view that loading is done.
    setFailure({});
}

QCoro::Task<> AIModelState::set(QJsonObject patch)
{
    QPointer<AIModelState> self(this);
    // A test result describes the settings as they were, so it is dropped before the edit starts.
    testResult_.clear();
    testOK_.reset();
    emit testChanged();
    QString keyFailure;
    if (patch.contains(QStringLiteral("ai_key"))) {
        // take() removes the key from the patch, which is what keeps it out of the ai_update
        // request below.
        const QJsonValue value = patch.take(QStringLiteral("ai_key"));
        // Text is trimmed, so "  sk-1 \n" is stored as "sk-1". Blank text or a value that is not
        // text, such as 5, becomes empty and removes the stored key.
        const QString key = value.isString() ? value.toString().trimmed() : QString();
        if (key.isEmpty()) {
            co_await keys().remove();
        } else if (!co_await keys().save(key)) {
            // Never kept anywhere else: the key is simply not stored.
            keyFailure = QStringLiteral("The key could not be saved in the system keyring, so it was not stored. "
                                        "Check that the keyring is unlocked and try again.");
        }
        if (!self)
            co_return;
    }
    // Asked after the key edit, so the engine hears the outcome: true once a first key was saved,
    // false once it was removed.
    const bool has = co_await keys().exists();
    if (!self)
        co_return;
    try {
        const QJsonObject params{{"patch", patch}, {"has_key", has}};
        const QJsonObject reply = co_await engine().call(QStringLiteral("ai_update"), params);
        if (!self)
            co_return;
        apply(reply);
        // The update itself went through, but a refused key must still be shown. With no key
        // failure this clears the old text.
        setFailure(keyFailure);
    } catch (const EngineError& e) {
        if (!self)
            co_return;
        // When both the keyring and the engine fail, the keyring text wins, as it tells the user
        // that the key was not stored.
        setFailure(keyFailure.isEmpty() ? e.text() : keyFailure);
    }
}

QCoro::Task<> AIModelState::test()
{
    QPointer<AIModelState> self(this);
    testing_ = true;
    emit testChanged();
    const bool has = co_await keys().exists();
    if (!self)
        co_return;
    const std::optional<QString> key = co_await keys().read();
    if (!self)
        co_return;
    QJsonObject params{{"has_key", has}};
    // Sent only when a key was read, so the engine can tell a missing key from an empty one.
    if (key)
        params.insert(QStringLiteral("key"), *key);
    try {
        const QJsonObject reply = co_await engine().call(QStringLiteral("ai_test"), params);
        if (!self)
            co_return;
        apply(reply);
        // A reply without "ok" counts as a failed test, not as one that never ran.
        testOK_ = jsonread::boolean(reply, "ok");
        testResult_ = jsonread::string(reply, "message");
    } catch (const EngineError& e) {
        if (!self)
            co_return;
        // An engine error is shown as the test's own result; failure() is left alone.
        testOK_ = false;
        testResult_ = e.text();
    }
    // Reached on success and on error alike, so the running mark goes away together with the
    // arrival of the result.
    testing_ = false;
    emit testChanged();
}

QCoro::Task<std::optional<Warning>> AIModelState::warningIfNeeded(QString key)
{
    const WarningCheck check = co_await Warnings::warningIfNeeded(engine(), key);
    co_return check.warning;
}

QCoro::Task<> AIModelState::acknowledgeWarning(QString key)
{
    co_await Warnings::acknowledgeWarning(engine(), key);
}
