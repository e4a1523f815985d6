/*
 * Reads the runs and changes tables of the store and shapes them into JSON replies, rows and path
 * lists that describe past runs. A period key is first turned into a start time, which the queries
 * compare with the start of the run, so a change belongs to the period of its run whatever its own
 * time. The rows then pass through shared helpers that word renames, copies, made files and tags
 * differently. Whether a file is still there is asked of the disk during the call, not of the
 * journal. Only clearing the history writes to the store.
 */
#include "history/history.hpp"

#include "store/store.hpp"

#include <charconv>
#include <ctime>
#include <filesystem>
#include <set>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace dw::engine::history {

namespace {

// Local time without an offset. The fields have fixed widths and run from year to second, so
// comparing two such texts as strings follows the clock.
std::string localText(std::time_t t)
{
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
    return buf;
}

// Steps back in days of 86400 seconds: 7 days are 604800 seconds. Across a daylight saving change
// the resulting wall-clock time is therefore shifted by the size of that change.
std::string daysAgo(int days)
{
    return localText(std::time(nullptr) - static_cast<std::time_t>(days) * 86400);
}

std::string nameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

// Uses lstat, so a symbolic link counts as present even when its target is gone. Any failure of
// the call, such as a folder that may not be searched, reads as absent.
bool exists(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// The changes that touched a file: done, or done and undone since.
constexpr const char* kHandled = "c.state IN ('done', 'undone', 'undoing')";

std::string runKind(const std::string& mode)
{
    return mode == "copy" ? "copy" : "rename";
}

// Builds the sentence in a fixed order: count and place, task, how the run ended, then whether it
// was undone. One file copied to /out with no task gives "1 file copied into /out."
std::string runSummary(const std::string& mode, const std::string& task, const std::string& state, bool undone,
                       std::int64_t count, const std::string& where)
{
    std::string s = std::to_string(count) + (count == 1 ? " file " : " files ");
    s += mode == "copy" ? "copied into " + where : "renamed in " + where;
    if (!task.empty())
        s += " with the task \"" + task + "\"";
    s += ".";
    if (state == "interrupted")
        s += " The run was interrupted.";
    else if (state == "cancelled")
        s += " The run was stopped.";
    if (undone)
        s += mode == "copy" ? " Its copies were removed." : " Its files were put back.";
    return s;
}

// Reduces both paths to their last part, so the folders do not appear in the reply.
Json changeObject(const std::string& ts, const std::string& kind, const std::string& src, const std::string& dest,
                  const std::string& aiModel)
{
    return {{"ts", ts}, {"kind", kind}, {"src", nameOf(src)}, {"dest", nameOf(dest)}, {"ai_model", aiModel}};
}

bool madeFile(const std::string& changeKind)
{
    return changeKind == "created" || changeKind == "output";
}

// One change as History shows it. A file the run made had no name before
// (its source is the temporary it was written under); a tag's source is the
// tag, set on its file.
Json shownChange(const std::string& ts, const std::string& runKindText, const std::string& changeKind,
                 const std::string& state, const std::string& error, const std::string& source,
                 const std::string& target, const std::string& aiModel)
{
    std::string what;
    std::string from = source;
    if (madeFile(changeKind)) {
        what = state == "undone" ? "made, removed" : "made";
        from.clear();
    } else if (changeKind == "tag") {
        what = state == "undone" ? "tag " + source + " taken off" : "tagged " + source;
        // The tag text must not reach nameOf as if it were a path, so the tagged file stands on
        // both sides.
        from = target;
    } else {
        what = runKindText;
        if (state == "undone")
            what += runKindText == "copy" ? ", removed" : ", put back";
    }
    // Added after the wording of the kind, so it applies to made files and tags too: a failed
    // rename reads "rename, failed: " plus the error.
    if (state == "failed")
        what += ", failed: " + error;
    else if (state == "pending" || state == "undoing")
        what += ", unfinished";
    return changeObject(ts, what, from, target, aiModel);
}

} // namespace

// The starts are worked out from the clock on each call, so these are rolling windows of 7, 30 and
// 365 days, not calendar weeks, months or years. The order matters: the first entry is the
// fallback for an unknown key.
std::vector<Period> periods()
{
    return {{"week", "This week", daysAgo(7)},
            {"month", "This month", daysAgo(30)},
            {"year", "This year", daysAgo(365)},
            {"all", "All time", ""}};
}

Period period(const std::string& key)
{
    const auto all = periods();
    for (const Period& p : all)
        if (p.key == key)
            return p;
    // An unknown key gets the week rather than an error, so callers need not check the key first.
    return all.front();
}

// Returns 0 for whatever is not a whole positive number that fits: "12" gives 12, while "12x",
// "-3" and an empty text give 0. The end pointer has to be checked as well, since from_chars
// accepts "12x" and merely stops at the x.
std::int64_t runIdOf(const std::string& text)
{
    std::int64_t id = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size() || id <= 0)
        return 0;
    return id;
}

