/*
 * Sends a request line to a child process and returns the next line it prints. send() takes its
 * turn, launches the child if there is none yet, writes the line, then alternates between
 * searching buffer_ and suspending in outputOrExit() until a line end or the child's exit. Replies
 * are matched to requests by order alone, so the turn is held until the reply has been cut from
 * the buffer.
 */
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
template <auto First, auto Second> struct EitherSignal {
    QProcess* proc;
    // Must be worked out just before the await: a signal that has already fired would not wake the
    // coroutine.
    bool ready;
    QMetaObject::Connection first;
    QMetaObject::Connection second;

    bool await_ready() const { return ready; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Both connections go before the resume, so a later signal cannot resume the handle again.
        // The resume comes last because it may end the awaiter that holds these members.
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

SubprocessTransport::SubprocessTransport(QString program, QStringList arguments, QProcessEnvironment environment,
                                         QObject* parent)
    : QObject(parent), program_(std::move(program)), arguments_(std::move(arguments)),
      environment_(std::move(environment))
{}

SubprocessTransport::~SubprocessTransport()
{
    if (proc_) {
        // The child loses its input and ends by itself; do not wait for it.
        proc_->closeWriteChannel();
        // Must precede the connect below, which it would otherwise undo. The parent is cleared
        // too, because deleting a running QProcess kills its child.
        proc_->disconnect();
        proc_->setParent(nullptr);
        QObject::connect(proc_, &QProcess::finished, proc_, &QObject::deleteLater);
        if (proc_->state() == QProcess::NotRunning)
            proc_->deleteLater();
    }
}

QString SubprocessTransport::enginePath()
{
    const QDir here(QCoreApplication::applicationDirPath());
    const QString candidates[] = {
        here.filePath(QStringLiteral(DATEWRIGHT_ENGINE_INSTALLED_RELPATH)),
        here.filePath(QStringLiteral(DATEWRIGHT_ENGINE_BUILD_RELPATH)),
    };
    for (const QString& path : candidates) {
        const QFileInfo info(path);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return QDir::cleanPath(candidates[0]);
}

QProcessEnvironment SubprocessTransport::childEnvironment(const QString& settingsOverride)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An empty override leaves an inherited value of the variable in force.
    if (!settingsOverride.isEmpty())
        env.insert(QStringLiteral("DATEWRIGHT_SETTINGS_DIR"), settingsOverride);
    return env;
}

QProcessEnvironment SubprocessTransport::childEnvironment()
{
    return childEnvironment(QStringLiteral(DATEWRIGHT_SETTINGS_DIR_OVERRIDE));
}

QCoro::Task<> SubprocessTransport::startIfNeeded()
{
    // Stays set after the child exits, so a dead child is not replaced and send() reports Stopped.
    if (proc_)
        co_return;
    const QFileInfo program(program_);
    if (program_.isEmpty() || !program.isFile() || !program.isExecutable())
        throw EngineError(EngineError::Kind::Missing);

    auto* proc = new QProcess(this);
    proc->setProgram(program.absoluteFilePath());
    proc->setArguments(arguments_);
    proc->setProcessEnvironment(environment_);
    proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    proc->start(QIODevice::ReadWrite);
    // No wait if start() has already settled the outcome.
    StartedOrFailed started{proc, proc->state() != QProcess::Starting, {}, {}};
    co_await started;
    if (proc->state() != QProcess::Running) {
        const QString why = proc->errorString();
        // proc_ is still null here, so the next send() tries the launch again.
        proc->deleteLater();
        throw EngineError(EngineError::Kind::Launch, why);
    }
    proc_ = proc;
}

QCoro::Task<QString> SubprocessTransport::send(QString line)
{
    auto turn = co_await queue_.turn();

    co_await startIfNeeded();
    if (!proc_ || proc_->state() != QProcess::Running)
        throw EngineError(EngineError::Kind::Stopped, QStringLiteral("The engine is not running."));

    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    if (proc_->write(bytes) != bytes.size())
        throw EngineError(EngineError::Kind::Stopped, QStringLiteral("The engine stopped."));

    // Bytes before `searched` hold no line end: each chunk is searched once.
    qsizetype searched = 0;
    for (;;) {
        // With "ab" buffered and "c\nde" arriving, the second search starts at 2 and finds the end
        // at 3: the reply is "abc" and "de" stays for the next call. Decoding whole lines keeps
        // characters split between chunks intact.
        const qsizetype end = buffer_.indexOf('\n', searched);
        if (end >= 0) {
            QString reply = QString::fromUtf8(QByteArrayView(buffer_).first(end));
            buffer_.remove(0, end + 1);
            co_return reply;
        }
        searched = buffer_.size();
        // Output is drained before the exit is considered, so a reply written just before the
        // child ended is still delivered.
        if (proc_->bytesAvailable() > 0) {
            buffer_.append(proc_->readAllStandardOutput());
            continue;
        }
        if (proc_->state() == QProcess::NotRunning)
            throw EngineError(EngineError::Kind::Stopped, QStringLiteral("The engine stopped."));
        co_await outputOrExit();
    }
}

QCoro::Task<> SubprocessTransport::outputOrExit()
{
    OutputOrExit wait{proc_, proc_->bytesAvailable() > 0 || proc_->state() == QProcess::NotRunning, {}, {}};
    co_await wait;
}
