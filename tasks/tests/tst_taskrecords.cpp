/*
 * Builds the task library's record types straight from JSON and checks the fields, derived texts,
 * equality and ordering that come out. There is no engine and no state shared between tests: each
 * one constructs its records, or parses a list, and reads them back. Much of it pins down how bad
 * input is read: a value of the wrong type becomes the field's default instead of being converted,
 * and a list with one bad element is read as empty. The rest fixes which fields count for
 * identity, what is shown to the user, and which texts go through spelling.
 */
#include "TaskRecords.h"

#include <QJsonArray>
#include <QLocale>
#include <QSet>
#include <QtTest>

class TestTaskRecords : public QObject {
    Q_OBJECT

private slots:
    void presetReadsFields()
    {
        const QJsonObject d{{"name", "Legal"},
                            {"description", "Deeds"},
                            {"category", "Law"},
                            {"chips", QJsonArray{"Converts to PDF"}},
                            {"values", QJsonObject{{"file_template", "{date} {name}"}, {"day_first", true}}},
                            {"favorite", true},
                            {"edited", true},
                            {"use_count", 7}};
        const Preset p(d);
        QCOMPARE(p.name, QStringLiteral("Legal"));
        QCOMPARE(p.description, QStringLiteral("Deeds"));
        QCOMPARE(p.category, QStringLiteral("Law"));
        QCOMPARE(p.chips, QStringList{"Converts to PDF"});
        QCOMPARE(p.values.value("day_first").toBool(), true);
        QVERIFY(p.favorite);
        QVERIFY(p.edited);
        QCOMPARE(p.useCount, 7);
        // fileTemplate() has no key of its own at the top level; it is looked up inside `values`.
        QCOMPARE(p.fileTemplate(), QStringLiteral("{date} {name}"));
    }

    void presetDefaults_data()
    {
        QTest::addColumn<QJsonObject>("dict");
        QTest::addColumn<QString>("fileTemplate");
        QTest::addColumn<int>("chips");
        QTest::addColumn<int>("useCount");
        QTest::newRow("empty") << QJsonObject() << "" << 0 << 0;
        // A template that is not text reads as empty; the number 3 does not become "3".
        QTest::newRow("template a number")
            << QJsonObject{{"values", QJsonObject{{"file_template", 3}}}} << "" << 0 << 0;
        QTest::newRow("values not a dictionary") << QJsonObject{{"values", "x"}} << "" << 0 << 0;
        // The count is 0 and not 1: the good chip "a" is dropped together with the number beside
        // it.
        QTest::newRow("a number among chips") << QJsonObject{{"chips", QJsonArray{"a", 1}}} << "" << 0 << 0;
        // Counts must be whole JSON numbers. The text "3" is not parsed, and 2.5 in the next row
        // is neither rounded nor cut to 2; both give 0.
        QTest::newRow("use count as text") << QJsonObject{{"use_count", "3"}} << "" << 0 << 0;
        QTest::newRow("use count fractional") << QJsonObject{{"use_count", 2.5}} << "" << 0 << 0;
    }

    void presetDefaults()
    {
        QFETCH(QJsonObject, dict);
        QFETCH(QString, fileTemplate);
        QFETCH(int, chips);
        QFETCH(int, useCount);
        const Preset p(dict);
        QCOMPARE(p.fileTemplate(), fileTemplate);
        QCOMPARE(int(p.chips.size()), chips);
        QCOMPARE(int(p.useCount), useCount);
        QVERIFY(!p.favorite);
        // Even a preset read from an empty dictionary gets an id of its own.
        QVERIFY(!p.id.isNull());
    }

