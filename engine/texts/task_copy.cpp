/*
 * Builds the words of the task library, the review screen and the task editor as one JSON array of
 * groups, along with short labels for three sections. Small maker functions each fill a Row for
 * one kind of text, group() turns a list of Rows into JSON, and buildGroups() writes the whole
 * table out with them. taskCopyGroups() runs that once and shares the result. The kind of a row
 * decides which member holds its visible words, so the maker and the code that reads the row have
 * to agree. appCopyKeys() and appCopyGroups() list names from this table.
 */
#include "texts/texts.hpp"

namespace dw::engine::texts {

namespace {

// One line of the table before it becomes JSON. It only points at its strings and owns none; the
// makers are given string literals, which last as long as the program. No pointer may be null,
// because group() makes a JSON string of each one.
struct Row {
    const char* key;
    const char* kind;
    // The defaults let a maker stop after the last member it needs. The makers fill a Row by
    // position, so a member added or moved here shifts what they set: button() counts on the
    // caption being fifth, option() on the value being sixth.
    const char* label = "";
    const char* description = "";
    const char* button = "";
    const char* value = "";
};

// Row makers by the field the application reads.
Row label(const char* key, const char* text, const char* description = "")
{
    // The visible words go into the label, and the optional description carries a longer
    // explanation beside them.
    return {key, "label", text, description};
}
Row text(const char* key, const char* description)
{
    // The sentence goes into the description and the label stays empty, so a reader that looks
    // only at "label" finds nothing for a text row.
    return {key, "text", "", description};
}
Row button(const char* key, const char* caption, const char* description = "")
{
    // The caption goes into "button", with the label left empty. The arguments are in another
    // order than the members: the caption comes second in the call but lands fifth in the Row,
    // after the description.
    return {key, "button", "", description, caption};
}
Row toggle(const char* key, const char* title, const char* note = "")
{
    // The note is the explanation that goes with the switch and shares the description member with
    // the other kinds.
    return {key, "switch", title, note};
}
Row option(const char* key, const char* title, const char* value, const char* description = "")
{
    // Title is what people read and value is what stands for the choice in data. The call takes
    // the value before the optional description, while Row has them the other way round with the
    // button between, hence the explicit empty string. option("output_pdf_quality_best", "Best
    // quality", "max") gives the label "Best quality", an empty description, an empty button and
    // the value "max".
    return {key, "option", title, description, "", value};
}
Row field(const char* key, const char* title)
{
    return {key, "field", title};
}

// Writes all six members of each row, empty or not, so a reader can take any of them without
// asking whether it is there. The rows of settingsCopyGroups() differ in this: they leave out an
// empty button. An empty string here means only that the kind does not use that member or that no
// words are given.
Json group(const char* key, const char* heading, const char* blurb, std::initializer_list<Row> rows)
{
    // Starting from an explicit array keeps "rows" an array even for a group with no rows, and
    // keeps the rows in the order they are listed.
    Json list = Json::array();
    // The braces make an object because each of the six entries is a pair that begins with a
    // string. The JSON strings are copies, so the Rows may go once the call is over.
    for (const Row& row : rows)
        list.push_back({{"key", row.key},
                        {"kind", row.kind},
                        {"label", row.label},
                        {"description", row.description},
                        {"button", row.button},
                        {"value", row.value}});
    return {{"key", key}, {"heading", heading}, {"blurb", blurb}, {"rows", list}};
}

// Writes the table out group by group; the order of the calls is the order in the array. Neither
// group keys nor row keys are checked for duplicates, so a second row with a key already in use
// would stand beside the first, and which one a lookup finds would depend on the lookup.
Json buildGroups()
{
    Json groups = Json::array();

    // Names in braces, such as {shown} and {total}, are copied into the JSON as they stand, and
    // the code that shows the row has to fill them: "{shown} of {total}" with 3 and 12 reads "3 of
    // 12". Renaming one here without the code that fills it would leave the braces on the screen.
    // "card_edited_help" has no words, yet its row exists, so looking up the key still succeeds
    // and gives empty text.
    groups.push_back(group(
        "library", "Tasks", "",
        {
            text("library_subtitle", "A task decides what a file ends up called, and how hard Datewright looks for a "
                                     "date. Change one and every run that uses it changes with it."),
            button("new_task", "New task"),
            label("library_search_placeholder", "Search tasks"),
            text("library_loading", "Reading the library\u2026"),
            text("library_empty", "No tasks."),
            button("library_drawer_open", "Narrow"),
            label("library_drawer_title", "Narrow the list"),
            label("library_drawer_show", "Show"),
            label("library_filter_category", "Category"),
            label("library_filter_all_categories", "All categories"),
            label("library_density_compact", "Compact"),
            label("library_density_roomy", "Roomy"),
            label("library_active_heading", "Active"),
            label("library_used_lately", "Used lately"),
            label("library_yours_heading", "Your tasks"),
            label("library_recent_heading", "Recently used"),
            label("library_filter_favorites", "Favourites"),
            label("library_filter_most_used", "Most used"),
            label("library_filter_changed", "Changed"),
            label("library_filter_waiting", "Waiting on other work"),
            text("library_filter_count", "{shown} of {total}"),
            button("library_filter_clear", "Clear filters"),
            text("library_no_match", "No task matches \u201c{search}\u201d."),
            text("library_no_match_filtered", "No tasks match {filters}."),
            label("card_active", "ACTIVE"),
            label("card_edited", "EDITED"),
            text("card_edited_help", ""),
            button("card_edit", "Edit"),
            button("card_duplicate", "Duplicate"),
            button("card_restore", "Restore original"),
            button("card_delete", "Delete"),
            text("card_use_count", "Used {count} times."),
            text("card_last_used", "Last used {date}."),
            label("card_example_output", "Example output"),
            text("card_delete_confirm", "Delete {name}? This cannot be undone."),
            label("card_activate_on", "The task runs use"),
            label("card_activate_off", "Use this task"),
        }));

    // The suggest_ rows belong to this group although their keys do not begin with its name, so
    // rows have to be found by group or by full key, not by prefix. The same holds for {what},
    // {matched} and {total} as for the placeholders in the library group.
    groups.push_back(
        group("review_screen", "Review", "",
              {
                  text("review_screen_subtitle", "One flagged file at a time. Decide, then move to the next."),
                  text("review_screen_progress", "{position} of {count}"),
                  button("review_screen_close_button", "Done"),
                  label("review_screen_accepted_badge", "Accepted"),
                  button("review_screen_set_date_button", "Set the date\u2026"),
                  label("review_screen_reasons_heading", "Why this was flagged"),
                  label("review_screen_concerns_heading", "What Datewright noticed"),
                  text("review_screen_empty", "Nothing here is flagged. Every file in this run is ready to go."),
                  button("review_screen_previous_button", "Previous"),
                  button("review_screen_next_button", "Next"),
                  button("review_screen_open_button", "Open the file"),
                  button("review_screen_reveal_button", "Show in Folder"),
                  button("review_screen_remove_button", "Remove from this run"),
                  button("review_screen_skip_button", "Skip for now"),
                  button("review_screen_accept_button", "Accept as is"),
                  text("review_screen_shortcuts_hint",
                       "Return to accept, S to skip, Delete to remove, the arrow keys to move, Escape to close."),
                  text("review_screen_all_done",
                       "Every flagged file has a decision. Close this to go back to the full list."),
                  text("suggest_reason_doctype", "{matched} of {total} read as {what}."),
                  text("suggest_reason_extension", "{matched} of {total} are {what}."),
                  text("suggest_blocked_ai", "Needs an AI provider: set one up under Settings, Network features."),
              }));

    // The colour options show one word and carry another: the label "Grey" goes with the value
    // "gray". Labels may be respelt, but values are what other code compares and have to stay. "No
    // colour" carries an empty value, which looks the same as a row that has no value, so the kind
    // "option" is what tells the two apart.
    groups.push_back(group(
        "review", "Review", "Which files are held back for a look before they are renamed.",
        {
            label("review_triggers_heading", "Review triggers"),
            text("review_triggers_help", "A file that meets a trigger switched on here is flagged for review. It is "
                                         "still renamed with the rest unless you remove it from the run."),
            toggle("review_undated_enabled", "No date found",
                   "No date could be read from the file, so its name has no date of its own."),
            toggle("review_locked_enabled", "Locked or password protected",
                   "The file is encrypted or needs a password, so its content could not be read."),
            toggle("review_duplicate_enabled", "Duplicate", "Another file in this run has exactly the same content."),
            toggle("review_damaged_enabled", "Damaged file",
                   "The file is damaged or incomplete and could be read only in part, if at all."),
            toggle("review_non_english_enabled", "Not in English",
                   "Most of its text is in another language, so a date written in words may be misread."),
            toggle("review_sensitive_enabled", "Sensitive details",
                   "Its text seems to hold bank, card, identity or health details, worth a look before filing."),
            label("review_tag_color", "Tag colour"),
            option("review_tag_color_none", "No colour", ""),
            option("review_tag_color_red", "Red", "red"),
            option("review_tag_color_orange", "Orange", "orange"),
            option("review_tag_color_yellow", "Yellow", "yellow"),
            option("review_tag_color_green", "Green", "green"),
            option("review_tag_color_blue", "Blue", "blue"),
            option("review_tag_color_purple", "Purple", "purple"),
            option("review_tag_color_gray", "Grey", "gray"),
            toggle("review_tag_by_confidence", "Colour by confidence instead",
                   "Green for a sure date, yellow for a likely one, red for a guess."),
            label("review_trigger_front", "Put \u201cREVIEW\u201d at the start of the name"),
            label("review_trigger_end", "Put \u201cREVIEW\u201d at the end of the name"),
            label("review_trigger_catalogue", "Mark it in the catalogue"),
        }));

    // The maker chosen decides where the words are: "editor_back" is a label, so "Close" is in its
    // label member, while the words of "editor_cancel" are in its button member. Changing the
    // maker of a row moves its words and breaks a reader that expects them in the old place.
    // "editor_in_force" shows the same word as "card_active" in the library group, so reword them
    // together.
    groups.push_back(group("editor", "Task editor", "",
                           {
                               label("editor_name_placeholder", "Name"),
                               label("editor_description_placeholder", "A short description, shown in the library"),
                               label("editor_unsaved", "Unsaved changes"),
                               label("editor_in_force", "ACTIVE"),
                               label("editor_back", "Close"),
                               button("editor_cancel", "Cancel"),
                               button("editor_discard", "Discard changes"),
                               button("editor_save_as", "Save As"),
                               button("editor_save", "Save"),
                               button("editor_save_close", "Save and close"),
                               label("editor_save_as_prompt", "Save as a new task", "Type a name for the copy."),
                               button("editor_save_as_confirm", "Save As"),
                           }));

    // The {name} in the find and replace note is quoted to the user as an example of a token,
    // whereas the {filter} in "naming_no_match" is there to be filled in. Code that fills braces
    // should therefore replace only the names it knows for that row and not whatever it finds
    // between braces.
    groups.push_back(group(
        "naming", "Naming", "",
        {
            label("naming_template_label", "Filename template",
                  "What every file is named. A token with nothing to say disappears and takes its separators with "
                  "it. A file still being downloaded (a .part or .crdownload file) is skipped on every task, not "
                  "only this one."),
            toggle("naming_find_replace_toggle", "Find and replace",
                   "Replaces plain text in the finished name once every token is filled in - the whole name, not "
                   "just {name}."),
            label("naming_find_label", "Find", "Text to remove or replace in the finished name."),
            label("naming_replace_label", "Replace with",
                  "What to put in its place. Leave empty to remove the text found above instead of replacing it."),
            toggle("naming_rules_toggle", "Configure custom rules for file types",
                   "Name each kind of file its own way. A class with no rule uses the filename template above."),
            label("naming_tokens_heading", "Tokens"),
            label("naming_filter_placeholder", "Filter"),
            text("naming_tokens_help", "Click one to add it to the filename template. Hover for what it does."),
            text("naming_no_match", "No token matches \u201c{filter}\u201d."),
            label("naming_attachment_label", "Email attachments",
                  "Used for files pulled out of an email, so an attachment says which message it came from."),
        }));

    // The rules_op_ options pair a phrase with the operator it stands for: "does not contain"
    // carries "not_contains". The phrases are written to be read between a subject and a value, so
    // they stay in lower case. Four text rows, from "rules_rule_switch" to "rules_condition_test",
    // have no words at all; their keys still resolve, and a reader has to accept the empty
    // description.
    groups.push_back(group(
        "rules", "Rules for file types", "",
        {
            text("rules_intro", "Name each kind of file its own way. A class with no rule uses the filename template "
                                "above. The engine tries these in the order shown."),
            label("rules_placeholder", "Inherit the filename template"),
            text("rules_rule_switch", ""),
            button("rules_tokens_button", "Tokens"),
            button("rules_add_condition", "Add a condition"),
            label("rules_otherwise", "anything else of this kind"),
            option("rules_op_empty", "is empty", "empty"),
            option("rules_op_not_empty", "is not empty", "not_empty"),
            option("rules_op_contains", "contains", "contains"),
            option("rules_op_not_contains", "does not contain", "not_contains"),
            option("rules_op_is", "is exactly", "is"),
            label("rules_when", "when"),
            text("rules_condition_switch", ""),
            text("rules_condition_subject", ""),
            label("rules_subject_token", "a token"),
            label("rules_subject_ext", "the extension"),
            label("rules_ext_placeholder", ".ai, .pdf"),
            text("rules_condition_test", ""),
            label("rules_value_placeholder", "text to look for"),
            label("rules_condition_template", "Name matching files this way"),
            button("rules_condition_up", "Move up"),
            button("rules_condition_down", "Move down"),
            button("rules_condition_remove", "Remove"),
            text("rules_tokens_heading", "Tokens for {class}"),
            label("rules_tier_class", "This class"),
            label("rules_tier_every", "Every file"),
            button("rules_tier_never_show", "Show what cannot fill in here"),
            button("rules_tier_never_hide", "Hide what cannot fill in here"),
        }));

    // A value cannot be worked out from its key: "output_pdf_quality_best" carries "max", not
    // "best". Read the value member instead of cutting up the key. "review_override" stands in
    // this group despite its prefix, so walking the "review" group does not find it.
    groups.push_back(group(
        "output", "Output", "",
        {
            toggle("output_convert_pdf", "Convert to PDF",
                   "Saves every document and image the task names as a PDF. Files that are PDFs already stay PDFs."),
            label("output_pdf_quality", "PDF quality"),
            option("output_pdf_quality_small", "Smaller file", "small"),
            option("output_pdf_quality_balanced", "Balanced", "balanced"),
            option("output_pdf_quality_best", "Best quality", "max"),
            toggle("output_metadata_page", "Add a document-details cover page",
                   "Puts a first page in front of each PDF with its date, where that date was read and how sure the "
                   "reading is."),
            toggle("output_pdf_metadata", "Write the PDF's own properties",
                   "Sets the title, author and dates kept inside the PDF to what Datewright read."),
            toggle("output_ocr_writeback", "Make scans searchable",
                   "Writes the text read from scanned pages into the PDF, so it can be searched and copied."),
            label("output_convert_types", "File types converted",
                  "Untick a type to leave those files as they are. With every type ticked, everything that can be "
                  "converted is."),
            toggle("output_extract_attachments", "Extract attachments",
                   "Saves the files attached to each email beside it, named by the attachment template."),
            toggle("output_save_nested_eml", "Save attached Outlook messages as eml",
                   "A message attached to an Outlook .msg file is saved as an .eml file that any mail program opens."),
            toggle("output_split_threads", "Split threads",
                   "Saves each message of a mailbox or a saved thread as a file of its own."),
            toggle("review_override", "Use this task's own review triggers",
                   "Without this, the review triggers in Settings apply to this task."),
        }));

    // The order of the rows counts here, since several descriptions point to "the text below",
    // "the size below" or "the password below" and the field meant is the next row. The heading
    // and blurb of the group are repeated in its first row, so a change to one needs the same
    // change in the other. The two certify_jurisdiction_ choices are labels and not options: the
    // wording to start from is in their description, and their value is empty, unlike
    // "certify_position_every", which carries "every".
    groups.push_back(group(
        "toolkit", "PDF toolkit", "Acts on every PDF this task produces.",
        {
            label("output_toolkit_heading", "PDF toolkit", "Acts on every PDF this task produces."),
            toggle("output_split_compound", "Separate compound PDFs",
                   "Splits a PDF that holds several documents, such as a batch scan, into one file per document."),
            toggle("output_pdf_flatten_lock", "Flatten and lock",
                   "Flattens form fields and comments into the page and locks the PDF against editing."),
            toggle("output_pdf_watermark", "Add a watermark", "Stamps the text below across every page."),
            field("output_pdf_watermark_text", "Watermark text"),
            toggle("output_pdf_pdfa", "Convert to PDF/A",
                   "Saves an archival PDF/A, made to open the same way for years to come."),
            toggle("output_pdf_size_limit", "Keep under a size limit",
                   "Compresses the pictures in each PDF until it fits under the size below."),
            field("output_pdf_size_limit_mb", "Largest size"),
            toggle("output_pdf_password", "Password protect", "The PDF asks for the password below before it opens."),
            field("output_pdf_password_user", "Password"),
            toggle("output_pdf_password_allow_printing", "Allow printing",
                   "Lets anyone who has the password print the PDF."),
            toggle("output_pdf_merge", "Merge into one PDF", "Joins every PDF of a run into a single file."),
            toggle("output_pdf_merge_number", "Number the pages",
                   "Prints a page number on every page of the merged PDF."),
            field("output_pdf_merge_start", "Start numbering at"),
            label("output_pdf_merge_position", "Position"),
            option("output_pdf_merge_position_center", "Bottom, centred", "bottom-center"),
            option("output_pdf_merge_position_left", "Bottom left", "bottom-left"),
            option("output_pdf_merge_position_right", "Bottom right", "bottom-right"),
            toggle("certify_enabled", "Certify as a true copy",
                   "Adds a statement, with the certifying person's name and title, that each page is a true copy of "
                   "the original."),
            label("certify_jurisdiction", "Start from"),
            label("certify_jurisdiction_generic", "General wording",
                  "I certify that this is a true and complete copy of the original document."),
            label("certify_jurisdiction_australia", "Australia",
                  "I certify that this is a true and correct copy of the original document sighted by me."),
            field("certify_statement", "Statement"),
            field("certify_name", "Certifying person's name"),
            field("certify_title", "Title or qualification"),
            label("certify_position", "Where it goes"),
            option("certify_position_every", "Every page", "every"),
            option("certify_position_last", "Last page only", "last"),
            toggle("certify_metadata_page", "Certify the cover page too",
                   "Puts the statement on the document-details cover page as well."),
            toggle("certify_resize", "Make room for the statement",
                   "Shrinks each page a little so that the statement never covers its content."),
        }));

    // The report rows keep the review_ prefix but stand in this group. The two report formats are
    // plain labels without a value, whereas the catalogue formats are options that carry "csv" and
    // "docx"; code that reads a value for the report formats gets an empty string.
    groups.push_back(group(
        "catalogue", "Catalogue and report", "",
        {
            toggle("review_write_report", "Write a report",
                   "Saves a summary of the run beside the renamed files: what each file was called, what it is called "
                   "now, and the date used."),
            label("review_report_pdf", "As a PDF"),
            label("review_report_csv", "As a CSV"),
            toggle("review_in_report", "List flagged files in the report",
                   "Adds the files flagged for review, with the reason for each."),
            toggle("catalogue_enabled", "Catalogue this run",
                   "A table of every document the run produced, one row each, in the columns chosen below."),
            label("catalogue_matter", "Catalogue name"),
            label("catalogue_format", "File format"),
            option("catalogue_format_csv", "CSV", "csv"),
            option("catalogue_format_docx", "Word document", "docx"),
            label("catalogue_columns_heading", "Columns"),
            text("catalogue_columns_help",
                 "Click a token to add it as a column, in the order clicked, or drag one onto "
                 "the row of chosen columns. Click a chosen one again to drop it."),
            text("catalogue_columns_empty", "No columns chosen, so this run would write no catalogue."),
            label("catalogue_preview_heading", "What the table will look like"),
            text("catalogue_preview_help", "One example row, built from the columns above. Each cell is that token's "
                                           "own example, not a document you have."),
        }));

    return groups;
}

} // namespace

// The table is built on the first call and only once, even when threads race to make it. Callers
// get the same constant object each time, so the reference can be kept and read without a lock,
// and a change to the words shows only after a restart.
const Json& taskCopyGroups()
{
    static const Json groups = buildGroups();
    return groups;
}

// Short names for three of the groups above, by group key. They can differ from the heading: the
// "catalogue" group is headed "Catalogue and report" but labelled "Catalogue" here. The other
// groups, "rules" and "toolkit" among them, have no entry, so a lookup has to allow for a key that
// is not there.
const Json& sectionLabels()
{
    // Three pairs that each begin with a string make a JSON object, so a label is looked up by key
    // and not by position.
    static const Json labels = {{"naming", "Naming"}, {"output", "Output"}, {"catalogue", "Catalogue"}};
    return labels;
}

} // namespace dw::engine::texts
