/*
 * Checks the functions behind a template editor: placing tokens in template text, filtering and
 * sorting the token catalogue, editing a row's condition, ticking file types for conversion and
 * toggling columns. Most tests come in pairs: a slot ending in _data fills a table, and Qt Test
 * runs its partner once per row, so a new case usually needs just one more row. Column names and
 * types in a table must match the QFETCH lines of its partner, or the test fails at run time. The
 * functions under test take plain values and return results, so each test builds its own input and
 * no state passes between them.
 */
#include "ConditionEdits.h"
#include "ConvertTypes.h"
#include "TokenInsertion.h"
#include "TokenLists.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

namespace {

// Two fields are derived here. An empty label falls back to the name, and appliesTo is joined from
// the classes, so {"photo"} gives "for photo"; neverReasonPrefersTheRefusal compares against
// exactly that wording.
TokenInfo token(const QString& name, const QStringList& classes = {}, bool everyFile = false,
                const QString& notInFileRule = {}, const QString& label = {}, const QString& detail = {})
{
    TokenInfo t;
    t.name = name;
    t.label = label.isEmpty() ? name : label;
    t.detail = detail;
    t.classes = classes;
    t.everyFile = everyFile;
    t.notInFileRule = notInFileRule;
    t.appliesTo = QStringLiteral("for ") + classes.join(QStringLiteral(", "));
    return t;
}

// Comparing name lists checks membership and order at once, and needs no equality operator on
// TokenInfo.
QStringList names(const QList<TokenInfo>& tokens)
{
    QStringList out;
    for (const TokenInfo& t : tokens)
        out.append(t.name);
    return out;
}

// The label is the key in capitals, so it differs from the key for the lower-case keys used here:
// a run that took its id from the label would give "A" instead of "a" and fail.
FileClass fileClass(const QString& key, const QString& group)
{
    FileClass c;
    c.key = key;
    c.label = key.toUpper();
    c.group = group;
    return c;
}

} // namespace

