/*
 * Checks how the settings folder is chosen from environment variables and how it is then created
 * on disk. The choice is tested as a table: each row gives a set of variables and the expected
 * path, and a lookup function stands in for the real environment. The creation tests work in
 * temporary folders and look at permissions and errors. The two halves are independent, since
 * resolving a path is never followed here by creating it.
 */
#include "store/settings_dir.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <system_error>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;

struct EnvCase {
    const char* name;
    std::map<std::string, std::string> env;
    // Empty means that no folder can be derived, as when HOME is missing or empty.
    std::optional<fs::path> expected; // relative: against the working folder
};

// GoogleTest finds this overload by argument type and prints the case name in failures instead of
// the raw bytes of the struct.
void PrintTo(const EnvCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsDirResolution : public ::testing::TestWithParam<EnvCase> {};

TEST_P(SettingsDirResolution, FollowsTheOverrideThenXdgThenHome)
{
    const EnvCase& c = GetParam();
    // The lookup keeps getenv's contract: null for a variable that is not set, but an empty text
    // for one set to nothing. The table has cases for both, and the process environment stays
    // untouched.
    auto got = resolveSettingsDir([&](const char* name) -> const char* {
        auto it = c.env.find(name);
        return it == c.env.end() ? nullptr : it->second.c_str();
    });
    if (!c.expected) {
        EXPECT_FALSE(got.has_value()) << *got;
        return;
    }
    ASSERT_TRUE(got.has_value());
    // A relative expectation such as "rel/dw" is joined to the current folder, because the result
    // must be absolute.
    EXPECT_EQ(*got, c.expected->is_absolute() ? *c.expected : fs::current_path() / *c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Env, SettingsDirResolution,
    ::testing::Values(
        EnvCase{"OverrideWins",
                {{"DATEWRIGHT_SETTINGS_DIR", "/srv/dw"}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/home/a"}},
                fs::path("/srv/dw")},
        EnvCase{"OverrideTrailingSlashDropped", {{"DATEWRIGHT_SETTINGS_DIR", "/srv/dw/"}}, fs::path("/srv/dw")},
        EnvCase{"OverrideNormalised", {{"DATEWRIGHT_SETTINGS_DIR", "/srv/./a/../dw"}}, fs::path("/srv/dw")},
        EnvCase{"RelativeOverrideMadeAbsolute", {{"DATEWRIGHT_SETTINGS_DIR", "rel/dw"}}, fs::path("rel/dw")},
        EnvCase{"EmptyOverrideIgnored",
                {{"DATEWRIGHT_SETTINGS_DIR", ""}, {"XDG_CONFIG_HOME", "/x"}, {"HOME", "/home/a"}},
                fs::path("/x/Datewright")},
        EnvCase{"XdgBeforeHome", {{"XDG_CONFIG_HOME", "/x/cfg"}, {"HOME", "/home/a"}}, fs::path("/x/cfg/Datewright")},
        EnvCase{"RelativeXdgIgnored",
                {{"XDG_CONFIG_HOME", "cfg"}, {"HOME", "/home/a"}},
                fs::path("/home/a/.config/Datewright")},
        EnvCase{
            "EmptyXdgIgnored", {{"XDG_CONFIG_HOME", ""}, {"HOME", "/home/a"}}, fs::path("/home/a/.config/Datewright")},
        EnvCase{"HomeOnly", {{"HOME", "/home/a/"}}, fs::path("/home/a/.config/Datewright")},
        EnvCase{"NothingSet", {}, std::nullopt}, EnvCase{"EmptyHome", {{"HOME", ""}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EnsureDirectory, CreatesMissingFoldersPrivate)
{
    test::TempDir tmp;
    const fs::path dir = tmp / "a" / "b" / "Datewright";
    ensureDirectory(dir);
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_EQ(test::permissions(dir), 0700u);
    // The parents created on the way must be private too, not only the last folder.
    EXPECT_EQ(test::permissions(tmp / "a"), 0700u);
    ASSERT_NO_THROW(ensureDirectory(dir)) << "an existing folder is fine";
}

TEST(EnsureDirectory, LeavesExistingFoldersAsTheyAre)
{
    test::TempDir tmp;
    const fs::path dir = tmp / "shared";
    fs::create_directory(dir);
    // Permissions are set explicitly because the mode of a new folder depends on the umask.
    fs::permissions(dir, fs::perms(0755));
    ensureDirectory(dir / "Datewright");
    EXPECT_EQ(test::permissions(dir), 0755u);
    EXPECT_EQ(test::permissions(dir / "Datewright"), 0700u);
}

TEST(EnsureDirectory, FailsWhereAFileIsInTheWay)
{
    test::TempDir tmp;
    test::writeFile(tmp / "file", "x");
    // Covers a file at the target itself and a file where a parent should be; both must give the
    // same error.
    for (const fs::path& dir : {tmp / "file", tmp / "file" / "sub"}) {
        SCOPED_TRACE(dir.string());
        try {
            ensureDirectory(dir);
            ADD_FAILURE() << "no error";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code(), std::errc::not_a_directory);
        }
    }
}

} // namespace
} // namespace dw::engine