    // A task row shows the chips without the one spelling the file template.
    void presetRowData_data()
    {
        QTest::addColumn<QJsonObject>("dict");
        QTest::addColumn<bool>("active");
        QTest::addColumn<QStringList>("chips");
        const QJsonObject values{{"file_template", "{date} {name}"}};
        // Every chip equal to the file template is removed, not just the first, so three chips
        // leave one.
        QTest::newRow("template chip left out, each time")
            << QJsonObject{{"name", "Letters"},
                           {"chips", QJsonArray{"{date} {name}", "Reads letters", "{date} {name}"}},
                           {"values", values}}
            << true << QStringList{"Reads letters"};
        // Without a template the template text is empty, and the empty chip matches it, so only
        // "a" is left.
        QTest::newRow("no template") << QJsonObject{{"name", "Plain"}, {"chips", QJsonArray{"a", ""}}} << false
                                     << QStringList{"a"};
        QTest::newRow("no chips") << QJsonObject{{"name", "Bare"}, {"values", values}} << false << QStringList{};
    }
    void presetRowData()
    {
        QFETCH(QJsonObject, dict);
        QFETCH(bool, active);
        // The table holds only what varies between rows; the fields that are the same for all are
        // added here.
        QJsonObject full = dict;
        full.insert("category", "Post");
        full.insert("description", "By the dateline.");
        full.insert("favorite", true);
        full.insert("use_count", 4);
        const Preset p(full);
        const QVariantMap row = p.rowData(active);
        // QTEST compares with the table column of that name, which is why `chips` has no QFETCH.
        QTEST(row.value("chips").toStringList(), "chips");
        QCOMPARE(row.value("active").toBool(), active);
        QCOMPARE(row.value("name").toString(), p.name);
        QCOMPARE(row.value("template").toString(), p.fileTemplate());
        QCOMPARE(row.value("category").toString(), QStringLiteral("Post"));
        QCOMPARE(row.value("description").toString(), QStringLiteral("By the dateline."));
        QVERIFY(row.value("favorite").toBool());
        QCOMPARE(row.value("useCount").toInt(), int(p.useCount));
        QVERIFY(!row.value("blocked").toBool());
        QCOMPARE(row.value("highlightQuery").toString(), QString());
    }

    // Equality and hashing go by name, while `id` is fresh for each object. Two presets read from
    // the same dictionary are therefore equal but have different ids.
    void presetIdentityIsTheName()
    {
        const QJsonObject d{{"name", "A"}, {"favorite", true}};
        const Preset a(d), b(d);
        QVERIFY(a.id != b.id);
        QCOMPARE(a, b);
        // Differs from `a` in category and favorite, yet still equals it because the name is the
        // same.
        Preset c(QJsonObject{{"name", "A"}, {"category", "other"}});
        QCOMPARE(a, c);
        // The three presets named "A" collapse into one, leaving "A" and "B". This works only
        // while qHash agrees with ==, so the two must be changed together.
        QSet<Preset> set{a, b, c, Preset(QJsonObject{{"name", "B"}})};
        QCOMPARE(set.size(), 2);
        QVERIFY(Preset().id != Preset().id);
    }

    void presetEntry()
    {
        const QJsonObject d{{"name", "A"},
                            {"supplied", true},
                            {"edited", true},
                            {"modified", "today"},
                            {"use_count", "9"},
                            {"file_template", "{top}"},
                            {"values", QJsonObject{{"file_template", "{date}"}}}};
        const PresetEntry e(d);
        // The entry holds both a top-level "{top}" and a "{date}" inside `values`; only the inner
        // one is read. The check on an entry with just the top-level key confirms this with an
        // empty result.
        QCOMPARE(e.fileTemplate, QStringLiteral("{date}"));
        QCOMPARE(e.useCount, 0);
        QVERIFY(e.supplied);
        QCOMPARE(PresetEntry(QJsonObject{{"file_template", "{top}"}}).fileTemplate, QString());
        QJsonObject other = d;
        other.insert("supplied", false);
        // `supplied` is the only difference here, and equality ignores it.
        QCOMPARE(e, PresetEntry(other));
        other.insert("favorite", true);
        // Unlike Preset, an entry is not compared by name alone: a changed favorite makes it
        // unequal.
        QVERIFY(!(e == PresetEntry(other)));
        // Unequal entries may share a hash, so leaving favorite out of it is allowed. The reverse
        // is not: entries that compare equal must hash alike, so `supplied` may not enter the hash
        // either.
        QCOMPARE(qHash(e), qHash(PresetEntry(other)));
    }

