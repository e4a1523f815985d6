/*
 * Runs one PDF utility at a time on a background thread and reports its progress as JSON.
 * ToolRequest::parse checks the parameters, ToolSlot::start builds a ToolJob from them, and its
 * thread goes through runOne for each file or runMerge once. Results are made in a scratch folder
 * and reach the user's folder only through publish, which records them in the journal. phase_,
 * done_, detail_ and results_ are shared with status() under mutex_, while cancel_ is checked
 * between steps. A file that fails gets a note, and the job goes on with the next.
 */
#include "pdftools/pdf_tool.hpp"

#include "files/journal.hpp"
#include "files/publish.hpp"
#include "naming/safe_name.hpp"
#include "pdf/pdf.hpp"
#include "protocol/method_error.hpp"
#include "store/store.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace fs = std::filesystem;

namespace dw::engine::pdftools {

namespace {

// A new entry also needs its branch in runOne, and in parse if it takes arguments, since the
// catalogue alone decides which names parse accepts.
struct Utility {
    const char* op;
    const char* label;
    const char* description;
    const char* suffix; // of the output's name
};

const std::vector<Utility>& catalogue()
{
    static const std::vector<Utility> list = {
        {"compress", "Compress", "Makes PDFs smaller, down to a size you give.", " - compressed"},
        {"merge", "Merge", "Joins PDFs into one, in the order chosen.", ""},
        {"flatten", "Flatten", "Draws form fields and notes into the pages.", " - flattened"},
        {"watermark", "Watermark", "Lays a text across every page.", " - watermarked"},
        {"unlock", "Unlock", "Removes the password from a PDF you can open.", " - unlocked"},
        {"encrypt", "Encrypt", "Protects PDFs with a password (AES-256).", " - encrypted"},
    };
    return list;
}

// The result points into the static catalogue and stays valid. runOne uses it without a null test
// because parse refuses unknown names.
const Utility* find(const std::string& op)
{
    for (const auto& u : catalogue())
        if (op == u.op)
            return &u;
    return nullptr;
}

// Counts 1024 * 1024 bytes as one MB, as the limit in runOne does: 1572864 bytes read "1.5 MB".
std::string megabytes(std::uintmax_t bytes)
{
    char out[32];
    std::snprintf(out, sizeof out, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return out;
}

void wipe(std::string& secret)
{
    std::fill(secret.begin(), secret.end(), '\0');
    secret.clear();
}

} // namespace

Json utilities()
{
    Json list = Json::array();
    for (const auto& u : catalogue())
        list.push_back({{"op", u.op}, {"label", u.label}, {"description", u.description}, {"task", ""}});
    return list;
}

ToolRequest::~ToolRequest()
{
    wipe(password);
}

ToolRequest ToolRequest::parse(const Json& params)
{
    ToolRequest r;
    const auto op = params.find("op");
    if (op == params.end() || !op->is_string() || !find(op->get<std::string>()))
        throw MethodError("There is no such PDF utility.");
    r.op = op->get<std::string>();
    const auto paths = params.find("paths");
    if (paths == params.end() || !paths->is_array())
        throw MethodError("Choose the PDF files to work on.");
    // Empty entries are dropped rather than refused, and the counts below see only what is left:
    // merging "" and a.pdf leaves one path and fails the test for two.
    for (const Json& p : *paths) {
        if (!p.is_string())
            throw MethodError("Every entry of 'paths' must be a text.");
        if (!p.get<std::string>().empty())
            r.paths.emplace_back(p.get<std::string>());
    }
    if (r.paths.empty())
        throw MethodError("Choose the PDF files to work on.");
    // Static, so that the reference args stays valid when the parameters hold no object of that
    // name.
    static const Json none = Json::object();
    const auto argsAt = params.find("args");
    const Json& args = argsAt != params.end() && argsAt->is_object() ? *argsAt : none;
    const auto arg = [&](const char* key) { return args.find(key); };
    if (r.op == "compress") {
        const auto m = arg("max_mb");
        if (m == args.end() || !m->is_number_integer() || m->get<long long>() <= 0)
            throw MethodError("Give the size to compress to as a whole number of MB above 0.");
        // The bound of 2^20 MB also keeps the conversion to bytes in runOne small: at most 2^40,
        // far from overflowing.
        if (m->get<long long>() > 1024 * 1024)
            throw MethodError("That size is larger than any PDF this can compress.");
        r.maxMb = m->get<long long>();
    } else if (r.op == "watermark") {
        // safeText only decides whether something usable is there; the text is kept as it was
        // given.
        const auto t = arg("text");
        if (t == args.end() || !t->is_string() || naming::safeText(t->get<std::string>()).empty())
            throw MethodError("Give the text of the watermark.");
        r.text = t->get<std::string>();
    } else if (r.op == "unlock" || r.op == "encrypt") {
        const auto p = arg("password");
        if (p == args.end() || !p->is_string() || p->get<std::string>().empty())
            throw MethodError("Give the password.");
        r.password = p->get<std::string>();
    } else if (r.op == "merge" && r.paths.size() < 2) {
        throw MethodError("Choose at least two PDF files to merge.");
    }
    return r;
}

// --- the job ------------------------------------------------------------------

ToolJob::ToolJob(std::unique_ptr<Store> connection, ToolRequest request, PageHook hook)
    : connection_(std::move(connection)), request_(std::move(request)), hook_(std::move(hook))
{
    // If no folder can be made, scratch_ stays empty and work() reports it, so the constructor
    // does not throw for it.
    std::string pattern = (fs::temp_directory_path() / "datewright-tool-XXXXXX").string();
    if (::mkdtemp(pattern.data()))
        scratch_ = pattern;
    // Started last, because work() reads scratch_ from its first step.
    thread_ = std::thread([this] { work(); });
}

ToolJob::~ToolJob()
{
    // The order matters: the thread is told to stop and waited for before the folder it writes in
    // is removed. The wait lasts until the current step ends, and flattening, for one, does not
    // ask whether to stop.
    cancel_ = true;
    if (thread_.joinable())
        thread_.join();
    std::error_code ec;
    if (!scratch_.empty())
        fs::remove_all(scratch_, ec);
}

bool ToolJob::keepGoing(int pagesDone)
{
    // A call with 0 only asks whether to go on and must not overwrite the detail shown.
    if (pagesDone > 0) {
        {
            std::lock_guard lock(mutex_);
            detail_ = "Page " + std::to_string(pagesDone);
        }
        // Called after the lock is released, so that a hook which asks for status() does not block
        // on mutex_.
        if (hook_)
            hook_(pagesDone);
    }
    return !cancel_;
}

Json ToolJob::status() const
{
    std::lock_guard lock(mutex_);
    // op and paths are not changed once the thread runs; work() wipes only the password. done
    // counts failed files too, so it reaches the total even when some could not be handled.
    Json reply = {{"phase", phase_},
                  {"op", request_.op},
                  {"done", done_},
                  {"total", static_cast<int>(request_.paths.size())},
                  {"detail", detail_}};
    // The results appear once the job has ended; until then work() collects them in a local array
    // without the lock.
    if (phase_ != "working")
        reply["results"] = results_;
    return reply;
}

bool ToolJob::finished() const
{
    std::lock_guard lock(mutex_);
    return phase_ != "working";
}

void ToolJob::work()
{
    Json results = Json::array();
    std::string error;
    try {
        if (scratch_.empty())
            throw pdf::PdfError("There is no working folder for the PDF utility.");
        if (request_.op == "merge") {
            results.push_back(runMerge());
        } else {
            for (const auto& input : request_.paths) {
                if (cancel_)
                    break;
                {
                    std::lock_guard lock(mutex_);
                    detail_ = input.filename().string();
                }
                results.push_back(runOne(input));
                std::lock_guard lock(mutex_);
                ++done_;
            }
        }
    } catch (const std::exception& e) {
        // front() exists because parse refuses an empty list. Without this catch an exception
        // leaving the thread would end the whole program.
        results.push_back({{"path", request_.paths.front().string()}, {"ok", false}, {"note", e.what()}});
    }
    // A finished job stays in the slot for status() until the next one starts, so the password is
    // wiped now and not only with the request.
    wipe(request_.password);
    // runId_ is still 0 when nothing was published, and then there is no run to close.
    if (runId_ != 0) {
        try {
            files::Journal(*connection_).endRun(runId_, cancel_ ? "cancelled" : "finished");
        } catch (const std::exception&) {
            // The run is settled as interrupted at the next start.
        }
    }
    // Results and phase change under one lock, so a reader that sees the job ended also finds its
    // results. This comes after the journal is closed, because finished() allows the next job to
    // start.
    std::lock_guard lock(mutex_);
    results_ = std::move(results);
    phase_ = cancel_ ? "cancelled" : "finished";
    detail_.clear();
}

fs::path ToolJob::publish(const fs::path& made, const fs::path& beside, const std::string& name)
{
    // The last check before the user's folder is touched; after it the file is published even if a
    // stop arrives.
    if (cancel_)
        throw pdf::PdfCancelled();
    files::Journal journal(*connection_);
    // The run begins with the first file published and is shared by the later ones, so a job in
    // which every file fails leaves no run behind.
    if (runId_ == 0)
        runId_ = journal.beginRun("in_place", "", "", false);
    const files::Folder folder = files::Folder::open(beside.parent_path());
    return files::publishCreated(made, folder, name, journal, runId_, seq_);
}

namespace {

std::string outputName(const fs::path& input, const char* suffix)
{
    return naming::finishName(input.stem().string() + suffix, ".pdf", "Document");
}

} // namespace

Json ToolJob::runOne(const fs::path& input)
{
    const std::string shown = input.filename().string();
    Json result = {{"path", input.string()}, {"ok", false}, {"note", ""}, {"output", ""}};
    // Sets the note and returns the result with ok still false, since ok becomes true only after
    // publish has succeeded.
    const auto fail = [&](const std::string& note) {
        result["note"] = note;
        return result;
    };
    std::error_code ec;
    if (!fs::is_regular_file(input, ec))
        return fail(shown + " is not a file that can be read.");
    const std::string op = request_.op;
    // done_ rises after each file, so the names run 0.pdf, 1.pdf and so on without clashing. Only
    // this thread writes it during the run, so it is read without the lock.
    const fs::path work = scratch_ / (std::to_string(done_) + ".pdf");
    try {
        // This holds for "encrypt" too: a file that already has a password is not given a second
        // one.
        if (op != "unlock" && pdf::isEncrypted(input))
            return fail(shown + " is protected by a password; unlock it first.");
        std::string done;
        if (op == "encrypt") {
            // Printing stays allowed and the lock is off, so the password is the only restriction
            // asked for.
            pdf::encrypt(input, work, {request_.password, true, false});
            done = "protected with a password";
        } else if (op == "unlock") {
            if (!pdf::isEncrypted(input))
                return fail(shown + " has no password to remove.");
            pdf::unlock(input, work, request_.password);
            done = "unlocked";
        } else if (op == "flatten") {
            pdf::flatten(input, work);
            done = "flattened";
        } else if (op == "watermark") {
            pdf::watermark(input, work, request_.text);
            done = "watermarked";
        } else if (op == "compress") {
            // 10 MB are 10485760 bytes. A file of exactly that size counts as small enough and is
            // left alone.
            const auto limit = static_cast<std::uintmax_t>(request_.maxMb) * 1024 * 1024;
            const auto before = fs::file_size(input);
            if (before <= limit)
                return fail(shown + " is already smaller than " + std::to_string(request_.maxMb) +
                            " MB; it was left as it is.");
            // While Ghostscript runs, the page count passed is 0, so there is no progress to show
            // and the callback only answers whether to stop.
            const bool fits = pdf::fitSize(input, work, limit, [this](int) { return !cancel_; });
            const auto after = fs::file_size(work);
            // Recompressing can make a file larger, and such a result is not published. Missing
            // the limit is not a failure in itself: from 12 MB with a limit of 10, a result of 11
            // MB is still published, and the note says so.
            if (after >= before)
                return fail(shown + " could not be made any smaller.");
            const fs::path final = publish(work, input, outputName(input, find(op)->suffix));
            result["ok"] = true;
            result["output"] = final.string();
            result["note"] = shown +
                             (fits ? " was compressed from "
                                   : " could not get under " + std::to_string(request_.maxMb) +
                                         " MB; the smallest version, down from ") +
                             megabytes(before) + (fits ? " to " : ", is ") + megabytes(after) + ", as " +
                             final.filename().string() + ".";
            return result;
        }
        const fs::path final = publish(work, input, outputName(input, find(op)->suffix));
        result["ok"] = true;
        result["output"] = final.string();
        result["note"] = shown + " was " + done + " as " + final.filename().string() + ".";
    } catch (const pdf::PdfCancelled&) {
        return fail(shown + ": stopped.");
    } catch (const pdf::PdfError& e) {
        return fail(e.what());
    } catch (const files::FileError& e) {
        return fail(shown + ": " + e.what());
    } catch (const fs::filesystem_error& e) {
        return fail(shown + ": " + e.code().message() + ".");
    }
    // The other ways out leave their work file in scratch_, which the destructor removes.
    fs::remove(work, ec);
    return result;
}

Json ToolJob::runMerge()
{
    const fs::path& first = request_.paths.front();
    Json result = {{"path", first.string()}, {"ok", false}, {"note", ""}, {"output", ""}};
    std::error_code ec;
    // The inputs are all checked before the merge starts, so one unreadable file stops it before
    // anything is made.
    for (const auto& input : request_.paths) {
        if (!fs::is_regular_file(input, ec)) {
            result["note"] = input.filename().string() + " is not a file that can be read; nothing was merged.";
            return result;
        }
    }
    const fs::path work = scratch_ / "merged.pdf";
    try {
        for (const auto& input : request_.paths)
            if (pdf::isEncrypted(input)) {
                result["note"] = input.filename().string() + " is protected by a password; unlock it first.";
                return result;
            }
        pdf::merge(request_.paths, work, [this](int pages) { return keepGoing(pages); });
        // Counted in the merged file itself, so the note tells what was really written.
        const int pages = pdf::pageCount(work);
        // The merged file goes into the folder of the first input, wherever the others lie.
        const fs::path final = publish(work, first, "Merged.pdf");
        {
            std::lock_guard lock(mutex_);
            // The inputs are done together, so the count goes from 0 to the total in one step.
            done_ = static_cast<int>(request_.paths.size());
        }
        result["ok"] = true;
        result["output"] = final.string();
        result["note"] = std::to_string(request_.paths.size()) + " files (" + std::to_string(pages) +
                         " pages) were merged into " + final.filename().string() + ".";
    } catch (const pdf::PdfCancelled&) {
        result["note"] = "The merge was stopped; nothing was written.";
    } catch (const pdf::PdfError& e) {
        result["note"] = std::string(e.what()) + " Nothing was merged.";
    } catch (const files::FileError& e) {
        result["note"] = std::string("Merged.pdf: ") + e.what();
    }
    fs::remove(work, ec);
    return result;
}

// --- the slot -------------------------------------------------------------------

ToolSlot& toolSlot()
{
    // Made at the first call and shared by the whole process, which is what limits it to one job
    // at a time.
    static ToolSlot slot;
    return slot;
}

void ToolSlot::start(std::unique_ptr<Store> connection, ToolRequest request, PageHook hook)
{
    // A finished job does not block a new one, but its results are lost once the new one starts.
    if (job_ && !job_->finished())
        throw MethodError("A PDF utility is still running; wait for it to finish.");
    // Destroying the old job first joins its thread, which may still be returning after it
    // reported its end, and removes its scratch folder before the new job begins.
    job_.reset();
    job_ = std::make_unique<ToolJob>(std::move(connection), std::move(request), std::move(hook));
}

Json ToolSlot::status() const
{
    // Before the first job the same keys are given with empty values, so a caller can read them
    // without a special case.
    if (!job_)
        return {{"phase", "idle"}, {"op", ""}, {"done", 0}, {"total", 0}, {"detail", ""}};
    return job_->status();
}

void ToolSlot::cancel()
{
    if (job_)
        job_->cancel();
}

} // namespace dw::engine::pdftools
