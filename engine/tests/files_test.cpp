/*
 * Runs the naming, copying, renaming, journalling and undo code on real files in temporary
 * folders, then compares names, bytes, times, permissions and journal states. The early tests call
 * the file functions directly. The journal tests keep to one order: intend before the disk is
 * touched, confirm with the path the file really got, endRun, then undo. The recovery tests leave
 * some of those steps out to imitate a killed process, then open a second Journal on the same
 * store and call recover. The larger tests give a RunOrder to performRun and read the RunState,
 * whose beforeItem hook lets them stop the run or break the journal at a chosen file.
 */
#include "files/journal.hpp"
#include "files/operations.hpp"
#include "files/run.hpp"
#include "jobs/run_job.hpp"
#include "naming/safe_name.hpp"
#include "store/store.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace dw::engine;
using dw::engine::test::namesIn;
using dw::engine::test::TempDir;
using dw::engine::test::writeFile;

namespace {

using test::readFile;

// The assertion needs a function that returns void. When it fails it leaves this helper alone, and
// the calling test goes on.
void setMtime(const fs::path& p, std::time_t when)
{
    // utimensat takes the access time first and the modification time second. The nanoseconds are
    // zero, so mtimeOf, which reads whole seconds, gives back exactly the value set here.
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
}

std::int64_t mtimeOf(const fs::path& p)
{
    // Zeroed first, so a path that cannot be read should give 0, which matches none of the times
    // the tests set.
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mtim.tv_sec;
}

} // namespace

// Number 1 stands for the name as it is. From 2 on, the number goes before the last dot, so
// "archive.tar.gz" with 3 becomes "archive.tar (3).gz". A name without a dot, or whose one dot
// comes first, as in ".profile", counts as having no extension and takes the number at its end.
TEST(NumberedName, Forms)
{
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {"2024-03-01 Invoice.pdf", 1, "2024-03-01 Invoice.pdf"},
        {"2024-03-01 Invoice.pdf", 2, "2024-03-01 Invoice (2).pdf"},
        {"archive.tar.gz", 3, "archive.tar (3).gz"},
        {"README", 2, "README (2)"},
        {".profile", 2, ".profile (2)"},
    };
    for (const auto& [name, n, expected] : cases)
        EXPECT_EQ(files::numberedName(name, n), expected) << name << " " << n;
}

// However long the name and its extension, the numbered name fits in a file
// name, keeps the number and cuts only on character boundaries.
TEST(NumberedName, AlwaysFitsWithItsNumber)
{
    // With ".pdf" this makes 254 bytes, and " (2)" would bring it to 258, so the stem has to give
    // way.
    const std::string longStem(250, 's');
    const std::string accented = "\xc3\xa9"; // two bytes
    std::string accentedStem;
    // Ends at 250 bytes, which is 125 characters of two bytes each. A cut after an odd number of
    // these bytes would leave half a character.
    while (accentedStem.size() < 250)
        accentedStem += accented;
    // The last column is the part that must survive the shortening: the number, and the whole
    // extension where there is room. The extension of 254 bytes leaves no room for " (2)" in 255,
    // so it is cut as well and just its dot is expected. With a stem of 200 and an extension of 55
    // bytes counting the dot, the stem shrinks to 196: 196 + 4 + 55 = 255.
    const std::vector<std::tuple<std::string, int, std::string>> cases = {
        {longStem + ".pdf", 2, " (2).pdf"},
        {std::string(251, 'a') + ".pdf", 9999, " (9999).pdf"},
        {accentedStem + ".pdf", 12, " (12).pdf"},
        {"a." + std::string(253, 'e'), 2, " (2)."}, // an extension of 254 bytes
        {"ab." + std::string(120, 'e'), 37, " (37)." + std::string(120, 'e')},
        {std::string(200, 's') + "." + std::string(54, 'e'), 2, " (2)." + std::string(54, 'e')},
    };
    for (const auto& [name, n, part] : cases) {
        // The input has to fit by itself, so that a result that is too long can come from the
        // number alone.
        ASSERT_LE(name.size(), naming::kMaxNameBytes);
        const std::string numbered = files::numberedName(name, n);
        EXPECT_LE(numbered.size(), naming::kMaxNameBytes) << name.size() << " " << n;
        EXPECT_NE(numbered.find(part), std::string::npos) << numbered;
        // A name that ends in half a character would come back from safeText changed, so equality
        // stands for intact UTF-8.
        EXPECT_EQ(naming::safeText(numbered), numbered) << "broken UTF-8 in " << numbered;
    }

    // On disk: a 255-byte name that is taken gets a numbered name that fits.
    TempDir dir;
    // 251 + 4 = 255 bytes, a full-length name with nothing to spare for a number.
    const std::string full = std::string(251, 'n') + ".pdf";
    writeFile(dir / full, "first");
    writeFile(dir / "scan.pdf", "second");
    const fs::path moved = files::renameInto(dir / "scan.pdf", dir.path(), full);
    // " (2)" and ".pdf" take 4 bytes each, which leaves 255 - 8 = 247 for the stem.
    EXPECT_EQ(moved.filename().string(), std::string(247, 'n') + " (2).pdf");
    EXPECT_EQ(readFile(moved), "second");
}

// The wanted name is taken from the start, so the first copy becomes "(2)" and the second "(3)".
// The file that holds the name and the source must both keep their bytes.
TEST(CopyInto, WritesAFullCopyKeepingTimesAndNeverReplaces)
{
    TempDir dir;
    const fs::path source = dir / "in/scan.pdf";
    fs::create_directories(dir / "in");
    fs::create_directories(dir / "out");
    writeFile(source, "%PDF-1.4 original bytes");
    ::chmod(source.c_str(), 0640);
    // A time long past, so a copy that kept the time of its own creation would fail the comparison
    // below.
    setMtime(source, 1000000000);
    writeFile(dir / "out/2024-01-02 Letter.pdf", "someone else's file");

    const fs::path first = files::copyInto(source, dir / "out", "2024-01-02 Letter.pdf");
    EXPECT_EQ(first.filename(), "2024-01-02 Letter (2).pdf");
    EXPECT_EQ(readFile(first), "%PDF-1.4 original bytes");
    EXPECT_EQ(readFile(dir / "out/2024-01-02 Letter.pdf"), "someone else's file");
    EXPECT_EQ(mtimeOf(first), 1000000000);
    EXPECT_EQ(dw::engine::test::permissions(first), 0640u);
    EXPECT_EQ(readFile(source), "%PDF-1.4 original bytes");

    // By now both the plain name and "(2)" are taken, so the search for a free name has to go one
    // step further.
    const fs::path second = files::copyInto(source, dir / "out", "2024-01-02 Letter.pdf");
    EXPECT_EQ(second.filename(), "2024-01-02 Letter (3).pdf");
}

