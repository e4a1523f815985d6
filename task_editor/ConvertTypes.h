#pragma once

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class Engine;
#include "PresetsModel.h"
class QJSEngine;
class QQmlEngine;

// The task's choice of file types to convert to PDF ("convert_types"): an empty
// list stands for every type the engine converts.
namespace converttypes {

struct Group {
    QString label;
    QStringList extensions;
    bool operator==(const Group&) const = default;
};

// The groups of a `convert_file_types` reply, in the order sent; none when the
// reply's `groups` is not a list of objects.
QList<Group> groupsFrom(const QJsonValue& groups);
// Every extension of the groups, in order (repeats kept).
QStringList allExtensions(const QList<Group>& groups);
// The types converted: the stored list, or all of them when it is empty.
QStringList chosen(const QStringList& all, const QStringList& stored);
// "All types", "3 of 12 types" or "No types", counting the listed types chosen;
// empty while the catalogue is.
QString summary(const QStringList& all, const QStringList& stored);
// The list to store after a box is ticked or unticked: [] when every type is
// ticked, else the ticked types sorted (unlisted entries kept). Nothing when
// the click would leave no listed type ticked, since that list would read as all.
std::optional<QStringList> afterClick(const QStringList& all, const QStringList& stored, const QString& ext, bool on);

} // namespace converttypes

// The process-wide list of file types the engine converts, loaded once.
class ConvertTypesCatalog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // [{label, extensions}]
    Q_PROPERTY(QVariantList groups READ groupList NOTIFY changed)
public:
    explicit ConvertTypesCatalog(Engine& engine, QObject* parent = nullptr);

    static ConvertTypesCatalog& shared();
    // Replaces the shared catalogue (tests, before any view asks for it).
    static void setShared(ConvertTypesCatalog* catalog);
    static ConvertTypesCatalog* create(QQmlEngine*, QJSEngine*);

    // Loads unless groups are here or a load is running; a failure leaves the
    // catalogue as it was, and the next call tries again. Never fails.
    QCoro::Task<> ensureLoaded();
    Q_INVOKABLE void requestLoad() { ensureLoaded(); }

    const QList<converttypes::Group>& groups() const { return groups_; }
    QVariantList groupList() const;

    Q_INVOKABLE QString summary(PresetsModel* model) const;
    Q_INVOKABLE bool isTicked(PresetsModel* model, const QString& ext) const;
    // Stores the task's choice after a click; false (nothing stored) when refused.
    Q_INVOKABLE bool setExtension(PresetsModel* model, const QString& ext, bool on) const;

signals:
    void changed();

private:
    QStringList stored(const PresetsModel* model) const;

    Engine& engine_;
    QList<converttypes::Group> groups_;
    bool loading_ = false;
};
