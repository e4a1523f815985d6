/*
 * Breaks a list of item sizes into lines and applies the result to a Qt Quick item's children. The
 * two free functions run the same wrapping loop, one for the total size and one for the corners,
 * so their line-break tests must stay the same. Child, spacing and width changes only call
 * polish(); Qt then calls updatePolish once before the next frame, and that does the measuring and
 * moving.
 */
#include "WrapLayout.h"

#include <algorithm>
#include <cmath>

namespace Wrap {

QSizeF sizeThatFits(const QList<QSizeF>& items, double spacing, double maxWidth)
{
    double x = 0, y = 0, lineH = 0;
    for (const QSizeF& s : items) {
        // The x > 0 test keeps an item wider than the limit on its own line, with no empty line
        // before it. With widths 40, 40, 40, spacing 6 and limit 100, x reaches 92 and the third
        // item wraps.
        if (x > 0 && x + s.width() > maxWidth) {
            y += lineH + spacing;
            x = 0;
            lineH = 0;
        }
        lineH = std::max(lineH, s.height());
        x += s.width() + spacing;
    }
    return {std::isfinite(maxWidth) ? maxWidth : x, y + lineH};
}

QList<QPointF> placements(const QList<QSizeF>& items, double spacing, double boundsWidth)
{
    QList<QPointF> out;
    double x = 0, y = 0, lineH = 0;
    for (const QSizeF& s : items) {
        if (x > 0 && x + s.width() > boundsWidth) {
            x = 0;
            y += lineH + spacing;
            lineH = 0;
        }
        out.append({x, y});
        lineH = std::max(lineH, s.height());
        x += s.width() + spacing;
    }
    return out;
}

} // namespace Wrap

WrapLayout::WrapLayout(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

void WrapLayout::setSpacing(qreal s)
{
    if (qFuzzyCompare(s, spacing_))
        return;
    spacing_ = s;
    emit spacingChanged();
    polish();
}

void WrapLayout::watch(QQuickItem* child)
{
    connect(child, &QQuickItem::implicitWidthChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(child, &QQuickItem::implicitHeightChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
    connect(child, &QQuickItem::visibleChanged, this, &QQuickItem::polish, Qt::UniqueConnection);
}

void WrapLayout::itemChange(ItemChange change, const ItemChangeData& data)
{
    if (change == ItemChildAddedChange) {
        watch(data.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void WrapLayout::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // Height is ignored because updatePolish sets the implicit height itself.
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void WrapLayout::updatePolish()
{
    QList<QQuickItem*> children;
    QList<QSizeF> sizes;
    for (QQuickItem* child : childItems()) {
        if (!child->isVisible())
            continue;
        children.append(child);
        sizes.append({child->implicitWidth(), child->implicitHeight()});
    }
    // widthValid() is true only for a width set from outside, so the implicit width set below
    // never comes back as a wrapping limit.
    const bool widthGiven = widthValid() && width() > 0;
    const double maxW = widthGiven ? width() : Wrap::kUnlimited;
    const QList<QPointF> at = Wrap::placements(sizes, spacing_, maxW);
    for (qsizetype i = 0; i < children.size(); ++i) {
        children[i]->setPosition(at[i]);
        children[i]->setSize(sizes[i]);
    }
    const QSizeF total = Wrap::sizeThatFits(sizes, spacing_, maxW);
    setImplicitHeight(total.height());
    if (!widthGiven)
        setImplicitWidth(total.width());
    else
        setImplicitWidth(Wrap::sizeThatFits(sizes, spacing_, Wrap::kUnlimited).width());
}
