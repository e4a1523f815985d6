#include "dating/text_dates.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dw::engine::dating {
namespace {

// A fixed "today" so that the future cut-off and two-digit years do not move.
TextDateLimits limits()
{
    TextDateLimits l;
    l.latest = {2026, 6, 30};
    l.pivot = 26;
    return l;
}

std::vector<TextDate> find(const std::string& text)
{
    return findDates(text, limits());
}

struct Fixed {
    const char* text;
    CivilDate date;
};

TEST(TextDates, ReadsEveryWrittenFormWithAFixedOrder)
{
    const Fixed cases[] = {
        {"2021-03-04", {2021, 3, 4}},
        {"2021/3/4", {2021, 3, 4}},
        {"2021.03.04", {2021, 3, 4}},
        {"2021 03 04", {2021, 3, 4}},
        {"2021-03-04T10:11:12+02:00", {2021, 3, 4}},
        {"2021年3月4日", {2021, 3, 4}},
        {"20210304", {2021, 3, 4}},
        {"20210304T101112", {2021, 3, 4}},
        {"202103041011", {2021, 3, 4}},
        {"4 March 2021", {2021, 3, 4}},
        {"4th March, 2021", {2021, 3, 4}},
        {"4th of March 2021", {2021, 3, 4}},
        {"04-Mar-21", {2021, 3, 4}},
        {"04/MAR/2021", {2021, 3, 4}},
        {"04MAR2021", {2021, 3, 4}},
        {"March 4, 2021", {2021, 3, 4}},
        {"Mar. 4th 2021", {2021, 3, 4}},
        {"Thursday, March 4, 2021", {2021, 3, 4}},
        {"March fourth, 2021", {2021, 3, 4}},
        {"Mar 4, '21", {2021, 3, 4}},
        {"Thu Mar  4 10:11:12 CET 2021", {2021, 3, 4}},
        {"2021 March 4", {2021, 3, 4}},
        {"2021-Mar-04", {2021, 3, 4}},
        {"this 4th day of March, 2021", {2021, 3, 4}},
        {"the fourth day of March 2021", {2021, 3, 4}},
        {"the twenty-first day of May in the year 2019", {2019, 5, 21}},
        {"the last day of February 2024", {2024, 2, 29}},
        {"the second Tuesday of March 2021", {2021, 3, 9}},
        {"last Friday of April 2021", {2021, 4, 30}},
        {"4. März 2021", {2021, 3, 4}},
        // Joining words of each language's date patterns.
        {"4 ta’ Marzu 2021", {2021, 3, 4}},
        {"4 d’abril de 2021", {2021, 4, 4}},
        {"4 di març dal 2021", {2021, 3, 4}},
        {"4 mars 2021", {2021, 3, 4}},
        {"1er février 2021", {2021, 2, 1}},
        {"4 de marzo de 2021", {2021, 3, 4}},
        {"4 marzo 2021", {2021, 3, 4}},
        {"4 maart 2021", {2021, 3, 4}},
        {"4 de março de 2021", {2021, 3, 4}},
        {"4 Okt. 1998", {1998, 10, 4}},
        {"25/12/1999", {1999, 12, 25}},
        {"12/25/99", {1999, 12, 25}},
        {"25.12.99 18:30", {1999, 12, 25}},
        {"6/6/2006", {2006, 6, 6}},
        {"Apr-04-2021", {2021, 4, 4}},
        {"Mar.4.2021", {2021, 3, 4}},
        {"March the 4th, 2021", {2021, 3, 4}},
        {"the 4th day of March, A.D. 2021", {2021, 3, 4}},
        {"the first of May 2021", {2021, 5, 1}},
        {"2021년 3월 4일", {2021, 3, 4}},
        {"4 апреля 2021", {2021, 4, 4}},
        {"4 marca 2021", {2021, 3, 4}},
        {"4 maj 2021", {2021, 5, 4}},
    };
    for (const auto& c : cases) {
        const auto found = find(c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_FALSE(found[0].orderOpen()) << c.text;
        EXPECT_EQ(found[0].reading(true), c.date) << c.text;
        EXPECT_EQ(found[0].reading(false), c.date) << c.text;
    }
}

TEST(TextDates, LeavesTheOrderOpenWhenBothReadingsAreDates)
{
    struct Open {
        const char* text;
        CivilDate dayFirst;
        CivilDate monthFirst;
    };
    const Open cases[] = {
        {"03/04/2021", {2021, 4, 3}, {2021, 3, 4}},
        {"3-4-21", {2021, 4, 3}, {2021, 3, 4}},
        {"03.04.2021 09:15", {2021, 4, 3}, {2021, 3, 4}},
        {"030421", {2021, 4, 3}, {2021, 3, 4}},
    };
    for (const auto& c : cases) {
        const auto found = find(c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_TRUE(found[0].orderOpen()) << c.text;
        EXPECT_EQ(found[0].reading(true), c.dayFirst) << c.text;
        EXPECT_EQ(found[0].reading(false), c.monthFirst) << c.text;
    }
}

TEST(TextDates, FindsNothingInNumbersThatAreNotDates)
{
    const char* cases[] = {
        "Version 2.1.19",
        "v3.10.22",
        "1.2.3.4",
        "192.168.10.12",
        "Call 650-650-6500",
        "at 020 7946 0958",
        "Total 1,204.50",
        "12.5%",
        "page 3 of 12",
        "2019",
        "2019 to 2020",
        "2019-20",
        "May 2019",
        "in March",
        "4/12",
        "room 3.14",
        "7-730",
        "1-2-3",
        "Sort code 30-92-15",
        "Invoice INV-2021-0031",
        "Account 55102877",
        "ref 2013041177",
        "Theresa may go",
        "3 30",
        "February 151998",
        "10:30",
        "25:61",
        "x 20210304y",
        // Capitals glued on make a part or batch code.
        "Part no. 14-06-2018B",
        "Lot 03.11.2020AX",
        "batch 2021/05/17K",
    };
    for (const char* text : cases)
        EXPECT_TRUE(find(text).empty()) << text;
    // A time after a "T", a month glued between figures, a case ending in small letters: still dates.
    for (const char* text : {"2021-03-04T10:11:12", "14AUG19", "04MAR2021", "12.03.2019r.", "12.03.2019г."})
        EXPECT_EQ(find(text).size(), 1u) << text;
}

TEST(TextDates, RejectsImpossibleEarlyAndFutureDates)
{
    const char* cases[] = {
        "29 February 2021", "31/04/2021",  "2021-02-30", "2021-13-01",         "32 May 2020",
        "April 31, 2020",   "13/13/2020",  "1599-12-31", "4 May 1550",         "1 July 2027",
        "2026-07-02",       "0000 Jun 20", "2021/22/10", "June 10 - 31, 2022",
    };
    for (const char* text : cases)
        EXPECT_TRUE(find(text).empty()) << text;
    // The last day allowed still counts.
    EXPECT_EQ(find("2026-06-30").size(), 1u);
    EXPECT_EQ(find("29 February 2024").size(), 1u);
    // Old deeds and family papers: from 1600 on.
    for (const char* old : {"4 May 1850", "the 2nd day of March 1756", "1600-01-01", "12 juin 1789"})
        EXPECT_EQ(find(old).size(), 1u) << old;
}

TEST(TextDates, ReadsTwoDigitYearsAroundThePivot)
{
    auto year = [](const char* text) {
        const auto f = findDates(text, limits());
        return f.empty() ? 0 : f[0].reading(true).year;
    };
    EXPECT_EQ(year("4 Mar 26"), 2026);
    EXPECT_EQ(year("4 Mar 27"), 1927);
    EXPECT_EQ(year("31/12/99"), 1999);
    EXPECT_EQ(year("31/12/05"), 2005);
    EXPECT_TRUE(find("4 Mar 21")[0].twoDigitYear);
}

TEST(TextDates, KeepsPositionsTimesAndRanges)
{
    const std::string text = "Ref 17\nInvoice date: 4 March 2021 at 14:05\nPeriod 1 Feb 2021 – 28 Feb 2021";
    const auto found = find(text);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(text.substr(found[0].begin, 12), "4 March 2021");
    EXPECT_EQ(found[0].time, "14:05:00");
    EXPECT_FALSE(found[0].rangeStart || found[0].rangeEnd);
    EXPECT_TRUE(found[1].rangeStart);
    EXPECT_TRUE(found[2].rangeEnd);
    EXPECT_EQ(found[2].reading(true), (CivilDate{2021, 2, 28}));

    for (const char* range : {"Closed 10-20 June 2022", "Closed 10 to 20 June 2022", "Closed 10 June - 20 June 2022",
                              "Closed June 10 to 20, 2022", "Closed June 10 - June 20, 2022"}) {
        const auto r = find(range);
        ASSERT_EQ(r.size(), 2u) << range;
        EXPECT_EQ(r[0].reading(true), (CivilDate{2022, 6, 10})) << range;
        EXPECT_TRUE(r[0].rangeStart) << range;
        EXPECT_EQ(r[1].reading(true), (CivilDate{2022, 6, 20})) << range;
        EXPECT_TRUE(r[1].rangeEnd) << range;
    }
    EXPECT_TRUE(find("Closed 10-31 June 2022").empty());

    const auto days = find("Closed June 10 - 20, 2022");
    ASSERT_EQ(days.size(), 2u);
    EXPECT_EQ(days[0].reading(true), (CivilDate{2022, 6, 10}));
    EXPECT_TRUE(days[0].rangeStart);
    EXPECT_EQ(days[1].reading(true), (CivilDate{2022, 6, 20}));
}

TEST(TextDates, SurvivesBrokenInput)
{
    std::string junk;
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 37) % 256);
    junk += "\xE2\x80"; // cut in the middle of a character
    EXPECT_NO_THROW(find(junk));
    // Long chains of ranges are read without deep nesting.
    for (const char* link : {"Jan 1 - ", "1 - ", "1 Jan - "}) {
        std::string chain;
        for (int i = 0; i < 30000; ++i)
            chain += link;
        EXPECT_NO_THROW(find(chain)) << link;
    }
    EXPECT_TRUE(find("").empty());
    EXPECT_TRUE(find("12").empty());
    EXPECT_TRUE(find("12/").empty());
    EXPECT_TRUE(find("March 4,").empty());
    // A year and its separator at the very end.
    for (const char* tail : {"Ref 2944-", "2021.", "2021/03", "2021 ", "4 March", "Mar-04-"})
        EXPECT_TRUE(find(tail).empty()) << tail;
}

TEST(TextDates, ReadsMonthNamesOfTwentyLanguagesInEveryCaseAndForm)
{
    const Fixed cases[] = {
        {"12 listopada 2019", {2019, 11, 12}},     // Polish genitive
        {"Warszawa, 1 LUTEGO 2019", {2019, 2, 1}}, // capitals
        {"12 Ekim 2019", {2019, 10, 12}},          // Turkish
        {"3 ARALIK 2019", {2019, 12, 3}},          // Turkish dotless i in capitals
        {"3 ΜΑΐΟΥ 2019", {2019, 5, 3}},            // Greek genitive, capitals
        {"3 Μαΐου 2019", {2019, 5, 3}},
        {"12 березня 2019", {2019, 3, 12}},      // Ukrainian
        {"12 ЮНИ 2019", {2019, 6, 12}},          // Bulgarian
        {"12 МАРТА 2019", {2019, 3, 12}},        // Russian
        {"12 martie 2019", {2019, 3, 12}},       // Romanian
        {"12. března 2019", {2019, 3, 12}},      // Czech genitive
        {"12. ožujka 2019", {2019, 3, 12}},      // Croatian
        {"12. marca 2019", {2019, 3, 12}},       // Slovak
        {"12. maaliskuuta 2019", {2019, 3, 12}}, // Finnish partitive
        {"12 de març de 2019", {2019, 3, 12}},   // Catalan
        {"12 Setembro 2019", {2019, 9, 12}},     // Portuguese, capitalised
        {"12 out. 2019", {2019, 10, 12}},        // Portuguese abbreviation
        {"5. Mai 2019", {2019, 5, 5}},           // German
        {"5 févr. 2019", {2019, 2, 5}},          // French with the dot
        {"5 fevrier 2019", {2019, 2, 5}},        // without the accent
        {"5 FÉVRIER 2019", {2019, 2, 5}},
        {"5 Maerz 2019", {2019, 3, 5}},      // German umlaut written out
        {"5 juni 2019", {2019, 6, 5}},       // Dutch, Swedish, Danish
        {"5 syyskuuta 2019", {2019, 9, 5}},  // Finnish
        {"5 septembrie 2019", {2019, 9, 5}}, // Romanian
        {"5 rujna 2019", {2019, 9, 5}},      // Croatian
        {"5 Jänner 2019", {2019, 1, 5}},     // Austrian German
        {"5 gen. 2019", {2019, 1, 5}},       // Italian abbreviation
        {"5 dets. 2019", {2019, 12, 5}},     // Estonian
        {"5. marec 2019", {2019, 3, 5}},     // Slovenian
    };
    for (const auto& c : cases) {
        const auto found = find(c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].reading(true), c.date) << c.text;
    }
}