Json historyReply(Store& store, const std::string& periodKey)
{
    const Period p = period(periodKey);
    Json reply = Json::object();
    Json list = Json::array();
    for (const Period& each : periods())
        list.push_back({{"key", each.key}, {"label", each.label}});
    reply["periods"] = list;
    reply["period_label"] = p.label;

    // Counts every run of the period, while the list below ends at kRunsListed, so this number can
    // be larger than the list.
    reply["runs_total"] = store.queryInt("SELECT COUNT(*) FROM runs WHERE started >= ?", p.since).value_or(0);

    Json runs = Json::array();
    {
        // A run's counts are of its own files: the files it made besides and
        // the tags it set are not counted.
        auto s = store.query(
            "SELECT r.id, r.started, r.mode, r.task, r.output, r.state, r.undone,"
            " r.handled, r.live,"
            " (SELECT target FROM changes c WHERE c.run_id = r.id ORDER BY seq LIMIT 1),"
            " (SELECT COUNT(*) FROM changes c WHERE c.run_id = r.id"
            "  AND c.kind IN ('created', 'output', 'tag') AND c.state IN ('done', 'undone', 'undoing')),"
            " (SELECT COUNT(*) FROM changes c WHERE c.run_id = r.id"
            "  AND c.kind IN ('created', 'output', 'tag') AND c.state = 'done')"
            " FROM runs r WHERE r.started >= ? ORDER BY r.started DESC, r.id DESC LIMIT ?",
            p.since, kRunsListed);
        while (s.step()) {
            const std::string mode = s.getText(2);
            // The stored totals include made files and tags, so these are taken off: 12 handled,
            // of which 2 are made files or tags, give a count of 10. Columns 7 and 10 cover
            // changes done or undone since, 8 and 11 those still in effect. The numbers follow the
            // SELECT order and must move with it.
            const std::int64_t count = s.getInt(7) - s.getInt(10), live = s.getInt(8) - s.getInt(11);
            // A rename run has no output folder, so the folder of its first change stands for the
            // whole run, even if the run touched several folders.
            std::string where = mode == "copy" ? s.getText(4) : fs::path(s.getText(9)).parent_path().string();
            Json run = {{"run", std::to_string(s.getInt(0))},
                        {"ts", s.getText(1)},
                        {"kind", runKind(mode)},
                        {"summary", runSummary(mode, s.getText(3), s.getText(5), s.getInt(6) != 0, count, where)},
                        {"count", count},
                        {"renames", mode == "copy" ? 0 : count},
                        {"copies", mode == "copy" ? count : 0},
                        {"undoable", mode != "copy" && live > 0},
                        {"removable", mode == "copy" && live > 0},
                        {"where", where}};
            runs.push_back(std::move(run));
        }
    }
    reply["runs"] = runs;

    // Sums the handled totals as stored, made files and tags included, and over runs beyond the
    // listed ones. It can thus exceed the sum of the counts shown per run.
    reply["changes"] =
        store.queryInt("SELECT COALESCE(SUM(handled), 0) FROM runs WHERE started >= ?", p.since).value_or(0);

    // The newest changes, run by run from the newest run.
    Json recent = Json::array();
    {
        auto runsNewest = store.query("SELECT id, mode FROM runs WHERE started >= ? AND handled > 0"
                                      " ORDER BY started DESC, id DESC",
                                      p.since);
        // Prepared once and bound anew for each run. The LIMIT is the number of places still free:
        // were kRecentListed 10 and the newest run filled 7, the next run would be asked for at
        // most 3.
        auto s = store.prepare(std::string("SELECT c.ts, c.source, c.target, c.ai_model, c.kind, c.state FROM changes c"
                                           " WHERE c.run_id = ? AND ") +
                               kHandled + " ORDER BY c.seq DESC LIMIT ?");
        while (recent.size() < static_cast<std::size_t>(kRecentListed) && runsNewest.step()) {
            const std::string kind = runKind(runsNewest.getText(1));
            s.bind(runsNewest.getInt(0), static_cast<std::int64_t>(kRecentListed - recent.size()));
            while (s.step())
                recent.push_back(shownChange(s.getText(0), kind, s.getText(4), s.getText(5), "", s.getText(1),
                                             s.getText(2), s.getText(3)));
        }
    }
    reply["recent"] = recent;
    // Builds the whole path list just to count it, including a look at the disk for each distinct
    // path.
    reply["rerunnable"] = static_cast<std::int64_t>(rerunPaths(store, periodKey).size());
    return reply;
}

