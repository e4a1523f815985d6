/*
 * Keeps tasks in a database table, one row each, and answers requests about them by name.
 * Constructing a Library seeds the table from the shipped list when that list has changed. A
 * shipped row holds NULL options until it is edited, and readRecord fills the gap from the library
 * on each read. Changes to an existing task look it up by name and then write by row id, and the
 * active task is also remembered by id, so a rename does not disturb it. The free functions at the
 * end serve callers that hold only a Context.
 */
#include "tasks/store.hpp"

#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "store/schema.hpp"
#include "store/store.hpp"
#include "tasks/library.hpp"
#include "tasks/options.hpp"
#include "texts/texts.hpp"

#include <ctime>
#include <functional>

namespace dw::engine::tasks {

namespace {

// Holds the row id of the active task as text, not its name, so Library::rename has nothing to
// update here.
constexpr const char* kActiveKey = "tasks.active";
constexpr const char* kSeededKey = "tasks.shipped";
constexpr std::size_t kRecentLimit = 10;

std::string inQuotes(const std::string& name)
{
    return "\u201c" + name + "\u201d";
}

// Counts UTF-8 characters rather than bytes by skipping continuation bytes, which have the form
// 10xxxxxx. "café" is five bytes but counts as four, so accented names get the same room as plain
// ones.
std::size_t characterCount(const std::string& text)
{
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

// Finds ASCII controls, DEL and the two-byte C1 controls. The no-break space, C2 A0, lies just
// past the C1 range and is let through.
bool hasControlCharacter(const std::string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return true;
        // U+0080 to U+009F, encoded as C2 80 … C2 9F.
        if (c == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F)
                return true;
        }
    }
    return false;
}

// At most `count` characters from the start, cut between two characters.
std::string leadingCharacters(const std::string& text, std::size_t count)
{
    // seen counts the characters begun so far, and the cut falls where character number count,
    // from zero, would begin. With "éa" and a count of 1, the é raises seen to 1, its second byte
    // is skipped, and the a at byte 2 stops the loop, giving "é" whole. A text with no more than
    // count characters comes back unchanged.
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == count)
            return text.substr(0, i);
    }
    return text;
}

std::string trimmedBlanks(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// Signature of the shipped set, so that seeding runs once per library version.
std::string shippedSignature()
{
    // Only the ids and their order feed the signature. A new description or option in the library
    // needs no seeding, because unedited rows read those live. Should the hash differ for any
    // other reason, seeding just runs again and skips the rows it finds.
    std::string ids;
    for (const auto& task : shippedTasks())
        ids += task.id + ",";
    return std::to_string(shippedTasks().size()) + ":" + std::to_string(std::hash<std::string>{}(ids));
}

Json entryOf(const TaskRecord& task)
{
    Json chips = Json::array();
    for (auto& chip : chipsFor(task.options))
        chips.push_back(chip);
    return {
        {"name", task.name},           {"description", task.description},
        {"category", task.category},   {"chips", chips},
        {"supplied", task.supplied()}, {"edited", task.edited},
        {"modified", task.modified},   {"favorite", task.favorite},
        {"use_count", task.useCount},  {"values", task.options},
    };
}

// readRecord fetches these columns by number, from id at 0 to modified at 8, so a change to this
// list must be matched there.
constexpr const char* kSelect = "SELECT id, name, shipped_id, description, category, options, favorite, use_count, "
                                "modified FROM tasks";

TaskRecord readRecord(Statement& row)
{
    TaskRecord task;
    task.id = row.getInt(0);
    task.name = row.getText(1);
    task.shippedId = row.getText(2);
    task.favorite = row.getInt(6) != 0;
    task.useCount = row.getInt(7);
    task.modified = row.getText(8);
    // NULL and an empty dictionary mean different things: NULL on a shipped row means as shipped,
    // while "{}" is an edit that set nothing. The optional keeps the two apart.
    const auto stored = row.getOptionalText(5);
    Json options;
    if (stored) {
        // Text that does not parse gives a discarded value instead of an exception, and the next
        // test turns it into an empty object. One damaged row therefore cannot stop the whole list
        // from loading.
        options = Json::parse(*stored, nullptr, /*allow_exceptions=*/false);
        if (!options.is_object())
            options = Json::object();
    }
    // A shipped row takes its description and category from the library, not from its own columns,
    // which seeding leaves empty. If the library no longer has the id, the row falls to the other
    // branch and is read from its columns alone.
    if (const ShippedTask* shipped = task.supplied() ? shippedTask(task.shippedId) : nullptr) {
        task.description = shipped->description;
        task.category = shipped->category;
        task.edited = stored.has_value() || task.name != shipped->name;
        task.options = withoutSecrets(stored ? options : shipped->options);
    } else {
        task.description = row.getText(3);
        task.category = row.getText(4);
        task.options = withoutSecrets(options);
    }
    return task;
}

} // namespace

