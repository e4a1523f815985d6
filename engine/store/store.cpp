/*
 * Wraps SQLite for the engine: opening the settings database, running statements, nesting
 * transactions and upgrading the schema. Store::open takes the folder lock before it touches the
 * database, then sets up the connection and runs migrate(), so a caller gets a store only once its
 * schema is current. SQLite failures become StoreError with the result code, which open() uses to
 * choose its wording; code 0 marks errors raised by this code itself. Transactions on a store
 * share its transactionDepth_, which decides between BEGIN and SAVEPOINT.
 */
#include "store/store.hpp"

#include "store/settings_dir.hpp"

#include <sqlite3.h>

#include <cerrno>
#include <iostream>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace dw::engine {

namespace fs = std::filesystem;

namespace {

// The handle is null when sqlite3_open_v2 could not even allocate a connection.
std::string errorText(sqlite3* db)
{
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// SQLite's words for a failure, or ours where its own do not say what to do.
std::string errorText(sqlite3* db, int code)
{
    if ((code & 0xff) == SQLITE_FULL)
        return Store::kFullText;
    return errorText(db);
}

bool isDamaged(int code)
{
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff gives 11, SQLITE_CORRUPT.
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite creates files 0644; the database is made 0600 up front, and its -wal
// and -shm files take the same mode from it.
void createPrivateFile(const fs::path& file)
{
    // Without O_TRUNC or O_EXCL an existing database keeps its content and mode. This must come
    // before SQLite opens the file, since closing any descriptor of a file drops the POSIX locks
    // the process holds on it.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), file.string());
    ::close(fd);
}

} // namespace

// ---- Statement

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db)
{
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, &tail);
    if (rc != SQLITE_OK)
        throw StoreError(errorText(db_) + " in: " + std::string(sql), rc);
    // SQL that is blank or only a comment prepares without error but yields no statement.
    if (!stmt_)
        throw StoreError("empty SQL statement");
    // For "SELECT 1; SELECT 2" the tail is " SELECT 2", which is refused; a tail of only blanks
    // and semicolons passes.
    std::string_view rest(tail, sql.data() + sql.size() - tail);
    if (rest.find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        // Finalised by hand, because the destructor does not run when a constructor throws.
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw StoreError("more than one SQL statement in: " + std::string(sql));
    }
}

Statement::~Statement()
{
    sqlite3_finalize(stmt_);
}

Statement::Statement(Statement&& other) noexcept
    : db_(std::exchange(other.db_, nullptr)), stmt_(std::exchange(other.stmt_, nullptr))
{}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(stmt_);
        db_ = std::exchange(other.db_, nullptr);
        stmt_ = std::exchange(other.stmt_, nullptr);
    }
    return *this;
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        throw StoreError(errorText(db_, rc), rc);
}

void Statement::checkParameterCount(int given) const
{
    // SQLite reads an unbound parameter as NULL, so too few values would otherwise go unnoticed.
    int expected = sqlite3_bind_parameter_count(stmt_);
    if (expected != given)
        throw StoreError("SQL statement takes " + std::to_string(expected) + " parameters, " + std::to_string(given) +
                         " given: " + sqlite3_sql(stmt_));
}

void Statement::bindNull(int index)
{
    check(sqlite3_bind_null(stmt_, index));
}

void Statement::bindInt(int index, std::int64_t value)
{
    check(sqlite3_bind_int64(stmt_, index, value));
}

void Statement::bindUnsigned(int index, std::uint64_t value)
{
    // SQLite integers are signed: 2^63 would be stored as the lowest negative number.
    if (value > static_cast<std::uint64_t>(INT64_MAX))
        throw StoreError("integer parameter " + std::to_string(index) + " does not fit in 64 signed bits");
    bindInt(index, static_cast<std::int64_t>(value));
}

void Statement::bindDouble(int index, double value)
{
    check(sqlite3_bind_double(stmt_, index, value));
}

