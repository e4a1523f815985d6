/*
 * Checks the review screen's model and the rule that decides which files may be opened as
 * documents, all without a real engine. Scripted replies stand in for the engine: a test queues an
 * answer for a method, or lets a fallback answer, then compares the model's state and the list of
 * methods sent. Small tests build a bare ReviewModel and hand it items directly, while ReviewRig
 * connects it to a RenameModel and needs a finished scan before any flagged file exists. Replies
 * arrive through the event loop, so tests settle a task or wait for a phase before they look at
 * results.
 */
#include "FileActions.h"
#include "Fixtures.h"
#include "RenameModel.h"
#include "ReviewModel.h"
#include "ScriptedTransport.h"
#include "Settle.h"
#include "TextSpelling.h"

#include <QtTest>

using namespace std::chrono_literals;

namespace {

// Turns "colour" into "color" once loaded; records its loads.
class FakeSpelling : public TextSpelling {
public:
    // Lets a test tell that loading the copy also loaded the spelling, and how often.
    int loads = 0;
    // Finishes without suspending, so the spelling step adds no wait of its own to a copy load.
    QCoro::Task<> ensureLoaded() override
    {
        ++loads;
        co_return;
    }
    QString spell(const QString& text) const override
    {
        // QString::replace edits in place and the argument is const, so the change is made on a
        // copy.
        QString t = text;
        return t.replace(QStringLiteral("colour"), QStringLiteral("color"));
    }
};

// Makes items from keys alone, with needsReview set on every one, so that cursor rules can be
// tested without a scan. The list order is the order of the keys, which makes expected indexes
// easy to read off.
QList<PlanItem> flaggedNamed(const QStringList& keys)
{
    QList<PlanItem> out;
    for (const QString& k : keys) {
        PlanItem i;
        i.key = k;
        i.needsReview = true;
        out.append(i);
    }
    return out;
}

// All four fields are written even when empty. A lookup that falls back here is therefore reacting
// to an empty string, not to an absent field.
QJsonObject copyRowDict(const QString& key, const QString& label, const QString& description,
                        const QString& button = {})
{
    return {{"key", key}, {"label", label}, {"description", description}, {"button", button}};
}

// The rows are picked for their edge cases: a label without a description, a description without a
// label, a row with no text at all, and the key "shared" in two groups with different texts.
// "colour" appears in a heading and in a description so that spelling can be seen at work.
const QJsonObject copyReply{
    {"groups",
     QJsonArray{
         QJsonObject{{"key", "review_screen"},
                     {"heading", "Check the colour"},
                     {"rows", QJsonArray{copyRowDict("review_screen_subtitle", "Sub label", ""),
                                         copyRowDict("review_screen_progress", "", "{position}/{count}"),
                                         copyRowDict("review_ocr_enabled", "Read by OCR", "The colour was guessed."),
                                         copyRowDict("review_blank_enabled", "", ""),
                                         copyRowDict("shared", "first", "first text", "First")}}},
         QJsonObject{{"key", "other"},
                     {"heading", ""},
                     {"rows", QJsonArray{copyRowDict("shared", "second", "second text", "Second")}}}}}};

// A review model over a rename model whose scan of "/in" ends ready with `items`.
struct ReviewRig {
    // Must stay the first member: both models are built from its engine, and members are destroyed
    // in reverse order, so the engine outlives them.
    ScriptedEngine s;
    RenameModel rename{s.engine, nullptr};
    ReviewModel review{s.engine, nullptr};

