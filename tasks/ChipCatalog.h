#pragma once

#include <QHash>
#include <QObject>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class Engine;
class QJSEngine;
class QQmlEngine;

// The engine's explanations of task chips, loaded once from `chip_help`.
class ChipCatalog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantMap help READ helpMap NOTIFY changed)
public:
    explicit ChipCatalog(Engine& engine, QObject* parent = nullptr);

    static ChipCatalog& shared();
    static ChipCatalog* create(QQmlEngine*, QJSEngine*);

    // Loads the explanations unless they are loaded or a load is running; never fails.
    QCoro::Task<> ensureLoaded();
    // For views: the same, started and left to finish.
    Q_INVOKABLE void requestLoad() { ensureLoaded(); }

    const QHash<QString, QString>& help() const { return help_; }
    bool isLoading() const { return loading_; }
    QVariantMap helpMap() const;

signals:
    void changed();

private:
    Engine& engine_;
    QHash<QString, QString> help_;
    bool loading_ = false;
};