void Statement::bindText(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may be gone by the time
    // step() runs, as with a temporary passed to Store::query().
    check(sqlite3_bind_text64(stmt_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

void Statement::bindBlob(int index, std::span<const std::uint8_t> value)
{
    // A zero-length blob still binds as a blob, not NULL.
    static const std::uint8_t empty = 0;
    // SQLite binds NULL when the data pointer is null, which an empty span may have, so an empty
    // value points at a dummy byte.
    const void* data = value.empty() ? &empty : value.data();
    check(sqlite3_bind_blob64(stmt_, index, data, value.size(), SQLITE_TRANSIENT));
}

bool Statement::step()
{
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The message belongs to the connection and later calls can replace it, so it is copied before
    // the reset.
    std::string text = errorText(db_, rc);
    sqlite3_reset(stmt_);
    throw StoreError(text, rc);
}

void Statement::run()
{
    while (step()) {}
}

void Statement::reset()
{
    sqlite3_reset(stmt_); // returns the last step's error, already reported
    // A reset alone keeps the old values. bind() relies on the reset too, as SQLite refuses to
    // bind while a statement is partway through its rows.
    sqlite3_clear_bindings(stmt_);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(stmt_);
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

std::int64_t Statement::getInt(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

double Statement::getDouble(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

std::string Statement::getText(int column) const
{
    // The text is fetched before its size, because sqlite3_column_text may convert the value and
    // the size must be that of the converted text. Using the size keeps embedded NUL characters.
    const auto* text = sqlite3_column_text(stmt_, column);
    int size = sqlite3_column_bytes(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)) : std::string();
}

Blob Statement::getBlob(int column) const
{
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    int size = sqlite3_column_bytes(stmt_, column);
    // SQLite gives a null pointer for a zero-length blob as well as for NULL; isNull() tells them
    // apart.
    return data ? Blob(data, data + size) : Blob();
}

std::optional<std::int64_t> Statement::getOptionalInt(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return getInt(column);
}

std::optional<std::string> Statement::getOptionalText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return getText(column);
}

// ---- Store

Store::Store(fs::path folder, FolderLock lock, sqlite3* db)
    : folder_(std::move(folder)), lock_(std::move(lock)), db_(db)
{}

Store::~Store()
{
    // If statements are still alive, close_v2 puts off the real close until the last one is
    // finalised.
    sqlite3_close_v2(db_);
}

std::unique_ptr<Store> Store::open(const fs::path& folderIn, const StoreOptions& options)
{
    fs::path folder = fs::absolute(folderIn).lexically_normal();
    if (!folder.has_filename() && folder.has_relative_path())
        folder = folder.parent_path();
    const std::string where = folder.string();

    try {
        ensureDirectory(folder);
    } catch (const std::system_error& e) {
        throw StoreError("Cannot create the settings folder " + where + ": " + e.code().message() + ".");
    }

    // Still a local here, so a throw before the Store exists releases the lock on the way out.
    FolderLock lock;
    FolderLock::Outcome outcome;
    try {
        outcome = lock.acquire(folder / kLockName, options.lockWait);
    } catch (const std::system_error& e) {
        throw StoreError("Cannot use the settings folder " + where + ": " + e.code().message() + ".");
    }
    // Busy has its own exception type, so a caller can tell a folder in use from a broken one.
    if (outcome == FolderLock::Outcome::Busy)
        throw StoreBusyError("Another Datewright engine is using the settings folder " + where + ".");

    const fs::path dbPath = folder / kDatabaseName;
    try {
        createPrivateFile(dbPath);
    } catch (const std::system_error& e) {
        throw StoreError("Cannot open the settings database " + dbPath.string() + ": " + e.code().message() + ".");
    }

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
        // A failed open usually still returns a handle; its message is read first, then the handle
        // is closed.
        std::string text = errorText(db);
        sqlite3_close(db);
        throw StoreError("Cannot open the settings database " + dbPath.string() + ": " + text + ".", rc);
    }
    sqlite3_extended_result_codes(db, 1);
    // From here the Store owns both connection and lock, so a throw below closes and releases
    // them.
    std::unique_ptr<Store> store(new Store(folder, std::move(lock), db));

    try {
        sqlite3_busy_timeout(db, static_cast<int>(options.busyTimeout.count()));
        auto mode = store->queryText("PRAGMA journal_mode = WAL");
        if (mode.value_or("") != "wal")
            std::cerr << "datewright-engine: the settings database cannot use WAL mode; journal mode is "
                      << mode.value_or("unknown") << '\n';
        // SQLite keeps this setting per connection and ignores it inside a transaction, so it is
        // set before migrate() begins one. The ON DELETE CASCADE from changes to runs depends on
        // it.
        store->exec("PRAGMA foreign_keys = ON");
        migrate(*store, options.migrations ? *options.migrations : storeMigrations());
    } catch (const StoreError& e) {
        // Code 0 covers migrate()'s own refusals, such as a database that is too new. A
        // std::logic_error for a badly numbered list is not caught here and passes through
        // unchanged.
        if (e.code() == 0)
            throw; // already a text for the user
        if (isDamaged(e.code()))
            throw StoreError("The settings database " + dbPath.string() + " is damaged: " + e.what() + ".", e.code());
        throw StoreError("Cannot open the settings database " + dbPath.string() + ": " + e.what() + ".", e.code());
    }
    return store;
}

std::unique_ptr<Store> Store::connect(std::chrono::milliseconds busyTimeout) const
{
    const fs::path dbPath = databasePath();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string text = errorText(db);
        sqlite3_close(db);
        throw StoreError("Cannot open the settings database " + dbPath.string() + ": " + text + ".", rc);
    }
    sqlite3_extended_result_codes(db, 1);
    std::unique_ptr<Store> store(new Store(folder_, FolderLock(), db));
    sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));
    store->exec("PRAGMA foreign_keys = ON");
    return store;
}

