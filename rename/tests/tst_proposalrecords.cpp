/*
 * Checks how JSON objects become plan items and task suggestions, when two phases count as equal,
 * and how plan items are written out as a CSV index. A slot whose name ends in _data fills a
 * table, and Qt Test runs the slot of the same name once for each row. The index tests build their
 * plan items from JSON too, so a fault in reading can show up there as well. No state is shared
 * between the tests, and no engine is needed.
 */
#include "FolderIndex.h"
#include "ProposalRecords.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

class TestProposalRecords : public QObject {
    Q_OBJECT

private slots:
    void planItemReadsEveryField()
    {
        // Each known field gets a value that differs from its default, so a field that is not read
        // shows up. The "unknown" key must be passed over without spoiling the rest.
        const QJsonObject d{
            {"original", "scan.pdf"},
            {"new_name", "2024-03-01 Deed.pdf"},
            {"date", "2024-03-01"},
            {"date_source", "text"},
            {"confidence", "high"},
            {"needs_review", true},
            {"ambiguous", true},
            {"evidence", "dated 1 March"},
            {"kind", "pdf"},
            {"size", 1234},
            {"rel_dir", "sub"},
            {"source_path", "/in/sub/scan.pdf"},
            {"concerns", QJsonArray{QJsonObject{{"code", "c1"}, {"severity", "wrong"}, {"message", "m1"}}}},
            {"doc_class", "deed"},
            {"key", "k1"},
            {"review_reasons", QJsonArray{"ocr"}},
            {"unknown", "ignored"}};
        const PlanItem i(d);
        QCOMPARE(i.original, QStringLiteral("scan.pdf"));
        QCOMPARE(i.newName, QStringLiteral("2024-03-01 Deed.pdf"));
        // The date and the size are optional, so an absent value can be told apart from an empty
        // text or from 0.
        QCOMPARE(i.date, std::optional<QString>("2024-03-01"));
        QCOMPARE(i.source, QStringLiteral("text"));
        QCOMPARE(i.confidence, QStringLiteral("high"));
        QVERIFY(i.needsReview);
        QVERIFY(i.ambiguous);
        QCOMPARE(i.evidence, QStringLiteral("dated 1 March"));
        QCOMPARE(i.kind, QStringLiteral("pdf"));
        QCOMPARE(i.size, std::optional<qint64>(1234));
        QCOMPARE(i.relDir, QStringLiteral("sub"));
        QCOMPARE(i.sourcePath, QStringLiteral("/in/sub/scan.pdf"));
        QCOMPARE(i.concerns.size(), 1);
        QCOMPARE(i.concerns.first(), Concern(QJsonObject{{"code", "c1"}, {"severity", "wrong"}, {"message", "m1"}}));
        QCOMPARE(i.docClass, QStringLiteral("deed"));
        QCOMPARE(i.key, QStringLiteral("k1"));
        QCOMPARE(i.reviewReasons, QStringList{"ocr"});
    }

    // Values of the wrong JSON type take the field's default.
    void planItemDefaults_data()
    {
        // "dated" and "sized" say whether the optional value is present; "concerns" and "reasons"
        // are the expected list lengths.
        QTest::addColumn<QJsonObject>("dict");
        QTest::addColumn<bool>("dated");
        QTest::addColumn<bool>("sized");
        QTest::addColumn<int>("concerns");
        QTest::addColumn<int>("reasons");

        const QJsonObject concern{{"code", "c"}};
        QTest::newRow("empty") << QJsonObject() << false << false << 0 << 0;
        QTest::newRow("date a number") << QJsonObject{{"date", 20240301}} << false << false << 0 << 0;
        QTest::newRow("date null") << QJsonObject{{"date", QJsonValue::Null}} << false << false << 0 << 0;
        // An empty text is still of the right type, so the date is present but empty, while the
        // number and the null above leave it absent.
        QTest::newRow("date empty text is a date") << QJsonObject{{"date", ""}} << true << false << 0 << 0;
        // A size must be a whole number: 12.5 is dropped and not rounded. Zero, two rows down, is
        // a valid size.
        QTest::newRow("size fractional") << QJsonObject{{"size", 12.5}} << false << false << 0 << 0;
        QTest::newRow("size text") << QJsonObject{{"size", "12"}} << false << false << 0 << 0;
        QTest::newRow("size zero") << QJsonObject{{"size", 0}} << false << true << 0 << 0;
        // One element of the wrong type empties the whole list: two good concerns around a string
        // give 0, not 2. The review reasons below follow the same rule.
        QTest::newRow("a string among concerns")
            << QJsonObject{{"concerns", QJsonArray{concern, "odd", concern}}} << false << false << 0 << 0;
        QTest::newRow("two concerns") << QJsonObject{{"concerns", QJsonArray{concern, concern}}} << false << false << 2
                                      << 0;
        QTest::newRow("a number among reasons")
            << QJsonObject{{"review_reasons", QJsonArray{"ocr", 3}}} << false << false << 0 << 0;
    }

