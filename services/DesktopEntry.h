#pragma once

#include <QString>

// An argument of a desktop entry's Exec line, quoted.
inline QString desktopQuoted(const QString& arg)
{
    QString out;
    for (QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return QLatin1Char('"') + out + QLatin1Char('"');
}
