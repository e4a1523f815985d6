#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "PresetsModel.h"

// The token and class lists of the editor, and token insertion, for the views.
class TokenTools : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The private drag type of token chips; template fields take nothing else.
    Q_PROPERTY(QString tokenDragType READ tokenDragType CONSTANT)
public:
    using QObject::QObject;

    static QString tokenDragType() { return QStringLiteral("application/x-datewright-token"); }

    Q_INVOKABLE int snapOutsideToken(const QString& text, int caret) const;
    Q_INVOKABLE QString insertToken(const QString& text, const QString& token, int at, const QString& separator) const;
    Q_INVOKABLE QString appendToken(const QString& token, const QString& templ, const QString& separator) const;
    Q_INVOKABLE int characterIndex(const QString& text, int utf16Position) const;

    // The palette's groups that pass the filter.
    Q_INVOKABLE QVariantList shownGroups(PresetsModel* model, const QString& filter) const;
    // Runs of classes: {id, name, classes}.
    Q_INVOKABLE QVariantList classRuns(PresetsModel* model) const;
    // The tiers of the class's palette after the filter: {forClass, everyFile, never, reasons}.
    Q_INVOKABLE QVariantMap tiers(PresetsModel* model, const QString& classKey, const QString& filter) const;
    // The tokens that fill in for the class, in palette order.
    Q_INVOKABLE QVariantList fittingTokens(PresetsModel* model, const QString& classKey) const;
    Q_INVOKABLE QString firstToken(PresetsModel* model, const QString& classKey) const;
    // What a condition row shows: {ext, token, op, value, takesValue}.
    Q_INVOKABLE QVariantMap conditionView(const QVariantMap& row) const;
    // The condition after one edit: `what` is "value", "subject", "token" or "op".
    Q_INVOKABLE QVariantMap editCondition(const QVariantMap& row, const QString& what, const QString& arg,
                                          const QString& firstToken) const;
    Q_INVOKABLE bool isCatalogueToken(PresetsModel* model, const QString& name) const;
    Q_INVOKABLE QStringList toggledColumn(const QStringList& columns, const QString& name) const;
    Q_INVOKABLE QStringList withoutColumn(const QStringList& columns, const QString& name) const;
    Q_INVOKABLE QString columnExample(PresetsModel* model, const QString& name) const;
};
