#pragma once

#include "store/store.hpp"

#include <functional>
#include <vector>

namespace dw::engine {

// The schema steps of every store this process opens. The store adds its own
// step; each feature adds the steps of the tables it owns, once, at start-up
// and before any store is opened. A version, once given to a step, is never
// given to another: settings folders hold the version they were brought to.
class SchemaSteps {
public:
    // Throws std::logic_error when `version` already has a step.
    void add(int version, std::function<void(Store&)> apply);
    // In version order.
    const std::vector<Migration>& list() const { return steps_; }

private:
    std::vector<Migration> steps_;
};

// The process's steps; Store::open uses them unless told otherwise.
SchemaSteps& schemaSteps();

} // namespace dw::engine
