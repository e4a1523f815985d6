/*
 * Builds the words of the settings pages as one JSON array of groups, each with a key, a heading,
 * a blurb and an array of rows. makeGroups() writes the table out, calling row() for each line and
 * group() to wrap the lines, and settingsCopyGroups() runs it once and hands out the result.
 * Arrays keep the groups and rows in the order they are written in. Only words and kinds are held
 * here, no setting's value, so a row is tied to its setting by key alone.
 */
#include "texts/texts.hpp"

namespace dw::engine::texts {

namespace {

// The key, kind, label and description are written for each row, even when empty, but "button" and
// "depends_on" only when they have text. A reader therefore has to test whether those two are
// there before using them. None of the arguments may be null: the last two are dereferenced to see
// whether they are empty, and the others become JSON strings.
Json row(const char* key, const char* kind, const char* label, const char* description, const char* button = "",
         const char* dependsOn = "")
{
    Json r = {{"key", key}, {"kind", kind}, {"label", label}, {"description", description}};
    if (*button)
        r["button"] = button;
    if (*dependsOn)
        r["depends_on"] = dependsOn;
    return r;
}

// Takes the rows by value and moves them into the group, so a large array is not copied again;
// rows must not be read after that. An empty blurb is still written as an empty string, unlike an
// empty button in a row.
Json group(const char* key, const char* heading, const char* blurb, Json rows)
{
    return {{"key", key}, {"heading", heading}, {"blurb", blurb}, {"rows", std::move(rows)}};
}

Json makeGroups()
{
    Json groups = Json::array();
    // The "action" rows are the ones that pass a button caption: "ocr" ends up with four members
    // and "open_date_rules" with a fifth, "button". Long descriptions are adjacent literals that
    // the compiler joins, so mind the comma before a caption: without it the caption becomes the
    // end of the description, and the row still compiles, with no button.
    groups.push_back(group(
        "dates_read", "Reading dates", "How Datewright finds the date a document carries.",
        Json::array({
            row("day_first", "pick", "Day and month order",
                "For dates such as 03/04/2024. Worked out from each document's language and the other dates "
                "in it, unless you choose."),
            row("ocr", "switch", "Read scanned pages",
                "Recognises the text of pages that are only pictures. Slower, and it never leaves this computer."),
            row("open_date_rules", "action", "Date words",
                "A file of your own words that mark a document's date, and words that mark dates to leave alone. "
                "Read the next time files are planned.",
                "Open Rules File"),
            row("clear_date_cache", "action", "Remembered readings",
                "Datewright remembers what it read in files that have not changed. Forget it to read every file "
                "again.",
                "Clear"),
        })));
    groups.push_back(group("dates_write", "Writing dates", "How a date looks in a new file name.",
                           Json::array({
                               row("date_format", "pick", "Date format", "The date at the start of a new name."),
                               row("token_separator", "field", "Separator",
                                   "Put between the parts of a name, such as the date and the title."),
                               row("undated_mode", "pick", "Files without a date",
                                   "What happens to the name of a file in which no date was found."),
                           })));
    // No rows are given, and Json::array() says so outright: "rows" stays an array of length zero,
    // so code that loops over the rows of each group needs no special case.
    groups.push_back(group("review", "Review",
                           "Which files a proposal flags for a second look before anything is renamed. A task can "
                           "add triggers of its own.",
                           Json::array()));
    groups.push_back(
        group("interface", "Interface", "",
              Json::array({
                  row("appearance", "pick", "Appearance", "Light, dark, or whatever the desktop uses."),
                  row("language", "pick", "Spelling", "The spelling of Datewright's own texts."),
                  row("task_density", "pick", "Task list", "How much room each task takes in the library."),
                  row("menu_bar_icon", "switch", "Tray icon",
                      "A small icon in the desktop's tray for dropping files and following watched folders."),
              })));
    // Json::array() around a single row matters: it makes "rows" an array of one, where bare
    // braces round one value could be taken as the row object itself.
    groups.push_back(group("network_ai", "AI model",
                           "An AI model can read a document's title and sender when the rules cannot. It is off "
                           "until you set it up, and only the text of the pages it needs is sent.",
                           Json::array({row("ai_model_page", "action", "AI model",
                                            "Choose a provider, enter its key and test it.", "Set Up…")})));
    groups.push_back(group(
        "places", "Place names", "Photographs can be named after where they were taken.",
        Json::array({
            row("place_lookup", "switch", "Look up place names",
                "Sends a photograph's coordinates, and nothing else, to a map service to find the place's name."),
            row("forget_places", "action", "Remembered places",
                "Place names already looked up are kept on this computer so that nothing is asked twice.", "Forget"),
        })));
    // The key field passes an empty button only to reach the argument after it. Its row gets
    // "depends_on": "media_lookup" and no "button". The name has to match the key of the switch
    // above, and nothing here checks that it does.
    groups.push_back(
        group("media", "Film and television titles", "Video files can be named after the film or episode they hold.",
              Json::array({
                  row("media_lookup", "switch", "Look up titles",
                      "Sends the words of a video's file name to a film and television catalogue."),
                  row("media_lookup_key", "secure", "Catalogue key",
                      "Your own key for the catalogue. Kept in the desktop's keyring, never in Datewright's files.", "",
                      "media_lookup"),
                  row("forget_media_titles", "action", "Remembered titles",
                      "Titles already looked up are kept on this computer.", "Forget"),
              })));
    groups.push_back(
        group("privacy", "Privacy and diagnostics", "",
              Json::array({
                  row("diagnostics", "action", "Diagnostics",
                      "A summary of versions, settings and counts, with no file names, paths or document text. Look "
                      "at it before you save it.",
                      "Show"),
                  row("report_automatic", "switch", "Offer a problem report after a failure",
                      "Only ever a draft for you to read and send; nothing is sent on its own."),
              })));
    groups.push_back(group("backup", "Backup",
                           "Take your settings to another computer, or keep a copy. Datewright also keeps a backup "
                           "of both before an import or a reset.",
                           Json::array({
                               row("export_settings", "action", "Export settings",
                                   "Every setting, as a file. The API key is never in it.", "Export…"),
                               row("import_settings", "action", "Import settings",
                                   "Network features arrive switched off, and you are asked before an AI address "
                                   "or an output folder is taken.",
                                   "Import…"),
                               row("backup_folder", "action", "Backups",
                                   "The copies Datewright made before imports and resets.", "Show in Folder"),
                           })));
    // The key and the heading differ here: the group is found as "presets" and shown as "Tasks".
    // The heading can be reworded freely, the key cannot.
    groups.push_back(group("presets", "Tasks", "The task library, as a file.",
                           Json::array({
                               row("export_presets", "action", "Export tasks", "Every task, as a file.", "Export…"),
                               row("import_presets", "action", "Import tasks",
                                   "Each task is checked as the editor checks it; tasks with the same name are "
                                   "replaced.",
                                   "Import…"),
                           })));
    // The rows here are actions on things that other groups describe, so putting the supplied
    // tasks back is "reset_presets" in this group and not a row of "presets".
    groups.push_back(
        group("reset", "Reset", "",
              Json::array({
                  row("reset_warnings", "action", "Privacy warnings",
                      "Show each network feature's warning again the next time it is switched on.", "Reset"),
                  row("reset_onboarding", "action", "Welcome", "Show the first-run walkthrough again.", "Show Again"),
                  row("reset_auto_setup", "action", "Automatic task set-up",
                      "Ask the set-up questions again the next time files are dropped.", "Reset"),
                  row("reset_presets", "action", "Supplied tasks",
                      "Put the tasks Datewright ships with back as they shipped. Your own tasks are kept.", "Restore…"),
                  row("reset_everything", "action", "Forget everything",
                      "Every setting, task, cache and remembered folder, as if Datewright had never been opened. Your "
                      "documents are not touched.",
                      "Forget Everything…"),
              })));
    groups.push_back(
        group("finder", "Permissions", "",
              Json::array({
                  row("reset_permissions", "action", "Start again",
                      "Put the file-manager action, the tray icon, the welcome and the privacy warnings back to "
                      "not set up.",
                      "Reset…"),
              })));
    // Notes the pages show by key; no page draws this group as a card.
    groups.push_back(
        group("notes", "", "",
              Json::array({
                  row("date_order_mismatch_day", "note", "",
                      "Your documents mostly write the day first, but the date order is set to month first."),
                  row("date_order_mismatch_month", "note", "",
                      "Your documents mostly write the month first, but the date order is set to day first."),
              })));
    // The order of the push_back calls above is the order of the array, so moving a block moves
    // its group.
    return groups;
}

} // namespace

// The table is built on the first call, once even if several threads make that call together.
// Later calls return the same constant object, so a caller can keep the reference and read it
// without a lock.
const Json& settingsCopyGroups()
{
    static const Json groups = makeGroups();
    return groups;
}

} // namespace dw::engine::texts
