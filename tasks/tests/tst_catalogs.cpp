/*
 * Drives two catalogues that load on demand, one of naming tokens and one of chip explanations,
 * against a transport that answers engine calls with scripted replies. A loading case queues its
 * replies, settles ensureLoaded() and then checks both the parsed texts and the list of methods
 * sent, so a superfluous or missing request fails just as a wrong text does. The text cases need a
 * filled token catalogue and get it from one shared palette through LoadedCatalog. Chip help goes
 * through the same load-once and ask-again checks with its own reply shape.
 */
#include "ChipCatalog.h"
#include "ScriptedTransport.h"
#include "SecretSource.h"
#include "Settle.h"
#include "TokenCatalog.h"

#include <QJsonArray>
#include <QtTest>

namespace {

// Key presence is decided by membership in `stored`, while read() yields no value for any account.
// A case can therefore make a key exist without there being any key text to hand out.
class FakeSecrets : public SecretSource {
public:
    QSet<QString> stored;
    QCoro::Task<std::optional<QString>> read(QString) override { co_return std::nullopt; }
    QCoro::Task<bool> exists(QString account) override { co_return stored.contains(account); }
    QCoro::Task<> migrateLegacy(Engine&, QString, QString) override { co_return; }
};

// The label is the name in capitals, so a check on "YEAR" cannot pass by accident on the name
// "year". An omitted example or applies_to is sent as an empty string, not as a missing key.
QJsonObject token(const QString& name, const QString& detail, const QString& example = {},
                  const QString& appliesTo = {})
{
    return {{"name", name},
            {"label", name.toUpper()},
            {"description", detail},
            {"example", example},
            {"applies_to", appliesTo}};
}

// The five tokens differ in which fields are filled: "date" has a paragraph break in its
// description, "bare" has only applies_to, "plain" has only a description. Expected texts and the
// count of 5 in the cases below come straight from here.
const QJsonObject palette{
    {"groups",
     QJsonArray{
         QJsonObject{{"group", "Dates"},
                     {"tokens", QJsonArray{token("date", "The document's date.\n\nRead from the text.", "2024-03-01"),
                                           token("year", "The year.", "2024")}}},
         QJsonObject{{"group", "Names"},
                     {"tokens", QJsonArray{token("name", "The original name.", "Deed"), token("bare", "", "", "photos"),
                                           token("plain", "No example.")}}}}},
    {"ai_model", "ignored"}};

struct LoadedCatalog {
    // The engine must be declared before the catalogue, which takes a reference to it while being
    // constructed and is destroyed first.
    ScriptedEngine s;
    TokenCatalog catalog{s.engine};
    LoadedCatalog()
    {
        s.transport->onResult("token_palette", palette);
        // One settled call is enough here because no other load is under way; the catalogue is
        // filled when the constructor ends.
        settle(catalog.ensureLoaded());
    }
};

} // namespace

class TestCatalogs : public QObject {
    Q_OBJECT

private slots:
    // Calls ensureLoaded() at three moments, before, during and after the load, and expects a
    // single request from all of them.
    void tokenPaletteLoadsOnce()
    {
        ScriptedEngine s;
        FakeSecrets secrets;
        // This account name is the one the catalogue asks about: with it stored the request says
        // has_key true, and with an empty set it says false.
        secrets.stored.insert("ai_key");
        TokenCatalog catalog(s.engine, &secrets);
        QSignalSpy changed(&catalog, &TokenCatalog::changed);
        s.transport->onResult("token_palette", palette);

        // The returned task is dropped on purpose of the check: the load has to carry on without
        // anybody awaiting it.
        catalog.ensureLoaded();         // the first load is on its way
        settle(catalog.ensureLoaded()); // the second returns before it has published
        QVERIFY(catalog.help().isEmpty());
        // Runs the event loop for up to two seconds so that the first load can publish. Checking
        // help() straight away would be too early, as the line above shows.
        QVERIFY(QTest::qWaitFor([&] { return !catalog.help().isEmpty(); }, 2000));
        settle(catalog.ensureLoaded());
        QCOMPARE(s.transport->methods(), QStringList{"token_palette"});
        QCOMPARE(s.transport->requests.first().params, QJsonObject({{"has_key", true}}));
        // The signal comes once for the whole palette, not once per token or group.
        QCOMPARE(changed.count(), 1);

        // Groups are flattened into one map: two tokens from "Dates" and three from "Names".
        // "bare" counts as well although its description is empty.
        QCOMPARE(catalog.help().size(), 5);
        QCOMPARE(catalog.labels().value("year"), QStringLiteral("YEAR"));
        QCOMPARE(catalog.examples().value("name"), QStringLiteral("Deed"));
        QCOMPARE(catalog.help().value("date"),
                 QStringLiteral("The document's date.\n\nRead from the text.\n\nExample: 2024-03-01"));
        // bodies() stops before the example, whereas help() appends it after a blank line.
        QCOMPARE(catalog.bodies().value("date"), QStringLiteral("The document's date.\n\nRead from the text."));
        // The separator is put in even when the description is empty, so the text starts with two
        // line breaks.
        QCOMPARE(catalog.bodies().value("bare"), QStringLiteral("\n\nApplies to: photos"));
        QCOMPARE(catalog.helpMap().value("year").toString(), QStringLiteral("The year.\n\nExample: 2024"));
    }