    explicit ReviewRig(const QJsonArray& items)
    {
        // Built once and captured by value below, because the fallback is still called long after
        // this constructor and its locals are gone.
        const QString ready = replyLine({{"phase", "ready"}, {"items", items}});
        // Answers "status" with the finished scan and other methods with an empty object, unless a
        // test has scripted a reply such as the one for "task_copy".
        s.transport->fallback = [ready](const ScriptedTransport::Request& r) {
            return r.method == QLatin1String("status") ? ready : replyLine({});
        };
        // A short interval keeps the wait in scan() brief, since the ready phase is learned by
        // polling.
        rename.setPollInterval(1ms);
        review.setRename(&rename);
    }
    // Gives false if the ready phase is not reached within two seconds, so callers wrap it in
    // QVERIFY. Call it before using anything that needs flagged files.
    bool scan()
    {
        rename.add({"/in"});
        return QTest::qWaitFor([&] { return rename.phaseName() == "ready"; }, 2000);
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills the table for
// the slot it is named after, which then runs once per row. The tests share no fields: each builds
// its own engine and models.
class TestReviewModel : public QObject {
    Q_OBJECT

private slots:
    // Where the cursor goes after a position: the first later undecided file,
    // else the next one; never past the end, never around.
    void nextUndecided_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("accepted");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("expected");

        const QStringList abc{"A", "B", "C"};
        QTest::newRow("nothing accepted") << abc << QStringList() << 0 << 1;
        // From 0 the search starts at index 1. B is accepted there, so C at index 2 is the answer.
        QTest::newRow("B accepted") << abc << QStringList{"B"} << 0 << 2;
        // With no undecided file left after position 0, the plain next index, 0 + 1 = 1, is used
        // even though B is already accepted.
        QTest::newRow("B and C accepted: the start") << abc << QStringList{"B", "C"} << 0 << 1;
        QTest::newRow("after the last") << abc << QStringList() << 2 << 2;
        // Positions beyond the list are cut to the last index, here 3 - 1 = 2.
        QTest::newRow("far past the end") << abc << QStringList() << 9 << 2;
        QTest::newRow("empty list") << QStringList() << QStringList() << 3 << 0;
        // Position -1 means "before the first", so index 0 is a candidate too; A is accepted,
        // which leaves 1.
        QTest::newRow("from -1, first undecided") << abc << QStringList{"A"} << -1 << 1;
        QTest::newRow("from -1, nothing accepted") << abc << QStringList() << -1 << 0;
        // A is undecided but lies before position 1. C is accepted, so the result is the next
        // index, 2, and not a jump back to 0.
        QTest::newRow("no wrap to an earlier undecided") << abc << QStringList{"C"} << 1 << 2;
    }

    void nextUndecided()
    {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, accepted);
        QFETCH(int, position);
        QFETCH(int, expected);

        ScriptedEngine s;
        ReviewModel review(s.engine, nullptr);
        const QList<PlanItem> items = flaggedNamed(keys);
        // The decisions are set directly and the position is passed as an argument, so the result
        // does not depend on the model's own cursor.
        review.setAccepted(QSet<QString>(accepted.begin(), accepted.end()));
        QCOMPARE(review.nextUndecidedIndex(position, items), expected);
    }

    void clampIndex_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("expected");
        QTest::newRow("past the end") << 5 << 9 << 4;
        QTest::newRow("negative") << 5 << -2 << 0;
        QTest::newRow("inside") << 5 << 3 << 3;
        // An empty list has no valid index; 0 is the resting value, so code that reads an item
        // must check that one exists first.
        QTest::newRow("no items") << 0 << 3 << 0;
    }

    void clampIndex()
    {
        QFETCH(int, count);
        QFETCH(int, index);
        QFETCH(int, expected);
        ScriptedEngine s;
        ReviewModel review(s.engine, nullptr);
        // No rename model is attached, so there is no list yet to check against. The "inside" row
        // relies on setIndex keeping 3 until clampIndex is given the real items.
        review.setIndex(index);
        QStringList keys;
        for (int i = 0; i < count; ++i)
            keys.append(QString::number(i));
        review.clampIndex(flaggedNamed(keys));
        QCOMPARE(review.index(), expected);
    }

    void textLookups()
    {
        ScriptedEngine s;
        FakeSpelling spelling;
        ReviewModel review(s.engine, &spelling);
        // Before any copy has arrived the title has a built-in default and lookups return the
        // caller's fallback.
        QCOMPARE(review.title(), QStringLiteral("Review"));
        QCOMPARE(review.text("review_screen_subtitle", "fallback"), QStringLiteral("fallback"));

        s.transport->onResult("task_copy", copyReply);
        settle(review.loadCopy());
        QCOMPARE(spelling.loads, 1);
        QCOMPARE(review.copyGroups().size(), 2);
        QCOMPARE(review.title(), QStringLiteral("Check the color"));
        // An empty description gives the fallback even when the label is set.
        QCOMPARE(review.text("review_screen_subtitle", "fallback"), QStringLiteral("fallback"));
        QCOMPARE(review.label("review_screen_subtitle", "fallback"), QStringLiteral("Sub label"));
        // The row exists but its button is empty, and an empty button gives way to the fallback
        // just as an empty description does.
        QCOMPARE(review.button("review_screen_subtitle", "Done"), QStringLiteral("Done"));
        // The earlier group wins.
        QCOMPARE(review.text("shared", "x"), QStringLiteral("first text"));
        QCOMPARE(review.button("shared", "x"), QStringLiteral("First"));
        QCOMPARE(review.text("missing", "x"), QStringLiteral("x"));

        // A reason is looked up through the row key "review_" + reason + "_enabled", so "ocr"
        // finds "review_ocr_enabled". The description comes back respelled.
        QCOMPARE(*review.reasonDetail("ocr"),
                 std::make_pair(QString("Read by OCR"), QString("The color was guessed.")));
        // A row with empty texts still counts as found and gives a pair of empty strings. A reason
        // without a row gives no value, so callers must test for one before dereferencing.
        QCOMPARE(*review.reasonDetail("blank"), std::make_pair(QString(), QString()));
        QVERIFY(!review.reasonDetail("unknown"));
        QVERIFY(review.reasonDetailFor("unknown").isNull());
        QCOMPARE(review.reasonDetailFor("ocr").toMap().value("label").toString(), QStringLiteral("Read by OCR"));

        // Once loaded, a further load sends nothing: the list of methods still holds a single
        // "task_copy".
        settle(review.loadCopy());
        QCOMPARE(s.transport->methods(), QStringList{"task_copy"});
    }

