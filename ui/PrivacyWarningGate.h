#pragma once

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class Engine;

// An engine-supplied warning shown before a feature that sends data off this
// computer is switched on.
struct Warning {
    Q_GADGET
    QML_VALUE_TYPE(warning)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString lede MEMBER lede)
    Q_PROPERTY(QStringList points MEMBER points)
    Q_PROPERTY(QString confirm MEMBER confirm)
    Q_PROPERTY(QString cancel MEMBER cancel)
public:
    QString title;
    QString lede;
    QStringList points;
    QString confirm = QStringLiteral("I understand");
    QString cancel = QStringLiteral("Not now");

    static Warning fromReply(const QJsonObject& result);
    bool operator==(const Warning&) const = default;
};

// The answer of warning_state: a warning, none, or a failure (then the
// feature must stay off).
struct WarningCheck {
    std::optional<Warning> warning;
    std::optional<QString> failure;
};

namespace Warnings {
QCoro::Task<WarningCheck> warningIfNeeded(Engine& engine, QString key);
// The reply and any failure are ignored.
QCoro::Task<> acknowledgeWarning(Engine& engine, QString key);
// The warning a setting waits for before it goes on, the same on every path
// that switches it: "location" for place_lookup, "ai" for ai_enabled,
// "media" for media_lookup; "" for any other setting.
QString keyForSetting(const QString& setting);
// A warning point as styled text: *em* and **strong** (or _ and __) become
// emphasis; everything else, links included, is plain text.
QString pointMarkup(const QString& point);
} // namespace Warnings

// The gate a page runs when the user turns a gated feature on: asks the
// engine, holds the pending warning for the card, and emits switchOn() only
// when no warning is due or the user confirmed it. When the engine cannot say,
// the feature stays off and `failure` holds the reason.
class PrivacyWarningGate : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY stateChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY stateChanged)
    Q_PROPERTY(Warning warning READ warning NOTIFY stateChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY stateChanged)
public:
    explicit PrivacyWarningGate(QObject* parent = nullptr);

    QString key() const { return key_; }
    void setKey(const QString& key);
    bool checking() const { return checking_; }
    bool pending() const { return pending_.has_value(); }
    Warning warning() const { return pending_.value_or(Warning{}); }
    QString failure() const { return failure_; }

    void setEngine(Engine* engine) { engine_ = engine; }

    Q_INVOKABLE void turnOn();
    Q_INVOKABLE void confirm();
    Q_INVOKABLE void cancel();

    QCoro::Task<> turnOnTask();
    QCoro::Task<> confirmTask();

signals:
    void keyChanged();
    void stateChanged();
    void switchOn();

private:
    Engine& engine();
    QString key_;
    Engine* engine_ = nullptr;
    bool checking_ = false;
    std::optional<Warning> pending_;
    QString failure_;
};

// Styled text of a warning point for QML (emphasis only, links as plain text).
class WarningText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit WarningText(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString markup(const QString& point) const { return Warnings::pointMarkup(point); }
};