// The hook runs at the one moment that matters here: the temporary file is complete and its hash
// known, but the final name is not there yet. Recovery relies on this order, because a hash
// journalled in the hook is on record before the copy can be seen under its name.
TEST(CopyInto, TheFinalNameAppearsOnlyWhenTheCopyIsComplete)
{
    TempDir dir;
    writeFile(dir / "a.txt", std::string(200000, 'x'));
    fs::create_directories(dir / "out");
    // Set inside the hook. Without it, a hook that is never called would skip all the checks in it
    // and the test would still pass.
    bool looked = false;
    files::copyInto(dir / "a.txt", dir / "out", "b.txt", [&](const fs::path& temporary, const std::string& hash) {
        EXPECT_EQ(hash, files::contentHash(dir / "a.txt"));
        EXPECT_EQ(hash.size(), 64u);
        looked = true;
        EXPECT_FALSE(fs::exists(dir / "out/b.txt"));
        EXPECT_EQ(fs::file_size(temporary), 200000u);
        // rfind with position 0 can match at the start alone, so a result of 0 means that the name
        // begins with the prefix.
        EXPECT_EQ(temporary.filename().string().rfind(files::kTemporaryPrefix, 0), 0u);
    });
    EXPECT_TRUE(looked);
    // The listing has to match as a whole, so a temporary file left beside the copy fails here
    // too.
    EXPECT_EQ(namesIn(dir / "out"), std::vector<std::string>{"b.txt"});
}

// Sizes on both sides of the copy made inside the kernel: every byte, the
// times and the permissions arrive, and the reported hash is the bytes'.
TEST(CopyInto, SmallAndLargeFilesArriveWhole)
{
    TempDir dir;
    fs::create_directories(dir / "out");
    // A fixed seed gives the same bytes on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::vector<std::string> names;
    // An empty file, a single byte, one byte less than 1 MiB, exactly 1 MiB, and 3158073 bytes,
    // which is no whole number of MiB and so leaves a remainder for a copy made in blocks.
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{(1 << 20) - 1}, std::size_t{1 << 20},
                                   std::size_t{(3 << 20) + 12345}}) {
        std::string bytes(size, '\0');
        for (char& c : bytes)
            c = static_cast<char>(rng());
        const fs::path source = dir / ("in " + std::to_string(size));
        writeFile(source, bytes);
        ::chmod(source.c_str(), 0604);
        setMtime(source, 1200000000);
        // Declared inside the loop, so a hook that is not called leaves it empty instead of
        // holding the hash of the size before.
        std::string reported;
        const fs::path copy = files::copyInto(source, dir / "out", "copy " + std::to_string(size),
                                              [&](const fs::path&, const std::string& hash) { reported = hash; });
        names.push_back(copy.filename().string());
        // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both contents, up to 3 MiB
        // each, on a failure.
        EXPECT_TRUE(readFile(copy) == bytes) << size;
        EXPECT_EQ(reported, files::contentHash(source)) << size;
        EXPECT_EQ(mtimeOf(copy), 1200000000) << size;
        EXPECT_EQ(dw::engine::test::permissions(copy), 0604u) << size;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(namesIn(dir / "out"), names); // no temporary file left beside them
}

// Three ways to fail: the hook throws after the temporary file was written, the source is missing,
// and the source is a folder. Each must reach the caller as a FileError.
TEST(CopyInto, AFailureLeavesNothingBehind)
{
    TempDir dir;
    writeFile(dir / "a.txt", "data");
    fs::create_directories(dir / "out");
    // The exception passes through copyInto, which has to remove its temporary file on the way
    // out. The empty listing below shows that it did.
    EXPECT_THROW(files::copyInto(dir / "a.txt", dir / "out", "b.txt",
                                 [](const fs::path&, const std::string&) { throw files::FileError("disk went away"); }),
                 files::FileError);
    EXPECT_TRUE(namesIn(dir / "out").empty());
    EXPECT_THROW(files::copyInto(dir / "missing.txt", dir / "out", "b.txt"), files::FileError);
    EXPECT_THROW(files::copyInto(dir / "out", dir / "out", "b.txt"), files::FileError); // a folder
}

TEST(RenameInto, TakesTheNextFreeNameAndKeepsASameName)
{
    TempDir dir;
    writeFile(dir / "IMG_0001.jpg", "photo");
    writeFile(dir / "2019-07-04 Photo.jpg", "another photo");
    const fs::path moved = files::renameInto(dir / "IMG_0001.jpg", dir.path(), "2019-07-04 Photo.jpg");
    EXPECT_EQ(moved.filename(), "2019-07-04 Photo (2).jpg");
    EXPECT_EQ(readFile(moved), "photo");
    EXPECT_EQ(readFile(dir / "2019-07-04 Photo.jpg"), "another photo");
    // The file itself holds the wanted name, which is no clash. Treating it as one would turn
    // "(2)" into "(3)" each time the same rename is repeated.
    EXPECT_EQ(files::renameInto(moved, dir.path(), "2019-07-04 Photo (2).jpg"), moved);
    // A taken name is an ordinary answer, given as false, while a source that does not exist is an
    // error and throws.
    EXPECT_FALSE(files::renameNoReplace(moved, dir / "2019-07-04 Photo.jpg"));
    EXPECT_THROW(files::renameNoReplace(dir / "nothing", dir / "x"), files::FileError);
}

// The order of the members matters. The store is opened inside the folder and the journal is built
// on the store, and they are destroyed in reverse, so the folder goes last. The store's "settings"
// entry therefore shows up whenever a test lists the folder itself.
class JournalTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<Store> store = Store::open(dir / "settings");
    files::Journal journal{*store};
};

