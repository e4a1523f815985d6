/*
 * Turns a JSON text built into the program into the list of tasks that ship with it, and supplies
 * the labels for the kinds of date evidence those tasks weigh. The text is parsed on the first
 * call that needs it and the result lives until the program ends, so callers can hold references
 * and pointers into it. Lookup by id walks that same list. The task store seeds its table from the
 * list, in this order, and afterwards reads descriptions, categories and unedited options straight
 * from it, so a change to the text reaches stored tasks without touching their rows.
 */
#include "tasks/library.hpp"

#include <set>
#include <stdexcept>

namespace dw::engine::tasks {

namespace {

// One entry per shipped task. "for" lists the document classes and file kinds
// the task suits (used to suggest it for a batch); "needs" what must be set up.
// File-rule keys are file classes; tokens are the engine's filename tokens.
constexpr const char* kLibrary = R"json([
{"id": "auto", "name": "Auto", "category": "General",
 "description": "Reads every file and names it by its own date and what it is: photographs by when they were taken, emails by sender and subject, documents by their title.",
 "for": {"classes": [], "kinds": []},
 "options": {
   "file_template": "{date} - {title}",
   "file_rules": {
     "photo": {"enabled": true, "template": "{date} {time} - {name}"},
     "email": {"enabled": true, "template": "{date} - {sender} - {subject}"},
     "media": {"enabled": true, "template": "{date} {time} - {name}"},
     "archive": {"enabled": true, "template": "{date} - {name}"}
   }
 }},
{"id": "date_first", "name": "Date first", "category": "General",
 "description": "Puts each document's own date in front of the name it already has, so a folder sorts by date and every file keeps its familiar name.",
 "for": {"classes": [], "kinds": []},
 "options": {"file_template": "{date} - {name}"}},
{"id": "date_title", "name": "Date and title", "category": "General",
 "description": "Replaces the file name with the document's date and its own title, read from the first page or from the file's properties.",
 "for": {"classes": ["report", "minutes", "form", "certificate"], "kinds": []},
 "options": {"file_template": "{date} - {title}"}},
{"id": "deeds", "name": "Deeds", "category": "Legal",
 "description": "Dates deeds and conveyances by the day they were executed, not the day they were scanned, and names them by kind and title.",
 "for": {"classes": ["deed"], "kinds": []},
 "options": {
   "file_template": "{date} - {class} - {title}",
   "date_priorities": {"execution_clause": 40, "labelled_date": 10, "file_name": -10, "file_system": -20}
 }},
{"id": "contracts", "name": "Contracts and agreements", "category": "Legal",
 "description": "Names contracts, agreements and wills by the date they were signed and their title, so the latest version is easy to find.",
 "for": {"classes": ["contract", "agreement", "will"], "kinds": []},
 "options": {
   "file_template": "{date} - {title}",
   "date_priorities": {"execution_clause": 40, "dateline": 10, "file_system": -20}
 }},
{"id": "matter_correspondence", "name": "Correspondence by matter", "category": "Legal",
 "description": "Letters and emails of one matter, named by date and sender, with attachments saved beside their message and a catalogue of the whole bundle.",
 "for": {"classes": ["letter", "email"], "kinds": ["email"]},
 "options": {
   "file_template": "{date} - {sender} - {title}",
   "file_rules": {"email": {"enabled": true, "template": "{date} - {sender} - {subject}"}},
   "extract_attachments": true,
   "att_template": "{date} - {sender} - {name}",
   "catalogue_document": {"enabled": true, "matter": "", "format": "csv",
                          "columns": ["date", "sender", "title", "class", "name"]}
 }},
{"id": "invoices", "name": "Invoices", "category": "Finance",
 "description": "Names invoices by invoice date and by who sent them, so a year of bills sorts by date and reads by supplier.",
 "for": {"classes": ["invoice"], "kinds": []},
 "options": {
   "file_template": "{date} - {sender} - Invoice",
   "date_priorities": {"labelled_date": 40, "body_text": -10, "file_system": -20}
 }},
{"id": "receipts", "name": "Receipts", "category": "Finance",
 "description": "Names receipts, scanned or photographed, by the date of purchase and the shop, ready for an expense claim.",
 "for": {"classes": ["receipt"], "kinds": []},
 "options": {
   "file_template": "{date} - {sender} - Receipt",
   "date_priorities": {"labelled_date": 30, "body_text": 10, "exif": -10}
 }},
{"id": "statements", "name": "Bank and card statements", "category": "Finance",
 "description": "Names bank, card and account statements by statement date and by the bank that issued them.",
 "for": {"classes": ["statement"], "kinds": []},
 "options": {
   "file_template": "{date} - {sender} - Statement",
   "date_priorities": {"labelled_date": 40, "body_text": -20, "file_system": -20}
 }},
{"id": "payslips", "name": "Payslips", "category": "Finance",
 "description": "Names payslips by pay date and employer, so each tax year's are together and in order.",
 "for": {"classes": ["payslip"], "kinds": []},
 "options": {
   "file_template": "{date} - {sender} - Payslip",
   "date_priorities": {"labelled_date": 40, "file_system": -20}
 }},
{"id": "tax", "name": "Tax papers", "category": "Tax",
 "description": "Names tax notices, returns and certificates by date and issuer, and keeps each one as an archival PDF/A.",
 "for": {"classes": ["tax_notice"], "kinds": []},
 "options": {
   "file_template": "{date} - {sender} - {title}",
   "convert_pdf": true,
   "pdf_quality": "max",
   "pdf_pdfa": {"enabled": true},
   "date_priorities": {"labelled_date": 30, "dateline": 20, "file_system": -20}
 }},
{"id": "letters", "name": "Letters", "category": "Correspondence",
 "description": "Names letters by the date at their head and by who wrote them.",
 "for": {"classes": ["letter"], "kinds": []},
 "options": {
   "file_template": "{date} - {sender} - {title}",
   "date_priorities": {"dateline": 40, "body_text": -10, "file_system": -20}
 }},
{"id": "medical", "name": "Medical records", "category": "Medical",
 "description": "Names letters, results and reports from doctors and hospitals by date and sender, and flags any file that holds sensitive details for a look before it is filed.",
 "for": {"classes": [], "kinds": []},
 "options": {
   "file_template": "{date} - {sender} - {title}",
   "review_override": true,
   "review_triggers": {
     "undated": {"enabled": true, "tag_color": "orange"},
     "sensitive": {"enabled": true, "tag_color": "red"}
   }
 }},
{"id": "photos", "name": "Photographs by date taken", "category": "Photos",
 "description": "Names photographs by the moment they were taken, from the camera's own record, keeping the original name at the end.",
 "for": {"classes": ["photograph", "photo"], "kinds": ["photo"]},
 "options": {
   "file_template": "{date} {time} - {name}",
   "date_priorities": {"exif": 50, "file_name": 10, "file_system": -20}
 }},
{"id": "photos_place", "name": "Photographs by date and place", "category": "Photos",
 "description": "Names photographs by the day they were taken and where, when place look-up is on in Settings; without it the place is simply left out.",
 "for": {"classes": ["photograph", "photo"], "kinds": ["photo"]},
 "options": {
   "file_template": "{date} - {place} - {name}",
   "date_priorities": {"exif": 50, "file_name": 10, "file_system": -20}
 }},
{"id": "screenshots", "name": "Screenshots", "category": "Photos",
 "description": "Names screenshots by the date and time they were taken.",
 "for": {"classes": ["screenshot"], "kinds": []},
 "options": {
   "file_template": "{date} {time} - Screenshot",
   "date_priorities": {"file_name": 30, "exif": 20}
 }},
{"id": "emails", "name": "Emails with their attachments", "category": "Email",
 "description": "Names each email by the date it was sent, its sender and subject, and saves its attachments beside it, named after the message they came with.",
 "for": {"classes": ["email"], "kinds": ["email"]},
 "options": {
   "file_template": "{date} - {sender} - {subject}",
   "extract_attachments": true,
   "save_nested_msg_as_eml": {"enabled": true},
   "att_template": "{date} - {sender} - {name}",
   "date_priorities": {"email_sent": 50}
 }},
{"id": "email_threads", "name": "Email threads, one message each", "category": "Email",
 "description": "Splits mailboxes and saved threads into one file per message, each named by when it was sent and who sent it.",
 "for": {"classes": [], "kinds": ["email"]},
 "options": {
   "file_template": "{date} {time} - {sender} - {subject}",
   "split_threads": true,
   "date_priorities": {"email_sent": 50}
 }},
{"id": "scans", "name": "Scans made searchable", "category": "Scans",
 "description": "Reads scanned pages, writes the recognised text into the PDF so it can be searched, and names it by the document's own date and title.",
 "for": {"classes": ["scan"], "kinds": []},
 "options": {
   "file_template": "{date} - {title}",
   "convert_pdf": true,
   "pdf_quality": "balanced",
   "ocr_writeback": true,
   "date_priorities": {"exif": -20, "file_system": -30}
 }},
{"id": "office_to_pdf", "name": "Office documents to PDF", "category": "PDF tools",
 "description": "Turns Word, spreadsheet and presentation files into PDFs named by their date and title, with the document's details written into the PDF's own properties.",
 "for": {"classes": ["document", "spreadsheet", "presentation"], "kinds": ["document", "spreadsheet", "presentation"]},
 "options": {
   "file_template": "{date} - {title}",
   "convert_pdf": true,
   "pdf_quality": "balanced",
   "pdf_metadata": {"enabled": true}
 }},
{"id": "pdf_bundle", "name": "Numbered bundle", "category": "PDF tools",
 "description": "Dates and names every document, then merges the PDFs into one, with page numbers at the foot of each page.",
 "for": {"classes": [], "kinds": []},
 "options": {
   "file_template": "{date} - {title}",
   "convert_pdf": true,
   "pdf_merge": {"enabled": true, "number_pages": true, "number_pages_start": 1,
                 "number_pages_position": "bottom-center"}
 }},
{"id": "pdf_share", "name": "Copies to share", "category": "PDF tools",
 "description": "Makes PDFs to send on: stamped COPY, flattened so nothing can be edited, and kept under 10 MB for email.",
 "for": {"classes": [], "kinds": []},
 "options": {
   "file_template": "{date} - {title}",
   "convert_pdf": true,
   "pdf_quality": "small",
   "pdf_watermark": {"enabled": true, "text": "COPY"},
   "pdf_flatten_lock": {"enabled": true},
   "pdf_size_limit": {"enabled": true, "max_mb": 10}
 }},
{"id": "split_compound", "name": "Split compound scans", "category": "PDF tools",
 "description": "Finds where one scanned PDF holds several documents, splits it there, and dates and names each part on its own.",
 "for": {"classes": ["scan"], "kinds": []},
 "options": {
   "file_template": "{date} - {title}",
   "split_compound": true
 }},
{"id": "ai_titles", "name": "AI: titles from the content", "category": "AI",
 "description": "Asks your AI provider for a short title that says what each document is about, and names the file by its date and that title. Needs an AI provider in Settings.",
 "for": {"classes": ["letter", "report", "minutes", "form", "scan"], "kinds": []},
 "needs": "ai",
 "options": {"file_template": "{date} - {ai_title}"}},
{"id": "ai_sorted", "name": "AI: who, what and when", "category": "AI",
 "description": "Asks your AI provider who each document is from and what kind of document it is, and names it by date, sender, kind and title. Needs an AI provider in Settings.",
 "for": {"classes": ["invoice", "receipt", "statement", "letter", "tax_notice"], "kinds": []},
 "needs": "ai",
 "options": {"file_template": "{date} - {ai_sender} - {ai_category} - {ai_title}"}}
])json";

