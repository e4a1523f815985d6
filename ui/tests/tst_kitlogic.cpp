// Table tests of the kit's pure logic.
#include "CatalogAdapters.h"
#include "Catalogs.h"
#include "FileKind.h"
#include "HoverCards.h"
#include "Motion.h"
#include "Symbols.h"
#include "TaskSearch.h"
#include "WrapLayout.h"

#include <QFile>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQmlExpression>
#include <QGuiApplication>
#include <QQuickItem>
#include <QtTest>
#include <atomic>
#include <thread>

// Token catalogue whose answers a test sets by hand. help() returns the same helpResult for
// whatever text it is asked about, so when that string turns up in a result, the lookup must have
// gone through help() and not through the label, body and example maps.
class FakeTokens : public TokenTexts {
public:
    TextMap labelMap, bodyMap, exampleMap;
    std::optional<QString> helpResult;
    mutable QStringList helpAsked;
    TextMap labels() const override { return labelMap; }
    TextMap bodies() const override { return bodyMap; }
    TextMap examples() const override { return exampleMap; }
    std::optional<QString> help(const QString& text) const override
    {
        helpAsked.append(text);
        return helpResult;
    }
    QString exampleFilename(const QString&, const TextMap&) const override { return {}; }
};

class FakeChips : public ChipTexts {
public:
    TextMap map;
    TextMap help() const override { return map; }
};

// Shaped like the task library's catalogues.
class LibraryCatalog : public QObject {
    Q_OBJECT
public:
    // Tests write these members directly, and doing so emits nothing. A test that wants the kit to
    // notice an edit has to emit changed() itself, as a real reload would.
    QHash<QString, QString> labelsMap, bodiesMap, examplesMap, helpMap;
    QString chipHelpText;
    const QHash<QString, QString>& labels() const { return labelsMap; }
    const QHash<QString, QString>& bodies() const { return bodiesMap; }
    const QHash<QString, QString>& examples() const { return examplesMap; }
    const QHash<QString, QString>& help() const { return helpMap; }
    QString helpForChipText(const QString&) const { return chipHelpText; }
    // Appending a fixed ending makes the answer recognisable: "{date}" comes back as "{date}.pdf",
    // which shows that the text was passed through to the library.
    QString exampleFilename(const QString& t, const QHash<QString, QString>&) const { return t + ".pdf"; }
signals:
    void changed();
};

// QtTest runs the private slots one after another in one process, pairing each slot with its _data
// slot and running it once per row. The installed catalogues, the icon cache and the environment
// therefore outlive a single test, and a slot that changes shared catalogues or PATH puts them
// back at its end.
class KitLogic : public QObject {
    Q_OBJECT
private slots:
    void localPaths();
    void catalogEntryFollowsTheCatalogues();
    void scoreRules_data();
    void scoreRules();
    void rankingOrder();
    void tokenNames_data();
    void tokenNames();
    void rowDataFromPreset();
    void categoryAndMarkSymbols();
    void fileKinds_data();
    void fileKinds();
    void iconKeysAndSharedLookup();
    void hoverPlacement_data();
    void hoverPlacement();
    void hoverParagraphsAndWidth();
    void hoverTreeOrder();
    void wrapSizing_data();
    void wrapSizing();
    void wrapPlacement();
    void focusRingAndSweep();
    void headline_data();
    void headline();
    void animationsSetting();
    void rowThresholds_data();
    void rowThresholds();
    void markStripAndHighlight();
    void chipHelpPrecedence();
    void symbolTable();
    void installedCataloguesFeedTheKit();
};

using Opt = std::optional<int>;
// Lets an optional int be stored in a column of the test table and fetched again. The optional
// carries a distinction that a plain int would lose: empty means no match, while 0 is the score of
// a blank query.
Q_DECLARE_METATYPE(Opt)

void KitLogic::scoreRules_data()
{
    // The rows pin one score per kind of match, and the best kind decides: name equal 100, name
    // prefix 90, name contains 70, category 55, token name 45, template text 40, description 30,
    // chip 20. Ranking depends on the order of these numbers, so a new kind of match has to be
    // placed between them with care.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("templ");
    QTest::addColumn<QStringList>("chips");
    QTest::addColumn<QString>("query");
    QTest::addColumn<Opt>("score");
    const QStringList none;
    QTest::newRow("empty query") << "Invoices"
                                 << ""
                                 << ""
                                 << "" << none << "" << Opt(0);
    // Blanks and tabs at the ends are trimmed, so this query counts as empty and scores 0, which
    // still is a match. A line break is treated differently, see the row with "scans\n".
    QTest::newRow("spaces only") << "Invoices"
                                 << ""
                                 << ""
                                 << "" << none << "   \t " << Opt(0);
    QTest::newRow("equal, trimmed, case") << "INV"
                                          << ""
                                          << ""
                                          << "" << none << "  Inv " << Opt(100);
    QTest::newRow("prefix") << "Invoices"
                            << ""
                            << ""
                            << "" << none << "  Inv " << Opt(90);
    QTest::newRow("contains") << "Old invoices"
                              << ""
                              << ""
                              << "" << none << "voice" << Opt(70);
    QTest::newRow("category") << "Receipts"
                              << "legal"
                              << ""
                              << "" << none << "leg" << Opt(55);
    // The word "date" also occurs in the template text, which alone would give 40. The 45 shows
    // that names inside braces are tried before the raw template.
    QTest::newRow("token name before template") << "Scans"
                                                << ""
                                                << ""
                                                << "{date}_{name}" << none << "date" << Opt(45);
    // This query spans two tokens and contains braces, so it cannot be part of a token name. What
    // remains is the plain text of the template, worth 40.
    QTest::newRow("template only") << "Scans"
                                   << ""
                                   << ""
                                   << "{date}_{name}" << none << "}_{" << Opt(40);
    QTest::newRow("description") << "Scans"
                                 << ""
                                 << "Keeps legal papers"
                                 << "" << none << "leg" << Opt(30);
    QTest::newRow("chip") << "Scans"
                          << ""
                          << ""
                          << "" << QStringList{"Adds a watermark"} << "WATER" << Opt(20);
    QTest::newRow("no match") << "Scans"
                              << "pdf"
                              << "x"
                              << "{a}" << QStringList{"b"} << "zzz" << Opt();
    // The trailing line break stays in the query, so "scans\n" is neither equal to "Scans" nor
    // contained in it, and the task drops out instead of scoring 100.
    QTest::newRow("line break not trimmed") << "Scans"
                                            << ""
                                            << ""
                                            << "" << none << "scans\n"
                                            << Opt();
    QTest::newRow("no diacritic folding") << "Résumé"
                                          << ""
                                          << ""
                                          << "" << none << "resume" << Opt();
    QTest::newRow("unicode lower-casing") << "ÉTÉ"
                                          << ""
                                          << ""
                                          << "" << none << "été" << Opt(100);
    // The category would match too, for 55. The name is equal and gives 100, so a weaker match
    // neither replaces the stronger one nor adds to it.
    QTest::newRow("name beats category") << "Legal"
                                         << "legal"
                                         << ""
                                         << "" << none << "legal" << Opt(100);
    // Canonically equivalent spellings: a precomposed letter and a letter with a combining mark.
    const QString composed = QString::fromUtf8("Caf\u00e9 re\u00e7us");
    const QString decomposed = QString::fromUtf8("Cafe\u0301 rec\u0327us");
    // One side spells é as a single code point, the other as e followed by U+0301. Compared unit
    // by unit they differ, so both texts have to be brought to the same normal form before the
    // comparison. The next rows repeat this for a prefix, a description and a chip.
    QTest::newRow("decomposed name, composed query") << decomposed << ""
                                                     << ""
                                                     << "" << none << composed << Opt(100);
    QTest::newRow("composed name, decomposed prefix") << composed << ""
                                                      << ""
                                                      << "" << none << QString::fromUtf8("CAFE\u0301") << Opt(90);
    QTest::newRow("decomposed description") << "Bills"
                                            << "" << QString::fromUtf8("Les re\u0301sume\u0301s") << "" << none
                                            << QString::fromUtf8("r\u00e9sum\u00e9") << Opt(30);
    QTest::newRow("decomposed chip") << "Bills"
                                     << ""
                                     << ""
                                     << "" << QStringList{decomposed} << QString::fromUtf8("\u00e7us") << Opt(20);
    // An accent is part of its letter: "cafe" is no prefix of a decomposed "café".
    QTest::newRow("equivalence is not folding") << decomposed << ""
                                                << ""
                                                << "" << none << "cafe" << Opt();
}

