/*
 * Checks how dates are read from file names, folder names and metadata stamps, and the calendar
 * arithmetic beneath them. Most tests walk a table of inputs and compare the result as ISO text,
 * with an empty string for no date. Names and folders give a reading directly. Stamps take two
 * steps: a parser splits the text into date, time and offset, then stampReading turns that into a
 * reading and settles which local day it means.
 */
#include "dating/civil_date.hpp"
#include "dating/file_name_dates.hpp"
#include "dating/metadata_dates.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace dw::engine::dating {
namespace {

// One file name with the reading it should give. When date is empty the fields after it are not
// looked at.
struct NameCase {
    const char* stem;
    DayOrder order;
    const char* date; // "" when the name holds no date
    const char* time;
    // High goes with the camera, phone, scanner and messaging patterns, medium with dates in
    // freely written names: Scan_20230405 is high, statement 20230405 is medium.
    const char* confidence;
    // True when the order is Auto and the numbers give two different valid dates. 05.04.2023 does;
    // 25.12.2023 has only one valid reading, and 04.04.2023 reads the same both ways.
    bool ambiguous;
};

TEST(FileNameDates, CameraPhoneScannerMessagingAndWrittenForms)
{
    const auto A = DayOrder::Auto, D = DayOrder::DayFirst, M = DayOrder::MonthFirst;
    // With Auto the numbers decide where they can: 25.12.2023 and 12.25.2023 both give 25
    // December, and 05.04.2023 falls back to day first. A fixed order is not bent to fit, so
    // 25.12.2023 read month first gives no date. Digits after the seconds are dropped, as in
    // 101112345.
    const NameCase cases[] = {
        // camera and phone names
        {"IMG_20230405_101112", A, "2023-04-05", "10:11:12", "high", false},
        {"PXL_20230405_101112345", A, "2023-04-05", "10:11:12", "high", false},
        {"VID_20221231_235959", A, "2022-12-31", "23:59:59", "high", false},
        {"20230405_101112", A, "2023-04-05", "10:11:12", "high", false},
        {"Screenshot 2023-04-05 at 10.11.12", A, "2023-04-05", "10:11:12", "high", false},
        {"Screenshot_20230405-101112", A, "2023-04-05", "10:11:12", "high", false},
        {"IMG-20230405-WA0001", A, "2023-04-05", "", "high", false},
        {"WhatsApp Image 2023-04-05 at 10.11.12", A, "2023-04-05", "10:11:12", "high", false},
        {"signal-2023-04-05-101112", A, "2023-04-05", "10:11:12", "high", false},
        {"Scan_20230405", A, "2023-04-05", "", "high", false},
        {"20230405101112", A, "2023-04-05", "10:11:12", "high", false},
        // ISO forms
        {"Invoice 2023-04-05", A, "2023-04-05", "", "medium", false},
        {"report_2023_4_5", A, "2023-04-05", "", "medium", false},
        {"2023.04.05 minutes", A, "2023-04-05", "", "medium", false},
        {"statement 20230405", A, "2023-04-05", "", "medium", false},
        // day-month-year forms
        {"Letter 25.12.2023", A, "2023-12-25", "", "medium", false},
        {"Letter 12.25.2023", A, "2023-12-25", "", "medium", false},
        {"Letter 05.04.2023", A, "2023-04-05", "", "medium", true},
        {"Letter 05.04.2023", D, "2023-04-05", "", "medium", false},
        {"Letter 05.04.2023", M, "2023-05-04", "", "medium", false},
        {"Letter 25.12.2023", M, "", "", "", false},
        {"Letter 04.04.2023", A, "2023-04-04", "", "medium", false},
        {"5 April 2023 minutes", A, "2023-04-05", "", "medium", false},
        {"05-Apr-2023", A, "2023-04-05", "", "medium", false},
        {"April 5, 2023", A, "2023-04-05", "", "medium", false},
        {"Sept 30 2023", A, "2023-09-30", "", "medium", false},
        // month names of other languages, as CLDR writes them
        {"Rechnung 5 März 2023", A, "2023-03-05", "", "medium", false},
        {"facture 12-avril-2023", A, "2023-04-12", "", "medium", false},
        {"acta 3 marzo 2023", A, "2023-03-03", "", "medium", false},
        {"Umowa 7 października 2023", A, "2023-10-07", "", "medium", false},
        {"Kapitel 5 Haus 2023", A, "", "", "", false},
        {"Bild 5 – 2023", A, "", "", "", false},
        // no date
        {"IMG_0042", A, "", "", "", false},
        {"phone 0123456789", A, "", "", "", false},
        {"2023-02-30", A, "", "", "", false},
        {"invoice 123456789012", A, "", "", "", false},
        {"version 1.2.3", A, "", "", "", false},
        {"18000101", A, "", "", "", false},
        {"", A, "", "", "", false},
    };
    for (const auto& c : cases) {
        const auto r = dateFromFileName(c.stem, c.order);
        if (!*c.date) {
            EXPECT_FALSE(r.has_value()) << c.stem << " gave " << (r ? toIso(r->date) : "");
            // There is no reading to look into, so the checks below must be skipped.
            continue;
        }
        // The lines below dereference the result, so a missing one has to stop the test here.
        ASSERT_TRUE(r.has_value()) << c.stem;
        EXPECT_EQ(toIso(r->date), c.date) << c.stem;
        EXPECT_EQ(r->time, c.time) << c.stem;
        EXPECT_EQ(r->confidence, c.confidence) << c.stem;
        EXPECT_EQ(r->ambiguous, c.ambiguous) << c.stem;
        EXPECT_EQ(r->kind, evidence::kFileName);
        EXPECT_TRUE(r->evidence.ends_with("in the file name")) << r->evidence;
    }
}

TEST(FolderDates, TreesAndDatedFolderNamesNearestFirst)
{
    struct Case {
        const char* folders;
        const char* date; // "" for none
    };
    // A year, month and day may be spread over nested folders, but all three are needed. When
    // several folders hold a date the innermost wins, so the Sintra folder gives 5 August and not
    // the 3 August of its parent.
    const Case cases[] = {
        {"Photos/2016/05/21", "2016-05-21"},
        {"Photos/2016/5/2", "2016-05-02"},
        {"Fotos/2016/2016-05-21", "2016-05-21"},
        {"2018-07-14 Hochzeit Anna", "2018-07-14"},
        {"Scans/Steuer 14.07.2018", "2018-07-14"},
        {"Viajes/2019-08-03 Lisboa/2019-08-05 Sintra", "2019-08-05"},
        {"Archiv/20170301_Belege", "2017-03-01"},
        {"Photos/2019", ""},       // a year gives no day
        {"Scans/2019-03 Tax", ""}, // nor a month
        {"Photos/2016/13/21", ""}, // no such month
        {"Backup/1999/12/32", ""},
        {"Projects/v2.1.19/build", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        const auto r = dateFromFolders(c.folders, DayOrder::DayFirst);
        // A missing reading becomes an empty string, so rows with and without a date share one
        // comparison.
        EXPECT_EQ(r ? toIso(r->date) : std::string(), c.date) << c.folders;
        if (r) {
            EXPECT_EQ(r->kind, "folder_name") << c.folders;
            // Weaker than any date the file's own name gives.
            const auto own = dateFromFileName("Scan 2001-01-01", DayOrder::DayFirst);
            ASSERT_TRUE(own);
            // The strength must stay lower so that a date in the file's own name wins over one
            // from its folders.
            EXPECT_LT(r->strength, own->strength) << c.folders;
        }
    }
}

TEST(MetadataStamps, ExifPdfAndIsoForms)
{
    auto exif = parseExifStamp("2023:04:05 10:11:12");
    ASSERT_TRUE(exif);
    EXPECT_EQ(toIso(exif->date), "2023-04-05");
    EXPECT_EQ(exif->time, "10:11:12");
    // Zeros and blanks are how EXIF writes an unknown time, so they must give no stamp and not a
    // date in year 0.
    EXPECT_FALSE(parseExifStamp("0000:00:00 00:00:00"));
    EXPECT_FALSE(parseExifStamp("    :  :     :  :  "));
    EXPECT_FALSE(parseExifStamp("2023:13:05 10:11:12"));

    auto pdf = parsePdfStamp("D:20240305101112+01'00'");
    ASSERT_TRUE(pdf);
    EXPECT_EQ(toIso(pdf->date), "2024-03-05");
    EXPECT_EQ(pdf->time, "10:11:12");
    // The PDF form +01'00' is rewritten as +01:00, the same form the ISO parser gives.
    EXPECT_EQ(pdf->offset, "+01:00");
    // A PDF date may stop after the year; the month and day then become 1.
    auto yearOnly = parsePdfStamp("D:2024");
    ASSERT_TRUE(yearOnly);
    EXPECT_EQ(toIso(yearOnly->date), "2024-01-01");
    EXPECT_FALSE(parsePdfStamp("yesterday"));

    auto iso = parseIsoStamp("2023-04-05T10:11:12.345+02:00");
    ASSERT_TRUE(iso);
    EXPECT_EQ(toIso(iso->date), "2023-04-05");
    // The fraction is dropped and the time stays as written. Parsing only records the offset and
    // does not apply it.
    EXPECT_EQ(iso->time, "10:11:12");
    EXPECT_EQ(iso->offset, "+02:00");
}

TEST(MetadataStamps, AStampInUtcIsReadAsTheLocalDay)
{
    // In this POSIX notation the sign is reversed, so -12 means ahead of UTC. The fixed zone keeps
    // the results the same on machines set to other zones.
    const test::ScopedTimeZone tz("NZST-12"); // twelve hours ahead of UTC, no summer time
    struct Case {
        const char* stamp;
        const char* date;
        const char* time;
    } cases[] = {
        {"2021-03-04T23:30:00Z", "2021-03-05", "11:30:00"}, // Office properties
        {"2021-03-04T10:00:00Z", "2021-03-04", "22:00:00"},
        {"2021-03-04T23:30:00+02:00", "2021-03-04", "23:30:00"}, // the writer's own day
        {"2021-03-04", "2021-03-04", ""},                        // no time to move
    };
    for (const auto& c : cases) {
        const auto stamp = parseIsoStamp(c.stamp);
        ASSERT_TRUE(stamp) << c.stamp;
        // Only a stamp marked Z is moved to local time: 23:30 plus 12 hours is 11:30 on the next
        // day. One with its own offset keeps the day and time its writer saw.
        const auto r = stampReading(*stamp, "metadata_created", "document properties", "medium", 48, c.stamp);
        EXPECT_EQ(toIso(r.date), c.date) << c.stamp;
        EXPECT_EQ(r.time, c.time) << c.stamp;
        EXPECT_EQ(r.evidence, c.stamp);
    }
    const auto pdf = parsePdfStamp("D:20211231200000Z");
    ASSERT_TRUE(pdf);
    // 20:00 UTC on 31 December is 08:00 on 1 January here, so the shift must carry into the month
    // and the year.
    EXPECT_EQ(toIso(stampReading(*pdf, "pdf_metadata", "PDF properties", "medium", 50, "").date), "2022-01-01");
}

TEST(CivilDates, FormatAndDayArithmetic)
{
    const CivilDate d{2024, 3, 5};
    EXPECT_EQ(format(d, "yyyy-MM-dd"), "2024-03-05");
    // Single letters give numbers without a leading zero, and yy keeps the last two digits of the
    // year.
    EXPECT_EQ(format(d, "d.M.yy"), "5.3.24");
    EXPECT_EQ(format(d, "dd MMMM yyyy"), "05 March 2024");
    EXPECT_EQ(format(d, "MMM d, yyyy"), "Mar 5, 2024");
    // Text in single quotes is copied as it stands, so the quoted M is not replaced by the month.
    EXPECT_EQ(format(d, "yyyy'M'MM"), "2024M03");
    EXPECT_EQ(fromDays(toDays(d)), d);
    // Day numbers count from 1970-01-01, which is day 0.
    EXPECT_EQ(toIso(fromDays(0)), "1970-01-01");
    EXPECT_TRUE(isValid({2024, 2, 29}));
    EXPECT_FALSE(isValid({2023, 2, 29}));
    // Stricter than the file name reader, which takes 2023_4_5: here the month needs two digits,
    // and the day must exist in the calendar.
    EXPECT_FALSE(parseIso("2024-3-05"));
    EXPECT_FALSE(parseIso("2024-02-30"));
    // The outer parentheses are needed, since the macro would otherwise split its arguments at the
    // commas inside the braces.
    EXPECT_EQ(parseIso("2024-02-29"), (CivilDate{2024, 2, 29}));
}

} // namespace
} // namespace dw::engine::dating