    void planItemDefaults()
    {
        QFETCH(QJsonObject, dict);
        QFETCH(bool, dated);
        QFETCH(bool, sized);
        QFETCH(int, concerns);
        QFETCH(int, reasons);
        const PlanItem i(dict);
        QCOMPARE(i.date.has_value(), dated);
        QCOMPARE(i.size.has_value(), sized);
        QCOMPARE(int(i.concerns.size()), concerns);
        QCOMPARE(int(i.reviewReasons.size()), reasons);
        // No row sets these two fields, so they must keep their defaults whatever else is wrong
        // with the object.
        QCOMPARE(i.original, QString());
        QVERIFY(!i.needsReview);
    }

    void sameRowReadTwiceHasTwoIds()
    {
        const QJsonObject d{{"original", "a"}};
        // The id is made anew for each item and not derived from its content, so two identical
        // rows can still be told apart. Nothing should use it to recognise a row that is read
        // again.
        const PlanItem a(d), b(d);
        QVERIFY(a.id != b.id);
        QVERIFY(!a.id.isNull());
    }

    void suggestionNumbers_data()
    {
        QTest::addColumn<QJsonObject>("dict");
        QTest::addColumn<double>("score");
        QTest::addColumn<int>("matched");
        QTest::addColumn<int>("total");
        QTest::newRow("whole score") << QJsonObject{{"score", 3}, {"matched", 2}, {"total", 5}} << 3.0 << 2 << 5;
        QTest::newRow("real score") << QJsonObject{{"score", 0.75}} << 0.75 << 0 << 0;
        // The counts must be whole numbers: 2.5 and the text "5" both become 0. The missing score
        // becomes 0.0, which is also what a score given as text yields.
        QTest::newRow("fractional matched") << QJsonObject{{"matched", 2.5}, {"total", "5"}} << 0.0 << 0 << 0;
        QTest::newRow("score as text") << QJsonObject{{"score", "0.5"}} << 0.0 << 0 << 0;
    }

    void suggestionNumbers()
    {
        QFETCH(QJsonObject, dict);
        QFETCH(double, score);
        QFETCH(int, matched);
        QFETCH(int, total);
        const TaskSuggestion s(dict);
        QCOMPARE(s.score, score);
        // The casts give both sides the same type, which QCOMPARE requires.
        QCOMPARE(int(s.matched), matched);
        QCOMPARE(int(s.total), total);
    }

    void suggestionsFromReply()
    {
        const QJsonObject one{{"task", "Invoices"},
                              {"signal", "doc_class"},
                              {"what", "invoices"},
                              {"active", true},
                              {"blocked", "needs_key"}};
        QCOMPARE(suggestionsFrom(QJsonObject{{"candidates", QJsonArray{one}}}).size(), 1);
        const TaskSuggestion s = suggestionsFrom(QJsonObject{{"candidates", QJsonArray{one}}}).first();
        QCOMPARE(s.task, QStringLiteral("Invoices"));
        QCOMPARE(s.signal, QStringLiteral("doc_class"));
        QVERIFY(s.active);
        QCOMPARE(s.blocked, QStringLiteral("needs_key"));
        // The list is accepted only inside an object under "candidates"; the same array on its own
        // gives nothing.
        QVERIFY(suggestionsFrom(QJsonArray{one}).isEmpty());
        // As with the concerns, one element that is not an object discards the good suggestion
        // next to it.
        QVERIFY(suggestionsFrom(QJsonObject{{"candidates", QJsonArray{one, 1}}}).isEmpty());
        QVERIFY(suggestionsFrom(QJsonObject{{"candidates", "x"}}).isEmpty());
    }

    void phaseEquality()
    {
        // The message counts when two failed phases are compared, but not for Ready below, where
        // "x" and "y" are equal. The extra parentheses there keep the commas inside the braces
        // from splitting the macro's arguments.
        QCOMPARE(Phase::failed("a"), Phase::failed("a"));
        QVERIFY(!(Phase::failed("a") == Phase::failed("b")));
        QCOMPARE((Phase{Phase::Ready, "x"}), (Phase{Phase::Ready, "y"}));
        QVERIFY(!(Phase{Phase::Ready, {}} == Phase{Phase::Idle, {}}));
    }

