/*
 * Pins how loosely typed JSON option dictionaries are read and edited. Two data tables drive one
 * dispatcher each: the first turns a dictionary and a reader name into an expected value, the
 * second turns a starting dictionary and a "name:argument" string into the stored result. Separate
 * tests cover sub-rule lists, where each step builds on the dictionary the previous one left, and
 * trimming. The last test repeats the calls through PresetsModel, fed by scripted replies, to
 * check which of them mark the open preset as dirty.
 */
#include "LibraryFixtures.h"
#include "OptionAccessors.h"
#include "PresetsModel.h"
#include "Settle.h"

#include <QJsonDocument>

namespace {

// Text that does not parse, or whose top level is not an object, comes back as an empty object
// without any error. A typo in a row's literal therefore shows up as an unexpected empty
// dictionary, not as a parse failure.
QJsonObject json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The sub-rule that addSubrule() is expected to append for a token: enabled, with an empty
// template and a condition that the token is not empty. It must match that default key for key,
// since subruleLists() compares whole dictionaries.
QJsonObject sub(const char* token = "date")
{
    return QJsonObject{{"enabled", true},
                       {"template", ""},
                       {"when", QJsonObject{{"token", token}, {"op", "not_empty"}, {"value", ""}}}};
}

} // namespace

// Qt Test runs the private slots, and a slot named like another plus _data supplies its rows. No
// dictionary or model is kept in the class, so every test and row starts from its own data.
class TestOptionAccessors : public QObject {
    Q_OBJECT

private slots:
    // Every reader on a value of the wrong kind, or on nothing, gives its empty value.
    void readers_data()
    {
        // The dispatcher looks up the fixed keys "k" and "s", so each row has to store its value
        // under them, below date_priorities, review_triggers or file_rules where the reader
        // expects that level.
        QTest::addColumn<QJsonObject>("values");
        QTest::addColumn<QString>("reader");
        // A QVariant, because the readers return Booleans, numbers, strings, lists and
        // dictionaries through one column.
        QTest::addColumn<QVariant>("expected");
        const QJsonObject none;
        QTest::newRow("flag missing") << none << "flag" << QVariant(false);
        QTest::newRow("flag true") << json(R"({"k":true})") << "flag" << QVariant(true);
        // A number is not taken for a Boolean here, although nestedInt does accept true as 1
        // further down.
        QTest::newRow("flag number") << json(R"({"k":1})") << "flag" << QVariant(false);
        QTest::newRow("string missing") << none << "string" << QVariant(QString());
        QTest::newRow("string text") << json(R"({"k":"a"})") << "string" << QVariant("a");
        QTest::newRow("string number") << json(R"({"k":3})") << "string" << QVariant(QString());
        QTest::newRow("dict missing") << none << "dict" << QVariant(QVariantMap());
        QTest::newRow("dict list") << json(R"({"k":[1]})") << "dict" << QVariant(QVariantMap());
        QTest::newRow("nestedInt missing") << none << "nestedInt" << QVariant(qint64(0));
        // Fractions are cut toward zero: 12.9 gives 12, and the next row's -2.5 gives -2, where
        // rounding down would give -3.
        QTest::newRow("nestedInt fraction") << json(R"({"k":{"s":12.9}})") << "nestedInt" << QVariant(qint64(12));
        QTest::newRow("nestedInt negative fraction")
            << json(R"({"k":{"s":-2.5}})") << "nestedInt" << QVariant(qint64(-2));
        // Digits in a string are not parsed; text counts as the wrong kind and gives 0.
        QTest::newRow("nestedInt text") << json(R"({"k":{"s":"12"}})") << "nestedInt" << QVariant(qint64(0));
        QTest::newRow("nestedInt true") << json(R"({"k":{"s":true}})") << "nestedInt" << QVariant(qint64(1));
        QTest::newRow("nestedInt outer not dict") << json(R"({"k":5})") << "nestedInt" << QVariant(qint64(0));
        QTest::newRow("nestedString text") << json(R"({"k":{"s":"x"}})") << "nestedString" << QVariant("x");
        QTest::newRow("nestedString bool") << json(R"({"k":{"s":true}})") << "nestedString" << QVariant(QString());
        QTest::newRow("nestedStrings list")
            << json(R"({"k":{"s":["a","b"]}})") << "nestedStrings" << QVariant(QStringList{"a", "b"});
        // One element that is not text discards the whole list; the valid "a" is not returned on
        // its own.
        QTest::newRow("nestedStrings mixed")
            << json(R"({"k":{"s":["a",1]}})") << "nestedStrings" << QVariant(QStringList());
        QTest::newRow("priority") << json(R"({"date_priorities":{"k":3}})") << "priority" << QVariant(qint64(3));
        QTest::newRow("priority outer text") << json(R"({"date_priorities":"k"})") << "priority" << QVariant(qint64(0));
        QTest::newRow("triggerBool") << json(R"({"review_triggers":{"k":{"s":true}}})") << "triggerBool"
                                     << QVariant(true);
        QTest::newRow("triggerBool inner text")
            << json(R"({"review_triggers":{"k":"s"}})") << "triggerBool" << QVariant(false);
        QTest::newRow("triggerString") << json(R"({"review_triggers":{"k":{"s":"x"}}})") << "triggerString"
                                       << QVariant("x");
        QTest::newRow("triggerString number")
            << json(R"({"review_triggers":{"k":{"s":1}}})") << "triggerString" << QVariant(QString());
        QTest::newRow("subrules missing") << none << "subrules" << QVariant(QVariantList());
        QTest::newRow("subrules not dictionaries")
            << json(R"({"file_rules":{"k":{"subrules":[1]}}})") << "subrules" << QVariant(QVariantList());
        // A rule may be stored as plain text instead of a dictionary. It reads as an enabled rule
        // with that text as its template, and the leading spaces stay because reading does not
        // trim.
        QTest::newRow("rule entry bare text") << json(R"({"file_rules":{"k":"  {date}"}})") << "ruleEntry"
                                              << QVariant(QVariantMap{{"enabled", true}, {"template", "  {date}"}});
        // Text of blanks alone counts as no rule, so the result is an empty dictionary and not an
        // enabled rule with a blank template.
        QTest::newRow("rule entry blank text")
            << json(R"({"file_rules":{"k":"  "}})") << "ruleEntry" << QVariant(QVariantMap());
    }
    void readers()
    {
        QFETCH(QJsonObject, values);
        QFETCH(QString, reader);
        QFETCH(QVariant, expected);
        const QString k = QStringLiteral("k"), s = QStringLiteral("s");
        // Stays invalid when no branch matches the name, so a row for a new reader needs a branch
        // below as well. JSON objects and arrays are converted to variant maps and lists to match
        // the type of the expected column.
        QVariant actual;
        if (reader == "flag")
            actual = options::flag(values, k);
        else if (reader == "string")
            actual = options::string(values, k);
        else if (reader == "dict")
            actual = options::dict(values, k).toVariantMap();
        else if (reader == "nestedInt")
            actual = options::nestedInt(values, k, s);
        else if (reader == "nestedString")
            actual = options::nestedString(values, k, s);
        else if (reader == "nestedStrings")
            actual = options::nestedStrings(values, k, s);
        else if (reader == "priority")
            actual = options::priority(values, k);
        else if (reader == "triggerBool")
            actual = options::triggerBool(values, k, s);
        else if (reader == "triggerString")
            actual = options::triggerString(values, k, s);
        else if (reader == "subrules")
            actual = options::subrules(values, k).toVariantList();
        else if (reader == "ruleEntry")
            actual = options::ruleEntry(values, k).toVariantMap();
        QCOMPARE(actual, expected);
    }