    void emptyHeadingStaysEmpty()
    {
        ScriptedEngine s;
        ReviewModel review(s.engine, nullptr);
        // The group is found but has no heading. The title then becomes empty instead of going
        // back to "Review", which is used while no copy is loaded.
        s.transport->onResult("task_copy", {{"groups", QJsonArray{QJsonObject{{"key", "review_screen"}}}}});
        settle(review.loadCopy());
        QCOMPARE(review.title(), QString());
    }

    void failedLoadAsksAgain()
    {
        ScriptedEngine s;
        ReviewModel review(s.engine, nullptr);
        // The two scripted answers are used in order: the first load gets the error, the second
        // gets the copy. A failed load must not mark the copy as loaded, or the second call would
        // send nothing.
        s.transport->onError("task_copy", "not yet");
        s.transport->onResult("task_copy", copyReply);
        settle(review.loadCopy());
        QVERIFY(!review.copyLoaded());
        QCOMPARE(review.text("shared", "fallback"), QStringLiteral("fallback"));
        settle(review.loadCopy());
        QVERIFY(review.copyLoaded());
        QCOMPARE(review.text("shared", "fallback"), QStringLiteral("first text"));
        QCOMPARE(s.transport->methods(), QStringList({"task_copy", "task_copy"}));
    }

    void replyWithoutGroupsKeepsTextsEmptyForGood()
    {
        ScriptedEngine s;
        ReviewModel review(s.engine, nullptr);
        // A reply of the wrong shape is still a successful reply, so it counts as loaded with no
        // groups and the second loadCopy does not ask again. An error reply, by contrast, leaves
        // the next load free to ask.
        s.transport->onResult("task_copy", {{"groups", "not a list"}});
        settle(review.loadCopy());
        settle(review.loadCopy());
        QVERIFY(review.copyGroups().isEmpty());
        QCOMPARE(s.transport->methods(), QStringList{"task_copy"});
    }

    // The current file's reasons with a copy row, following the copy and the cursor;
    // the views' copy map keeps the first row of a key.
    void currentReasonsFollowCopyAndCursor()
    {
        // Two flagged files with different reasons: index 0 has one reason with a copy row and one
        // without, index 1 has a reason whose row is empty.
        QJsonObject a = row("a", true), b = row("b", true);
        a.insert("review_reasons", QJsonArray{"ocr", "unknown"});
        b.insert("review_reasons", QJsonArray{"blank"});
        ReviewRig rig(rows({a, b}));
        ReviewModel& review = rig.review;
        QVERIFY(rig.scan());
        QVERIFY(review.currentReasons().isEmpty()); // no copy yet

        QSignalSpy changed(&review, &ReviewModel::currentReasonsChanged);
        rig.s.transport->onResult("task_copy", copyReply);
        settle(review.loadCopy());
        // At least one signal is required, not an exact number, so the model may announce the
        // change more than once during a load.
        QVERIFY(changed.count() >= 1);
        // "unknown" is dropped because it has no copy row. "colour" stays as sent, since ReviewRig
        // gives the model no spelling object.
        QCOMPARE(review.currentReasons(),
                 (QVariantList{QVariantMap{
                     {"reason", "ocr"}, {"label", "Read by OCR"}, {"description", "The colour was guessed."}}}));
        // "blank" is listed although both its texts are empty: having a row decides it, not having
        // text.
        review.setIndex(1);
        QCOMPARE(review.currentReasons(),
                 (QVariantList{QVariantMap{{"reason", "blank"}, {"label", ""}, {"description", ""}}}));

        const QVariantMap texts = review.copyTexts();
        QCOMPARE(texts.value("shared").toMap().value("button").toString(), QStringLiteral("First"));
        QCOMPARE(texts.value("review_screen_subtitle").toMap().value("description").toString(), QString());
    }