    void hasKeyFalseWithoutStoredKey()
    {
        ScriptedEngine s;
        FakeSecrets secrets;
        TokenCatalog catalog(s.engine, &secrets);
        s.transport->onResult("token_palette", palette);
        settle(catalog.ensureLoaded());
        // A missing key is reported as an explicit false; the parameter is not left out.
        QCOMPARE(s.transport->requests.first().params, QJsonObject({{"has_key", false}}));
    }

    void emptyOrFailedLoadsAskAgain_data()
    {
        // Each row is the raw line that answers the first request, which allows replies that are
        // well formed but useless as well as one that cannot be parsed at all.
        QTest::addColumn<QString>("first");
        const auto reply = replyLine;
        QTest::newRow("groups missing") << reply({});
        QTest::newRow("groups not a list") << reply({{"groups", "x"}});
        QTest::newRow("no tokens") << reply({{"groups", QJsonArray{QJsonObject{{"group", "Empty"}}}}});
        QTest::newRow("engine error") << QStringLiteral(R"({"ok":false,"error":"busy"})");
        QTest::newRow("unreadable reply") << QStringLiteral("not json");
    }

    void emptyOrFailedLoadsAskAgain()
    {
        QFETCH(QString, first);
        ScriptedEngine s;
        TokenCatalog catalog(s.engine);
        // The two replies are consumed in order: the row's line answers the first request and the
        // full palette the second.
        s.transport->onLine("token_palette", first);
        s.transport->onResult("token_palette", palette);
        settle(catalog.ensureLoaded());
        QVERIFY(catalog.help().isEmpty());
        // The loading flag has to drop after an unsuccessful load too, and the next call must send
        // a request again instead of taking the empty result as final.
        QVERIFY(!catalog.isLoading());
        settle(catalog.ensureLoaded());
        QCOMPARE(catalog.help().size(), 5);
        QCOMPARE(s.transport->methods(), QStringList({"token_palette", "token_palette"}));
    }

