/*
 * Splits a text into grapheme clusters and does the token edits on that list, so that an inserted
 * token never lands inside a character or inside a braced token. The UTF-16 boundaries feed both
 * the character list and the conversion from UTF-16 positions, which keeps the two ways of
 * counting in step. Inserting snaps the position first, then joins the list back into one string.
 */
#include "TokenInsertion.h"

#include <QTextBoundaryFinder>
#include <QList>
#include <algorithm>

namespace tokeninsertion {

namespace {

// UTF-16 offsets of every character boundary, 0 and the text's length included.
QList<int> boundaries(const QString& text)
{
    QList<int> out{0};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() > 0)
        out.append(int(finder.position()));
    // Closes the list when the finder stops short of the end; an empty text keeps the single
    // boundary 0 and so counts zero characters.
    if (out.last() != text.size())
        out.append(int(text.size()));
    return out;
}

// The character at each position, as one string each.
QStringList characters(const QString& text)
{
    const QList<int> b = boundaries(text);
    QStringList out;
    for (qsizetype i = 0; i + 1 < b.size(); ++i)
        out.append(text.mid(b[i], b[i + 1] - b[i]));
    return out;
}

// In "{date}" the braces sit at 0 and 5: caret 3 is three from either edge and goes to 0, caret 4
// goes to 6. Carets 0 and 6 already lie outside.
int snap(const QStringList& chars, int caret)
{
    int open = 0;
    bool inToken = false;
    for (int i = 0; i < chars.size(); ++i) {
        const QString& c = chars[i];
        if (c == QLatin1String("{")) {
            open = i;
            inToken = true;
        } else if (c == QLatin1String("}")) {
            if (inToken && open < caret && caret <= i)
                return (i + 1 - caret) < (caret - open) ? i + 1 : open;
            open = 0;
            inToken = false;
        }
    }
    return caret;
}

} // namespace

int snapOutsideToken(const QString& text, int caret)
{
    return snap(characters(text), caret);
}

QString insert(const QString& text, const QString& token, int at, const QString& separator)
{
    QStringList chars = characters(text);
    const int n = int(chars.size());
    const int pos = snap(chars, std::clamp(at, 0, n));
    QString piece = QLatin1Char('{') + token + QLatin1Char('}');
    if (pos > 0)
        piece.prepend(separator);
    if (pos < n)
        piece.append(separator);
    chars.insert(pos, piece);
    return chars.join(QString());
}

QString append(const QString& token, const QString& templ, const QString& separator)
{
    const QString piece = QLatin1Char('{') + token + QLatin1Char('}');
    return templ.isEmpty() ? piece : templ + separator + piece;
}

int characterCount(const QString& text)
{
    return int(boundaries(text).size()) - 1;
}

int characterIndex(const QString& text, int utf16Position)
{
    const QList<int> b = boundaries(text);
    // The first boundary beyond the position, less one, is the character holding it.
    const auto after = std::upper_bound(b.begin(), b.end(), std::clamp(utf16Position, 0, int(text.size())));
    return int(after - b.begin()) - 1;
}

} // namespace tokeninsertion