void KitLogic::scoreRules()
{
    QFETCH(QString, name);
    QFETCH(QString, category);
    QFETCH(QString, description);
    QFETCH(QString, templ);
    QFETCH(QStringList, chips);
    QFETCH(QString, query);
    QFETCH(Opt, score);
    // Comparing whole optionals checks both whether there is a match and its score, so a row
    // expecting no match fails if the result is 0.
    QCOMPARE(TaskSearch::score(name, category, description, templ, chips, query), score);
}

void KitLogic::rankingOrder()
{
    const QList<TaskSearch::Candidate> tasks = {
        {"beta notes", "", "", "", {}},    // 70
        {"Notes", "", "", "", {}},         // 100
        {"alpha notes", "", "", "", {}},   // 70
        {"Photos", "", "", "", {}},        // no match
        {"Zed", "", "notes here", "", {}}, // 30
        {"Notebook", "", "", "", {}},      // 90
    };
    // For "note" both "Notes" and "Notebook" are prefix matches at 90, so they keep their input
    // order, 1 before 5. The two names that contain the word follow at 70, then the description
    // match at 30. Index 3 has no match and is left out, so the result can be shorter than the
    // input.
    QCOMPARE(TaskSearch::rank(tasks, "note", false), (QList<int>{1, 5, 0, 2, 4}));
    // With the longer query "Notes" is equal and rises to 100, while "Notebook" no longer matches
    // and index 5 disappears.
    QCOMPARE(TaskSearch::rank(tasks, "notes", false), (QList<int>{1, 0, 2, 4}));
    // The last argument changes how ties are broken, not the order of the scores: "alpha notes"
    // (2) now precedes "beta notes" (0) within the 70s, and the 30 stays last.
    QCOMPARE(TaskSearch::rank(tasks, "notes", true), (QList<int>{1, 2, 0, 4}));
    // Ties by name use plain, case-sensitive order: upper case first.
    const QList<TaskSearch::Candidate> cased = {{"b x", "", "", "", {}}, {"B x", "", "", "", {}}};
    // Both names contain "x" and score 70. "B" is U+0042 and "b" is U+0062, so index 1 comes
    // first; a case-insensitive comparison would find the names equal and leave 0 in front.
    QCOMPARE(TaskSearch::rank(cased, "x", true), (QList<int>{1, 0}));
}

void KitLogic::tokenNames_data()
{
    // A token name is a non-empty run of ASCII letters, digits and underscores directly between
    // braces. Anything else between them, such as a hyphen or an accented letter, makes the whole
    // group no token; it is not shortened to the part that would fit.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("two") << "{date}_{name}" << QStringList{"date", "name"};
    QTest::newRow("hyphen outside pattern") << "{a-b}" << QStringList{};
    // The outer braces are plain text here, and the inner "{x}" is found as an ordinary token.
    QTest::newRow("double braces") << "{{x}}" << QStringList{"x"};
    // Names come back in text order with repeats, so a caller that needs a set has to remove the
    // duplicates.
    QTest::newRow("duplicates kept") << "{date} and {date}" << QStringList{"date", "date"};
    QTest::newRow("empty braces") << "{}" << QStringList{};
    QTest::newRow("digits underscore") << "{page_2}" << QStringList{"page_2"};
    QTest::newRow("non-ascii letter") << "{daté}" << QStringList{};
}

void KitLogic::tokenNames()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QCOMPARE(TaskSearch::tokenNames(text), names);
    // Pins the length of the expression itself, so an edit that changes it is noticed here even
    // when the rows above still pass.
    QCOMPARE(TaskSearch::tokenPattern().pattern().size(), 19);
}

void KitLogic::rowDataFromPreset()
{
    const QVariantMap preset = {
        {"name", "Scans"},
        {"category", "pdf"},
        {"description", "d"},
        {"chips", QVariantList{"Adds a watermark", "{date}.pdf", "Splits threads"}},
        {"favorite", true},
        {"use_count", 4},
        {"options", QVariantMap{{"file_template", "{date}.pdf"}}},
    };
    // The second argument becomes the active flag. The chip "{date}.pdf" equals the preset's own
    // file template and is removed, because the template already travels in templateText; the
    // other chips keep their order. Fields that the preset does not mention stay false or empty.
    const TaskRowData d = TaskRowData::fromPreset(preset, true);
    QCOMPARE(d.templateText, QString("{date}.pdf"));
    QCOMPARE(d.chips, (QStringList{"Adds a watermark", "Splits threads"}));
    QVERIFY(d.active && d.favorite && !d.edited && !d.blocked);
    QCOMPARE(d.useCount, 4);
    QVERIFY(d.lastUsed.isEmpty() && d.highlightQuery.isEmpty());

    // No text template: the empty chip goes, a non-text template reads as empty.
    const QVariantMap other = {
        {"name", "X"}, {"chips", QVariantList{"", "a"}}, {"options", QVariantMap{{"file_template", 3}}}};
    // The template is the number 3, which QVariant::toString() would turn into "3". The empty
    // result shows that the stored type is checked and the value is not simply converted.
    const TaskRowData e = TaskRowData::fromPreset(other, false);
    QCOMPARE(e.templateText, QString());
    QCOMPARE(e.chips, QStringList{"a"});
}

