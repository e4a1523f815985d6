#pragma once

#include "store/folder_lock.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace dw::engine {

// A store failure. Texts from Store::open are meant for the user; code() is the
// SQLite result code (0 when the failure did not come from SQLite).
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& text, int code = 0) : std::runtime_error(text), code_(code) {}
    int code() const { return code_; }
    bool diskFull() const { return (code_ & 0xff) == 13; } // SQLITE_FULL

private:
    int code_;
};

// The settings folder's lock is held by another engine.
class StoreBusyError : public StoreError {
public:
    using StoreError::StoreError;
};

class Store;

// One schema step. `apply` runs inside a transaction together with the update
// of PRAGMA user_version, so a step either lands whole or not at all.
struct Migration {
    int version;
    std::function<void(Store&)> apply;
};

// The steps added to schemaSteps() (store/schema.hpp), in version order.
const std::vector<Migration>& storeMigrations();

struct StoreOptions {
    // For engine.lock held by another engine. That engine keeps the folder for
    // its whole life, so waiting only delays the refusal.
    std::chrono::milliseconds lockWait{0};
    std::chrono::milliseconds busyTimeout{5000};        // SQLite's own busy handler
    const std::vector<Migration>* migrations = nullptr; // nullptr: storeMigrations()
};

using Blob = std::vector<std::uint8_t>;

namespace detail {
template <class T> struct IsOptional : std::false_type {};
template <class T> struct IsOptional<std::optional<T>> : std::true_type {};
template <class> inline constexpr bool kUnsupported = false;
} // namespace detail

// A prepared statement. Parameters are bound by position (1-based in SQLite,
// given in order to bind()). Move-only; finalised on destruction.
class Statement {
public:
    Statement(sqlite3* db, std::string_view sql); // one statement; throws StoreError
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Resets the statement and binds all parameters at once; the count must
    // match the SQL's. Accepts integers, bool, floating point, strings,
    // Blob / std::span<const std::uint8_t>, nullptr, std::nullopt and std::optional<T>.
    template <class... Args> Statement& bind(const Args&... args)
    {
        reset();
        checkParameterCount(static_cast<int>(sizeof...(Args)));
        int index = 1;
        (bindValue(index++, args), ...);
        return *this;
    }

    template <class T> void bindValue(int index, const T& value)
    {
        using U = std::remove_cvref_t<T>;
        if constexpr (std::is_same_v<U, std::nullptr_t> || std::is_same_v<U, std::nullopt_t>) {
            bindNull(index);
        } else if constexpr (detail::IsOptional<U>::value) {
            if (value)
                bindValue(index, *value);
            else
                bindNull(index);
        } else if constexpr (std::is_same_v<U, bool>) {
            bindInt(index, value ? 1 : 0);
        } else if constexpr (std::is_integral_v<U> && std::is_unsigned_v<U> && sizeof(U) >= sizeof(std::int64_t)) {
            bindUnsigned(index, static_cast<std::uint64_t>(value));
        } else if constexpr (std::is_integral_v<U>) {
            bindInt(index, static_cast<std::int64_t>(value));
        } else if constexpr (std::is_floating_point_v<U>) {
            bindDouble(index, static_cast<double>(value));
        } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
            bindText(index, std::string_view(value));
        } else if constexpr (std::is_convertible_v<const U&, std::span<const std::uint8_t>>) {
            bindBlob(index, std::span<const std::uint8_t>(value));
        } else {
            static_assert(detail::kUnsupported<U>, "unsupported SQL parameter type");
        }
    }

    void bindNull(int index);
    void bindInt(int index, std::int64_t value);
    void bindUnsigned(int index, std::uint64_t value); // throws past INT64_MAX
    void bindDouble(int index, double value);
    void bindText(int index, std::string_view value);
    void bindBlob(int index, std::span<const std::uint8_t> value);

    bool step();  // true when a row is ready, false when done
    void run();   // steps to completion, for statements that return no rows
    void reset(); // ready to run again; bindings are cleared

    int columnCount() const;
    bool isNull(int column) const;
    std::int64_t getInt(int column) const;
    double getDouble(int column) const;
    std::string getText(int column) const; // NULL reads as ""
    Blob getBlob(int column) const;
    std::optional<std::int64_t> getOptionalInt(int column) const;
    std::optional<std::string> getOptionalText(int column) const;

    sqlite3_stmt* handle() const { return stmt_; }

private:
    void checkParameterCount(int given) const;
    void check(int rc) const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
};

// The engine's SQLite database, `datewright.db` in the settings folder, held
// under an exclusive lock on `engine.lock` beside it. One thread at a time.
class Store {
public:
    static constexpr const char* kDatabaseName = "datewright.db";
    static constexpr const char* kLockName = "engine.lock";
    // The text of a write refused because the disk is full.
    static constexpr const char* kFullText = "the disk that holds the settings folder is full";

    // Creates the folder (0700) when missing, takes the lock, opens the
    // database in WAL mode and brings its schema up to date. Throws StoreError
    // with a text for the user.
    static std::unique_ptr<Store> open(const std::filesystem::path& folder, const StoreOptions& options = {});

    ~Store();

    // Another connection to the same database, for another thread. It holds no
    // lock of its own and must not outlive this store. Throws StoreError.
    std::unique_ptr<Store> connect(std::chrono::milliseconds busyTimeout = std::chrono::milliseconds(5000)) const;

    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path databasePath() const { return folder_ / kDatabaseName; }

    Statement prepare(std::string_view sql) { return Statement(db_, sql); }

    template <class... Args> Statement query(std::string_view sql, const Args&... args)
    {
        Statement stmt(db_, sql);
        stmt.bind(args...);
        return stmt;
    }

    // Runs one statement with bound parameters.
    template <class... Args> void exec(std::string_view sql, const Args&... args) { query(sql, args...).run(); }

    // First column of the first row; nullopt when there is no row or it is NULL.
    template <class... Args> std::optional<std::int64_t> queryInt(std::string_view sql, const Args&... args)
    {
        auto stmt = query(sql, args...);
        return stmt.step() ? stmt.getOptionalInt(0) : std::nullopt;
    }
    template <class... Args> std::optional<std::string> queryText(std::string_view sql, const Args&... args)
    {
        auto stmt = query(sql, args...);
        return stmt.step() ? stmt.getOptionalText(0) : std::nullopt;
    }

    // Several statements without parameters (schema steps).
    void execScript(const std::string& sql);

    std::int64_t lastInsertRowId() const;
    int changes() const; // rows changed by the last statement

    int schemaVersion();

    std::optional<std::string> getMeta(std::string_view key);
    void setMeta(std::string_view key, std::string_view value);
    void removeMeta(std::string_view key);

    sqlite3* handle() const { return db_; }

private:
    friend class Transaction;
    Store(std::filesystem::path folder, FolderLock lock, sqlite3* db);

    std::filesystem::path folder_;
    FolderLock lock_; // released after the database is closed
    sqlite3* db_ = nullptr;
    int transactionDepth_ = 0;
};

// A transaction, or a savepoint when one is already open. Rolled back on
// destruction unless committed; nested ones must end innermost first.
class Transaction {
public:
    explicit Transaction(Store& store);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    void rollback() noexcept;

    Store& store_;
    int depth_;
    bool open_ = true;
};

// Brings the database from PRAGMA user_version up to the last step of the
// list. Refuses a database newer than the list. Exposed for tests.
void migrate(Store& store, const std::vector<Migration>& migrations);

} // namespace dw::engine
