#pragma once

#include "files/run.hpp"
#include "naming/template.hpp"
#include "outputs/mail_pieces.hpp"
#include "protocol/json.hpp"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dw::engine::outputs {

class MadeFiles;

// What a task asks a run to write besides the new names.
struct OutputOptions {
    MailOptions mail;
    Json triggers = Json::object(); // the review triggers in force
    bool tagByConfidence = false;   // `review_tag_by_confidence`
    bool report = false, reportPdf = true, reportCsv = false, reviewInReport = false;
    bool catalogue = false;
    std::string matter;
    std::string format = "csv"; // or "docx"
    std::vector<std::string> columns;

    // From a task's options (`report`, `catalogue_document`, the e-mail
    // switches…), the triggers in force and the naming separator and date
    // pattern.
    static OutputOptions from(const Json& config, const Json& triggers, const std::string& separator,
                              const std::string& dateFormat);
    // Whether a run has anything to do here.
    bool any() const;
};

// What the run's plan knew of one file.
struct ItemFacts {
    std::vector<std::string> reasons; // review trigger keys met, "undated" among them
    naming::TokenValues tokens;       // the file's token values, for catalogue columns
};

// The outputs of one run: called by the run after each file is placed and
// once after the last; every file written is journalled by `MadeFiles`.
class RunOutputs {
public:
    RunOutputs(OutputOptions options, std::vector<ItemFacts> facts);

    void placed(const files::RunItem& item, std::size_t index, const std::filesystem::path& final, MadeFiles& made);
    // `folder`: where the report and the catalogue go; `errors`: the run's.
    void finished(const files::RunOrder& order, const std::filesystem::path& folder,
                  const std::vector<std::string>& errors, MadeFiles& made);

    // Things the user should know that did not fail the run (a file system
    // without tags…); they are in the report too.
    std::vector<std::string> notes() const;

    // Adds to the run's output steps one that calls `outputs` and keeps it alive.
    static void attach(const std::shared_ptr<RunOutputs>& outputs, files::RunOrder& order);

private:
    struct Done {
        std::size_t index;
        std::string original, final;
    };
    struct Produced { // one row of the catalogue
        naming::TokenValues tokens;
        std::string file;
    };

    OutputOptions options_;
    std::vector<ItemFacts> facts_;
    std::vector<Done> done_;
    std::vector<Produced> produced_;
    std::vector<std::string> extracted_; // "name (attachment of x)"
    mutable std::mutex mutex_;
    std::vector<std::string> notes_;
};

} // namespace dw::engine::outputs