void KitLogic::categoryAndMarkSymbols()
{
    // Categories are matched without regard to case. An empty category and an unknown one, here
    // "music", both end at the slider symbol, so a lookup in this table has an answer for every
    // row.
    const QList<std::pair<QString, QString>> categories = {
        {"general", "doc.text"},     {"Legal", "text.book.closed"},
        {"EMAIL", "envelope"},       {"photos", "camera"},
        {"archive", "archivebox"},   {"investigation", "magnifyingglass"},
        {"pdf", "doc.richtext"},     {"AI", "sparkles"},
        {"Ai", "sparkles"},          {"ai", "sparkles"},
        {"", "slider.horizontal.3"}, {"music", "slider.horizontal.3"}};
    for (const auto& [category, symbol] : categories)
        QCOMPARE(TaskIcon::symbol(category), symbol);

    // Unlike categories, phrases are case-sensitive: "converts to pdf" falls through to the plain
    // circle. "Converts to PDF/A" begins with "Converts to PDF", so a lookup that tests by prefix
    // must try the longer phrase first or both would get the PDF symbol.
    const QList<std::pair<QString, QString>> marks = {{"Converts to PDF/A", "archivebox"},
                                                      {"Converts to PDF", "doc.richtext"},
                                                      {"converts to pdf", "circle.fill"},
                                                      {"Adds a watermark", "drop"},
                                                      {"", "circle.fill"},
                                                      {"Produces a document catalogue", "list.clipboard"}};
    for (const auto& [phrase, symbol] : marks)
        QCOMPARE(TaskMarkSymbol::symbol(phrase), symbol);
}

void KitLogic::fileKinds_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("symbol");
    QTest::addColumn<QString>("role");
    // The extension is compared without regard to case, so "PDF" and "pdf" give the same kind.
    QTest::newRow("upper-case pdf") << "/x/Scan.PDF"
                                    << "doc.richtext"
                                    << "";
    QTest::newRow("no extension") << "/x/README"
                                  << "doc"
                                  << "tertiary";
    // Nothing follows the last dot, so the extension is empty and the file is treated like one
    // without a dot.
    QTest::newRow("ends in dot") << "/x/Scan."
                                 << "doc"
                                 << "tertiary";
    QTest::newRow("keynote is a presentation") << "talk.key"
                                               << "rectangle.on.rectangle"
                                               << "coral";
    QTest::newRow("mail") << "a.eml"
                          << "envelope"
                          << "";
    QTest::newRow("raw photo") << "IMG.CR3"
                               << "photo"
                               << "";
    QTest::newRow("spreadsheet") << "a.numbers"
                                 << "tablecells"
                                 << "";
    QTest::newRow("video") << "a.m2ts"
                           << "play.rectangle"
                           << "";
    QTest::newRow("plain text") << "notes.md"
                                << "doc.plaintext"
                                << "secondary";
    // What counts is the text after the last dot, "gz" and not "tar.gz", so a table entry with two
    // dots would not be reached by this path.
    QTest::newRow("archive, last extension") << "a.tar.gz"
                                             << "archivebox"
                                             << "";
    QTest::newRow("unknown") << "a.xyz"
                             << "doc"
                             << "tertiary";
    // The dot belongs to the folder. Searching the whole path for the last dot would yield
    // "pdf/file", so the file name has to be separated first.
    QTest::newRow("dot in folder only") << "/x.pdf/file"
                                        << "doc"
                                        << "tertiary";
}

void KitLogic::fileKinds()
{
    QFETCH(QString, path);
    QFETCH(QString, symbol);
    QFETCH(QString, role);
    const FileKind::Kind k = FileKind::of(path);
    QCOMPARE(k.symbol, symbol);
    QCOMPARE(k.colorRole, role);
    // An empty role means that the kind brings a fixed colour of its own. "secondary" and
    // "tertiary" come with an invalid colour, so the user of the kind has to resolve them from the
    // role. "coral" is the exception that has both a role and a valid colour.
    QCOMPARE(k.color.isValid(), role.isEmpty() || role == "coral");
    if (symbol == "doc.richtext")
        QCOMPARE(k.color, QColor::fromRgbF(0.8f, 0.2f, 0.2f));
}

void KitLogic::iconKeysAndSharedLookup()
{
    // A plain file is keyed by its full path, so two PDF files may have different icons. An
    // attachment's path names the mailbox that contains it, so its key is built from its
    // lower-cased extension instead; keyed by path, everything in one mailbox would share an icon.
    QCOMPARE(FileIcon::cacheKey("/a/b.pdf", "file", "", ""), QString("path:/a/b.pdf"));
    QCOMPARE(FileIcon::cacheKey("/a/m.mbox", "attachment", "Inbox.mbox > Bill.PDF", "x.pdf"), QString("ext:pdf"));
    // The first text has no extension, so the second one is asked, and "TXT" comes back in lower
    // case. When neither has one, the result is empty.
    QCOMPARE(FileIcon::displayExtension("Inbox > note", "2024-01-01 note.TXT"), QString("txt"));
    QCOMPARE(FileIcon::displayExtension("a", "b"), QString());

    // Two requests for one key share one lookup, also when they overlap.
    std::atomic<int> lookups{0};
    // The counter is atomic because either thread may end up running this. The 50 ms sleep keeps
    // the first lookup busy while the second request arrives about 10 ms later, so the second has
    // to wait for the running lookup rather than find a finished entry.
    auto slow = [&] {
        ++lookups;
        QThread::msleep(50);
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image;
    };
    // The cache is shared by the whole process, so the key used below is one that no real
    // extension would produce; an entry left by another test would make the count 0.
    FileIconCache& cache = FileIconCache::shared();
    std::thread other([&] { cache.icon("ext:test-shared", slow); });
    QThread::msleep(10);
    const QImage first = cache.icon("ext:test-shared", slow);
    // The thread must be joined before any check, since a failing QCOMPARE returns from the
    // function, and destroying a std::thread that is still joinable terminates the program. The
    // lambda also refers to locals of this function. The request after the join covers the other
    // case, a finished entry.
    other.join();
    const QImage again = cache.icon("ext:test-shared", slow);
    QCOMPARE(lookups.load(), 1);
    QCOMPARE(first, again);

    // The theme lookup always gives an image, even for an unknown type.
    QVERIFY(!FileIcon::iconForExtension("no-such-ext", 32).isNull());
    QVERIFY(!FileIcon::iconForExtension("pdf", 32).isNull());
    QVERIFY(!FileIcon::iconForPath(QFINDTESTDATA("tst_kitlogic.cpp"), 32).isNull());
}

