/*
 * Keeps the figures from the engine's latest good reply for one date range and offers them to QML
 * as properties and to C++ as typed accessors. Control starts at load() or startLoad(); the reply
 * passes through apply() into the members, and the list getters turn those into QVariantLists when
 * read. The figures share the changed() signal, while range, failure and loaded each have their
 * own. Since a failed load leaves the figures alone, a failure and old counts can stand side by
 * side.
 */
#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class Engine;

// One labelled count: a point of the activity series, a ranked row or a
// confidence level. `id` is fresh for every slice built.
struct Slice {
    QString id, label, sub;
    int value = 0;

    static Slice fromJson(const QJsonObject& o);
    QVariantMap toMap() const;
};

// The Insights pane's view of what the engine counted from its journal for
// one date range.
class InsightsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString range READ range WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(QVariantList ranges READ ranges NOTIFY changed)
    Q_PROPERTY(QString rangeLabel READ rangeLabel NOTIFY changed)
    Q_PROPERTY(QString updated READ updated NOTIFY changed)
    Q_PROPERTY(int files READ files NOTIFY changed)
    Q_PROPERTY(int runs READ runs NOTIFY changed)
    Q_PROPERTY(int renamed READ renamed NOTIFY changed)
    Q_PROPERTY(int copied READ copied NOTIFY changed)
    Q_PROPERTY(QString timeSaved READ timeSaved NOTIFY changed)
    Q_PROPERTY(QString timeBasis READ timeBasis NOTIFY changed)
    Q_PROPERTY(QVariantList points READ pointList NOTIFY changed)
    Q_PROPERTY(QString granularity READ granularity NOTIFY changed)
    Q_PROPERTY(QVariantList hours READ hourList NOTIFY changed)
    Q_PROPERTY(QString peak READ peak NOTIFY changed)
    Q_PROPERTY(QVariantList kinds READ kindList NOTIFY changed)
    Q_PROPERTY(QVariantList extensions READ extensionList NOTIFY changed)
    Q_PROPERTY(int dated READ dated NOTIFY changed)
    Q_PROPERTY(int flagged READ flagged NOTIFY changed)
    Q_PROPERTY(QVariantList evidence READ evidenceList NOTIFY changed)
    Q_PROPERTY(QVariantList confidence READ confidenceList NOTIFY changed)
    Q_PROPERTY(QVariantList classes READ classList NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY failureChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)

public:
    // On the process-wide engine link; each Insights pane makes its own.
    explicit InsightsModel(QObject* parent = nullptr);
    // The engine is held by reference, so it must outlive the model.
    explicit InsightsModel(Engine& engine, QObject* parent = nullptr);

    QString range() const { return range_; }
    void setRange(const QString& range);
    QVariantList ranges() const { return ranges_; }
    QString rangeLabel() const { return rangeLabel_; }
    QString updated() const { return updated_; }
    int files() const { return files_; }
    int runs() const { return runs_; }
    int renamed() const { return renamed_; }
    int copied() const { return copied_; }
    QString timeSaved() const { return timeSaved_; }
    QString timeBasis() const { return timeBasis_; }
    // The accessors that return const references show the model's own lists, whose contents the
    // next good load replaces; copy what has to survive that.
    const QList<Slice>& points() const { return points_; }
    QString granularity() const { return granularity_; }
    const QList<int>& hours() const { return hours_; }
    QString peak() const { return peak_; }
    const QList<Slice>& kinds() const { return kinds_; }
    const QList<Slice>& extensions() const { return extensions_; }
    int dated() const { return dated_; }
    int flagged() const { return flagged_; }
    const QList<Slice>& evidence() const { return evidence_; }
    const QList<Slice>& confidence() const { return confidence_; }
    const QList<Slice>& classes() const { return classes_; }
    // Either count is enough: 0 files with 3 dated documents is data, while rows in kinds alone
    // are not.
    bool hasData() const { return files_ > 0 || dated_ > 0; }
    QString failure() const { return failure_; }
    bool loaded() const { return loaded_; }

    // Builds a new list at each read, so a binding that indexes it repeatedly converts every slice
    // again.
    QVariantList pointList() const { return listOf(points_); }
    // The hours are plain ints, not slices, so this cannot go through listOf().
    QVariantList hourList() const;
    QVariantList kindList() const { return listOf(kinds_); }
    QVariantList extensionList() const { return listOf(extensions_); }
    QVariantList evidenceList() const { return listOf(evidence_); }
    QVariantList confidenceList() const { return listOf(confidence_); }
    QVariantList classList() const { return listOf(classes_); }

    // Asks the engine for the current range and applies the reply; a failure
    // goes to `failure` and leaves the counts as they were.
    QCoro::Task<> load();
    // Returns nothing to wait on, so a caller learns the outcome only from loaded, failure and the
    // figures.
    Q_INVOKABLE void startLoad();

signals:
    void rangeChanged();
    void changed();
    void failureChanged();
    void loadedChanged();

private:
    static QVariantList listOf(const QList<Slice>& slices);
    void apply(const QJsonObject& reply);

    Engine& engine_;
    // The range that the first request carries if setRange() is not called before it.
    QString range_ = QStringLiteral("all");
    QVariantList ranges_;
    QString rangeLabel_, updated_;
    int files_ = 0, runs_ = 0, renamed_ = 0, copied_ = 0;
    QString timeSaved_, timeBasis_;
    QList<Slice> points_;
    // Also the fallback when a reply carries no granularity.
    QString granularity_ = QStringLiteral("month");
    // Empty before the first load and whenever one value in the reply is not an integer, so check
    // the size before indexing by hour.
    QList<int> hours_;
    QString peak_;
    QList<Slice> kinds_, extensions_;
    int dated_ = 0, flagged_ = 0;
    QList<Slice> evidence_, confidence_, classes_;
    QString failure_;
    // Turns true when the first load ends, even if that load failed; it does not mean that there
    // are figures.
    bool loaded_ = false;
};
