#pragma once

#include <QJsonObject>
#include <QString>

// The edits of one condition (sub-rule) of a class rule, each giving the changed
// sub-rule. `when` is either an extension test {ext: [...]} or a token test
// {token, op, value}.
namespace conditionedits {

QJsonObject when(const QJsonObject& row);
bool isExtensionTest(const QJsonObject& row);
QString token(const QJsonObject& row);
// The stored operator; `not_empty` when missing.
QString op(const QJsonObject& row);
// Whether the operator takes a value (contains, not_contains, is).
bool opTakesValue(const QString& op);
// What the value field shows: the extensions joined by ", ", else the value.
QString valueText(const QJsonObject& row);

// The value field typed: extensions split at commas and trimmed of spaces and tabs
// (empty pieces kept, dots and case as typed), else the value as typed.
QJsonObject withValue(const QJsonObject& row, const QString& text);
// A fresh test of the subject: "ext" or "token" (testing `firstToken`).
QJsonObject withSubject(const QJsonObject& row, const QString& subject, const QString& firstToken);
QJsonObject withToken(const QJsonObject& row, const QString& token);
QJsonObject withOp(const QJsonObject& row, const QString& op);

} // namespace conditionedits
