#pragma once

#include "protocol/json.hpp"

namespace dw::engine {

class SchemaSteps;
class Store;

// Whether the first-run walkthrough is still to be shown, and the texts of
// its "Before you start" checks.
namespace onboarding {

void addSchemaSteps(SchemaSteps& steps);

// True until the walkthrough has been ended once (or again after a reset).
bool needed(Store& store);
// Records the walkthrough as ended, with the time (UTC).
void markDone(Store& store);
// Offers the walkthrough again on the next start.
void reset(Store& store);

// The settings text group "onboarding_checks": blurb and the two check rows.
Json checksGroup();

} // namespace onboarding
} // namespace dw::engine
