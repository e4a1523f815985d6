/*
 * Carries out a run's optional extras: colour tags, files taken out of e-mails, a report and a
 * catalogue. OutputOptions::from reads the settings once, and attach hooks a Step into the run
 * order. The step calls placed for a file that has reached its final name and finished at the end
 * of the run. placed tags the file, writes its mail pieces beside it and gathers rows; finished
 * turns those rows into documents, so it depends on the placed calls having come first. Everything
 * written goes through MadeFiles and is journalled.
 */
#include "outputs/run_outputs.hpp"

#include "dating/civil_date.hpp"
#include "dating/metadata_dates.hpp"
#include "naming/safe_name.hpp"
#include "outputs/made_files.hpp"
#include "outputs/report_pdf.hpp"
#include "outputs/tables.hpp"
#include "outputs/tags.hpp"

#include <ctime>
#include <iostream>

namespace fs = std::filesystem;

namespace dw::engine::outputs {

namespace {

// A missing key, a value of another type and an `o` that is no object all give the fallback. Only
// a real JSON boolean counts, so the string "true" does not.
bool flag(const Json& o, const char* key, bool fallback = false)
{
    const auto it = o.is_object() ? o.find(key) : o.end();
    return it != o.end() && it->is_boolean() ? it->get<bool>() : fallback;
}

std::string text(const Json& o, const char* key)
{
    const auto it = o.is_object() ? o.find(key) : o.end();
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Returns a reference into `o`, or to a static empty object that lives as long as the program.
// Lookups can thus be chained without null checks, but `o` must outlive the result.
const Json& dict(const Json& o, const char* key)
{
    static const Json empty = Json::object();
    const auto it = o.is_object() ? o.find(key) : o.end();
    return it != o.end() && it->is_object() ? *it : empty;
}

std::string today()
{
    return dating::toIso(dating::localStamp(std::time(nullptr)).date);
}

// An unknown key is returned as it is, by reference, so the caller's string must outlive the
// result.
const std::string& triggerText(const std::string& key)
{
    static const std::map<std::string, std::string> texts = {{"undated", "no date found"},
                                                             {"locked", "locked or encrypted"},
                                                             {"duplicate", "same content as another file"},
                                                             {"damaged", "partly unreadable"},
                                                             {"non_english", "not in English"},
                                                             {"sensitive", "holds personal identifiers"}};
    const auto it = texts.find(key);
    return it == texts.end() ? key : it->second;
}

std::string joined(const std::vector<std::string>& parts, const char* glue)
{
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : glue) + p;
    return out;
}

} // namespace

// Tolerates missing or mistyped settings: each falls back to off or empty. The exception is the
// report's PDF, which is on unless set to false.
OutputOptions OutputOptions::from(const Json& config, const Json& triggers, const std::string& separator,
                                  const std::string& dateFormat)
{
    OutputOptions o;
    o.mail.attachments = flag(config, "extract_attachments");
    o.mail.nestedAsEml = flag(dict(config, "save_nested_msg_as_eml"), "enabled");
    o.mail.splitThreads = flag(config, "split_threads");
    o.mail.attTemplate = text(config, "att_template");
    o.mail.separator = separator;
    o.mail.dateFormat = dateFormat;
    // Anything but an object becomes an empty one, so later lookups in `triggers` can rely on its
    // type.
    o.triggers = triggers.is_object() ? triggers : Json::object();
    o.tagByConfidence = flag(config, "review_tag_by_confidence");
    const Json& report = dict(config, "report");
    o.report = flag(report, "enabled");
    o.reportPdf = flag(report, "pdf", true);
    o.reportCsv = flag(report, "csv");
    o.reviewInReport = flag(config, "review_in_report");
    const Json& cat = dict(config, "catalogue_document");
    o.catalogue = flag(cat, "enabled");
    o.matter = text(cat, "matter");
    // Every value other than "docx" means CSV.
    o.format = text(cat, "format") == "docx" ? "docx" : "csv";
    if (const auto it = cat.find("columns"); it != cat.end() && it->is_array())
        for (const Json& c : *it)
            if (c.is_string() && !c.get<std::string>().empty())
                o.columns.push_back(c.get<std::string>());
    return o;
}

// Tells whether the options leave anything to do. A report counts only with at least one format
// chosen, and a catalogue only with at least one column.
bool OutputOptions::any() const
{
    // Colouring by confidence applies to the `undated` trigger alone, so without that key in the
    // settings it has no effect.
    bool tags = tagByConfidence && triggers.contains("undated");
    for (const auto& [key, t] : triggers.items())
        tags = tags || (flag(t, "enabled") && !text(t, "tag_color").empty());
    return mail.attachments || mail.splitThreads || tags || (report && (reportPdf || reportCsv)) ||
           (catalogue && !columns.empty());
}

RunOutputs::RunOutputs(OutputOptions options, std::vector<ItemFacts> facts)
    : options_(std::move(options)), facts_(std::move(facts))
{}

// Handles one file at its final path. `index` is the file's place in the run order and also
// selects its entry in `facts_`; an index past the end is treated as a file with no reasons and no
// tokens.
void RunOutputs::placed(const files::RunItem& item, std::size_t index, const fs::path& final, MadeFiles& made)
{
    // Named, not a temporary, because `facts` may refer to it for the whole call.
    const ItemFacts none;
    const ItemFacts& facts = index < facts_.size() ? facts_[index] : none;
    // Keeps the index so that finished can find the file's run item and reasons again.
    done_.push_back({index, item.source.filename().string(), final.filename().string()});

    // Colour tags of the triggers the file met.
    std::vector<std::string> colours;
    bool listed = true;
    for (const auto& key : facts.reasons) {
        // Reasons whose trigger is unknown or switched off affect neither the tags nor the
        // catalogue.
        const auto t = options_.triggers.find(key);
        if (t == options_.triggers.end() || !flag(*t, "enabled"))
            continue;
        std::string colour = text(*t, "tag_color");
        // The colour for the date's confidence replaces the trigger's own colour.
        if (key == "undated" && options_.tagByConfidence)
            colour = confidenceColour(item.facts.confidence);
        if (!colour.empty())
            colours.push_back(colour);
        // One enabled trigger without its `catalogue` flag is enough to keep the file out. With
        // two triggers met, one allowing and one not, the file is left out; a file that met none
        // stays listed.
        listed = listed && flag(*t, "catalogue"); // a flagged file is catalogued where its triggers say so
    }
    for (const auto& colour : colours) {
        // The tag is journalled before it is set, then confirmed or failed by the outcome. A tag
        // that was already there is recorded as failed, so the journal does not claim it as this
        // run's change.
        const std::int64_t change = made.journal().intendTag(made.runId(), made.nextSeq(), final, colour);
        const TagOutcome tagged = addTag(final, colour);
        if (tagged.added)
            made.journal().confirm(change, final);
        else
            made.journal().fail(change, tagged.note.value_or("It had the tag already."));
        if (tagged.note) {
            // notes() takes the same lock, so notes can be read from another thread while files
            // are being placed.
            std::lock_guard lock(mutex_);
            notes_.push_back(*tagged.note);
            std::cerr << *tagged.note << '\n';
        }
    }
    if (listed)
        produced_.push_back({facts.tokens, final.filename().string()});

    // The e-mail's parts, beside it.
    MailOptions mail = options_.mail;
    // The options are copied because the fallback date differs from file to file.
    mail.fallbackDate = item.facts.date;
    // Reads the mail at its final path, since the file has already been placed. For a file that is
    // no mail, or with the mail options off, the list is empty.
    for (MailPiece& piece : mailPieces(final, mail)) {
        const fs::path written = made.write(final.parent_path(), piece.name, piece.bytes);
        // Uses the name the piece really got, which may be a numbered form of the one asked for.
        extracted_.push_back(written.filename().string() + " (" + piece.what + " of " + final.filename().string() +
                             ")");
        naming::TokenValues tokens;
        if (const auto d = dating::parseIso(piece.date))
            tokens["date"] = dating::format(*d,
                                            options_.mail.dateFormat.empty() ? "yyyy-MM-dd" : options_.mail.dateFormat);
        tokens["name"] = piece.ownName;
        // Only attachments take these values from the mail's tokens; for a message piece the
        // columns stay empty.
        for (const char* key : {"sender", "subject", "title", "folder"})
            if (const auto it = facts.tokens.find(key); it != facts.tokens.end() && piece.what == "attachment")
                tokens[key] = it->second;
        produced_.push_back({std::move(tokens), written.filename().string()});
    }
}

// Writes the report and the catalogue into `folder` from what placed gathered. The two are
// independent, and each is skipped if its options leave nothing to write.
void RunOutputs::finished(const files::RunOrder& order, const fs::path& folder, const std::vector<std::string>& errors,
                          MadeFiles& made)
{
    const std::string date = today();
    if (options_.report && (options_.reportPdf || options_.reportCsv)) {
        const Row header = {"Original", "New name", "Date", "Source", "Confidence", "Review"};
        std::vector<Row> rows;
        std::vector<Row> flagged;
        for (const Done& d : done_) {
            // `d.index` is the position in the whole order, not in `done_`, which holds placed
            // files only.
            const files::RunItem& item = order.items[d.index];
            std::vector<std::string> why;
            if (d.index < facts_.size())
                for (const auto& key : facts_[d.index].reasons)
                    why.push_back(triggerText(key));
            rows.push_back({d.original, d.final, item.facts.date, item.facts.dateSource, item.facts.confidence,
                            why.empty() ? "" : "yes"});
            if (!why.empty())
                flagged.push_back({d.final, joined(why, "; ")});
        }
        // A copy taken under the lock; `this->` is needed because the local variable hides the
        // method.
        std::vector<std::string> notes = this->notes();
        std::vector<std::string> summary = {order.mode == "copy" ? "Copied into " + order.output.string()
                                                                 : "Renamed in place",
                                            std::to_string(done_.size()) + " of " + std::to_string(order.items.size()) +
                                                " files placed, " + std::to_string(errors.size()) + " failed, " +
                                                std::to_string(extracted_.size()) + " files taken out of e-mails."};
        // The task goes in front, so it is the first line below the title.
        if (!order.task.empty())
            summary.insert(summary.begin(), "Task: " + order.task);
        std::vector<ReportSection> sections = {{"Files", header, rows}};
        if (options_.reviewInReport)
            sections.push_back({"Flagged for review", {"File", "Why"}, flagged});
        // An empty header makes reportPdf set the section as plain lines, each taken from the
        // first cell of its row.
        const auto lines = [](const std::string& title, const std::vector<std::string>& items) {
            ReportSection s{title, {}, {}};
            for (const auto& i : items)
                s.rows.push_back({i});
            return s;
        };
        if (!extracted_.empty())
            sections.push_back(lines("Taken out of e-mails", extracted_));
        if (!errors.empty())
            sections.push_back(lines("Failed", errors));
        if (!notes.empty())
            sections.push_back(lines("Notes", notes));
        const std::string stem = "Datewright report " + date;
        if (options_.reportPdf)
            made.write(folder, naming::finishName(stem, ".pdf", "Report"), reportPdf(stem, summary, sections));
        if (options_.reportCsv) {
            // The CSV has no sections, so the reasons go into an extra last column instead.
            Row csvHeader = header;
            csvHeader.push_back("Why");
            std::vector<Row> csvRows;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                Row r = rows[i];
                std::vector<std::string> why;
                // Row i belongs to `done_[i]`, as both were filled in the same order. With
                // reviewInReport off the column remains but is blank, so the table keeps its
                // shape.
                if (options_.reviewInReport && done_[i].index < facts_.size())
                    for (const auto& key : facts_[done_[i].index].reasons)
                        why.push_back(triggerText(key));
                r.push_back(joined(why, "; "));
                csvRows.push_back(std::move(r));
            }
            made.write(folder, naming::finishName(stem, ".csv", "Report"), csvTable(csvHeader, csvRows));
        }
    }
    if (options_.catalogue && !options_.columns.empty()) {
        std::vector<Row> rows;
        for (const Produced& p : produced_) {
            Row r;
            for (const auto& column : options_.columns) {
                // A column named after a token the file lacks gives an empty cell, so each row has
                // as many cells as there are columns.
                const auto it = p.tokens.find(column);
                r.push_back(it != p.tokens.end() ? it->second : std::string());
            }
            rows.push_back(std::move(r));
        }
        // Without a matter the title is "Catalogue" and the date, such as "Catalogue 2024-03-05".
        // Only the file name is made from the cleaned text; the title inside the .docx stays as
        // entered.
        const std::string title = options_.matter.empty() ? "Catalogue " + date : options_.matter;
        const std::string stem = naming::safeText(title);
        if (options_.format == "docx")
            made.write(folder, naming::finishName(stem, ".docx", "Catalogue"),
                       docxTable(title, options_.columns, rows));
        else
            made.write(folder, naming::finishName(stem, ".csv", "Catalogue"), csvTable(options_.columns, rows));
    }
}

