#pragma once

#include "TaskRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the token palettes and the per-class rules list: filters, class runs and
// the tiers of tokens for one class.
namespace tokenlists {

// A filter as typed, trimmed of spaces and tabs (not line breaks) and lower-cased.
QString normalisedFilter(const QString& filter);
// The tokens whose name, label or description holds the filter, in order.
QList<TokenInfo> matching(const QList<TokenInfo>& tokens, const QString& filter);
// The groups with only their matching tokens; a group left empty is dropped.
QList<TokenGroup> filterGroups(const QList<TokenGroup>& groups, const QString& filter);
// Every token of the groups, in group order.
QList<TokenInfo> allTokens(const QList<TokenGroup>& groups);

// Neighbouring classes of one group heading.
struct ClassRun {
    QString id;   // key of its first class
    QString name; // the classes' group
    QList<FileClass> classes;
};
QList<ClassRun> classRuns(const QList<FileClass>& classes);

// The token fills in a name of a file of the class.
bool fillsIn(const TokenInfo& token, const QString& classKey);

struct Tiers {
    QList<TokenInfo> forClass; // meant for this class
    QList<TokenInfo> everyFile;
    QList<TokenInfo> never; // cannot fill in here
};
Tiers tiers(const QList<TokenInfo>& tokens, const QString& classKey);
// Why a token of the last tier cannot be used for the class.
QString neverReason(const TokenInfo& token);

// The token a new condition of the class tests.
QString firstToken(const QList<TokenInfo>& tokens, const QString& classKey);

// A dropped text is a token only when it names one of the catalogue.
bool isCatalogueToken(const QList<TokenGroup>& groups, const QString& name);

// Catalogue columns: a click drops the first occurrence of a chosen token or
// appends a new one; a chip's remove drops every occurrence.
QStringList toggledColumn(const QStringList& columns, const QString& name);
QStringList withoutColumn(const QStringList& columns, const QString& name);
// The sample cell of a column: the example of the first token of that name,
// else the name in braces.
QString columnExample(const QList<TokenGroup>& groups, const QString& name);

} // namespace tokenlists
