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
    virtual ~AIKeyStore() = default;
    virtual QCoro::Task<bool> exists() = 0;
    virtual QCoro::Task<std::optional<QString>> read() = 0;
    virtual QCoro::Task<bool> save(QString key) = 0;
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
    struct Provider {
        QString key, label, defaultModel, hint;
        bool needsKey = true, local = false, customURL = false;
        bool operator==(const Provider &) const = default;
    };
    struct CopyRow {
        QString key, kind, label, description, descriptionOff, button;
    };
    struct CopyGroup {
        QString key, heading, blurb;
        QList<CopyRow> rows;
    };

    explicit AIModelState(QObject *parent = nullptr);
    ~AIModelState() override;

    void setEngine(Engine *engine) { m_engine = engine; }
    void setKeyStore(std::unique_ptr<AIKeyStore> store);
    // Spelling of the engine's texts (the shared spelling by default).
    void setSpeller(std::function<QString(const QString &)> spell) { m_spell = std::move(spell); }

    bool enabled() const { return m_enabled; }
    QString provider() const { return m_provider; }
    QString model() const { return m_model; }
    QString baseURL() const { return m_baseURL; }
    bool hasKey() const { return m_hasKey; }
    bool needsKey() const { return m_needsKey; }
    QString defaultModel() const { return m_defaultModel; }
    QString hint() const { return m_hint; }
    bool local() const { return m_local; }
    const QList<Provider> &providers() const { return m_providers; }
    QVariantList providersForQml() const;
    QString status() const { return m_status; }
    bool on() const { return m_on; }
    bool testing() const { return m_testing; }
    QString testResult() const { return m_testResult; }
    std::optional<bool> testOK() const { return m_testOK; }
    QVariant testOKForQml() const { return m_testOK ? QVariant(*m_testOK) : QVariant(); }
    QString failure() const { return m_failure; }
    bool loaded() const { return m_loaded; }
    const QList<CopyGroup> &copyGroups() const { return m_copyGroups; }
    QStringList tokens() const { return m_tokens; }

    std::optional<Provider> chosen() const;
    std::optional<CopyGroup> copyGroup(const QString &key) const;
    std::optional<CopyRow> copyRow(const QString &key) const;

    QCoro::Task<> load();
    QCoro::Task<> set(QJsonObject patch);
    QCoro::Task<> test();
    QCoro::Task<std::optional<Warning>> warningIfNeeded(QString key);
    QCoro::Task<> acknowledgeWarning(QString key);

signals:
    void stateChanged();
    void testChanged();
    void failureChanged();
    void copyChanged();

private:
    Engine &engine();
    AIKeyStore &keys();
    void apply(const QJsonObject &reply);
    void applyCopy(const QJsonObject &reply);
    void setFailure(const QString &text);

    Engine *m_engine = nullptr;
    std::unique_ptr<AIKeyStore> m_keys;
    std::function<QString(const QString &)> m_spell;
    bool m_enabled = false;
    QString m_provider = QStringLiteral("anthropic");
    QString m_model, m_baseURL;
    bool m_hasKey = false, m_needsKey = true;
    QString m_defaultModel, m_hint;
    bool m_local = false;
    QList<Provider> m_providers;
    QString m_status;
    bool m_on = false;
    bool m_testing = false;
    QString m_testResult;
    std::optional<bool> m_testOK;
    QString m_failure;
    bool m_loaded = false;
    QList<CopyGroup> m_copyGroups;
    QStringList m_tokens;
};