// Unlike the other listings this one does not filter by state, so failed and unfinished changes
// appear too, in the order they were journalled. An unknown run gives an empty list and a message
// instead of an error.
Json runDetail(Store& store, std::int64_t runId)
{
    Json reply = {{"changes", Json::array()}, {"message", ""}};
    auto r = store.query("SELECT mode FROM runs WHERE id = ?", runId);
    if (!r.step()) {
        reply["message"] = "This run is no longer in the journal.";
        return reply;
    }
    const std::string kind = runKind(r.getText(0));
    auto s = store.query("SELECT c.ts, c.source, c.target, c.ai_model, c.state, c.error, c.kind FROM changes c"
                         " WHERE c.run_id = ? ORDER BY c.seq, c.id",
                         runId);
    while (s.step())
        reply["changes"].push_back(shownChange(s.getText(0), kind, s.getText(6), s.getText(4), s.getText(5),
                                               s.getText(1), s.getText(2), s.getText(3)));
    if (reply["changes"].empty())
        reply["message"] = "This run changed no file.";
    return reply;
}

// One row for each handled change, oldest run first, with full paths beside the bare names. A
// change in state "undoing" is worded as not undone, because only "undone" sets the flag.
Json changeRows(Store& store, const std::string& periodKey)
{
    const Period p = period(periodKey);
    Json rows = Json::array();
    auto s = store.query(std::string("SELECT c.ts, r.mode, c.state, c.source, c.target, c.content_hash, c.ai_model,"
                                     " r.id, r.task, r.output, c.kind FROM runs r JOIN changes c ON c.run_id = r.id"
                                     " WHERE r.started >= ? AND ") +
                             kHandled + " ORDER BY r.started, r.id, c.seq",
                         p.since);
    while (s.step()) {
        const std::string mode = s.getText(1), state = s.getText(2), changeKind = s.getText(10);
        std::string source = s.getText(3);
        const std::string target = s.getText(4);
        const bool undone = state == "undone";
        std::string action = mode == "copy" ? (undone ? "copy removed" : "copied")
                                            : (undone ? "renamed, put back" : "renamed");
        if (madeFile(changeKind)) {
            action = undone ? "made, removed" : "made";
            // Also steers still_present below: with no source, the check falls to the target even
            // when the change is undone.
            source.clear();
        } else if (changeKind == "tag") {
            action = undone ? "tag " + source + " taken off" : "tagged " + source;
            source = target;
        }
        rows.push_back({{"when", s.getText(0)},
                        {"action", action},
                        {"kind", runKind(mode)},
                        {"original_name", nameOf(source)},
                        {"new_name", nameOf(target)},
                        {"original_path", source},
                        {"new_path", target},
                        {"still_present", exists(undone && mode != "copy" && !source.empty() ? source : target)},
                        {"content_sha256", ""},
                        {"ai_model", s.getText(6)},
                        {"run", std::to_string(s.getInt(7))},
                        {"summary", s.getText(8)}});
    }
    return rows;
}

