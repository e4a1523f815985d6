/*
 * Checks how scans fill name tokens from an AI provider, a reverse geocoder and a film catalogue,
 * each played by a LocalHttpServer on this computer. The larger tests drive a LoopSession as a
 * client would: confirm the warning, change the settings, send a plan, poll the status until the
 * scan ends, then read the rows. They also look at the requests the servers recorded, which shows
 * what left the engine and what came from its cache. Other tests call the look-up, parsing and
 * rounding functions directly, with tables of cases or short time-outs.
 */
#include "ai/document_tokens.hpp"
#include "local_http_server.hpp"
#include "lookups/lookups.hpp"
#include "lookups/media.hpp"
#include "lookups/places.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test::LocalHttpServer;

// One distinctive value used as the key throughout, so a plain text search in requests and in the
// settings folder finds each place it reached.
const std::string kKey = "sk-planted-51c0ffee";

// Polls until the phase is no longer "scanning", whatever comes next, and returns that status. It
// sleeps 5 ms up to 3000 times, so a stuck scan fails after about 15 seconds instead of blocking
// the whole run.
Json finalStatus(test::LoopSession& session)
{
    for (int i = 0; i < 3000; ++i) {
        Json s = session.result("status");
        if (s["phase"] != "scanning")
            return s;
        std::this_thread::sleep_for(5ms);
    }
    ADD_FAILURE() << "the scan never ended";
    return {};
}

// Finds a row by the file's original name. A missing row marks the test as failed without ending
// it, and the message carries the whole status to show what was there.
Json row(const Json& status, const std::string& original)
{
    for (const Json& item : status["items"])
        if (item["original"] == original)
            return item;
    ADD_FAILURE() << "no row for " << original << " in " << status.dump();
    return {};
}

// An OpenAI-compatible chat reply whose text is `content`.
std::string chatReply(const std::string& content)
{
    // The content goes in as a JSON string, so an answer that is itself JSON is encoded twice and
    // has to be parsed twice by the reader.
    return Json{{"id", "chatcmpl-1"},
                {"object", "chat.completion"},
                {"choices", Json::array({{{"index", 0},
                                          {"message", {{"role", "assistant"}, {"content", content}}},
                                          {"finish_reason", "stop"}}})}}
        .dump();
}

// A reverse geocoding reply in the jsonv2 format of an OpenStreetMap Nominatim server.
const char* const kParisReply = R"({"place_id":88906017,"licence":"Data © OpenStreetMap contributors, ODbL 1.0.",
 "osm_type":"way","osm_id":2384938,"lat":"48.8842","lon":"2.3406","category":"highway","type":"residential",
 "place_rank":26,"importance":0.1,"addresstype":"road","name":"Rue Lepic",
 "display_name":"Rue Lepic, Grandes-Carrières, Paris 18e Arrondissement, Paris, Île-de-France, France",
 "address":{"road":"Rue Lepic","quarter":"Grandes-Carrières","suburb":"Paris 18e Arrondissement","city":"Paris",
 "ISO3166-2-lvl6":"FR-75","state":"Île-de-France","ISO3166-2-lvl4":"FR-IDF","region":"France métropolitaine",
 "postcode":"75018","country":"France","country_code":"fr"},"boundingbox":["48.88","48.89","2.33","2.34"]})";

// 48°53'03.1"N 2°20'26.2"E
const std::map<std::string, std::string> kParisPhoto = {{"Exif.Photo.DateTimeOriginal", "2023:04:05 10:11:12"},
                                                        {"Exif.GPSInfo.GPSLatitudeRef", "N"},
                                                        {"Exif.GPSInfo.GPSLatitude", "48/1 53/1 31/10"},
                                                        {"Exif.GPSInfo.GPSLongitudeRef", "E"},
                                                        {"Exif.GPSInfo.GPSLongitude", "2/1 20/1 262/10"}};

// Carries the date that becomes {date} in the expected names, and a phrase that the tests look for
// in the request body.
const char* const kLetter = "Northside Energy\n12 High Street\nLeeds\n\n5 March 2024\n\nDear Ms Cole,\n\n"
                            "Thank you for renewing your boiler service contract. Your next visit is in May.\n";

// Turns on the AI and the place look-up for a session. The warnings come first, because a network
// feature is refused until its own warning has been confirmed.
void switchOn(test::LoopSession& session, const std::string& aiUrl, const std::string& placesUrl)
{
    session.result("acknowledge_warning", {{"key", "ai"}});
    session.result("acknowledge_warning", {{"key", "location"}});
    session.result("ai_update",
                   {{"patch", {{"ai_provider", "openai_compatible"}, {"ai_base_url", aiUrl}}}, {"has_key", true}});
    // Enabled in a second step, once the provider and its address are in place. Both calls say
    // only that a key exists; the key itself travels with each plan's configuration.
    session.result("ai_update", {{"patch", {{"ai_enabled", true}}}, {"has_key", true}});
    session.result("settings_update", {{"patch", {{"place_lookup", true}, {"place_lookup_url", placesUrl}}}});
}