TEST(TextDates, ReadsLayoutsWithBlanksJoinedScriptsAndStrayFigures)
{
    const Fixed cases[] = {
        {"Datum: 12 . 03 . 2019", {2019, 3, 12}}, {"Fecha 12 / 03 / 2019", {2019, 3, 12}},
        {"2019 - 03 - 12", {2019, 3, 12}},        {"2019 / 3 / 12", {2019, 3, 12}},
        {"于2019年3月12日签订", {2019, 3, 12}},   {"日期：2019年3月12日", {2019, 3, 12}},
        {"2019 年 3 月 12 日", {2019, 3, 12}},    {"発行日２０１９年３月１２日", {2019, 3, 12}},
        {"작성일2019년 3월 12일", {2019, 3, 12}}, {"1 March 12, 2019", {2019, 3, 12}},
        {"3March 12, 2019", {2019, 3, 12}},       {"7 Mar 12 2019", {2019, 3, 12}},
    };
    for (const auto& c : cases) {
        const auto found = find(c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].reading(true), c.date) << c.text;
    }
    // Mixed spacing is no date, nor are blank-spaced sums.
    for (const char* text : {"12 .03. 2019", "12. 03 .2019", "5 - 3 = 2", "12 - 03 - 2019 - 04"})
        EXPECT_TRUE(find(text).empty()) << text;
}

