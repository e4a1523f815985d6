/*
 * Checks what decides whether a file is marked for review: the language guess, the search for
 * personal identifiers and the rule that picks between the task's triggers and the global ones.
 * The first four tests call these functions directly with tables of texts or small settings. The
 * last one goes through a running engine: it stores global triggers, plans a folder, compares the
 * reasons and new names in the final status, and then plans again with a task that overrides the
 * triggers.
 */
#include "engine_process.hpp"
#include "jobs/review.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"
#include "texts/language.hpp"

#include <gtest/gtest.h>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;
using test::EngineProcess;

TEST(ReviewTriggers, LanguageGuess)
{
    // Each text is paired with whether it should count as not English. The short "Rechnung
    // 2021-03" is German and still expects false: a text that cannot be judged must not flag a
    // file.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Dear Mr Smith, thank you for your letter of the 3rd. We have looked at the account and you will find "
         "the statement for the quarter enclosed with this letter. Please call us if you have any questions about "
         "the charges or the payments that are shown on it.",
         false},
        {"Sehr geehrte Damen und Herren, wir bedanken uns für Ihre Bestellung vom 3. März und senden Ihnen "
         "anbei die Rechnung über die gelieferten Waren. Bitte überweisen Sie den Betrag innerhalb von vierzehn "
         "Tagen auf das unten genannte Konto. Mit freundlichen Grüßen, Ihre Buchhaltung",
         true},
        {"Madame, Monsieur, nous vous remercions de votre commande du 3 mars et vous adressons ci-joint la "
         "facture correspondante. Nous vous prions de bien vouloir régler le montant dans un délai de quinze "
         "jours par virement sur le compte indiqué ci-dessous. Cordialement, le service comptable",
         true},
        {"Rechnung 2021-03", false}, // too short to tell
        {"", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(jobs::looksNonEnglish(text), expected) << text.substr(0, 40);
}

