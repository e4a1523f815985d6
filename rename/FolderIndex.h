#pragma once

#include "ProposalRecords.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

// The folder index: a CSV of every proposed name, date and evidence.
namespace FolderIndex {

// One cell: a leading "=", "+", "-", "@", tab or carriage return is defused with an
// apostrophe so a spreadsheet does not run it; a comma, quote, line feed or
// carriage return makes it quoted, with quotes doubled.
QString cell(const QString& value);

// The header line and one line per item, each ending in a line feed.
QString csv(const QList<PlanItem>& items);

// "Datewright folder index. 2026-12-31.csv" for the given (UTC) day.
QString suggestedFileName(const QDate& day);

// Writes the text as UTF-8 without a byte-order mark, atomically; the failure's
// description, or nothing on success.
std::optional<QString> write(const QString& path, const QString& text);

} // namespace FolderIndex
