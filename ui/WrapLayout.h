#pragma once

#include <QList>
#include <QPointF>
#include <QQuickItem>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>
#include <limits>

namespace Wrap {
constexpr double kUnlimited = std::numeric_limits<double>::infinity();
// Size of lines of items that wrap at maxWidth (infinity: no limit).
QSizeF sizeThatFits(const QList<QSizeF>& items, double spacing, double maxWidth);
// Top-left corner of each item inside a bounds of the given width.
QList<QPointF> placements(const QList<QSizeF>& items, double spacing, double boundsWidth);
} // namespace Wrap

// Lays its children out left to right in lines that wrap at its width.
class WrapLayout : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
public:
    explicit WrapLayout(QQuickItem* parent = nullptr);
    qreal spacing() const { return spacing_; }
    void setSpacing(qreal s);

signals:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem* child);
    qreal spacing_ = 6;
};
