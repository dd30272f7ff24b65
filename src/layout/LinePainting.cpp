#include "layout/LinePainting.h"

#include <QPaintEngine>

#include <algorithm>

namespace layout {

QPen screenPen(const LayoutPen& pen, int width, bool withStyle)
{
    if (withStyle && pen.style == TPenStyle::psClear)
        return QPen(Qt::NoPen);
    QPen made(toQColor(pen.color));
    made.setWidth(std::max(1, width));
    // A thin pen ends where the line ends; a thick one is round, as GDI's
    // geometric pens are.
    made.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
    made.setJoinStyle(width > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    // Windows draws styled pens wider than one pixel solid.
    if (withStyle && width <= 1) {
        switch (pen.style) {
        case TPenStyle::psDash: made.setStyle(Qt::DashLine); break;
        case TPenStyle::psDot: made.setStyle(Qt::DotLine); break;
        case TPenStyle::psDashDot: made.setStyle(Qt::DashDotLine); break;
        case TPenStyle::psDashDotDot: made.setStyle(Qt::DashDotDotLine); break;
        default: break;
        }
    }
    return made;
}

void setPenMode(QPainter& painter, TPenMode mode)
{
    // Only raster devices combine; elsewhere every mode draws as a copy.
    if (!painter.paintEngine() || !painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        return;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    switch (mode) {
    case TPenMode::pmNop: composition = QPainter::CompositionMode_Destination; break;
    case TPenMode::pmNot: composition = QPainter::RasterOp_NotDestination; break;
    case TPenMode::pmNotCopy: composition = QPainter::RasterOp_NotSource; break;
    case TPenMode::pmMerge: composition = QPainter::RasterOp_SourceOrDestination; break;
    case TPenMode::pmMask: composition = QPainter::RasterOp_SourceAndDestination; break;
    case TPenMode::pmXor: composition = QPainter::RasterOp_SourceXorDestination; break;
    case TPenMode::pmNotXor: composition = QPainter::RasterOp_NotSourceXorDestination; break;
    default: break;
    }
    painter.setCompositionMode(composition);
}

QBrush screenBrush(const LayoutBrush& brush)
{
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush,     Qt::HorPattern,   Qt::VerPattern,
                                            Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
    return QBrush(toQColor(brush.color), styles[static_cast<int>(brush.style)]);
}

void drawGdiLine(QPainter& painter, int x1, int y1, int x2, int y2)
{
    // Half a pixel across the line puts the stroke on the pixel row (or
    // column); along it, the line covers x1 up to x2, not x2 itself.
    const double dx = x1 == x2 ? 0.5 : (y1 == y2 ? 0.0 : 0.5);
    const double dy = y1 == y2 ? 0.5 : (x1 == x2 ? 0.0 : 0.5);
    painter.drawLine(QPointF(x1 + dx, y1 + dy), QPointF(x2 + dx, y2 + dy));
}

namespace {

QRectF strokeBox(int left, int top, int right, int bottom)
{
    return QRectF(QPointF(left + 0.5, top + 0.5), QPointF(right - 0.5, bottom - 0.5));
}

}  // namespace

void drawGdiRectangle(QPainter& painter, int left, int top, int right, int bottom)
{
    painter.drawRect(strokeBox(left, top, right, bottom));
}

void drawGdiRoundRect(QPainter& painter, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    painter.drawRoundedRect(strokeBox(left, top, right, bottom), cornerWidth / 2.0, cornerHeight / 2.0);
}

void drawGdiEllipse(QPainter& painter, int left, int top, int right, int bottom)
{
    painter.drawEllipse(strokeBox(left, top, right, bottom));
}

platform::PenStyle reportPenStyle(TPenStyle style)
{
    return static_cast<platform::PenStyle>(style);  // the same values in the same order
}

platform::PenMode reportPenMode(TPenMode mode)
{
    switch (mode) {
    case TPenMode::pmXor: return platform::PenMode::Xor;
    case TPenMode::pmNotXor: return platform::PenMode::NotXor;
    case TPenMode::pmNot: return platform::PenMode::Not;
    default: return platform::PenMode::Copy;
    }
}

platform::BrushStyle reportBrushStyle(TBrushStyle style)
{
    return static_cast<platform::BrushStyle>(style);  // the same values in the same order
}

}  // namespace layout