    // Each writer from a starting dictionary to the stored one.
    void writers_data()
    {
        QTest::addColumn<QJsonObject>("before");
        // Holds the function name, a colon and the argument as text. For the Boolean setters an
        // empty argument means false, for setNestedStrings it means an empty list, and
        // setRuleEnabled takes "on" or "off".
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QJsonObject>("after");
        QTest::newRow("nested string empty is kept")
            << json(R"({"k":{"s":"x","t":1}})") << "setNestedString:" << json(R"({"k":{"s":"","t":1}})");
        // A value that is not a dictionary is replaced by one, so the Boolean is lost and only the
        // new key remains.
        QTest::newRow("nested over a Boolean")
            << json(R"({"k":true})") << "setNestedString:x" << json(R"({"k":{"s":"x"}})");
        QTest::newRow("nested int") << json(R"({})") << "setNestedInt:7" << json(R"({"k":{"s":7}})");
        QTest::newRow("nested bool") << json(R"({"k":{"s":1}})") << "setNested:" << json(R"({"k":{"s":false}})");
        QTest::newRow("nested strings empty")
            << json(R"({"k":{"s":["a"]}})") << "setNestedStrings:" << json(R"({"k":{"s":[]}})");
        QTest::newRow("priority over text")
            << json(R"({"date_priorities":"x"})") << "setPriority:4" << json(R"({"date_priorities":{"k":4}})");
        QTest::newRow("trigger text empty kept")
            << json(R"({"review_triggers":{"k":{"s":"a","b":true}}})")
            << "setTriggerString:" << json(R"({"review_triggers":{"k":{"s":"","b":true}}})");
        // Only the malformed entry "k" is rebuilt; its neighbour "o" must survive.
        QTest::newRow("trigger entry not a dictionary")
            << json(R"({"review_triggers":{"k":3,"o":{}}})")
            << "setTriggerBool:" << json(R"({"review_triggers":{"k":{"s":false},"o":{}}})");
        // Blanks and tabs go from both ends while the space between the tokens stays. An entry
        // that did not exist starts out enabled.
        QTest::newRow("rule trimmed") << json(R"({})") << "setRule: \t{date} {name}\t "
                                      << json(R"({"file_rules":{"k":{"enabled":true,"template":"{date} {name}"}}})");
        // Changing the template must not switch a disabled rule back on.
        QTest::newRow("rule keeps a stored false")
            << json(R"({"file_rules":{"k":{"enabled":false,"template":"a"}}})") << "setRule:b"
            << json(R"({"file_rules":{"k":{"enabled":false,"template":"b"}}})");
        // Writing converts a plain text entry to the dictionary form, enabled because the old text
        // had no flag of its own.
        QTest::newRow("rule from bare text") << json(R"({"file_rules":{"k":"  old"}})") << "setRule:new"
                                             << json(R"({"file_rules":{"k":{"enabled":true,"template":"new"}}})");
        // The argument trims to nothing, which deletes the entry along with its sub-rules instead
        // of storing an empty template. The other rule keeps its plain text form.
        QTest::newRow("blank rule removes the entry and its sub-rules")
            << json(R"({"file_rules":{"k":{"template":"a","subrules":[{}]},"o":"b"}})") << "setRule: \t "
            << json(R"({"file_rules":{"o":"b"}})");
        QTest::newRow("last rule removed keeps an empty file_rules")
            << json(R"({"file_rules":{"k":"a"}})") << "setRule:" << json(R"({"file_rules":{}})");
        // Switching off an entry that holds nothing else would leave only a flag, so the entry is
        // dropped. The next row shows that sub-rules are enough to keep it, with the missing
        // template filled in as empty text.
        QTest::newRow("off without template or sub-rules removes")
            << json(R"({"file_rules":{"k":{"enabled":true}}})") << "setRuleEnabled:off" << json(R"({"file_rules":{}})");
        QTest::newRow("off with sub-rules keeps")
            << json(R"({"file_rules":{"k":{"enabled":true,"subrules":[{"a":1}]}}})") << "setRuleEnabled:off"
            << json(R"({"file_rules":{"k":{"enabled":false,"template":"","subrules":[{"a":1}]}}})");
        // The template is not trimmed for this decision: a single space still counts as content.
        // Emptying the sub-rules decides differently and treats a blank template as none.
        QTest::newRow("off with a blank template keeps")
            << json(R"({"file_rules":{"k":{"template":" "}}})") << "setRuleEnabled:off"
            << json(R"({"file_rules":{"k":{"enabled":false,"template":" "}}})");
        QTest::newRow("on creates") << json(R"({})") << "setRuleEnabled:on"
                                    << json(R"({"file_rules":{"k":{"enabled":true,"template":""}}})");
        QTest::newRow("rules not a dictionary") << json(R"({"file_rules":[1]})") << "setRuleEnabled:on"
                                                << json(R"({"file_rules":{"k":{"enabled":true,"template":""}}})");
    }
    void writers()
    {
        QFETCH(QJsonObject, before);
        QFETCH(QString, writer);
        QFETCH(QJsonObject, after);
        const QString k = QStringLiteral("k"), s = QStringLiteral("s");
        // Splits at the first colon only, so blanks and tabs after it reach the setter untouched,
        // which the trimming rows depend on.
        const qsizetype colon = writer.indexOf(':');
        const QString name = writer.left(colon), arg = writer.mid(colon + 1);
        QJsonObject v = before;
        if (name == "setNestedString")
            options::setNestedString(v, k, s, arg);
        else if (name == "setNestedInt")
            options::setNestedInt(v, k, s, arg.toLongLong());
        else if (name == "setNested")
            options::setNested(v, k, s, !arg.isEmpty());
        else if (name == "setNestedStrings")
            options::setNestedStrings(v, k, s, arg.isEmpty() ? QStringList() : QStringList{arg});
        else if (name == "setPriority")
            options::setPriority(v, k, arg.toLongLong());
        else if (name == "setTriggerString")
            options::setTriggerString(v, k, s, arg);
        else if (name == "setTriggerBool")
            options::setTriggerBool(v, k, s, !arg.isEmpty());
        else if (name == "setRule")
            options::setRule(v, k, arg);
        else if (name == "setRuleEnabled")
            options::setRuleEnabled(v, k, arg == "on");
        else
            QFAIL("unknown writer");
        // Compares the whole dictionary, so a setter that disturbs a neighbouring key fails too.
        QCOMPARE(v, after);
    }

