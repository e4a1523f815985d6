/*
 * Holds two fixed lists of names: the keys of single rows, and the keys of whole groups of rows.
 * The words themselves are not here; they stand in the table that taskCopyGroups() builds, and a
 * name on either list means something only when it is held against that table. The names are plain
 * strings, so a misspelt one still compiles and shows only when it is looked up. Each list is
 * built on the first call of its function and then shared by reference.
 */
#include "texts/texts.hpp"

namespace dw::engine::texts {

// The texts the application looks up by key in `task_copy`: the task library,
// the task card, the review screen and the task chooser, the editor's frame
// and tabs, and the review triggers card in Settings.
const std::vector<std::string>& appCopyKeys()
{
    // Each entry is the "key" of a row in taskCopyGroups(), so a row renamed there has to be
    // renamed here as well. The headings below follow the screens and not the table's groups: the
    // output block draws on both the "output" and the "toolkit" group, and a prefix does not tell
    // the group either, since review_override is a row of "output" and review_write_report one of
    // "catalogue". A row may also exist without an entry here, as suggest_blocked_ai does.
    static const std::vector<std::string> keys = {
        // Task library and its card
        "library_subtitle", "new_task", "library_search_placeholder", "library_loading", "library_empty",
        "library_drawer_open", "library_drawer_title", "library_drawer_show", "library_filter_category",
        "library_filter_all_categories", "library_density_compact", "library_density_roomy",
        "library_active_heading", "library_used_lately", "library_yours_heading", "library_recent_heading",
        "library_filter_favorites", "library_filter_most_used", "library_filter_changed", "library_filter_waiting",
        "library_filter_count", "library_filter_clear", "library_no_match", "library_no_match_filtered",
        "card_active", "card_edited", "card_edited_help", "card_edit", "card_duplicate", "card_restore",
        "card_delete", "card_use_count", "card_last_used", "card_example_output", "card_delete_confirm",
        "card_activate_on", "card_activate_off",
        // Review screen and task suggestions
        "review_screen_subtitle", "review_screen_progress", "review_screen_close_button",
        "review_screen_accepted_badge", "review_screen_set_date_button", "review_screen_reasons_heading",
        "review_screen_concerns_heading", "review_screen_empty", "review_screen_previous_button",
        "review_screen_next_button", "review_screen_open_button", "review_screen_reveal_button",
        "review_screen_remove_button", "review_screen_skip_button", "review_screen_accept_button",
        "review_screen_shortcuts_hint", "review_screen_all_done", "suggest_reason_doctype",
        "suggest_reason_extension",
        // Review triggers (task editor and Settings); the screen's reasons use the same rows
        "review_triggers_heading", "review_triggers_help", "review_undated_enabled", "review_locked_enabled",
        "review_duplicate_enabled", "review_damaged_enabled", "review_non_english_enabled",
        "review_sensitive_enabled", "review_tag_color", "review_tag_color_none", "review_tag_color_red",
        "review_tag_color_orange", "review_tag_color_yellow", "review_tag_color_green", "review_tag_color_blue",
        "review_tag_color_purple", "review_tag_color_gray", "review_tag_by_confidence", "review_trigger_front",
        "review_trigger_end", "review_trigger_catalogue",
        // Editor frame
        "editor_name_placeholder", "editor_description_placeholder", "editor_unsaved", "editor_in_force",
        "editor_back", "editor_cancel", "editor_discard", "editor_save_as", "editor_save", "editor_save_close",
        "editor_save_as_prompt", "editor_save_as_confirm",
        // Naming tab
        "naming_template_label", "naming_find_replace_toggle", "naming_find_label", "naming_replace_label",
        "naming_rules_toggle", "naming_tokens_heading", "naming_filter_placeholder", "naming_tokens_help",
        "naming_no_match", "naming_attachment_label",
        // Rules for file types
        "rules_intro", "rules_placeholder", "rules_rule_switch", "rules_tokens_button", "rules_add_condition",
        "rules_otherwise", "rules_op_empty", "rules_op_not_empty", "rules_op_contains", "rules_op_not_contains",
        "rules_op_is", "rules_when", "rules_condition_switch", "rules_condition_subject", "rules_subject_token",
        "rules_subject_ext", "rules_ext_placeholder", "rules_condition_test", "rules_value_placeholder",
        "rules_condition_template", "rules_condition_up", "rules_condition_down", "rules_condition_remove",
        "rules_tokens_heading", "rules_tier_class", "rules_tier_every", "rules_tier_never_show",
        "rules_tier_never_hide",
        // Output tab and the PDF toolkit
        "output_convert_pdf", "output_pdf_quality", "output_pdf_quality_small", "output_pdf_quality_balanced",
        "output_pdf_quality_best", "output_metadata_page", "output_pdf_metadata", "output_ocr_writeback",
        "output_convert_types", "output_extract_attachments", "output_save_nested_eml", "output_split_threads",
        "review_override", "output_toolkit_heading", "output_split_compound", "output_pdf_flatten_lock",
        "output_pdf_watermark", "output_pdf_watermark_text", "output_pdf_pdfa", "output_pdf_size_limit",
        "output_pdf_size_limit_mb", "output_pdf_password", "output_pdf_password_user",
        "output_pdf_password_allow_printing", "output_pdf_merge", "output_pdf_merge_number",
        "output_pdf_merge_start", "output_pdf_merge_position", "output_pdf_merge_position_center",
        "output_pdf_merge_position_left", "output_pdf_merge_position_right", "certify_enabled",
        "certify_jurisdiction", "certify_jurisdiction_generic", "certify_jurisdiction_australia",
        "certify_statement", "certify_name", "certify_title", "certify_position", "certify_position_every",
        "certify_position_last", "certify_metadata_page", "certify_resize",
        // Catalogue tab
        "review_write_report", "review_report_pdf", "review_report_csv", "review_in_report", "catalogue_enabled",
        "catalogue_matter", "catalogue_format", "catalogue_format_csv", "catalogue_format_docx",
        "catalogue_columns_heading", "catalogue_columns_help", "catalogue_columns_empty",
        "catalogue_preview_heading", "catalogue_preview_help",
    };
    // Callers share one constant vector, so reading it needs no lock. The reference stays good
    // until static objects are destroyed at exit.
    return keys;
}

// Names groups by their "key" and not by their heading. Headings would not do: "library" is headed
// "Tasks", and "review_screen" and "review" are both headed "Review".
const std::vector<std::string>& appCopyGroups()
{
    // These are keys of the task copy. The settings copy has a "review" group too, with no rows in
    // it, so looking the name up in the wrong table finds a group but no words. The editor,
    // naming, rules, output, toolkit and catalogue groups are not named here, although rows of
    // theirs are listed singly in appCopyKeys().
    static const std::vector<std::string> groups = {"library", "review_screen", "review"};
    return groups;
}

} // namespace dw::engine::texts
