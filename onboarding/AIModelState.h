/*
 * Declares the key store interface and the QML model that uses it. The view reads properties,
 * while C++ code starts the coroutines and can replace the engine, the key store and the speller
 * before the first load. The properties share four signals, one per group of fields that changes
 * together, so a method sets its fields first and emits once afterwards. The state fields hold
 * what the engine last replied, and the key itself has no field here.
 */
#pragma once

#include "PrivacyWarningGate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class Engine;
class QJsonObject;

// Where the AI key lives: the Secret Service by default. No operation fails
// to the caller; save() says whether the key was stored.
class AIKeyStore {
public:
    // Virtual because the model deletes its store through a pointer to this base class.
    virtual ~AIKeyStore() = default;
    // Lets the model report has_key without reading the key itself.
    virtual QCoro::Task<bool> exists() = 0;
    virtual QCoro::Task<std::optional<QString>> read() = 0;
    // False means that the key was not stored; set() turns that into a text for the user.
    virtual QCoro::Task<bool> save(QString key) = 0;
    // May be called when nothing is stored: set() does not check first.
    virtual QCoro::Task<> remove() = 0;
    static std::unique_ptr<AIKeyStore> keyring();
};

// The state behind the AI Model page: what the engine says of the AI
// provider, its texts, and the last connection test. The key goes to the
// keyring only, and to the engine only with a test.
class AIModelState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled NOTIFY stateChanged)
    Q_PROPERTY(QString provider READ provider NOTIFY stateChanged)
    Q_PROPERTY(QString model READ model NOTIFY stateChanged)
    Q_PROPERTY(QString baseURL READ baseURL NOTIFY stateChanged)
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY stateChanged)
    Q_PROPERTY(bool needsKey READ needsKey NOTIFY stateChanged)
    Q_PROPERTY(QString defaultModel READ defaultModel NOTIFY stateChanged)
    Q_PROPERTY(bool local READ local NOTIFY stateChanged)
    Q_PROPERTY(QVariantList providers READ providersForQml NOTIFY stateChanged)
    Q_PROPERTY(QString status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool testing READ testing NOTIFY testChanged)
    Q_PROPERTY(QString testResult READ testResult NOTIFY testChanged)
    Q_PROPERTY(QVariant testOK READ testOKForQml NOTIFY testChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY failureChanged)
    Q_PROPERTY(QStringList tokens READ tokens NOTIFY copyChanged)
public:
    // One entry of the engine's provider list. AIModelState::apply() fills it by position, so
    // moving a field silently shifts the values.
    struct Provider {
        QString key, label, defaultModel, hint;
        bool needsKey = true, local = false, customURL = false;
        bool operator==(const Provider&) const = default;
    };
    // Filled by position too. description and descriptionOff are two separate texts, and both are
    // kept whatever the current state.
    struct CopyRow {
        QString key, kind, label, description, descriptionOff, button;
    };
    struct CopyGroup {
        QString key, heading, blurb;
        QList<CopyRow> rows;
    };

    explicit AIModelState(QObject* parent = nullptr);
    ~AIModelState() override;

    // Not owned: the engine must outlive the model and its running requests. Null selects the
    // shared engine.
    void setEngine(Engine* engine) { engine_ = engine; }
    void setKeyStore(std::unique_ptr<AIKeyStore> store);
    // Spelling of the engine's texts (the shared spelling by default).
    void setSpeller(std::function<QString(const QString&)> spell) { spell_ = std::move(spell); }

    bool enabled() const { return enabled_; }
    QString provider() const { return provider_; }
    QString model() const { return model_; }
    QString baseURL() const { return baseURL_; }
    bool hasKey() const { return hasKey_; }
    bool needsKey() const { return needsKey_; }
    QString defaultModel() const { return defaultModel_; }
    QString hint() const { return hint_; }
    bool local() const { return local_; }
    // The reference shows the live list, which the next state reply clears and refills; copy what
    // has to be kept.
    const QList<Provider>& providers() const { return providers_; }
    QVariantList providersForQml() const;
    QString status() const { return status_; }
    bool on() const { return on_; }
    bool testing() const { return testing_; }
    QString testResult() const { return testResult_; }
    // Three states: empty when no result is held, otherwise passed or failed. An edit through
    // set() empties it again.
    std::optional<bool> testOK() const { return testOK_; }
    // An empty result becomes an invalid QVariant, which QML sees as undefined, so the view must
    // tell undefined from false.
    QVariant testOKForQml() const { return testOK_ ? QVariant(*testOK_) : QVariant(); }
    QString failure() const { return failure_; }
    // Means that a load has ended, not that it succeeded; read failure() as well.
    bool loaded() const { return loaded_; }
    const QList<CopyGroup>& copyGroups() const { return copyGroups_; }
    QStringList tokens() const { return tokens_; }

    std::optional<Provider> chosen() const;
    std::optional<CopyGroup> copyGroup(const QString& key) const;
    std::optional<CopyRow> copyRow(const QString& key) const;

    QCoro::Task<> load();
    // Changes only what the patch names. An "ai_key" entry is handled by the key store, and the
    // rest goes to the engine. The patch is taken by value because it is altered and must survive
    // the waits.
    QCoro::Task<> set(QJsonObject patch);
    // Tests the settings the engine already holds, with the stored key; edits not yet passed to
    // set() play no part.
    QCoro::Task<> test();
    QCoro::Task<std::optional<Warning>> warningIfNeeded(QString key);
    QCoro::Task<> acknowledgeWarning(QString key);

signals:
    void stateChanged();
    void testChanged();
    void failureChanged();
    void copyChanged();

private:
    Engine& engine();
    AIKeyStore& keys();
    void apply(const QJsonObject& reply);
    void applyCopy(const QJsonObject& reply);
    void setFailure(const QString& text);

    Engine* engine_ = nullptr;
    // Empty until keys() needs it or setKeyStore() fills it.
    std::unique_ptr<AIKeyStore> keys_;
    // Empty means the shared spelling, which load() then waits for.
    std::function<QString(const QString&)> spell_;
    bool enabled_ = false;
    // The same default as in apply(), so a new model and an empty reply agree.
    QString provider_ = QStringLiteral("anthropic");
    QString model_, baseURL_;
    bool hasKey_ = false, needsKey_ = true;
    QString defaultModel_, hint_;
    bool local_ = false;
    QList<Provider> providers_;
    QString status_;
    bool on_ = false;
    bool testing_ = false;
    QString testResult_;
    std::optional<bool> testOK_;
    QString failure_;
    bool loaded_ = false;
    // Survives a copy reply without groups, unlike tokens_.
    QList<CopyGroup> copyGroups_;
    QStringList tokens_;
};