    void subruleLists()
    {
        QJsonObject v;
        // Adding to an empty dictionary has to create file_rules, the enabled entry with its empty
        // template, and the list itself.
        options::addSubrule(v, "pdf", "date");
        QCOMPARE(v, (QJsonObject{{"file_rules", QJsonObject{{"pdf", QJsonObject{{"enabled", true},
                                                                                {"template", ""},
                                                                                {"subrules", QJsonArray{sub()}}}}}}}));
        options::addSubrule(v, "pdf", "name");
        options::addSubrule(v, "pdf", "place");
        // Captures v by reference and reads the list again on each call, so it reports the order
        // after the latest move.
        auto tokens = [&] {
            QStringList out;
            for (const QJsonValue& r : options::subrules(v, "pdf"))
                out.append(r.toObject().value("when").toObject().value("token").toString());
            return out;
        };
        QCOMPARE(tokens(), (QStringList{"date", "name", "place"}));

        // Out of range on either side writes nothing.
        const QJsonObject unchanged = v;
        // The target is index plus step: 0 - 1 lies before the list and 2 + 1 past its end. In the
        // third call the target 0 is valid but the source -1 is not, so both ends need a check. In
        // the last, adding 1 to the largest qint64 would overflow if the sum came before the
        // check.
        QVERIFY(!options::moveSubrule(v, "pdf", 0, -1));
        QVERIFY(!options::moveSubrule(v, "pdf", 2, 1));
        QVERIFY(!options::moveSubrule(v, "pdf", -1, 1));
        QVERIFY(!options::moveSubrule(v, "pdf", std::numeric_limits<qint64>::max(), 1));
        QCOMPARE(v, unchanged);
        // A step of 0 succeeds without changing anything, so the result says whether the move was
        // in range, not whether the order changed.
        QVERIFY(options::moveSubrule(v, "pdf", 1, 0));
        QCOMPARE(v, unchanged);
        // By two: a swap, the one between stays.
        QVERIFY(options::moveSubrule(v, "pdf", 0, 2));
        QCOMPARE(tokens(), (QStringList{"place", "name", "date"}));
        // Starts from place, name, date: index 2 moves to 1, which swaps date with name.
        QVERIFY(options::moveSubrule(v, "pdf", 2, -1));
        QCOMPARE(tokens(), (QStringList{"place", "date", "name"}));
    }