TEST(TextDates, AWordOfSeveralLanguagesTakesTheReadingMostOfThemShare)
{
    // A month in one language, a weekday in the known ones: never a month.
    for (const char* word : {"sun", "sat", "lun", "LUN"})
        EXPECT_EQ(monthFromAnyName(word), 0) << word;
    // A month in several languages and another month in fewer.
    EXPECT_EQ(monthFromAnyName("listopad"), 11);
    EXPECT_EQ(monthFromAnyName("mar"), 3);
    // Only languages that write month before day open a date with the month.
    EXPECT_EQ(find("Mar 12, 2019").size(), 1u);
    EXPECT_EQ(find("MAY 12, 2019").size(), 1u);
    for (const char* text : {"set 12, 2019", "out 12, 2019", "gen 12, 2019", "Sun 12, 2019", "can 12, 2019"})
        EXPECT_TRUE(find(text).empty()) << text;
    // Short words of a few languages read only between a day and a year.
    EXPECT_EQ(find("12 set 2019").size(), 1u);
}

TEST(TextDates, ReadsAMonthWordThatLanguagesReadDifferentlyInItsTextsLanguage)
{
    struct Case {
        const char* text;
        CivilDate date;
        bool open; // the text does not tell the language, so the reading stays open
    };
    const Case cases[] = {
        // "listopad": October in Croatian, November in Polish and Czech.
        {"Zagreb, 3. listopada 2019.\n\nPoštovani,\n\nzahvaljujemo na upitu.\n", {2019, 10, 3}, false},
        {"Split, 14. listopada 2018.\n\nPoštovana gospođo Horvat,\n\nu privitku Vam šaljemo ponudu za uređenje "
         "stana. Cijena uključuje sav materijal i rad.\n",
         {2018, 10, 14},
         false},
        {"Kraków, 14 listopada 2018 r.\n\nSzanowna Pani,\n\nw załączeniu przesyłamy ofertę na remont mieszkania. "
         "Cena obejmuje wszystkie materiały i robociznę.\n",
         {2018, 11, 14},
         false},
        // "srp": July in Croatian, August in Czech; "lip": June in Croatian, July in Polish.
        {"Zapisnik sa sjednice upravnog vijeća održane 21. srp. 2020. u Osijeku.\nNazočni: svi članovi vijeća.\n",
         {2020, 7, 21},
         false},
        {"Zápis z jednání představenstva ze dne 21. srp. 2020 v Brně.\nPřítomni: všichni členové představenstva.\n",
         {2020, 8, 21},
         false},
        {"Protokół z zebrania zarządu\nWrocław, 3 lip 2015\nObecni: wszyscy członkowie zarządu spółki.\n",
         {2015, 7, 3},
         false},
        {"Ugovor je potpisan 3. lip 2015. u Zadru, u nazočnosti svjedoka i javnog bilježnika.\n", {2015, 6, 3}, false},
        // Other month words of the text that only one of the languages has.
        {"Za lipanj:\n14 lip 2019", {2019, 6, 14}, false},
        {"Za lipiec:\n14 lip 2019", {2019, 7, 14}, false},
        {"Za srpen:\n14 srp 2019", {2019, 8, 14}, false},
        {"Za srpanj:\n14 srp 2019", {2019, 7, 14}, false},
        // Nothing but the date: either reading may be meant.
        {"3. listopada 2019.", {2019, 11, 3}, true},
        {"14 lip 2019", {2019, 7, 14}, true},
    };
    for (const auto& c : cases) {
        const auto found = find(c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].dayFirst, c.date) << c.text;
        EXPECT_EQ(found[0].monthWordOpen, c.open) << c.text;
    }
    // A word only one language reads as a month is never open.
    for (const char* text : {"5. listopadu 2019", "3 listopada 2019 r. Szanowni Państwo, dziękujemy.", "12 March 2019"})
        EXPECT_FALSE(find(text).at(0).monthWordOpen) << text;
}

