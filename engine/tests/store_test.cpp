/*
 * Exercises the SQLite store from opening to schema upgrades, on real files in temporary folders.
 * Opening takes a lock on the folder, opens the database and runs the schema steps it has not had
 * yet; a failure on the way is expected as a StoreError with readable text that also releases the
 * lock. The statement and transaction tests share a fixture with one open store and a small table.
 * Because the lock allows one store per folder, a test that opens the same folder again first lets
 * go of the earlier store, unless the clash is what it tests.
 */
#include "store/schema.hpp"
#include "store/store.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <chrono>
#include <functional>
#include <thread>

#include <sys/file.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

namespace dw::engine {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Options with a short lock wait, so that a test that meets a held lock ends quickly. The schema
// steps stay at their default unless a test sets them.
StoreOptions quick(std::chrono::milliseconds lockWait = 200ms)
{
    StoreOptions options;
    options.lockWait = lockWait;
    return options;
}

// The StoreError text of a failed open; fails the test when the open succeeds.
std::string openError(const fs::path& folder, const StoreOptions& options = quick())
{
    // A store that does open is dropped at once, which frees its lock. Only StoreError is caught,
    // so an exception of another type reaches the test framework and fails the test there.
    try {
        Store::open(folder, options);
    } catch (const StoreError& e) {
        return e.what();
    }
    ADD_FAILURE() << "the store opened";
    return {};
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// ---- Opening

TEST(StoreOpen, FreshFolderGetsTheSchemaInWalMode)
{
    test::TempDir tmp;
    // Neither of the two folder levels exists yet, so opening has to create both.
    const fs::path folder = tmp / "cfg" / "Datewright";
    auto store = Store::open(folder, quick());

    EXPECT_EQ(store->folder(), folder);
    // Folder and database are open to their owner alone.
    EXPECT_EQ(test::permissions(folder), 0700u);
    EXPECT_EQ(test::permissions(folder / "datewright.db"), 0600u);
    EXPECT_TRUE(fs::exists(folder / "engine.lock"));
    // Steps are numbered from 1 without gaps, so the newest version equals the number of steps.
    EXPECT_EQ(store->schemaVersion(), static_cast<int>(storeMigrations().size()));
    EXPECT_GE(store->schemaVersion(), 1);
    // WAL mode is recorded in the database file, but foreign key checks are off by default in
    // SQLite and belong to the connection, so each open has to turn them on. Without them,
    // deleting a run would leave its changes behind, as their ON DELETE CASCADE would not act.
    EXPECT_EQ(store->queryText("PRAGMA journal_mode"), "wal");
    EXPECT_EQ(store->queryInt("PRAGMA foreign_keys"), 1);
}

TEST(StoreOpen, ReopeningKeepsDataAndSchema)
{
    test::TempDir tmp;
    {
        // The store goes out of scope at the end of the block; otherwise the second open would
        // wait for its lock and fail.
        auto store = Store::open(tmp.path(), quick());
        store->setMeta("first_run", "2024-05-01");
    }
    auto store = Store::open(tmp.path(), quick());
    EXPECT_EQ(store->getMeta("first_run"), "2024-05-01");
    EXPECT_EQ(store->schemaVersion(), static_cast<int>(storeMigrations().size()));
}

// One way in which a settings folder can be unusable, with the text the error must contain.
// prepare both creates the damage and returns the path, because the folder to open is not the
// temporary folder in each case.
struct BrokenFolder {
    const char* name;
    std::function<fs::path(const fs::path& tmp)> prepare; // returns the folder to open
    std::string errorPart;
};

// The test framework finds this by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const BrokenFolder& c, std::ostream* os)
{
    *os << c.name;
}

class StoreOpenFailure : public ::testing::TestWithParam<BrokenFolder> {};

TEST_P(StoreOpenFailure, GivesAClearTextNamingThePath)
{
    test::TempDir tmp;
    // The damage must be in place before the store is opened. The path is kept because the error
    // has to name it along with the reason.
    const fs::path folder = GetParam().prepare(tmp.path());
    const std::string error = openError(folder);
    EXPECT_TRUE(contains(error, GetParam().errorPart)) << error;
    EXPECT_TRUE(contains(error, folder.string())) << error;
}

// Each entry fails at a different stage: creating the folder, opening the database file, reading
// its content and comparing its version. The name of the entry becomes part of the test name, so
// it must be unique and valid there.
INSTANTIATE_TEST_SUITE_P(Store, StoreOpenFailure,
                         ::testing::Values(BrokenFolder{"FolderPathThroughAFile",
                                                        [](const fs::path& tmp) {
                                                            // A regular file stands where a parent folder is
                                                            // needed, so no folder can be created below it.
                                                            test::writeFile(tmp / "file", "x");
                                                            return tmp / "file" / "Datewright";
                                                        },
                                                        "Cannot create the settings folder"},
                                           BrokenFolder{"DatabaseIsAFolder",
                                                        [](const fs::path& tmp) {
                                                            fs::create_directory(tmp / "datewright.db");
                                                            return tmp;
                                                        },
                                                        "Cannot open the settings database"},
                                           BrokenFolder{"DatabaseIsGarbage",
                                                        [](const fs::path& tmp) {
                                                            // Long enough to be read as a database, but without
                                                            // the header that SQLite expects at the start.
                                                            test::writeFile(tmp / "datewright.db",
                                                                            std::string(8192, '\x5a'));
                                                            return tmp;
                                                        },
                                                        "is damaged"},
                                           BrokenFolder{"DatabaseFromANewerEngine",
                                                        [](const fs::path& tmp) {
                                                            // Uses SQLite directly, since the store would apply
                                                            // its own version. user_version is the number in
                                                            // which the store records its last schema step, and
                                                            // 999 lies far above the steps there are. The
                                                            // connection is closed before the store opens the
                                                            // file.
                                                            sqlite3* db = nullptr;
                                                            sqlite3_open((tmp / "datewright.db").c_str(), &db);
                                                            sqlite3_exec(db, "PRAGMA user_version = 999", nullptr,
                                                                         nullptr, nullptr);
                                                            sqlite3_close(db);
                                                            return tmp;
                                                        },
                                                        "newer version of Datewright"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreOpen, ReadOnlyFolderGivesAClearText)
{
    // Permission bits do not stop root, so the open would succeed and the test would prove
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    test::TempDir tmp;
    const fs::path folder = tmp / "ro";
    fs::create_directory(folder);
    // The owner may list and enter the folder but not write, so neither the lock file nor the
    // database can be created in it.
    fs::permissions(folder, fs::perms(0500));
    const std::string error = openError(folder);
    EXPECT_TRUE(contains(error, "Cannot use the settings folder " + folder.string())) << error;
}

TEST(StoreOpen, FailedOpenReleasesTheLock)
{
    test::TempDir tmp;
    test::writeFile(tmp / "datewright.db", "not a database, not at all, no header here, just text");
    // The folder is already locked when the damage is found, so this failure has a lock to give
    // back.
    EXPECT_TRUE(contains(openError(tmp.path()), "is damaged"));
    fs::remove(tmp / "datewright.db");
    // With no time to wait, a lock left over from the failed open would make this one fail at
    // once. The damaged file had to go first, or the open would fail for the old reason.
    EXPECT_NO_THROW(Store::open(tmp.path(), quick(0ms)));
}

// ---- The folder lock

TEST(StoreLock, SecondStoreWaitsThenFailsNamingTheFolder)
{
    // Both stores live in one process, so the lock must belong to the opened file and not to the
    // process, as is the case with flock.
    test::TempDir tmp;
    auto first = Store::open(tmp.path(), quick());

    const auto start = Clock::now();
    // Runs while first still holds the folder. The lower limit below shows that the whole 300 ms
    // were spent trying; the upper limit of 3 s leaves room for a slow machine.
    const std::string error = openError(tmp.path(), quick(300ms));
    const auto waited = Clock::now() - start;

    EXPECT_EQ(error, "Another Datewright engine is using the settings folder " + tmp.path().string() + ".");
    EXPECT_GE(waited, 300ms) << "it should retry for the whole wait";
    EXPECT_LT(waited, 3s);
    // The failed attempt must not disturb the lock or the connection of the store that was there
    // first.
    EXPECT_EQ(first->getMeta("anything"), std::nullopt) << "the first store still works";
}

TEST(StoreLock, ReleasedWhenTheStoreCloses)
{
    test::TempDir tmp;
    auto first = Store::open(tmp.path(), quick());
    first.reset();
    // A wait of zero shows that the lock is free as soon as reset returns.
    EXPECT_NO_THROW(Store::open(tmp.path(), quick(0ms)));
}

TEST(StoreLock, TakenOnceTheHolderLetsGoWithinTheWait)
{
    test::TempDir tmp;
    auto first = Store::open(tmp.path(), quick());
    // Lets go of the folder after 150 ms, while the main thread is already waiting for it. The
    // main thread does not touch first between here and the join, so the two never use the pointer
    // at once.
    std::thread closer([&first] {
        std::this_thread::sleep_for(150ms);
        first.reset();
    });
    const auto start = Clock::now();
    std::unique_ptr<Store> second;
    // The check does not end the test on failure, so the join below is still reached; destroying a
    // thread that was not joined would end the whole program.
    EXPECT_NO_THROW(second = Store::open(tmp.path(), quick(10s)));
    closer.join();
    // Well below the 10 s allowed, so the store took the lock soon after it became free and did
    // not sleep through the full wait.
    EXPECT_LT(Clock::now() - start, 5s);
}

TEST(StoreLock, HeldByAnotherProcess)
{
    test::TempDir tmp;
    const fs::path lockFile = tmp / "engine.lock";
    // Two pipes keep the processes in step: over ready the child says that it holds the lock, and
    // over release the parent tells it to finish. No sleeping is needed, so the order is certain.
    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);

    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child closes the pipe ends it does not use. If it kept its copy of the write end of
    // release, its own read would never see the end of the data. It leaves through _exit, so
    // destructors do not run and the temporary folder is not deleted under the parent.
    if (child == 0) {
        ::close(ready[0]);
        ::close(release[1]);
        int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT, 0600);
        // The same kind of lock on the same file as the store takes. It lasts until the child
        // ends, because the descriptor is never closed before that.
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            ::_exit(1);
        char c = 1;
        if (::write(ready[1], &c, 1) != 1)
            ::_exit(1);
        // Blocks until the parent closes its end of release; read then returns 0 and the child
        // exits.
        while (::read(release[0], &c, 1) > 0) {}
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    char c = 0;
    // Waits until the child holds the lock. The parent has closed its own write end of ready, so a
    // child that dies early makes read return 0 and fails the test instead of hanging it.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);

    EXPECT_TRUE(contains(openError(tmp.path()), "Another Datewright engine"));

    ::close(release[1]);
    // Closing release lets the child go, and waiting for it makes sure that it has ended and its
    // lock is gone before the next open.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    EXPECT_NO_THROW(Store::open(tmp.path(), quick(2s)));
}

// ---- Statements

class StoreSql : public ::testing::Test {
protected:
    // The folder is declared before the store, so it exists when the store opens and is removed
    // only after the store has closed.
    StoreSql() : store_(Store::open(dir_.path(), quick()))
    {
        // An ANY column in a STRICT table keeps each value in the type it was bound with. In an
        // ordinary table SQLite could convert it, which would hide a wrong binding.
        store_->execScript("CREATE TABLE t (id INTEGER PRIMARY KEY, v ANY) STRICT");
    }

    test::TempDir dir_;
    std::unique_ptr<Store> store_;
};

TEST_F(StoreSql, BoundValuesRoundTrip)
{
    // The length is given because the text holds a zero byte; built from the literal alone, the
    // string would end after three characters. The quotes and the DROP TABLE show that a bound
    // value is never read as SQL.
    const std::string withNul("a'b\0c\"; DROP TABLE t; --", 24);
    const Blob bytes = {0, 1, 255};
    std::optional<std::int64_t> none;
    std::optional<std::string> some = "x";

    store_->exec("INSERT INTO t (id, v) VALUES (?, ?)", 1, INT64_MAX);
    store_->exec("INSERT INTO t (id, v) VALUES (?, ?)", 2, -0.25);
    store_->exec("INSERT INTO t (id, v) VALUES (?, ?)", 3, withNul);
    store_->exec("INSERT INTO t (id, v) VALUES (?, ?)", 4, bytes);
    // SQLite stores NULL when a blob is bound with a null pointer, and an empty vector may hand
    // out just that. The stored type is therefore checked below, not only the length.
    store_->exec("INSERT INTO t (id, v) VALUES (?, ?)", 5, Blob{});
    store_->exec("INSERT INTO t (id, v) VALUES (?, ?)", 6, none);
    store_->exec("INSERT INTO t (id, v) VALUES (?, ?)", 7, some);
    store_->exec("INSERT INTO t (id, v) VALUES (?, ?)", 8, true);
    store_->exec("INSERT INTO t (id, v) VALUES (?, ?)", 9, "literal");
    store_->exec("INSERT INTO t (id, v) VALUES (?, ?)", 10, nullptr);
    // Unsigned types of other widths: 200 must arrive as the number 200, not as a character or a
    // negative value.
    store_->exec("INSERT INTO t (id, v) VALUES (?, ?)", std::uint64_t{11}, std::uint8_t{200});

    auto typeOf = [&](int id) { return store_->queryText("SELECT typeof(v) FROM t WHERE id = ?", id); };
    // Returns the statement already placed on its row, so each check reads the column while the
    // statement is still alive.
    auto row = [&](int id) {
        auto stmt = store_->query("SELECT v FROM t WHERE id = ?", id);
        EXPECT_TRUE(stmt.step());
        return stmt;
    };
    EXPECT_EQ(row(1).getInt(0), INT64_MAX);
    EXPECT_EQ(row(2).getDouble(0), -0.25);
    EXPECT_EQ(row(3).getText(0), withNul);
    EXPECT_EQ(row(4).getBlob(0), bytes);
    EXPECT_EQ(typeOf(5), "blob") << "an empty blob is not NULL";
    EXPECT_TRUE(row(6).isNull(0));
    EXPECT_EQ(row(7).getOptionalText(0), "x");
    EXPECT_EQ(row(8).getInt(0), 1);
    EXPECT_EQ(row(9).getText(0), "literal");
    EXPECT_EQ(row(10).getOptionalInt(0), std::nullopt);
    EXPECT_EQ(row(11).getInt(0), 200);
    // One row for each of the 11 inserts, so the table also survived the text with DROP TABLE in
    // it.
    EXPECT_EQ(store_->queryInt("SELECT count(*) FROM t"), 11) << "the text was stored, not run";
}

TEST_F(StoreSql, StatementsAreReusable)
{
    // One prepared statement runs five times, so run has to leave it ready for the next bind. The
    // values 0, 10, 20, 30 and 40 add up to 100, and the ids count from 1 to 5 in the empty table.
    auto insert = store_->prepare("INSERT INTO t (v) VALUES (?)");
    for (int i = 0; i < 5; ++i)
        insert.bind(i * 10).run();
    EXPECT_EQ(store_->queryInt("SELECT sum(v) FROM t"), 100);
    EXPECT_EQ(store_->lastInsertRowId(), 5);

    // Matches 20, 30 and 40, which become 21, 31 and 41. The query below, with its limit of 15,
    // leaves out 0 and 10 and so returns just these three.
    store_->exec("UPDATE t SET v = v + 1 WHERE v >= ?", 20);
    EXPECT_EQ(store_->changes(), 3);

    auto select = store_->query("SELECT v FROM t WHERE v > ? ORDER BY v", 15);
    std::vector<std::int64_t> seen;
    while (select.step())
        seen.push_back(select.getInt(0));
    EXPECT_EQ(seen, (std::vector<std::int64_t>{21, 31, 41}));
}

TEST_F(StoreSql, MisuseIsRefused)
{
    // SQLite would run this with NULL for the missing parameter, so the store itself has to
    // compare the counts.
    EXPECT_THROW(store_->exec("INSERT INTO t (id, v) VALUES (?, ?)", 1), StoreError) << "too few parameters";
    EXPECT_THROW(store_->exec("INSERT INTO t (v) VALUES (?)", 1, 2), StoreError) << "too many parameters";
    // SQLite compiles the first statement and hands back the rest unread, so without a check the
    // second would be dropped in silence.
    EXPECT_THROW(store_->exec("INSERT INTO t (v) VALUES (1); DROP TABLE t"), StoreError) << "two statements";
    EXPECT_THROW(store_->exec("SELEC 1"), StoreError);
    // 2 to the power of 63 is one more than the largest integer SQLite can hold; stored as it is,
    // it would come back negative.
    EXPECT_THROW(store_->exec("INSERT INTO t (v) VALUES (?)", std::uint64_t{1} << 63), StoreError);
    EXPECT_EQ(store_->queryInt("SELECT count(*) FROM t"), 0) << "nothing ran";
}

TEST_F(StoreSql, ConstraintFailureCarriesTheSqliteCode)
{
    store_->exec("INSERT INTO t (id, v) VALUES (1, 1)");
    try {
        store_->exec("INSERT INTO t (id, v) VALUES (1, 2)");
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const StoreError& e) {
        // SQLite can report an extended code with the basic one in its lowest byte. A repeated
        // primary key gives 1555, for example, and 1555 & 0xff is 19, which is SQLITE_CONSTRAINT.
        EXPECT_EQ(e.code() & 0xff, SQLITE_CONSTRAINT);
    }
}

// SQLite refuses to grow the file past max_page_count as it does on a full disk.
TEST_F(StoreSql, AFullDiskIsSaidInWords)
{
    const std::string big(1 << 20, 'x');
    // The three ways of writing: a single statement, a script and a prepared statement. Each has
    // to turn the SQLite error into the same words. The script uses zeroblob to reach the same
    // 1048576 bytes without a bound value.
    const std::vector<std::function<void()>> writes = {
        [&] { store_->exec("INSERT INTO t (v) VALUES (?)", big); },
        [&] { store_->execScript("INSERT INTO t (v) VALUES (zeroblob(1048576))"); },
        [&] { store_->prepare("INSERT INTO t (v) VALUES (?)").bind(big).run(); },
    };
    const auto pages = store_->queryInt("PRAGMA page_count");
    ASSERT_TRUE(pages);
    store_->queryInt("PRAGMA max_page_count = " + std::to_string(*pages));
    for (std::size_t i = 0; i < writes.size(); ++i) {
        SCOPED_TRACE("write " + std::to_string(i));
        try {
            // The store must stay usable after each failure, since the next write and the count at
            // the end run on the same connection.
            writes[i]();
            ADD_FAILURE() << "the write fitted";
        } catch (const StoreError& e) {
            EXPECT_STREQ(e.what(), "the disk that holds the settings folder is full");
            EXPECT_TRUE(e.diskFull());
        }
    }
    EXPECT_EQ(store_->queryInt("SELECT count(*) FROM t"), 0);
}

TEST_F(StoreSql, MetaValues)
{
    EXPECT_EQ(store_->getMeta("k"), std::nullopt);
    store_->setMeta("k", "one");
    // Setting a key again replaces its value.
    store_->setMeta("k", "two");
    // Empty text is a value of its own and must not read back as a missing key, which gives
    // nullopt.
    store_->setMeta("other", "");
    EXPECT_EQ(store_->getMeta("k"), "two");
    EXPECT_EQ(store_->getMeta("other"), "");
    store_->removeMeta("k");
    EXPECT_EQ(store_->getMeta("k"), std::nullopt);
    EXPECT_EQ(store_->getMeta("other"), "");
}

// ---- Transactions

TEST_F(StoreSql, TransactionCommitsOrRollsBack)
{
    {
        // Three endings of a transaction: committed, left without a commit, and left by an
        // exception. In the last two the destructor rolls back, so only row 1 remains.
        Transaction tx(*store_);
        store_->exec("INSERT INTO t (id, v) VALUES (1, 'kept')");
        tx.commit();
    }
    {
        Transaction tx(*store_);
        store_->exec("INSERT INTO t (id, v) VALUES (2, 'dropped')");
    }
    try {
        Transaction tx(*store_);
        store_->exec("INSERT INTO t (id, v) VALUES (3, 'dropped')");
        throw std::runtime_error("half-way");
    } catch (const std::runtime_error&) {}
    auto ids = store_->query("SELECT group_concat(id) FROM t");
    ASSERT_TRUE(ids.step());
    EXPECT_EQ(ids.getText(0), "1");
}

TEST_F(StoreSql, NestedTransactionsAreSavepoints)
{
    {
        Transaction outer(*store_);
        store_->exec("INSERT INTO t (id, v) VALUES (1, 'outer')");
        {
            // Left without a commit, so only the work since this inner transaction began is
            // undone; row 1 of the outer one stays.
            Transaction inner(*store_);
            store_->exec("INSERT INTO t (id, v) VALUES (2, 'inner rolled back')");
        }
        {
            Transaction inner(*store_);
            store_->exec("INSERT INTO t (id, v) VALUES (3, 'inner kept')");
            // Inner transactions must end before the outer one commits. The refusal changes
            // nothing: both commits that follow still succeed.
            EXPECT_THROW(outer.commit(), StoreError) << "the inner one is still open";
            inner.commit();
        }
        outer.commit();
    }
    // The rows are sorted in an inner query because group_concat promises no order by itself.
    EXPECT_EQ(store_->queryText("SELECT group_concat(id) FROM (SELECT id FROM t ORDER BY id)"), "1,3");

    {
        // An inner commit only joins its work to the outer transaction. The outer one is then
        // rolled back, and row 4 goes with it.
        Transaction outer(*store_);
        {
            Transaction inner(*store_);
            store_->exec("INSERT INTO t (id, v) VALUES (4, 'gone with the outer')");
            inner.commit();
        }
    }
    EXPECT_EQ(store_->queryInt("SELECT count(*) FROM t WHERE id = 4"), 0);

    // After the rollback a new transaction must start at the outermost level again. Rows 1, 3 and
    // 5 make the three counted at the end.
    Transaction again(*store_);
    store_->exec("INSERT INTO t (id, v) VALUES (5, 'after')");
    again.commit();
    EXPECT_EQ(store_->queryInt("SELECT count(*) FROM t"), 3);
}

// ---- Schema steps

std::vector<Migration> stepsWith(std::vector<Migration> extra)
{
    // Works on a copy of the engine's own steps and appends the extra ones, so their versions have
    // to continue from the last one there.
    std::vector<Migration> steps = storeMigrations();
    for (auto& m : extra)
        steps.push_back(std::move(m));
    return steps;
}

TEST(StoreSchema, NewStepsRunOnceInOrder)
{
    test::TempDir tmp;
    const int base = static_cast<int>(storeMigrations().size());
    int runs = 0;
    // The second step needs the table made by the first, so running them out of order would fail.
    // The counter is captured by reference and keeps counting over both opens.
    const auto steps = stepsWith({
        {base + 1,
         [&runs](Store& s) {
             ++runs;
             s.execScript("CREATE TABLE a (x)");
         }},
        {base + 2,
         [&runs](Store& s) {
             ++runs;
             s.execScript("INSERT INTO a VALUES (1)");
         }},
    });
    StoreOptions options = quick();
    // The options hold only a pointer, so the list must outlive each open that uses it.
    options.migrations = &steps;

    // The returned store is dropped at the end of the statement, which frees the folder for the
    // next open.
    Store::open(tmp.path(), options);
    EXPECT_EQ(runs, 2);
    auto store = Store::open(tmp.path(), options);
    EXPECT_EQ(runs, 2) << "steps already applied do not run again";
    EXPECT_EQ(store->schemaVersion(), base + 2);
    EXPECT_EQ(store->queryInt("SELECT count(*) FROM a"), 1);
}

TEST(StoreSchema, FailedStepLeavesThePreviousVersion)
{
    test::TempDir tmp;
    const int base = static_cast<int>(storeMigrations().size());
    // Kept apart because both lists below need the identical step: once before the failing one,
    // once as the last.
    const Migration createA{base + 1, [](Store& s) { s.execScript("CREATE TABLE a (x)"); }};
    const auto failing = stepsWith({
        createA,
        {base + 2,
         [](Store& s) {
             // Succeeds before the next statement fails, so table b shows whether a failed step is
             // undone as a whole.
             s.execScript("CREATE TABLE b (x)");
             s.execScript("INSERT INTO nowhere VALUES (1)");
         }},
    });
    StoreOptions options = quick();
    options.migrations = &failing;
    const std::string error = openError(tmp.path(), options);
    EXPECT_TRUE(contains(error, "Cannot open the settings database")) << error;
    EXPECT_TRUE(contains(error, "nowhere")) << error;

    // Ends at the step that worked. If its version had not been recorded, it would run again here
    // and fail because table a exists.
    const auto upToA = stepsWith({createA});
    options.migrations = &upToA;
    auto store = Store::open(tmp.path(), options);
    EXPECT_EQ(store->queryInt("PRAGMA user_version"), base + 1);
    EXPECT_EQ(store->queryInt("SELECT count(*) FROM sqlite_schema WHERE name = 'a'"), 1);
    EXPECT_EQ(store->queryInt("SELECT count(*) FROM sqlite_schema WHERE name = 'b'"), 0);
}

TEST(StoreSchema, StepsMustBeNumberedInOrder)
{
    test::TempDir tmp;
    const int base = static_cast<int>(storeMigrations().size());
    // Skips base + 1. A wrong list is a mistake in the program and not a problem with the folder,
    // hence logic_error where a broken folder gives StoreError.
    const auto gap = stepsWith({{base + 2, [](Store&) {}}});
    StoreOptions options = quick();
    options.migrations = &gap;
    EXPECT_THROW(Store::open(tmp.path(), options), std::logic_error);
}

// The engine's schema as the settings folders in use hold it: every object
// sqlite_schema lists, at the newest user_version.
constexpr const char* kSettingsFolderSchema = R"(12
index|changes_by_run|changes|CREATE INDEX changes_by_run ON changes(run_id, seq)
index|changes_by_target|changes|CREATE INDEX changes_by_target ON changes(target) WHERE state = 'done'
index|changes_pending|changes|CREATE INDEX changes_pending ON changes(state) WHERE state = 'pending'
index|changes_undoing|changes|CREATE INDEX changes_undoing ON changes(state) WHERE state = 'undoing'
index|runs_by_started|runs|CREATE INDEX runs_by_started ON runs(started)
index|sqlite_autoindex_ai_answers_1|ai_answers|
index|sqlite_autoindex_bookmarks_1|bookmarks|
index|sqlite_autoindex_media_titles_1|media_titles|
index|sqlite_autoindex_meta_1|meta|
index|sqlite_autoindex_places_1|places|
index|sqlite_autoindex_settings_1|settings|
index|sqlite_autoindex_tasks_1|tasks|
index|sqlite_autoindex_tasks_2|tasks|
index|sqlite_autoindex_warning_acknowledgements_1|warning_acknowledgements|
index|sqlite_autoindex_watch_folders_1|watch_folders|
index|tasks_by_position|tasks|CREATE INDEX tasks_by_position ON tasks(position)
index|tasks_by_use|tasks|CREATE INDEX tasks_by_use ON tasks(applied_seq)
index|watch_recent_by_path|watch_recent|CREATE INDEX watch_recent_by_path ON watch_recent(path, id)
table|ai_answers|ai_answers|CREATE TABLE ai_answers (  text_hash     TEXT NOT NULL,  model         TEXT NOT NULL,  title         TEXT NOT NULL,  correspondent TEXT NOT NULL,  type          TEXT NOT NULL,  asked         TEXT NOT NULL,  PRIMARY KEY (text_hash, model))
table|auto_setup|auto_setup|CREATE TABLE auto_setup (  task_id INTEGER PRIMARY KEY NOT NULL,  outcome TEXT NOT NULL,  recorded TEXT NOT NULL)
table|bookmarks|bookmarks|CREATE TABLE bookmarks (  position INTEGER PRIMARY KEY AUTOINCREMENT,  path     TEXT NOT NULL UNIQUE,  bookmark TEXT NOT NULL,  role     TEXT NOT NULL)
table|changes|changes|CREATE TABLE changes (  id INTEGER PRIMARY KEY,  run_id INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE,  seq INTEGER NOT NULL,  source TEXT NOT NULL,  target TEXT NOT NULL,  state TEXT NOT NULL,  error TEXT NOT NULL DEFAULT '',  date TEXT NOT NULL DEFAULT '',  date_source TEXT NOT NULL DEFAULT '',  confidence TEXT NOT NULL DEFAULT '',  doc_class TEXT NOT NULL DEFAULT '',  ts TEXT NOT NULL DEFAULT '',  kind TEXT NOT NULL DEFAULT '',  ai_model TEXT NOT NULL DEFAULT '',  content_hash TEXT,  src_dev INTEGER, src_ino INTEGER, src_size INTEGER, src_mtime_ns INTEGER)
table|insight_runs|insight_runs|CREATE TABLE insight_runs (run_id INTEGER PRIMARY KEY, summary TEXT NOT NULL)
table|media_titles|media_titles|CREATE TABLE media_titles (  query   TEXT PRIMARY KEY NOT NULL,  title   TEXT NOT NULL,  episode TEXT NOT NULL,  asked   TEXT NOT NULL)
table|meta|meta|CREATE TABLE meta (  key   TEXT PRIMARY KEY NOT NULL,  value TEXT NOT NULL)
table|onboarding_done|onboarding_done|CREATE TABLE onboarding_done (  id      INTEGER PRIMARY KEY CHECK (id = 1),  done_at TEXT NOT NULL)
table|places|places|CREATE TABLE places (  position TEXT PRIMARY KEY NOT NULL,  place    TEXT NOT NULL,  city     TEXT NOT NULL,  region   TEXT NOT NULL,  country  TEXT NOT NULL,  asked    TEXT NOT NULL)
table|runs|runs|CREATE TABLE runs (  id INTEGER PRIMARY KEY,  started TEXT NOT NULL,  finished TEXT NOT NULL DEFAULT '',  mode TEXT NOT NULL,  task TEXT NOT NULL DEFAULT '',  output TEXT NOT NULL DEFAULT '',  state TEXT NOT NULL,  undone INTEGER NOT NULL DEFAULT 0,  created_output INTEGER NOT NULL DEFAULT 0, handled INTEGER NOT NULL DEFAULT 0, live INTEGER NOT NULL DEFAULT 0, dated INTEGER NOT NULL DEFAULT 0)
table|settings|settings|CREATE TABLE settings (  key   TEXT PRIMARY KEY NOT NULL,  value TEXT NOT NULL)
table|sqlite_sequence|sqlite_sequence|CREATE TABLE sqlite_sequence(name,seq)
table|tasks|tasks|CREATE TABLE tasks (  id           INTEGER PRIMARY KEY,  name         TEXT NOT NULL UNIQUE,  shipped_id   TEXT UNIQUE,  description  TEXT NOT NULL DEFAULT '',  category     TEXT NOT NULL DEFAULT '',  options      TEXT,  position     INTEGER NOT NULL,  favorite     INTEGER NOT NULL DEFAULT 0,  use_count    INTEGER NOT NULL DEFAULT 0,  last_applied TEXT,  applied_seq  INTEGER,  modified     TEXT NOT NULL DEFAULT '')
table|warning_acknowledgements|warning_acknowledgements|CREATE TABLE warning_acknowledgements (  key             TEXT PRIMARY KEY NOT NULL,  acknowledged_at TEXT NOT NULL)
table|watch_folders|watch_folders|CREATE TABLE watch_folders ( path TEXT PRIMARY KEY, position INTEGER NOT NULL, enabled INTEGER NOT NULL DEFAULT 1, preset TEXT NOT NULL DEFAULT '', rename_count INTEGER NOT NULL DEFAULT 0)
table|watch_recent|watch_recent|CREATE TABLE watch_recent ( id INTEGER PRIMARY KEY, path TEXT NOT NULL, ts TEXT NOT NULL, old TEXT NOT NULL, new TEXT NOT NULL)
trigger|changes_counted_again|changes|CREATE TRIGGER changes_counted_again AFTER UPDATE OF state, date ON changes BEGIN UPDATE runs SET handled = handled - (OLD.state IN ('done', 'undone', 'undoing'))   + (NEW.state IN ('done', 'undone', 'undoing')),  live = live - (OLD.state = 'done') + (NEW.state = 'done'),  dated = dated - (OLD.state IN ('done', 'undone', 'undoing') AND OLD.date <> '')   + (NEW.state IN ('done', 'undone', 'undoing') AND NEW.date <> '') WHERE id = NEW.run_id; END
trigger|changes_counted_in|changes|CREATE TRIGGER changes_counted_in AFTER INSERT ON changes BEGIN UPDATE runs SET handled = handled + (NEW.state IN ('done', 'undone', 'undoing')),  live = live + (NEW.state = 'done'),  dated = dated + (NEW.state IN ('done', 'undone', 'undoing') AND NEW.date <> '') WHERE id = NEW.run_id; END
trigger|changes_counted_out|changes|CREATE TRIGGER changes_counted_out AFTER DELETE ON changes BEGIN UPDATE runs SET handled = handled - (OLD.state IN ('done', 'undone', 'undoing')),  live = live - (OLD.state = 'done'),  dated = dated - (OLD.state IN ('done', 'undone', 'undoing') AND OLD.date <> '') WHERE id = OLD.run_id; END
trigger|insight_runs_gone|runs|CREATE TRIGGER insight_runs_gone AFTER DELETE ON runs BEGIN DELETE FROM insight_runs WHERE run_id = OLD.id; END
trigger|insight_runs_stale_again|changes|CREATE TRIGGER insight_runs_stale_again AFTER UPDATE ON changes BEGIN DELETE FROM insight_runs WHERE run_id IN (OLD.run_id, NEW.run_id); END
trigger|insight_runs_stale_in|changes|CREATE TRIGGER insight_runs_stale_in AFTER INSERT ON changes BEGIN DELETE FROM insight_runs WHERE run_id = NEW.run_id; END
trigger|insight_runs_stale_out|changes|CREATE TRIGGER insight_runs_stale_out AFTER DELETE ON changes BEGIN DELETE FROM insight_runs WHERE run_id = OLD.run_id; END
)";

// Writes the schema in the form of the expected text above: the version on the first line, then
// type, name, table and SQL of each object. SQLite keeps the SQL largely as it was written, so
// even changed spacing in a step makes the comparison fail. Automatic indexes have no SQL, and
// their NULL is read as empty text, which is why their lines end with a bar.
std::string schemaText(Store& store)
{
    std::string text = std::to_string(store.schemaVersion()) + "\n";
    auto rows = store.query("SELECT type, name, tbl_name, sql FROM sqlite_schema ORDER BY type, name");
    while (rows.step())
        text += rows.getText(0) + "|" + rows.getText(1) + "|" + rows.getText(2) + "|" + rows.getText(3) + "\n";
    return text;
}

TEST(StoreSchema, EverySettingsFolderEndsWithTheSameSchema)
{
    // A fresh folder, and folders left at each earlier version and then
    // opened by this engine.
    const auto& all = storeMigrations();
    // At 0 no earlier open takes place, so all steps run on a fresh folder. At 3, for example, the
    // first open runs steps 1 to 3 and the second runs 4 to 12. A new step changes the expected
    // text and adds one more version at which a folder can be left.
    for (const int leftAt : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
        SCOPED_TRACE("left at version " + std::to_string(leftAt));
        test::TempDir tmp;
        if (leftAt > 0) {
            const std::vector<Migration> upTo(all.begin(), all.begin() + leftAt);
            StoreOptions options = quick();
            options.migrations = &upTo;
            // The store lives only within this statement, so its lock is gone when the folder is
            // opened again below.
            EXPECT_EQ(Store::open(tmp.path(), options)->schemaVersion(), leftAt);
        }
        auto store = Store::open(tmp.path(), quick());
        EXPECT_EQ(schemaText(*store), kSettingsFolderSchema);
    }
}

TEST(StoreSchema, StepsAreKeptInVersionOrderAndEachVersionOnce)
{
    SchemaSteps steps;
    std::vector<int> ran;
    // Added out of order on purpose. Adding only records a step; the functions run when a store is
    // opened with the list. The version is copied into each function because the loop variable is
    // gone by then.
    for (const int version : {3, 1, 2})
        steps.add(version, [&ran, version](Store&) { ran.push_back(version); });
    std::vector<int> versions;
    for (const auto& step : steps.list())
        versions.push_back(step.version);
    EXPECT_EQ(versions, (std::vector<int>{1, 2, 3}));
    // A version that is already there is refused, and the count below shows that the list did not
    // grow.
    EXPECT_THROW(steps.add(2, [](Store&) {}), std::logic_error);
    EXPECT_EQ(steps.list().size(), 3u);

    test::TempDir tmp;
    StoreOptions options = quick();
    // Points into steps, which therefore has to outlive the open. The list replaces the engine's
    // own steps, so this folder gets only these three.
    options.migrations = &steps.list();
    Store::open(tmp.path(), options);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

} // namespace
} // namespace dw::engine