    // Writing an empty list removes the subrules key instead of storing an empty array. What
    // happens to the entry then depends on its template: blank removes it, text keeps it together
    // with its enabled flag.
    void emptyingSubrules_data()
    {
        QTest::addColumn<QJsonObject>("before");
        QTest::addColumn<QJsonObject>("after");
        QTest::newRow("blank template removes the entry")
            << json(R"({"file_rules":{"k":{"enabled":true,"template":"  ","subrules":[{}]}}})")
            << json(R"({"file_rules":{}})");
        QTest::newRow("template keeps the entry")
            << json(R"({"file_rules":{"k":{"enabled":false,"template":"{date}","subrules":[{}]}}})")
            << json(R"({"file_rules":{"k":{"enabled":false,"template":"{date}"}}})");
        // Even with no sub-rules to remove, the write turns plain text into the dictionary form.
        QTest::newRow("bare text entry") << json(R"({"file_rules":{"k":"{date}"}})")
                                         << json(R"({"file_rules":{"k":{"enabled":true,"template":"{date}"}}})");
    }
    void emptyingSubrules()
    {
        QFETCH(QJsonObject, before);
        QFETCH(QJsonObject, after);
        QJsonObject v = before;
        options::writeSubrules(v, "k", {});
        QCOMPARE(v, after);
    }