// Copies a JSON array of strings into a vector in the same order. An empty array gives an empty
// vector, which is how a task tied to no class or kind is held. An element that is not a string
// makes get throw, so a bad entry stops the whole parse instead of being skipped.
std::vector<std::string> strings(const Json& list)
{
    std::vector<std::string> out;
    for (const auto& item : list)
        out.push_back(item.get<std::string>());
    return out;
}

// Walks the array in order and builds one ShippedTask per entry; the order of the text becomes
// library order and, through seeding, the order of positions in the task table. Mistakes in the
// text stop the parse: malformed JSON, a missing required key or a value of the wrong type throws
// from the JSON library, and a repeated name or id throws std::logic_error. A partial list is
// never returned.
std::vector<ShippedTask> parseLibrary()
{
    std::vector<ShippedTask> tasks;
    // Names and ids are tracked apart because each has its own use in the task store: requests
    // find a task by its name, while the id ties a stored row to its entry here. Both sets are
    // needed only during the parse.
    std::set<std::string> names, ids;
    // Parsed with exceptions on, unlike the stored options in readRecord: this text is part of the
    // program, so there is no lesser result to fall back on.
    for (const auto& entry : Json::parse(kLibrary)) {
        ShippedTask task;
        // The id is written to shipped_id in the task table, so changing one here cuts the stored
        // row off from its entry: readRecord no longer finds it, and seeding adds a new row beside
        // the old one. The id "auto" must stay as it is, because Library::active and
        // Library::remove look for it by that literal.
        task.id = entry.at("id").get<std::string>();
        task.name = entry.at("name").get<std::string>();
        task.category = entry.at("category").get<std::string>();
        task.description = entry.at("description").get<std::string>();
        // Kept as written, with only the keys the entry sets. "date_first", for instance, holds
        // file_template alone. Nothing is filled in from defaults() here, and Library::update
        // compares an edit with this short form to tell whether a task is back to its shipped
        // state.
        task.options = entry.at("options");
        // at() throws when "for" or either list in it is missing, so an entry that suits no class
        // or kind in particular must still spell out empty lists, as "auto" does.
        task.classes = strings(entry.at("for").at("classes"));
        task.kinds = strings(entry.at("for").at("kinds"));
        // The one key an entry may leave out: without it the string is empty. Only the two AI
        // entries set it, to "ai".
        task.needs = entry.value("needs", "");
        // insert reports false in second when the value is already in the set. If the name
        // repeats, || skips the id insert, which changes nothing as the throw follows either way.
        // The message gives the name even when the id is what repeats: a second "tax" entry named
        // "Duties" would be reported as "Duties".
        if (!names.insert(task.name).second || !ids.insert(task.id).second)
            throw std::logic_error("shipped task named twice: " + task.name);
        // The move must come after the check, since both the check and its message read task.name.
        // The sets hold their own copies of the strings.
        tasks.push_back(std::move(task));
    }
    return tasks;
}

} // namespace