    // One cell of the folder index.
    void indexCell_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cell");
        QTest::newRow("plain") << "Deed.pdf"
                               << "Deed.pdf";
        QTest::newRow("empty") << ""
                               << "";
        // A comma, a quote or a line break puts the cell in quotes, and quotes inside it are
        // doubled, so say "hi" becomes "say ""hi""".
        QTest::newRow("comma") << "a,b"
                               << "\"a,b\"";
        QTest::newRow("quote") << "say \"hi\""
                               << "\"say \"\"hi\"\"\"";
        QTest::newRow("line feed") << "a\nb"
                                   << "\"a\nb\"";
        QTest::newRow("carriage return inside") << "a\rb"
                                                << "\"a\rb\"";
        // A cell starting with a character that a spreadsheet may take for a formula gets an
        // apostrophe in front. That happens before the quoting, so the apostrophe ends up inside
        // the quotes, and the quotes round x are doubled.
        QTest::newRow("formula") << "=HYPERLINK(\"x\")"
                                 << "\"'=HYPERLINK(\"\"x\"\")\"";
        // The apostrophe alone does not call for quotes, so +1 becomes '+1.
        QTest::newRow("plus") << "+1"
                              << "'+1";
        QTest::newRow("minus") << "-2+3"
                               << "'-2+3";
        QTest::newRow("at") << "@SUM(A1)"
                            << "'@SUM(A1)";
        QTest::newRow("leading tab") << "\tx"
                                     << "'\tx";
        // Both rules apply here: the apostrophe for the leading character and the quotes for the
        // carriage return. The leading tab above needs the apostrophe alone.
        QTest::newRow("leading carriage return") << "\rx"
                                                 << "\"'\rx\"";
        // The first character alone decides about the apostrophe. That is why the date below keeps
        // its hyphens and stays readable as a date.
        QTest::newRow("sign later is kept") << "a-b=c"
                                            << "a-b=c";
        QTest::newRow("date") << "2024-03-01"
                              << "2024-03-01";
    }

    void indexCell()
    {
        QFETCH(QString, value);
        QFETCH(QString, cell);
        QCOMPARE(FolderIndex::cell(value), cell);
    }

    void indexLines()
    {
        // The two concerns are joined with "; " into one cell, which is then quoted because "old,
        // faded" holds a comma. The folder from rel_dir goes into the origin column.
        PlanItem dated(QJsonObject{
            {"new_name", "2024 Deed, signed.pdf"},
            {"date", "2024-03-01"},
            {"confidence", "high"},
            {"evidence", "p. 1"},
            {"kind", "pdf"},
            {"size", 2048},
            {"rel_dir", "deeds"},
            {"concerns", QJsonArray{QJsonObject{{"message", "two dates"}}, QJsonObject{{"message", "old, faded"}}}}});
        // With no date the cell reads UNDATED. Confidence, evidence, concerns, size and origin
        // stay empty but keep their commas, so the columns still line up.
        PlanItem undated(QJsonObject{{"new_name", "UNDATED photo.jpg"}, {"kind", "image"}});
        const QString text = FolderIndex::csv({dated, undated});
        QCOMPARE(text, QStringLiteral(
                           "name,date,confidence,evidence,concerns,size,type,origin\n"
                           "\"2024 Deed, signed.pdf\",2024-03-01,high,p. 1,\"two dates; old, faded\",2048,pdf,deeds\n"
                           "UNDATED photo.jpg,UNDATED,,,,,image,\n"));
        // An empty plan still gives the header line.
        QCOMPARE(FolderIndex::csv({}), QStringLiteral("name,date,confidence,evidence,concerns,size,type,origin\n"));
    }

    void indexFile()
    {
        QCOMPARE(FolderIndex::suggestedFileName(QDate(2026, 12, 31)),
                 QStringLiteral("Datewright folder index. 2026-12-31.csv"));
        QTemporaryDir dir;
        const QString path = dir.filePath("index.csv");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // The old content is longer than the new, 25 bytes against 12, so a write that did not
        // truncate the file would leave a tail behind.
        old.write("older and longer content\n");
        old.close();
        // write() returns an optional that is empty on success and holds a value on failure.
        QVERIFY(!FolderIndex::write(path, QStringLiteral("name\nDéjà\n")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Comparing bytes pins the encoding to UTF-8 without a byte order mark: é is C3 A9 and à
        // is C3 A0.
        QCOMPARE(f.readAll(), QByteArray("name\nD\xc3\xa9j\xc3\xa0\n"));
        // Missing parent folders are not created; the write reports the failure instead.
        QVERIFY(FolderIndex::write(dir.filePath("no/such/folder.csv"), "x").has_value());
    }
};

QTEST_GUILESS_MAIN(TestProposalRecords)
#include "tst_proposalrecords.moc"
