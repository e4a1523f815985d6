#pragma once

#include "PrivacyWarningGate.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

#include <optional>

class Engine;
class LoginItem;
class QJsonObject;

// The texts of one "Before you start" check row.
struct OnboardingCheckCopy {
    QString label;
    QString description;
    QString descriptionOff;
    QString button;
    QHash<QString, QString> badges;

    static OnboardingCheckCopy fromRow(const QJsonObject& row);
};

// The state behind the first-run walkthrough: the check texts, the login item,
// the fault-report setting and the three network features. Every value comes
// from the engine or the login-item service; a failed request leaves the
// fields as they were. A network feature changes only through the engine's
// reply, and one with a warning ("ai", "location", "media") is switched on only after
// that warning was confirmed; when the warning cannot be checked it stays off.
class OnboardingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString blurb READ blurb NOTIFY copyChanged)
    Q_PROPERTY(bool loginEnabled READ loginEnabled NOTIFY loginChanged)
    Q_PROPERTY(bool loginNeedsApproval READ loginNeedsApproval NOTIFY loginChanged)
    Q_PROPERTY(QString loginState READ loginState NOTIFY loginChanged)
    Q_PROPERTY(bool reportAutomatic READ reportAutomatic NOTIFY valuesChanged)
    Q_PROPERTY(bool placeLookup READ placeLookup NOTIFY valuesChanged)
    Q_PROPERTY(bool mediaLookup READ mediaLookup NOTIFY valuesChanged)
    Q_PROPERTY(bool aiEnabled READ aiEnabled NOTIFY valuesChanged)
    Q_PROPERTY(bool hasPendingWarning READ hasPendingWarning NOTIFY pendingChanged)
    Q_PROPERTY(Warning pendingWarning READ pendingWarning NOTIFY pendingChanged)
    Q_PROPERTY(bool confirming READ confirming NOTIFY pendingChanged)
    // Why the last feature with a warning stayed off (the warning could not be checked).
    Q_PROPERTY(QString warningFailure READ warningFailure NOTIFY pendingChanged)
public:
    explicit OnboardingModel(QObject* parent = nullptr);

    void setEngine(Engine* engine) { engine_ = engine; }
    void setLoginItem(LoginItem* login) { login_ = login; }

    QString blurb() const { return blurb_; }
    const QHash<QString, OnboardingCheckCopy>& copy() const { return copy_; }
    bool loginEnabled() const { return loginEnabled_; }
    bool loginNeedsApproval() const { return loginNeedsApproval_; }
    QString loginState() const;
    bool reportAutomatic() const { return reportAutomatic_; }
    bool placeLookup() const { return placeLookup_; }
    bool mediaLookup() const { return mediaLookup_; }
    bool aiEnabled() const { return aiEnabled_; }
    bool hasPendingWarning() const { return pending_.has_value(); }
    Warning pendingWarning() const { return pending_.value_or(Warning{}); }
    bool confirming() const { return confirming_; }
    QString warningFailure() const { return warningFailure_; }

    // The warning key a setting waits for before it goes on; "" for none.
    static QString warningKeyFor(const QString& setting);

    // One check row's texts for the view: label, description, descriptionOff,
    // button and badges (a map); every text empty when the row is missing.
    Q_INVOKABLE QVariantMap check(const QString& key) const;

    QCoro::Task<> load();
    void readLogin();
    QCoro::Task<> setNetworkFeature(QString key, bool on);
    // A switch moved by the user: on through the feature's warning, off at once.
    QCoro::Task<> switchFeature(QString key, bool on);
    // The pending warning's card: confirm acknowledges it, then switches the
    // feature on; the card stays until both requests have finished.
    QCoro::Task<> confirmPending();
    Q_INVOKABLE void cancelPending();

    // The walkthrough's start task: the model, then whether this is a beta build.
    Q_INVOKABLE void loadFromQml();
    Q_INVOKABLE void switchFromQml(const QString& key, bool on) { switchFeature(key, on); }
    Q_INVOKABLE void confirmFromQml() { confirmPending(); }

signals:
    void copyChanged();
    void loginChanged();
    void valuesChanged();
    void pendingChanged();

private:
    Engine& engine();
    LoginItem& login();
    void applyNetworkValues(const QJsonObject& values);

    Engine* engine_ = nullptr;
    LoginItem* login_ = nullptr;
    QHash<QString, OnboardingCheckCopy> copy_;
    QString blurb_;
    bool loginEnabled_ = false;
    bool loginNeedsApproval_ = false;
    bool reportAutomatic_ = false;
    bool placeLookup_ = false;
    bool mediaLookup_ = false;
    bool aiEnabled_ = false;
    std::optional<Warning> pending_;
    QString pendingSetting_;
    bool confirming_ = false;
    QString warningFailure_;
};
