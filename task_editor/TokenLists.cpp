/*
 * Works out what the token palettes and class rules show, as pure functions over lists passed in
 * by value or reference, with no state kept between calls. Filtering narrows tokens or whole
 * groups, and the tier functions then sort a flat token list by how it suits one class. Input
 * order is kept throughout, which matters because the first token of a tier is the one proposed
 * for a new condition.
 */
#include "TokenLists.h"

#include "OptionAccessors.h"

namespace tokenlists {

namespace {

bool passes(const TokenInfo& token, const QString& q)
{
    return token.name.toLower().contains(q) || token.label.toLower().contains(q) || token.detail.toLower().contains(q);
}

} // namespace

QString normalisedFilter(const QString& filter)
{
    return options::trimmed(filter).toLower();
}

QList<TokenInfo> matching(const QList<TokenInfo>& tokens, const QString& filter)
{
    const QString q = normalisedFilter(filter);
    if (q.isEmpty())
        return tokens;
    QList<TokenInfo> out;
    for (const TokenInfo& t : tokens)
        if (passes(t, q))
            out.append(t);
    return out;
}

QList<TokenGroup> filterGroups(const QList<TokenGroup>& groups, const QString& filter)
{
    if (normalisedFilter(filter).isEmpty())
        return groups;
    QList<TokenGroup> out;
    for (const TokenGroup& g : groups) {
        // The copy carries the group's other fields over; just its tokens are replaced.
        TokenGroup kept = g;
        kept.tokens = matching(g.tokens, filter);
        if (!kept.tokens.isEmpty())
            out.append(kept);
    }
    return out;
}

QList<TokenInfo> allTokens(const QList<TokenGroup>& groups)
{
    QList<TokenInfo> out;
    for (const TokenGroup& g : groups)
        out.append(g.tokens);
    return out;
}

QList<ClassRun> classRuns(const QList<FileClass>& classes)
{
    QList<ClassRun> out;
    for (const FileClass& c : classes) {
        // Compares with the last run alone, so groups A, A, B, A give three runs and the second A
        // is not merged into the first.
        if (!out.isEmpty() && out.last().name == c.group)
            out.last().classes.append(c);
        else
            out.append(ClassRun{c.key, c.group, {c}});
    }
    return out;
}

// True for exactly the tokens that tiers() puts in its first two lists; change both together.
bool fillsIn(const TokenInfo& token, const QString& classKey)
{
    return token.notInFileRule.isEmpty() && (token.everyFile || token.classes.contains(classKey));
}

Tiers tiers(const QList<TokenInfo>& tokens, const QString& classKey)
{
    Tiers out;
    for (const TokenInfo& t : tokens) {
        // Tested first, so a token barred from file rules lands in the last tier even if it is
        // marked for every file or names the class.
        if (!t.notInFileRule.isEmpty())
            out.never.append(t);
        else if (t.everyFile)
            out.everyFile.append(t);
        else if (t.classes.contains(classKey))
            out.forClass.append(t);
        else
            out.never.append(t);
    }
    return out;
}

QString neverReason(const TokenInfo& token)
{
    return token.notInFileRule.isEmpty() ? token.appliesTo : token.notInFileRule;
}

QString firstToken(const QList<TokenInfo>& tokens, const QString& classKey)
{
    const Tiers t = tiers(tokens, classKey);
    if (!t.forClass.isEmpty())
        return t.forClass.first().name;
    if (!t.everyFile.isEmpty())
        return t.everyFile.first().name;
    // Returned without a look at the catalogue, so a caller gets a name even from an empty token
    // list.
    return QStringLiteral("date");
}

bool isCatalogueToken(const QList<TokenGroup>& groups, const QString& name)
{
    // An empty name is refused before the search, even if a catalogue entry had one.
    if (name.isEmpty())
        return false;
    for (const TokenGroup& g : groups)
        for (const TokenInfo& t : g.tokens)
            if (t.name == name)
                return true;
    return false;
}

QStringList toggledColumn(const QStringList& columns, const QString& name)
{
    QStringList out = columns;
    const qsizetype at = out.indexOf(name);
    if (at >= 0)
        out.removeAt(at);
    else
        out.append(name);
    return out;
}

QStringList withoutColumn(const QStringList& columns, const QString& name)
{
    QStringList out = columns;
    out.removeAll(name);
    return out;
}

QString columnExample(const QList<TokenGroup>& groups, const QString& name)
{
    for (const TokenGroup& g : groups)
        for (const TokenInfo& t : g.tokens)
            if (t.name == name)
                return t.example.isEmpty() ? QLatin1Char('{') + name + QLatin1Char('}') : t.example;
    return QLatin1Char('{') + name + QLatin1Char('}');
}

} // namespace tokenlists