// Photos follow their own rule and use only the place tokens, while other files use the template
// with the AI title. That is why each server should hear about just one of the two files.
const Json kConfig = {{"file_template", "{date} - {ai_title}"},
                      {"file_rules", {{"photo", {{"enabled", true}, {"template", "{date} - {place} - {country}"}}}}},
                      {"ai_key", kKey}};

// Follows one letter and one photo through a first scan, a repeated scan, a scan after the places
// were forgotten, and a copy. The request counts of the two servers show at each stage which
// answers were asked for and which were remembered.
TEST(Lookups, APlanNamesFilesFromTheProviderAndTheGeocoderAndSendsOnlyWhatTheyNeed)
{
    test::TempDir tmp;
    const fs::path root = tmp / "Drop";
    fs::create_directories(root);
    test::writeFile(root / "scan 0042.txt", kLetter);
    test::writeJpeg(root / "IMG_0042.JPG", kParisPhoto);
    test::backdateTree(root);

    LocalHttpServer provider([](const LocalHttpServer::Seen&) {
        // The JSON is wrapped in a code fence, so the scan has to find it inside the text.
        return LocalHttpServer::Answer{200,
                                       chatReply("```json\n{\"title\": \"Boiler service contract\", \"correspondent\": "
                                                 "\"Northside Energy\", \"type\": \"Letter\"}\n```")};
    });
    LocalHttpServer geocoder([](const LocalHttpServer::Seen&) { return LocalHttpServer::Answer{200, kParisReply}; });
    test::LoopSession session(tmp / "settings");
    // The geocoder is given without a path, and the engine adds /reverse itself. The provider's
    // address already ends in /v1, and only /chat/completions is added to it.
    switchOn(session, provider.url("/v1"), geocoder.url(""));

    session.result("plan", {{"paths", {root.string()}}, {"config", kConfig}});
    Json status = finalStatus(session);
    EXPECT_EQ(row(status, "scan 0042.txt")["new_name"], "2024-03-05 - Boiler service contract.txt");
    // The place is the reply's suburb, not its quarter (Grandes-Carrières) or its city (Paris).
    EXPECT_EQ(row(status, "IMG_0042.JPG")["new_name"], "2023-04-05 - Paris 18e Arrondissement - France.JPG");

    // The provider got the text, with the key only in its sign-in header; the
    // photo was not sent to it, nor any name or path.
    auto asked = provider.seen();
    // One request for two files. Asserted, because the lines below read the first entry.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].target, "/v1/chat/completions");
    EXPECT_NE(asked[0].body.find("boiler service contract"), std::string::npos);
    EXPECT_NE(asked[0].headers.find("Authorization: Bearer " + kKey), std::string::npos);
    // The geocoder got the rounded position alone.
    auto located = geocoder.seen();
    ASSERT_EQ(located.size(), 1u);
    // The photo's position is 48 + 53/60 + 3.1/3600 = 48.88419 and 2 + 20/60 + 26.2/3600 =
    // 2.34061. Three decimals are sent, 48.884 and 2.341.
    EXPECT_EQ(located[0].target, "/reverse?format=jsonv2&lat=48.884&lon=2.341&zoom=14&addressdetails=1");
    for (const auto& seen : {asked[0], located[0]}) {
        // Searches target, headers and body together, so a folder or file name would be found
        // wherever it had slipped in.
        const std::string all = seen.target + seen.headers + seen.body;
        for (const std::string& secret : {root.string(), std::string("scan 0042"), std::string("IMG_0042")})
            EXPECT_EQ(all.find(secret), std::string::npos) << secret;
    }
    // The key belongs to the AI provider, and the geocoder must not receive it in any form.
    EXPECT_EQ((located[0].target + located[0].headers).find(kKey), std::string::npos);

    // The same files again: every answer comes from the cache.
    session.result("plan", {{"paths", {root.string()}}, {"config", kConfig}});
    status = finalStatus(session);
    EXPECT_EQ(row(status, "scan 0042.txt")["new_name"], "2024-03-05 - Boiler service contract.txt");
    EXPECT_EQ(row(status, "IMG_0042.JPG")["new_name"], "2023-04-05 - Paris 18e Arrondissement - France.JPG");
    EXPECT_EQ(provider.seen().size(), 1u);
    EXPECT_EQ(geocoder.seen().size(), 1u);

    // Forgotten places are asked for again; the key was never kept.
    EXPECT_EQ(session.result("forget_places")["removed"], 1);
    // The single remembered position went with the first call, so the second finds nothing to
    // remove.
    EXPECT_EQ(session.result("forget_places")["removed"], 0);
    session.result("plan", {{"paths", {root.string()}}, {"config", kConfig}});
    finalStatus(session);
    // Only the geocoder is asked again. Forgetting places leaves the provider's answer in the
    // cache, so its count stays at 1.
    EXPECT_EQ(geocoder.seen().size(), 2u);
    EXPECT_EQ(provider.seen().size(), 1u);
    // A copy journals which model named each file, and never the key.
    session.result("execute", {{"mode", "copy"}, {"output", (tmp / "Out").string()}, {"exclude", Json::array()}});
    // The copy goes on after the call returns, so the test waits for it, again for about 15
    // seconds at most.
    for (int i = 0; i < 3000 && session.result("status")["phase"] == "running"; ++i)
        std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(fs::exists(tmp / "Out" / "2024-03-05 - Boiler service contract.txt"));
    const Json history = session.result("history", {{"period", "week"}});
    std::map<std::string, std::string> models;
    // Keyed by the new name, since that is how the two copies are told apart below.
    for (const Json& change : history["recent"])
        models[change["dest"]] = change["ai_model"];
    ASSERT_EQ(models.size(), 2u) << history.dump();
    EXPECT_EQ(models["2024-03-05 - Boiler service contract.txt"], "llama3.2");
    // The photo's name came from the geocoder alone, so no model is noted for it.
    EXPECT_EQ(models["2023-04-05 - Paris 18e Arrondissement - France.JPG"], "");
    // Checked at the very end, after scans, cache, copy and history have all written to the
    // settings folder.
    EXPECT_EQ(test::folderBytes(tmp / "settings").find(kKey), std::string::npos);
}

