#pragma once

#include "dating/evidence.hpp"
#include "documents/reader.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>

namespace dw::engine::documents {

// What the walk would learn of a fixture file.
inline FileFacts factsOf(const std::filesystem::path& path)
{
    FileFacts f;
    f.path = path;
    f.name = path.filename().string();
    f.ext = path.extension().string();
    for (char& c : f.ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    f.size = std::filesystem::file_size(path);
    return f;
}

// Reads a file with one reader, which must accept it.
inline DocumentReading readWith(const std::shared_ptr<const Reader>& reader, const std::filesystem::path& path)
{
    prepareReaders();
    DocumentReading out;
    std::atomic<bool> abandon{false};
    const FileFacts facts = factsOf(path);
    EXPECT_TRUE(reader->accepts(facts)) << path;
    reader->read(facts, out, abandon);
    return out;
}

// The strongest of the dates a reader found, or null.
inline const dating::DateReading* strongest(const DocumentReading& r)
{
    const dating::DateReading* best = nullptr;
    for (const auto& d : r.dates) {
        if (!best || d.strength > best->strength)
            best = &d;
    }
    return best;
}

// The date the finder chooses for a reading, day first, or "none".
inline std::string chosenDate(const DocumentReading& r)
{
    const auto d = dating::chooseDocumentDate(r.dates, r.text, r.textSource, dating::DayOrder::DayFirst);
    return d.chosen ? dating::toIso(d.chosen->date) : "none";
}

} // namespace dw::engine::documents
