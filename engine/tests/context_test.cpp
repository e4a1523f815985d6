/*
 * Sends JSON request lines through the message loop and checks the replies together with what
 * happened on disk. The tests build a Context from optionsFor and a Registry with two extra store
 * methods, feed newline-ended requests to runLoopOn and parse the output into one Json per reply.
 * The Context outlives a loop run, so its store, or its failure to open one, carries over to the
 * next run. The cases go from a store that is never needed to one that is locked, full or
 * impossible to create.
 */
#include "methods/methods.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "protocol/params.hpp"
#include "protocol/registry.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The engine's methods plus two that use the store, as feature methods will.
Registry registryWithStoreMethods()
{
    Registry registry;
    registerAllMethods(registry);
    registry.add("test.put", [](const Json& params, Context& context) -> Json {
        context.store().setMeta(requireString(params, "key"), requireString(params, "value"));
        return {};
    });
    registry.add("test.get", [](const Json& params, Context& context) -> Json {
        auto value = context.store().getMeta(requireString(params, "key"));
        // A key that was never put gives a null value in a successful reply, not an error.
        return {{"value", value ? Json(*value) : Json()}};
    });
    return registry;
}

ContextOptions optionsFor(const fs::path& folder)
{
    ContextOptions options;
    options.settingsDir = folder;
    // The locked-folder test holds the lock for a whole loop run, so this wait runs out there; a
    // short one keeps that test quick.
    options.store.lockWait = 200ms;
    return options;
}

TEST(EngineContext, VersionDoesNotTouchTheDisk)
{
    test::TempDir tmp;
    // TempDir provides only the parent. The settings folder itself does not exist yet, so finding
    // it later would show that the Context made it.
    const fs::path folder = tmp / "settings";
    Context context(optionsFor(folder));
    Registry registry = registryWithStoreMethods();

    auto replies = test::parseLines(test::runLoopOn(R"({"id":1,"method":"version","params":{}})"
                                                    "\n",
                                                    registry, context));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].at("ok"), true);
    const Json& result = replies[0].at("result");
    EXPECT_TRUE(result.at("display_version").is_string());
    EXPECT_FALSE(result.at("display_version").get<std::string>().empty());
    EXPECT_TRUE(result.at("beta").is_boolean());
    EXPECT_FALSE(fs::exists(folder));
    // Ask storeIsOpen here, not store(), because store() would open the store and spoil the check.
    EXPECT_FALSE(context.storeIsOpen());
}

TEST(EngineContext, StoreOpensOnFirstUseAndStaysOpen)
{
    test::TempDir tmp;
    const fs::path folder = tmp / "settings";
    Context context(optionsFor(folder));
    Registry registry = registryWithStoreMethods();

    auto replies = test::parseLines(test::runLoopOn(R"({"id":1,"method":"test.put","params":{"key":"k","value":"v"}})"
                                                    "\n"
                                                    R"({"id":2,"method":"test.get","params":{"key":"k"}})"
                                                    "\n",
                                                    registry, context));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].at("ok"), true) << replies[0];
    EXPECT_EQ(replies[1].at("result").at("value"), "v");
    EXPECT_TRUE(context.storeIsOpen());
    EXPECT_TRUE(fs::exists(folder / "datewright.db"));

    // Equal addresses show that a later call hands back the same Store and does not open the
    // folder again.
    Store* first = &context.store();
    EXPECT_EQ(&context.store(), first);
}

TEST(EngineContext, LockedFolderGivesErrorRepliesUntilItIsFree)
{
    test::TempDir tmp;
    const fs::path folder = tmp / "settings";
    // This second Store keeps the folder locked for as long as the pointer owns it.
    auto other = Store::open(folder, {});
    Context context(optionsFor(folder));
    Registry registry = registryWithStoreMethods();

    // The failing request comes first, so the second reply also shows that the loop goes on after
    // an error.
    auto replies = test::parseLines(test::runLoopOn(R"({"id":1,"method":"test.get","params":{"key":"k"}})"
                                                    "\n"
                                                    R"({"id":2,"method":"version"})"
                                                    "\n",
                                                    registry, context));
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].at("ok"), false);
    EXPECT_EQ(replies[0].at("error"),
              "Another Datewright engine is using the settings folder " + folder.string() + ".");
    EXPECT_EQ(replies[1].at("ok"), true) << "methods without the store still work";

    other->setMeta("k", "from the other engine");
    // Destroying the Store releases the lock. The value has to be written before this, while the
    // pointer is still set.
    other.reset();
    // The same Context is used again on purpose: a failed open must not be remembered, so the next
    // request tries once more and succeeds.
    replies = test::parseLines(test::runLoopOn(R"({"id":3,"method":"test.get","params":{"key":"k"}})"
                                               "\n",
                                               registry, context));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].at("result").at("value"), "from the other engine");
}

TEST(EngineContext, AFullDiskGivesAnErrorReplyThatSaysSo)
{
    test::TempDir tmp;
    Context context(optionsFor(tmp / "settings"));
    Registry registry = registryWithStoreMethods();
    // Capping the database at its present page count makes SQLite report it as full as soon as it
    // needs another page. SQLite keeps this limit per connection, so it must be set through the
    // context's own store.
    context.store().queryInt("PRAGMA max_page_count = " +
                             std::to_string(*context.store().queryInt("PRAGMA page_count")));

    // The value is 1 << 20 = 1048576 bytes, which takes at least 16 pages even at SQLite's largest
    // page size of 65536 bytes, so it cannot fit without growth.
    const std::string request = Json{{"id", 1},
                                     {"method", "test.put"},
                                     {"params", {{"key", "k"}, {"value", std::string(1 << 20, 'v')}}}}
                                    .dump();
    auto replies = test::parseLines(test::runLoopOn(request + "\n", registry, context));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].at("ok"), false);
    EXPECT_EQ(replies[0].at("error"), "Cannot save the change: the disk that holds the settings folder is full.");
}

TEST(EngineContext, UnusableFolderGivesAnErrorReply)
{
    test::TempDir tmp;
    test::writeFile(tmp / "file", "x");
    // The parent is a regular file, so creating the folder fails whatever rights the user running
    // the test has.
    const fs::path folder = tmp / "file" / "settings";
    Context context(optionsFor(folder));
    Registry registry = registryWithStoreMethods();

    auto replies = test::parseLines(test::runLoopOn(R"({"id":1,"method":"test.get","params":{"key":"k"}})"
                                                    "\n",
                                                    registry, context));
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].at("ok"), false);
    EXPECT_EQ(replies[0].at("error"), "Cannot create the settings folder " + folder.string() + ": Not a directory.");
    // A direct caller gets the failure as an exception, where the loop gave an error reply.
    EXPECT_THROW(context.ensureSettingsDir(), MethodError);
}

} // namespace
} // namespace dw::engine
