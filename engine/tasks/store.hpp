#pragma once

#include "protocol/json.hpp"

#include <optional>
#include <string>
#include <vector>

namespace dw::engine {
class Context;
class SchemaSteps;
class Store;
} // namespace dw::engine

// The task library kept in the engine's database: the shipped tasks (as
// shipped, or as the user changed them), the user's own, their order, the
// active task, favourites, use counts and recent uses.
namespace dw::engine::tasks {

// The schema step of the task library.
void addSchemaSteps(SchemaSteps& steps);

// A name as it will be stored: blanks trimmed at both ends. Throws MethodError
// for an empty, over-long or control-character name.
std::string checkedName(const std::string& name);
inline constexpr std::size_t kMaxNameLength = 100; // characters

struct TaskRecord {
    std::int64_t id = 0;
    std::string name;
    std::string shippedId; // "" for the user's own tasks
    std::string description;
    std::string category;
    Json options; // as it applies, secrets removed
    bool edited = false;
    bool favorite = false;
    std::int64_t useCount = 0;
    std::string modified;
    bool supplied() const { return !shippedId.empty(); }
};

class Library {
public:
    // Adds the shipped tasks the store does not hold yet.
    explicit Library(Store& store);

    std::vector<TaskRecord> tasks(); // library order
    std::optional<TaskRecord> find(const std::string& name);
    std::string active(); // "" only when the library is empty
    Json recentTasks();   // [{name, applied}], latest first

    // The keys every library reply carries, with `message`.
    Json reply(const std::string& message);
    // One task for the editor.
    Json detail(const std::string& name);

    // Each throws MethodError with a text for the user; names are exact.
    std::string create(); // the new task's name
    void apply(const std::string& name);
    void setFavorite(const std::string& name, bool favorite);
    void reset(const std::string& name);
    std::string rename(const std::string& name, const std::string& to); // the stored name
    std::string duplicate(const std::string& name);                     // the copy's name
    // The task's options become `options` as they stand (the editor sends the
    // whole dictionary): a key left out is gone.
    void update(const std::string& name, const Json& options);
    // A built-in task keeps the description it comes with.
    void setDescription(const std::string& name, const std::string& description);
    void remove(const std::string& name);

private:
    TaskRecord require(const std::string& name);
    std::string freeName(const std::string& base);
    std::int64_t nextPosition();
    bool nameTaken(const std::string& name);

    Store& store_;
};

// What naming reads: the options of a task (secrets removed), or nullopt for
// an unknown name; and the active task's name.
std::optional<Json> taskOptions(Context& context, const std::string& name);
std::string activeTaskName(Context& context);

// Local time now, "yyyy-MM-dd'T'HH:mm:ss".
std::string localTimestamp();

} // namespace dw::engine::tasks
