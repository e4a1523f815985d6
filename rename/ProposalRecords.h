#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <optional>

// Value records of a proposal. Each is built from one engine dictionary and never
// fails: a missing key or a value of another JSON type takes the field's default.

// One reason a file is flagged. Identified by `code`.
struct Concern {
    Q_GADGET
    QML_VALUE_TYPE(concern)
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString severity MEMBER severity)
    Q_PROPERTY(QString message MEMBER message)
public:
    Concern() = default;
    explicit Concern(const QJsonObject& dict);

    QString code;
    QString severity;
    QString message;

    bool operator==(const Concern& o) const = default;
};

// One file of a proposal.
struct PlanItem {
    Q_GADGET
    QML_VALUE_TYPE(planItem)
    Q_PROPERTY(QString id READ idText)
    Q_PROPERTY(QString original MEMBER original)
    Q_PROPERTY(QString newName MEMBER newName)
    Q_PROPERTY(bool dated READ dated)
    Q_PROPERTY(QString date READ dateText)
    Q_PROPERTY(QString source MEMBER source)
    Q_PROPERTY(QString confidence MEMBER confidence)
    Q_PROPERTY(bool needsReview MEMBER needsReview)
    Q_PROPERTY(bool ambiguous MEMBER ambiguous)
    Q_PROPERTY(QString evidence MEMBER evidence)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QVariant size READ sizeValue)
    Q_PROPERTY(QString relDir MEMBER relDir)
    Q_PROPERTY(QString sourcePath MEMBER sourcePath)
    Q_PROPERTY(QVariantList concerns READ concernList)
    Q_PROPERTY(QString docClass MEMBER docClass)
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QStringList reviewReasons MEMBER reviewReasons)
public:
    PlanItem() = default;
    explicit PlanItem(const QJsonObject& dict);

    QUuid id = QUuid::createUuid();
    QString original;
    QString newName;
    std::optional<QString> date; // absent: the file is undated
    QString source;
    QString confidence;
    bool needsReview = false;
    bool ambiguous = false;
    QString evidence;
    QString kind;
    std::optional<qint64> size;
    QString relDir;
    QString sourcePath;
    QList<Concern> concerns;
    QString docClass;
    QString key;
    QStringList reviewReasons;

    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    bool dated() const { return date.has_value(); }
    QString dateText() const { return date.value_or(QString()); }
    QVariant sizeValue() const { return size ? QVariant(double(*size)) : QVariant(); }
    QVariantList concernList() const;
    // The same file with the same fields, whatever the two ids.
    bool sameFields(const PlanItem& other) const;

    bool operator==(const PlanItem& o) const = default;
};

// A task the engine suggests for the batch. Identified by `task`.
struct TaskSuggestion {
    Q_GADGET
    QML_VALUE_TYPE(taskSuggestion)
    Q_PROPERTY(QString task MEMBER task)
    Q_PROPERTY(double score MEMBER score)
    Q_PROPERTY(int matched READ matchedInt)
    Q_PROPERTY(int total READ totalInt)
    Q_PROPERTY(QString signal MEMBER signal)
    Q_PROPERTY(QString what MEMBER what)
    Q_PROPERTY(bool active MEMBER active)
    Q_PROPERTY(QString blocked MEMBER blocked)
public:
    TaskSuggestion() = default;
    explicit TaskSuggestion(const QJsonObject& dict);

    QString task;
    double score = 0;
    qint64 matched = 0;
    qint64 total = 0;
    QString signal;
    QString what;
    bool active = false;
    QString blocked;

    int matchedInt() const { return int(matched); }
    int totalInt() const { return int(total); }
};

// Where the rename workflow stands. Two failed phases are equal only with equal messages.
struct Phase {
    enum Kind { Failed, Idle, Scanning, Ready, Running, Finished, Cancelled };

    Kind kind = Idle;
    QString message; // only for Failed

    static Phase failed(const QString& message) { return {Failed, message}; }
    bool operator==(const Phase& o) const { return kind == o.kind && (kind != Failed || message == o.message); }
};

// The rows of a reply value; empty unless it is a list of dictionaries.
QList<PlanItem> planItemsFrom(const QJsonValue& value);
// `candidates` of a `suggestions` dictionary; empty when either level is of another type.
QList<TaskSuggestion> suggestionsFrom(const QJsonValue& value);
