#pragma once

#include "dating/civil_date.hpp"

#include <string>

namespace dw::engine::dating {

// Kinds of date evidence, strongest first as a rule.
namespace evidence {
inline constexpr const char* kManual = "manual";
inline constexpr const char* kExif = "exif";
inline constexpr const char* kFileName = "file_name";
inline constexpr const char* kFolderName = "folder_name";
inline constexpr const char* kPdfMetadata = "pdf_metadata";
inline constexpr const char* kFileSystem = "file_system";
} // namespace evidence

namespace confidence {
inline constexpr const char* kHigh = "high";
inline constexpr const char* kMedium = "medium";
inline constexpr const char* kLow = "low";
} // namespace confidence

// One date that a reader found for a file and why it believes it.
struct DateReading {
    CivilDate date;
    std::string time;           // "HH:MM:SS" when known, else empty
    std::string kind;           // an evidence:: kind
    std::string source;         // shown to the user as the row's date source
    std::string evidence;       // the text the date was read from
    std::string confidence;     // a confidence:: grade
    bool ambiguous = false;     // day and month could be read either way round
    bool monthWordOpen = false; // its month word reads as another month in another language
    int strength = 0;           // higher wins when several readings compete
};

} // namespace dw::engine::dating
