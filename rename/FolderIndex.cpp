/*
 * Turns plan rows into CSV text and stores that text as a file. `csv` passes the text values
 * through `cell`, and `write` puts the result in place only once all of it has been written.
 */
#include "FolderIndex.h"

#include <QSaveFile>

namespace FolderIndex {

QString cell(const QString& value)
{
    QString v = value;
    if (!v.isEmpty()) {
        const QChar first = v.front();
        // The apostrophe goes in before the quoting test, so it ends up inside the quotes: -5,0
        // becomes '-5,0 and then "'-5,0".
        if (first == u'=' || first == u'+' || first == u'-' || first == u'@' || first == u'\t' || first == u'\r')
            v.prepend(u'\'');
    }
    if (v.contains(u',') || v.contains(u'"') || v.contains(u'\n') || v.contains(u'\r')) {
        v.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + v + u'"';
    }
    return v;
}

QString csv(const QList<PlanItem>& items)
{
    QString out = QStringLiteral("name,date,confidence,evidence,concerns,size,type,origin\n");
    for (const PlanItem& i : items) {
        QStringList messages;
        for (const Concern& c : i.concerns)
            messages.append(c.message);
        // The order of these cells has to match the header line above. An unknown size gives an
        // empty cell.
        const QStringList cells{
            cell(i.newName),
            cell(i.date.value_or(QStringLiteral("UNDATED"))),
            cell(i.confidence),
            cell(i.evidence),
            cell(messages.join(QStringLiteral("; "))),
            i.size ? QString::number(*i.size) : QString(),
            cell(i.kind),
            cell(i.relDir),
        };
        out += cells.join(u',');
        out += u'\n';
    }
    return out;
}

QString suggestedFileName(const QDate& day)
{
    return QStringLiteral("Datewright folder index. ") + day.toString(Qt::ISODate) + QStringLiteral(".csv");
}

std::optional<QString> write(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    const QByteArray bytes = text.toUtf8();
    // A short write counts as a failure. The error text is taken before cancelling, and a file
    // already at the path stays as it was.
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        return error;
    }
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace FolderIndex
