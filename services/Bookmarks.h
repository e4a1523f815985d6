#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Folder bookmarks: Base64 of a small versioned record of our own (path,
// device and inode). Resolving finds the folder at its path, or where it moved
// inside its old parent's tree by device and inode. Access to a folder counts
// as open when it is readable and searchable; open accesses are kept in one
// process-wide table until stopAll().
namespace Bookmarks {

enum class State { Fresh, Stale, None };
QString stateName(State state); // "fresh", "stale", "none"

inline constexpr int currentVersion = 2;

struct Detail {
    QString path;
    State state = State::None;
    bool scoped = false; // the record is in the current format
};

struct Made {
    QString bookmark; // Base64; empty on failure
    QString error;    // why no bookmark could be made
};

// A bookmark for a folder that exists and is readable and searchable.
Made make(const QString& folder);

std::optional<Detail> detail(const QString& bookmark);
std::optional<std::pair<QString, State>> resolve(const QString& bookmark);
// The usable folder path, opening access at most once per path.
std::optional<QString> start(const QString& bookmark);
void stopAll();
QStringList openPaths(); // sorted

// Bounds of the search for a moved folder.
inline constexpr int searchDepth = 4;
inline constexpr int searchLimit = 5000; // folders looked at

} // namespace Bookmarks
