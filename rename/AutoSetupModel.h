/*
 * Declares the value types read from the engine's replies and the QObject that QML pages bind to.
 * Each value type pairs fromJson(), which tolerates missing or mistyped fields, with toMap(),
 * which hands it to QML. Pages read the model through properties and act through the invokable
 * methods, some of which start a coroutine and return at once; results show up later through the
 * change signals. The coroutines are public too, so C++ callers can await them.
 */
#pragma once

#include "PrivacyWarningGate.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class Engine;
class TokenCatalog;

// One naming choice of a step.
struct AutoOption {
    // "template" and "requires" are C++ keywords, so those two JSON fields need other member
    // names.
    QString key, label, fileTemplate, requiresKey, example; // requiresKey: the setting the option needs
    static AutoOption fromJson(const QJsonObject& o);
    QVariantMap toMap() const;
    bool operator==(const AutoOption&) const = default;
};

// One question of the set-up: a file class and its naming choices.
struct AutoStep {
    QString key, label;
    QStringList classes;
    // Used when the reply names no symbol.
    QString symbol = QStringLiteral("doc");
    QString question, note;
    QList<AutoOption> options;
    QHash<QString, QString> examples;
    bool present = false;
    static AutoStep fromJson(const QJsonObject& o);
    QVariantMap toMap() const;
    bool operator==(const AutoStep&) const = default;
};

// What an option's setting needs.
struct AutoRequirement {
    // key, in contrast to the hash key in requirements_, is read from the object's own "key"
    // field. An empty warning means that the engine names none.
    QString key, warning, label, noteOff, noteOn;
    static AutoRequirement fromJson(const QJsonObject& o);
    QVariantMap toMap() const;
    bool operator==(const AutoRequirement&) const = default;
};

// One row of the summary.
struct AutoPlanRow {
    QString step, label, fileTemplate, example;
    // Keep this default in line with the one in fromJson().
    bool inherited = true;
    static AutoPlanRow fromJson(const QJsonObject& o);
    QVariantMap toMap() const;
    bool operator==(const AutoPlanRow&) const = default;
};

// One bullet of the intro page: a symbol with a heading and a line of detail.
struct AutoIntroPoint {
    QString symbol = QStringLiteral("circle");
    QString heading, detail;
    static AutoIntroPoint fromJson(const QJsonObject& o);
    QVariantMap toMap() const;
    bool operator==(const AutoIntroPoint&) const = default;
};

