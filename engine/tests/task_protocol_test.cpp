// The task library over the engine's protocol: the built engine binary, its
// requests on standard input, one reply line each.
#include "engine_pipes.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;

// Queues requests without sending them; run() does that later. Ids start at 1 while replies are
// indexed from 0, so the request with id 1 is answered in replies[0].
struct Session {
    explicit Session(fs::path folder) : settings(std::move(folder)) {}
    fs::path settings;
    int next = 1;
    std::vector<Json> requests;

    // Returns the session itself so that calls can be chained in the order they are to be sent.
    Session& call(const std::string& method, Json params = Json::object())
    {
        requests.push_back({{"id", next++}, {"method", method}, {"params", std::move(params)}});
        return *this;
    }
};

// Runs the engine over the session's requests, its input then closed, and
// returns the replies in order.
std::vector<Json> run(const test::TempDir&, const Session& session)
{
    test::EnginePipes engine(DATEWRIGHT_ENGINE_BINARY, session.settings);
    for (const auto& request : session.requests)
        engine.send(request.dump());
    // The loop below reads until receive reports no more, and wait follows it, so the engine must
    // first be told that no more requests are coming.
    engine.closeInput();
    std::vector<std::string> lines;
    for (std::string line; engine.receive(line);)
        lines.push_back(line);
    const int status = engine.wait();
    // Checking WIFEXITED first keeps a death by signal from being read as an exit code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    auto replies = test::parseLines(lines);
    // An ASSERT cannot be used in a function that returns a value, so callers check the size again
    // before indexing.
    EXPECT_EQ(replies.size(), session.requests.size());
    return replies;
}

// Records a failure for a reply that is not ok but still returns something readable. The reference
// points into the given reply, which must outlive it; the fallback object is static for the same
// reason.
const Json& result(const Json& reply)
{
    EXPECT_EQ(reply.value("ok", false), true) << reply;
    static const Json empty = Json::object();
    return reply.contains("result") ? reply["result"] : empty;
}

// Keeps the library's own order, which lets the tests use back() to check that a new task was
// added at the end.
std::vector<std::string> names(const Json& library)
{
    std::vector<std::string> out;
    for (const auto& entry : library.at("presets"))
        out.push_back(entry.at("name").get<std::string>());
    return out;
}

// The pointer leads into library and is valid only as long as that is; null means no task has the
// name.
const Json* entry(const Json& library, const std::string& name)
{
    for (const auto& e : library.at("presets"))
        if (e.at("name") == name)
            return &e;
    return nullptr;
}

// Checks types, not contents. A missing key makes at() throw, which ends the test as failed,
// whereas operator[] on a const object has no defined result for one.
void expectLibraryKeys(const Json& library)
{
    EXPECT_TRUE(library.at("presets").is_array());
    EXPECT_TRUE(library.at("recent_tasks").is_array());
    EXPECT_TRUE(library.at("active").is_string());
    EXPECT_TRUE(library.at("message").is_string());
    EXPECT_TRUE(library.at("section_labels").is_object());
    EXPECT_TRUE(library.at("defaults").is_object());
}