// Three files stand for the three cases: a film with a year, an episode with its numbers, and a
// camera recording without a title. Their content is plain text, so the titles can come only from
// the names.
TEST(Lookups, RecordingsAreNamedByTheCataloguesTitleFromTheirNamesAlone)
{
    test::TempDir tmp;
    const fs::path root = tmp / "Drop";
    fs::create_directories(root);
    test::writeFile(root / "The.Third.Man.1949.1080p.mkv", "not really a video");
    test::writeFile(root / "fawlty_towers_s01e02.mkv", "not really a video");
    test::writeFile(root / "VID_20240312_101500.mp4", "not really a video");
    test::backdateTree(root);
    LocalHttpServer catalogue([](const LocalHttpServer::Seen& s) {
        // Dots in the file name have become spaces and the year is passed on, while 1080p is
        // dropped. Only the beginning is compared, so further parameters may follow.
        if (s.target.starts_with("/3/search/movie?query=The%20Third%20Man&year=1949"))
            return LocalHttpServer::Answer{200, R"({"page":1,"results":[{"id":1092,"title":"The Third Man"}]})"};
        if (s.target.starts_with("/3/search/tv?query=fawlty%20towers"))
            return LocalHttpServer::Answer{200, R"({"page":1,"results":[{"id":2100,"name":"Fawlty Towers"}]})"};
        // The episode is asked for with the id 2100 that the series search returned, so this
        // request can come only after that one.
        if (s.target == "/3/tv/2100/season/1/episode/2")
            return LocalHttpServer::Answer{200, R"({"name":"The Builders","season_number":1,"episode_number":2})"};
        // Any other request gets an empty result, which would show up as a missing title in the
        // rows.
        return LocalHttpServer::Answer{200, R"({"page":1,"results":[]})"};
    });
    test::LoopSession session(tmp / "settings");
    session.result("acknowledge_warning", {{"key", "media"}});
    session.result(
        "settings_update",
        {{"patch",
          {{"media_lookup", true}, {"media_lookup_url", catalogue.url("/3")}, {"undated_mode", "file_date"}}}});
    // The film has no episode title, and its expected name shows that the dash before the empty
    // token goes too.
    const Json config = {{"file_template", "{media_title} - {episode_title}"}, {"media_lookup_key", kKey}};
    session.result("plan", {{"paths", {root.string()}}, {"config", config}});
    const Json status = finalStatus(session);
    EXPECT_EQ(row(status, "The.Third.Man.1949.1080p.mkv")["new_name"], "The Third Man.mkv");
    EXPECT_EQ(row(status, "fawlty_towers_s01e02.mkv")["new_name"], "Fawlty Towers - The Builders.mkv");
    // A camera's name is not a title: nothing is asked for it.
    const auto seen = catalogue.seen();
    // One search for the film, then a search and an episode request for the series. The camera
    // file adds none.
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& s : seen) {
        // No request may carry the camera's name, nor a file extension, which would mean that a
        // whole file name had been sent.
        EXPECT_EQ(s.target.find("VID_"), std::string::npos);
        EXPECT_EQ(s.target.find(".mkv"), std::string::npos);
        EXPECT_NE(s.headers.find("Authorization: Bearer " + kKey), std::string::npos);
    }
    // Two answers were remembered, the film and the episode, although they took three requests.
    EXPECT_EQ(session.result("forget_media_titles")["removed"], 2);
    EXPECT_EQ(test::folderBytes(tmp / "settings").find(kKey), std::string::npos);
}