// The state behind one showing of the automatic set-up: the engine's questions
// about the batch, the user's answers, the plan they would give, and the page
// the card shows. One model per gate request.
class AutoSetupModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString task READ task WRITE setTask NOTIFY taskChanged)
    Q_PROPERTY(QVariantList steps READ stepList NOTIFY loadedChanged)
    Q_PROPERTY(int stepCount READ stepCount NOTIFY loadedChanged)
    Q_PROPERTY(QString introTitle READ introTitle NOTIFY loadedChanged)
    Q_PROPERTY(QString introLede READ introLede NOTIFY loadedChanged)
    Q_PROPERTY(QString introBody READ introBody NOTIFY loadedChanged)
    Q_PROPERTY(QVariantList introPoints READ introPointList NOTIFY loadedChanged)
    Q_PROPERTY(QVariantMap finish READ finish NOTIFY loadedChanged)
    Q_PROPERTY(QVariantMap buttons READ buttons NOTIFY loadedChanged)
    Q_PROPERTY(QStringList finishColumns READ finishColumns NOTIFY loadedChanged)
    Q_PROPERTY(QVariantMap answers READ answerMap NOTIFY answersChanged)
    Q_PROPERTY(QVariantMap customs READ customMap NOTIFY customsChanged)
    Q_PROPERTY(QVariantList planRows READ planRowList NOTIFY planChanged)
    Q_PROPERTY(int ruleCount READ ruleCount NOTIFY planChanged)
    Q_PROPERTY(bool placeLookup READ placeLookup NOTIFY placeLookupChanged)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // Pages: 0 intro, 1..N questions, N + 1 summary.
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(bool onFinish READ onFinish NOTIFY stepChanged)
    Q_PROPERTY(QVariantMap current READ currentMap NOTIFY stepChanged)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY stepChanged)
    Q_PROPERTY(QString nextLabel READ nextLabel NOTIFY stepChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(bool hasPending READ hasPending NOTIFY pendingChanged)
    Q_PROPERTY(Warning pendingWarning READ pendingWarning NOTIFY pendingChanged)
public:
    explicit AutoSetupModel(QObject* parent = nullptr);
    // The engine is kept as a plain pointer and must outlive the model and its running calls. The
    // catalogue may go first or be null; previews are then empty.
    AutoSetupModel(Engine& engine, TokenCatalog* catalog, QObject* parent = nullptr);

    // The gate's question: whether the set-up is due for `task`.
    static QCoro::Task<bool> isDue(Engine& engine, QString task);

    // Where the calls go and where previews take token examples (tests).
    void setEngine(Engine* engine) { engine_ = engine; }
    // Defined in the .cpp, where TokenCatalog is a complete type, as the assignment to the
    // QPointer needs it.
    void setCatalog(TokenCatalog* catalog);

    QString task() const { return task_; }
    void setTask(const QString& task);

    // Coroutine parameters are taken by value here and below: a reference could dangle once the
    // caller has gone on and the coroutine resumes.
    QCoro::Task<> load(QStringList paths);
    Q_INVOKABLE void startLoad(const QStringList& paths);
    QCoro::Task<> loadPlan();
    // True once the engine has accepted the answers; it neither guards against a second run nor
    // ends the set-up, both of which are left to advanceOrSave().
    QCoro::Task<bool> save();
    QCoro::Task<> readPlaceLookup();
    QCoro::Task<> turnOn(QString key);

    // Button text by key; the fallback covers missing and empty entries.
    Q_INVOKABLE QString word(const QString& key, const QString& fallback) const;
    Q_INVOKABLE QString finishWord(const QString& key, const QString& fallback) const;
    QStringList finishColumns() const;
    std::optional<AutoRequirement> requirement(const AutoOption& option) const;
    bool needsTurningOn(const AutoOption& option) const;
    // For the pages: the requirement's note while it applies, else "".
    Q_INVOKABLE QString requirementNote(const QString& stepKey, const QString& optionKey) const;

    // Answers of the pages.
    Q_INVOKABLE void chooseCustom(const QString& stepKey);
    Q_INVOKABLE void setCustom(const QString& stepKey, const QString& text);
    // Example file name for the step's custom template, using the step's own examples ahead of the
    // catalogue's. Empty while there is no template.
    Q_INVOKABLE QString preview(const QString& stepKey) const;
    Q_INVOKABLE void pick(const QString& stepKey, const QString& optionKey);
    QCoro::Task<> pickTask(QString stepKey, QString optionKey);
    // Does nothing unless a warning is waiting for consent.
    Q_INVOKABLE void acceptPending();
    QCoro::Task<> acceptPendingTask();
    Q_INVOKABLE void cancelPending();
    // The page's skip button: the step keeps its everyday naming.
    Q_INVOKABLE void skipStep(const QString& stepKey);

    // Navigation.
    Q_INVOKABLE void advance();
    Q_INVOKABLE void back();
    Q_INVOKABLE void skipRest();
    // The main button: moves one page on, or saves on the summary.
    Q_INVOKABLE void primary();
    QCoro::Task<> advanceOrSave();
    // Ends the set-up without saving and tells the engine that it was skipped. Ignored during a
    // save.
    Q_INVOKABLE void close();
    QCoro::Task<> closeTask();
    // "current", "passed" or "ahead" for the dot of step `index` (0-based).
    Q_INVOKABLE QString dotState(int index) const;

    const QList<AutoStep>& steps() const { return steps_; }
    int stepCount() const { return int(steps_.size()); }
    QString introTitle() const { return introTitle_; }
    QString introLede() const { return introLede_; }
    QString introBody() const { return introBody_; }
    const QList<AutoIntroPoint>& introPoints() const { return introPoints_; }
    QVariantMap finish() const { return finish_; }
    QVariantMap buttons() const;
    const QHash<QString, AutoRequirement>& requirements() const { return requirements_; }
    const QHash<QString, QString>& answers() const { return answers_; }
    const QHash<QString, QString>& customs() const { return customs_; }
    const QList<AutoPlanRow>& planRows() const { return planRows_; }
    int ruleCount() const { return ruleCount_; }
    bool placeLookup() const { return placeLookup_; }
    QString failure() const { return failure_; }
    bool loaded() const { return loaded_; }
    int step() const { return step_; }
    // With 3 steps the summary is page 4. Before loading, stepCount() is 0 and step_ is 0, so this
    // is false and the intro shows.
    bool onFinish() const { return step_ == stepCount() + 1; }
    std::optional<AutoStep> current() const;
    QString headerTitle() const;
    QString nextLabel() const;
    bool saving() const { return saving_; }
    bool hasPending() const { return pending_.has_value(); }
    // An empty Warning when nothing is pending; check hasPending first.
    Warning pendingWarning() const { return pending_ ? pending_->warning : Warning{}; }
    bool ended() const { return ended_; }

    QVariantList stepList() const;
    QVariantList introPointList() const;
    QVariantMap answerMap() const;
    QVariantMap customMap() const;
    QVariantList planRowList() const;
    QVariantMap currentMap() const;

signals:
    void taskChanged();
    void loadedChanged();
    void answersChanged();
    void customsChanged();
    void planChanged();
    void placeLookupChanged();
    void failureChanged();
    void stepChanged();
    void savingChanged();
    void pendingChanged();
    // The set-up ended (saved, or closed); emitted once.
    void done();

private:
    // A pick held back until the user has agreed to its warning. It stores keys instead of
    // pointers, because steps_ may be replaced meanwhile.
    struct Pending {
        Warning warning;
        QString step, option;
        // The step's counter at the time of the pick; the answer is recorded only if it still
        // matches.
        int generation = 0;
    };
    const AutoStep* stepByKey(const QString& key) const;
    const AutoOption* optionOf(const QString& stepKey, const QString& optionKey) const;
    QString warningKeyFor(const AutoOption& option) const;
    void setAnswer(const QString& stepKey, const QString& answer);
    void removeAnswer(const QString& stepKey);
    // Starts a new choice on the step and makes older ones stale. The hash creates a missing
    // counter as 0, so the first call returns 1, and an untouched step reads as 0.
    int bump(const QString& stepKey) { return ++generation_[stepKey]; }
    void setStep(int step);
    void setSaving(bool saving);
    void end();
    QJsonObject answersParams() const;
    void readSettingsReply(const QJsonObject& result);

    Engine* engine_;
    // Becomes null by itself when the catalogue is destroyed.
    QPointer<TokenCatalog> catalog_;
    QString task_;
    QList<AutoStep> steps_;
    QString introTitle_, introLede_, introBody_;
    QList<AutoIntroPoint> introPoints_;
    QVariantMap finish_;
    QHash<QString, QString> buttons_;
    QHash<QString, AutoRequirement> requirements_;
    // Both are keyed by step. answers_ holds an option key or "custom"; customs_ holds templates
    // and keeps them when the user switches to an option, so they are still there on return.
    QHash<QString, QString> answers_, customs_;
    // Counters only go up and are not reset by a load, so a pick from before it cannot match by
    // chance.
    QHash<QString, int> generation_;
    QList<AutoPlanRow> planRows_;
    int ruleCount_ = 0;
    // The last value the engine reported, and off until it has reported one.
    bool placeLookup_ = false;
    // The engine's text for the last failed save.
    QString failure_;
    bool loaded_ = false;
    // Moves through setStep(), which emits the signal the page properties depend on.
    int step_ = 0;
    bool saving_ = false;
    bool closing_ = false;
    bool ended_ = false;
    // True from consent to a warning until the setting call has returned.
    bool accepting_ = false;
    std::optional<Pending> pending_;
};
