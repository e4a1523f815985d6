#pragma once

#include "dating/file_name_dates.hpp"
#include "dating/reading.hpp"
#include "dating/text_dates.hpp"

#include <optional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace dw::engine::dating {

// Evidence kinds of dates read from a document's own text and properties.
namespace evidence {
inline constexpr const char* kExecution = "execution_clause";
inline constexpr const char* kDateline = "dateline";
inline constexpr const char* kLabelled = "labelled_date";
inline constexpr const char* kBodyText = "body_text";
inline constexpr const char* kEmailSent = "email_sent";
inline constexpr const char* kMetadataCreated = "metadata_created";
inline constexpr const char* kVideoCreated = "video_created";
} // namespace evidence

// One reason a person should look at the date.
struct Concern {
    std::string code;
    std::string severity; // "wrong" or "uncertain"
    std::string message;
};

// A date found in a text with the evidence for it.
struct ScoredDate {
    TextDate found;
    CivilDate date; // in the order settled for the document
    bool ambiguous = false;
    std::string kind; // an evidence:: kind
    int score = 0;
    std::string quote; // the words the date was read from
    // Nothing but its place in a sentence ties it to the document: no
    // label but a word like "on", no line of its own.
    bool inProse = false;
};

// Whether an unsettled day/month order reads the day first: the setting, or
// for Auto the desktop's locale (day first when it does not say).
bool preferDayFirst(DayOrder order);

// Every date of a text scored by where it stands and the words around it, with
// the day/month order settled once for the whole text: a date that only one
// order can read settles it, else `order`. Highest score first.
std::vector<ScoredDate> scoreTextDates(std::string_view text, DayOrder order);

// The dates of a text as readings, strongest first; `source` names the text
// ("document text", "PDF text"…) in the row's date source.
std::vector<DateReading> readingsFromText(std::string_view text, DayOrder order, std::string_view source);

// The document's date among what its readers found and what its text says.
struct DocumentDate {
    std::optional<DateReading> chosen;
    std::vector<Concern> concerns;
};
// A task's preference per evidence kind ("exif", "labelled_date"…): each
// step moves that kind's readings by ten points of strength, at most ten steps.
using DatePriorities = std::map<std::string, int>;
int priorityBonus(const DatePriorities& priorities, const std::string& kind);

DocumentDate chooseDocumentDate(const std::vector<DateReading>& readings, std::string_view text,
                                std::string_view textSource, DayOrder order, const DatePriorities& priorities = {});

// The kind of document a text is ("invoice", "letter", "deed"…), or "".
std::string documentClassOf(std::string_view text);

// The title a text shows: its first line of words, or "".
std::string titleOf(std::string_view text);

} // namespace dw::engine::dating
