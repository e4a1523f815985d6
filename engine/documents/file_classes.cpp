/*
 * Holds the table of file classes and answers lookups in it, by extension and by key. Both lookups
 * go through the table in order and take the first match, so an extension listed under two classes
 * would belong to the earlier one. Extensions are compared exactly, which is why callers pass them
 * in lower case with the dot.
 */
#include "documents/file_classes.hpp"

namespace dw::engine::documents {

// Built once, on the first call, and constant from then on, so references to it and its entries
// stay valid while the program runs.
const std::vector<FileClass>& fileClasses()
{
    // The application's file-kind table, and the further formats the readers know.
    static const std::vector<FileClass> classes = {
        {"pdf", "PDF documents", {".pdf", ".ai"}, "Documents"},
        {"document",
         "Word-processor documents",
         {".docx", ".doc", ".docm", ".dotx", ".rtf", ".odt", ".pages", ".epub", ".fodt", ".odg", ".fodg", ".fb2",
          ".djvu", ".djv"},
         "Documents"},
        {"spreadsheet",
         "Spreadsheets",
         {".xlsx", ".xls", ".xlsm", ".xltx", ".csv", ".ods", ".numbers", ".fods"},
         "Documents"},
        {"presentation", "Presentations", {".pptx", ".ppt", ".pptm", ".potx", ".odp", ".key", ".fodp"}, "Documents"},
        {"text", "Plain text", {".txt", ".md", ".markdown", ".log", ".json", ".xml", ".html", ".htm"}, "Documents"},
        {"email", "E-mail", {".eml", ".msg", ".emlx", ".mbox"}, "Mail"},
        {"photo",
         "Photos and images",
         {".dng",  ".cr2", ".cr3", ".nef", ".arw", ".raf",  ".orf",  ".rw2",   ".srw",  ".pef", ".avif",
          ".jp2",  ".gif", ".bmp", ".png", ".jpg", ".jpeg", ".heic", ".heics", ".heif", ".tif", ".tiff",
          ".webp", ".ico", ".jpf", ".jpx", ".jxl", ".kra",  ".iiq",  ".x3f",   ".3fr",  ".fff", ".mef",
          ".mos",  ".erf", ".kdc", ".dcr", ".rwl", ".srf",  ".sr2",  ".nrw",   ".crw",  ".mrw"},
         "Media"},
        {"media",
         "Audio and video",
         {".mp4", ".m4v", ".mov",  ".qt",  ".m4a", ".mp3", ".wav", ".aiff", ".avi", ".mkv",  ".m4b", ".webm", ".wmv",
          ".3gp", ".mts", ".m2ts", ".flv", ".asf", ".m2t", ".mod", ".tod",  ".mpg", ".mpeg", ".vob", ".3g2"},
         "Media"},
        {"archive", "Archives", {".zip", ".7z", ".rar", ".tar", ".gz", ".tgz"}, "Other"},
        {"other", "Other files", {}, "Other"},
    };
    return classes;
}

// ".djvu" gives "document", while ".JPG", "jpg" and an empty extension give "other". The table's
// "other" row lists no extensions, so that answer comes from the last line, whose text must match
// the row's key.
std::string classForExtension(std::string_view ext)
{
    if (!ext.empty()) {
        for (const auto& c : fileClasses()) {
            for (const auto& e : c.extensions) {
                if (e == ext)
                    return c.key;
            }
        }
    }
    return "other";
}

std::string classLabel(std::string_view key)
{
    for (const auto& c : fileClasses()) {
        if (c.key == key)
            return c.label;
    }
    return std::string(key);
}

} // namespace dw::engine::documents
