#pragma once

#include <QString>

// Putting tokens ("{name}") into template texts without breaking the ones there.
// Positions count user-perceived characters (grapheme clusters), 0 to n.
namespace tokeninsertion {

// The caret moved out of the innermost braced token it falls in, to the nearer
// edge (before the "{" at equal distances); unchanged outside any token.
int snapOutsideToken(const QString& text, int caret);
// The token inserted at `at` (clamped, then snapped), with the separator on each
// side where text adjoins.
QString insert(const QString& text, const QString& token, int at, const QString& separator);
// The token added at the end of the template, after the separator unless empty.
QString append(const QString& token, const QString& templ, const QString& separator);
// The number of characters in the text.
int characterCount(const QString& text);
// The character position of a UTF-16 position of the text (rounded down to the
// start of the character it falls in).
int characterIndex(const QString& text, int utf16Position);

} // namespace tokeninsertion
