/*
 * Sets up, once, how a task names each kind of file: a batch is sorted into classes, each class
 * gets a choice of templates with examples, and the answers become the task's file_rules.
 * fullState walks the batch, reads one sample per class and keeps the groups in a map guarded by a
 * mutex; plan takes them from there to preview the answers. apply and skip record an outcome,
 * after which isDue and briefState stop asking. plan and apply check the answers through the same
 * chosenTemplates, and neither needs an earlier fullState, since plan falls back to default
 * groups.
 */
#include "autosetup/auto_setup.hpp"

#include "documents/file_classes.hpp"
#include "documents/reader_pool.hpp"
#include "jobs/proposal.hpp"
#include "jobs/walk.hpp"
#include "naming/rules.hpp"
#include "naming/safe_name.hpp"
#include "naming/template.hpp"
#include "naming/tokens.hpp"
#include "protocol/context.hpp"
#include "protocol/method_error.hpp"
#include "settings/settings.hpp"
#include "store/schema.hpp"
#include "store/store.hpp"
#include "tasks/store.hpp"

#include <atomic>
#include <mutex>

namespace dw::engine::autosetup {

namespace {

// The set-up task is found by this shipped id and not by its name, so it is still found after a
// rename.
const char* kAutoShippedId = "auto";

std::string quoted(const std::string& text)
{
    return "\u201c" + text + "\u201d";
}

// Only blanks and tabs are removed. A line break at either end stays, and checkedTemplate then
// refuses it as a control character.
std::string trimmed(const std::string& s)
{
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return {};
    const auto b = s.find_last_not_of(" \t");
    return s.substr(a, b - a + 1);
}

// What each class is asked, and the symbol of its page.
struct ClassText {
    const char* key;
    const char* symbol;
    const char* question;
    const char* note;
};

// The keys must be those of documents::fileClasses. A class without an entry here still gets a
// step, with the general symbol and an empty question.
const std::vector<ClassText>& classTexts()
{
    static const std::vector<ClassText> texts = {
        {"pdf", "doc.richtext", "How should PDF documents be named?",
         "Datewright reads the title and author the PDF gives itself; many programs leave them empty."},
        {"document", "doc.text", "How should word-processor documents be named?",
         "The title and author come from the document's properties."},
        {"spreadsheet", "tablecells", "How should spreadsheets be named?",
         "The title comes from the file's properties."},
        {"presentation", "rectangle.on.rectangle", "How should presentations be named?",
         "The title comes from the file's properties."},
        {"text", "doc.plaintext", "How should plain-text files be named?", "Plain text carries no title of its own."},
        {"email", "envelope", "How should e-mails be named?",
         "The sender and the subject come from the message itself."},
        {"photo", "photo", "How should photos be named?",
         "Photos are dated by when they were taken; the time and camera come from their metadata."},
        {"media", "film", "How should recordings be named?", "Recordings are dated by when they were made."},
        {"archive", "archivebox", "How should archives be named?",
         "An archive is named as a whole; nothing inside it changes."},
        {"other", "doc", "How should other files be named?", "These files are dated by their name or their own times."},
    };
    return texts;
}

// Returns null for a class without texts, which fullState has to check. Otherwise the pointer is
// into the static list and stays valid.
const ClassText* classText(const std::string& key)
{
    for (const auto& t : classTexts())
        if (key == t.key)
            return &t;
    return nullptr;
}

bool knownClass(const std::string& key)
{
    for (const auto& c : documents::fileClasses())
        if (c.key == key)
            return true;
    return false;
}

// The steps of the last full state, by task, for the examples of plan.
std::mutex sessionMutex;
// Held in memory only and keyed by the task's name. Each fullState replaces the entry of its task,
// and reset empties the map.
std::map<std::string, std::vector<ClassGroup>> sessions;

// Returns a copy, so the lock is not held while examples are worked out. The copy is cheap because
// the samples' readings are shared pointers.
std::vector<ClassGroup> sessionGroups(const std::string& task)
{
    std::lock_guard lock(sessionMutex);
    const auto it = sessions.find(task);
    return it == sessions.end() ? std::vector<ClassGroup>() : it->second;
}

// A task without options is read as an empty object, not as an error; the general settings are
// handed over beside it.
naming::NamingOptions taskNaming(Context& context, const std::string& task)
{
    const auto options = tasks::taskOptions(context, task);
    return naming::namingOptions(options.value_or(Json::object()), settings::value(context, "token_separator"),
                                 settings::value(context, "date_format"), settings::value(context, "undated_mode"),
                                 settings::value(context, "day_first"));
}

// Each answered class with its template; throws MethodError for an answer
// that is no choice of its class or a custom template that cannot be used.
std::map<std::string, std::string> chosenTemplates(const Json& answers, const Json& templates,
                                                   const std::string& separator)
{
    if (!answers.is_object())
        throw MethodError("The answers must be a dictionary.");
    if (!templates.is_object())
        throw MethodError("The templates must be a dictionary.");
    std::map<std::string, std::string> chosen;
    // The first answer that cannot be used throws, so callers get either a complete map or none.
    for (const auto& [classKey, answer] : answers.items()) {
        if (!knownClass(classKey))
            throw MethodError("There is no kind of file called " + quoted(classKey) + ".");
        const std::string label = documents::classLabel(classKey);
        if (!answer.is_string())
            throw MethodError("The answer for " + label + " must be a text.");
        const std::string key = answer.get<std::string>();
        // The text comes from `templates` under the same class. A missing or non-text entry
        // becomes "", which checkedTemplate refuses with a request to write one. Templates of
        // classes not answered with "custom" are ignored.
        if (key == "custom") {
            const auto t = templates.find(classKey);
            chosen[classKey] = checkedTemplate(t != templates.end() && t->is_string() ? t->get<std::string>() : "",
                                               label);
            continue;
        }
        bool found = false;
        // The answer names an option by its key, and what is stored is the option's template,
        // already joined with the separator: "title" for pdf with the separator " - " gives
        // "{date} - {title}".
        for (const auto& option : optionsFor(classKey, separator)) {
            if (option.key == key) {
                chosen[classKey] = option.tmpl;
                found = true;
            }
        }
        if (!found)
            throw MethodError(quoted(key) + " is not one of the choices for " + label + ".");
    }
    return chosen;
}

// The groups a plan shows: the asked ones, then any answered class not among them.
std::vector<ClassGroup> planGroups(const std::string& task, const std::map<std::string, std::string>& chosen)
{
    std::vector<ClassGroup> groups = sessionGroups(task);
    // Without an earlier fullState, or when its batch held no files, the four default groups stand
    // in.
    if (groups.empty())
        groups = classify({});
    // An answered class that was not asked about must still show up in the plan. It gets a group
    // without a sample, so its example comes from the token catalogue. With the default groups and
    // an answer for "media", the plan has five groups.
    for (const auto& [key, tmpl] : chosen) {
        bool listed = false;
        for (const auto& g : groups)
            listed = listed || g.key == key;
        if (!listed)
            groups.push_back(ClassGroup{key, 0, std::nullopt});
    }
    return groups;
}

// The template the task uses for this group as it stands, which plan shows for classes left
// unanswered. Without a sample the extension is empty.
std::string currentTemplate(const naming::NamingOptions& options, const ClassGroup& group)
{
    const std::string ext = group.sample ? group.sample->facts.ext : std::string();
    return naming::chooseTemplate(options.fileRules, options.fileTemplate, group.key, ext, {});
}

} // namespace

// The task id as primary key allows one outcome per task, and the upsert in record relies on that.
static void createSchema(Store& store)
{
    store.execScript("CREATE TABLE auto_setup ("
                     "  task_id INTEGER PRIMARY KEY NOT NULL,"
                     "  outcome TEXT NOT NULL,"
                     "  recorded TEXT NOT NULL"
                     ")");
}

void addSchemaSteps(SchemaSteps& steps)
{
    steps.add(7, createSchema);
}

// The keys returned here are the values answers may hold, so renaming one makes earlier answers
// invalid. Labels can change freely. "custom" is not listed, since chosenTemplates handles it
// before looking here.
std::vector<Option> optionsFor(const std::string& classKey, const std::string& separator)
{
    const std::string s = separator;
    // Joins tokens with the separator, adding it only once something is in `out`, so none stands
    // at the front: with "_", the tokens {date}, {sender} and {title} give
    // "{date}_{sender}_{title}".
    const auto t = [&s](std::initializer_list<const char*> tokens) {
        std::string out;
        for (const char* token : tokens)
            out += (out.empty() ? "" : s) + std::string(token);
        return out;
    };
    if (classKey == "pdf" || classKey == "document")
        return {{"title", "Date and the document's title", t({"{date}", "{title}"}), ""},
                {"sender_title", "Date, author and title", t({"{date}", "{sender}", "{title}"}), ""},
                {"date_name", "Date before the present name", t({"{date}", "{name}"}), ""}};
    if (classKey == "spreadsheet" || classKey == "presentation")
        return {{"title", "Date and the file's title", t({"{date}", "{title}"}), ""},
                {"date_name", "Date before the present name", t({"{date}", "{name}"}), ""}};
    if (classKey == "email")
        return {{"sender_subject", "Date, sender and subject", t({"{date}", "{sender}", "{title}"}), ""},
                {"subject", "Date and subject", t({"{date}", "{title}"}), ""},
                {"date_name", "Date before the present name", t({"{date}", "{name}"}), ""}};
    // Date and time are joined by a fixed blank, so the moment reads as one part whatever the
    // separator: with "_" the template is "{date} {time}_{name}".
    if (classKey == "photo")
        return {{"date_time", "Date and time taken", "{date} {time}" + s + "{name}", ""},
                {"camera", "Date and camera", t({"{date}", "{camera}", "{name}"}), ""},
                {"date_name", "Date before the present name", t({"{date}", "{name}"}), ""}};
    if (classKey == "media")
        return {{"date_time", "Date and time recorded", "{date} {time}" + s + "{name}", ""},
                {"date_name", "Date before the present name", t({"{date}", "{name}"}), ""}};
    if (classKey == "text" || classKey == "archive" || classKey == "other")
        return {{"date_name", "Date before the present name", t({"{date}", "{name}"}), ""},
                {"folder", "Date, folder and present name", t({"{date}", "{folder}", "{name}"}), ""}};
    // An unknown class has no choices, so any answer for it other than "custom" is refused.
    return {};
}

// Sorts the files found under the paths into classes, counting each class and reading one file of
// it as the sample for the examples.
std::vector<ClassGroup> classify(const std::vector<std::string>& paths)
{
    std::vector<ClassGroup> groups;
    // With no batch to look at, four common classes are offered. Their count of 0 and missing
    // sample make fullState mark them as not present and take examples from the catalogue.
    if (paths.empty()) {
        for (const char* key : {"pdf", "document", "email", "photo"})
            groups.push_back(ClassGroup{key, 0, std::nullopt});
        return groups;
    }
    jobs::WalkOptions walkOptions;
    walkOptions.settle = std::chrono::seconds(0);
    const jobs::WalkResult walked = jobs::walk(paths, walkOptions);
    std::map<std::string, ClassGroup> byClass;
    for (const auto& file : walked.files) {
        const std::string key = documents::classForExtension(file.facts.ext);
        auto& g = byClass[key];
        g.key = key;
        ++g.count;
        // The first file of a class in walk order becomes its sample; later ones are only counted.
        // The reading stays null until the loop below fills it.
        if (!g.sample)
            g.sample = Sample{file.facts, file.relDir, nullptr};
    }
    // The reader asks for a flag that can stop it; this one never turns true, so each reading runs
    // to its end.
    const std::atomic<bool> abandon{false};
    // Going through fileClasses and not through the map gives the steps the order of that list
    // instead of an alphabetical one. Classes without files are left out, so a batch in which
    // nothing was found gives an empty list, unlike an empty list of paths.
    for (const auto& c : documents::fileClasses()) {
        auto it = byClass.find(c.key);
        if (it == byClass.end())
            continue;
        ClassGroup g = it->second;
        // One file per class is read, so a batch of 500 PDFs costs one reading. If that fails, the
        // group stays in the list with a null reading.
        try {
            g.sample->reading = std::make_shared<const documents::DocumentReading>(
                documents::readIsolated(g.sample->facts, abandon));
        } catch (const std::exception&) {
            // Named by its file name and times, as a plan would.
        }
        groups.push_back(std::move(g));
    }
    return groups;
}

// The options are taken by value, so the caller's base stays unchanged and can be used for the
// next choice. The class gets a fresh rule with nothing but the template, so no subrule of the old
// one can affect the example.
naming::NamingOptions withClassTemplate(naming::NamingOptions options, const std::string& classKey,
                                        const std::string& tmpl)
{
    if (!options.fileRules.is_object())
        options.fileRules = Json::object();
    options.fileRules[classKey] = {{"enabled", true}, {"template", tmpl}};
    return options;
}

// Works out the name one template gives. With a sample it goes through jobs::nameRows, as a row of
// a job; without one it renders the template with the catalogue's example values.
std::string exampleName(const ClassGroup& group, const naming::NamingOptions& options)
{
    if (!group.sample) {
        naming::TokenValues values;
        for (const auto& [name, value] : tokenExamples(group, options.dateFormat))
            values[name] = value;
        const std::string tmpl = naming::chooseTemplate(options.fileRules, options.fileTemplate, group.key, "", values);
        return naming::finishName(naming::renderTemplate(tmpl, values, options.separator), "", "File");
    }
    std::vector<jobs::ScanRow> rows(1);
    jobs::ScanRow& row = rows.front();
    row.facts = group.sample->facts;
    row.relDir = group.sample->relDir;
    row.key = jobs::rowKey(row.facts.path.string());
    row.reading = group.sample->reading;
    // The group's class comes from the extension; a class found while reading the document takes
    // its place when there is one.
    row.docClass = group.key;
    if (row.reading && !row.reading->docClass.empty())
        row.docClass = row.reading->docClass;
    jobs::nameRows(rows, options, {}, jobs::folderListing());
    return row.newName;
}

// Gives a value for each token: those of the sample when there is one, or else the examples of the
// catalogue.
std::map<std::string, std::string> tokenExamples(const ClassGroup& group, const std::string& dateFormat)
{
    std::map<std::string, std::string> examples;
    if (group.sample) {
        std::vector<jobs::ScanRow> rows(1);
        auto& row = rows.front();
        row.facts = group.sample->facts;
        row.key = jobs::rowKey(row.facts.path.string());
        row.reading = group.sample->reading;
        row.docClass = group.key;
        naming::NamingOptions o;
        // This naming run only serves to find the sample's date, which is read back from
        // row.chosen; the new name is not used.
        o.fileTemplate = "{date}";
        o.dateFormat = dateFormat;
        // The check answers false for every name, so this run does not look into any real folder.
        jobs::nameRows(rows, o, {}, [](const std::string&, const std::string&) { return false; });
        const auto [stem, ext] = naming::splitExtension(row.facts.name);
        naming::TokenSource source;
        source.stem = stem;
        source.folder = row.facts.path.parent_path().filename().string();
        source.docClass = group.key;
        source.reading = row.reading.get();
        source.date = row.chosen;
        source.dateFormat = dateFormat;
        for (const auto& [name, value] : naming::tokenValues(source))
            examples[name] = value;
        return examples;
    }
    for (const auto& g : naming::tokenCatalogue())
        for (const auto& t : g.tokens)
            examples[t.name] = t.example;
    // The catalogue has one example for all classes; here it is replaced by the noun for this
    // group's own class.
    examples["class"] = naming::classNoun(group.key);
    return examples;
}

// Returns the template without surrounding blanks, or throws a message that names the class. The
// text returned is the one to store, not the one passed in.
std::string checkedTemplate(const std::string& tmpl, const std::string& classLabel)
{
    const std::string t = trimmed(tmpl);
    const std::string where = " in the template for " + classLabel + ".";
    if (t.empty())
        throw MethodError("Write a template for " + classLabel + ", or pick one of the choices.");
    // The bytes are compared as unsigned. As signed values, the bytes of a letter such as "é"
    // (0xC3 0xA9) would be negative, fall below 0x20 and be refused as control characters.
    for (unsigned char c : t) {
        // The final full stop of `where` is cut off here because the sentence goes on after it.
        if (c == '/' || c == '\\')
            throw MethodError("A file name cannot hold \u201c/\u201d or \u201c\\\u201d" +
                              where.substr(0, where.size() - 1) + "; the template must name a file, not a folder.");
        if (c < 0x20 || c == 0x7f)
            throw MethodError("Control characters cannot be used" + where);
    }
    // These two stand for folders, the present one and its parent, and cannot name a file.
    if (t == "." || t == "..")
        throw MethodError(quoted(t) + " cannot be a file name" + where);
    return t;
}

// Returns the task's present name, or an empty string when no task has the shipped id. Because
// building the library can add tasks, even a plain question about the state may write to the
// store.
std::string setupTask(Context& context)
{
    tasks::Library library(context.store()); // brings in the shipped tasks
    for (const auto& task : library.tasks())
        if (task.shippedId == kAutoShippedId)
            return task.name;
    return {};
}

// An empty string means that nothing was recorded. The outcome is kept by task id and looked up by
// name through the join, so it follows a task that is renamed.
std::string recorded(Context& context, const std::string& task)
{
    auto outcome = context.store().queryText(
        "SELECT a.outcome FROM auto_setup a JOIN tasks t ON t.id = a.task_id WHERE t.name = ?", task);
    return outcome.value_or(std::string());
}

// True only for the set-up task, and only until some outcome is recorded. The first test is needed
// because two empty names would otherwise count as equal.
bool isDue(Context& context, const std::string& task)
{
    const std::string setup = setupTask(context);
    return !setup.empty() && setup == task && recorded(context, task).empty();
}

// fullState, plan, apply and skip call this before anything else, so a wrong task is refused
// before files are read or rules changed.
void requireSetupTask(Context& context, const std::string& task)
{
    const std::string setup = setupTask(context);
    if (setup.empty())
        throw MethodError("No task has an automatic set-up.");
    if (task != setup)
        throw MethodError("The automatic set-up belongs to the task " + quoted(setup) + ", not " + quoted(task) +
                          "; nothing was changed.");
}

void record(Context& context, const std::string& task, const std::string& outcome)
{
    Store& store = context.store();
    const auto id = store.queryInt("SELECT id FROM tasks WHERE name = ?", task);
    if (!id)
        throw MethodError("There is no task called " + quoted(task) + ".");
    // A later outcome replaces the earlier one: a task skipped first and set up afterwards has one
    // row, saying "applied".
    store.exec("INSERT INTO auto_setup (task_id, outcome, recorded) VALUES (?, ?, ?) "
               "ON CONFLICT(task_id) DO UPDATE SET outcome = excluded.outcome, recorded = excluded.recorded",
               *id, outcome, tasks::localTimestamp());
}

// Forgets the outcomes of all tasks, so the set-up is due again, and the remembered groups with
// them. Rules that an earlier set-up saved in a task are not touched.
void reset(Context& context)
{
    context.store().exec("DELETE FROM auto_setup");
    std::lock_guard lock(sessionMutex);
    sessions.clear();
}

// An empty name asks about whichever task has the set-up. If that is "Auto" and nothing is
// recorded, both "" and "Auto" give needed true, while "Letters" gives false. The set-up task's
// name is returned in each case.
Json briefState(Context& context, const std::string& task)
{
    const std::string setup = setupTask(context);
    const bool due = !setup.empty() && recorded(context, setup).empty() && (task.empty() || task == setup);
    return {{"needed", due}, {"task", setup}};
}

Json fullState(Context& context, const std::string& task, const std::vector<std::string>& paths)
{
    requireSetupTask(context, task);
    // This has to come before classify, which reads the samples. Only a stored false switches it
    // off.
    documents::setOcrEnabled(settings::value(context, "ocr") != Json(false));
    const naming::NamingOptions base = taskNaming(context, task);
    std::vector<ClassGroup> groups = classify(paths);

    Json steps = Json::array();
    for (const auto& g : groups) {
        const ClassText* text = classText(g.key);
        Json options = Json::array();
        // Each choice gets its own example, made with that choice as the rule of the class. The
        // sample's reading is already held by the group, so further choices do not read the file
        // again.
        for (const auto& o : optionsFor(g.key, base.separator))
            options.push_back({{"key", o.key},
                               {"label", o.label},
                               {"template", o.tmpl},
                               {"requires", o.needs},
                               {"example", exampleName(g, withClassTemplate(base, g.key, o.tmpl))}});
        std::string note = text ? text->note : "";
        if (g.sample) {
            // For a sample scan.pdf among 12 PDFs this adds "The examples name “scan.pdf”, one of
            // 12 such files here."; a single file ends the sentence after its name.
            note += (note.empty() ? "" : " ") + std::string("The examples name ") + quoted(g.sample->facts.name) +
                    (g.count > 1 ? ", one of " + std::to_string(g.count) + " such files here." : ".");
        }
        // "present" is false only for the default groups of an empty batch, as every class found
        // by the walk has a count of at least 1.
        steps.push_back({{"key", g.key},
                         {"label", documents::classLabel(g.key)},
                         {"classes", Json::array({g.key})},
                         {"symbol", text ? text->symbol : "doc"},
                         {"question", text ? text->question : ""},
                         {"note", note},
                         {"options", std::move(options)},
                         {"examples", tokenExamples(g, base.dateFormat)},
                         {"present", g.count > 0}});
    }
    {
        // The lock is taken only now, after the slow reading, so other calls do not wait for it.
        // The groups are moved into the map and must not be used below this point.
        std::lock_guard lock(sessionMutex);
        sessions[task] = std::move(groups);
    }

    const Json intro = {
        {"title", "Set up " + quoted(task) + " for these files"},
        {"lede", "A few questions about the kinds of file in this batch, so each is named the way you want."},
        {"body", "Every example is a real name, worked out from a file of the batch. Nothing is renamed until you "
                 "start renaming."},
        {"points", Json::array({
                       {{"symbol", "list.bullet"},
                        {"heading", "One question per kind of file"},
                        {"detail", "Pick a naming for each, write your own, or keep the everyday name."}},
                       {{"symbol", "pencil"},
                        {"heading", "Your answers become the task's rules"},
                        {"detail", "They are kept in " + quoted(task) + " and can be changed in the task editor."}},
                       {{"symbol", "arrow.counterclockwise"},
                        {"heading", "Asked once"},
                        {"detail", "Once answered or skipped, this set-up is not shown again for this task."}},
                   })},
    };
    // This page speaks of skipped kinds keeping the everyday name, which matches the rows that
    // plan marks as inherited.
    const Json finish = {
        {"title", "How your files will be named"},
        {"note", "Kinds of file you skipped keep the everyday name."},
        {"inherited", "the everyday name"},
        {"footer", "Saving keeps these rules in " + quoted(task) + "."},
        {"footer_empty", "Nothing to save: every kind of file keeps the everyday name."},
        {"columns", Json::array({"Kind of file", "Name", "Example"})},
    };
    const Json requirements = {
        {"place_lookup",
         {{"key", "place_lookup"},
          {"warning", "location"},
          {"label", "Place look-up"},
          {"note_off", "Switches on place look-up, which asks an online map service."},
          {"note_on", "Place look-up is on."}}},
    };
    return {{"task", task},     {"steps", std::move(steps)}, {"intro", intro},
            {"finish", finish}, {"buttons", Json::object()}, {"requirements", requirements}};
}

// Previews the answers without storing them. It uses the groups of the last fullState, so the
// examples are worked out from the same sample files the questions showed.
Json plan(Context& context, const std::string& task, const Json& answers, const Json& templates)
{
    requireSetupTask(context, task);
    const naming::NamingOptions base = taskNaming(context, task);
    const auto chosen = chosenTemplates(answers, templates, base.separator);
    Json rows = Json::array();
    Json fileRules = Json::object();
    // Every group gets a row, but only answered ones get a rule. With PDFs and e-mails in the
    // batch and an answer for pdf alone, there are two rows and one rule, and the e-mail row shows
    // the template already in force.
    for (const auto& g : planGroups(task, chosen)) {
        const auto it = chosen.find(g.key);
        const bool inherited = it == chosen.end();
        const naming::NamingOptions options = inherited ? base : withClassTemplate(base, g.key, it->second);
        rows.push_back({{"step", g.key},
                        {"label", documents::classLabel(g.key)},
                        {"template", inherited ? currentTemplate(base, g) : it->second},
                        {"example", exampleName(g, options)},
                        {"inherited", inherited}});
        if (!inherited)
            fileRules[g.key] = {{"enabled", true}, {"template", it->second}};
    }
    return {{"plan", {{"rows", std::move(rows)}, {"file_rules", std::move(fileRules)}}}};
}

// Saves the answers as rules of the task and marks the set-up as done.
void apply(Context& context, const std::string& task, const Json& answers, const Json& templates)
{
    requireSetupTask(context, task);
    const naming::NamingOptions base = taskNaming(context, task);
    // The answers are checked again because a caller need not have asked for a plan first. This
    // comes before any rule is written, so a refused answer changes no rule.
    const auto chosen = chosenTemplates(answers, templates, base.separator);
    tasks::Library library(context.store());
    const auto record_ = library.find(task);
    if (!record_)
        throw MethodError("There is no task called " + quoted(task) + ".");
    const auto current = record_->options.find("file_rules");
    // Starting from the present rules keeps those of classes that were not answered, as the update
    // hands over the whole file_rules object.
    Json rules = current != record_->options.end() && current->is_object() ? *current : Json::object();
    for (const auto& [key, tmpl] : chosen) {
        // Other fields of an existing rule survive; only the template, the switch and the subrules
        // are changed. An entry that is not an object is started afresh.
        Json rule = rules.contains(key) && rules[key].is_object() ? rules[key] : Json::object();
        rule["enabled"] = true;
        rule["template"] = tmpl;
        rule.erase("subrules"); // the answer is the whole rule of the class
        rules[key] = std::move(rule);
    }
    // The rules and the outcome belong together: if recording fails, the rules must not stay
    // behind on a task that still counts as not set up.
    Transaction tx(context.store());
    // With no answers the rules are left alone, but the outcome is still recorded, so the
    // questions do not come back.
    if (!chosen.empty())
        library.update(task, {{"file_rules", rules}});
    record(context, task, "applied");
    tx.commit();
}

// Leaves the task's rules as they are. Any recorded outcome ends the asking, so for isDue this
// counts the same as "applied".
void skip(Context& context, const std::string& task)
{
    requireSetupTask(context, task);
    record(context, task, "skipped");
}

} // namespace dw::engine::autosetup