// Gives the scan an answer full of characters that mean something in a path and checks that the
// new name is still a single plain file name.
TEST(Lookups, AnAnswerCannotMoveTheFileOutOfItsFolder)
{
    test::TempDir tmp;
    const fs::path root = tmp / "Drop";
    fs::create_directories(root);
    test::writeFile(root / "letter.txt", kLetter);
    test::backdateTree(root);
    LocalHttpServer provider([](const LocalHttpServer::Seen&) {
        // Each field brings its own trouble: steps to a parent folder and an escaped zero
        // character in the title, a slash in the sender, and two dots as the type. The escape
        // becomes a real zero byte once the JSON has been parsed.
        return LocalHttpServer::Answer{
            200, chatReply(R"({"title": "../../Escape/into\u0000there", "correspondent": "a/b", "type": ".."})")};
    });
    test::LoopSession session(tmp / "settings");
    session.result("acknowledge_warning", {{"key", "ai"}});
    session.result(
        "ai_update",
        {{"patch", {{"ai_provider", "openai_compatible"}, {"ai_base_url", provider.url("/v1")}}}, {"has_key", false}});
    session.result("ai_update", {{"patch", {{"ai_enabled", true}}}, {"has_key", false}});
    // All three fields go into one name, so none of them escapes the checks.
    session.result(
        "plan", {{"paths", {root.string()}}, {"config", {{"file_template", "{ai_category} {ai_sender} {ai_title}"}}}});
    const std::string name = row(finalStatus(session), "letter.txt")["new_name"];
    EXPECT_EQ(name.find('/'), std::string::npos) << name;
    EXPECT_EQ(name.find('\0'), std::string::npos) << name;
    EXPECT_NE(name, "..");
    // The file's own extension must still stand at the end, whatever the answer contained.
    EXPECT_TRUE(name.ends_with(".txt")) << name;
}

// Scans with every look-up switched off, then tries to save addresses that are not allowed. A file
// is still named by the tokens that can be filled.
TEST(Lookups, WhatCannotBeAskedIsLeftOutWithTheReason)
{
    test::TempDir tmp;
    const fs::path root = tmp / "Drop";
    fs::create_directories(root);
    test::writeFile(root / "letter.txt", kLetter);
    test::writeJpeg(root / "IMG_0042.JPG", kParisPhoto);
    test::backdateTree(root);
    LocalHttpServer provider([](const LocalHttpServer::Seen&) {
        return LocalHttpServer::Answer{200, chatReply("{}")};
    });
    test::LoopSession session(tmp / "settings");

    // Everything off: the names lose the tokens, the rows say why, nothing is sent.
    session.result("plan", {{"paths", {root.string()}}, {"config", kConfig}});
    Json status = finalStatus(session);
    const auto codes = [](const Json& r) {
        std::vector<std::string> out;
        for (const Json& c : r["concerns"])
            out.push_back(c["code"]);
        return out;
    };
    Json letter = row(status, "letter.txt");
    // The template is "{date} - {ai_title}". With the title missing its dash goes as well, leaving
    // the date alone.
    EXPECT_EQ(letter["new_name"], "2024-03-05.txt");
    EXPECT_NE(std::find(codes(letter).begin(), codes(letter).end(), "ai_unavailable"), codes(letter).end())
        << letter.dump();
    Json photo = row(status, "IMG_0042.JPG");
    EXPECT_EQ(photo["new_name"], "2023-04-05.JPG");
    // The reason is searched for in the whole row, so the test does not depend on the field that
    // holds it.
    EXPECT_NE(photo.dump().find("Place look-up is off"), std::string::npos) << photo.dump();

    // A service at a plain http address on another computer is refused.
    session.result("acknowledge_warning", {{"key", "location"}});
    for (const char* key : {"place_lookup_url", "media_lookup_url"}) {
        // Uses call instead of result, because the refusal itself is wanted: `ok` and `error`
        // stand beside the result in the reply.
        const Json refused = session.call("settings_update", {{"patch", {{key, "http://geo.example.net"}}}});
        EXPECT_EQ(refused["ok"], false) << key;
        EXPECT_NE(refused["error"].get<std::string>().find("only to this computer"), std::string::npos);
    }
    // The refused address was not stored, and the setting still has its default value.
    EXPECT_EQ(session.result("settings_state")["values"]["place_lookup_url"], "https://nominatim.openstreetmap.org");
    EXPECT_TRUE(provider.seen().empty());
}