void KitLogic::hoverPlacement_data()
{
    // All rows use a window of 800 by 600. The card starts at the anchor's left edge, 8 above it,
    // and keeps 8 from the window's edges. In the first row y is 300 - 60 - 8 = 232.
    QTest::addColumn<QRectF>("anchor");
    QTest::addColumn<QSizeF>("card");
    QTest::addColumn<QPointF>("at");
    const QSizeF card(200, 60);
    QTest::newRow("above the anchor") << QRectF(100, 300, 40, 20) << card << QPointF(100, 232);
    // Above the anchor y would be 50 - 68 = -18, inside the margin, so the card goes below: 50 +
    // 20 + 8 = 78.
    QTest::newRow("near the top: below") << QRectF(100, 50, 40, 20) << card << QPointF(100, 78);
    // Here y is 76 - 68 = 8, exactly the margin, and the card stays above, so the limit is
    // inclusive.
    QTest::newRow("exactly fits above") << QRectF(100, 76, 40, 20) << card << QPointF(100, 8);
    QTest::newRow("near the left edge") << QRectF(2, 300, 40, 20) << card << QPointF(8, 232);
    // The largest x that keeps the right margin is 800 - 200 - 8 = 592, and the card is moved left
    // to it.
    QTest::newRow("near the right edge") << QRectF(700, 300, 40, 20) << card << QPointF(592, 232);
    // The anchor ends at 600, so there is no room on either side: above gives -28 and below gives
    // 608. The lower position is pulled up to 600 - 60 - 8 = 532, and the card then covers part of
    // the anchor.
    QTest::newRow("below pushed up from the bottom") << QRectF(100, 40, 40, 560) << card << QPointF(100, 532);
    // The upper limit, 800 - 900 - 8 = -108, is smaller than the lower limit of 8. The left margin
    // wins, so the start of the text stays visible. std::clamp would be undefined with limits in
    // that order, so the two bounds have to be applied one after the other, the lower one last.
    // The next row is the same case for the height.
    QTest::newRow("window narrower than the card") << QRectF(100, 300, 40, 20) << QSizeF(900, 60) << QPointF(8, 232);
    QTest::newRow("window shorter than the card") << QRectF(100, 10, 40, 20) << QSizeF(200, 700) << QPointF(100, 8);
}

void KitLogic::hoverPlacement()
{
    QFETCH(QRectF, anchor);
    QFETCH(QSizeF, card);
    QFETCH(QPointF, at);
    QCOMPARE(HoverCard::place(anchor, card, QSizeF(800, 600)), at);
}

void KitLogic::hoverParagraphsAndWidth()
{
    // Paragraphs are separated by exactly two line breaks; a single one stays inside its
    // paragraph. Four breaks leave an empty piece between the two separators, which is dropped.
    // Three leave one break over, which stays at the start of "\nb". A piece of blanks is not
    // empty and is kept.
    QCOMPARE(HoverCard::paragraphs("one line\nstill one"), QStringList{"one line\nstill one"});
    QCOMPARE(HoverCard::paragraphs("a\n\n\n\nb"), (QStringList{"a", "b"}));
    QCOMPARE(HoverCard::paragraphs("a\n\n\nb"), (QStringList{"a", "\nb"}));
    QCOMPARE(HoverCard::paragraphs("  \n\nb"), (QStringList{"  ", "b"}));
    QCOMPARE(HoverCard::paragraphs(""), QStringList{});

    // The expected widths are measured with the same fonts the card would use, so the results do
    // not depend on which font the machine has.
    const HoverCard::Fonts f = HoverCard::fonts(QGuiApplication::font());
    QCOMPARE(HoverCard::wantedWidth("", std::nullopt, std::nullopt, f), 0.0);
    const double shortW = HoverCard::wantedWidth("Short", std::nullopt, std::nullopt, f);
    QVERIFY(shortW > 0 && shortW < 100);
    // The measured width is rounded up to a whole number, since rounding down could make the text
    // a fraction too wide for its card and wrap it.
    QCOMPARE(shortW, std::ceil(QFontMetricsF(f.body).horizontalAdvance("Short")));
    // The example box adds its padding; a long paragraph caps at 294.
    const double withExample = HoverCard::wantedWidth("a", std::nullopt, QString("2024"), f);
    QCOMPARE(withExample, std::ceil(QFontMetricsF(f.example).horizontalAdvance("Example: 2024") + 16));
    QCOMPARE(HoverCard::wantedWidth(QString(300, 'x'), std::nullopt, std::nullopt, f), 294.0);
    // An empty title counts (width 0) but does not fail.
    QCOMPARE(HoverCard::wantedWidth("", QString(), std::nullopt, f), 0.0);
}

void KitLogic::hoverTreeOrder()
{
    // The tree is root with the children a and b, and a1 inside a. The order tested is that of a
    // walk that visits a parent before its children, and one branch completely before the next: a,
    // a1, b.
    QQuickItem root;
    auto* a = new QQuickItem(&root);
    auto* a1 = new QQuickItem(a);
    auto* b = new QQuickItem(&root);
    a->setParentItem(&root);
    a1->setParentItem(a);
    b->setParentItem(&root);
    QVERIFY(HoverCard::beforeInTree(a, b));
    QVERIFY(HoverCard::beforeInTree(a1, b));
    QVERIFY(HoverCard::beforeInTree(a, a1));
    QVERIFY(!HoverCard::beforeInTree(b, a1));

    HoverCards cards;
    QSignalSpy spy(&cards, &HoverCards::currentChanged);
    // The later item publishes first on purpose: if the newest request won, the text would become
    // "earlier" after the next line.
    cards.publish(b, "later", QVariant(), QVariant(), true);
    cards.publish(a1, "earlier", QString("T"), QVariant(), true);
    QCOMPARE(cards.text(), QString("later")); // later in tree order wins
    QVERIFY(!cards.hasTitle());
    cards.publish(a, "", QVariant(), QVariant(), false); // absent never clears another's
    QCOMPARE(cards.text(), QString("later"));
    // Withdrawing b does not leave the card empty. The request of a1 was kept while b covered it,
    // and now becomes current together with its title.
    cards.withdraw(b);
    QCOMPARE(cards.text(), QString("earlier"));
    QCOMPARE(cards.title(), QString("T"));
    // Deleting a also deletes its child a1, which owns the current request. The manager has to
    // drop that request with the item, as it would otherwise point to a destroyed view.
    delete a; // a destroyed view's request goes with it
    QVERIFY(!cards.active());
    // The current card changed at least three times: b appeared, a1 took over, and nothing was
    // left. The count is a lower limit, so extra signals are allowed.
    QVERIFY(spy.count() >= 3);
}