    void recentTasks()
    {
        QVERIFY(RecentTask::listFrom(QJsonValue()).isEmpty());
        // One element that is not a dictionary empties the whole list, including the valid "a".
        QVERIFY(RecentTask::listFrom(QJsonArray{QJsonObject{{"name", "a"}}, "b"}).isEmpty());
        const QList<RecentTask> list = RecentTask::listFrom(QJsonArray{
            QJsonObject{{"name", "Legal"}, {"applied", "2024-03-03T09:15:00"}},
            QJsonObject{{"name", "Legal"}, {"applied", "2020-01-01T00:00:00"}},
            QJsonObject{{"name", "Odd"}, {"applied", "yesterday"}},
            QJsonObject{{"name", "Never"}},
        });
        QCOMPARE(list.size(), 4);
        // "Legal" is listed twice and the first entry wins, giving the third of March 2024 and not
        // the 2020 date. The month name depends on the default locale, so the expected text is
        // built with the same locale.
        QCOMPARE(RecentTask::lastUsedLabel(list, "Legal"), QLocale().toString(QDate(2024, 3, 3), "d MMM"));
        QVERIFY(RecentTask::lastUsedLabel(list, "Legal").startsWith("3 "));
        // A time that cannot be parsed is shown as it came; a missing one, as for "Never", gives
        // an empty label.
        QCOMPARE(RecentTask::lastUsedLabel(list, "Odd"), QStringLiteral("yesterday"));
        QCOMPARE(RecentTask::lastUsedLabel(list, "Never"), QString());
        // Names are matched case-sensitively, so "legal" does not find "Legal".
        QCOMPARE(RecentTask::lastUsedLabel(list, "legal"), QString());
    }

    void tokenHelpAndBody_data()
    {
        QTest::addColumn<QJsonObject>("dict");
        QTest::addColumn<QString>("help");
        QTest::addColumn<QString>("body");
        QTest::newRow("detail only") << QJsonObject{{"description", "The date."}} << "The date."
                                     << "The date.";
        QTest::newRow("nothing") << QJsonObject() << ""
                                 << "";
        // Shows the fixed order of the parts, each set off by a blank line. body() is help()
        // without the example; everything else is the same.
        QTest::newRow("every part") << QJsonObject{{"description", "D"}, {"applies_to", "PDFs"},
                                                   {"example", "2024"},  {"caveat", "C"},
                                                   {"available", false}, {"unavailable_because", "Needs a key"}}
                                    << "D\n\nApplies to: PDFs\n\nExample: 2024\n\nC\n\nNeeds a key"
                                    << "D\n\nApplies to: PDFs\n\nC\n\nNeeds a key";
        // The description is always the first part, even when empty, so the text starts with the
        // blank line that would have followed it.
        QTest::newRow("empty detail, applies to") << QJsonObject{{"applies_to", "photos"}} << "\n\nApplies to: photos"
                                                  << "\n\nApplies to: photos";
        // The reason is shown only when `available` is false; a reason that comes with an
        // available token is left out.
        QTest::newRow("available hides the reason")
            << QJsonObject{{"description", "D"}, {"available", true}, {"unavailable_because", "R"}} << "D"
            << "D";
        // Only a real JSON false makes a token unavailable. The text "no" is not a boolean, so the
        // default of true applies.
        QTest::newRow("available not a boolean reads as available")
            << QJsonObject{{"description", "D"}, {"available", "no"}, {"unavailable_because", "R"}} << "D"
            << "D";
    }

    void tokenHelpAndBody()
    {
        QFETCH(QJsonObject, dict);
        QFETCH(QString, help);
        QFETCH(QString, body);
        const TokenInfo t(dict);
        QCOMPARE(t.help(), help);
        QCOMPARE(t.body(), body);
    }

    void tokenFields()
    {
        const TokenInfo t(QJsonObject{{"name", "date"},
                                      {"label", "Date"},
                                      {"privacy", "local"},
                                      {"requires", "ai"},
                                      {"classes", QJsonArray{"deed"}},
                                      {"every_file", true},
                                      {"not_in_file_rule", "no"}});
        QCOMPARE(t.name, QStringLiteral("date"));
        // The JSON key is `requires`, but the field is called `requirement`.
        QCOMPARE(t.requirement, QStringLiteral("ai"));
        QCOMPARE(t.classes, QStringList{"deed"});
        QVERIFY(t.everyFile);
        // The dictionary has no `available` key, which counts as available.
        QVERIFY(t.available);
        // Tokens are compared by content: a second object built from an equal dictionary is equal.
        QCOMPARE(t, TokenInfo(QJsonObject{{"name", "date"},
                                          {"label", "Date"},
                                          {"privacy", "local"},
                                          {"requires", "ai"},
                                          {"classes", QJsonArray{"deed"}},
                                          {"every_file", true},
                                          {"not_in_file_rule", "no"}}));
        const TokenGroup g(QJsonObject{{"group", "Dates"},
                                       {"tokens", QJsonArray{QJsonObject{{"name", "a"}}, QJsonObject{{"name", "b"}}}}});
        QCOMPARE(g.tokens.size(), 2);
        QCOMPARE(g.tokens.at(1).name, QStringLiteral("b"));
        // The number 2 spoils the list, so the valid empty dictionary before it is dropped as
        // well.
        QVERIFY(TokenGroup(QJsonObject{{"tokens", QJsonArray{QJsonObject(), 2}}}).tokens.isEmpty());
    }

