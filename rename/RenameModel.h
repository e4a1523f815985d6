#pragma once

#include "RenameWorkflow.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The rename workflow's model, owned by the application for the life of the process.
class RenameModel : public QObject, public RenameWorkflow {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the application")
    Q_PROPERTY(QStringList paths READ paths NOTIFY pathsChanged)
    Q_PROPERTY(QString statusLine READ statusLine NOTIFY statusLineChanged)
public:
    explicit RenameModel(QObject *parent = nullptr);

    QStringList paths() const { return m_paths; }
    QString statusLine() const { return m_statusLine; }

    QCoro::Task<> start() override;
    Q_INVOKABLE void add(const QStringList &paths) override;
    Q_INVOKABLE void clear();

signals:
    void pathsChanged();
    void statusLineChanged();

private:
    QStringList m_paths;
    QString m_statusLine = QStringLiteral("Drop a folder to begin.");
};
