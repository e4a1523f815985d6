/*
 * Checks how a file's proposed name comes about: a template is chosen by class rules, filled with
 * token values, changed by find and replace, and finished into a name the file system accepts.
 * Most tests run a table of inputs against exact results and print the row's label or input on a
 * mismatch. The ProposeName tests run the whole path from a TokenSource to the final name, while
 * the others take one step at a time, down to finding a title in the text or the subject of a
 * mail.
 */
#include "naming/namer.hpp"
#include "naming/rules.hpp"
#include "naming/safe_name.hpp"
#include "naming/template.hpp"
#include "naming/title.hpp"
#include "naming/tokens.hpp"

#include <gtest/gtest.h>

namespace dw::engine::naming {
namespace {

// The label goes into the failure message, since all rows share one assertion.
struct TemplateCase {
    const char* what;
    const char* tmpl;
    TokenValues values;
    const char* separator;
    const char* expected;
};

// A token without a value takes the surplus separator with it, so a gap leaves one separator
// between its neighbours and none at either end: "{date}_{title}_{sender}_{name}" with only a date
// and a name gives "d_n". Between two filled tokens the user's separator wins over a space, so
// "{date} {time} - {name}" gives "d - n". After a literal word the space stays: "Invoice {num} -
// {date}" gives "Invoice 2024".
TEST(TemplateRender, FillsTokensAndCollapsesSeparatorsOfEmptyOnes)
{
    // No value for {sender}, {time} or {num}, so rows that need a gap bring their own values.
    const TokenValues full = {{"date", "2024-03-05"}, {"title", "Report"}, {"name", "scan"}};
    const TemplateCase cases[] = {
        {"all tokens", "{date} - {title} - {name}", full, " - ", "2024-03-05 - Report - scan"},
        {"empty middle token",
         "{date} - {title} - {name}",
         {{"date", "2024-03-05"}, {"name", "scan"}},
         " - ",
         "2024-03-05 - scan"},
        {"empty last token", "{date} - {title}", {{"date", "2024-03-05"}}, " - ", "2024-03-05"},
        {"empty first token", "{title}_{name}", {{"name", "scan"}}, "_", "scan"},
        {"two empty in a row", "{date}_{title}_{sender}_{name}", {{"date", "d"}, {"name", "n"}}, "_", "d_n"},
        {"literal text stays", "Invoice {num} - {date}", {{"date", "2024"}}, " - ", "Invoice 2024"},
        {"literal after a gap", "{date} - {num} Invoice", {{"num", ""}, {"date", "2024"}}, " - ", "2024 - Invoice"},
        {"nothing at all", "{title} - {sender}", {}, " - ", ""},
        {"unknown token disappears", "{date} {nosuch}", {{"date", "d"}}, " - ", "d"},
        {"blank value counts as empty", "{date} - {title}", {{"date", "d"}, {"title", "   "}}, " - ", "d"},
        {"braces that are no token", "{a-b} {date}", {{"date", "d"}}, " - ", "{a-b} d"},
        {"separators between present tokens kept as typed", "{date}__{name}", full, "_", "2024-03-05__scan"},
        {"custom separator collapses", "{date} ~ {title} ~ {name}", {{"date", "d"}, {"name", "n"}}, " ~ ", "d ~ n"},
        {"same token twice", "{name}-{name}", {{"name", "x"}}, "-", "x-x"},
        {"the user's separator outlives an empty token before it",
         "{date} {time} - {name}",
         {{"date", "d"}, {"name", "n"}},
         " - ",
         "d - n"},
        {"the user's separator outlives an empty token after it",
         "{date} - {time} {name}",
         {{"date", "d"}, {"name", "n"}},
         " - ",
         "d - n"},
        {"a space stays a space when the user's separator is not in the run",
         "{date} {time} {name}",
         {{"date", "d"}, {"name", "n"}},
         "_",
         "d n"},
        {"underscore separator around a missing time",
         "{date} {time}_{name}",
         {{"date", "d"}, {"name", "n"}},
         "_",
         "d_n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(renderTemplate(c.tmpl, c.values, c.separator), c.expected) << c.what;
}

// Names come back in template order and repeated ones are kept, so a caller that needs a set must
// remove duplicates itself.
TEST(TemplateRender, FindsTokenNames)
{
    EXPECT_EQ(tokenNames("{date} and {date}"), (std::vector<std::string>{"date", "date"}));
    // In doubled braces the outer pair is passed over and the inner pair still counts as a token.
    EXPECT_EQ(tokenNames("{{x}}"), (std::vector<std::string>{"x"}));
    // A hyphen, a blank or nothing between the braces makes no token name, which is why the render
    // test expects "{a-b}" to stay as typed.
    EXPECT_TRUE(tokenNames("{a-b} { } {}").empty());
}

// The order of the steps shows in the results. In "../../etc/passwd" the slashes become hyphens,
// giving "..-..-etc-passwd", and then the leading dots go, which leaves "-..-etc-passwd". Dots
// further in may stay, as they no longer form a path step.
TEST(SafeNames, NeverLeaveTheFolderOrBreakTheFileSystem)
{
    struct Case {
        const char* what;
        std::string stem, ext, expected;
    };
    // The length 8 in the NUL row also takes in the literal's closing NUL, so that stem ends in a
    // control character whose blank must be trimmed. The DEL row is split into several literals
    // because \x swallows every hex digit after it, and "\x85c" would be read as one escape. Its
    // no-break space (C2 A0) must survive next to an ordinary blank, which shows that only plain
    // blanks are merged.
    const Case cases[] = {
        {"slashes", "../../etc/passwd", ".pdf", "-..-etc-passwd.pdf"},
        {"leading dots", "..hidden", ".txt", "hidden.txt"},
        {"only dots", "..", "", "fallback"},
        {"NUL and controls", std::string("a\0b\tc\nd", 8), ".pdf", "a b c d.pdf"},
        {"blank ends and runs", "   two   blanks  ", ".pdf", "two blanks.pdf"},
        {"empty stem uses the fallback", "", ".jpg", "fallback.jpg"},
        {"broken UTF-8", "caf\xC3", ".txt", "caf_.txt"},
        {"DEL and C1 controls",
         "a\x7F\x7F b\xC2\x85"
         "c \xC2\xA0"
         "d",
         ".txt",
         "a b c \xC2\xA0"
         "d.txt"},
        {"multibyte kept", "Café – März", ".pdf", "Café – März.pdf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(finishName(c.stem, c.ext, "fallback"), c.expected) << c.what;
    // With neither a stem nor a fallback, a fixed last resort keeps the name from being empty.
    EXPECT_EQ(finishName("", "", ""), "Untitled");
    // The fallback is cleaned like the stem: both lose their only dot here, so neither can be
    // used.
    EXPECT_EQ(finishName(".", "", "."), "Untitled");
}

// The limit counts bytes, not characters, so a cut has to look for the start of a UTF-8 character.
TEST(SafeNames, StayWithin255BytesOnACharacterBoundary)
{
    // 200 characters of two bytes make 400 bytes, well over the limit even before the extension.
    std::string longStem;
    for (int i = 0; i < 200; ++i)
        longStem += "é"; // two bytes each
    const std::string name = finishName(longStem, ".pdf", "x");
    EXPECT_LE(name.size(), kMaxNameBytes);
    EXPECT_TRUE(name.ends_with(".pdf"));
    // Without the four bytes of ".pdf" the rest must be even. 255 - 4 leaves 251 bytes, so at most
    // 250 of them, or 125 whole characters, can be used.
    EXPECT_EQ((name.size() - 4) % 2, 0u) << "cut inside a character";

    // " (12)" needs five more bytes than a name near the limit has left. The stem must give way
    // again, while the number and the extension stay whole.
    const std::string numbered = numberedName(name, 12);
    EXPECT_LE(numbered.size(), kMaxNameBytes);
    EXPECT_TRUE(numbered.ends_with(" (12).pdf"));
}

// Numbering starts at 2, as the file that already has the plain name counts as the first. "a.pdf"
// and "a (2).pdf" are taken, so the next "a.pdf" becomes "a (3).pdf".
TEST(SafeNames, CollisionsGetTheFirstFreeNumber)
{
    const std::set<std::string> taken = {"a.pdf", "a (2).pdf", "b"};
    // freeName() learns what is taken only through this callback, so the test needs no files on
    // disk.
    auto isTaken = [&](const std::string& n) { return taken.count(n) > 0; };
    EXPECT_EQ(freeName("c.pdf", isTaken), "c.pdf");
    EXPECT_EQ(freeName("a.pdf", isTaken), "a (3).pdf");
    EXPECT_EQ(freeName("b", isTaken), "b (2)");
    // A dot at the very start belongs to the stem, and otherwise only the last dot splits. A
    // number is thus put before ".gz", not before ".tar".
    EXPECT_EQ(splitExtension(".bashrc"), (std::pair<std::string, std::string>{".bashrc", ""}));
    EXPECT_EQ(splitExtension("a.tar.gz"), (std::pair<std::string, std::string>{"a.tar", ".gz"}));
}

// Sub-rules are tried from top to bottom and the first enabled one that holds wins. If none holds,
// the class template is used, and if that is blank, disabled or absent, the base template.
TEST(ClassRules, ChooseTheTemplateInOrder)
{
    // The disabled "OFF" rule stands first and would hold for the first case, so ignoring its flag
    // would show at once. The sub-rules of "document" have no "enabled" key and must count as
    // enabled. "matches" is an operator the code does not know, so "BAD" can never be chosen.
    const Json rules = Json::parse(R"({
        "pdf": {"enabled": true, "template": "{date} PDF {name}", "subrules": [
            {"enabled": false, "template": "OFF {name}", "when": {"token": "title", "op": "not_empty", "value": ""}},
            {"enabled": true, "template": "BANK {date}", "when": {"token": "sender", "op": "contains", "value": "bank"}},
            {"enabled": true, "template": "TITLED {title}", "when": {"token": "title", "op": "not_empty", "value": ""}},
            {"enabled": true, "template": "AI {name}", "when": {"ext": ["AI", ".x"]}}
        ]},
        "photo": {"enabled": false, "template": "PHOTO {name}"},
        "text": "  TEXT {name}",
        "archive": "   ",
        "document": {"enabled": true, "template": " ", "subrules": [
            {"template": "IS {name}", "when": {"token": "name", "op": "is", "value": "Minutes"}},
            {"template": "NOT {name}", "when": {"token": "name", "op": "not_contains", "value": "draft"}},
            {"template": "EMPTY {name}", "when": {"token": "title", "op": "empty"}},
            {"template": "BAD {name}", "when": {"token": "name", "op": "matches", "value": ".*"}}
        ]}
    })");
    const std::string base = "{date} - {name}";
    struct Case {
        const char* what;
        const char* cls;
        const char* ext;
        TokenValues values;
        const char* expected;
    };
    // Several rows satisfy more than one sub-rule, so they check the order too. A name of
    // "minutes" with no title also meets "NOT" and "EMPTY", yet "IS" comes first. "my draft" fails
    // the first two and reaches "EMPTY"; once it has a title, nothing holds and the blank class
    // template gives way to the base.
    const Case cases[] = {
        {"first holding sub-rule wins, disabled one skipped",
         "pdf",
         ".pdf",
         {{"sender", "Acme Bank"}, {"title", "T"}},
         "BANK {date}"},
        {"next sub-rule when the first does not hold", "pdf", ".pdf", {{"title", "T"}}, "TITLED {title}"},
        {"extension condition ignores case and dot", "pdf", ".ai", {}, "AI {name}"},
        {"class template when no sub-rule holds", "pdf", ".pdf", {}, "{date} PDF {name}"},
        {"disabled class falls back", "photo", ".jpg", {}, "{date} - {name}"},
        {"bare text rule is an enabled template", "text", ".txt", {}, "  TEXT {name}"},
        {"blank bare text is no rule", "archive", ".zip", {}, "{date} - {name}"},
        {"class without a rule", "email", ".eml", {}, "{date} - {name}"},
        {"is compares whole values without case", "document", ".docx", {{"name", "minutes"}}, "IS {name}"},
        {"not_contains", "document", ".docx", {{"name", "final"}}, "NOT {name}"},
        {"empty", "document", ".docx", {{"name", "my draft"}}, "EMPTY {name}"},
        {"unknown operator never holds; blank class template falls back",
         "document",
         ".docx",
         {{"name", "my draft"}, {"title", "x"}},
         "{date} - {name}"},
    };
    // The result is the template's own text, with its tokens unfilled and its leading blanks kept,
    // as in "  TEXT {name}".
    for (const auto& c : cases)
        EXPECT_EQ(chooseTemplate(rules, base, c.cls, c.ext, c.values), c.expected) << c.what;
}

// For the dated file the template gives "05.03.2024 - Scan 7", as there is no title. The
// replacement turns that into "05.03.2024 - a/b 7", and the slash it brought in becomes a hyphen.
// Cleaning therefore has to come after find and replace. The ending stays ".PDF" as in the current
// name, although ".pdf" is passed as the extension.
TEST(ProposeName, AppliesUndatedModeFindReplaceAndSafety)
{
    const Json config = {
        {"file_template", "{date} - {title} - {name}"}, {"name_find", "Scan"}, {"name_replace", "a/b"}};
    // Only the undated mode differs between the calls, so a different result can come from nothing
    // else.
    auto options = [&](const char* mode) {
        return namingOptions(config, Json(" - "), Json("dd.MM.yyyy"), Json(mode), Json("auto"));
    };
    TokenSource dated;
    dated.stem = "Scan 7";
    dated.docClass = "pdf";
    dated.dateFormat = "dd.MM.yyyy";
    dated.date = dating::DateReading{};
    dated.date->date = {2024, 3, 5};

    // Find and replace works on the finished name; what it brings in is made safe.
    EXPECT_EQ(proposeName(options("keep"), dated, ".pdf", "Scan 7.PDF"), "05.03.2024 - a-b 7.PDF");

    TokenSource undated = dated;
    undated.date.reset();
    // "keep" leaves an undated file's name wholly alone: even the find and replace that would
    // match "Scan" is not applied.
    EXPECT_EQ(proposeName(options("keep"), undated, ".pdf", "Scan 7.PDF"), "Scan 7.PDF");
    // "prefix" puts the word "Undated" where the date would stand, then goes through the same
    // steps as a dated name.
    EXPECT_EQ(proposeName(options("prefix"), undated, ".pdf", "Scan 7.PDF"), "Undated - a-b 7.PDF");

    // A blank template falls back to the default; an unknown undated mode to "keep".
    const NamingOptions fallback = namingOptions(Json::object(), Json("_"), Json(""), Json("other"), Json());
    // The default template is built with the user's separator, here "_", rather than with a fixed
    // one.
    EXPECT_EQ(fallback.fileTemplate, "{date}_{name}");
    EXPECT_EQ(fallback.undatedMode, "keep");
    EXPECT_EQ(fallback.dateFormat, "yyyy-MM-dd");
}

// A name left as it is keeps its whole extension; a new name cuts a long one.
TEST(ProposeName, ANameLeftAsItIsKeepsALongExtension)
{
    const std::string ext = ".extension-of-forty-bytes-from-some-tool";
    // Guards the premise: if the limit were raised past this extension's length, the checks below
    // would no longer test a cut.
    ASSERT_GT(ext.size(), kMaxExtensionBytes);
    const NamingOptions keep = namingOptions(Json{{"file_template", "{name}"}}, Json(" - "), Json(), Json("keep"),
                                             Json());
    TokenSource undated;
    undated.stem = "data";
    // No date and mode "keep", so the name is returned before the extension limit can matter.
    EXPECT_EQ(proposeName(keep, undated, ext, "data" + ext), "data" + ext);

    TokenSource dated = undated;
    dated.date = dating::DateReading{};
    dated.date->date = {2024, 3, 5};
    EXPECT_EQ(proposeName(keep, dated, ext, "data" + ext), "data" + ext); // the template gives the same name
    const NamingOptions dating = namingOptions(Json{{"file_template", "{date} {name}"}}, Json(" - "), Json(),
                                               Json("keep"), Json());
    // The date makes this a new name, so the extension is now cut to its first kMaxExtensionBytes
    // bytes, counted with the dot.
    EXPECT_EQ(proposeName(dating, dated, ext, "data" + ext), "2024-03-05 data" + ext.substr(0, kMaxExtensionBytes));
}

TEST(ProposeName, ContentCannotEscapeTheFolder)
{
    // The template has path steps of its own around the token, so both the settings and the
    // document's content try to leave the folder.
    const NamingOptions o = namingOptions(Json{{"file_template", "../{title}/.."}}, Json(" - "), Json(), Json(),
                                          Json());
    TokenSource s;
    s.stem = "x";
    s.docClass = "pdf";
    documents::DocumentReading reading;
    reading.fields["title"] = "../../../root/.ssh";
    // The source only points to the reading, which must outlive each use of it.
    s.reading = &reading;
    const std::string name = proposeName(o, s, ".pdf", "x.pdf");
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    EXPECT_NE(name.front(), '.') << name;
    EXPECT_TRUE(name.ends_with(".pdf"));
}

// A title property comes first. Only without one is the first fitting line of the text used, and
// then only if the text was not recognised from a scan.
TEST(TokenValues, ATitleComesFromThePropertiesElseTheFirstLine)
{
    documents::DocumentReading reading;
    TokenSource source;
    source.stem = "scan";
    source.reading = &reading;
    // Works the values out anew on each call, so the changes made to the reading between the
    // checks take effect through the pointer. "(none)" tells an absent token from one with an
    // empty value.
    const auto titleOf = [&] {
        const auto values = tokenValues(source);
        const auto it = values.find("title");
        return it == values.end() ? std::string("(none)") : it->second;
    };
    reading.text = "\n  Acme Supply Co.\n12 High Street\nDear Sir, on 3 March 2021 we sent…";
    reading.textSource = "document text";
    // The blank line and the indent are skipped, and the full stop at the end is dropped.
    EXPECT_EQ(titleOf(), "Acme Supply Co");
    reading.fields["title"] = "Supply contract";
    EXPECT_EQ(titleOf(), "Supply contract");
    // Without this the property would still win, and the text rules below would not be reached.
    reading.fields.clear();
    reading.textSource = "scanned text (OCR)"; // a scan's first line is too often noise
    EXPECT_EQ(titleOf(), "(none)");
    reading.textSource = "document text";
    // The text source is back to one that allows titles, so the missing title is now due to the
    // line being nothing but a date.
    reading.text = "12/03/2021\n";
    EXPECT_EQ(titleOf(), "(none)");
}

// Prefixes are removed one after another until none is left, so "RE: Fwd: AW: Offer" ends as
// "Offer". A counter such as [2], (3) or ^2, a blank before the colon and a full-width colon are
// all accepted.
TEST(Title, DropsReplyAndForwardPrefixesInTheLanguagesMailClientsUse)
{
    // The rows that stay unchanged show that the whole word before the colon must be a known
    // prefix: "Resume:" and "Rev:" merely begin like "Re:". A subject that is only a prefix
    // becomes empty.
    const std::pair<const char*, const char*> cases[] = {
        {"Re: Offer", "Offer"},
        {"RE: Fwd: AW: Offer", "Offer"},
        {"Fw:offer", "offer"},
        {"WG: Angebot", "Angebot"},
        {"SV: Tilbud", "Tilbud"},
        {"VS: Tarjous", "Tarjous"},
        {"TR : Devis", "Devis"},
        {"R: I: Rif: Preventivo", "Preventivo"},
        {"RV: Presupuesto", "Presupuesto"},
        {"ENC: Orçamento", "Orçamento"},
        {"Antw: Offerte", "Offerte"},
        {"Odp: PD: Oferta", "Oferta"},
        {"Re[2]: Offer", "Offer"},
        {"AW(3): Offer", "Offer"},
        {"Re^2: Offer", "Offer"},
        {"回复：报价", "报价"},
        {"ΑΠ: Προσφορά", "Προσφορά"},
        {"Отв: Предложение", "Предложение"},
        {"  Re:   Offer  ", "Offer"},
        {"Re:", ""},
        // Not prefixes: other words before a colon, or none at all.
        {"Resume: draft", "Resume: draft"},
        {"Project: Phase 2", "Project: Phase 2"},
        {"Rev: 3", "Rev: 3"},
        {"Regarding the offer", "Regarding the offer"},
    };
    for (const auto& [subject, expected] : cases)
        EXPECT_EQ(withoutReplyPrefixes(subject), expected) << subject;
}

// Lines that look like addresses, contact details, references, dates or greetings are passed over
// until one reads like a title. If none does, the result is empty, not the first line.
TEST(Title, IsTheFirstLineThatReadsLikeOne)
{
    // "12 High Street" and the postcode line fall away, which leaves "Quarterly report", yet a
    // leading number alone does not rule a line out, as "2019 Annual Report" shows. A subject
    // label is cut off and the rest cleaned like a mail subject: "Subject: Fwd: Budget 2021" gives
    // "Budget 2021".
    const std::pair<const char*, const char*> cases[] = {
        {"\n  Consultancy Agreement \n This Agreement is dated 1 May 2020", "Consultancy Agreement"},
        {"12 High Street\nLondon SW1A 1AA\nQuarterly report\n", "Quarterly report"},
        {"Hauptstraße 5\n10115 Berlin\nKündigung des Mietvertrags\n", "Kündigung des Mietvertrags"},
        {"Via Roma 10\n00184 Roma\nOggetto: Disdetta del contratto\n", "Disdetta del contratto"},
        {"123 Main St.\nSpringfield, IL 62704\nLease Renewal\n", "Lease Renewal"},
        {"Kerkstraat 12\n1017 GC Amsterdam\nOfferte\n", "Offerte"},
        {"Storgatan 3\n114 55 Stockholm\nFaktura\n", "Faktura"},
        {"Postfach 12 34\nD-80331 München\nMahnung\n", "Mahnung"},
        {"jane@example.org\nTel. +44 20 7946 0958\nwww.example.org\nMinutes of the board\n", "Minutes of the board"},
        {"From: Ann Lee\nTo: Bob\nSubject: Fwd: Budget 2021\n", "Budget 2021"},
        {"Dear Sir,\n", ""},
        {"Ref. 2019/1234-AB\nInvoice\n", "Invoice"},
        {"2019 Annual Report\n", "2019 Annual Report"},
        {"Madrid, 3 de mayo de 2019\nCarta de presentación.\n", "Carta de presentación"},
        {"12/03/2021\n", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(titleFromText(text), expected) << text;
}

TEST(TokenValues, AMailIsNamedByItsSubjectWithoutReplyPrefixes)
{
    documents::DocumentReading reading;
    // A mail's subject arrives in the title field, so one value feeds both the title and the
    // subject token.
    reading.fields["title"] = "AW: WG: Quarterly figures";
    TokenSource source;
    source.stem = "message";
    // This is all that marks the source as mail; docClass is left unset.
    source.fileClass = "email";
    source.reading = &reading;
    const auto values = tokenValues(source);
    EXPECT_EQ(values.at("title"), "Quarterly figures");
    EXPECT_EQ(values.at("subject"), "Quarterly figures");
    // Neither a date nor a sender is known, so both separators vanish with them and the title
    // stands alone.
    EXPECT_EQ(renderTemplate("{date} - {sender} - {title}", values, " - "), "Quarterly figures");
}

} // namespace
} // namespace dw::engine::naming