TEST(TextDates, ReadsTheYearFirstFormsOfEachLanguagesDatePatterns)
{
    const Fixed cases[] = {
        {"Budapest, 2019. március 12.", {2019, 3, 12}},
        {"Kelt: 2020. jan. 7.", {2020, 1, 7}},
        {"2018. okt. 5.", {2018, 10, 5}},
        {"Vilnius, 2019 m. kovo 12 d.", {2019, 3, 12}},
        {"Mokėti iki: 2021 m. spalio 30 d.", {2021, 10, 30}},
        {"Rīga, 2017. gada 1. jūnijs", {2017, 6, 1}},
        // Inflected forms of the names: the locative of letters and contracts.
        {"Rīgā, 2019. gada 12. martā", {2019, 3, 12}},
        {"2020. gada 3. decembrī", {2020, 12, 3}},
        // Letters written onto the month.
        {"Bilbon, 2019ko martxoaren 12a", {2019, 3, 12}},
        // A letter in brackets in the pattern may be written: "y('e')'ko'".
        {"Donostia, 2021eko urriaren 26a", {2021, 10, 26}},
        {"2023ko urtarrilaren 3a", {2023, 1, 3}},
    };
    for (const auto& c : cases) {
        const auto found = find(c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].dayFirst, c.date) << c.text;
        EXPECT_EQ(found[0].end, std::string_view(c.text).size()) << c.text; // the closing words are the date's
    }
    // A year, a day and a word that is no month, or a month word of a
    // language that writes its dates day first with only blanks between.
    for (const char* text :
         {"2019. gada 12. punkts", "Im Jahr 2019 März 12 Gäste", "2019 m. kovo", "2021xko urriaren 26a"})
        EXPECT_TRUE(find(text).empty()) << text;
}

