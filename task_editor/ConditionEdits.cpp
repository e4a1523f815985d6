/*
 * Edits a rule row by building a new `when` object and leaving the row's other keys alone. Reads
 * go through when(), which is empty if the key is missing, so such a row reads as a token test
 * with an empty token and value. Edits replace the whole test, so no keys of the other kind
 * linger. Rows are copied, so the caller has to store the result.
 */
#include "ConditionEdits.h"

#include "OptionAccessors.h"

#include <QJsonArray>

namespace conditionedits {

namespace {

const QString kExt = QStringLiteral("ext");
const QString kToken = QStringLiteral("token");
const QString kOp = QStringLiteral("op");
const QString kValue = QStringLiteral("value");
const QString kWhen = QStringLiteral("when");

QJsonObject withWhen(QJsonObject row, const QJsonObject& w)
{
    row.insert(kWhen, w);
    return row;
}

QJsonObject tokenTest(const QString& token, const QString& op, const QString& value)
{
    return QJsonObject{{kToken, token}, {kOp, op}, {kValue, value}};
}

QString storedValue(const QJsonObject& row)
{
    return when(row).value(kValue).toString();
}

} // namespace

QJsonObject when(const QJsonObject& row)
{
    return row.value(kWhen).toObject();
}
bool isExtensionTest(const QJsonObject& row)
{
    return when(row).contains(kExt);
}
QString token(const QJsonObject& row)
{
    return when(row).value(kToken).toString();
}

QString op(const QJsonObject& row)
{
    const QJsonValue v = when(row).value(kOp);
    return v.isString() ? v.toString() : QStringLiteral("not_empty");
}

bool opTakesValue(const QString& op)
{
    return op == QLatin1String("contains") || op == QLatin1String("not_contains") || op == QLatin1String("is");
}

QString valueText(const QJsonObject& row)
{
    if (!isExtensionTest(row))
        return storedValue(row);
    QStringList pieces;
    // One entry that is not a string blanks the whole text: ["jpg", 3] shows as nothing, not as
    // "jpg".
    for (const QJsonValue& v : when(row).value(kExt).toArray()) {
        if (!v.isString())
            return QString();
        pieces.append(v.toString());
    }
    return pieces.join(QStringLiteral(", "));
}

QJsonObject withValue(const QJsonObject& row, const QString& text)
{
    if (!isExtensionTest(row))
        return withWhen(row, tokenTest(token(row), op(row), text));
    QJsonArray pieces;
    // "jpg, .PNG," gives ["jpg", ".PNG", ""]. The empty last piece keeps a comma just typed from
    // vanishing when the text is shown again.
    for (const QString& piece : text.split(QLatin1Char(',')))
        pieces.append(options::trimmed(piece));
    return withWhen(row, QJsonObject{{kExt, pieces}});
}

QJsonObject withSubject(const QJsonObject& row, const QString& subject, const QString& firstToken)
{
    if (subject == kExt)
        return withWhen(row, QJsonObject{{kExt, QJsonArray()}});
    return withWhen(row, tokenTest(firstToken, QStringLiteral("not_empty"), QString()));
}

QJsonObject withToken(const QJsonObject& row, const QString& newToken)
{
    return withWhen(row, tokenTest(newToken, op(row), storedValue(row)));
}

QJsonObject withOp(const QJsonObject& row, const QString& newOp)
{
    // The value is kept even under an operator that takes none, so going from contains to
    // not_empty and back restores it.
    return withWhen(row, tokenTest(token(row), newOp, storedValue(row)));
}

} // namespace conditionedits