class TestTokenText : public QObject {
    Q_OBJECT
private slots:
    // A caret strictly inside a closed {…} moves to the nearer end of that token; anywhere else it
    // stays where it is. Positions lie between characters, so "{abcd}" has positions 0 to 6.
    void snapOutsideToken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("snapped");
        QTest::newRow("before the brace") << "{abcd}" << 0 << 0;
        QTest::newRow("near the opening") << "{abcd}" << 1 << 0;
        // Position 3 is three away from both ends, and the tie goes to the front.
        QTest::newRow("midway goes before") << "{abcd}" << 3 << 0;
        QTest::newRow("near the closing") << "{abcd}" << 4 << 6;
        QTest::newRow("just before the closing") << "{abcd}" << 5 << 6;
        QTest::newRow("after the token") << "{abcd}" << 6 << 6;
        QTest::newRow("edge of the second token") << "{a}_{b}" << 4 << 4;
        // The second token spans 4 to 9. Position 7 is three from its start and two from its end,
        // so it moves to 9.
        QTest::newRow("inside the second token") << "{a}_{bcd}" << 7 << 9;
        // Without a closing brace there is no token to protect, so the caret may stay in the
        // middle.
        QTest::newRow("unclosed brace") << "{abc" << 2 << 2;
        // Only the innermost pair counts as a token in "{a{b}c}": it spans 2 to 5. Position 2 is
        // its front edge, position 1 lies in plain text, and position 4 is nearer to 5 than to 2.
        QTest::newRow("nested: before the inner brace") << "{a{b}c}" << 2 << 2;
        QTest::newRow("nested: inside the outer only") << "{a{b}c}" << 1 << 1;
        QTest::newRow("nested: inside the inner") << "{a{b}c}" << 4 << 5;
        // The first closing brace has no opener and is plain text; the token starts at 2, one step
        // before the caret.
        QTest::newRow("stray closing brace") << "a}{bc}" << 3 << 2;
        // Characters, not UTF-16 units: the emoji and the accented letter are one each.
        QTest::newRow("emoji inside") << QString::fromUtf8("{\xF0\x9F\x93\x84x}") << 3 << 4;
        // The accent is a code point of its own but shares one character with its "e", which makes
        // the text six characters long, and 4 is nearer to 6 than to 0. When editing these
        // escapes, note that a C++ \x escape swallows every hex digit after it, so the next letter
        // must not be a to f.
        QTest::newRow("combining mark inside") << QString::fromUtf8("{e\xCC\x81xyz}") << 4 << 6;
    }
    void snapOutsideToken()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, snapped);
        QCOMPARE(tokeninsertion::snapOutsideToken(text, caret), snapped);
    }

    // The new token gets a separator on each side that has text, and none at the start or end of
    // the result. The position is clamped to the text and snapped out of a token before the
    // insertion.
    void insert_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("at");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("result");
        QTest::newRow("front of a token") << "{a}" << 0 << "_"
                                          << "{x}_{a}";
        QTest::newRow("inside plain text") << "abc" << 1 << "_"
                                           << "a_{x}_bc";
        // An existing separator is not recognised or merged. Position 4 has "{a}_" before it and
        // "{b}" after it, so one more "_" is added on both sides and the front ends up with two.
        QTest::newRow("at a token's edge") << "{a}_{b}" << 4 << "_"
                                           << "{a}__{x}_{b}";
        // Position 4 snaps to 6, the end of the text, so a separator is needed only in front.
        QTest::newRow("inside a token, snapped") << "{abcd}" << 4 << "_"
                                                 << "{abcd}_{x}";
        QTest::newRow("unclosed brace does not protect") << "{abc" << 2 << "_"
                                                         << "{a_{x}_bc";
        QTest::newRow("empty separator") << "ab" << 1 << ""
                                         << "a{x}b";
        // The clamp brings 3 down to 0, and with nothing on either side the separator is left out
        // altogether.
        QTest::newRow("empty text") << "" << 3 << " - "
                                    << "{x}";
        QTest::newRow("past the end is clamped") << "ab" << 99 << "_"
                                                 << "ab_{x}";
        QTest::newRow("before the start is clamped") << "ab" << -4 << "_"
                                                     << "{x}_ab";
        QTest::newRow("between wide glyphs") << QString::fromUtf8("\xE6\x97\xA5\xE4\xBB\x98") << 1 << "_"
                                             << QString::fromUtf8("\xE6\x97\xA5_{x}_\xE4\xBB\x98");
        QTest::newRow("after an emoji") << QString::fromUtf8("\xF0\x9F\x93\x84z") << 1 << "_"
                                        << QString::fromUtf8("\xF0\x9F\x93\x84_{x}_z");
    }
    void insert()
    {
        QFETCH(QString, text);
        QFETCH(int, at);
        QFETCH(QString, separator);
        QFETCH(QString, result);
        // The token is passed as the bare name "x"; insert adds the braces. The text comes first
        // here while append takes the token first, and since both are strings, swapping them would
        // still compile.
        QCOMPARE(tokeninsertion::insert(text, QStringLiteral("x"), at, separator), result);
    }

    void append_data()
    {
        QTest::addColumn<QString>("templ");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("result");
        QTest::newRow("empty template") << ""
                                        << "_"
                                        << "{x}";
        QTest::newRow("after a token") << "{a}"
                                       << "_"
                                       << "{a}_{x}";
        // As with insert, a separator already at the end of the template is not reused.
        QTest::newRow("separator doubled") << "{a}_"
                                           << "_"
                                           << "{a}__{x}";
        // Appending goes straight to the end of the template, even behind a brace that was left
        // open.
        QTest::newRow("never snaps") << "{a"
                                     << " - "
                                     << "{a - {x}";
    }
    void append()
    {
        QFETCH(QString, templ);
        QFETCH(QString, separator);
        QFETCH(QString, result);
        QCOMPARE(tokeninsertion::append(QStringLiteral("x"), templ, separator), result);
    }

    // The field's own mapping gives a UTF-16 position; the insertion wants characters.
    void characterIndex_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("utf16");
        QTest::addColumn<int>("index");
        QTest::newRow("plain") << "abc" << 2 << 2;
        QTest::newRow("end") << "abc" << 3 << 3;
        QTest::newRow("beyond the end") << "abc" << 10 << 3;
        QTest::newRow("negative") << "abc" << -1 << 0;
        QTest::newRow("after an emoji") << QString::fromUtf8("\xF0\x9F\x93\x84z") << 2 << 1;
        // The emoji takes two UTF-16 units. Position 1 falls between them and maps to character 0,
        // in front of the emoji, while position 2 in the row above maps to 1, behind it.
        QTest::newRow("inside an emoji") << QString::fromUtf8("\xF0\x9F\x93\x84z") << 1 << 0;
        QTest::newRow("after a combining mark") << QString::fromUtf8("e\xCC\x81z") << 2 << 1;
        QTest::newRow("empty") << "" << 0 << 0;
    }
    void characterIndex()
    {
        QFETCH(QString, text);
        QFETCH(int, utf16);
        QFETCH(int, index);
        QCOMPARE(tokeninsertion::characterIndex(text, utf16), index);
    }

    // The filter ignores case and surrounding spaces and tabs, and looks at a token's label and
    // description. A blank filter keeps everything.
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("tokens");
        QTest::addColumn<QStringList>("groupTitles");
        QTest::newRow("empty") << "" << QStringList{"date", "sender", "ext"} << QStringList{"When", "Who", "File"};
        QTest::newRow("spaces only") << "  \t " << QStringList{"date", "sender", "ext"}
                                     << QStringList{"When", "Who", "File"};
        QTest::newRow("case and padding") << "  DATE " << QStringList{"date"} << QStringList{"When"};
        QTest::newRow("by label") << "writer" << QStringList{"sender"} << QStringList{"Who"};
        QTest::newRow("by description only") << "suffix" << QStringList{"ext"} << QStringList{"File"};
        // The line break stays part of the search text, so "date\n" matches nothing although
        // "date" would.
        QTest::newRow("a line break is not trimmed") << "date\n" << QStringList{} << QStringList{};
        QTest::newRow("nothing") << "zzz" << QStringList{} << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, tokens);
        QFETCH(QStringList, groupTitles);
        TokenGroup when, who, file;
        when.group = "When";
        when.tokens = {token("date", {}, true, {}, "Date", "The document's own date")};
        who.group = "Who";
        who.tokens = {token("sender", {"letter"}, false, {}, "Writer", "Who sent it")};
        file.group = "File";
        file.tokens = {token("ext", {}, true, "Added by itself", "Extension", "The file's suffix")};
        // A group is kept only with its matching tokens and disappears when none match, which is
        // why the titles are checked as well as the tokens.
        const QList<TokenGroup> shown = tokenlists::filterGroups({when, who, file}, filter);
        QStringList titles;
        for (const TokenGroup& g : shown)
            titles.append(g.group);
        QCOMPARE(titles, groupTitles);
        QCOMPARE(names(tokenlists::allTokens(shown)), tokens);
        // Filtering the flat list must pick the same tokens in the same order as filtering by
        // group, so both are held to one expected list.
        QCOMPARE(names(tokenlists::matching(tokenlists::allTokens({when, who, file}), filter)), tokens);
    }

    // Neighbouring classes with the same group form one run, named after the group and identified
    // by its first class. Here a and d join as run "a", b stands between, and c starts a second
    // "g1" run with its own id, which keeps ids distinct where names repeat.
    void classRunsJoinOnlyNeighbours()
    {
        const auto runs = tokenlists::classRuns({fileClass("a", "g1"), fileClass("d", "g1"), fileClass("b", "g2"),
                                                 fileClass("c", "g1"), fileClass("e", "")});
        // QCOMPARE leaves the function on failure, so this check also keeps the loop below from
        // indexing past the four expected entries.
        QCOMPARE(runs.size(), 4);
        const QStringList expectedIds{"a", "b", "c", "e"};
        const QStringList expectedNames{"g1", "g2", "g1", ""};
        const QList<int> sizes{2, 1, 1, 1};
        for (int i = 0; i < runs.size(); ++i) {
            QCOMPARE(runs[i].id, expectedIds[i]);
            QCOMPARE(runs[i].name, expectedNames[i]);
            QCOMPARE(runs[i].classes.size(), sizes[i]);
        }
        QVERIFY(tokenlists::classRuns({}).isEmpty());
    }

    // Tokens are sorted into three tiers for the class "email", each keeping catalogue order. A
    // refusal rule is decided first, then everyFile, then whether the classes include this one;
    // whatever is left goes to never.
    void tiersAndFirstToken_data()
    {
        QTest::addColumn<QList<TokenInfo>>("tokens");
        QTest::addColumn<QStringList>("forClass");
        QTest::addColumn<QStringList>("everyFile");
        QTest::addColumn<QStringList>("never");
        QTest::addColumn<QString>("first");
        const QList<TokenInfo> mixed{
            token("date", {}, true),
            token("subject", {"email", "photo"}),            // this class and another
            token("camera", {"photo"}),                      // another class only
            token("orig", {"email"}, true),                  // every file and this class: every file only
            token("hash", {"email"}, true, "Not per class"), // refused: last tier whatever else it says
            token("sender", {"email"}),
        };
        // "date" stands first in the catalogue, yet "subject" is the first token: the class's own
        // tier is tried before the every-file tier.
        QTest::newRow("mixed") << mixed << QStringList{"subject", "sender"} << QStringList{"date", "orig"}
                               << QStringList{"camera", "hash"} << "subject";
        QTest::newRow("only every-file tokens")
            << QList<TokenInfo>{token("camera", {"photo"}), token("when", {}, true)} << QStringList{}
            << QStringList{"when"} << QStringList{"camera"} << "when";
        // With both usable tiers empty the answer is the fixed name "date", even though this
        // catalogue has no such token. Callers therefore get a non-empty name here too.
        QTest::newRow("nothing fills in") << QList<TokenInfo>{token("camera", {"photo"}), token("x", {}, true, "No")}
                                          << QStringList{} << QStringList{} << QStringList{"camera", "x"} << "date";
        QTest::newRow("no tokens") << QList<TokenInfo>{} << QStringList{} << QStringList{} << QStringList{} << "date";
    }
    void tiersAndFirstToken()
    {
        QFETCH(QList<TokenInfo>, tokens);
        QFETCH(QStringList, forClass);
        QFETCH(QStringList, everyFile);
        QFETCH(QStringList, never);
        QFETCH(QString, first);
        const auto t = tokenlists::tiers(tokens, QStringLiteral("email"));
        QCOMPARE(names(t.forClass), forClass);
        QCOMPARE(names(t.everyFile), everyFile);
        QCOMPARE(names(t.never), never);
        QCOMPARE(tokenlists::firstToken(tokens, QStringLiteral("email")), first);
        // fillsIn has to agree with the tiers: it is true exactly for the tokens that did not land
        // in never.
        for (const TokenInfo& tk : tokens)
            QCOMPARE(tokenlists::fillsIn(tk, QStringLiteral("email")), !never.contains(tk.name));
    }

    // The token's own refusal text wins, though "hash" also has an appliesTo of "for email".
    // Without a refusal the reason is appliesTo.
    void neverReasonPrefersTheRefusal()
    {
        QCOMPARE(tokenlists::neverReason(token("hash", {"email"}, true, "Not per class")),
                 QStringLiteral("Not per class"));
        QCOMPARE(tokenlists::neverReason(token("camera", {"photo"})), QStringLiteral("for photo"));
    }

    // Each edit of a condition, from a stored sub-rule to the one written back.
    void conditionEdits_data()
    {
        QTest::addColumn<QJsonObject>("when");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QJsonObject>("after");
        QTest::addColumn<QString>("shown");
        const QJsonObject ext{{"ext", QJsonArray{"pdf"}}};
        const QJsonObject test{{"token", "sender"}, {"op", "contains"}, {"value", "Bank"}};
        QTest::newRow("extensions split, trimmed, kept as typed")
            << ext << "value"
            << " .PDF,docx ,\tjpg" << QJsonObject{{"ext", QJsonArray{".PDF", "docx", "jpg"}}} << ".PDF, docx, jpg";
        // The empty item lets the text survive typing: "pdf," is stored as two items and shown
        // again as "pdf, ". Dropping it would remove the comma before the next extension could be
        // typed.
        QTest::newRow("trailing comma keeps an empty item")
            << ext << "value"
            << "pdf," << QJsonObject{{"ext", QJsonArray{"pdf", ""}}} << "pdf, ";
        QTest::newRow("value typed as is")
            << test << "value"
            << " Bank " << QJsonObject{{"token", "sender"}, {"op", "contains"}, {"value", " Bank "}} << " Bank ";
        QTest::newRow("to extension drops the test") << test << "subject"
                                                     << "ext" << QJsonObject{{"ext", QJsonArray()}} << "";
        // The fresh test takes its token from the third argument of withSubject, which the test
        // sets to "first".
        QTest::newRow("back to a token: a fresh test")
            << ext << "subject"
            << "token" << QJsonObject{{"token", "first"}, {"op", "not_empty"}, {"value", ""}} << "";
        QTest::newRow("new token keeps the value")
            << test << "token"
            << "title" << QJsonObject{{"token", "title"}, {"op", "contains"}, {"value", "Bank"}} << "Bank";
        // The value stays stored under the operator "empty", so switching on to "is" brings "Bank"
        // back.
        QTest::newRow("new operator keeps a hidden value")
            << QJsonObject{{"token", "sender"}, {"op", "empty"}, {"value", "Bank"}} << "op"
            << "is" << QJsonObject{{"token", "sender"}, {"op", "is"}, {"value", "Bank"}} << "Bank";
        // An edit of a row that has no condition still writes a complete test, with an empty token
        // and value beside the chosen operator.
        QTest::newRow("missing test reads as not_empty")
            << QJsonObject() << "op"
            << "contains" << QJsonObject{{"token", ""}, {"op", "contains"}, {"value", ""}} << "";
    }
    void conditionEdits()
    {
        QFETCH(QJsonObject, when);
        QFETCH(QString, what);
        QFETCH(QString, arg);
        QFETCH(QJsonObject, after);
        QFETCH(QString, shown);
        QJsonObject row{{"enabled", false}, {"template", "{date} x"}};
        // An empty object in the table stands for a row with no "when" key at all, so the key must
        // not be added then.
        if (!when.isEmpty())
            row.insert("when", when);
        QJsonObject out;
        // The table's "what" picks the edit. Any word other than value, subject or token runs
        // withOp, so a misspelt one would not be reported as such.
        if (what == "value")
            out = conditionedits::withValue(row, arg);
        else if (what == "subject")
            out = conditionedits::withSubject(row, arg, QStringLiteral("first"));
        else if (what == "token")
            out = conditionedits::withToken(row, arg);
        else
            out = conditionedits::withOp(row, arg);
        // The whole object is compared, so keys left over from the other shape, such as "op"
        // beside "ext", would fail the row.
        QCOMPARE(out.value("when").toObject(), after);
        QCOMPARE(out.value("enabled"), QJsonValue(false)); // the rest of the row stays
        QCOMPARE(out.value("template").toString(), QStringLiteral("{date} x"));
        QCOMPARE(conditionedits::valueText(out), shown);
    }

    // Only a catalogue token's bare name is a token; any other dropped text is refused.
    void droppedTextIsATokenOnlyByName_data()
    {
        QTest::addColumn<QString>("dropped");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("catalogue name") << "sender" << true;
        QTest::newRow("braced") << "{sender}" << false;
        QTest::newRow("other case") << "Sender" << false;
        QTest::newRow("padded") << " sender" << false;
        QTest::newRow("prose") << "Dear Sir" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("a path") << "/home/u/a.pdf" << false;
    }
    void droppedTextIsATokenOnlyByName()
    {
        QFETCH(QString, dropped);
        QFETCH(bool, accepted);
        TokenGroup g;
        g.group = "Who";
        g.tokens = {token("date", {}, true), token("sender", {"email"})};
        // The name is compared exactly, unlike the filter above, which ignores case and padding: "
        // sender" finds the token there but is refused here.
        QCOMPARE(tokenlists::isCatalogueToken({g}, dropped), accepted);
    }

    // Ticking and unticking convertible types, from twelve listed ones.
    void convertTypeClicks_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<bool>("on");
        // An invalid QVariant and one holding an empty QStringList are different answers: the
        // first means the click is refused, the second means all types are chosen.
        QTest::addColumn<QVariant>("after");  // a QStringList, or invalid when refused
        QTest::addColumn<QString>("summary"); // of the stored list
        const QStringList allBut = {"bmp", "csv", "doc", "jpeg", "jpg", "md", "odt", "png", "tif", "tiff", "txt"};
        QTest::newRow("untick one of all") << QStringList() << "docx" << false << QVariant(allBut) << "All types";
        QTest::newRow("tick it back is all again")
            << allBut << "docx" << true << QVariant(QStringList()) << "11 of 12 types";
        QTest::newRow("tick to a sorted list")
            << QStringList{"txt"} << "doc" << true << QVariant(QStringList{"doc", "txt"}) << "1 of 12 types";
        QTest::newRow("the last one stays") << QStringList{"txt"} << "txt" << false << QVariant() << "1 of 12 types";
        QTest::newRow("an unlisted entry is kept") << QStringList{"txt", "xyz"} << "md" << true
                                                   << QVariant(QStringList{"md", "txt", "xyz"}) << "1 of 12 types";
        // Removing "txt" would leave only "xyz", which is not among the twelve, so no listed type
        // would remain and the click is refused.
        QTest::newRow("unlisted entries do not keep a choice alive")
            << QStringList{"txt", "xyz"} << "txt" << false << QVariant() << "1 of 12 types";
        // A list holding only unlisted entries is not empty, so it reads as "No types" rather than
        // as all of them.
        QTest::newRow("unlisted entries do not count")
            << QStringList{"xyz"} << "txt" << true << QVariant(QStringList{"txt", "xyz"}) << "No types";
    }
    void convertTypeClicks()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, ext);
        QFETCH(bool, on);
        QFETCH(QVariant, after);
        QFETCH(QString, summary);
        const QList<converttypes::Group> groups = {{"Documents", {"doc", "docx", "odt"}},
                                                   {"Spreadsheets", {"csv"}},
                                                   {"Images", {"jpg", "jpeg", "png", "tif", "tiff", "bmp"}},
                                                   {"Text", {"txt", "md"}}};
        // Three documents, one spreadsheet, six images and two texts make the twelve that the
        // summaries count.
        const QStringList all = converttypes::allExtensions(groups);
        QCOMPARE(converttypes::summary(all, stored), summary);
        const std::optional<QStringList> next = converttypes::afterClick(all, stored, ext, on);
        QCOMPARE(next.has_value(), after.isValid());
        if (next)
            QCOMPARE(*next, after.toStringList());
    }

    void convertTypeGroupsAsSent()
    {
        using converttypes::Group;
        // Gaps inside a group are tolerated: a missing label becomes empty, and the number 1 is
        // dropped from the extensions because it is not a string. The extra parentheses around the
        // expected list are needed because the preprocessor splits macro arguments at commas
        // inside braces.
        QCOMPARE(converttypes::groupsFrom(QJsonArray{QJsonObject{{"label", "B"}, {"extensions", QJsonArray{"X", "y"}}},
                                                     QJsonObject{{"extensions", QJsonArray{1}}}, QJsonObject{}}),
                 (QList<Group>{{"B", {"X", "y"}}, {"", {}}, {"", {}}}));
        // One entry that is not an object voids the whole list, including the valid group before
        // it. A value that is not an array gives an empty list too.
        QCOMPARE(converttypes::groupsFrom(QJsonArray{QJsonObject{{"label", "A"}}, "not a group"}), QList<Group>{});
        QCOMPARE(converttypes::groupsFrom(QJsonValue("x")), QList<Group>{});
        // With no types on offer there is nothing to count, so the summary is empty rather than
        // "No types".
        QCOMPARE(converttypes::summary({}, {"txt"}), QString());
        // Extensions are joined in group order and repeats are kept, so "y" appears twice.
        QCOMPARE(converttypes::allExtensions({{"a", {"x", "y"}}, {"b", {"y"}}}), (QStringList{"x", "y", "y"}));
    }

    void catalogueColumns_data()
    {
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("toggled");
        QTest::addColumn<QStringList>("removed");
        QTest::newRow("new is appended") << QStringList{"date"} << "name" << QStringList{"date", "name"}
                                         << QStringList{"date"};
        QTest::newRow("chosen is dropped")
            << QStringList{"date", "name"} << "date" << QStringList{"name"} << QStringList{"name"};
        // The two functions differ only when a name repeats: toggling removes the first "date" and
        // leaves the later one, while withoutColumn removes both.
        QTest::newRow("twice: click drops the first, remove both")
            << QStringList{"date", "name", "date"} << "date" << QStringList{"name", "date"} << QStringList{"name"};
    }
    void catalogueColumns()
    {
        QFETCH(QStringList, columns);
        QFETCH(QString, name);
        QFETCH(QStringList, toggled);
        QFETCH(QStringList, removed);
        QCOMPARE(tokenlists::toggledColumn(columns, name), toggled);
        QCOMPARE(tokenlists::withoutColumn(columns, name), removed);
    }

    void columnExamples()
    {
        // Groups are searched in order and the first token of that name decides, so the example on
        // the second "date" goes unused. An empty example or an unknown name falls back to the
        // name in braces.
        TokenInfo date = token("date"), blank = token("title"), again = token("date");
        date.example = "2024-03-01";
        again.example = "never used";
        TokenGroup when, what;
        when.tokens = {date, blank};
        what.tokens = {again};
        QCOMPARE(tokenlists::columnExample({when, what}, "date"), QStringLiteral("2024-03-01"));
        QCOMPARE(tokenlists::columnExample({when, what}, "title"), QStringLiteral("{title}"));
        QCOMPARE(tokenlists::columnExample({when, what}, "sender"), QStringLiteral("{sender}"));
    }
};

// The guiless main starts a QCoreApplication, so the tests run without a display. The .moc include
// after it is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestTokenText)
#include "tst_tokentext.moc"
