/*
 * Checks AppLog's line format, the size at which its file starts over and the place it writes to,
 * all in temporary folders.
 */
#include "AppLog.h"

#include <QtTest>

class TestAppLog : public QObject {
    Q_OBJECT
private slots:
    void lineFormat()
    {
        const QDateTime when(QDate(2025, 3, 3), QTime(14, 5, 9));
        // Two spaces part the time from the message, and they stay when the message is empty.
        QCOMPARE(AppLog::formatLine(when, QStringLiteral("keychain read ai_key: absent")),
                 QStringLiteral("2025-03-03 14:05:09  keychain read ai_key: absent\n"));
        QCOMPARE(AppLog::formatLine(when, QString()), QStringLiteral("2025-03-03 14:05:09  \n"));
    }

    void sizeCut()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("nested/Datewright/app.log");
        const QByteArray line(100, 'x');

        AppLog::appendToFile(path, "first\n"); // creates the folders
        QCOMPARE(QFileInfo(path).size(), 6);

        // Exactly at the limit the file is kept; past it the next line starts a fresh file.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(AppLog::maxFileSize, 'a'));
        f.close();
        // The size is looked at before writing, so this 100-byte line still goes in and takes the
        // file to maxFileSize + 100; the next append then leaves only its own 6 bytes.
        AppLog::appendToFile(path, line);
        QCOMPARE(QFileInfo(path).size(), AppLog::maxFileSize + line.size());
        AppLog::appendToFile(path, "fresh\n");
        QCOMPARE(QFileInfo(path).size(), 6);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("fresh\n"));
    }

    void writeReachesTheDataFolder()
    {
        QTemporaryDir data;
        // Set before filePath() is asked, so the log lands in the temporary folder.
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        QCOMPARE(AppLog::filePath(), data.filePath("Datewright/app.log"));
        AppLog::write(QStringLiteral("one"));
        AppLog::write(QStringLiteral("two"));
        // Both lines must be in the file once this returns, as it is read straight afterwards.
        AppLog::flush();
        QFile f(AppLog::filePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Two lines that each end in a newline split into three parts, the last one empty.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith("  one"));
        QVERIFY(lines[1].endsWith("  two"));
        QVERIFY(QDateTime::fromString(QString::fromUtf8(lines[0].left(19)), "yyyy-MM-dd HH:mm:ss").isValid());
    }
};

QTEST_GUILESS_MAIN(TestAppLog)
#include "tst_applog.moc"