// Both files are meant for the same name, so the second ends up as "(2)". Undo can find it because
// confirm was given the path that renameInto returned, not the planned one.
TEST_F(JournalTest, UndoPutsRenamedFilesBack)
{
    fs::create_directories(dir / "docs");
    writeFile(dir / "docs/scan1.pdf", "one");
    writeFile(dir / "docs/scan2.pdf", "two");
    const auto run = journal.beginRun("in_place", "Letters", "", false);
    int seq = 0;
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"scan1.pdf", "2020-01-01 Letter.pdf"}, {"scan2.pdf", "2020-01-01 Letter.pdf"}}) {
        // The plan is journalled before the rename. In the other order, a kill between the two
        // would leave a renamed file that the journal knows nothing of.
        const auto id = journal.intend(run, seq++, dir / "docs" / from, dir / "docs" / to,
                                       {"2020-01-01", "text", "high", "letter", ""});
        journal.confirm(id, files::renameInto(dir / "docs" / from, dir / "docs", to));
    }
    journal.endRun(run, "finished");
    // A space sorts before a dot, so the numbered name comes first.
    EXPECT_EQ(namesIn(dir / "docs"), (std::vector<std::string>{"2020-01-01 Letter (2).pdf", "2020-01-01 Letter.pdf"}));

    const auto outcome = test::undoRun(*store, run);
    // The message is built on a failure alone, when the list has an entry, so front() is not
    // called on an empty list.
    EXPECT_TRUE(outcome.errors.empty()) << outcome.errors.front();
    EXPECT_EQ(outcome.undone, 2);
    EXPECT_EQ(namesIn(dir / "docs"), (std::vector<std::string>{"scan1.pdf", "scan2.pdf"}));
    EXPECT_EQ(readFile(dir / "docs/scan2.pdf"), "two");
    EXPECT_TRUE(journal.run(run)->undone);
    for (const auto& c : journal.changes(run))
        EXPECT_EQ(c.state, "undone");
}

// The old name is in use again when undo comes. That counts as an error, both files stay as they
// are, and the run is not marked undone.
TEST_F(JournalTest, UndoNeverTakesOverANameThatIsTakenAgain)
{
    writeFile(dir / "old.txt", "mine");
    const auto run = journal.beginRun("in_place", "", "", false);
    const auto id = journal.intend(run, 0, dir / "old.txt", dir / "new.txt", {});
    journal.confirm(id, files::renameInto(dir / "old.txt", dir.path(), "new.txt"));
    writeFile(dir / "old.txt", "a newcomer");

    journal.endRun(run, "finished");
    const auto outcome = test::undoRun(*store, run);
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_EQ(readFile(dir / "old.txt"), "a newcomer");
    EXPECT_EQ(readFile(dir / "new.txt"), "mine");
    EXPECT_FALSE(journal.run(run)->undone);
}

// Undo renames back only the very file the run renamed: another file now
// under its new name, or a link put there, is left alone.
TEST_F(JournalTest, UndoLeavesAnotherFileUnderTheNewNameAlone)
{
    fs::create_directories(dir / "elsewhere");
    writeFile(dir / "elsewhere/secret.txt", "not mine");
    // Both rounds use the same names in the same folder, so each has to end by removing what it
    // left there.
    for (const char* replacement : {"file", "link"}) {
        SCOPED_TRACE(replacement);
        writeFile(dir / "old.txt", "mine");
        const auto run = journal.beginRun("in_place", "", "", false);
        const auto id = journal.intend(run, 0, dir / "old.txt", dir / "new.txt", {});
        journal.confirm(id, files::renameInto(dir / "old.txt", dir.path(), "new.txt"));
        // The renamed file moves out of the way, so whatever is put at "new.txt" next is a
        // different file from the one the run renamed.
        fs::rename(dir / "new.txt", dir / "kept.txt");
        if (std::string(replacement) == "file")
            writeFile(dir / "new.txt", "someone else's");
        else
            fs::create_symlink(dir / "elsewhere/secret.txt", dir / "new.txt");

        journal.endRun(run, "finished");
        const auto outcome = test::undoRun(*store, run);
        EXPECT_TRUE(outcome.errors.empty());
        // A file left alone on purpose is listed as kept and not as an error.
        EXPECT_EQ(outcome.kept, std::vector<std::string>{"new.txt"});
        EXPECT_EQ(outcome.undone, 0);
        // symlink_status does not follow links, so even a link with no target under the old name
        // would be noticed.
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "old.txt")));
        EXPECT_EQ(readFile(dir / "elsewhere/secret.txt"), "not mine");
        // fs::remove acts on a link itself, so in the second round the file in "elsewhere" stays.
        fs::remove(dir / "new.txt");
        fs::remove(dir / "kept.txt");
    }
}

TEST_F(JournalTest, UndoRemovesUnchangedCopiesOnlyAndTheFolderItMade)
{
    writeFile(dir / "a.pdf", "alpha");
    writeFile(dir / "b.pdf", "beta");
    const fs::path out = dir / "Renamed 2024-05-01";
    fs::create_directories(out);
    // The last argument marks the folder as made by this run, which is why undo may remove it once
    // it is empty.
    const auto run = journal.beginRun("copy", "", out.string(), true);
    std::vector<fs::path> copies;
    int seq = 0;
    for (const char* name : {"a.pdf", "b.pdf"}) {
        const auto id = journal.intend(run, seq++, dir / name, out / name, {});
        copies.push_back(files::copyInto(dir / name, out, std::string("2024 ") + name));
        // The intended path lacks the "2024 " that the copy's name has. Undo must go by the path
        // confirmed here, or it would look for files that do not exist.
        journal.confirm(id, copies.back());
    }
    // The content is now longer than "beta", so the file no longer matches what the run wrote and
    // holds work that undo must not delete.
    writeFile(copies[1], "edited after the copy");

    journal.endRun(run, "finished");
    auto outcome = test::undoRun(*store, run);
    EXPECT_EQ(outcome.undone, 1);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_EQ(outcome.kept, std::vector<std::string>{copies[1].filename().string()});
    EXPECT_FALSE(fs::exists(copies[0]));
    EXPECT_EQ(readFile(copies[1]), "edited after the copy");
    EXPECT_EQ(readFile(dir / "a.pdf"), "alpha"); // originals untouched
    EXPECT_EQ(readFile(dir / "b.pdf"), "beta");

    // The kept copy was all that held the folder back. With it gone, undoing the same run again
    // finishes the job: the folder is removed and the run is marked undone.
    fs::remove(copies[1]);
    outcome = test::undoRun(*store, run);
    EXPECT_TRUE(outcome.errors.empty());
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(journal.run(run)->undone);
}