// Sends sixteen requests to one engine process, each building on the state left by those before,
// then starts a second process on the same settings folder. The number beside each request is its
// index in replies, so inserting a request shifts the indexes used in the checks below.
TEST(TaskProtocol, LibraryLifecycleAndRestart)
{
    test::TempDir tmp;
    Session s(tmp / "settings");
    s.call("presets")                                                        // 0
        .call("preset_new")                                                  // 1
        .call("preset_apply", {{"name", "New task"}})                        // 2
        .call("preset_favorite", {{"name", "New task"}, {"favorite", true}}) // 3
        .call("preset_rename", {{"name", "New task"}, {"to", "  Post  "}})   // 4
        .call("preset_rename", {{"name", "Post"}, {"to", "Letters"}})        // 5 refused: taken
        .call("preset_duplicate", {{"name", "Post"}})                        // 6
        .call(
            "preset_update",
            {{"name", "Post copy"},
             {"patch",
              {{"file_template", "{date} - {sender}"}, {"file_rules", {{"photo", "{date}"}}}, {"ai_key", "sk-secret"}}},
             {"description", "Post, dated by its letterhead"}}) // 7
        .call(
            "preset_update",
            {{"name", "Letters"}, {"patch", {{"file_template", "{date}"}}}, {"description", "not kept: built in"}}) // 8
        .call("preset_reset", {{"name", "Letters"}})                                                                // 9
        .call("preset_detail", {{"name", "Post copy"}}) // 10
        .call("preset_delete", {{"name", "Post"}})      // 11 the active task
        .call("preset_delete", {{"name", "Auto"}})      // 12 refused: shipped
        .call("preset_apply", {{"name", "Post copy"}})  // 13
        .call("task_copy")                              // 14
        .call("chip_help");                             // 15
    const auto replies = run(tmp, s);
    ASSERT_EQ(replies.size(), s.requests.size());

    // Left out are the refusals (5 and 12) and the replies with another shape (10, 14 and 15).
    for (std::size_t i : {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 13})
        expectLibraryKeys(result(replies[i]));

    const Json& first = result(replies[0]);
    EXPECT_EQ(first["active"], "Auto");
    EXPECT_EQ(first["message"], "");
    // Counting the shipped tasks from the first reply keeps the later size checks independent of
    // how many there are.
    const std::size_t shipped = first["presets"].size();

    const Json& created = result(replies[1]);
    EXPECT_EQ(names(created).back(), "New task");
    EXPECT_EQ(created["presets"].size(), shipped + 1);
    EXPECT_EQ(created["created"], "New task");

    // Applying a task makes it active, puts it first among the recent ones and counts one use.
    EXPECT_EQ(result(replies[2])["active"], "New task");
    EXPECT_EQ(result(replies[2])["recent_tasks"][0]["name"], "New task");
    EXPECT_EQ((*entry(result(replies[2]), "New task"))["use_count"], 1);
    EXPECT_EQ((*entry(result(replies[3]), "New task"))["favorite"], true);

    // The spaces around "  Post  " are trimmed, and the active name and the recent list follow the
    // rename.
    const Json& renamed = result(replies[4]);
    EXPECT_EQ(names(renamed).back(), "Post");
    EXPECT_EQ(renamed["active"], "Post");
    EXPECT_EQ(renamed["recent_tasks"][0]["name"], "Post");

    // Letters is a shipped task, so its name is taken. Request 6 then duplicates "Post"
    // successfully, which shows the refused rename left that task in place.
    EXPECT_EQ(replies[5]["ok"], false);
    EXPECT_EQ(replies[5]["error"], "There is already a task named \u201cLetters\u201d. Choose another name.");

    // The copy is not a favorite although its source was made one in request 3.
    const Json& duplicated = result(replies[6]);
    EXPECT_EQ(names(duplicated).back(), "Post copy");
    EXPECT_EQ((*entry(duplicated, "Post copy"))["favorite"], false);
    EXPECT_EQ(duplicated["created"], "Post copy");

    // The patch carried three keys: the template is stored, the file rules show up as a chip, and
    // ai_key is dropped instead of being kept in the task.
    const Json& updated = result(replies[7]);
    const Json& copy = *entry(updated, "Post copy");
    EXPECT_EQ(copy["values"]["file_template"], "{date} - {sender}");
    EXPECT_FALSE(copy["values"].contains("ai_key"));
    EXPECT_EQ(copy["chips"], Json::array({"Has its own rules for some file types"}));

    // A built-in task takes the patch and is marked edited but ignores the new description; the
    // reset in request 9 then clears the mark and the patched template.
    EXPECT_EQ((*entry(result(replies[8]), "Letters"))["edited"], true);
    EXPECT_NE((*entry(result(replies[8]), "Letters"))["description"], "not kept: built in");
    EXPECT_EQ((*entry(result(replies[9]), "Letters"))["edited"], false);
    EXPECT_NE((*entry(result(replies[9]), "Letters"))["values"]["file_template"], "{date}");

    // Reads back what request 7 stored. Here the description is kept, unlike for Letters, because
    // this task is not a supplied one.
    const Json& detail = result(replies[10]);
    EXPECT_EQ(detail["name"], "Post copy");
    EXPECT_EQ(detail["supplied"], false);
    EXPECT_EQ(detail["description"], "Post, dated by its letterhead");
    EXPECT_TRUE(detail["priority_labels"].is_array());
    EXPECT_EQ(detail["values"]["file_rules"]["photo"], "{date}");

    // "Post" had been active since request 2, under its earlier name, so deleting it has to move
    // the active task elsewhere, here to "Auto".
    const Json& deleted = result(replies[11]);
    EXPECT_EQ(entry(deleted, "Post"), nullptr);
    EXPECT_EQ(deleted["active"], "Auto");
    EXPECT_EQ(deleted["message"], "Deleted \u201cPost\u201d. \u201cAuto\u201d is now the active task.");

    EXPECT_EQ(replies[12]["ok"], false);
    // The next library reply still lists "Auto", so the refused deletion removed nothing.
    EXPECT_NE(entry(result(replies[13]), "Auto"), nullptr);

    EXPECT_TRUE(result(replies[14])["groups"].is_array());
    EXPECT_TRUE(result(replies[15])["help"].contains("Converts to PDF"));

    // Everything survives a restart of the engine.
    Session again(tmp / "settings");
    again.call("presets");
    // The first process has already exited, since run() waits for it, so what this one reports was
    // read from the settings folder.
    const auto later = run(tmp, again);
    ASSERT_EQ(later.size(), 1u);
    const Json& library = result(later[0]);
    EXPECT_EQ(library["active"], "Post copy");
    EXPECT_EQ(names(library).back(), "Post copy");
    // Two tasks were added, the one ending up as "Post" and its copy, and one was deleted: shipped
    // + 2 - 1.
    EXPECT_EQ(library["presets"].size(), shipped + 1);
    EXPECT_EQ(library["recent_tasks"][0]["name"], "Post copy");
    EXPECT_EQ((*entry(library, "Post copy"))["values"]["file_template"], "{date} - {sender}");
    EXPECT_EQ((*entry(library, "Letters"))["edited"], false);
}

