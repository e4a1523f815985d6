/*
 * Maps the short phrase on a chip to a sentence that explains it. The phrase itself is the lookup
 * key, so a change of its wording, even of an apostrophe or a capital, has to be made wherever the
 * phrase is produced. The table is built on the first call and then shared by reference.
 */
#include "texts/texts.hpp"

namespace dw::engine::texts {

const Json& chipHelp()
{
    // The braces give a JSON object only because each entry is a pair that begins with a string;
    // one entry of another shape would turn the whole table into an array. An object holds one
    // value per key, so two chips cannot share a phrase and have different sentences.
    static const Json help = {
        {"Converts to PDF", "Every document and image this task names is also saved as a PDF."},
        {"Makes scans searchable",
         "The text read from scanned pages is written into the PDF, so it can be searched and copied."},
        {"Adds a document-details cover page",
         "Each PDF gets a first page with its date, where that date was read and how sure the reading is."},
        {"Writes the PDF's own properties",
         "The title, author and dates kept inside the PDF are set to what Datewright read."},
        {"Extracts attachments",
         "Files attached to an email are saved beside it, named after the message they came with."},
        {"Saves nested Outlook messages as eml",
         "A message attached to an Outlook message is saved as an .eml file that any mail program opens."},
        {"Splits threads", "Each message of a mailbox or a saved thread becomes a file of its own."},
        {"Separates compound PDFs",
         "A PDF that holds several documents, such as a batch scan, is split into one file per document."},
        {"Flattens and locks the PDF",
         "Form fields and comments are flattened into the page, and the PDF is locked against editing."},
        {"Adds a watermark", "A line of text is stamped across every page of the PDF."},
        {"Converts to PDF/A", "PDFs are saved as PDF/A, the archival form made to open the same way for years."},
        {"Keeps files under a size limit", "Pictures in each PDF are compressed until it fits under a set size."},
        {"Password protects the PDF", "The PDF asks for a password before it opens."},
        {"Merges into one PDF", "The PDFs of a run are joined into a single file."},
        {"Finds and replaces text in the name",
         "Once every token is filled in, a piece of plain text in the name is replaced or removed."},
        {"Has its own rules for some file types",
         "Some kinds of file are named by a template of their own instead of the task's filename template."},
        {"Produces a document catalogue", "Each run also writes a table of the documents it produced, one row each."},
    };
    return help;
}

} // namespace dw::engine::texts
