/*
 * Builds small folder trees in a temporary place, walks them and compares the files listed and the
 * error lines given, both in their exact order. Most tests reduce the result to relative paths
 * first, so a missing, doubled or misplaced file shows in one comparison. The options decide which
 * files must settle before they are listed and which folders are kept out. Times are set back and
 * links added in the order each case needs, since a later write would make a file fresh again.
 */
#include "jobs/walk.hpp"
#include "scan_fixtures.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace dw::engine::jobs {
namespace {

namespace fs = std::filesystem;

// Gives each file as its relative folder, a slash and its name, or the bare name when it lies
// directly in a dropped folder. Order and duplicates are kept, so comparing the list checks these
// too.
std::vector<std::string> names(const WalkResult& r)
{
    std::vector<std::string> out;
    for (const auto& f : r.files)
        out.push_back((f.relDir.empty() ? "" : f.relDir + "/") + f.facts.name);
    return out;
}

TEST(Walk, SkipsHiddenPartialAndLockFilesAndKeepsRelativeFolders)
{
    test::TempDir tmp;
    const auto root = tmp / "drop";
    fs::create_directories(root / "sub" / "deeper");
    fs::create_directories(root / ".git");
    // The name config would pass by itself; it is left out because its folder is hidden.
    for (const char* n : {"a.pdf", ".hidden.pdf", "movie.mp4.part", "file.crdownload", "~$report.docx", "sub/b.jpg",
                          "sub/deeper/c.txt", ".git/config", "sub/.DS_Store"})
        test::writeFile(root / n, "x");
    ::mkfifo((root / "pipe").c_str(), 0600);
    test::backdateTree(root);

    const auto r = walk({root.string()});
    EXPECT_EQ(names(r), (std::vector<std::string>{"a.pdf", "sub/b.jpg", "sub/deeper/c.txt"}));
    // Names that are skipped on purpose, and the pipe, leave no error line, unlike files that
    // cannot be read.
    EXPECT_TRUE(r.errors.empty());
    // The extension keeps its dot.
    EXPECT_EQ(r.files[0].facts.ext, ".pdf");
    EXPECT_EQ(r.files[0].facts.size, 1u);
}

// The same file can be reached through the top folder, through a link, as a path of its own and
// through the top folder given again. It must be listed once, under the folder where it lies.
TEST(Walk, LinkLoopsEndAndEachFileComesOnce)
{
    test::TempDir tmp;
    const auto root = tmp / "drop";
    fs::create_directories(root / "a");
    test::writeFile(root / "a" / "x.pdf", "x");
    test::backdateTree(root);
    // Followed blindly, this would give a/loop/a/loop and so on without end.
    fs::create_directory_symlink(root, root / "a" / "loop");  // back to the top
    fs::create_directory_symlink(root / "a", root / "again"); // same folder twice

    // The result says a/x.pdf and not again/x.pdf: the real place wins over the link.
    const auto r = walk({root.string(), (root / "a" / "x.pdf").string(), root.string()});
    EXPECT_EQ(names(r), (std::vector<std::string>{"a/x.pdf"}));
}

// A link without a target and a dropped path that does not exist give the same kind of line, with
// the last part of the path and the system's reason. Neither stops the rest of the walk.
TEST(Walk, UnreadableAndMissingFilesAreOneLineEach)
{
    test::TempDir tmp;
    const auto root = tmp / "drop";
    fs::create_directories(root);
    test::writeFile(root / "good.pdf", "x");
    test::backdateTree(root);
    fs::create_symlink(root / "gone.pdf", root / "dangling.pdf");

    const auto r = walk({root.string(), (tmp / "nowhere").string()});
    EXPECT_EQ(names(r), (std::vector<std::string>{"good.pdf"}));
    EXPECT_EQ(r.errors, (std::vector<std::string>{"dangling.pdf: cannot be read (No such file or directory).",
                                                  "nowhere: cannot be read (No such file or directory)."}));
}

TEST(Walk, UnlistableFolderIsOneLine)
{
    // Root may read a folder whatever its permission bits say, so the error this test waits for
    // would not come.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not hold for root";
    test::TempDir tmp;
    const auto root = tmp / "drop";
    fs::create_directories(root / "locked");
    test::writeFile(root / "ok.txt", "x");
    test::backdateTree(root);
    // Done last, while the steps before still need the whole tree open to them.
    fs::permissions(root / "locked", fs::perms::none);
    const auto r = walk({root.string()});
    EXPECT_EQ(names(r), (std::vector<std::string>{"ok.txt"}));
    // An ASSERT, because the next line reads the first error and there must be one.
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_TRUE(r.errors[0].starts_with("locked: the folder cannot be read")) << r.errors[0];
}

// Dropped files are read as they are; a caller that watches folders asks for
// files to settle first.
TEST(Walk, FilesStillBeingWrittenAreLeftOutOnlyWhenAskedTo)
{
    test::TempDir tmp;
    test::writeFile(tmp / "old.pdf", "x");
    test::backdate(tmp / "old.pdf");
    test::writeFile(tmp / "new.pdf", "x"); // changed just now
    // Without options both files are listed, the fresh one too, in name order.
    EXPECT_EQ(names(walk({tmp.path().string()})), (std::vector<std::string>{"new.pdf", "old.pdf"}));

    WalkOptions settling;
    // A file changed within the last two seconds now counts as unfinished and gets a line instead
    // of being listed.
    settling.settle = std::chrono::seconds(2);
    const auto r = walk({tmp.path().string()}, settling);
    EXPECT_EQ(names(r), (std::vector<std::string>{"old.pdf"}));
    EXPECT_EQ(r.errors, (std::vector<std::string>{"new.pdf: left out, it is still being written."}));

    // Moving the clock ten seconds ahead makes the new file old enough for the two-second limit
    // without any waiting.
    settling.now = std::time(nullptr) + 10;
    EXPECT_EQ(walk({tmp.path().string()}, settling).files.size(), 2u);
}

// Folders more than 256 levels down are left out with a line that says so.
TEST(Walk, FoldersTooDeepAreOneLine)
{
    test::TempDir tmp;
    fs::path deepest = tmp / "drop";
    // The dropped folder is level 0. Files lie only at levels 256 and 257, one on each side of the
    // limit.
    for (int level = 1; level <= 258; ++level) {
        deepest /= "d";
        fs::create_directories(deepest);
        if (level == 256 || level == 257)
            test::writeFile(deepest / ("at " + std::to_string(level) + ".txt"), "x");
    }
    const auto r = walk({(tmp / "drop").string()});
    ASSERT_EQ(r.files.size(), 1u);
    EXPECT_EQ(r.files[0].facts.name, "at 256.txt");
    // Level 257 is reported and not entered, so level 258 below it adds no line of its own.
    EXPECT_EQ(r.errors, (std::vector<std::string>{"d: left out, it lies more than 256 folders deep."}));
}

// Links never lead the walk out of the dropped folders, nor into the
// engine's own folders; a file outside reached by a link is listed under
// the link's name, one inside only where it lies.
TEST(Walk, LinksStayInsideTheDroppedFoldersAndOwnFoldersAreKeptOut)
{
    test::TempDir tmp;
    fs::create_directories(tmp / "outside/deep");
    test::writeFile(tmp / "outside/deep/far.txt", "x");
    test::writeFile(tmp / "outside/near.txt", "x");
    fs::create_directories(tmp / "drop/own");
    fs::create_directories(tmp / "other");
    test::writeFile(tmp / "drop/own/datewright.db", "x");
    test::writeFile(tmp / "drop/mine.txt", "x");
    test::writeFile(tmp / "other/theirs.txt", "x");
    fs::create_directory_symlink(tmp / "outside", tmp / "drop/to outside");
    // This target is walked in its own right, so the link is passed over without a line and
    // theirs.txt appears without a folder in front.
    fs::create_directory_symlink(tmp / "other", tmp / "drop/to other"); // dropped as well
    fs::create_symlink(tmp / "outside/near.txt", tmp / "drop/near link.txt");
    // Sorts before mine.txt, as a space comes before a dot. Taking whichever name comes first
    // would list the link, so the walk has to look at where the target lies.
    fs::create_symlink(tmp / "drop/mine.txt", tmp / "drop/mine again.txt");
    // The link lies outside the kept-out folder but its target is inside, and the target decides.
    fs::create_symlink(tmp / "drop/own/datewright.db", tmp / "other/store link.db");

    WalkOptions options;
    options.keepOut = {tmp / "drop/own"};
    const auto r = walk({(tmp / "drop").string(), (tmp / "other").string()}, options);
    EXPECT_EQ(names(r), (std::vector<std::string>{"mine.txt", "near link.txt", "theirs.txt"}));
    // The path is that of the link and is not resolved to the file outside.
    EXPECT_EQ(r.files[1].facts.path, tmp / "drop/near link.txt");
    EXPECT_EQ(r.errors, (std::vector<std::string>{"own: left out, Datewright keeps its own files there.",
                                                  "to outside: left out, it is a link to a folder outside the "
                                                  "dropped folders.",
                                                  "store link.db: left out, Datewright keeps its own files there."}));

    // Dropping a kept-out folder, or a file in it, directly does not get round the rule; each path
    // gives one error line.
    const auto inside = walk({(tmp / "drop/own").string(), (tmp / "drop/own/datewright.db").string()}, options);
    EXPECT_TRUE(inside.files.empty());
    EXPECT_EQ(inside.errors.size(), 2u);
}

// The engine's cache folder (recognised text kept as plain files) is never
// walked, wherever the cache lives.
TEST(Walk, TheEnginesCacheFolderIsKeptOut)
{
    test::TempDir tmp;
    const char* saved = std::getenv("XDG_CACHE_HOME");
    // Copied at once, because the pointer from getenv may no longer hold after the setenv below.
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_CACHE_HOME", (tmp / "drop/cache").c_str(), 1);
    fs::create_directories(tmp / "drop/cache/Datewright/ocr");
    test::writeFile(tmp / "drop/cache/Datewright/ocr/1-0123abcd.txt", "recognised text");
    test::writeFile(tmp / "drop/cache/other.txt", "x");
    WalkOptions options;
    // Must come after the variable is set, as the place of the cache folder is taken from it.
    options.keepOut = engineFolders(tmp / "settings");
    const auto r = walk({(tmp / "drop").string()}, options);
    // Put back before the checks so that later tests in this process see the old value; a variable
    // that was unset is removed, not left empty.
    if (saved)
        ::setenv("XDG_CACHE_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    // Only the engine's folder inside the cache is kept out, its neighbours are still listed.
    EXPECT_EQ(names(r), (std::vector<std::string>{"cache/other.txt"}));
    EXPECT_EQ(r.errors, (std::vector<std::string>{"Datewright: left out, Datewright keeps its own files there."}));
}

// A folder big enough to be examined on several threads still comes out in
// name order, with its subfolders in their places and its errors in order.
TEST(Walk, ALargeFolderKeepsNameOrderAndItsErrors)
{
    test::TempDir tmp;
    const auto root = tmp / "drop";
    fs::create_directories(root / "f100sub");
    fs::create_directories(root / "f300sub");
    std::vector<std::string> top;
    for (int i = 0; i < 400; ++i) {
        char name[16];
        // Three digits with leading zeros make name order the same as number order.
        std::snprintf(name, sizeof name, "f%03d.txt", i);
        // Sizes run from 0 to 6 bytes, so facts given to the wrong file would mostly show as a
        // wrong size.
        test::writeFile(root / name, std::string(static_cast<std::size_t>(i % 7), 'x'));
        if (i != 250)
            top.push_back(name);
    }
    for (const char* n : {"f100sub/a.txt", "f100sub/b.txt", "f300sub/c.txt"})
        test::writeFile(root / n, "x");
    test::backdateTree(root);
    // Written again after the tree was backdated, so this one file is fresh and falls under the
    // settle time.
    test::writeFile(root / "f250.txt", "fresh"); // still being written
    fs::create_symlink(root / "gone", root / "f350dangling.txt");

    WalkOptions settling;
    settling.settle = std::chrono::seconds(2);
    const auto r = walk({root.string()}, settling);
    std::vector<std::string> expected;
    // Places the subfolders by name: f100sub comes after f100.txt, as a dot sorts before an s, and
    // before f101.txt.
    for (const auto& n : top) {
        expected.push_back(n);
        if (n == "f100.txt")
            expected.insert(expected.end(), {"f100sub/a.txt", "f100sub/b.txt"});
        if (n == "f300.txt")
            expected.push_back("f300sub/c.txt");
    }
    EXPECT_EQ(names(r), expected);
    EXPECT_EQ(r.errors, (std::vector<std::string>{"f250.txt: left out, it is still being written.",
                                                  "f350dangling.txt: cannot be read (No such file or directory)."}));
    for (const auto& f : r.files) {
        // Works the size out from the digits in the name: f123.txt must hold 123 % 7 = 4 bytes.
        // Names in the subfolders have no digits, and stoi would throw on them.
        if (f.relDir.empty())
            EXPECT_EQ(f.facts.size, static_cast<std::uint64_t>(std::stoi(f.facts.name.substr(1, 3)) % 7))
                << f.facts.name;
        // An empty relative folder adds only a separator, so this also holds for files at the top.
        EXPECT_EQ(f.facts.path, root / f.relDir / f.facts.name);
        EXPECT_EQ(f.facts.ext, ".txt");
        // Each listed file must carry an inode number, also when several threads gathered the
        // facts.
        EXPECT_NE(f.facts.ino, 0u);
    }
}

// Many subfolders on several levels, read ahead of their turn: the order is
// still depth first by name, links still lead nowhere new.
TEST(Walk, ManySubfoldersKeepDepthFirstNameOrder)
{
    test::TempDir tmp;
    const auto root = tmp / "drop";
    const auto outside = tmp / "outside";
    fs::create_directories(outside);
    test::writeFile(outside / "o.txt", "x");
    std::vector<std::string> expected;
    for (int i = 0; i < 90; ++i) {
        char folder[16];
        std::snprintf(folder, sizeof folder, "s%02d", i);
        const auto dir = root / folder;
        fs::create_directories(dir);
        // Every ninth folder, ten in all, also gets two inner folders. a-in sorts before the files
        // f0 to f2 and z-in after them.
        if (i % 9 == 0) {
            // A folder inside, sorted before and after the folder's own files.
            for (const char* inner : {"a-in", "z-in"}) {
                fs::create_directories(dir / inner / "deep");
                test::writeFile(dir / inner / "deep" / "d.txt", "x");
                test::writeFile(dir / inner / "e.txt", "x");
            }
            // The expected order is written down as the tree is built: a-in first, then the
            // folder's files, then z-in. Within an inner folder, deep comes before e.txt.
            expected.push_back(std::string(folder) + "/a-in/deep/d.txt");
            expected.push_back(std::string(folder) + "/a-in/e.txt");
        }
        for (int k = 0; k < 3; ++k) {
            const std::string file = "f" + std::to_string(k) + ".txt";
            test::writeFile(dir / file, "x");
            expected.push_back(std::string(folder) + "/" + file);
        }
        if (i % 9 == 0) {
            expected.push_back(std::string(folder) + "/z-in/deep/d.txt");
            expected.push_back(std::string(folder) + "/z-in/e.txt");
        }
    }
    test::backdateTree(root);
    // The target s03 has been walked in its own place, so the link adds neither files nor an error
    // line.
    fs::create_directory_symlink(root / "s03", root / "s04" / "link-in"); // walked where it is
    fs::create_directory_symlink(outside, root / "s40" / "link-out");     // left out

    const auto r = walk({root.string()});
    EXPECT_EQ(names(r), expected);
    EXPECT_EQ(r.errors,
              (std::vector<std::string>{"link-out: left out, it is a link to a folder outside the dropped folders."}));
}

// Endings count whatever their case and only as a whole: a.PART is skipped, report.parts and a
// bare part are not. The ~$ mark counts only at the start of a name.
TEST(Walk, SkippedNames)
{
    for (const char* n : {".x", "a.part", "a.PART", "a.crdownload", "~$doc.docx", "a.download", "a.partial"})
        EXPECT_TRUE(isSkippedName(n)) << n;
    for (const char* n : {"a.pdf", "part", "a~$b", "report.parts"})
        EXPECT_FALSE(isSkippedName(n)) << n;
}

} // namespace
} // namespace dw::engine::jobs
