#pragma once

#include "Engine.h"
#include "SubprocessTransport.h"

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// The real engine as a child process (DATEWRIGHT_ENGINE) over its own settings
// folder, which outlives the link so that a later session can reopen it.
class EngineSession {
public:
    // True when the test run names the engine's executable.
    static bool available() { return !program().isEmpty(); }
    static QString program() { return qEnvironmentVariable("DATEWRIGHT_ENGINE"); }

    explicit EngineSession(const QString &settingsDir) : m_settingsDir(settingsDir) {}
    EngineSession() : m_settingsDir(m_own.path()) {}

    const QString &settingsDir() const { return m_settingsDir; }
    Engine &engine() { return m_engine; }

private:
    QTemporaryDir m_own;
    QString m_settingsDir;
    Engine m_engine{[this] {
        return std::make_unique<SubprocessTransport>(program(), QStringList{},
                                                     SubprocessTransport::childEnvironment(m_settingsDir));
    }};
};