// Lists where the files of past runs are now, each path once and only if it exists. If one run
// renamed A to B and a later one B to C, the newer run yields C; the older yields B, which is
// dropped if nothing has that name now.
std::vector<std::string> rerunPaths(Store& store, const std::string& periodKey)
{
    const Period p = period(periodKey);
    std::vector<std::string> out;
    std::set<std::string> seen;
    // The newest runs first, until the limit of changes looked at.
    auto runsNewest = store.query("SELECT id FROM runs WHERE started >= ? AND handled > 0"
                                  " ORDER BY started DESC, id DESC",
                                  p.since);
    // The run's own files: not what it made besides, nor its tags.
    auto s = store.prepare(std::string("SELECT c.state, c.source, c.target FROM changes c WHERE c.run_id = ? AND ") +
                           kHandled + " AND c.kind NOT IN ('created', 'output', 'tag') ORDER BY c.seq LIMIT ?");
    std::int64_t left = kRerunLimit;
    while (left > 0 && runsNewest.step()) {
        s.bind(runsNewest.getInt(0), left);
        while (s.step()) {
            // Counts changes looked at, not paths returned, so repeated and missing files use up
            // the limit too. Since the query is also limited to what is left, this cannot fall
            // below 0.
            --left;
            // Where the file is now: a renamed file put back is under its
            // old name; a removed copy leaves its original.
            const std::string path = s.getText(0) == "undone" ? s.getText(1) : s.getText(2);
            if (seen.insert(path).second && exists(path))
                out.push_back(path);
        }
    }
    return out;
}

int clearHistory(Store& store)
{
    // One transaction covers the count and both deletes, so the number returned matches the runs
    // removed.
    Transaction t(store);
    const auto count = store.queryInt("SELECT COUNT(*) FROM runs WHERE state <> 'running'").value_or(0);
    // The changes have to go first: they are found through their runs, and once those rows were
    // deleted this subquery would match nothing and leave the changes behind. A run still marked
    // running keeps both its row and its changes.
    store.exec("DELETE FROM changes WHERE run_id IN (SELECT id FROM runs WHERE state <> 'running')");
    store.exec("DELETE FROM runs WHERE state <> 'running'");
    t.commit();
    return static_cast<int>(count);
}

std::string timeSavedText(std::int64_t files)
{
    const std::int64_t seconds = files * kSecondsPerFile;
    auto unit = [](std::int64_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    // Adding half a unit before dividing rounds to the nearest: 90 seconds give (90 + 30) / 60 = 2
    // minutes. The unit is chosen before rounding, so 3599 seconds read "60 minutes". Days start
    // at 172800 seconds, so "1 day" does not occur; 36 hours stay hours.
    if (seconds < 60)
        return unit(seconds, "second", "seconds");
    if (seconds < 3600)
        return unit((seconds + 30) / 60, "minute", "minutes");
    if (seconds < 86400 * 2)
        return unit((seconds + 1800) / 3600, "hour", "hours");
    return unit((seconds + 43200) / 86400, "day", "days");
}

Json journalTotals(Store& store)
{
    // Covers all runs, whatever their period or state. SUM over no rows is NULL, hence the
    // COALESCE, and an aggregate without GROUP BY returns exactly one row, which is why the result
    // of step is not checked.
    auto s = store.query("SELECT COUNT(*), COALESCE(SUM(handled), 0), COALESCE(SUM(dated), 0) FROM runs");
    s.step();
    const std::int64_t runs = s.getInt(0), files = s.getInt(1), dated = s.getInt(2);
    return {{"has_data", runs > 0},
            {"dated", dated},
            {"totals",
             {{"files", files},
              {"runs", runs},
              {"time_saved", timeSavedText(files)},
              {"time_basis", "Counted at " + std::to_string(kSecondsPerFile) +
                                 " seconds a file: opening it, finding its date and typing its name by hand."}}}};
}

} // namespace dw::engine::history