// SQLite treats NULLs as distinct under UNIQUE, so any number of own tasks can leave shipped_id
// empty while each shipped id appears once at most. Positions are not unique, which is why the
// listings sort by id as well.
static void createSchema(Store& store)
{
    store.execScript("CREATE TABLE tasks ("
                     "  id           INTEGER PRIMARY KEY,"
                     "  name         TEXT NOT NULL UNIQUE,"
                     "  shipped_id   TEXT UNIQUE," // NULL for the user's own tasks
                     "  description  TEXT NOT NULL DEFAULT '',"
                     "  category     TEXT NOT NULL DEFAULT '',"
                     "  options      TEXT," // JSON; NULL for a shipped task as shipped
                     "  position     INTEGER NOT NULL,"
                     "  favorite     INTEGER NOT NULL DEFAULT 0,"
                     "  use_count    INTEGER NOT NULL DEFAULT 0,"
                     "  last_applied TEXT,"
                     "  applied_seq  INTEGER,"
                     "  modified     TEXT NOT NULL DEFAULT ''"
                     ");"
                     "CREATE INDEX tasks_by_position ON tasks(position);"
                     "CREATE INDEX tasks_by_use ON tasks(applied_seq);");
}

void addSchemaSteps(SchemaSteps& steps)
{
    steps.add(4, createSchema);
}

// Control characters are tested before trimming, so a tab at either end is refused and not quietly
// dropped. The length is measured after trimming, so outer spaces use up no room; spaces inside
// the name are kept.
std::string checkedName(const std::string& name)
{
    if (hasControlCharacter(name))
        throw MethodError("A task name cannot hold line breaks, tabs or other control characters.");
    std::string trimmed = trimmedBlanks(name);
    if (trimmed.empty())
        throw MethodError("Type a name for the task.");
    if (characterCount(trimmed) > kMaxNameLength)
        throw MethodError("A task name can be at most " + std::to_string(kMaxNameLength) + " characters long.");
    return trimmed;
}

std::string localTimestamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// Runs each time a Library is made, so the usual path is a single signature comparison. When the
// shipped set has changed, only missing ids are inserted; existing rows keep their names, edits
// and counts.
Library::Library(Store& store) : store_(store)
{
    const std::string signature = shippedSignature();
    if (store_.getMeta(kSeededKey) == signature)
        return;
    Transaction tx(store_);
    for (const auto& task : shippedTasks()) {
        if (store_.queryInt("SELECT id FROM tasks WHERE shipped_id = ?", task.id))
            continue;
        // If a user's task already has the shipped name, freeName numbers the new row.
        // Description, category and options stay unset so that readRecord goes on taking them from
        // the library.
        store_.exec("INSERT INTO tasks (name, shipped_id, position) VALUES (?, ?, ?)", freeName(task.name), task.id,
                    nextPosition());
    }
    // Written in the same transaction as the rows, so the signature is not stored ahead of the
    // tasks it vouches for.
    store_.setMeta(kSeededKey, signature);
    tx.commit();
}

std::vector<TaskRecord> Library::tasks()
{
    std::vector<TaskRecord> out;
    auto rows = store_.query(std::string(kSelect) + " ORDER BY position, id");
    while (rows.step())
        out.push_back(readRecord(rows));
    return out;
}

std::optional<TaskRecord> Library::find(const std::string& name)
{
    auto rows = store_.query(std::string(kSelect) + " WHERE name = ?", name);
    if (!rows.step())
        return std::nullopt;
    return readRecord(rows);
}

TaskRecord Library::require(const std::string& name)
{
    auto task = find(name);
    if (!task)
        throw MethodError("There is no task named " + inQuotes(name) + ".");
    return *task;
}

// The comparison is exact under SQLite's default collation, as is the UNIQUE constraint on the
// column: "letters" and "Letters" are two different names.
bool Library::nameTaken(const std::string& name)
{
    return store_.queryInt("SELECT id FROM tasks WHERE name = ?", name).has_value();
}