// A sub-folder of the output swapped for a link to a folder holding a file
// just like the copy: undo removes nothing through it.
TEST_F(JournalTest, UndoOfACopyNeverRemovesThroughALink)
{
    writeFile(dir / "a.pdf", "alpha");
    const fs::path out = dir / "out";
    fs::create_directories(out / "sub");
    fs::create_directories(dir / "elsewhere");
    const auto run = journal.beginRun("copy", "", out.string(), false);
    const auto id = journal.intend(run, 0, dir / "a.pdf", out / "sub/2024 a.pdf", {});
    journal.confirm(id, files::copyInto(dir / "a.pdf", out / "sub", "2024 a.pdf"));
    // A twin of the journalled copy. Comparing size and times through the link would take it for
    // the run's own file.
    files::copyInto(dir / "a.pdf", dir / "elsewhere", "2024 a.pdf"); // same size and times
    fs::rename(out / "sub", dir / "moved sub");
    // The journalled path "out/sub/2024 a.pdf" now leads into "elsewhere". Undo has to look at the
    // folders on the way and not just at the file at the end.
    fs::create_directory_symlink(dir / "elsewhere", out / "sub");

    journal.endRun(run, "finished");
    const auto outcome = test::undoRun(*store, run);
    ASSERT_EQ(outcome.errors.size(), 1u);
    EXPECT_NE(outcome.errors[0].find("is a link"), std::string::npos) << outcome.errors[0];
    EXPECT_EQ(outcome.undone, 0);
    EXPECT_EQ(readFile(dir / "elsewhere/2024 a.pdf"), "alpha");
}

// Five changes are left open over two runs: two renames and three copies. Recovery has to settle
// each one as done or failed from what it finds on the disk.
TEST_F(JournalTest, RecoverySettlesWhatAKilledRunLeft)
{
    writeFile(dir / "done.txt", "renamed before the kill");
    writeFile(dir / "notyet.txt", "untouched");
    writeFile(dir / "taken.txt", "already there");
    const auto run = journal.beginRun("in_place", "", "", false);
    // Renamed (to a numbered name) but never confirmed; intended but never renamed.
    const auto a = journal.intend(run, 0, dir / "done.txt", dir / "taken.txt", {});
    // "taken.txt" exists, so the file got a numbered name that the journal has never heard of.
    // Recovery has to find it by itself.
    ASSERT_EQ(files::renameInto(dir / "done.txt", dir.path(), "taken.txt").filename(), "taken (2).txt");
    const auto b = journal.intend(run, 1, dir / "notyet.txt", dir / "later.txt", {});

    const fs::path out = dir / "out";
    fs::create_directories(out);
    const auto copyRun = journal.beginRun("copy", "", out.string(), true);
    journal.intend(copyRun, 0, dir / "notyet.txt", out / "copy.txt", {});
    // A leftover of a copy that never finished. Recovery removes it, as the listing of the folder
    // further down shows.
    writeFile(out / (std::string(files::kTemporaryPrefix) + "abc"), "half a copy");
    // A copy that got its name after its hash was journalled, then the kill.
    const auto published = journal.intend(copyRun, 1, dir / "notyet.txt", out / "published.txt", {});
    files::copyInto(dir / "notyet.txt", out, "published.txt",
                    [&](const fs::path&, const std::string& hash) { journal.recordHash(published, hash); });
    // A file of the same name and size but other bytes is not taken for a copy.
    const auto lookalike = journal.intend(copyRun, 2, dir / "notyet.txt", out / "look.txt", {});
    journal.recordHash(lookalike, files::contentHash(dir / "notyet.txt"));
    // Nine bytes, just like "untouched", so the size agrees and the hash alone tells them apart.
    // The file stays on disk although its change is marked failed, since it is not known to be the
    // run's.
    writeFile(out / "look.txt", "untouchex");

    files::Journal reopened(*store);
    // Counts the changes settled, whichever way each one went.
    EXPECT_EQ(reopened.recover(), 5);
    const auto changes = reopened.changes(run);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].id, a);
    EXPECT_EQ(changes[0].state, "done");
    // The journal was corrected from the planned "taken.txt" to the name the file really has.
    // Without that, undo would look at the wrong file.
    EXPECT_EQ(fs::path(changes[0].target).filename(), "taken (2).txt");
    EXPECT_EQ(changes[1].id, b);
    EXPECT_EQ(changes[1].state, "failed");
    const auto copies = reopened.changes(copyRun);
    EXPECT_EQ(copies[0].state, "failed");
    EXPECT_EQ(copies[1].state, "done");
    EXPECT_EQ(copies[2].state, "failed");
    EXPECT_EQ(namesIn(out), (std::vector<std::string>{"look.txt", "published.txt"}));
    EXPECT_EQ(reopened.run(run)->state, "interrupted");

    // Undo of the interrupted run puts back what did happen.
    const auto outcome = test::undoRun(*store, run);
    // Just the first rename took place. The change marked failed has nothing to put back.
    EXPECT_EQ(outcome.undone, 1);
    EXPECT_EQ(readFile(dir / "done.txt"), "renamed before the kill");
    EXPECT_EQ(readFile(dir / "taken.txt"), "already there");
}