const std::vector<ShippedTask>& shippedTasks()
{
    // C++ runs this initialiser once even when several threads arrive together. If parseLibrary
    // throws, the static stays unset and the next call parses again, so the error comes back each
    // time rather than leaving an empty list behind. The vector is const and never grows later,
    // which keeps the pointers handed out by shippedTask valid.
    static const std::vector<ShippedTask> tasks = parseLibrary();
    return tasks;
}

// Compares the id exactly, case included, one entry after another. The result points into the
// static vector, so callers must not delete it and may keep it until the program ends. For an id
// that has left the library the answer is nullptr, and readRecord and Library::reset then handle
// the row as one of the user's own tasks. An empty id finds nothing, as no entry has one.
const ShippedTask* shippedTask(const std::string& id)
{
    for (const auto& task : shippedTasks())
        if (task.id == id)
            return &task;
    return nullptr;
}

// The keys are those used in a task's date_priorities, so each weight set by a shipped task has a
// label here. "deeds", for example, weighs execution_clause, labelled_date, file_name and
// file_system, and all four are listed. Library::detail sends the whole array beside a task,
// whatever weights that task sets. A new key in a shipped task's date_priorities needs an entry
// here too, or it arrives without a label.
const Json& priorityLabels()
{
    // An array rather than one object keyed by evidence kind, so the entries keep the order
    // written here. The parser refuses bytes that are not valid UTF-8, so with the curly quotes in
    // these texts the source must stay saved as UTF-8; otherwise the first call throws.
    static const Json labels = Json::parse(R"json([
{"key": "execution_clause", "label": "Execution clause",
 "detail": "Words such as “signed on” or “dated this … day of” in deeds and contracts."},
{"key": "dateline", "label": "Dateline", "detail": "The date at the head of a letter or memo."},
{"key": "labelled_date", "label": "Labelled date",
 "detail": "A date named as such: “Date:”, “Invoice date”, “Statement date”."},
{"key": "body_text", "label": "Date in the text", "detail": "Any other date found in the body of the document."},
{"key": "metadata_created", "label": "Document properties",
 "detail": "The creation date kept in the file's own properties."},
{"key": "pdf_metadata", "label": "PDF properties", "detail": "The dates kept in a PDF's information dictionary."},
{"key": "exif", "label": "Capture date", "detail": "When a photograph or scan was taken, from its EXIF data."},
{"key": "video_created", "label": "Recording date", "detail": "When a video or sound recording was made."},
{"key": "email_sent", "label": "Date sent", "detail": "When an email was sent, from its headers."},
{"key": "file_name", "label": "Date in the file name", "detail": "A date already written in the file's name."},
{"key": "folder_name", "label": "Date in the folder name",
 "detail": "A date written in the name of a folder the file is in, such as 2019/03/12; weaker than the file's own name."},
{"key": "file_system", "label": "File date",
 "detail": "When the file was last changed on this computer; the weakest evidence."}
])json");
    return labels;
}

} // namespace dw::engine::tasks