// Changes the AI settings step by step and asks after each step whether a token is offered.
// Whether a key exists is told with each request, so the same settings can give both answers.
TEST(Lookups, ATokenIsOfferedOnlyWhenItsFeatureCanBeUsed)
{
    test::TempDir tmp;
    test::LoopSession session(tmp / "settings");
    // Fetches a new palette at every call, so the result reflects the settings of that moment. It
    // searches all groups and does not care in which one the token stands.
    const auto token = [&](bool hasKey, const std::string& name) {
        const Json palette = session.result("token_palette", {{"has_key", hasKey}});
        for (const Json& g : palette["groups"])
            for (const Json& t : g["tokens"])
                if (t["name"] == name)
                    return t;
        ADD_FAILURE() << "no token " << name;
        return Json();
    };
    Json t = token(true, "ai_title");
    EXPECT_EQ(t["requires"], "ai");
    // A key is present here, so the switch alone makes the token unavailable.
    EXPECT_EQ(t["available"], false);
    EXPECT_NE(t["unavailable_because"].get<std::string>().find("AI is off"), std::string::npos);
    EXPECT_EQ(token(true, "city")["available"], false);
    EXPECT_EQ(token(true, "city")["requires"], "place");
    EXPECT_EQ(token(true, "media_title")["requires"], "media");
    // The date needs no network feature and is offered with everything off.
    EXPECT_EQ(token(true, "date")["available"], true);

    // AI on, warning confirmed: the hosted provider still wants its key.
    session.result("acknowledge_warning", {{"key", "ai"}});
    // Switching the AI on without a key is accepted; the missing key shows only in the palette.
    session.result("ai_update", {{"patch", {{"ai_enabled", true}}}, {"has_key", false}});
    t = token(false, "ai_title");
    EXPECT_EQ(t["available"], false);
    EXPECT_NE(t["unavailable_because"].get<std::string>().find("needs an API key"), std::string::npos);
    // Nothing was changed since the last check except that this request reports a key.
    EXPECT_EQ(token(true, "ai_title")["available"], true);
    // A server on this computer needs none; one elsewhere without a key is not used.
    session.result("ai_update", {{"patch", {{"ai_provider", "openai_compatible"}}}, {"has_key", false}});
    // No address has been set yet, so this also checks that the default one for this provider
    // counts as being on this computer.
    EXPECT_EQ(token(false, "ai_sender")["available"], true);
    session.result("ai_update", {{"patch", {{"ai_base_url", "https://llm.example.net/v1"}}}, {"has_key", false}});
    EXPECT_EQ(token(false, "ai_sender")["available"], false);
    // The same address elsewhere is accepted once there is a key, so it is the missing key that
    // ruled it out above.
    EXPECT_EQ(token(true, "ai_sender")["available"], true);
}

TEST(Lookups, ANetworkFeatureGoesOnOnlyAfterItsWarning)
{
    struct Case {
        const char* setting;
        const char* warning;
    };
    // Each switch has a warning of its own, with a different name. The folder and the session are
    // made anew for each pair, so a confirmation from one case cannot help the next.
    for (const Case c : {Case{"place_lookup", "location"}, Case{"ai_enabled", "ai"}, Case{"media_lookup", "media"}}) {
        SCOPED_TRACE(c.setting);
        test::TempDir tmp;
        test::LoopSession session(tmp / "settings");
        const Json refused = session.call("settings_update", {{"patch", {{c.setting, true}}}});
        EXPECT_EQ(refused["ok"], false);
        EXPECT_NE(refused["error"].get<std::string>().find("privacy warning"), std::string::npos);
        // The refused patch must leave the setting as it was, not only report an error.
        EXPECT_EQ(session.result("settings_state")["values"][c.setting], false);
        // Switching off never asks; the warning's text exists to be shown.
        EXPECT_EQ(session.call("settings_update", {{"patch", {{c.setting, false}}}})["ok"], true);
        // Neither the refused attempt nor the switching off counts as a confirmation.
        EXPECT_EQ(session.result("warning_state", {{"key", c.warning}})["needed"], true);
        session.result("acknowledge_warning", {{"key", c.warning}});
        // Exactly the patch that was refused before now passes, so the confirmation made the
        // difference.
        EXPECT_EQ(session.result("settings_update", {{"patch", {{c.setting, true}}}})["values"][c.setting], true);
    }
}

