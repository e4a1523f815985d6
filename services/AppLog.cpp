#include "AppLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// One worker thread that appends queued lines in order; it lives for the process.
class Queue {
public:
    static Queue &instance() {
        static Queue *q = new Queue;
        return *q;
    }

    void push(QByteArray line) {
        {
            std::lock_guard lock(m_mutex);
            m_lines.push_back(std::move(line));
            ++m_queued;
        }
        m_wake.notify_all();
    }

    void flush() {
        std::unique_lock lock(m_mutex);
        const quint64 target = m_queued;
        m_done.wait(lock, [&] { return m_written >= target; });
    }

private:
    Queue() : m_thread([this] { run(); }) { m_thread.detach(); }

    void run() {
        for (;;) {
            QByteArray line;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [&] { return !m_lines.empty(); });
                line = std::move(m_lines.front());
                m_lines.pop_front();
            }
            const QString path = AppLog::filePath();
            if (!path.isEmpty()) AppLog::appendToFile(path, line);
            {
                std::lock_guard lock(m_mutex);
                ++m_written;
            }
            m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<QByteArray> m_lines;
    quint64 m_queued = 0;
    quint64 m_written = 0;
    std::thread m_thread;
};

} // namespace

namespace AppLog {

QString formatLine(const QDateTime &when, const QString &message) {
    static const QLocale locale(QStringLiteral("en_AU"));
    return locale.toString(when, QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("  ")
           + message + QLatin1Char('\n');
}

QString filePath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty()) return {};
    return QDir(base).filePath(QStringLiteral("Datewright/app.log"));
}

void appendToFile(const QString &path, const QByteArray &line) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QFileInfo info(path);
    if (info.exists() && info.size() > maxFileSize) QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(line);
        file.close();
    }
}

void write(const QString &message) {
    const QByteArray line = formatLine(QDateTime::currentDateTime(), message).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    Queue::instance().push(line);
}

void flush() { Queue::instance().flush(); }

} // namespace AppLog
