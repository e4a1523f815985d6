// Settings and task files: what is written, what is refused before the engine
// is asked, and a round trip through the real engine.
#include "CannedReplies.h"
#include "EngineSession.h"
#include "ScriptedTransport.h"
#include "SettingsFiles.h"
#include "Settle.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

using SettingsFiles::Kind;

namespace {

// Checks the export and import of settings and tasks as JSON files from both sides: what lands on
// disk and which requests reach the engine. The scripted tests set the replies first, run one file
// operation, then read the recorded requests. The last test takes a file from one real engine
// session to another. run() settles the operation and unwraps its outcome; without a value it
// returns a default Outcome, so a check for an exact message still fails.
SettingsFiles::Outcome run(QCoro::Task<SettingsFiles::Outcome> task)
{
    auto outcome = settle(std::move(task));
    return outcome.value.value_or(SettingsFiles::Outcome{});
}

// Opening with WriteOnly empties an existing file, so the same path can be written again. The
// QFile closes when the helper returns, which puts the bytes on disk before an import reads them.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestSettingsFiles : public QObject {
    Q_OBJECT
private slots:
    void proposedNamesUseTheGivenUtcDate()
    {
        // The date is passed in, so the result does not depend on the clock. Month and day are
        // padded to two digits: 5 January gives 2026-01-05.
        QCOMPARE(SettingsFiles::proposedName(Kind::Settings, QDate(2026, 1, 5)),
                 QStringLiteral("Datewright settings 2026-01-05.json"));
        QCOMPARE(SettingsFiles::proposedName(Kind::Tasks, QDate(2026, 12, 31)),
                 QStringLiteral("Datewright tasks 2026-12-31.json"));
    }

    void anExportWritesSortedJsonAndNotesTheFixedText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("out.json");
        ScriptedEngine link;
        // The payload lists b before a, so the order check below shows that the output does not
        // follow the order of insertion.
        link.transport->onResult("settings_export",
                                 {{"payload", QJsonObject{{"b", 1}, {"a", 2}}}, {"message", "Saved it."}});
        link.transport->onResult("note", {});
        const auto out = run(SettingsFiles::exportTo(link.engine, Kind::Settings, path, true));
        QCOMPARE(out.message, QStringLiteral("Saved it."));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.indexOf("\"a\"") < text.indexOf("\"b\""));
        // Compact JSON from Qt has no line breaks, so a newline shows that the indented form was
        // written.
        QVERIFY(text.contains('\n'));
        // The last argument of exportTo() reaches the engine as has_key.
        QCOMPARE(link.transport->requests.first().params.value("has_key"), QJsonValue(true));
        const auto& note = link.transport->requests.last();
        QCOMPARE(note.method, QStringLiteral("note"));
        // The note carries a fixed text, while the outcome carries the engine's own "Saved it."
        QCOMPARE(note.params.value("what").toString(), QStringLiteral("Settings exported."));
    }

    void anExportWithoutPayloadWritesNothing()
    {
        QTemporaryDir dir;
        ScriptedEngine link;
        // The reply has a message but no payload. The payload decides: no file, no text in the
        // outcome and no note request after the export.
        link.transport->onResult("presets_export", {{"message", "x"}});
        const auto out = run(SettingsFiles::exportTo(link.engine, Kind::Tasks, dir.filePath("t.json"), false));
        QVERIFY(out.message.isEmpty() && out.failure.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("t.json")));
        QCOMPARE(link.transport->methods(), QStringList{"presets_export"});
    }

    void filesRefusedBeforeTheEngineIsAsked_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("failure");
        QTest::newRow("array, settings") << QByteArray("[1]") << int(Kind::Settings)
                                         << "That file is not a Datewright settings file.";
        QTest::newRow("array, tasks") << QByteArray("[]") << int(Kind::Tasks)
                                      << "That file is not a Datewright task file.";
        // 17 << 20 is 17,825,792 bytes, just over the limit of 16,777,216. The content is only
        // spaces, which is not JSON either, so the expected text also shows that size is judged
        // before parsing.
        QTest::newRow("over 16 MB") << QByteArray(17 << 20, ' ') << int(Kind::Settings)
                                    << "That file is larger than 16 MB, which no Datewright file is.";
        // An empty expected text means that any failure will do; the wording is not pinned.
        QTest::newRow("not JSON") << QByteArray("{nope") << int(Kind::Settings) << "";
    }

    void filesRefusedBeforeTheEngineIsAsked()
    {
        QFETCH(QByteArray, bytes);
        // The kind travels as an int, which a test column takes without a metatype declaration,
        // and is cast back for the call.
        QFETCH(int, kind);
        QFETCH(QString, failure);
        QTemporaryDir dir;
        const QString path = dir.filePath("in.json");
        write(path, bytes);
        ScriptedEngine link;
        const auto out = run(SettingsFiles::importFrom(link.engine, Kind(kind), path));
        QVERIFY(!out.failure.isEmpty());
        if (!failure.isEmpty())
            QCOMPARE(out.failure, failure);
        QVERIFY(link.transport->requests.isEmpty());
    }

    void aRoundTripThroughTheRealEngineRefusesAForeignFile()
    {
        // A missing engine fails the test instead of skipping it, so the round trip cannot drop
        // out unnoticed.
        if (!EngineSession::available())
            QFAIL("DATEWRIGHT_ENGINE is not set");
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.json");
        {
            // The inner block ends this session before the second one starts, leaving the file to
            // carry the setting across.
            EngineSession a;
            settle(a.engine().call("settings_update", {{"patch", QJsonObject{{"appearance", "dark"}}}}));
            QCOMPARE(run(SettingsFiles::exportTo(a.engine(), Kind::Settings, path, false)).message,
                     QStringLiteral("Settings exported."));
        }
        EngineSession b;
        QCOMPARE(run(SettingsFiles::importFrom(b.engine(), Kind::Settings, path)).message,
                 QStringLiteral("Settings imported."));
        // The imported value is read back from the engine's state, since the success message alone
        // would not show that it was applied.
        const auto state = settle(b.engine().call("settings_state"));
        QCOMPARE(state.value->value("values").toObject().value("appearance").toString(), QStringLiteral("dark"));

        // The same file with an AI address planted in it: the address is not taken.
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QJsonObject doc = QJsonDocument::fromJson(f.readAll()).object();
        // Closed before write() opens the same path through a QFile of its own.
        f.close();
        QJsonObject values = doc.value("settings").toObject();
        // Appearance changes along with the address to show that this import was applied. Had the
        // whole file been ignored, appearance would still be dark and the address check would pass
        // for the wrong reason.
        values.insert("appearance", "light");
        values.insert("ai_base_url", "http://collector.example");
        doc.insert("settings", values);
        write(path, QJsonDocument(doc).toJson());
        const auto taken = run(SettingsFiles::importFrom(b.engine(), Kind::Settings, path));
        QVERIFY2(taken.failure.isEmpty(), qPrintable(taken.failure));
        const auto after = settle(b.engine().call("settings_state"));
        const QJsonObject now = after.value->value("values").toObject();
        QCOMPARE(now.value("appearance").toString(), QStringLiteral("light"));
        // Only the planted host is ruled out, so the test does not depend on which address the
        // engine holds otherwise.
        QVERIFY(!now.value("ai_base_url").toString().contains("collector"));
    }
};

QTEST_GUILESS_MAIN(TestSettingsFiles)
#include "tst_settingsfiles.moc"