    // Only spaces and tabs are stripped, and the newline stops the trimming at the right end.
    // QString::trimmed() would remove it as well.
    void trimmingKeepsLineBreaks()
    {
        QCOMPARE(options::trimmed(QStringLiteral(" \t{date}\n \t")), QStringLiteral("{date}\n"));
    }

    // Through the model: readers never mark the task, every writer does, even unchanged.
    void modelMarksEveryWrite()
    {
        ScriptedEngine s;
        ScriptedTransport& replies = *s.transport;
        PresetsModel model(s.engine, nullptr, nullptr, nullptr);
        // The defaults and the preset hold different keys, so the default reader finds conv.kinds
        // here and gives an empty list for "k", which only the preset has.
        replies.onResult("presets", {{"defaults", json(R"({"conv":{"kinds":["heic"]}})")}});
        replies.onResult("preset_detail",
                         detailReply("Mine", false,
                                     json(R"({"k":{"s":"x"},"file_rules":{"pdf":{"template":"a","subrules":[{}]}}})")));
        QVERIFY(!settle(model.send("presets", {})).failed);
        QVERIFY(!settle(model.edit("Mine")).failed);

        QCOMPARE(model.nestedString("k", "s"), QStringLiteral("x"));
        QCOMPARE(model.defaultNestedStrings("conv", "kinds"), QStringList{"heic"});
        QCOMPARE(model.defaultNestedStrings("k", "s"), QStringList());
        QCOMPARE(model.flag("missing"), false);
        QCOMPARE(model.priority("missing"), 0);
        QVERIFY(model.subrules("missing").isEmpty());
        QCOMPARE(model.subrules("pdf").size(), 1);
        // Checked after all the reads above, so a single one that marked the preset would fail
        // here.
        QVERIFY(!model.isDirty());

        // Some of these leave the content as it was, such as storing "x" over "x" or moving by 0,
        // and must still mark the preset. The lambdas refer to the model above and run one at a
        // time in the loop.
        const std::vector<std::function<void()>> writes{
            [&] { model.setNestedString("k", "s", "x"); }, [&] { model.setNestedInt("k", "n", 1); },
            [&] { model.setNested("k", "b", true); },      [&] { model.setNestedStrings("k", "l", {}); },
            [&] { model.setPriority("content", 2); },      [&] { model.setTriggerBool("t", "on", false); },
            [&] { model.setTriggerString("t", "s", ""); }, [&] { model.setRule("pdf", " "); },
            [&] { model.setRuleEnabled("pdf", false); },   [&] { model.addSubrule("pdf", "date"); },
            [&] { model.moveSubrule("pdf", 0, 0); },       [&] { model.setSubrules("pdf", {}); },
        };
        // The preset is opened afresh for each write. Without that, the mark left by the first
        // write would let all later ones pass. The index in the failure message tells which write
        // did not mark it.
        for (size_t i = 0; i < writes.size(); ++i) {
            model.stopEditing();
            QVERIFY(!settle(model.edit("Mine")).failed);
            QVERIFY(!model.isDirty());
            writes[i]();
            QVERIFY2(model.isDirty(), qPrintable(QString::number(i)));
        }
        QVERIFY(!settle(model.edit("Mine")).failed);
        // The preset has one sub-rule, so the target 1 is past the end. A refused move must leave
        // the preset unmarked, unlike the move by 0 above.
        model.moveSubrule("pdf", 0, 1); // nothing to move
        QVERIFY(!model.isDirty());
    }
};

// Runs the tests under a QCoreApplication, with an event loop but no GUI. The moc output is
// included below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestOptionAccessors)
#include "tst_optionaccessors.moc"
