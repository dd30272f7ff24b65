#pragma once
// Drawing GDI's integer figures with QPainter: GDI puts a pen's stroke on
// pixel centres, Qt on pixel corners, so coordinates move by half a pixel;
// a one-pixel line leaves out its last pixel, as GDI's does.
#include "layout/LayoutTypes.h"
#include "platform/print/PrintTypes.h"

#include <QPainter>
#include <QPen>

namespace layout {

// A pen of `width` pixels (0: one pixel) in the pen's colour and, where the
// painter can combine, its mode. The style is applied when `withStyle`.
QPen screenPen(const LayoutPen& pen, int width, bool withStyle);
void setPenMode(QPainter& painter, TPenMode mode);
QBrush screenBrush(const LayoutBrush& brush);
// A line from (x1, y1) to (x2, y2) as GDI's LineTo draws it.
void drawGdiLine(QPainter& painter, int x1, int y1, int x2, int y2);
// The rectangle, rounded rectangle or ellipse GDI draws for the box
// (left, top)-(right, bottom) with the painter's pen and brush.
void drawGdiRectangle(QPainter& painter, int left, int top, int right, int bottom);
void drawGdiRoundRect(QPainter& painter, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
void drawGdiEllipse(QPainter& painter, int left, int top, int right, int bottom);

// The canvas's forms of the stored pen values.
platform::PenStyle reportPenStyle(TPenStyle style);
platform::PenMode reportPenMode(TPenMode mode);
platform::BrushStyle reportBrushStyle(TBrushStyle style);

}  // namespace layout
