#pragma once

#include "documents/reader.hpp"
#include "naming/namer.hpp"
#include "protocol/json.hpp"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dw::engine {
class Context;
class SchemaSteps;
class Store;
} // namespace dw::engine

// The automatic set-up of a task: one question per file class of a batch, each
// answered with a naming template that is stored as the class's file rule.
namespace dw::engine::autosetup {

// The set-up state table (one schema step of the store).
void addSchemaSteps(SchemaSteps& steps);

// One naming choice of a class: a template of the engine's own tokens.
struct Option {
    std::string key;
    std::string label;
    std::string tmpl;
    std::string needs; // setting the option needs; "" for none
};

// The choices offered for a file class, with `separator` between tokens.
std::vector<Option> optionsFor(const std::string& classKey, const std::string& separator);

// A file of the batch that stands for its class.
struct Sample {
    documents::FileFacts facts;
    std::string relDir;
    std::shared_ptr<const documents::DocumentReading> reading; // null when it could not be read
};

// One class of the batch.
struct ClassGroup {
    std::string key;
    std::size_t count = 0; // files of the class in the batch
    std::optional<Sample> sample;
};

// The file classes of a batch in the order the task editor lists them, each
// with its first file read as the sample. An empty batch gives the common
// classes without samples.
std::vector<ClassGroup> classify(const std::vector<std::string>& paths);

// The name `options` give the sample, read and named as a plan names it; for
// a class without a sample, the template filled with the token examples.
std::string exampleName(const ClassGroup& group, const naming::NamingOptions& options);

// `options` with the class's rule replaced by `tmpl`.
naming::NamingOptions withClassTemplate(naming::NamingOptions options, const std::string& classKey,
                                        const std::string& tmpl);

// Token values of the sample (as a name would use them), over the catalogue's
// examples for tokens the sample has nothing for.
std::map<std::string, std::string> tokenExamples(const ClassGroup& group, const std::string& dateFormat);

// A user's template trimmed of blanks; throws MethodError when it is empty or
// holds a path separator, NUL or another control character, or is "." or "..".
std::string checkedTemplate(const std::string& tmpl, const std::string& classLabel);

// The task the set-up is for ("" when the library has none), and whether it
// is still due for it.
std::string setupTask(Context& context);
bool isDue(Context& context, const std::string& task);

// Throws MethodError unless `task` is the set-up's task.
void requireSetupTask(Context& context, const std::string& task);

// Records that the set-up of `task` was saved ("applied") or closed ("skipped").
void record(Context& context, const std::string& task, const std::string& outcome);
// "applied", "skipped" or "" for a task.
std::string recorded(Context& context, const std::string& task);
// Forgets every recorded set-up, so each is due again.
void reset(Context& context);

// The wire forms.
Json briefState(Context& context, const std::string& task);
Json fullState(Context& context, const std::string& task, const std::vector<std::string>& paths);
Json plan(Context& context, const std::string& task, const Json& answers, const Json& templates);
void apply(Context& context, const std::string& task, const Json& answers, const Json& templates);
void skip(Context& context, const std::string& task);

} // namespace dw::engine::autosetup