// Tries the plain name first and then counts from 2, so a second "New task" becomes "New task 2".
// The gap left by a deleted number is filled again.
std::string Library::freeName(const std::string& base)
{
    if (!nameTaken(base))
        return base;
    for (int n = 2;; ++n) {
        std::string candidate = base + " " + std::to_string(n);
        if (!nameTaken(candidate))
            return candidate;
    }
}

// The first row gets 0, because COALESCE turns the missing maximum into -1. It must be called anew
// for each insert, as the seeding loop does.
std::int64_t Library::nextPosition()
{
    return store_.queryInt("SELECT COALESCE(MAX(position), -1) + 1 FROM tasks").value_or(0);
}

// Falls back in three steps: the remembered id if its row still exists, then the shipped "auto"
// task, then the first task by position. Only an empty table gives an empty string.
std::string Library::active()
{
    if (auto id = store_.getMeta(kActiveKey)) {
        if (auto name = store_.queryText("SELECT name FROM tasks WHERE id = ?", *id))
            return *name;
    }
    if (auto autoTask = store_.queryText("SELECT name FROM tasks WHERE shipped_id = 'auto'"))
        return *autoTask;
    return store_.queryText("SELECT name FROM tasks ORDER BY position, id LIMIT 1").value_or("");
}

Json Library::recentTasks()
{
    Json out = Json::array();
    // Sorted by applied_seq and not by last_applied, whose text is exact only to the second and
    // follows the local clock, which can be set back. Tasks not yet applied have NULL and are left
    // out, and a task applied again moves to the front instead of appearing twice.
    auto rows = store_.query("SELECT name, last_applied FROM tasks WHERE applied_seq IS NOT NULL "
                             "ORDER BY applied_seq DESC LIMIT ?",
                             static_cast<std::int64_t>(kRecentLimit));
    while (rows.step())
        out.push_back({{"name", rows.getText(0)}, {"applied", rows.getText(1)}});
    return out;
}

Json Library::reply(const std::string& message)
{
    Json presets = Json::array();
    for (const auto& task : tasks())
        presets.push_back(entryOf(task));
    return {
        {"presets", presets},
        {"recent_tasks", recentTasks()},
        {"active", active()},
        {"message", message},
        {"section_labels", texts::sectionLabels()},
        {"defaults", defaults()},
    };
}

Json Library::detail(const std::string& name)
{
    TaskRecord task = require(name);
    Json out = entryOf(task);
    out["priority_labels"] = priorityLabels();
    return out;
}

std::string Library::create()
{
    Transaction tx(store_);
    const std::string name = freeName("New task");
    const Json options = {{"file_template", "{date} - {name}"}};
    store_.exec("INSERT INTO tasks (name, options, position, modified) VALUES (?, ?, ?, ?)", name, options.dump(),
                nextPosition(), localTimestamp());
    tx.commit();
    return name;
}

// Counts the use, gives the task the highest sequence number and makes it active, in one
// transaction. If the highest applied_seq so far is 3, this task gets 4. The modified time is left
// alone, since applying a task does not edit it.
void Library::apply(const std::string& name)
{
    Transaction tx(store_);
    TaskRecord task = require(name);
    store_.exec("UPDATE tasks SET use_count = use_count + 1, last_applied = ?, "
                "applied_seq = (SELECT COALESCE(MAX(applied_seq), 0) + 1 FROM tasks) WHERE id = ?",
                localTimestamp(), task.id);
    store_.setMeta(kActiveKey, std::to_string(task.id));
    tx.commit();
}

void Library::setFavorite(const std::string& name, bool favorite)
{
    TaskRecord task = require(name);
    store_.exec("UPDATE tasks SET favorite = ? WHERE id = ?", favorite, task.id);
}

void Library::reset(const std::string& name)
{
    Transaction tx(store_);
    TaskRecord task = require(name);
    const ShippedTask* shipped = task.supplied() ? shippedTask(task.shippedId) : nullptr;
    if (!shipped)
        throw MethodError(inQuotes(task.name) + " is one of your own tasks, so there is no original to restore.");
    // The shipped name comes back unless another task has taken it meanwhile.
    std::string restored = task.name;
    if (task.name != shipped->name && !nameTaken(shipped->name))
        restored = shipped->name;
    // NULL options make the row follow the library again. If another task holds the shipped name,
    // the current name stays, and readRecord still reports the task as edited because the names
    // differ.
    store_.exec("UPDATE tasks SET options = NULL, name = ?, modified = '' WHERE id = ?", restored, task.id);
    tx.commit();
}