TEST(ReviewTriggers, LanguageOfShortAndLongTexts)
{
    // One short letter line and one longer passage in each of six languages,
    // none with a month or a word the others share; "" where too short to tell.
    struct Case {
        std::string text;
        std::string language;
    };
    const std::vector<Case> cases = {
        {"Thank you for your order, which we shipped to you this morning.", "en"},
        {"We are writing to let you know that the lease on the flat will be renewed for another year on the "
         "same terms. If you would rather not renew it, please tell the landlord in writing before the end of "
         "the month, so that he can look for a new tenant in good time. The deposit stays with the agency.",
         "en"},
        {"Vielen Dank für Ihre Bestellung, die wir heute verschickt haben.", "de"},
        {"Hiermit teilen wir Ihnen mit, dass der Mietvertrag für die Wohnung zu den bisherigen Bedingungen um "
         "ein weiteres Jahr verlängert wird. Falls Sie das nicht wünschen, teilen Sie dies bitte dem Vermieter "
         "schriftlich mit, damit er rechtzeitig einen neuen Mieter suchen kann. Die Kaution bleibt hinterlegt.",
         "de"},
        {"Merci pour votre commande, que nous avons expédiée ce matin.", "fr"},
        {"Nous vous informons que le bail de l'appartement sera renouvelé pour une année supplémentaire aux "
         "mêmes conditions. Si vous ne souhaitez pas le renouveler, veuillez en informer le propriétaire par "
         "écrit avant la fin du mois, afin qu'il puisse chercher un nouveau locataire à temps.",
         "fr"},
        {"Gracias por su pedido, que le hemos enviado esta mañana.", "es"},
        {"Le informamos de que el contrato de alquiler del piso se renovará por un año más en las mismas "
         "condiciones. Si no desea renovarlo, le rogamos que lo comunique por escrito al propietario antes de "
         "que termine el mes, para que pueda buscar un nuevo inquilino a tiempo. La fianza sigue depositada.",
         "es"},
        {"Grazie per il suo ordine, che abbiamo spedito questa mattina.", "it"},
        {"La informiamo che il contratto di locazione dell'appartamento sarà rinnovato per un altro anno alle "
         "stesse condizioni. Se non desidera rinnovarlo, la preghiamo di comunicarlo per iscritto al "
         "proprietario prima della fine del mese, affinché possa cercare per tempo un nuovo inquilino.",
         "it"},
        {"Hartelijk dank voor uw bestelling, die wij vanochtend hebben verzonden.", "nl"},
        {"Hierbij laten wij u weten dat het huurcontract van de woning onder dezelfde voorwaarden met een jaar "
         "wordt verlengd. Als u het niet wilt verlengen, laat u dit dan schriftelijk aan de verhuurder weten "
         "voor het einde van de maand, zodat hij op tijd een nieuwe huurder kan zoeken. De borg blijft staan.",
         "nl"},
        {"Rechnung 2021-03", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(texts::identifyLanguage(c.text), c.language) << c.text.substr(0, 40);
        // The two functions must agree: a text is non-English only when a language was named and
        // it is not "en". So "de" gives true, while "en" and the empty answer both give false.
        EXPECT_EQ(jobs::looksNonEnglish(c.text), !c.language.empty() && c.language != "en") << c.text.substr(0, 40);
    }
}

TEST(ReviewTriggers, PersonalIdentifiers)
{
    // The IBAN and card cases come in pairs that differ in the last digit. For the check, GB82
    // moves to the end as the six digits 161182; the number ending in 32 then leaves 1 when
    // divided by 97, while 33 adds 1,000,000 to it and leaves 28. For the card, doubling every
    // second digit from the right gives a sum of 30, a multiple of ten, for the first number and
    // 31 for the second. The last two texts hold digit groups that must not pass for an
    // identifier.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"Pay to IBAN GB82 WEST 1234 5698 7654 32 by Friday.", true},
        {"Pay to IBAN GB82 WEST 1234 5698 7654 33 by Friday.", false}, // check digits fail
        {"Card 4111 1111 1111 1111 was charged.", true},
        {"Card 4111 1111 1111 1112 was charged.", false}, // fails the Luhn check
        {"SSN 123-45-6789 on file", true},
        {"NI number: AB 12 34 56 C", true},
        {"Call 020 7946 0018 or quote order 20210303-4471.", false},
        {"Invoice 2021-0042, total 1,234.56", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(jobs::holdsPersonalIdentifiers(text), expected) << text;
}

TEST(ReviewTriggers, TheTaskOverridesTheGlobalTriggersOnlyWhenItSaysSo)
{
    const Json global = {{"sensitive", {{"enabled", true}}}};
    const Json own = {{"duplicate", {{"enabled", true}, {"token_front", true}}}};
    // Without review_override the task's own triggers are ignored, although they are there.
    EXPECT_EQ(jobs::effectiveReviewTriggers({{"review_triggers", own}}, global), global);
    EXPECT_EQ(jobs::effectiveReviewTriggers({{"review_override", true}, {"review_triggers", own}}, global), own);
    // An override without triggers means none at all, not a return to the global ones. The second
    // plan in the last test relies on this.
    EXPECT_EQ(jobs::effectiveReviewTriggers({{"review_override", true}}, global), Json::object());
    EXPECT_TRUE(jobs::triggerOn(own, "duplicate"));
    EXPECT_TRUE(jobs::triggerField(own, "duplicate", "token_front"));
    EXPECT_FALSE(jobs::triggerOn(own, "sensitive"));
    EXPECT_FALSE(jobs::triggerOn({{"duplicate", true}}, "duplicate")); // an entry must be a dictionary
}

// Returns a copy of the first row with that original name. A missing row is recorded with
// ADD_FAILURE, because the ASSERT macros cannot be used in a function that returns a value; the
// caller then goes on with a null row.
Json rowFor(const Json& items, const std::string& original)
{
    for (const Json& item : items)
        if (item["original"] == original)
            return item;
    ADD_FAILURE() << "no row for " << original;
    return {};
}

TEST(ReviewTriggers, FlagAndMarkTheFilesThatMeetThem)
{
    test::TempDir tmp;
    const fs::path root = tmp / "batch";
    fs::create_directories(root);
    // The first two files share their content but not their names, so only the content can make
    // them duplicates. All five names carry a date, which fills the {date} template and keeps the
    // undated trigger quiet.
    test::writeFile(root / "a 2021-01-05.txt", "Same words in two files.\n");
    test::writeFile(root / "b 2021-01-06.txt", "Same words in two files.\n");
    test::writeFile(root / "c 2021-01-07.txt", "Please pay to GB82 WEST 1234 5698 7654 32.\n");
    test::writeFile(root / "d 2021-01-08.txt", "Nothing to see here.\n");
    test::writeFile(root / "locked 2021-01-09.docx",
                    std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1", 8) + std::string(512, '\0'));
    test::backdateTree(root);

    EngineProcess engine(tmp / "settings");
    // Only duplicate and sensitive also ask for a marker in the new name, one at the front and one
    // at the end; the other two just flag the row.
    const Json triggers = {{"duplicate", {{"enabled", true}, {"token_front", true}}},
                           {"sensitive", {{"enabled", true}, {"token_end", true}}},
                           {"locked", {{"enabled", true}}},
                           {"undated", {{"enabled", true}}}};
    // The global triggers must be stored before the plan, whose config brings none of its own.
    engine.result("settings_update", {{"patch", {{"global_review_triggers", triggers}}}});
    engine.result("plan", {{"paths", {root.string()}}, {"config", {{"file_template", "{date}"}}}});
    const Json status = engine.finalStatus();
    ASSERT_EQ(status["phase"], "ready");

    const Json a = rowFor(status["items"], "a 2021-01-05.txt");
    // Both files of the pair are flagged, not just the second. Comparing the whole array also
    // rules out any further reason.
    EXPECT_EQ(a["review_reasons"], Json::array({"duplicate"}));
    EXPECT_TRUE(a["needs_review"].get<bool>());
    EXPECT_EQ(a["new_name"], "REVIEW - 2021-01-05.txt");
    EXPECT_EQ(rowFor(status["items"], "b 2021-01-06.txt")["review_reasons"], Json::array({"duplicate"}));

    const Json c = rowFor(status["items"], "c 2021-01-07.txt");
    EXPECT_EQ(c["review_reasons"], Json::array({"sensitive"}));
    // The end marker goes before the extension, so the file keeps its type.
    EXPECT_EQ(c["new_name"], "2021-01-07 - REVIEW.txt");

    const Json d = rowFor(status["items"], "d 2021-01-08.txt");
    // The counterpart to the others: with four triggers switched on, a file that meets none keeps
    // a plain name and needs no review.
    EXPECT_TRUE(d["review_reasons"].empty());
    EXPECT_FALSE(d["needs_review"].get<bool>());
    EXPECT_EQ(d["new_name"], "2021-01-08.txt");

    EXPECT_EQ(rowFor(status["items"], "locked 2021-01-09.docx")["review_reasons"], Json::array({"locked"}));

    // With the task overriding them and nothing switched on, nothing is marked.
    engine.result("plan",
                  {{"paths", {root.string()}}, {"config", {{"file_template", "{date}"}, {"review_override", true}}}});
    // The earlier status is a copy of the first plan's result, so the rows are taken from a fresh
    // one.
    const Json plain = engine.finalStatus();
    EXPECT_TRUE(rowFor(plain["items"], "a 2021-01-05.txt")["review_reasons"].empty());
    EXPECT_EQ(rowFor(plain["items"], "a 2021-01-05.txt")["new_name"], "2021-01-05.txt");
}

} // namespace
} // namespace dw::engine