    void fileClassAndPriority()
    {
        const FileClass c(
            QJsonObject{{"key", "photo"}, {"label", "Photos"}, {"extensions", "jpg, heic"}, {"group", 2}});
        // `extensions` is kept as one text and is not split at the commas.
        QCOMPARE(c.extensions, QStringLiteral("jpg, heic"));
        // The group was sent as the number 2, which is not text and so reads as empty.
        QCOMPARE(c.group, QString());
        const PriorityLabel p(QJsonObject{{"key", "exif"}, {"label", "Camera"}, {"detail", "From the camera"}});
        QCOMPARE(p.detail, QStringLiteral("From the camera"));
    }

    void copyTextsAreSpelt()
    {
        // Works on a copy because QString::replace changes the string in place. It is
        // case-sensitive, so a capitalised "Colour" passes through unchanged.
        const SpellFunction spell = [](const QString& t) { return QString(t).replace("colour", "color"); };
        const QJsonObject d{{"key", "colour_key"},
                            {"heading", "Pick a colour"},
                            {"blurb", "colour blurb"},
                            {"rows", QJsonArray{QJsonObject{{"key", "colour_row"},
                                                            {"kind", "colour"},
                                                            {"label", "colour"},
                                                            {"description", "a colour"},
                                                            {"button", "Colour colour"},
                                                            {"value", "colour"}}}}};
        const TaskCopyGroup g(d, spell);
        // Keys must not be respelt, because copy rows and groups are looked up by them. The same
        // holds for a row's kind and value below; only heading, blurb, label, description and
        // button are respelt.
        QCOMPARE(g.key, QStringLiteral("colour_key"));
        QCOMPARE(g.heading, QStringLiteral("Pick a color"));
        QCOMPARE(g.blurb, QStringLiteral("color blurb"));
        const TaskCopyRow& r = g.rows.first();
        QCOMPARE(r.key, QStringLiteral("colour_row"));
        QCOMPARE(r.kind, QStringLiteral("colour"));
        QCOMPARE(r.value, QStringLiteral("colour"));
        QCOMPARE(r.label, QStringLiteral("color"));
        QCOMPARE(r.description, QStringLiteral("a color"));
        // Only the second word changes, since the spelling function here looks for lower-case
        // "colour".
        QCOMPARE(r.button, QStringLiteral("Colour color"));

        // A `rows` value that is not a list gives no rows, but the rest of the group is still read
        // and respelt.
        const TaskCopyGroup noRows(QJsonObject{{"heading", "colour"}, {"rows", "x"}}, spell);
        QVERIFY(noRows.rows.isEmpty());
        QCOMPARE(noRows.heading, QStringLiteral("color"));
    }

    void plainTextOrder()
    {
        // No case folding and no locale rules: "Z" has a lower code than "a", so "Zeta" sorts
        // before "alpha".
        QVERIFY(plainTextLess("Zeta", "alpha"));
        QVERIFY(!plainTextLess("alpha", "Zeta"));
        // The order is strict: a text is not less than itself, which std::sort requires of a
        // comparison.
        QVERIFY(!plainTextLess("a", "a"));
        // Canonically equal texts are equal; scalar values, not UTF-16 units, decide.
        QVERIFY(!plainTextLess(QString::fromUtf8("e\xcc\x81"), QString::fromUtf8("\xc3\xa9")));
        // Checked in both directions, since two texts are equal in this order only if neither is
        // less than the other.
        QVERIFY(!plainTextLess(QString::fromUtf8("\xc3\xa9"), QString::fromUtf8("e\xcc\x81")));
        // The right-hand character takes two UTF-16 units, and surrogates lie below the single
        // unit on the left. Comparing unit by unit, as QString's own < does, would reverse this
        // result.
        QVERIFY(plainTextLess(QString::fromUtf8("\xef\xbf\xbd"), QString::fromUtf8("\xf0\x9f\x98\x80")));
    }
};

// Runs without a GUI application. The .moc include that follows is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestTaskRecords)
#include "tst_taskrecords.moc"
