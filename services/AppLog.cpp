/*
 * Writes each log line to standard error in the calling thread, then hands the same bytes to a
 * detached worker that appends them to the file. Callers and worker share a deque and two counters
 * under one mutex; flush compares the counters to learn when earlier lines have been dealt with.
 */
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
    static Queue& instance()
    {
        // Allocated and not deleted, because the detached thread keeps using the members until the
        // process ends.
        static Queue* q = new Queue;
        return *q;
    }

    void push(QByteArray line)
    {
        {
            std::lock_guard lock(mutex_);
            lines_.push_back(std::move(line));
            ++queued_;
        }
        wake_.notify_all();
    }

    void flush()
    {
        std::unique_lock lock(mutex_);
        // Lines pushed after this point are not waited for: with queued_ at 5 and written_ at 3,
        // the wait ends after two more lines.
        const quint64 target = queued_;
        done_.wait(lock, [&] { return written_ >= target; });
    }

private:
    Queue() : thread_([this] { run(); }) { thread_.detach(); }

    void run()
    {
        for (;;) {
            QByteArray line;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return !lines_.empty(); });
                line = std::move(lines_.front());
                lines_.pop_front();
            }
            // The mutex is free during file work, so push does not wait for the disk.
            const QString path = AppLog::filePath();
            if (!path.isEmpty())
                AppLog::appendToFile(path, line);
            {
                std::lock_guard lock(mutex_);
                // Counts a line even when there was no path or the file did not open; otherwise
                // flush would wait forever.
                ++written_;
            }
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<QByteArray> lines_;
    quint64 queued_ = 0;
    quint64 written_ = 0;
    // Declared last so that the mutex, conditions, deque and counters exist before run() starts
    // using them.
    std::thread thread_;
};

} // namespace

namespace AppLog {

QString formatLine(const QDateTime& when, const QString& message)
{
    // A fixed locale keeps the timestamp independent of the user's regional settings.
    static const QLocale locale(QStringLiteral("en_AU"));
    return locale.toString(when, QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("  ") + message +
           QLatin1Char('\n');
}

QString filePath()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return {};
    return QDir(base).filePath(QStringLiteral("Datewright/app.log"));
}

void appendToFile(const QString& path, const QByteArray& line)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QFileInfo info(path);
    // The size is checked before the append, so a file of exactly 262144 bytes still takes one
    // more line, and the next call deletes it and starts afresh.
    if (info.exists() && info.size() > maxFileSize)
        QFile::remove(path);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        file.write(line);
        file.close();
    }
}

void write(const QString& message)
{
    const QByteArray line = formatLine(QDateTime::currentDateTime(), message).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    Queue::instance().push(line);
}

void flush()
{
    Queue::instance().flush();
}

} // namespace AppLog
