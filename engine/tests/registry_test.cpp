/*
 * Fills registries with handlers that answer a fixed number and looks them up by name, to pin down
 * exact matching, the refusal of bad entries and that the engine's own methods register together.
 */
#include "methods/methods.hpp"
#include "protocol/context.hpp"
#include "protocol/registry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace dw::engine {
namespace {

Handler returning(int n)
{
    // The number is copied into the closure, so an answer tells which add() call its handler came
    // from.
    return [n](const Json&, Context&) -> Json { return {{"n", n}}; };
}

TEST(Registry, FindsHandlersByExactName)
{
    Registry registry;
    registry.add("tasks.list", returning(1));
    registry.add("tasks.save", returning(2));
    // These handlers ignore the context, so a settings path that does not exist will do.
    Context context(ContextOptions{"/nonexistent/settings", {}});

    ASSERT_NE(registry.find("tasks.save"), nullptr);
    EXPECT_EQ((*registry.find("tasks.save"))(Json::object(), context).at("n"), 2);
    EXPECT_EQ(registry.find("tasks"), nullptr);
    EXPECT_EQ(registry.find("Tasks.list"), nullptr);
    EXPECT_EQ(registry.names(), (std::vector<std::string>{"tasks.list", "tasks.save"}));
}

TEST(Registry, RefusesDuplicateEmptyOrMissingHandlers)
{
    Registry registry;
    registry.add("version", returning(1));
    EXPECT_THROW(registry.add("version", returning(2)), std::logic_error);
    EXPECT_THROW(registry.add("", returning(3)), std::logic_error);
    EXPECT_THROW(registry.add("empty", Handler{}), std::logic_error);

    Context context(ContextOptions{"/nonexistent/settings", {}});
    EXPECT_EQ((*registry.find("version"))(Json::object(), context).at("n"), 1) << "the first handler stays";
    EXPECT_EQ(registry.find("empty"), nullptr);
}

TEST(Registry, EngineMethodsRegisterWithoutClashes)
{
    Registry registry;
    // add() throws on a name already taken, so two methods that share a name would show up here.
    ASSERT_NO_THROW(registerAllMethods(registry));
    auto names = registry.names();
    EXPECT_NE(std::find(names.begin(), names.end(), "version"), names.end());
}

} // namespace
} // namespace dw::engine