// Two originals with the same bytes given one name; the first copy was
// confirmed, the second killed after its hash was journalled, before or after
// it got its numbered name. The first copy is never taken for the second.
TEST_F(JournalTest, RecoveryNeverTakesOneCopyForAnother)
{
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named);
        // A new folder for each round, while the store is shared. The run of the first round is
        // already settled by the second, so recover returns 1 both times.
        TempDir here;
        writeFile(here / "a.pdf", "same bytes");
        writeFile(here / "b.pdf", "same bytes");
        const fs::path out = here / "out";
        fs::create_directories(out);
        const auto run = journal.beginRun("copy", "", out.string(), false);
        const auto first = journal.intend(run, 0, here / "a.pdf", out / "2024 Letter.pdf", {});
        journal.confirm(first, files::copyInto(here / "a.pdf", out, "2024 Letter.pdf"));
        const auto second = journal.intend(run, 1, here / "b.pdf", out / "2024 Letter.pdf", {});
        // The hash is on record in both rounds. When the copy never got its name, the one file in
        // the folder with that hash is the first copy, which already belongs to a confirmed
        // change.
        journal.recordHash(second, files::contentHash(here / "b.pdf"));
        if (named)
            files::copyInto(here / "b.pdf", out, "2024 Letter.pdf");

        files::Journal reopened(*store);
        EXPECT_EQ(reopened.recover(), 1);
        const auto changes = reopened.changes(run);
        ASSERT_EQ(changes.size(), 2u);
        EXPECT_EQ(changes[0].state, "done");
        // With the numbered copy present, recovery has a file of its own for the second change.
        // Without it, the change must fail, although a file with the same bytes has the planned
        // name.
        EXPECT_EQ(changes[1].state, named ? "done" : "failed");
        if (named)
            EXPECT_EQ(changes[1].target, (out / "2024 Letter (2).pdf").string());
        const auto outcome = test::undoRun(*store, run);
        EXPECT_TRUE(outcome.errors.empty());
        // If the first copy had been credited to both changes, this count would be wrong.
        EXPECT_EQ(outcome.undone, named ? 2 : 1);
        EXPECT_TRUE(namesIn(out).empty());
    }
}

// Where a rename falls back to a link and an unlink, a kill between them
// leaves the file under both names: recovery keeps the new one only, and
// never removes another file that took the old name.
TEST_F(JournalTest, RecoveryMendsAFileLeftUnderTwoNames)
{
    writeFile(dir / "scan.txt", "the document");
    writeFile(dir / "other.txt", "another document");
    const auto run = journal.beginRun("in_place", "", "", false);
    // Two cases that look alike, since in both the old and the new name exist. Here both names
    // belong to one file, so the old one is dropped. In the second case the old name belongs to
    // another file and must stay.
    const auto twice = journal.intend(run, 0, dir / "scan.txt", dir / "2020-01-02.txt", {});
    ASSERT_EQ(::link((dir / "scan.txt").c_str(), (dir / "2020-01-02.txt").c_str()), 0); // the kill came here
    const auto replaced = journal.intend(run, 1, dir / "other.txt", dir / "2021-02-03.txt", {});
    fs::rename(dir / "other.txt", dir / "2021-02-03.txt");
    writeFile(dir / "other.txt", "a newcomer under the old name");

    files::Journal reopened(*store);
    EXPECT_EQ(reopened.recover(), 2);
    // "settings" belongs to the store, which the fixture opens in this same folder.
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{"2020-01-02.txt", "2021-02-03.txt", "other.txt", "settings"}));
    EXPECT_EQ(readFile(dir / "2020-01-02.txt"), "the document");
    EXPECT_EQ(readFile(dir / "other.txt"), "a newcomer under the old name");
    const auto changes = reopened.changes(run);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].id, twice);
    EXPECT_EQ(changes[0].state, "done");
    EXPECT_EQ(changes[1].id, replaced);
    EXPECT_EQ(changes[1].state, "done");

    // Undo finds the one name to put back.
    const auto outcome = test::undoRun(*store, run);
    // Just "scan.txt" can go back. The newcomer holds the other old name.
    EXPECT_EQ(outcome.undone, 1);
    EXPECT_EQ(readFile(dir / "scan.txt"), "the document");
}