    void tokenNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // Names come back in the order of the text, without their braces, and repeats are kept.
        QTest::newRow("two") << "{date} {name}" << QStringList{"date", "name"};
        QTest::newRow("repeats kept") << "{a}{b}{a}" << QStringList{"a", "b", "a"};
        QTest::newRow("space inside") << "{ }" << QStringList();
        QTest::newRow("nothing inside") << "{}" << QStringList();
        // The inner pair is what counts; the extra outer braces do not hide the name.
        QTest::newRow("double braces") << "{{date}}" << QStringList{"date"};
        // A letter outside ASCII means the braces hold no token name, so nothing is returned, not
        // even a shortened "d".
        QTest::newRow("not ascii") << "{d\u00E4te}" << QStringList();
        QTest::newRow("underscore and digits") << "{date_2}" << QStringList{"date_2"};
        QTest::newRow("no braces") << "date" << QStringList();
    }

    void tokenNames()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        QCOMPARE(TokenCatalog::tokenNames(text), names);
    }

    void helpForChipText_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("help");
        // A chip that is nothing but one known token gets the full help, example included. Any
        // other chip gets one line per known token, made of the token in braces and only the first
        // paragraph of its help.
        QTest::newRow("exactly one known token")
            << "{date}"
            << "The document's date.\n\nRead from the text.\n\nExample: 2024-03-01";
        QTest::newRow("token with words around") << "by {date}"
                                                 << "{date}: The document's date.";
        // One line per occurrence, in keeping with tokenNames(), which keeps repeats.
        QTest::newRow("same token twice") << "{date}-{date}"
                                          << "{date}: The document's date.\n{date}: The document's date.";
        QTest::newRow("two tokens, one unknown") << "{year} {nope}"
                                                 << "{year}: The year.";
        QTest::newRow("only an unknown token") << "{nope}"
                                               << "";
        QTest::newRow("no braces") << "Converts to PDF"
                                   << "";
        QTest::newRow("help with no paragraph break") << "x {plain}"
                                                      << "{plain}: No example.";
    }

    void helpForChipText()
    {
        QFETCH(QString, chip);
        QFETCH(QString, help);
        LoadedCatalog c;
        QCOMPARE(c.catalog.helpForChipText(chip), help);
    }

    void exampleFilename_data()
    {
        QTest::addColumn<QString>("fileTemplate");
        QTest::addColumn<QVariantMap>("overrides");
        QTest::addColumn<QString>("example");
        QTest::newRow("empty") << "" << QVariantMap() << "";
        QTest::newRow("two tokens") << "{date} {name}.pdf" << QVariantMap() << "2024-03-01 Deed.pdf";
        QTest::newRow("one token twice") << "{year}/{year}" << QVariantMap() << "2024/2024";
        // Without an example there is nothing to fill in, so the token stays visible in its
        // braces, just as an unknown one does.
        QTest::newRow("no example stays") << "{plain} - {date}" << QVariantMap() << "{plain} - 2024-03-01";
        QTest::newRow("unknown stays") << "{nope}_{name}" << QVariantMap() << "{nope}_Deed";
        QTest::newRow("override wins") << "{name}" << QVariantMap{{"name", "Letter"}} << "Letter";
        // An override that is present but empty still beats the palette's "Deed". It leaves the
        // token in place instead of cutting it out of the name.
        QTest::newRow("empty override keeps the token")
            << "{name} {year}" << QVariantMap{{"name", ""}} << "{name} 2024";
        QTest::newRow("override for an absent token") << "{year}" << QVariantMap{{"name", "X"}} << "2024";
        // Only the inner "{year}" is replaced by 2024; the outer braces remain as literal text.
        QTest::newRow("double braces keep the outer") << "{{year}}" << QVariantMap() << "{2024}";
        QTest::newRow("literal text untouched") << "  scan {year} " << QVariantMap() << "  scan 2024 ";
    }

    void exampleFilename()
    {
        QFETCH(QString, fileTemplate);
        QFETCH(QVariantMap, overrides);
        QFETCH(QString, example);
        LoadedCatalog c;
        QCOMPARE(c.catalog.exampleFilename(fileTemplate, overrides), example);
    }

    void exampleFilenameBeforeLoading()
    {
        ScriptedEngine s;
        TokenCatalog catalog(s.engine);
        // Overrides work without a palette: "{name}" becomes "A", while "{date}" has no example
        // yet and stays.
        QCOMPARE(catalog.exampleFilename("{date} {name}", QVariantMap{{"name", "A"}}), QStringLiteral("{date} A"));
    }

    void chipHelpLoadsOnce()
    {
        ScriptedEngine s;
        ChipCatalog chips(s.engine);
        s.transport->onResult("chip_help", {{"help", QJsonObject{{"Converts to PDF", "Makes a PDF copy."}}}});
        chips.ensureLoaded();
        settle(chips.ensureLoaded());
        // As with the tokens, the second call returns while the first load is still on its way, so
        // the map is still empty here.
        QVERIFY(chips.help().isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return !chips.help().isEmpty(); }, 2000));
        settle(chips.ensureLoaded());
        QCOMPARE(s.transport->methods(), QStringList{"chip_help"});
        QCOMPARE(s.transport->requests.first().params, QJsonObject());
        QCOMPARE(chips.help().value("Converts to PDF"), QStringLiteral("Makes a PDF copy."));
        // Lookup is by the exact chip text: a different capital or a trailing blank finds nothing.
        QVERIFY(!chips.help().contains("converts to PDF"));
        QVERIFY(!chips.help().contains("Converts to PDF "));
        QCOMPARE(chips.helpMap().size(), 1);
    }

    void chipHelpOfAnotherShapeIsEmpty_data()
    {
        QTest::addColumn<QJsonObject>("first");
        QTest::newRow("a list") << QJsonObject{{"help", QJsonArray{"Converts to PDF"}}};
        // One value that is not a string voids the whole map; the good entry "a" is not kept.
        QTest::newRow("a number among texts") << QJsonObject{{"help", QJsonObject{{"a", "x"}, {"b", 2}}}};
        QTest::newRow("missing") << QJsonObject();
        // A well-formed but empty map is treated like a missing one, so the next call asks again.
        QTest::newRow("empty") << QJsonObject{{"help", QJsonObject()}};
    }

    void chipHelpOfAnotherShapeIsEmpty()
    {
        QFETCH(QJsonObject, first);
        ScriptedEngine s;
        ChipCatalog chips(s.engine);
        s.transport->onResult("chip_help", first);
        s.transport->onResult("chip_help", {{"help", QJsonObject{{"a", "x"}}}});
        settle(chips.ensureLoaded());
        QVERIFY(chips.help().isEmpty());
        settle(chips.ensureLoaded());
        QCOMPARE(chips.help().size(), 1);
        QCOMPARE(s.transport->methods(), QStringList({"chip_help", "chip_help"}));
    }

    void chipHelpFailureIsSilent()
    {
        ScriptedEngine s;
        ChipCatalog chips(s.engine);
        s.transport->onError("chip_help", "busy");
        settle(chips.ensureLoaded());
        QVERIFY(chips.help().isEmpty());
        // The error leaves no trace beyond the empty map, and the flag must not stay set.
        QVERIFY(!chips.isLoading());
    }
};

// The guiless main still provides an application object and event loop, which the waits above
// need. The moc include after it is required because the Q_OBJECT class is defined in a source
// file.
QTEST_GUILESS_MAIN(TestCatalogs)
#include "tst_catalogs.moc"