// Calls lookUp directly with time-outs of a fraction of a second, since the point is how one
// silent provider affects a scan of several files.
TEST(Lookups, AProviderThatHangsCostsItsTimeOutOnceAndEveryRowSaysWhy)
{
    LocalHttpServer provider([](const LocalHttpServer::Seen&) { return LocalHttpServer::Answer{200, "", true}; });
    lookups::Plan plan;
    // The template has to contain an AI token, or there would be nothing to ask the provider for.
    plan.naming.fileTemplate = "{date} - {ai_title} - {name}";
    plan.ai = true;
    plan.aiConnection = {"openai_compatible", "OpenAI-compatible server", "llama3.2", provider.url("/v1"), false, true};
    plan.connectTimeout = 200ms;
    plan.totalTimeout = 300ms;
    // With one thread the rows are taken in turn, so the later ones can learn from the first one's
    // time-out.
    plan.threads = 1;
    std::vector<jobs::ScanRow> rows(5);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto reading = std::make_shared<documents::DocumentReading>();
        // Every row gets a different text, so no two of them could share one answer.
        reading->text = "Letter number " + std::to_string(i);
        rows[i].reading = reading;
        rows[i].facts.name = "letter" + std::to_string(i) + ".txt";
        rows[i].facts.ext = ".txt";
    }
    std::atomic<bool> cancelled{false};
    const auto started = std::chrono::steady_clock::now();
    // Returns when all rows are dealt with, so the time around it covers the whole look-up. The
    // last argument is a callback that this test has no use for.
    lookups::lookUp(plan, rows, cancelled, [](std::string, std::string) {});
    const auto spent = std::chrono::steady_clock::now() - started;
    // One request waited for its time-out; the others were not sent.
    EXPECT_LT(spent, 3s);
    // Zero is allowed too, because the server records a request only after it has stopped reading
    // it.
    EXPECT_LE(provider.seen().size(), 1u);
    for (const auto& r : rows) {
        // Rows that were never sent get the same concern as the one that waited, exactly one each,
        // and no values.
        EXPECT_TRUE(r.lookedUp.empty());
        ASSERT_EQ(r.lookupConcerns.size(), 1u);
        EXPECT_EQ(r.lookupConcerns[0].code, "ai_unanswered");
        EXPECT_NE(r.lookupConcerns[0].message.find("did not answer in time"), std::string::npos);
    }
}

TEST(Lookups, AStoppedScanEndsARequestInFlightAtOnce)
{
    // A new plan stops the old scan and waits for it: a request still waiting
    // for its long time-out must not hold the engine's request loop meanwhile.
    LocalHttpServer provider([](const LocalHttpServer::Seen&) { return LocalHttpServer::Answer{200, "", true}; });
    lookups::Plan plan;
    plan.naming.fileTemplate = "{ai_title}";
    plan.ai = true;
    plan.aiConnection = {"openai_compatible", "OpenAI-compatible server", "llama3.2", provider.url("/v1"), false, true};
    // Far longer than the 5 seconds allowed below, so an early end can come only from the cancel
    // flag.
    plan.totalTimeout = 60s;
    std::vector<jobs::ScanRow> rows(1);
    auto reading = std::make_shared<documents::DocumentReading>();
    reading->text = "A letter";
    rows[0].reading = reading;
    rows[0].facts.ext = ".txt";
    std::atomic<bool> cancelled{false};
    // lookUp blocks until it is done, so it runs in a thread of its own. It works on this test's
    // rows and flag by reference, and they have to outlive the thread.
    std::thread scan([&] { lookups::lookUp(plan, rows, cancelled, [](std::string, std::string) {}); });
    // Waits up to 2 seconds until the server has recorded the request. Cancelling earlier would
    // test a scan that had not asked anything yet.
    for (int i = 0; i < 400 && provider.seen().empty(); ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_EQ(provider.seen().size(), 1u);
    const auto stopped = std::chrono::steady_clock::now();
    // The clock starts just before the flag is set, and join returns when lookUp has noticed it.
    cancelled = true;
    scan.join();
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 5s);
    // A cancelled request leaves no value behind in the row.
    EXPECT_TRUE(rows[0].lookedUp.empty());
}

