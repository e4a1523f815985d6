/*
 * Gives QML one stateless object for token insertion, palette lists and condition edits. Calls
 * about tokens in a text go straight to tokeninsertion; calls about the catalogue read the groups
 * or classes from the model passed in, run them through tokenlists and turn the result into
 * variants. Conditions travel as variant maps and are converted to JSON objects for conditionedits
 * and back. Nothing is cached, so a view has to call again when the model or the filter changes.
 */
#include "TokenTools.h"

#include "ConditionEdits.h"
#include "PresetsModel.h"
#include "TokenInsertion.h"
#include "TokenLists.h"

namespace {

// Wraps the items one by one, which gives QML a plain list whose entries are the records
// themselves.
template <class T> QVariantList variants(const QList<T>& list)
{
    QVariantList out;
    for (const T& item : list)
        out.append(QVariant::fromValue(item));
    return out;
}

// A null model reads as an empty catalogue, so callers need no check of their own: lists come back
// empty, firstToken() still answers "date" and columnExample() the name in braces.
QList<TokenGroup> groupsOf(const PresetsModel* model)
{
    return model ? model->groups() : QList<TokenGroup>{};
}

} // namespace

int TokenTools::snapOutsideToken(const QString& text, int caret) const
{
    return tokeninsertion::snapOutsideToken(text, caret);
}
QString TokenTools::insertToken(const QString& text, const QString& token, int at, const QString& separator) const
{
    return tokeninsertion::insert(text, token, at, separator);
}
QString TokenTools::appendToken(const QString& token, const QString& templ, const QString& separator) const
{
    return tokeninsertion::append(token, templ, separator);
}
int TokenTools::characterIndex(const QString& text, int utf16Position) const
{
    return tokeninsertion::characterIndex(text, utf16Position);
}

QVariantList TokenTools::shownGroups(PresetsModel* model, const QString& filter) const
{
    QVariantList out;
    for (const TokenGroup& g : tokenlists::filterGroups(groupsOf(model), filter))
        out.append(QVariantMap{{QStringLiteral("group"), g.group}, {QStringLiteral("tokens"), variants(g.tokens)}});
    return out;
}

QVariantList TokenTools::classRuns(PresetsModel* model) const
{
    QVariantList out;
    // Classes are read from the model directly, not through groupsOf(), so null has to be caught
    // here.
    if (!model)
        return out;
    for (const tokenlists::ClassRun& run : tokenlists::classRuns(model->classes()))
        out.append(QVariantMap{{QStringLiteral("id"), run.id},
                               {QStringLiteral("name"), run.name},
                               {QStringLiteral("classes"), variants(run.classes)}});
    return out;
}

QVariantMap TokenTools::tiers(PresetsModel* model, const QString& classKey, const QString& filter) const
{
    // The filter runs before the sorting into tiers, so a tier can be empty merely because its
    // tokens did not match.
    const auto t = tokenlists::tiers(tokenlists::matching(tokenlists::allTokens(groupsOf(model)), filter), classKey);
    QStringList reasons;
    // Built in the order of the last tier, so reasons[i] belongs to never[i]; a view pairs them by
    // index.
    for (const TokenInfo& token : t.never)
        reasons.append(tokenlists::neverReason(token));
    return {{QStringLiteral("forClass"), variants(t.forClass)},
            {QStringLiteral("everyFile"), variants(t.everyFile)},
            {QStringLiteral("never"), variants(t.never)},
            {QStringLiteral("reasons"), reasons}};
}

// Unlike tiers(), this mixes tokens for the class with those for every file and leaves them in
// catalogue order.
QVariantList TokenTools::fittingTokens(PresetsModel* model, const QString& classKey) const
{
    QList<TokenInfo> out;
    for (const TokenInfo& t : tokenlists::allTokens(groupsOf(model)))
        if (tokenlists::fillsIn(t, classKey))
            out.append(t);
    return variants(out);
}

QString TokenTools::firstToken(PresetsModel* model, const QString& classKey) const
{
    return tokenlists::firstToken(tokenlists::allTokens(groupsOf(model)), classKey);
}

bool TokenTools::isCatalogueToken(PresetsModel* model, const QString& name) const
{
    return tokenlists::isCatalogueToken(groupsOf(model), name);
}

// Reads the row through the same helpers that editCondition() writes with, so a view need not know
// how a condition is stored.
QVariantMap TokenTools::conditionView(const QVariantMap& row) const
{
    const QJsonObject r = QJsonObject::fromVariantMap(row);
    const QString op = conditionedits::op(r);
    return {{QStringLiteral("ext"), conditionedits::isExtensionTest(r)},
            {QStringLiteral("token"), conditionedits::token(r)},
            {QStringLiteral("op"), op},
            {QStringLiteral("value"), conditionedits::valueText(r)},
            {QStringLiteral("takesValue"), conditionedits::opTakesValue(op)}};
}

QVariantMap TokenTools::editCondition(const QVariantMap& row, const QString& what, const QString& arg,
                                      const QString& firstToken) const
{
    const QJsonObject r = QJsonObject::fromVariantMap(row);
    // Starts as the unchanged row, which is what comes back when `what` is none of the four known
    // words. The firstToken argument matters for "subject" alone.
    QJsonObject out = r;
    if (what == QLatin1String("value"))
        out = conditionedits::withValue(r, arg);
    else if (what == QLatin1String("subject"))
        out = conditionedits::withSubject(r, arg, firstToken);
    else if (what == QLatin1String("token"))
        out = conditionedits::withToken(r, arg);
    else if (what == QLatin1String("op"))
        out = conditionedits::withOp(r, arg);
    return out.toVariantMap();
}

QStringList TokenTools::toggledColumn(const QStringList& columns, const QString& name) const
{
    return tokenlists::toggledColumn(columns, name);
}
QStringList TokenTools::withoutColumn(const QStringList& columns, const QString& name) const
{
    return tokenlists::withoutColumn(columns, name);
}
QString TokenTools::columnExample(PresetsModel* model, const QString& name) const
{
    return tokenlists::columnExample(groupsOf(model), name);
}