void Store::execScript(const std::string& sql)
{
    char* message = nullptr;
    // Stops at the first failing statement. Those before it keep their effect unless a transaction
    // surrounds the script, as in migrate().
    int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // SQLite may leave message null, hence the last fallback. The text is copied before
        // message is freed.
        std::string text = (rc & 0xff) == SQLITE_FULL ? errorText(db_, rc) : message ? message : errorText(db_);
        sqlite3_free(message);
        throw StoreError(text, rc);
    }
}

std::int64_t Store::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(db_);
}

int Store::changes() const
{
    return sqlite3_changes(db_);
}

int Store::schemaVersion()
{
    // A new database reports 0, so migrate() starts it at step 1.
    return static_cast<int>(queryInt("PRAGMA user_version").value_or(0));
}

std::optional<std::string> Store::getMeta(std::string_view key)
{
    return queryText("SELECT value FROM meta WHERE key = ?", key);
}

void Store::setMeta(std::string_view key, std::string_view value)
{
    exec("INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT (key) DO UPDATE SET value = excluded.value", key,
         value);
}

void Store::removeMeta(std::string_view key)
{
    exec("DELETE FROM meta WHERE key = ?", key);
}

// ---- Transaction

Transaction::Transaction(Store& store) : store_(store), depth_(store.transactionDepth_)
{
    // Savepoint names cannot be bound; they are made from the nesting depth only.
    store_.execScript(depth_ == 0 ? std::string("BEGIN IMMEDIATE") : "SAVEPOINT dw_" + std::to_string(depth_));
    // Raised only after SQLite accepts the statement; if that throws, no destructor runs and the
    // depth is still right. The first transaction has depth_ 0 and uses BEGIN IMMEDIATE, which
    // takes the write lock at once; one nested inside it has depth_ 1 and becomes savepoint dw_1.
    ++store_.transactionDepth_;
}

Transaction::~Transaction()
{
    if (open_)
        rollback();
}

void Transaction::commit()
{
    if (!open_)
        throw StoreError("transaction already ended");
    // With one nested transaction open the shared depth is 2, while the outer one expects 1, so
    // its commit is refused.
    if (store_.transactionDepth_ != depth_ + 1)
        throw StoreError("an inner transaction is still open");
    store_.execScript(depth_ == 0 ? std::string("COMMIT") : "RELEASE dw_" + std::to_string(depth_));
    // Cleared only after SQLite succeeds: if COMMIT throws, open_ stays true and the destructor
    // rolls back.
    open_ = false;
    --store_.transactionDepth_;
}

void Transaction::rollback() noexcept
{
    open_ = false;
    // Set to the depth at the start, not lowered by one, so the count is right whichever path
    // follows.
    store_.transactionDepth_ = depth_;
    // After some errors SQLite has already rolled back on its own.
    if (sqlite3_get_autocommit(store_.db_))
        return;
    try {
        if (depth_ == 0) {
            store_.execScript("ROLLBACK");
        } else {
            const std::string name = "dw_" + std::to_string(depth_);
            // ROLLBACK TO undoes the work but leaves the savepoint in place; RELEASE then removes
            // it.
            store_.execScript("ROLLBACK TO " + name + "; RELEASE " + name);
        }
    } catch (const std::exception& e) {
        // Only reported, since an exception leaving a noexcept function would end the process.
        std::cerr << "datewright-engine: rollback failed: " << e.what() << '\n';
    }
}

// ---- Schema

void migrate(Store& store, const std::vector<Migration>& migrations)
{
    // The whole list is checked before any step runs. The loop below relies on it, finding version
    // v at index v - 1.
    for (std::size_t i = 0; i < migrations.size(); ++i) {
        if (migrations[i].version != static_cast<int>(i) + 1 || !migrations[i].apply)
            throw std::logic_error("schema steps must be numbered 1, 2, 3… in order, each with a body");
    }
    const int latest = static_cast<int>(migrations.size());
    const int current = store.schemaVersion();
    if (current < 0)
        throw StoreError("The settings database " + store.databasePath().string() +
                         " is not a Datewright database (schema " + std::to_string(current) + ").");
    if (current > latest)
        throw StoreError("The settings database " + store.databasePath().string() +
                         " was made by a newer version of Datewright (schema " + std::to_string(current) +
                         "; this engine knows up to " + std::to_string(latest) + ").");

    // A database at version 3 with 8 known steps runs 4 to 8, each in its own transaction. If step
    // 6 throws, steps 4 and 5 stay, the version reads 5, and the next open resumes at 6.
    for (int version = current + 1; version <= latest; ++version) {
        Transaction tx(store);
        migrations[static_cast<std::size_t>(version - 1)].apply(store);
        // PRAGMA takes no bound parameters; the value is the step's own number.
        store.execScript("PRAGMA user_version = " + std::to_string(version));
        tx.commit();
    }
}

} // namespace dw::engine
