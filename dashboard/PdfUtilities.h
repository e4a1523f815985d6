#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class Engine;
class QQmlEngine;
class QJSEngine;

// One PDF utility the engine offers. A utility that names a task runs
// through Rename Files with it; any other runs here on chosen files.
struct PdfUtility {
    Q_GADGET
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(QString op MEMBER op)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString task MEMBER task)
    Q_PROPERTY(QString icon READ icon)
    Q_PROPERTY(QString promptTitle READ promptTitleText)
    Q_PROPERTY(QString promptKind READ promptKind)
public:
    PdfUtility() = default;
    explicit PdfUtility(const QJsonObject& row);

    QString op, label, description, task;
    QString id() const { return op; }
    QString icon() const;
    std::optional<QString> promptTitle() const;
    QString promptTitleText() const { return promptTitle().value_or(QString()); }
    // What the prompt asks for: "size" (a whole number of MB), "text",
    // "password", "newPassword" (with a confirmation), or "none".
    QString promptKind() const;
};

// The engine's utilities, asked for once per process while the list is empty.
class UtilityCatalog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantList utilities READ utilityList NOTIFY utilitiesChanged)
public:
    static UtilityCatalog& shared();
    static UtilityCatalog* create(QQmlEngine*, QJSEngine*);
    explicit UtilityCatalog(Engine& engine, QObject* parent = nullptr);

    const QList<PdfUtility>& utilities() const { return utilities_; }
    QVariantList utilityList() const;

    // Fills the list from the engine when it is empty and no load is under
    // way; a failure leaves it empty, without a message.
    QCoro::Task<> ensureLoaded();
    Q_INVOKABLE void requestLoad() { ensureLoaded(); }

signals:
    void utilitiesChanged();

private:
    Engine& engine_;
    QList<PdfUtility> utilities_;
    bool loading_ = false;
};

// Runs a direct utility with `pdf_tool` and follows the job with
// `pdf_tool_status` until it ends; `status` says what happened.
class PdfToolRunner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString status READ status NOTIFY statusChanged)
    Q_PROPERTY(bool working READ working NOTIFY workingChanged)
public:
    explicit PdfToolRunner(QObject* parent = nullptr);
    PdfToolRunner(Engine& engine, QObject* parent = nullptr);

    QString status() const { return status_; }
    bool working() const { return working_; }
    void setPollInterval(std::chrono::milliseconds interval) { pollInterval_ = interval; }

    // `argValue` is the prompt's value, taken as it was when Run was pressed.
    QCoro::Task<> run(QString op, QStringList paths, QString argValue);
    Q_INVOKABLE void requestRun(const QString& op, const QStringList& paths, const QString& argValue)
    {
        run(op, paths, argValue);
    }

    // The whole text as a whole number of MB above 0, else nothing.
    static std::optional<qint64> megabytesFrom(const QString& text);
    // The line for a finished job's `results`.
    static QString summarise(const QString& op, const QJsonObject& status);

signals:
    void statusChanged();
    void workingChanged();

private:
    void setStatus(const QString& text);
    // One run more (true) or one fewer (false).
    void setWorking(bool on);

    Engine& engine_;
    QString status_;
    bool working_ = false;
    int running_ = 0; // runs whose request or job is still out
    std::chrono::milliseconds pollInterval_{250};
};

// The value prompt of a direct utility: which utility, on which files, and
// what was typed. Run hands the values as they are at that moment to the
// runner; every way of closing clears what was typed.
class PdfToolPrompt : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)
    Q_PROPERTY(QString op READ op NOTIFY openChanged)
    Q_PROPERTY(QString kind READ kind NOTIFY openChanged)
    Q_PROPERTY(QString title READ title NOTIFY openChanged)
    Q_PROPERTY(QStringList paths READ paths NOTIFY openChanged)
    Q_PROPERTY(QString value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(QString confirmation READ confirmation WRITE setConfirmation NOTIFY valueChanged)
    Q_PROPERTY(QString problem READ problem NOTIFY valueChanged)
    Q_PROPERTY(PdfToolRunner* runner READ runner WRITE setRunner NOTIFY runnerChanged)
public:
    explicit PdfToolPrompt(QObject* parent = nullptr) : QObject(parent) {}

    bool isOpen() const { return utility_.has_value(); }
    QString op() const { return utility_ ? utility_->op : QString(); }
    QString kind() const { return utility_ ? utility_->promptKind() : QString(); }
    QString title() const;
    QStringList paths() const { return paths_; }
    QString value() const { return value_; }
    void setValue(const QString& v);
    QString confirmation() const { return confirmation_; }
    void setConfirmation(const QString& v);
    // Why Run is refused, once something was tried; "" when it may run.
    QString problem() const { return problem_; }
    PdfToolRunner* runner() const { return runner_; }
    void setRunner(PdfToolRunner* r);

    // Files known for a direct utility: a utility that asks for nothing runs
    // at once; any other opens the prompt empty.
    Q_INVOKABLE void begin(const QVariant& utility, const QStringList& paths);
    // Run: refused with `problem` while the value is not acceptable;
    // otherwise runs with the values of this moment and closes.
    Q_INVOKABLE bool accept();
    // Cancel, Escape or the dialog going away.
    Q_INVOKABLE void dismiss();

    // Why `value` (and `confirmation`) cannot run `kind`; "" when they can.
    static QString problemWith(const QString& kind, const QString& value, const QString& confirmation);

signals:
    void openChanged();
    void valueChanged();
    void runnerChanged();

private:
    void close();

    PdfToolRunner* runner_ = nullptr;
    std::optional<PdfUtility> utility_;
    QStringList paths_;
    QString value_, confirmation_, problem_;
};
