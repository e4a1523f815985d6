#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

class Engine;

// The version the engine reports, for the settings page and the walkthrough.
class Updates : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString displayVersion READ displayVersion NOTIFY versionChanged)
    Q_PROPERTY(bool beta READ beta NOTIFY versionChanged)
    Q_PROPERTY(QString version READ version NOTIFY versionChanged)
public:
    static Updates &shared();
    explicit Updates(Engine &engine, QString bundleVersion, QObject *parent = nullptr);

    QString displayVersion() const { return m_displayVersion; }
    bool beta() const { return m_beta; }
    // The engine's version text, else this build's own version, else "unknown".
    QString version() const;

    // Asks the engine once a non-empty version has arrived; failures are silent.
    QCoro::Task<> loadDisplayVersion();

signals:
    void versionChanged();

private:
    Engine &m_engine;
    QString m_bundleVersion;
    QString m_displayVersion;
    bool m_beta = false;
};
