#pragma once

#include "TaskRecords.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class Engine;
class QJSEngine;
class QQmlEngine;
class SecretSource;

// The process-wide texts of filename tokens, loaded once from `token_palette`.
class TokenCatalog : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QVariantMap help READ helpMap NOTIFY changed)
    Q_PROPERTY(QVariantMap labels READ labelMap NOTIFY changed)
    Q_PROPERTY(QVariantMap bodies READ bodyMap NOTIFY changed)
    Q_PROPERTY(QVariantMap examples READ exampleMap NOTIFY changed)
public:
    explicit TokenCatalog(Engine& engine, SecretSource* secrets = nullptr, QObject* parent = nullptr);

    static TokenCatalog& shared();
    static TokenCatalog* create(QQmlEngine*, QJSEngine*);

    // Where `has_key` is read from; without one it is false.
    void setSecrets(SecretSource* secrets) { secrets_ = secrets; }

    // Loads the palette unless it is loaded or a load is running; never fails.
    QCoro::Task<> ensureLoaded();
    // For views: the same, started and left to finish.
    Q_INVOKABLE void requestLoad() { ensureLoaded(); }

    const QHash<QString, QString>& help() const { return help_; }
    const QHash<QString, QString>& labels() const { return labels_; }
    const QHash<QString, QString>& bodies() const { return bodies_; }
    const QHash<QString, QString>& examples() const { return examples_; }
    bool isLoading() const { return loading_; }

    // Hover help for a chip text; empty when there is none.
    Q_INVOKABLE QString helpForChipText(const QString& text) const;
    // The template with example values put in; an override (even empty) wins.
    Q_INVOKABLE QString exampleFilename(const QString& fileTemplate, const QVariantMap& overrides = {}) const;
    QString exampleFilename(const QString& fileTemplate, const QHash<QString, QString>& overrides) const;

    // The names inside `{…}` of a text, in order, repeats kept.
    static QStringList tokenNames(const QString& text);

    QVariantMap helpMap() const;
    QVariantMap labelMap() const;
    QVariantMap bodyMap() const;
    QVariantMap exampleMap() const;

signals:
    void changed();

private:
    Engine& engine_;
    SecretSource* secrets_ = nullptr;
    QHash<QString, QString> help_, labels_, bodies_, examples_;
    bool loading_ = false;
};