// Places five bad requests between two identical listings, so that a change made by a refused
// request shows up as a difference between them.
TEST(TaskProtocol, BadParamsAreRefusedWithoutChange)
{
    test::TempDir tmp;
    Session s(tmp / "settings");
    s.call("presets")
        .call("preset_apply")
        .call("preset_favorite", {{"name", "Auto"}})
        .call("preset_rename", {{"name", "Auto"}, {"to", 7}})
        .call("preset_update", {{"name", "Auto"}, {"patch", "everything"}})
        .call("preset_detail", {{"name", "Nothing like it"}})
        .call("presets");
    const auto replies = run(tmp, s);
    ASSERT_EQ(replies.size(), s.requests.size());
    // In order: no name, no favorite value, a number as the new name, a string as the patch, and a
    // well-formed request for an unknown task.
    for (std::size_t i = 1; i <= 5; ++i) {
        EXPECT_EQ(replies[i]["ok"], false) << replies[i];
        EXPECT_FALSE(replies[i].value("error", "").empty());
    }
    EXPECT_EQ(replies[5]["error"], "There is no task named \u201cNothing like it\u201d.");
    // Compares the whole library, so a partial change such as a use count or a recent entry would
    // be noticed too.
    EXPECT_EQ(result(replies[6]), result(replies[0]));
}

} // namespace
} // namespace dw::engine