std::string Library::rename(const std::string& name, const std::string& to)
{
    Transaction tx(store_);
    TaskRecord task = require(name);
    const std::string target = checkedName(to);
    // Saving an unchanged name must return before the check below, which would otherwise find this
    // very task and refuse it.
    if (target == task.name)
        return target;
    if (nameTaken(target))
        throw MethodError("There is already a task named " + inQuotes(target) + ". Choose another name.");
    store_.exec("UPDATE tasks SET name = ?, modified = ? WHERE id = ?", target, localTimestamp(), task.id);
    tx.commit();
    return target;
}

// The copy has no shipped_id, so it belongs to the user: it can be deleted, and later changes to
// the library do not reach it. For that reason the description, category and options in force now
// are written out in full.
std::string Library::duplicate(const std::string& name)
{
    Transaction tx(store_);
    TaskRecord task = require(name);
    // Room for " copy" and a number after it.
    const std::string copyName = freeName(leadingCharacters(task.name, kMaxNameLength - 9) + " copy");
    store_.exec("INSERT INTO tasks (name, description, category, options, position, modified) "
                "VALUES (?, ?, ?, ?, ?, ?)",
                copyName, task.description, task.category, task.options.dump(), nextPosition(), localTimestamp());
    tx.commit();
    return copyName;
}

// Replaces the whole dictionary; keys missing from the edit are gone, not merged with what was
// stored. An edit that equals the shipped options is stored as NULL, so a shipped task put back by
// hand follows the library again.
void Library::update(const std::string& name, const Json& edited)
{
    Transaction tx(store_);
    TaskRecord task = require(name);
    const Json options = withoutSecrets(edited);
    const ShippedTask* shipped = task.supplied() ? shippedTask(task.shippedId) : nullptr;
    if (shipped && options == withoutSecrets(shipped->options))
        store_.exec("UPDATE tasks SET options = NULL, modified = ? WHERE id = ?", localTimestamp(), task.id);
    else
        store_.exec("UPDATE tasks SET options = ?, modified = ? WHERE id = ?", options.dump(), localTimestamp(),
                    task.id);
    tx.commit();
}

void Library::setDescription(const std::string& name, const std::string& description)
{
    Transaction tx(store_);
    TaskRecord task = require(name);
    // A shipped task's description is read from the library, so one saved on its row would not be
    // shown; the call returns without an error.
    if (task.supplied() || task.description == description)
        return;
    store_.exec("UPDATE tasks SET description = ?, modified = ? WHERE id = ?", description, localTimestamp(), task.id);
    tx.commit();
}

void Library::remove(const std::string& name)
{
    Transaction tx(store_);
    TaskRecord task = require(name);
    if (task.supplied())
        throw MethodError(inQuotes(task.name) +
                          " comes with Datewright and cannot be deleted. Restore original brings back its settings.");
    // Must be asked before the DELETE: afterwards active() would no longer find the row and would
    // name its fallback instead.
    const bool wasActive = active() == task.name;
    store_.exec("DELETE FROM tasks WHERE id = ?", task.id);
    // The remembered id has to move on, because SQLite may give the id of a deleted row to a later
    // insert, and a new task would then become active by accident.
    if (wasActive) {
        // The shipped "Auto" takes over, else the first task left.
        auto next = store_.queryInt("SELECT id FROM tasks WHERE shipped_id = 'auto'");
        if (!next)
            next = store_.queryInt("SELECT id FROM tasks ORDER BY position, id LIMIT 1");
        if (next)
            store_.setMeta(kActiveKey, std::to_string(*next));
        else
            store_.removeMeta(kActiveKey);
    }
    tx.commit();
}

// Gives the options in force, as readRecord works them out: the shipped ones for an unedited
// shipped task, without secrets and without defaults for missing keys. An unknown name gives
// nullopt here, where Library::require would throw.
std::optional<Json> taskOptions(Context& context, const std::string& name)
{
    Library library(context.store());
    auto task = library.find(name);
    if (!task)
        return std::nullopt;
    return task->options;
}

std::string activeTaskName(Context& context)
{
    Library library(context.store());
    return library.active();
}

} // namespace dw::engine::tasks