std::vector<std::string> RunOutputs::notes() const
{
    std::lock_guard lock(mutex_);
    return notes_;
}

namespace {

// The run's output step of `RunOutputs`.
class Step final : public files::OutputStep {
public:
    explicit Step(std::shared_ptr<RunOutputs> outputs) : outputs_(std::move(outputs)) {}

    void placed(const files::Placed& file) override
    {
        // A new MadeFiles for each call is enough, because the sequence counter is the run's own
        // and is passed by reference, so numbering continues across calls.
        MadeFiles made(file.journal, file.runId, file.seq);
        outputs_->placed(file.item, file.index, file.final, made);
    }

    void finished(const files::RunEnd& end) override
    {
        // With no folder given there is nowhere to put a report or catalogue, so neither is
        // written.
        if (!end.folder)
            return;
        MadeFiles made(end.journal, end.runId, end.seq);
        outputs_->finished(end.order, *end.folder, end.errors, made);
    }

private:
    std::shared_ptr<RunOutputs> outputs_;
};

} // namespace

// Takes the shared pointer, not just the object, so the caller can keep its own copy and read
// notes() after the order is gone.
void RunOutputs::attach(const std::shared_ptr<RunOutputs>& outputs, files::RunOrder& order)
{
    order.outputs.push_back(std::make_shared<Step>(outputs));
}

} // namespace dw::engine::outputs