    void overlappingLoadsSendOne()
    {
        ScriptedEngine s;
        ReviewModel review(s.engine, nullptr);
        s.transport->onResult("task_copy", copyReply);
        // Starts a load without waiting for it. The loadCopy that follows finds it under way and
        // returns, and the still empty groups show that it did not wait for the reply.
        review.requestLoadCopy();
        settle(review.loadCopy()); // returns at once
        QVERIFY(review.copyGroups().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return !review.copyGroups().isEmpty(); }, 2000));
        QCOMPARE(s.transport->methods(), QStringList{"task_copy"});
    }

    // The review screen's actions over a rename model's flagged files.
    void screenActions()
    {
        // "x" is not flagged, so the review list is a, b, c at indexes 0, 1, 2 while the rename
        // model holds four files.
        ReviewRig rig(rows({row("a", true), row("x"), row("b", true), row("c", true)}));
        RenameModel& rename = rig.rename;
        ReviewModel& review = rig.review;
        QVERIFY(rig.scan());

        QCOMPARE(review.flaggedCount(), 3);
        // The first number is the cursor's index plus one and the second counts flagged files, so
        // index 0 of three reads "1 of 3".
        QCOMPARE(review.progressText(), QStringLiteral("1 of 3  \u00B7  0 accepted"));
        QVERIFY(!review.canPrevious());
        QVERIFY(review.canNext());

        review.accept(); // a
        QCOMPARE(review.index(), 1);
        QVERIFY(review.isAccepted("k-a"));
        review.skip(); // b stays undecided
        QCOMPARE(review.index(), 2);
        review.accept(); // c, the last: stays on the last row
        QCOMPARE(review.index(), 2);
        QVERIFY(!review.allAccepted());
        review.previous();
        QCOMPARE(review.index(), 1);
        // From index 1 the one later file, c, is already accepted, so the cursor moves to the
        // plain next index, 2. That is why the progress text below starts with "3 of 3".
        review.accept(); // b
        QVERIFY(review.allAccepted());
        QCOMPARE(review.reviewedCount(), 3);
        QCOMPARE(review.progressText(), QStringLiteral("3 of 3  \u00B7  3 accepted"));
        review.next();
        review.next();
        QCOMPARE(review.index(), 2);

        // Removing the last flagged file moves the cursor to the new last one.
        review.removeCurrent();
        QCOMPARE(review.flaggedCount(), 2);
        QCOMPARE(review.index(), 1);
        // Removal reaches the rename model too: of its four files a, x and b remain.
        QCOMPARE(rename.itemCount(), 3);
        review.removeCurrent();
        review.removeCurrent();
        QCOMPARE(review.flaggedCount(), 0);
        QVERIFY(!review.hasCurrent());
        QCOMPARE(review.index(), 0);
        // With no current file, accepting and skipping must change nothing; the text then shows
        // position 0, not index + 1.
        review.accept();
        review.skip();
        QCOMPARE(review.index(), 0);
        QCOMPARE(review.progressText(), QStringLiteral("0 of 0  \u00B7  0 accepted"));

        // New paths empty the decisions.
        rename.add({"/more"});
        QVERIFY(review.accepted().isEmpty());
        QCOMPARE(review.index(), 0);
        QVERIFY(QTest::qWaitFor([&] { return rename.phaseName() == "ready"; }, 2000));
    }

    void openTellsDocumentsFromPrograms_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("executable");
        QTest::addColumn<bool>("document");
        QTest::newRow("pdf") << "deed.pdf" << QByteArray("%PDF-1.4\n") << false << true;
        QTest::newRow("text") << "notes.txt" << QByteArray("hello\n") << false << true;
        // The same harmless text as the row above, but the executable bit alone is enough to
        // refuse it.
        QTest::newRow("executable bit") << "notes.txt.run" << QByteArray("hello\n") << true << false;
        QTest::newRow("shell script") << "setup.sh" << QByteArray("#!/bin/sh\necho hi\n") << false << false;
        QTest::newRow("desktop entry") << "invoice.desktop"
                                       << QByteArray("[Desktop Entry]\nType=Application\nExec=sh\n") << false << false;
        // Without an extension or an executable bit, the content has to give the program away. The
        // literal is split because E is a hex digit and would otherwise be read as part of the \x
        // escape.
        QTest::newRow("elf program") << "report"
                                     << QByteArray("\x7f"
                                                   "ELF\x02\x01\x01",
                                                   7)
                                     << false << false;
        // The explicit length keeps the final zero byte, where a constructor measuring a C string
        // would stop.
        QTest::newRow("windows program") << "invoice.exe" << QByteArray("MZ\x90\x00", 4) << false << false;
    }

    void openTellsDocumentsFromPrograms()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, executable);
        QFETCH(bool, document);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // Adds the bit to the permissions the file already has, so it stays readable. The file is
        // closed first, so its content is on disk before the check reads it.
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        QCOMPARE(FileActions::opensAsDocument(path), document);
        // Directories and missing paths are refused whatever the row holds.
        QVERIFY(!FileActions::opensAsDocument(dir.path()));
        QVERIFY(!FileActions::opensAsDocument(dir.filePath("missing.pdf")));
    }
};

// Runs the tests with a QCoreApplication, which gives the waits an event loop and needs no
// display. The .moc include below is needed because a Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestReviewModel)
#include "tst_reviewmodel.moc"