TEST(TextDates, ReadsRomanMonthsQuotedDaysDotsWithBlanksOrdinalEndingsAndCaseFormsOfMonthNames)
{
    const Fixed cases[] = {
        // A dot on each figure and a blank after it, day first or year first.
        {"V Brně dne 14. 11. 2019", {2019, 11, 14}},
        {"Bratislava, 4.3. 2019", {2019, 3, 4}},
        {"Kelt: 2019. 03. 12.", {2019, 3, 12}},
        {"2019. 3. 12", {2019, 3, 12}},
        // Months in Roman numerals.
        {"Warszawa, 4 III 2019 r.", {2019, 3, 4}},
        {"Roma, 4.III.2019", {2019, 3, 4}},
        {"Budapest, 4-XII-2019", {2019, 12, 4}},
        {"4.IX. 2019", {2019, 9, 4}},
        // A day in quotation marks, as contracts write it.
        {"г. Москва «4» марта 2019 г.", {2019, 3, 4}},
        {"м. Київ \"04\" березня 2019 р.", {2019, 3, 4}},
        {"„12“ lipca 2019", {2019, 7, 12}},
        // Case forms of month names after a day with a dot.
        {"Tallinn, 4. märtsil 2019. a.", {2019, 3, 4}},
        {"Tartu, 21. septembril 2020", {2020, 9, 21}},
        {"Rīgā, 12. martā 2019", {2019, 3, 12}},
        // Ordinal endings of each language's ordinal rules.
        {"Stockholm den 1:a mars 2019", {2019, 3, 1}},
        {"Москва, 1-го марта 2019 г.", {2019, 3, 1}},
        {"Sevilla, 1.º de marzo de 2019", {2019, 3, 1}},
        {"Girona, 1r de març de 2019", {2019, 3, 1}},
    };
    for (const auto& c : cases) {
        const auto found = find(c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].dayFirst, c.date) << c.text;
    }
    // Lower-case letters, a two-figure year after dotted blanks, a word that
    // is no case form of a month, and one blank too many are no date.
    for (const char* text : {"4 i 2019", "4 iii 2019", "4. 3. 19", "4 MIX 2019", "4. Kapitel 2019", "4. 3.  2019",
                             "Punkt 4. 3 Personen", "Paris, 1re fois 2019"})
        EXPECT_TRUE(find(text).empty()) << text;
}

