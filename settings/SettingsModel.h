#pragma once

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <qcoro/qcorotask.h>

class Engine;
class PlanLink;

// The settings the engine keeps, for the Settings pane. A change shows at
// once and is sent as a one-key patch; the engine's reply replaces the values,
// except those the user edited again since, and a refused change puts the
// control back and keeps the refusal's text.
class SettingsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the Settings pane")
    Q_PROPERTY(QVariantMap values READ valueMap NOTIFY valuesChanged)
    Q_PROPERTY(QVariantMap choices READ choiceMap NOTIFY valuesChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(bool dateOrderMismatch READ dateOrderMismatch NOTIFY dateOrderChanged)
    Q_PROPERTY(QString dateOrderSuggestion READ dateOrderSuggestion NOTIFY dateOrderChanged)
public:
    SettingsModel(Engine& engine, PlanLink* rename, QObject* parent = nullptr);

    QJsonObject values() const { return values_; }
    QVariantMap valueMap() const { return values_.toVariantMap(); }
    QVariantMap choiceMap() const { return choices_.toVariantMap(); }
    QString message() const { return message_; }
    QString failure() const { return failure_; }
    bool loaded() const { return loaded_; }
    bool dateOrderMismatch() const { return dateOrderMismatch_; }
    QString dateOrderSuggestion() const { return dateOrderSuggestion_; }

    Q_INVOKABLE bool flag(const QString& key) const;
    Q_INVOKABLE QString text(const QString& key) const;
    Q_INVOKABLE QString selected(const QString& key) const;
    Q_INVOKABLE bool globalTriggerBool(const QString& trigger, const QString& field) const;
    Q_INVOKABLE QString globalTriggerString(const QString& trigger, const QString& field) const;

    QCoro::Task<> load();
    // Each returns once the engine answered (QML may ignore the task).
    QCoro::Task<> set(QString key, QJsonValue value);
    QCoro::Task<> setGlobalTrigger(QString trigger, QString field, QJsonValue value);
    Q_INVOKABLE void change(const QString& key, const QVariant& value);
    Q_INVOKABLE void changeTrigger(const QString& trigger, const QString& field, const QVariant& value);

    // The privacy warning a network feature needs before it is switched on
    // ("" for a setting that has none). Every path that switches one on asks this.
    static QString warningFor(const QString& settingKey);

    void setMessage(const QString& text);
    void setFailure(const QString& text);

signals:
    void valuesChanged();
    void messageChanged();
    void failureChanged();
    void loadedChanged();
    void dateOrderChanged();

private:
    // One edit in flight: the path it changes and the value it set.
    struct Edit {
        int seq = 0;
        QJsonValue value;
        QJsonValue confirmed; // the value before the first unanswered edit
    };
    // Shows `value` at once and records the edit; returns its number.
    int beginEdit(const QString& path, const QJsonValue& value);
    QCoro::Task<> push(QString path, QJsonObject patch, int seq);
    void applyState(const QJsonObject& reply);
    QJsonValue localValue(const QString& path) const;
    void putLocal(const QString& path, const QJsonValue& value);
    bool mayReplan() const;

    Engine& engine_;
    PlanLink* rename_ = nullptr;
    QJsonObject values_;
    QJsonObject choices_;
    QString message_;
    QString failure_;
    bool loaded_ = false;
    bool dateOrderMismatch_ = false;
    QString dateOrderSuggestion_;
    int nextSeq_ = 0;
    QHash<QString, Edit> pending_; // by path: "key" or "global_review_triggers/trigger/field"
};
