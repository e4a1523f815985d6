#include "TrayPlacement.h"

#include <algorithm>

namespace {

constexpr int kGap = 4;

QPoint inside(QPoint p, const QSize& size, const QRect& screen)
{
    // A popup larger than the screen keeps its top left corner on it.
    p.setX(std::max(screen.left(), std::min(p.x(), screen.right() + 1 - size.width())));
    p.setY(std::max(screen.top(), std::min(p.y(), screen.bottom() + 1 - size.height())));
    return p;
}

} // namespace

QRect trayAnchor(const QRect& iconGeometry, const QPoint& cursor)
{
    // An icon embedded in an X tray may report where it sits in the tray, not on
    // the screen: the pointer that just clicked it is the better guide then.
    if (iconGeometry.isValid() && !iconGeometry.isEmpty() && iconGeometry.contains(cursor))
        return iconGeometry;
    return QRect(cursor, QSize(1, 1));
}

QPoint popupBeside(const QRect& anchor, const QSize& size, const QRect& screen)
{
    QPoint p(anchor.center().x() - size.width() / 2, anchor.bottom() + 1 + kGap);
    if (p.y() + size.height() > screen.bottom() + 1 && anchor.top() - kGap - size.height() >= screen.top())
        p.setY(anchor.top() - kGap - size.height());
    return inside(p, size, screen);
}

QPoint subpaneBeside(const QRect& panel, const QRectF& row, const QSize& size, const QRect& screen)
{
    QPoint p(panel.left() - kGap - size.width(), panel.top() + int(row.top()));
    if (p.x() < screen.left())
        p.setX(panel.right() + 1 + kGap);
    return inside(p, size, screen);
}
