#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

// Where the tray's windows open. All rectangles are in screen coordinates but
// `row`, which is in the panel's own.

// The icon's rectangle when the tray reports one under the pointer that
// clicked it, else a point at the pointer.
QRect trayAnchor(const QRect& iconGeometry, const QPoint& cursor);

// A popup of `size` beside `anchor`: centred under it when it fits below,
// else above it; always inside `screen`.
QPoint popupBeside(const QRect& anchor, const QSize& size, const QRect& screen);

// The sub-pane beside the panel's row: to the left of the panel, else to its
// right, its top level with the row; always inside `screen`.
QPoint subpaneBeside(const QRect& panel, const QRectF& row, const QSize& size, const QRect& screen);