// A journal that fails right after a file was renamed stops the run; the
// file it renamed is counted as done.
TEST_F(JournalTest, AJournalFailureMidRunCountsTheFileItHandled)
{
    for (const char* n : {"a.txt", "b.txt", "c.txt"})
        writeFile(dir / n, n);
    files::RunOrder order{"in_place", {}, "", {}};
    for (const char* n : {"a.txt", "b.txt", "c.txt"})
        order.items.push_back({dir / n, "", std::string("new ") + n, {}});
    files::RunState state;
    // Called with the index of each file before it is handled. From the second file on, the
    // trigger refuses the update that marks a change as done, so the rename itself still goes
    // through and the journal fails after it.
    state.beforeItem = [&](std::size_t index) {
        if (index == 1)
            store->execScript("CREATE TRIGGER full BEFORE UPDATE ON changes WHEN NEW.state = 'done'"
                              " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
    };
    files::performRun(*store, order, state);
    EXPECT_EQ(state.phase, "error");
    EXPECT_TRUE(fs::exists(dir / "new b.txt"));
    EXPECT_TRUE(fs::exists(dir / "c.txt")); // nothing more was touched
    // Counts files handled, not files recorded: "b.txt" was renamed although its change could not
    // be marked done.
    EXPECT_EQ(state.done, 2);
    ASSERT_EQ(state.errors.size(), 1u);
    EXPECT_TRUE(state.errors[0].starts_with("Cannot record the run")) << state.errors[0];
}

// The run is begun on one connection and ended on another, and the first must see the new state.
TEST_F(JournalTest, ASecondConnectionSeesTheJournal)
{
    const auto run = journal.beginRun("copy", "Photos", "/tmp/x", false);
    auto other = store->connect();
    files::Journal fromWorker(*other);
    fromWorker.endRun(run, "finished");
    EXPECT_EQ(journal.run(run)->state, "finished");
    EXPECT_EQ(journal.runs().size(), 1u);
}

TEST_F(JournalTest, ARunCopiesKeepingSubfoldersAndReportsBadItems)
{
    fs::create_directories(dir / "in/2019");
    writeFile(dir / "in/a.pdf", "a");
    writeFile(dir / "in/2019/b.pdf", "b");
    // The output folder does not exist yet, and the run makes it.
    files::RunOrder order{"copy", dir / "Renamed", "Invoices", {}};
    // Two good items, then a name that holds a path, a sub-folder that climbs out of the output,
    // and a source that does not exist. A bad item costs one error and the run goes on.
    order.items = {
        {dir / "in/a.pdf", "", "2020-01-01 Invoice.pdf", {}},
        {dir / "in/2019/b.pdf", "2019", "2019-05-05 Invoice.pdf", {}},
        {dir / "in/a.pdf", "", "../escape.pdf", {}},
        {dir / "in/a.pdf", "../up", "fine.pdf", {}},
        {dir / "in/missing.pdf", "", "x.pdf", {}},
    };
    files::RunState state;
    files::performRun(*store, order, state);
    EXPECT_EQ(state.phase, "finished");
    // Refused and failed items count as handled, so progress still reaches the number of items.
    EXPECT_EQ(state.done, 5);
    EXPECT_EQ(state.errors.size(), 3u);
    EXPECT_EQ(readFile(dir / "Renamed/2020-01-01 Invoice.pdf"), "a");
    EXPECT_EQ(readFile(dir / "Renamed/2019/2019-05-05 Invoice.pdf"), "b");
    EXPECT_FALSE(fs::exists(dir / "escape.pdf"));
    EXPECT_FALSE(fs::exists(dir / "up"));
    EXPECT_EQ(readFile(dir / "in/a.pdf"), "a");
    const auto changes = journal.changes(state.runId);
    // Three entries are the two copies and the missing source, whose names were acceptable and
    // which failed when the copy was tried.
    ASSERT_EQ(changes.size(), 3u); // the refused names never reached the disk or the journal
    EXPECT_EQ(changes[2].state, "failed");
    EXPECT_EQ(journal.run(state.runId)->state, "finished");
}

TEST_F(JournalTest, SidecarsFollowTheirFileToTheNameItEndsUpWith)
{
    fs::create_directories(dir / "in");
    for (const char* n : {"IMG_1.jpg", "IMG_1.xmp", "IMG_2.jpg", "IMG_2.jpg.xmp"})
        writeFile(dir / "in" / n, n);
    writeFile(dir / "in/2020 IMG_1.jpg", "taken"); // the photo gets a numbered name
    files::RunOrder order{"in_place", {}, "", {}};
    // Sidecars come in two forms and each is kept: "IMG_1.xmp" replaces the extension and
    // "IMG_2.jpg.xmp" adds to it. Both follow the name the photo finally got, so the first becomes
    // "2020 IMG_1 (2).xmp". "gone.xmp" does not exist.
    order.items = {
        {dir / "in/IMG_1.jpg", "", "2020 IMG_1.jpg", {}, {dir / "in/IMG_1.xmp"}},
        {dir / "in/IMG_2.jpg", "", "2021 IMG_2.jpg", {}, {dir / "in/IMG_2.jpg.xmp", dir / "in/gone.xmp"}},
    };
    files::RunState state;
    files::performRun(*store, order, state);
    EXPECT_EQ(state.phase, "finished");
    EXPECT_EQ(readFile(dir / "in/2020 IMG_1 (2).jpg"), "IMG_1.jpg");
    EXPECT_EQ(readFile(dir / "in/2020 IMG_1 (2).xmp"), "IMG_1.xmp");
    EXPECT_EQ(readFile(dir / "in/2021 IMG_2.jpg"), "IMG_2.jpg");
    EXPECT_EQ(readFile(dir / "in/2021 IMG_2.jpg.xmp"), "IMG_2.jpg.xmp");
    // Both files were written: the sidecar that failed is told apart.
    EXPECT_TRUE(state.errors.empty()) << state.errors.front();
    ASSERT_EQ(state.sidecarErrors.size(), 1u);
    EXPECT_TRUE(state.sidecarErrors[0].starts_with("gone.xmp: ")) << state.sidecarErrors[0];
    // Two photos. Sidecars are not counted, whether they moved or failed.
    EXPECT_EQ(state.done, 2);

    // The run's status tells the two apart.
    {
        writeFile(dir / "in/IMG_3.jpg", "IMG_3.jpg");
        files::RunOrder again{
            "in_place", {}, "", {{dir / "in/IMG_3.jpg", "", "2022 IMG_3.jpg", {}, {dir / "in/lost.xmp"}}}};
        // The job gets a connection of its own and takes over the order, and the loop below waits
        // until it reports that it has finished.
        jobs::RunJob job(store->connect(), std::move(again));
        while (!job.finished())
            std::this_thread::yield();
        const Json status = job.status();
        EXPECT_EQ(status["done"], 1);
        EXPECT_TRUE(status["errors"].empty()) << status.dump();
        ASSERT_EQ(status["sidecar_errors"].size(), 1u);
        EXPECT_TRUE(status["sidecar_errors"][0].get<std::string>().starts_with("lost.xmp: ")) << status.dump();
        fs::remove(dir / "in/2022 IMG_3.jpg");
    }

    // Undo puts the sidecars back with their photos.
    test::undoRun(*store, state.runId);
    // Each file was written with its own first name as its content, so matching the two shows that
    // every file is back under the right name.
    for (const char* n : {"IMG_1.jpg", "IMG_1.xmp", "IMG_2.jpg", "IMG_2.jpg.xmp"})
        EXPECT_EQ(readFile(dir / "in" / n), n);

    // Copies take their sidecars along.
    files::RunOrder copy{"copy", dir / "out", "", {}};
    copy.items = {{dir / "in/IMG_1.jpg", "", "2020 IMG_1.jpg", {}, {dir / "in/IMG_1.xmp"}}};
    files::RunState copied;
    files::performRun(*store, copy, copied);
    EXPECT_EQ(readFile(dir / "out/2020 IMG_1.xmp"), "IMG_1.xmp");
    EXPECT_EQ(readFile(dir / "in/IMG_1.xmp"), "IMG_1.xmp");
}

// The photo already has the name asked for. It counts as handled, but neither it nor its sidecar
// is journalled, so undo has nothing to reverse for them.
TEST_F(JournalTest, AFileThatAlreadyHasItsNewNameIsNoChangeOfTheRun)
{
    fs::create_directories(dir / "in");
    for (const char* n : {"2020 a.jpg", "2020 a.xmp", "b.jpg"})
        writeFile(dir / "in" / n, n);
    files::RunOrder order{"in_place", {}, "", {}};
    order.items = {
        {dir / "in/2020 a.jpg", "", "2020 a.jpg", {}, {dir / "in/2020 a.xmp"}},
        {dir / "in/b.jpg", "", "2021 b.jpg", {}, {}},
    };
    files::RunState state;
    files::performRun(*store, order, state);
    EXPECT_EQ(state.phase, "finished");
    EXPECT_EQ(state.done, 2);
    const auto changes = journal.changes(state.runId);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].target, (dir / "in/2021 b.jpg").string());

    const auto outcome = test::undoRun(*store, state.runId);
    EXPECT_EQ(outcome.undone, 1);
    EXPECT_EQ(namesIn(dir / "in"), (std::vector<std::string>{"2020 a.jpg", "2020 a.xmp", "b.jpg"}));
}