TEST(TextDates, ReadsYearsOfTheJapaneseAndMinguoErasAndChineseNumerals)
{
    const Fixed cases[] = {
        // Chinese numerals, figure by figure for the year, with tens for the day.
        {"签订日期：二〇一九年三月十二日", {2019, 3, 12}},
        {"二○一九年十月一日", {2019, 10, 1}}, // the zero as a circle
        {"発行日　平成三十一年三月十二日", {2019, 3, 12}},
        {"令和元年五月一日から", {2019, 5, 1}},
        {"民國一〇八年三月十二日", {2019, 3, 12}},
        {"令和3年4月1日付をもって", {2021, 4, 1}},
        {"平成元年1月8日", {1989, 1, 8}}, // an era's first year
        {"平成31年4月30日", {2019, 4, 30}},
        {"昭和 64 年 1 月 7 日", {1989, 1, 7}},
        {"大正15年12月25日", {1926, 12, 25}},
        {"明治45年7月29日", {1912, 7, 29}},
        {"発行日：令和５年１２月１日", {2023, 12, 1}},
        {"中華民國108年3月12日", {2019, 3, 12}},
        {"民国108年3月12日", {2019, 3, 12}},
    };
    for (const auto& c : cases) {
        const auto found = find(c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].dayFirst, c.date) << c.text;
        EXPECT_FALSE(found[0].orderOpen()) << c.text;
    }
    // No era, half an era's name, no month or day, a year past the cut-off: no date.
    for (const char* text : {"3年4月1日", "和3年4月1日", "令和3年", "令和3年4月", "令和9年4月1日", "令和年4月1日",
                             "一二三四年", "三月十二日", "二〇一九年三月", "二〇一九年十三月一日", "十九年三月十二日"})
        EXPECT_TRUE(find(text).empty()) << text;
}