// Feeds replies in different wrappings to the parser. An empty title in the table stands for an
// answer that must be rejected as a whole.
TEST(Lookups, TheProvidersAnswerIsReadWhereverItStands)
{
    struct Case {
        const char* reply;
        std::optional<std::string> title, sender, type;
    };
    // Bare JSON and JSON inside other text both count. "unknown" and "N/A" are read as empty, a
    // number where text belongs also gives an empty field, and line breaks and repeated spaces
    // shrink to one space. The last two cases have nothing left to use, so they give no answer at
    // all.
    const Case cases[] = {
        {R"({"title":"Gas bill","correspondent":"Northside Energy","type":"Invoice"})", "Gas bill", "Northside Energy",
         "Invoice"},
        {"Here is the JSON:\n```json\n{\"title\": \"Lease\", \"correspondent\": \"unknown\", \"type\": "
         "\"contract\"}\n```",
         "Lease", "", "contract"},
        {"{\"title\": \"Line one\\nline   two\", \"type\": 3}", "Line one line two", "", ""},
        {"I cannot read this document.", std::nullopt, std::nullopt, std::nullopt},
        {"{\"title\": \"\", \"correspondent\": \"N/A\"}", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        const auto a = ai::parseDocumentAnswer(c.reply);
        // Compared before the fields are read; when both are missing the case is finished.
        ASSERT_EQ(a.has_value(), c.title.has_value());
        if (!a)
            continue;
        EXPECT_EQ(a->title, *c.title);
        EXPECT_EQ(a->correspondent, *c.sender);
        EXPECT_EQ(a->type, *c.type);
    }
    // The prompt holds the text and nothing more than the instruction, cut at a character.
    const std::string text = std::string(ai::kTextSent - 1, 'a') + "\xC3\xA9" + "tail";
    // The two bytes of é lie across the limit: kTextSent - 1 letters come before it, so only its
    // first byte would fit. The cut has to fall before the whole character, which makes an "a" the
    // last one.
    const std::string prompt = ai::documentPrompt(text);
    EXPECT_EQ(prompt.find("tail"), std::string::npos);
    EXPECT_EQ(prompt.back(), 'a');
}

// Checks how a file name is split into title, year, season and episode. Zero stands for a part the
// name does not give.
TEST(Lookups, ARecordingsNameGivesATitleOnlyWithAYearOrAnEpisode)
{
    struct Case {
        const char* stem;
        std::optional<std::string> title;
        int year, season, episode;
    };
    // The title is what stands before the year or the episode mark, with dots and underscores
    // turned into spaces and letter case kept. Both s01e02 and 1x03 are understood. A row of eight
    // digits is not a year, "2001" leaves no title in front of it, and a year that comes after
    // 1080p does not count.
    const Case cases[] = {
        {"The.Third.Man.1949.1080p.BluRay.x264", "The Third Man", 1949, 0, 0},
        {"Der Himmel über Berlin (1987)", "Der Himmel über Berlin", 1987, 0, 0},
        {"fawlty_towers_s01e02_720p", "fawlty towers", 0, 1, 2},
        {"Les Revenants - 1x03", "Les Revenants", 0, 1, 3},
        {"Doctor Who 2005 S01E01", "Doctor Who", 2005, 1, 1},
        {"VID_20240312_101500", std::nullopt, 0, 0, 0},
        {"holiday video", std::nullopt, 0, 0, 0},
        {"2001", std::nullopt, 0, 0, 0},
        {"Heat.1080p.1995", std::nullopt, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stem);
        const auto q = lookups::mediaQueryFromName(c.stem);
        ASSERT_EQ(q.has_value(), c.title.has_value());
        if (!q)
            continue;
        EXPECT_EQ(q->title, *c.title);
        EXPECT_EQ(q->year, c.year);
        EXPECT_EQ(q->season, c.season);
        EXPECT_EQ(q->episode, c.episode);
    }
}

// Asks the catalogue functions directly, without a scan, to tell three outcomes apart: a title
// found, an answer that knows no title, and a refusal.
TEST(Lookups, FilmsAndEpisodesAreFoundInTheCatalogue)
{
    LocalHttpServer catalogue([](const LocalHttpServer::Seen& s) {
        // The key is checked before the target, so a wrong one gets 401 even for a film the
        // catalogue knows.
        if (s.headers.find("Authorization: Bearer " + kKey) == std::string::npos)
            return LocalHttpServer::Answer{
                401,
                R"({"status_code":7,"status_message":"Invalid API key: You must be granted a valid key.","success":false})"};
        // Compares the whole target, so an extra or missing parameter would lead to the empty
        // result at the end. The film search carries a year, while the series search has none
        // because the name gives none.
        if (s.target == "/3/search/movie?query=The%20Third%20Man&year=1949")
            return LocalHttpServer::Answer{
                200, R"({"page":1,"results":[{"id":1092,"title":"The Third Man","original_title":"The Third Man",
                   "release_date":"1949-08-31"}],"total_pages":1,"total_results":1})"};
        if (s.target == "/3/search/tv?query=fawlty%20towers")
            return LocalHttpServer::Answer{
                200, R"({"page":1,"results":[{"id":2100,"name":"Fawlty Towers","first_air_date":"1975-09-19"}]})"};
        if (s.target == "/3/tv/2100/season/1/episode/2")
            return LocalHttpServer::Answer{200,
                                           R"({"id":1,"name":"The Builders","season_number":1,"episode_number":2})"};
        return LocalHttpServer::Answer{200, R"({"page":1,"results":[],"total_pages":0,"total_results":0})"};
    });
    network::Request shape;
    // Bounds each look-up, so a failing server cannot hold up the test for long.
    shape.totalTimeout = 5s;
    const std::string base = catalogue.url("/3");
    auto film = lookups::lookUpMedia(base, kKey, *lookups::mediaQueryFromName("The.Third.Man.1949.1080p"), shape);
    ASSERT_TRUE(film.title) << film.error;
    EXPECT_EQ(film.title->title, "The Third Man");
    // Takes two requests, first the series by name and then the episode by the id found. The title
    // returned is the catalogue's spelling, not the lower case of the file name.
    auto episode = lookups::lookUpMedia(base, kKey, *lookups::mediaQueryFromName("fawlty_towers_s01e02"), shape);
    ASSERT_TRUE(episode.title) << episode.error;
    EXPECT_EQ(episode.title->title, "Fawlty Towers");
    EXPECT_EQ(episode.title->episode, "The Builders");
    // Unknown: an answer with nothing in it (remembered as such).
    auto unknown = lookups::lookUpMedia(base, kKey, *lookups::mediaQueryFromName("Nothing Like It 1901"), shape);
    // A title object is present but empty, which differs from a failed look-up, where there is
    // none.
    ASSERT_TRUE(unknown.title);
    EXPECT_TRUE(unknown.title->title.empty());
    // A refused key stops the look-ups and says what the catalogue said.
    auto refused = lookups::lookUpMedia(base, "wrong", *lookups::mediaQueryFromName("The.Third.Man.1949"), shape);
    EXPECT_FALSE(refused.title);
    // Set for a refused key as well, although the server did answer.
    EXPECT_TRUE(refused.unreachable);
    EXPECT_NE(refused.error.find("Invalid API key"), std::string::npos);
}

