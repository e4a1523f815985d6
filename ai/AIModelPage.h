#pragma once

#include "AIModelState.h"
#include "PrivacyWarningGate.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

// What the AI Model page keeps besides its AIModelState: the texts of the
// model and address fields, the privacy warning waiting for an answer, and
// the actions of the connection card. Each action runs on its own; the
// state's fields change only through the engine's replies.
class AIModelPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AIModelState* state READ state CONSTANT)
    Q_PROPERTY(QString modelName READ modelName WRITE setModelName NOTIFY fieldsChanged)
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY fieldsChanged)
    Q_PROPERTY(bool hasPendingWarning READ hasPendingWarning NOTIFY pendingChanged)
    Q_PROPERTY(Warning pendingWarning READ pendingWarning NOTIFY pendingChanged)
    Q_PROPERTY(QString chosenHint READ chosenHint NOTIFY shownChanged)
    Q_PROPERTY(bool showsURL READ showsURL NOTIFY shownChanged)
    Q_PROPERTY(QString modelNote READ modelNote NOTIFY shownChanged)
    // Counts up whenever the engine's texts or state change, for bindings
    // that call rowText() and groupText().
    Q_PROPERTY(int copyVersion READ copyVersion NOTIFY shownChanged)
public:
    explicit AIModelPage(QObject* parent = nullptr);

    AIModelState* state() { return &state_; }
    QString modelName() const { return modelName_; }
    void setModelName(const QString& text);
    QString url() const { return url_; }
    void setUrl(const QString& text);
    bool hasPendingWarning() const { return pending_.has_value(); }
    Warning pendingWarning() const { return pending_.value_or(Warning{}); }
    QString chosenHint() const;
    bool showsURL() const;
    QString modelNote() const;
    int copyVersion() const { return copyVersion_; }

    // A text of the engine's AI copy: `field` ("label", "description",
    // "description_off", "button") of the row `key`, or `builtIn` when the
    // row does not exist.
    Q_INVOKABLE QString rowText(const QString& key, const QString& field, const QString& builtIn) const;
    // The heading or blurb of a copy group, or `builtIn` without the group.
    Q_INVOKABLE QString groupText(const QString& key, const QString& field, const QString& builtIn) const;

    Q_INVOKABLE void load() { loadTask(); }
    Q_INVOKABLE void switchAI(bool on) { switchTask(on); }
    Q_INVOKABLE void chooseProvider(const QString& key) { chooseProviderTask(key); }
    Q_INVOKABLE void commitURL() { state_.set({{"ai_base_url", url_}}); }
    Q_INVOKABLE void commitModel() { state_.set({{"ai_model", modelName_}}); }
    // True when the field should be emptied: the key, trimmed, is not empty
    // and is being stored.
    Q_INVOKABLE bool saveKey(const QString& typed);
    Q_INVOKABLE void forgetKey() { state_.set({{"ai_key", QString()}}); }
    Q_INVOKABLE void test() { state_.test(); }
    Q_INVOKABLE void confirmWarning() { confirmTask(); }
    Q_INVOKABLE void cancelWarning();

    QCoro::Task<> loadTask();
    QCoro::Task<> switchTask(bool on);
    QCoro::Task<> chooseProviderTask(QString key);
    QCoro::Task<> confirmTask();

signals:
    void fieldsChanged();
    void pendingChanged();
    void shownChanged();

private:
    void refill();

    AIModelState state_;
    QString modelName_, url_;
    std::optional<Warning> pending_;
    int copyVersion_ = 0;
};
