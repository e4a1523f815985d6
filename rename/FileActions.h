#pragma once

#include <QString>

// Opening and showing files of a dropped folder.
namespace FileActions {

// True for a file that its default application opens as a document; false for
// anything that could run instead (executable files, scripts, desktop entries,
// programs and installers), for folders and for missing files.
bool opensAsDocument(const QString& path);

// Opens a document with its default application, or shows anything else in its folder.
void open(const QString& path);

// Shows the file selected in the file manager, else opens its folder.
void reveal(const QString& path);

} // namespace FileActions