TEST(Lookups, PositionsAreRoundedAndTheSeaHasNoPlace)
{
    // Three decimals are kept, rounded to the nearest: 48.884195 goes down to 48.884 and 2.340611
    // up to 2.341.
    EXPECT_EQ(lookups::roundedPosition("48.884195,2.340611"), "48.884,2.341");
    // A small negative value becomes 0.000 without a minus sign, so one place does not get two
    // spellings. Rounding may reach the limit of -180 exactly.
    EXPECT_EQ(lookups::roundedPosition("-0.000400,-179.99990"), "0.000,-180.000");
    // Refused are an empty text, a single number, a latitude above 90, a longitude above 180,
    // letters, three parts, and nan, which is a number to many parsers but no position.
    for (const char* bad : {"", "48.8", "91,0", "0,181", "a,b", "1,2,3", "nan,0"})
        EXPECT_FALSE(lookups::roundedPosition(bad)) << bad;
    // An error in valid JSON is a real answer and gives a place with empty names. The HTML page
    // below cannot be read as a reply, so it gives nothing.
    const auto sea = lookups::placeFromReply(R"({"error":"Unable to geocode"})");
    ASSERT_TRUE(sea);
    EXPECT_TRUE(sea->place.empty() && sea->country.empty());
    EXPECT_FALSE(lookups::placeFromReply("<html>busy</html>"));
    // The address has neither suburb nor city, so the village serves as both place and city. The
    // region is taken from the state, not from the county.
    const auto village = lookups::placeFromReply(R"({"address":{"village":"Grindelwald","county":"Interlaken-Oberhasli",
          "state":"Bern","country":"Schweiz/Suisse/Svizzera/Svizra","country_code":"ch"}})");
    ASSERT_TRUE(village);
    EXPECT_EQ(village->place, "Grindelwald");
    EXPECT_EQ(village->city, "Grindelwald");
    EXPECT_EQ(village->region, "Bern");
}

} // namespace
} // namespace dw::engine
