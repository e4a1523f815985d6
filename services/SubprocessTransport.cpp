#include "SubprocessTransport.h"

#include "AppConfig.h"
#include "EngineError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

// Resumes the awaiting coroutine on the first of two signals of the child,
// unless `ready` already holds.
template <auto First, auto Second>
struct EitherSignal {
    QProcess *proc;
    bool ready;
    QMetaObject::Connection first;
    QMetaObject::Connection second;

    bool await_ready() const { return ready; }
    void await_suspend(std::coroutine_handle<> handle) {
        auto wake = [this, handle] {
            QObject::disconnect(first);
            QObject::disconnect(second);
            handle.resume();
        };
        first = QObject::connect(proc, First, proc, wake);
        second = QObject::connect(proc, Second, proc, wake);
    }
    void await_resume() const {}
};

using OutputOrExit = EitherSignal<&QProcess::readyReadStandardOutput, &QProcess::finished>;
using StartedOrFailed = EitherSignal<&QProcess::started, &QProcess::errorOccurred>;

} // namespace

SubprocessTransport::SubprocessTransport(QString program, QStringList arguments,
                                         QProcessEnvironment environment, QObject *parent)
    : QObject(parent), m_program(std::move(program)), m_arguments(std::move(arguments)),
      m_environment(std::move(environment)) {}

SubprocessTransport::~SubprocessTransport() {
    if (m_proc) {
        // The child loses its input and ends by itself; do not wait for it.
        m_proc->closeWriteChannel();
        m_proc->disconnect();
        m_proc->setParent(nullptr);
        QObject::connect(m_proc, &QProcess::finished, m_proc, &QObject::deleteLater);
        if (m_proc->state() == QProcess::NotRunning) m_proc->deleteLater();
    }
}

QString SubprocessTransport::enginePath() {
    const QDir here(QCoreApplication::applicationDirPath());
    const QString candidates[] = {
        here.filePath(QStringLiteral(DATEWRIGHT_ENGINE_INSTALLED_RELPATH)),
        here.filePath(QStringLiteral(DATEWRIGHT_ENGINE_BUILD_RELPATH)),
    };
    for (const QString &path : candidates) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
    }
    return QDir::cleanPath(candidates[0]);
}

QProcessEnvironment SubprocessTransport::childEnvironment(const QString &settingsOverride) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!settingsOverride.isEmpty())
        env.insert(QStringLiteral("DATEWRIGHT_SETTINGS_DIR"), settingsOverride);
    return env;
}

QProcessEnvironment SubprocessTransport::childEnvironment() {
    return childEnvironment(QStringLiteral(DATEWRIGHT_SETTINGS_DIR_OVERRIDE));
}

QCoro::Task<> SubprocessTransport::startIfNeeded() {
    if (m_proc) co_return;
    const QFileInfo program(m_program);
    if (m_program.isEmpty() || !program.isFile() || !program.isExecutable())
        throw EngineError(EngineError::Kind::Missing);

    auto *proc = new QProcess(this);
    proc->setProgram(program.absoluteFilePath());
    proc->setArguments(m_arguments);
    proc->setProcessEnvironment(m_environment);
    proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc->start(QIODevice::ReadWrite);
    StartedOrFailed started{proc, proc->state() != QProcess::Starting, {}, {}};
    co_await started;
    if (proc->state() != QProcess::Running) {
        const QString why = proc->errorString();
        proc->deleteLater();
        throw EngineError(EngineError::Kind::Launch, why);
    }
    m_proc = proc;
}

QCoro::Task<QString> SubprocessTransport::send(QString line) {
    auto turn = co_await m_queue.turn();

    co_await startIfNeeded();
    if (!m_proc || m_proc->state() != QProcess::Running)
        throw EngineError(EngineError::Kind::Stopped, QStringLiteral("The engine is not running."));

    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    if (m_proc->write(bytes) != bytes.size())
        throw EngineError(EngineError::Kind::Stopped, QStringLiteral("The engine stopped."));

    for (;;) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0) {
            const QByteArray reply = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            co_return QString::fromUtf8(reply);
        }
        if (m_proc->bytesAvailable() > 0) {
            m_buffer.append(m_proc->readAllStandardOutput());
            continue;
        }
        if (m_proc->state() == QProcess::NotRunning)
            throw EngineError(EngineError::Kind::Stopped, QStringLiteral("The engine stopped."));
        co_await outputOrExit();
    }
}

QCoro::Task<> SubprocessTransport::outputOrExit() {
    OutputOrExit wait{m_proc, m_proc->bytesAvailable() > 0 || m_proc->state() == QProcess::NotRunning, {}, {}};
    co_await wait;
}