void KitLogic::wrapSizing_data()
{
    // The spacing is 6 both between items and between lines. With a limited width the returned
    // width is that limit, even for no items or a short line, so the layout fills what it is
    // offered.
    QTest::addColumn<QList<QSizeF>>("items");
    QTest::addColumn<double>("maxW");
    QTest::addColumn<QSizeF>("size");
    const QList<QSizeF> three = {{40, 10}, {50, 12}, {30, 10}};
    QTest::newRow("none") << QList<QSizeF>{} << 100.0 << QSizeF(100, 0);
    // Without a limit the width is the sum with a spacing after every item, the last one included:
    // 40 + 50 + 30 + 3 * 6 = 138. The height is that of the tallest item.
    QTest::newRow("unlimited: widths plus a spacing each") << three << Wrap::kUnlimited << QSizeF(138, 12);
    QTest::newRow("one line fits") << three << 200.0 << QSizeF(200, 12);
    // The first line reaches 40 + 6 + 50 = 96, and the 30 no longer fits within 100. The height is
    // 12 + 6 + 10 = 28.
    QTest::newRow("wraps once") << three << 100.0 << QSizeF(100, 28); // [40,50] [30]
    QTest::newRow("spacing counts in the running width") << three << 96.0 << QSizeF(96, 28);
    // No two items fit side by side, and the 50 is wider than the limit but still gets a line: 10
    // + 6 + 12 + 6 + 10 = 44.
    QTest::newRow("every item alone") << three << 45.0 << QSizeF(45, 44);
    // An item that is too wide must not break the line when it is the first on it; otherwise an
    // empty line would precede it and the height would exceed 10.
    QTest::newRow("too wide item still first on its line") << QList<QSizeF>{{300, 10}} << 100.0 << QSizeF(100, 10);
}

void KitLogic::wrapSizing()
{
    QFETCH(QList<QSizeF>, items);
    QFETCH(double, maxW);
    QFETCH(QSizeF, size);
    QCOMPARE(Wrap::sizeThatFits(items, 6, maxW), size);
}

void KitLogic::wrapPlacement()
{
    const QList<QSizeF> items = {{40, 10}, {50, 12}, {30, 10}, {200, 8}, {10, 5}};
    // There is one point per item, in input order. The second line starts at 12 + 6 = 18, below
    // the tallest item of the first. The item of 200 gets the line at 18 + 10 + 6 = 34, and the
    // last one follows at 34 + 8 + 6 = 48. Items are aligned to the top of their line.
    QCOMPARE(Wrap::placements(items, 6, 100), (QList<QPointF>{{0, 0}, {46, 0}, {0, 18}, {0, 34}, {0, 48}}));
    QCOMPARE(Wrap::placements({}, 6, 100), QList<QPointF>{});
}

void KitLogic::focusRingAndSweep()
{
    const QColor violet = QColor::fromRgbF(0.357f, 0.165f, 0.627f), magenta = QColor::fromRgbF(0.69f, 0.231f, 0.612f),
                 pink = QColor::fromRgbF(0.898f, 0.271f, 0.494f), amber = QColor::fromRgbF(0.961f, 0.651f, 0.235f);
    const QList<QColor> stops = {violet, magenta, pink, amber};
    const QColor sep(200, 200, 200);
    // The tolerance covers the rounding of QColor's channels and, in the checks across turn
    // points, the small step in time between the two samples.
    auto close = [](const QColor& a, const QColor& b) {
        return std::abs(a.redF() - b.redF()) < 0.01 && std::abs(a.greenF() - b.greenF()) < 0.01 &&
               std::abs(a.blueF() - b.blueF()) < 0.01;
    };
    // The ring colour starts at violet for 0 and reaches amber at 1.3. Past that it has to run
    // back through the stops, since jumping to violet would break the continuity checked on both
    // sides of 1.3; the same holds at 2.6, where the round starts again.
    QVERIFY(close(Motion::focusRingColour(0, sep, stops), Motion::blended(sep, violet, 0.28)));
    QVERIFY(close(Motion::focusRingColour(1.3, sep, stops), Motion::blended(sep, amber, 0.28)));
    // Continuous across the turn points.
    QVERIFY(close(Motion::focusRingColour(1.2999, sep, stops), Motion::focusRingColour(1.3001, sep, stops)));
    QVERIFY(close(Motion::focusRingColour(2.5999, sep, stops), Motion::focusRingColour(2.6, sep, stops)));
    QVERIFY(close(Motion::blended(Qt::black, Qt::white, 0.5), QColor::fromRgbF(0.5f, 0.5f, 0.5f)));

    const QColor accent = magenta, coral = QColor::fromRgbF(0.957f, 0.463f, 0.247f);
    // Collects just the positions of the stops. The first and last stay at 0 and 1, and the ones
    // between sit at fixed offsets around a centre c that moves with the phase, each clamped to
    // the range 0 to 1.
    auto locations = [&](double phase) {
        QList<double> out;
        for (const auto& s : Motion::sweepStops(phase, accent, violet, pink, coral, amber))
            out.append(s.location);
        return out;
    };
    // Start of a sweep: c = -0.35, every inner stop clamps to 0.
    QCOMPARE(locations(0), (QList<double>{0, 0, 0, 0, 0, 0, 0, 1}));
    // Mid sweep: c = 0.5.
    const QList<double> mid = locations(0.5);
    QCOMPARE(mid.size(), 8);
    // With c = 0.5 the offsets are -0.34, -0.06 and +0.34. At the start the outermost gives -0.35
    // + 0.34 = -0.01, just outside, so the coloured band is fully hidden before a sweep begins.
    QVERIFY(qFuzzyCompare(mid[1], 0.16) && qFuzzyCompare(mid[3], 0.44) && qFuzzyCompare(mid[6], 0.84));
    // Phase repeats every 1; late in the sweep trailing stops clamp to 1.
    QCOMPARE(locations(2.5), mid);
    QCOMPARE(locations(0.99).mid(3), (QList<double>{1, 1, 1, 1, 1}));
    QCOMPARE(Motion::sweepStops(0.5, accent, violet, pink, coral, amber)[2].colour, violet);
}

void KitLogic::headline_data()
{
    // Each sentence takes 1.2, and a headline without any sentence still gets the time of one.
    // Pieces between marks that hold just spaces are not counted, so the closing "!" in the fourth
    // row adds no third sentence, while the unfinished "Three" in the last row does count.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("duration");
    QTest::newRow("no marks") << "Good morning" << 1.2;
    QTest::newRow("only marks and spaces") << " . ! ? " << 1.2;
    QTest::newRow("empty") << "" << 1.2;
    QTest::newRow("two sentences") << "Good morning. Ready to rename!" << 2.4;
    QTest::newRow("three sentences") << "One. Two? Three" << 3.6;
}

