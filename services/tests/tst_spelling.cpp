/*
 * Tests word replacement on plain strings and the loading of a spelling map from an engine whose
 * replies are scripted. The table tests call Spelling::replaceWord directly or go through spell;
 * the load tests count the requests the engine received. Replies must be queued on the transport
 * before the load that uses them, and spell hands its text back unchanged until a load has
 * finished with a usable map.
 */
#include "ScriptedTransport.h"
#include "Settle.h"
#include "Spelling.h"

#include <QtTest>

namespace {

QJsonObject state(const QString& spelling, const QJsonObject& map)
{
    return {{"values", QJsonObject{}}, {"spelling_map", map}, {"language_spelling", spelling}};
}

// The sentence "Organise the catalogue by colour" needs all three entries, so applying only the
// first would show.
const QJsonObject words{{"colour", "color"}, {"organise", "organize"}, {"catalogue", "catalog"}};

} // namespace

class TestSpelling : public QObject {
    Q_OBJECT
private slots:
    void replaceWord_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lower") << "pick a colour"
                               << "pick a color";
        QTest::newRow("capital") << "Colour of the tag"
                                 << "Color of the tag";
        // Case is ignored in matching, and only the first letter's case is carried over: COLOUR
        // gives C plus olor.
        QTest::newRow("all capitals keep only the first") << "COLOUR"
                                                          << "Color";
        // colourful has the word at its start and watercolour at its end, so both sides need a
        // word boundary.
        QTest::newRow("inside a longer word") << "colourful watercolour"
                                              << "colourful watercolour";
        QTest::newRow("two matches") << "colour and Colour."
                                     << "color and Color.";
        QTest::newRow("punctuation around") << "(colour), colour!"
                                            << "(color), color!";
        QTest::newRow("in braces") << "{colour} stays, colour goes"
                                   << "{colour} stays, color goes";
        // The whole span between braces is protected, not just a word that touches one.
        QTest::newRow("word within braces") << "{tag colour name}"
                                            << "{tag colour name}";
        QTest::newRow("after closed braces") << "{x} colour {y}"
                                             << "{x} color {y}";
        // A brace that never closes protects nothing; otherwise one stray brace would switch off
        // the rest of the text.
        QTest::newRow("unclosed brace") << "{ colour"
                                        << "{ color";
        QTest::newRow("no match") << "nothing here"
                                  << "nothing here";
        QTest::newRow("empty") << ""
                               << "";
        // é counts as a letter, so the first word is left alone. A boundary that knew only ASCII
        // letters would give écolor.
        QTest::newRow("accented neighbour") << "écolour colour"
                                            << "écolour color";
    }
    void replaceWord()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(Spelling::replaceWord(text, QStringLiteral("colour"), QStringLiteral("color")), expected);
    }

    void regexCharactersInAWordAreLiteral()
    {
        // Read as a pattern, a.c would match abc too and give "x x".
        QCOMPARE(Spelling::replaceWord(QStringLiteral("a.c abc"), QStringLiteral("a.c"), QStringLiteral("x")),
                 QStringLiteral("x abc"));
    }

    void spellFollowsTheLanguage_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("expected");
        const QString text = QStringLiteral("Organise the catalogue by colour");
        QTest::newRow("ize") << state("ize", words) << "Organize the catalog by color";
        QTest::newRow("ise") << state("ise", words) << text;
        // The match with "ize" is exact, case included.
        QTest::newRow("IZE is not ize") << state("IZE", words) << text;
        QTest::newRow("no spelling key") << QJsonObject{{"spelling_map", words}} << text;
        // One value that is not text rejects the whole map: colour has a valid entry here and
        // still stays.
        QTest::newRow("map not text to text")
            << state("ize", QJsonObject{{"colour", "color"}, {"organise", 3}}) << text;
        QTest::newRow("no map") << QJsonObject{{"language_spelling", "ize"}} << text;
    }
    void spellFollowsTheLanguage()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, expected);
        ScriptedEngine s;
        s.transport->onResult(QStringLiteral("settings_state"), reply);
        Spelling spelling(s.engine);
        QCOMPARE(spelling.spell(QStringLiteral("colour")), QStringLiteral("colour")); // before loading
        settle(spelling.ensureLoaded());
        QCOMPARE(spelling.spell(QStringLiteral("Organise the catalogue by colour")), expected);
    }

    void concurrentCallersShareOneRequest()
    {
        ScriptedEngine s;
        s.transport->onResult(QStringLiteral("settings_state"), state("ize", words));
        Spelling spelling(s.engine);
        int done = 0;
        // The closure holds the references that both coroutines use, so it must outlive them, as
        // must done.
        auto waiter = [&]() -> QCoro::Task<> {
            co_await spelling.ensureLoaded();
            ++done;
        };
        auto a = waiter();
        auto b = waiter();
        settle(spelling.ensureLoaded());
        // Settling the third call does not prove that the two waiters have resumed, hence the
        // polling.
        QTRY_COMPARE(done, 2);
        settle(spelling.ensureLoaded());
        QCOMPARE(s.transport->methods(), QStringList{QStringLiteral("settings_state")});
    }

    void failedLoadStaysUntilReload()
    {
        ScriptedEngine s;
        s.transport->onError(QStringLiteral("settings_state"), QStringLiteral("engine down"));
        s.transport->onResult(QStringLiteral("settings_state"), state("ize", words));
        Spelling spelling(s.engine);
        settle(spelling.ensureLoaded());
        // True here means that a load was tried, not that a map arrived.
        QVERIFY(spelling.loaded());
        QCOMPARE(spelling.spell(QStringLiteral("colour")), QStringLiteral("colour"));
        settle(spelling.ensureLoaded()); // not retried
        QCOMPARE(s.transport->requests.size(), 1);

        settle(spelling.reload());
        QCOMPARE(s.transport->requests.size(), 2);
        QCOMPARE(spelling.spell(QStringLiteral("colour")), QStringLiteral("color"));
    }

    void engineMapLeavesPlaceholdersAlone()
    {
        // The engine's real reply: its texts keep their {tokens}.
        ScriptedEngine s;
        // Matching is by whole word, so organised needs its own entry. With it in the map, only
        // the braces keep {organised folder} as it is.
        s.transport->onResult(QStringLiteral("settings_state"),
                              state("ize", QJsonObject{{"organise", "organize"}, {"organised", "organized"}}));
        Spelling spelling(s.engine);
        settle(spelling.ensureLoaded());
        QCOMPARE(spelling.spell(QStringLiteral("Organised into {organised folder}")),
                 QStringLiteral("Organized into {organised folder}"));
    }
};

QTEST_GUILESS_MAIN(TestSpelling)
#include "tst_spelling.moc"
