#pragma once

#include "protocol/json.hpp"

#include <string>
#include <vector>

// The tasks Datewright ships.
namespace dw::engine::tasks {

struct ShippedTask {
    std::string id; // stable across versions; names may change
    std::string name;
    std::string category;
    std::string description;
    Json options;                     // the option dictionary as shipped
    std::vector<std::string> classes; // document classes (doc_class) it is made for
    std::vector<std::string> kinds;   // file kinds it is made for
    std::string needs;                // "" or what must be set up first ("ai")
};

// In library order. Parsed once; names are unique.
const std::vector<ShippedTask>& shippedTasks();

// nullptr when no shipped task has that id.
const ShippedTask* shippedTask(const std::string& id);

// The evidence kinds a task can weigh, as {key, label, detail} dictionaries.
const Json& priorityLabels();

} // namespace dw::engine::tasks