void KitLogic::headline()
{
    QFETCH(QString, text);
    QFETCH(double, duration);
    QCOMPARE(Motion::headlineDuration(text), duration);
    // The position runs from -0.17 to 1.17, beginning and ending outside the text. A time before
    // the start or after the end is held at the nearer limit. NaN needs its own handling, because
    // comparisons with it are false and a plain clamp would let it through; it reads as the start.
    QCOMPARE(Motion::headlinePosition(-1, 2), -0.17);
    QCOMPARE(Motion::headlinePosition(std::nan(""), 2), -0.17);
    QCOMPARE(Motion::headlinePosition(1, 2), 0.5);
    QCOMPARE(Motion::headlinePosition(99, 2), 1.17);
    // A quarter of the way, t = 0.25, lies in the slow first half of the easing, 4 * t^3 = 0.0625.
    // Over the range of 1.34 this gives 0.08375 - 0.17 = -0.08625, whereas a linear motion would
    // already be at 0.165.
    QVERIFY(qFuzzyCompare(Motion::headlinePosition(0.5, 2), 4 * 0.015625 * 1.34 - 0.17));
}

void KitLogic::animationsSetting()
{
    // The output of the command ends with a line break, which the parser must tolerate. Unknown
    // text yields true with ok set to false, so a caller can tell a real "true" from the fallback.
    bool ok = false;
    QCOMPARE(MotionSettings::parseEnableAnimations("false\n", &ok), false);
    QVERIFY(ok);
    QCOMPARE(MotionSettings::parseEnableAnimations("true\n", &ok), true);
    QVERIFY(ok);
    QCOMPARE(MotionSettings::parseEnableAnimations("No such schema", &ok), true);
    QVERIFY(!ok);

    // The desktop setting read through gsettings; failures keep animations on.
    struct Case {
        const char* script;
        bool reduce;
    };
    // The flag is the reverse of the setting: "false" for animations means reduced motion. A
    // failing command and an unreadable answer both leave motion as it is.
    const QList<Case> cases = {{"echo false", true}, {"echo true", false}, {"exit 1", false}, {"echo nonsense", false}};
    const QByteArray path = qgetenv("PATH");
    for (const Case& c : cases) {
        QTemporaryDir bin;
        QFile script(bin.filePath("gsettings"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script answers just the one query it expects and otherwise exits with 2. A query for
        // another key would then look like a failure, and the first case, which needs reduced
        // motion, would not pass.
        script.write(
            QByteArray("#!/bin/sh\n[ \"$*\" = \"get org.gnome.desktop.interface enable-animations\" ] || exit 2\n") +
            c.script + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // PATH holds nothing but the temporary folder, so the desktop's own gsettings cannot be
        // found. The script still runs, since /bin/sh is given by its full path and the commands
        // used are built into the shell.
        qputenv("PATH", bin.path().toUtf8());
        // Constructed after PATH is set, because the object starts the query on its own.
        MotionSettings motion;
        // The process is a child object for as long as the query runs. Its disappearance is the
        // sign that the answer has been taken in, and the wait keeps the event loop going so that
        // this can happen.
        QTRY_VERIFY_WITH_TIMEOUT(!motion.findChild<QProcess*>(), 5000);
        QVERIFY2(motion.reduceMotion() == c.reduce, c.script);
    }
    qputenv("PATH", path);
}

void KitLogic::rowThresholds_data()
{
    // The limits are inclusive: 250 brings the star, 300 the marks, 360 the inline template and
    // 430 the category. A width of 0 means the row has not been measured yet and gives the
    // narrowest layout, so parts appear rather than vanish once the width is known.
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("panel");
    QTest::addColumn<bool>("roomy");
    QTest::addColumn<TaskRowParts>("parts");
    auto p = [](bool inlineT, bool marks, bool cat, bool fav, bool tLine, bool desc) {
        TaskRowParts r;
        r.inlineTemplate = inlineT;
        r.marks = marks;
        r.category = cat;
        r.favorite = fav;
        r.templateLine = tLine;
        r.description = desc;
        r.detailsToggle = true;
        return r;
    };
    QTest::newRow("0 before measuring") << 0.0 << false << false << p(false, false, false, false, false, false);
    QTest::newRow("249") << 249.0 << false << false << p(false, false, false, false, false, false);
    QTest::newRow("250 star") << 250.0 << false << false << p(false, false, false, true, false, false);
    QTest::newRow("300 marks") << 300.0 << false << false << p(false, true, false, true, false, false);
    QTest::newRow("359 no inline template") << 359.0 << false << false << p(false, true, false, true, false, false);
    QTest::newRow("360 inline template") << 360.0 << false << false << p(true, true, false, true, false, false);
    QTest::newRow("430 category") << 430.0 << false << false << p(true, true, true, true, false, false);
    // At 430 the template would fit inline, but a roomy row moves it to a line of its own and adds
    // the description, so the template is not shown twice.
    QTest::newRow("roomy: template on its own line")
        << 430.0 << false << true << p(false, true, true, true, true, true);
    // The panel shows the parts of a roomy row even at width 0. It has a menu in place of the
    // details toggle.
    TaskRowParts panel = p(false, true, true, true, true, true);
    panel.detailsToggle = false;
    panel.menu = true;
    QTest::newRow("panel ignores width") << 0.0 << true << false << panel;
}

void KitLogic::rowThresholds()
{
    QFETCH(double, width);
    QFETCH(bool, panel);
    QFETCH(bool, roomy);
    QFETCH(TaskRowParts, parts);
    // Every kind of content is present here, so a part missing from the result was left out
    // because of the width or the mode and not for lack of data.
    TaskRowInput in;
    in.width = width;
    in.panel = panel;
    in.roomy = roomy;
    in.templateText = "{date}";
    in.chipCount = 2;
    in.category = "pdf";
    in.description = "d";
    in.hasFavorite = true;
    in.selectable = true;
    in.hasActivate = true;
    in.hasMenuAction = true;
    in.hasIsOpen = true;
    QCOMPARE(taskRowParts(in), parts);
}

void KitLogic::markStripAndHighlight()
{
    const QStringList seven = {"1", "2", "3", "4", "5", "6", "7"};
    // A strip shows six marks and counts the rest, so seven give six plus 1. Exactly six leave a
    // count of 0, and with the second argument true all are shown.
    QCOMPARE(markStrip(seven, false), (MarkStrip{seven.mid(0, 6), 1}));
    QCOMPARE(markStrip(seven.mid(0, 6), false), (MarkStrip{seven.mid(0, 6), 0}));
    QCOMPARE(markStrip(seven, true), (MarkStrip{seven, 0}));
    QCOMPARE(markStrip({}, false), (MarkStrip{{}, 0}));

    // The runs are the text before the match, the match and the text after it. The match keeps the
    // spelling of the name, "Inv", although the query was "inv". With no match or an empty query
    // the whole name is in the first run, so joining the runs gives the full text.
    QCOMPARE(highlightRuns("Invoices", "inv"), (NameRuns{"", "Inv", "oices"}));
    QCOMPARE(highlightRuns("My invoices", "VOICE"), (NameRuns{"My in", "voice", "s"}));
    QCOMPARE(highlightRuns("Invoices", "xyz"), (NameRuns{"Invoices", "", ""}));
    QCOMPARE(highlightRuns("Invoices", ""), (NameRuns{"Invoices", "", ""}));
    // The name goes in decomposed and its runs come out composed. Positions therefore refer to the
    // normalised name, and using them to cut the original string would split it in the wrong
    // places.
    QCOMPARE(highlightRuns(QString::fromUtf8("Re\u0301sume\u0301"), QString::fromUtf8("sum\u00e9")),
             (NameRuns{QString::fromUtf8("R\u00e9"), QString::fromUtf8("sum\u00e9"), ""}));

    // Switch and menu conditions.
    TaskRowInput in;
    // The switch depends on the row being active: selectable or not, an inactive row has none, and
    // it appears once an unselectable row becomes active.
    in.selectable = true;
    QVERIFY(!taskRowParts(in).activateSwitch);
    in.selectable = false;
    QVERIFY(!taskRowParts(in).activateSwitch);
    in.active = true;
    QVERIFY(taskRowParts(in).activateSwitch);
    TaskRowLogic logic;
    QCOMPARE(logic.deleteTitle("Delete {name}?", "Scans"), QString("Delete Scans?"));
    // The result is shown as rich text, so the name has to be escaped; a task called "<b>" would
    // otherwise turn into markup and vanish from the row.
    QCOMPARE(logic.highlightedName("<b>", "", "#fff"), QString("&lt;b&gt;"));
}

void KitLogic::chipHelpPrecedence()
{
    FakeTokens tokens;
    // "date" has a label, a body and an example, whereas "name" has a label but no body, and its
    // example is empty. That difference separates the first two cases below.
    tokens.labelMap = {{"date", "Date"}, {"name", "Name"}};
    tokens.bodyMap = {{"date", "The document's date."}};
    tokens.exampleMap = {{"date", "2024-05-01"}, {"name", ""}};
    tokens.helpResult = QString("{date}: ...");
    FakeChips chips;
    // "{date}" is also a key here, so the answer shows which catalogue was asked first.
    chips.map = {{"{date}", "chip help for braces"}, {"Adds a watermark", "Stamps pages."}, {"Empty", ""}};

    struct Case {
        const char* tag;
        QString text;
        bool mono;
        ChipHelp expected;
    };
    // Expected values are help, title and example. A monospaced text that is one known token takes
    // its details from the token maps. Without a body it gets nothing at all, and does not fall
    // back to help(), which would have answered. Other monospaced text goes to help(), and text
    // that is not monospaced to the chip map. An empty help text that is present differs from a
    // missing one.
    const QList<Case> cases = {
        {"sole token", "{date}", true, {QString("The document's date."), QString("Date"), QString("2024-05-01")}},
        {"sole token, empty example", "{name}", true, {std::nullopt, std::nullopt, std::nullopt}},
        {"not mono goes to chips", "{date}", false, {QString("chip help for braces"), std::nullopt, std::nullopt}},
        {"two tokens use help(forChipText:)",
         "{date}_{name}",
         true,
         {QString("{date}: ..."), std::nullopt, std::nullopt}},
        {"unknown braced token, mono", "{zzz}", true, {QString("{date}: ..."), std::nullopt, std::nullopt}},
        {"feature phrase", "Adds a watermark", false, {QString("Stamps pages."), std::nullopt, std::nullopt}},
        {"present but empty", "Empty", false, {QString(""), std::nullopt, std::nullopt}},
        {"missing: bare capsule", "Other", false, {}},
    };
    for (const Case& c : cases) {
        const ChipHelp got = chipHelp(c.text, c.mono, tokens, chips);
        QVERIFY2(got == c.expected, c.tag);
    }
    // A sole token with no body has no help, and so no card details.
    tokens.helpResult.reset();
    QCOMPARE(chipHelp("{date}_{name}", true, tokens, chips), ChipHelp{});
    QCOMPARE(soleTokenName("{date}", true, tokens), std::optional<QString>("date"));
    QCOMPARE(soleTokenName("{date}", false, tokens), std::nullopt);
    // A lone brace is the edge case: it is shorter than a pair of braces, so cutting one character
    // from each end would leave a negative length.
    QCOMPARE(soleTokenName("{", true, tokens), std::nullopt);
}

void KitLogic::symbolTable()
{
    const QStringList names = Symbols::symbolNames();
    QVERIFY(names.size() >= 80);
    // A set drops duplicates, so equal sizes prove that each name is listed once.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (const QString& name : names)
        QVERIFY2(QFile::exists(Symbols::source(name).mid(3)), qPrintable(name)); // "qrc:/x" -> ":/x"
    // Every symbol that the kit's own tables hand out is mapped.
    QStringList used = {"powerplug",
                        "tray.and.arrow.down",
                        "chevron.backward",
                        "lock.fill",
                        "chevron.down",
                        "ellipsis",
                        "trash",
                        "star",
                        "star.fill",
                        "arrow.right",
                        "doc",
                        "arrow.down.right.and.arrow.up.left",
                        "doc.on.doc",
                        "doc.plaintext",
                        "drop",
                        "lock.open",
                        "lock",
                        "doc.badge.gearshape",
                        "square.grid.2x2",
                        "eye",
                        "slider.horizontal.3",
                        "gearshape",
                        "clock.arrow.circlepath"};
    // The last entry is no known category and pulls in the fallback symbol, so that one is checked
    // too. The file list below does the same with a name without extension.
    for (const char* cat : {"general", "legal", "email", "photos", "archive", "investigation", "pdf", "ai", "x"})
        used.append(TaskIcon::symbol(cat));
    for (const char* p : {"a.eml", "a.png", "a.pdf", "a.doc", "a.csv", "a.key", "a.mp4", "a.txt", "a.zip", "a"})
        used.append(FileKind::of(p).symbol);
    for (const QString& u : used)
        QVERIFY2(Symbols::isMapped(u), qPrintable(u));
    QCOMPARE(Symbols::iconName("no.such.symbol"), Symbols::neutralIcon());
    QCOMPARE(Symbols::iconName(""), Symbols::neutralIcon());
    // An unknown name still leads to an existing resource, so a mistyped symbol shows the neutral
    // icon and not an empty space.
    QVERIFY(QFile::exists(Symbols::source("no.such.symbol").mid(3)));
}

void KitLogic::installedCataloguesFeedTheKit()
{
    Catalogs kit;
    // Depends on no catalogue being installed, so each test that installs one has to remove it
    // again.
    QCOMPARE(kit.chip("{date}", true).value("present").toBool(), false); // nothing installed yet

    LibraryCatalog library;
    library.labelsMap = {{"date", "Date"}};
    library.bodiesMap = {{"date", "The date."}};
    // The adapters refer to the library and are declared after it, so they are destroyed first.
    // The kit keeps only pointers to them.
    TokenTextsOf<LibraryCatalog> tokens(library);
    ChipTextsOf<LibraryCatalog> chips(library);
    const int before = kit.revision();
    TokenTexts::setShared(&tokens);
    ChipTexts::setShared(&chips);
    // The revision is what tells dependents to look up again, so it must grow when a catalogue is
    // installed and not just when one reloads.
    QVERIFY(kit.revision() > before);

    QVariantMap chip = kit.chip("{date}", true);
    QCOMPARE(chip.value("help").toString(), QString("The date."));
    QCOMPARE(chip.value("title").toString(), QString("Date"));
    QVERIFY(!chip.value("example").isValid());
    // The library's empty help text means no help.
    QCOMPARE(kit.chip("{date}_{x}", true).value("present").toBool(), false);
    // No signal is emitted here and the next lookup still sees the new text, so the answer is read
    // from the library on each call and not stored.
    library.chipHelpText = "{date}: The date.";
    QCOMPARE(kit.chip("{date}_{x}", true).value("help").toString(), QString("{date}: The date."));

    // A later load of the library redraws the kit.
    const int loaded = kit.revision();
    library.helpMap = {{"Adds a watermark", "Stamps pages."}};
    emit library.changed();
    QVERIFY(kit.revision() > loaded);
    QCOMPARE(kit.mark("Adds a watermark").value("help").toString(), QString("Stamps pages."));
    QCOMPARE(kit.exampleFilename("{date}"), QString("{date}.pdf"));

    // The adapters are locals of this function. Removing them before it returns keeps the shared
    // pointers from outliving them, and the check after that shows that the kit is back to having
    // no answers.
    TokenTexts::setShared(nullptr);
    ChipTexts::setShared(nullptr);
    QCOMPARE(kit.mark("Adds a watermark").value("present").toBool(), false);
}

// A lookup bound in a view answers like the kit and says when its answer may have
// changed: on its own inputs, a catalogue installed, a library reloaded.
void KitLogic::catalogEntryFollowsTheCatalogues()
{
    // The first entry is given no kind, so the test also relies on chip being the default.
    CatalogEntry chip, mark, example;
    chip.setText("{date}");
    chip.setMono(true);
    mark.setKind(CatalogEntry::Mark);
    mark.setText("Adds a watermark");
    example.setKind(CatalogEntry::Example);
    example.setText("{date}");
    QCOMPARE(chip.value().toMap().value("present").toBool(), false);
    // The spies are created after the inputs are set, so they count just the changes caused by the
    // catalogues and by the edits further down.
    QSignalSpy chipChanged(&chip, &CatalogEntry::valueChanged);
    QSignalSpy markChanged(&mark, &CatalogEntry::valueChanged);

    LibraryCatalog library;
    library.labelsMap = {{"date", "Date"}};
    library.bodiesMap = {{"date", "The date."}};
    TokenTextsOf<LibraryCatalog> tokens(library);
    ChipTextsOf<LibraryCatalog> chips(library);
    TokenTexts::setShared(&tokens);
    ChipTexts::setShared(&chips);
    QVERIFY(chipChanged.count() >= 1);
    QCOMPARE(chip.value().toMap().value("help").toString(), QString("The date."));
    QCOMPARE(example.value().toString(), QString("{date}.pdf"));

    // Installing two catalogues may have signalled several times, so the test compares with the
    // count so far instead of a fixed number.
    const int marks = markChanged.count();
    library.helpMap = {{"Adds a watermark", "Stamps pages."}};
    emit library.changed();
    QVERIFY(markChanged.count() > marks);
    QCOMPARE(mark.value().toMap().value("help").toString(), QString("Stamps pages."));

    const int chipsSeen = chipChanged.count();
    chip.setText("{date}"); // unchanged: no signal
    QCOMPARE(chipChanged.count(), chipsSeen);
    // This is a real change of one input and gives exactly one signal. As the text is no longer
    // monospaced, the lookup moves to the chip catalogue, which has no entry for it, and the entry
    // must agree with what a new Catalogs object answers.
    chip.setMono(false);
    QCOMPARE(chipChanged.count(), chipsSeen + 1);
    QCOMPARE(chip.value(), QVariant(Catalogs().chip("{date}", false)));

    TokenTexts::setShared(nullptr);
    ChipTexts::setShared(nullptr);
    QCOMPARE(mark.value().toMap().value("present").toBool(), false);
}

// Dropped and picked addresses become paths: escapes decoded, other schemes left out,
// from C++ lists and from the QML values the drop areas and file panels hand over.
void KitLogic::localPaths()
{
    FileKinds kinds;
    // Five addresses give three paths in the same order; the https and trash ones leave no gap.
    // "%23" has to become "#" as part of the name and not start a fragment, and "%C3%89" is
    // decoded as UTF-8 to "É". The root folder stays "/" and does not become empty.
    const QVariantList urls{QUrl(QStringLiteral("file:///home/me/Scans/a%20b%23c.pdf")),
                            QUrl(QStringLiteral("https://example.org/x.pdf")),
                            QUrl(QStringLiteral("file:///home/me/%C3%89t%C3%A9")), QUrl(QStringLiteral("trash:/x")),
                            QUrl(QStringLiteral("file:///"))};
    QCOMPARE(kinds.localPaths(urls),
             (QStringList{QStringLiteral("/home/me/Scans/a b#c.pdf"), QStringLiteral("/home/me/\u00c9t\u00e9"), "/"}));
    QCOMPARE(kinds.localPaths({}), QStringList{});

    QQmlEngine engine;
    // The engine does not take ownership of a context property. The object is declared before the
    // engine and so outlives it.
    engine.rootContext()->setContextProperty(QStringLiteral("kinds"), &kinds);
    // The array reaches C++ through the engine's conversion from a JavaScript value, a different
    // route from the QVariantList above, and its elements must still be recognised as URLs.
    QQmlExpression fromArray(
        engine.rootContext(), nullptr,
        QStringLiteral("kinds.localPaths([Qt.url(\"file:///in/one%20two.pdf\"), Qt.url(\"http://h/p\")])"));
    QCOMPARE(fromArray.evaluate().toStringList(), QStringList{"/in/one two.pdf"});
}

// Besides running the slots, the generated main() creates the application object that the font,
// icon and event loop parts of these tests need.
QTEST_MAIN(KitLogic)
#include "tst_kitlogic.moc"
