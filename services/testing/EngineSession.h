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

    explicit EngineSession(const QString& settingsDir) : settingsDir_(settingsDir) {}
    EngineSession() : settingsDir_(own_.path()) {}

    const QString& settingsDir() const { return settingsDir_; }
    Engine& engine() { return engine_; }

private:
    QTemporaryDir own_;
    QString settingsDir_;
    Engine engine_{[this] {
        return std::make_unique<SubprocessTransport>(program(), QStringList{},
                                                     SubprocessTransport::childEnvironment(settingsDir_));
    }};
};
