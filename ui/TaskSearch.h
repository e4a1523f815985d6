#pragma once

#include <QObject>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What a task row shows.
struct TaskRowData {
    Q_GADGET
    QML_VALUE_TYPE(taskRowData)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString category MEMBER category)
    Q_PROPERTY(QString description MEMBER description)
    Q_PROPERTY(QString template MEMBER templateText)
    Q_PROPERTY(QStringList chips MEMBER chips)
    Q_PROPERTY(bool favorite MEMBER favorite)
    Q_PROPERTY(bool edited MEMBER edited)
    Q_PROPERTY(bool active MEMBER active)
    Q_PROPERTY(int useCount MEMBER useCount)
    Q_PROPERTY(QString lastUsed MEMBER lastUsed)
    Q_PROPERTY(bool blocked MEMBER blocked)
    Q_PROPERTY(QString highlightQuery MEMBER highlightQuery)
public:
    QString name;
    QString category;
    QString description;
    QString templateText;
    QStringList chips;
    bool favorite = false;
    bool edited = false;
    bool active = false;
    int useCount = 0;
    QString lastUsed;
    bool blocked = false;
    QString highlightQuery;

    // From a task as the engine words it (name, description, category, chips,
    // favorite, edited, use_count or useCount, options.file_template).
    static TaskRowData fromPreset(const QVariantMap& preset, bool active);

    bool operator==(const TaskRowData&) const = default;
};

// The one task search rule shared by every task list.
class TaskSearch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit TaskSearch(QObject* parent = nullptr) : QObject(parent) {}

    static const QRegularExpression& tokenPattern();
    static QStringList tokenNames(const QString& text);
    static std::optional<int> score(const QString& name, const QString& category, const QString& description,
                                    const QString& templateText, const QStringList& chips, const QString& query);
    static QString trimmedQuery(const QString& query);

    struct Candidate {
        QString name;
        QString category;
        QString description;
        QString templateText;
        QStringList chips;
    };
    // Indices of the matching candidates, best first. Equal scores keep their
    // order, or go by name (plain, case-sensitive) when tiesByName.
    static QList<int> rank(const QList<Candidate>& candidates, const QString& query, bool tiesByName);

    // For QML: the score, or undefined when the task does not match.
    Q_INVOKABLE QVariant scoreOf(const QString& name, const QString& category, const QString& description,
                                 const QString& templateText, const QStringList& chips, const QString& query) const;
    Q_INVOKABLE QStringList tokenNamesIn(const QString& text) const { return tokenNames(text); }
    Q_INVOKABLE QString categorySymbol(const QString& category) const;
    Q_INVOKABLE TaskRowData rowData(const QVariantMap& preset, bool active) const
    {
        return TaskRowData::fromPreset(preset, active);
    }
};

// Category -> symbol of the task's icon tile.
namespace TaskIcon {
QString symbol(const QString& category);
}

// Feature phrase -> symbol of a task mark.
namespace TaskMarkSymbol {
QString symbol(const QString& phrase);
}

// What a task row shows at a given width (thresholds 250, 300, 360, 430).
struct TaskRowParts {
    bool inlineTemplate = false;
    bool marks = false;
    bool category = false;
    bool favorite = false;
    bool templateLine = false;
    bool description = false;
    bool activateSwitch = false;
    bool menu = false;
    bool detailsToggle = false;
    bool operator==(const TaskRowParts&) const = default;
};

struct TaskRowInput {
    bool panel = false;
    bool roomy = false;
    double width = 0;
    QString templateText;
    int chipCount = 0;
    QString category;
    QString description;
    QString noDescriptionText;
    bool hasFavorite = false;
    bool selectable = false;
    bool hasActivate = false;
    bool active = false;
    bool hasMenuAction = false;
    bool hasIsOpen = false;
};

TaskRowParts taskRowParts(const TaskRowInput& in);

// The marks of a line row: at most 6, and the number left out when 7 or more.
struct MarkStrip {
    QStringList shown;
    int more = 0;
    bool operator==(const MarkStrip&) const = default;
};
MarkStrip markStrip(const QStringList& chips, bool panel);

// Name split around the first case-insensitive match of the query.
struct NameRuns {
    QString before;
    QString match;
    QString after;
    bool operator==(const NameRuns&) const = default;
};
NameRuns highlightRuns(const QString& name, const QString& query);

// QML face of the row arithmetic.
class TaskRowLogic : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit TaskRowLogic(QObject* parent = nullptr) : QObject(parent) {}
    // Keys as in TaskRowInput; the result's keys as in TaskRowParts.
    Q_INVOKABLE QVariantMap parts(const QVariantMap& input) const;
    Q_INVOKABLE QVariantMap strip(const QStringList& chips, bool panel) const;
    // Rich text of the name with the match in `accent` and bold.
    Q_INVOKABLE QString highlightedName(const QString& name, const QString& query, const QString& accent) const;
    Q_INVOKABLE QString markSymbol(const QString& phrase) const { return TaskMarkSymbol::symbol(phrase); }
    Q_INVOKABLE QString deleteTitle(const QString& templateText, const QString& name) const
    {
        QString t = templateText;
        return t.replace(QStringLiteral("{name}"), name);
    }
};