TEST(TextDates, ReadsDigitsOfOtherScriptsLettersJoinedToMonthsAndYearsOfTheBuddhistEra)
{
    const Fixed cases[] = {
        {"التاريخ: ٢٢/١١/٢٠٢٠", {2020, 11, 22}}, // Arabic-Indic digits
        {"١٤ مارس ٢٠٢١", {2021, 3, 14}},
        {"تاریخ ۲۰۲۱/۰۳/۱۴", {2021, 3, 14}},       // Persian digits
        {"दिनांक १५/०८/२०२२", {2022, 8, 15}},       // Devanagari digits
        {"8 เมษายน 2564", {2021, 4, 8}},           // a Thai month name with a Buddhist-era year
        {"๘ เมษายน ๒๕๖๔", {2021, 4, 8}},           // in Thai digits
        {"วันที่ 15 มีนาคม พ.ศ. 2563", {2020, 3, 15}}, // after the era's mark
        {"8 เมษายน 2021", {2021, 4, 8}},           // a Gregorian year stays as it is
        // A letter the locale's pattern joins to the month name: Hebrew "in".
        {"ירושלים, 3 במרץ 2020", {2020, 3, 3}},
        {"תאריך: 5 ביוני 2021", {2021, 6, 5}},
    };
    for (const auto& c : cases) {
        const auto found = find(c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].dayFirst, c.date) << c.text;
    }
    // Only a month name of the era's own locales moves the year; a year the era cannot reach stays out.
    for (const char* text : {"8 April 2564", "8 avril 2564", "8 เมษายน 3100", "8 เมษายน พ.ศ."})
        EXPECT_TRUE(find(text).empty()) << text;
}

TEST(TextDates, ReadsDaysAndYearsWrittenOutInTheLanguageOfTheMonthWord)
{
    // Deeds and minutes write them out; a figure on the line (a number, a
    // sum) has the line read.
    const Fixed cases[] = {
        {"made the fourth day of March in the year of our Lord one thousand seven hundred and eighty-six BETWEEN "
         "John Smith of 12 High Street",
         {1786, 3, 4}},
        {"En Sevilla, a 4 de marzo de dos mil diecinueve, ante mí, notario n.º 12", {2019, 3, 4}},
        {"Le 4 mars deux mille dix-neuf, acte n° 12", {2019, 3, 4}},
        {"Addì 4 marzo duemiladiciannove, repertorio 12", {2019, 3, 4}},
        {"am 4. März zweitausendneunzehn, Urkunde Nr. 5", {2019, 3, 4}},
        {"el treinta y uno de marzo de 2019", {2019, 3, 31}},
        {"Aos quatro de março de 2019", {2019, 3, 4}},
    };
    for (const auto& c : cases) {
        const auto found = find(c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].dayFirst, c.date) << c.text;
    }
    // A text without a date in figures is read whole.
    const auto deed = find("Escritura de compraventa\nEn Sevilla, a cuatro de marzo de dos mil diecinueve.\nAnte mí.");
    ASSERT_EQ(deed.size(), 1u);
    EXPECT_EQ(deed[0].dayFirst, (CivilDate{2019, 3, 4}));
    const auto indenture = find(
        "THIS INDENTURE made the fourth day of March in the year of our Lord one thousand seven "
        "hundred and eighty-six BETWEEN John Smith of the one part");
    ASSERT_EQ(indenture.size(), 1u);
    EXPECT_EQ(indenture[0].dayFirst, (CivilDate{1786, 3, 4}));
    // Beside dates in figures it quotes further down, a deed's own date in words is read too, in text order.
    for (const char* text :
         {"En Madrid, a doce de marzo de dos mil diecinueve.\n\nComparece don Luis, nacido el 4 de mayo de 1960.",
          "Fait à Lyon, le douze mars deux mille dix-neuf.\n\nNé le 04/05/1960 à Lyon.",
          "THIS DEED is made the twelfth day of March two thousand and nineteen\n\nBorn 4 May 1960"}) {
        const auto both = find(text);
        ASSERT_EQ(both.size(), 2u) << text;
        EXPECT_EQ(both[0].dayFirst, (CivilDate{2019, 3, 12})) << text;
        EXPECT_EQ(both[1].dayFirst, (CivilDate{1960, 5, 4})) << text;
    }
    // Numbers in words that are no part of a date.
    for (const char* text : {"5 May two thousand people came, 12 of them late", "one of March 2019's best days",
                             "in March of the following year, 12 days", "4 de marzo de la casa 12"})
        EXPECT_TRUE(find(text).empty()) << text;
}