TEST_F(JournalTest, ARunStopsBetweenFilesAndRefusesAMissingOutputFolder)
{
    writeFile(dir / "a.txt", "a");
    writeFile(dir / "b.txt", "b");
    files::RunOrder order{"in_place", {}, "", {{dir / "a.txt", "", "one.txt", {}}, {dir / "b.txt", "", "two.txt", {}}}};
    files::RunState stopped;
    // Set before the run begins, so it must be seen before the first file is touched.
    stopped.stop = true;
    files::performRun(*store, order, stopped);
    EXPECT_EQ(stopped.phase, "cancelled");
    EXPECT_EQ(stopped.done, 0);
    EXPECT_TRUE(fs::exists(dir / "a.txt"));

    files::RunState state;
    // The same order is used again, since the cancelled run changed no file.
    files::performRun(*store, order, state);
    EXPECT_EQ(state.phase, "finished");
    EXPECT_EQ(readFile(dir / "one.txt"), "a");
    EXPECT_EQ(readFile(dir / "two.txt"), "b");

    files::RunState noOutput;
    // Copying without an output folder fails the run as a whole: one error, not one for each of
    // the two items.
    files::performRun(*store, files::RunOrder{"copy", {}, "", order.items}, noOutput);
    EXPECT_EQ(noOutput.phase, "error");
    ASSERT_EQ(noOutput.errors.size(), 1u);
}

namespace {

// `count` files "f<i>.txt" in "in <mode>", each holding its own name, and an
// order that names them "new f<i>.txt" there or in "out <mode>" (`written`).
struct Planned {
    fs::path in, written;
    files::RunOrder order;
};

// For a copy, `written` is left for the run to create. For renames it is the same folder as `in`,
// and the output path in the order stays empty. Each file holds its own name, so the tests can
// tell from its content which file they are looking at.
Planned plannedRun(const std::string& mode, const fs::path& dir, int count)
{
    Planned p;
    p.in = dir / ("in " + mode);
    fs::create_directories(p.in);
    const bool copying = mode == "copy";
    p.written = copying ? dir / ("out " + mode) : p.in;
    p.order = files::RunOrder{mode, copying ? p.written : fs::path(), "", {}};
    for (int i = 0; i < count; ++i) {
        const std::string n = "f" + std::to_string(i) + ".txt";
        writeFile(p.in / n, n);
        p.order.items.push_back({p.in / n, "", "new " + n, {}, {}});
    }
    return p;
}

} // namespace

// Later batches hold many files. A journal that fails in one stops the run:
// a rename stops at the end of that batch, a copy drops the batch it was
// writing meanwhile, and no file after them is touched; the recovery settles
// them from the disk, and undo then reverses exactly what was done.
TEST_F(JournalTest, AJournalFailureInALargeBatchIsSettledAndUndone)
{
    // Renames start with small batches, copies at full size.
    for (const auto& [mode, count, failAt] :
         {std::tuple<std::string, int, int>{"in_place", 40, 20}, {"copy", 300, 280}}) {
        SCOPED_TRACE(mode);
        // The folder names contain the mode, so the two rounds do not meet in the shared temporary
        // folder.
        auto [in, written, order] = plannedRun(mode, dir.path(), count);
        files::RunState state;
        state.beforeItem = [&](std::size_t index) {
            if (static_cast<int>(index) == failAt)
                store->execScript("CREATE TRIGGER full BEFORE UPDATE ON changes WHEN NEW.state = 'done'"
                                  " BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;");
        };
        files::performRun(*store, order, state);
        // Recovery has to mark changes as done itself, which the trigger would refuse, and the
        // next round creates a trigger of the same name.
        store->execScript("DROP TRIGGER full");
        EXPECT_EQ(state.phase, "error");

        int touched = 0;
        // Finds the first file that was not written. The loop further down then shows that nothing
        // after it was written either, so this number is the exact point where the run stopped.
        while (touched < count && fs::exists(written / ("new f" + std::to_string(touched) + ".txt")))
            ++touched;
        // File 20 was in the batch whose confirmation failed, and that batch had been renamed by
        // then, so at least files 0 to 20 have new names. A copy may have dropped the batch with
        // its failing file, so no such bound holds there.
        if (mode == "in_place")
            EXPECT_GT(touched, failAt); // the whole batch holding that file
        EXPECT_GT(touched, 0);
        EXPECT_LT(touched, count);
        for (int i = 0; i < count; ++i) {
            const std::string n = "f" + std::to_string(i) + ".txt";
            EXPECT_EQ(fs::exists(written / ("new " + n)), i < touched) << n;
            // The `or` is evaluated before the `?`. Originals keep their content in a copy and
            // beyond the stopping point, and a file that was renamed away reads as empty.
            EXPECT_EQ(readFile(in / n), mode == "copy" || i >= touched ? n : "") << n;
        }
        EXPECT_EQ(state.done, touched);
        for (const auto& name : namesIn(written))
            EXPECT_FALSE(name.starts_with(files::kTemporaryPrefix)) << name;

        files::Journal reopened(*store);
        // Files written in the failed batch are still open in the journal, so there must be
        // something to settle.
        EXPECT_GT(reopened.recover(), 0);
        EXPECT_EQ(reopened.run(state.runId)->state, "interrupted");
        int done = 0;
        for (const auto& change : reopened.changes(state.runId)) {
            const fs::path target = written / ("new " + fs::path(change.source).filename().string());
            EXPECT_EQ(change.target, target.string());
            // Done where the file was written, failed where it was dropped.
            EXPECT_EQ(change.state, fs::exists(target) ? "done" : "failed") << change.source;
            done += change.state == "done";
        }
        // The journal now agrees with the disk, and the undo below depends on that to reverse
        // exactly this many files.
        EXPECT_EQ(done, touched);

        const auto outcome = test::undoRun(*store, state.runId);
        EXPECT_TRUE(outcome.errors.empty());
        EXPECT_EQ(outcome.undone, touched);
        for (int i = 0; i < count; ++i) {
            const std::string n = "f" + std::to_string(i) + ".txt";
            EXPECT_EQ(readFile(in / n), n);
            EXPECT_FALSE(fs::exists(written / ("new " + n)));
        }
    }
}

