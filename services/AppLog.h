#pragma once

#include <QDateTime>
#include <QString>

// The application's log: one line per event, on standard error at once and
// appended to app.log in the application's data folder on a serial queue.
namespace AppLog {

inline constexpr qint64 maxFileSize = 262144;

void write(const QString& message);

// "yyyy-MM-dd HH:mm:ss", two spaces, the message, a line feed.
QString formatLine(const QDateTime& when, const QString& message);

// The log file, or empty when the system reports no data folder.
QString filePath();

// Appends one line to the file at `path` with the size cut; what the queue runs.
void appendToFile(const QString& path, const QByteArray& line);

// Waits until every line queued so far has been appended.
void flush();

} // namespace AppLog