TEST(TextDates, ReadsTheCalendarUnitsDeedsWriteAroundTheDayMonthAndYear)
{
    // "the day … of the month of … of the year …", and the year named first.
    const Fixed cases[] = {
        {"il giorno ventuno del mese di ottobre dell'anno duemilaventi, in Milano", {2020, 10, 21}},
        {"Aos vinte dias do mês de outubro de dois mil e vinte, em Lisboa", {2020, 10, 20}},
        {"Aos vinte e um dias do mês de outubro do ano de dois mil e dezenove, reuniu", {2019, 10, 21}},
        {"En Bilbao, a veintiuno de octubre del año dos mil veinte, se reúnen", {2020, 10, 21}},
        {"il giorno 12 del mese di novembre dell'anno 2019, alle ore 18", {2019, 11, 12}},
        {"aos 3 dias do mês de abril de 2019", {2019, 4, 3}},
        {"L'an deux mille quinze, le vingt octobre, par-devant", {2015, 10, 20}},
        {"L'an 2015, le 20 octobre, par-devant", {2015, 10, 20}},
        {"L'anno duemilaventi, il giorno ventuno del mese di ottobre, in Torino", {2020, 10, 21}},
        {"L'anno 2019, il giorno 12 del mese di novembre, alle ore 18", {2019, 11, 12}},
        {"Im Jahre zweitausendfünfzehn, am einundzwanzigsten Oktober, erschien", {2015, 10, 21}},
        {"Im Jahre 2015, am 21. Oktober, erschien", {2015, 10, 21}},
        {"En el año dos mil veinte, a tres de marzo, se reúnen", {2020, 3, 3}},
        {"Verhandelt am zwanzigsten Oktober zweitausendfünfzehn in Köln", {2015, 10, 20}},
    };
    for (const auto& c : cases) {
        const auto found = find(c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].dayFirst, c.date) << c.text;
    }
    // A year named before a day and a month that carry their own year, or in
    // another language than the month, or too far from it, is not theirs.
    const Fixed own[] = {
        {"L'an 2015, le 20 octobre 2016", {2016, 10, 20}},
        {"L'an deux mille quinze, le vingt octobre deux mille seize", {2016, 10, 20}},
    };
    for (const auto& c : own) {
        const auto found = find(c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].dayFirst, c.date) << c.text;
    }
    for (const char* text :
         {"L'an deux mille quinze, nous avons vendu la maison et le vingt octobre",
          "Im Jahre zweitausendfünfzehn, am vingt octobre", "L'anno duemilaventi, il giorno dopo il mese di ottobre",
          "il giorno 12 del mese di ottobre", "a veintiuno de octubre del año pasado"})
        EXPECT_TRUE(find(text).empty()) << text;
}

TEST(TextDates, ReadsEachFigureAfterItsFieldsName)
{
    const Fixed cases[] = {
        {"Hà Nội, ngày 05 tháng 6 năm 2019", {2019, 6, 5}},
        {"Ngày 2 tháng 9 năm 2019", {2019, 9, 2}},
        {"TP. Hồ Chí Minh, ngày 31 tháng 12 năm 2020.", {2020, 12, 31}},
    };
    for (const auto& c : cases) {
        const auto found = find(c.text);
        ASSERT_EQ(found.size(), 1u) << c.text;
        EXPECT_EQ(found[0].dayFirst, c.date) << c.text;
    }
    // The three names of one language, in their order, each before a figure.
    for (const char* text : {"ngày 05 tháng 6", "ngày 05 năm 6 tháng 2019", "ngày 05 month 6 năm 2019",
                             "ngày 32 tháng 6 năm 2019", "ngày 5 tháng 13 năm 2019"})
        EXPECT_TRUE(find(text).empty()) << text;
}

TEST(TextDates, KnowsMonthNamesOfSevenLanguages)
{
    const std::pair<const char*, int> names[] = {
        {"january", 1},  {"märz", 3}, {"août", 8}, {"diciembre", 12}, {"settembre", 9}, {"mei", 5},
        {"outubro", 10}, {"sept", 9}, {"févr", 2}, {"okt", 10},       {"monday", 0},    {"", 0},
    };
    for (const auto& [word, month] : names)
        EXPECT_EQ(monthFromAnyName(word), month) << word;
    EXPECT_EQ(lowerText("ÉTÉ März"), "été märz");
}

} // namespace
} // namespace dw::engine::dating