// A stop that comes while a batch is formed: none of that batch's files is
// touched and none stays in the journal; the run is cancelled.
TEST_F(JournalTest, AStopInsideABatchTouchesNothingMore)
{
    for (const auto& [mode, count, stopAt] :
         {std::tuple<std::string, int, int>{"in_place", 40, 20}, {"copy", 300, 280}}) {
        SCOPED_TRACE(mode);
        auto [in, written, order] = plannedRun(mode, dir.path(), count);
        files::RunState state;
        // The stop arrives while files are still being gathered, so those already chosen for the
        // batch must be let go along with this one.
        state.beforeItem = [&](std::size_t index) {
            if (static_cast<int>(index) == stopAt)
                state.stop = true;
        };
        files::performRun(*store, order, state);
        EXPECT_EQ(state.phase, "cancelled");
        EXPECT_GT(state.done, 0);
        // The file at which the stop came is not handled, so with a stop at 20 at most files 0 to
        // 19 are done.
        EXPECT_LE(state.done, stopAt);
        for (int i = 0; i < count; ++i)
            EXPECT_EQ(fs::exists(written / ("new f" + std::to_string(i) + ".txt")), i < state.done) << i;
        const auto changes = journal.changes(state.runId);
        // Files that were planned but not touched leave no entry behind, so each remaining entry
        // stands for a file that was written.
        EXPECT_EQ(static_cast<int>(changes.size()), state.done.load());
        for (const auto& change : changes)
            EXPECT_EQ(change.state, "done");
        EXPECT_EQ(journal.run(state.runId)->state, "cancelled");
        if (mode == "copy")
            for (const auto& name : namesIn(written))
                EXPECT_FALSE(name.starts_with(files::kTemporaryPrefix)) << name;
    }
}

// Whenever the next file joins a batch, the status has counted every file
// handled before it, failures included, and the sidecars apart; names taken
// twice in one batch are numbered in the order of the files.
TEST_F(JournalTest, TheStatusCountsWhatWasHandledWhileBatchesAreInFlight)
{
    const int count = 300;
    auto [in, out, order] = plannedRun("copy", dir.path(), count);
    fs::remove(in / "f5.txt"); // two files are gone
    fs::remove(in / "f31.txt");
    // Sidecars for three files, of which the one for file 17 is never written, so it has to turn
    // up as a sidecar error while its main file is still copied.
    for (int i : {3, 17, 30}) {
        const fs::path sidecar = in / ("f" + std::to_string(i) + ".xmp");
        if (i != 17) // one sidecar is gone
            writeFile(sidecar, sidecar.filename().string());
        order.items[i].sidecars = {sidecar};
    }
    // Two neighbours with one name, close enough to share a batch. The earlier file must get the
    // plain name.
    order.items[25].newName = order.items[24].newName = "same.txt";

    files::RunState state;
    // Counts main files under their final names. Sidecars and temporary files are left out, and
    // the output folder may not exist yet when the hook is first called.
    const auto copiesIn = [&] {
        int n = 0;
        if (fs::exists(out))
            for (const auto& name : namesIn(out))
                n += !name.ends_with(".xmp") && !name.starts_with(files::kTemporaryPrefix);
        return n;
    };
    int looked = 0;
    state.beforeItem = [&](std::size_t index) {
        // Read once, so that the comparisons below all use the same value.
        const int done = state.done;
        EXPECT_LE(done, static_cast<int>(index));
        std::lock_guard lock(state.mutex);
        // Each handled file has either left a copy in the folder or an entry in the errors. A copy
        // made visible before it is counted, or counted before it is visible, would break this
        // sum.
        EXPECT_EQ(done, copiesIn() + static_cast<int>(state.errors.size())) << index;
        // File 17 is the eighteenth, so its missing sidecar has to be reported from the moment
        // `done` reaches 18.
        EXPECT_EQ(state.sidecarErrors.size(), index > 17 && done > 17 ? 1u : 0u) << index;
        EXPECT_EQ(state.phase, "running");
        ++looked;
    };
    files::performRun(*store, order, state);
    // The hook is called for the two missing files as well.
    EXPECT_EQ(looked, count);
    EXPECT_EQ(state.phase, "finished");
    EXPECT_EQ(state.done, count);
    ASSERT_EQ(state.errors.size(), 2u);
    // The errors come in the order of the files, even though they are handled in batches.
    EXPECT_TRUE(state.errors[0].starts_with("f5.txt: ")) << state.errors[0];
    EXPECT_TRUE(state.errors[1].starts_with("f31.txt: ")) << state.errors[1];
    ASSERT_EQ(state.sidecarErrors.size(), 1u);
    EXPECT_TRUE(state.sidecarErrors[0].starts_with("f17.xmp: ")) << state.sidecarErrors[0];
    EXPECT_EQ(readFile(out / "same.txt"), "f24.txt");
    EXPECT_EQ(readFile(out / "same (2).txt"), "f25.txt");
    EXPECT_EQ(readFile(out / "new f3.xmp"), "f3.xmp");
    EXPECT_EQ(copiesIn(), count - 2);

    const auto outcome = test::undoRun(*store, state.runId);
    EXPECT_TRUE(outcome.errors.empty());
    // 298 copies and the sidecars of files 3 and 30. Undo counts sidecars, while `done` above does
    // not.
    EXPECT_EQ(outcome.undone, count - 2 + 2); // the copies and the two sidecars that followed
    EXPECT_FALSE(fs::exists(out));
}
