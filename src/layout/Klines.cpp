/*
 * Implements the line object: a horizontal, vertical or diagonal line inside its bounds, drawn
 * with a LayoutPen on screen and on paper, with a popup menu for style, colour, thickness and
 * stretching to the surface's edges. The order of kStyleItems must match the TLineStyle values,
 * because the menu casts the index straight to the enum and UpdateMenuChecks compares the enum's
 * integer with it. The setters ignore equal values and repaint otherwise.
 */
#include "layout/Klines.h"

#include "layout/LayoutSurface.h"
#include "layout/LinePainting.h"
#include "layout/ObjectDialogs.h"
#include "layout/PropertyRows.h"
#include "platform/print/ReportCanvas.h"

namespace layout {

namespace {

const char* const kStyleItems[] = {"Horizontal", "Vertical", "Angled Sloping Up", "Angled Sloping Down"};

}  // namespace

const PropertyTable& TKLineShape::properties() const
{
    using T = TKLineShape;
    static const PropertyTable table(&TKGraphicControl::properties(),
        rows::join({
            {rows::enumeration<T, TLineStyle>("LineStyle", &T::lineStyle, &T::setLineStyle, TLineStyle::stHorizontal)},
            rows::pen<T>(&T::pen, &T::setPen),
        }));
    return table;
}

void TKLineShape::setLineStyle(TLineStyle style)
{
    if (style == lineStyle_)
        return;
    lineStyle_ = style;
    repaint();
}

void TKLineShape::setPen(const LayoutPen& pen)
{
    if (pen == pen_)
        return;
    pen_ = pen;
    repaint();
}

void TKLineShape::paintContent(QPainter& painter)
{
    // The pen scales with the zoom: a width of 4 at scale 1.5 becomes 6. At scale 1 the stored
    // width is used as it is.
    const int wz = scale() != 1.0f ? roundEven(pen_.width * static_cast<double>(scale())) : pen_.width;
    painter.setPen(screenPen(pen_, wz, true));
    setPenMode(painter, pen_.mode);
    // h, half the pen width, moves straight lines inward so a thick pen stays inside the object:
    // width 5 gives h 2, and a horizontal line runs from x 2 to w − 2. Diagonals run corner to
    // corner with no inset.
    const int h = wz / 2;
    const int w = width(), ht = height();
    switch (lineStyle_) {
    case TLineStyle::stHorizontal: drawGdiLine(painter, h, h, w + h - wz + 1, h); break;
    case TLineStyle::stVertical: drawGdiLine(painter, h, h, h, h + ht - wz + 1); break;
    case TLineStyle::stAngleSlopingUp: drawGdiLine(painter, w, 0, 0, ht); break;
    case TLineStyle::stAngleSlopingDown: drawGdiLine(painter, 0, 0, w, ht); break;
    }
}

void TKLineShape::PrintObject(platform::ReportCanvas& canvas, double X, double Y)
{
    const int pw = pen_.width;
    canvas.setPen(toQColor(pen_.color), reportPenStyle(pen_.style), platform::PenWidth::Hundredths(pw),
                  platform::PenMode::Copy);
    const double x1 = inches(X, left()), x2 = inches(X, left() + width());
    // Half the pen width is added to both y values before conversion, which moves the printed line
    // down by half its thickness; the x values get no such shift.
    const double y1 = inches(Y, top() + pw / 2), y2 = inches(Y, top() + height() + pw / 2);
    switch (lineStyle_) {
    case TLineStyle::stHorizontal: canvas.line(x1, y1, x2, y1); break;
    case TLineStyle::stVertical: canvas.line(x1, y1, x1, y2); break;
    case TLineStyle::stAngleSlopingUp: canvas.line(x1, y2, x2, y1); break;
    case TLineStyle::stAngleSlopingDown: canvas.line(x1, y1, x2, y2); break;
    }
}

void TKLineShape::stretchToEdges()
{
    LayoutSurface* on = surface();
    if (!on)
        return;
    // Only horizontal and vertical lines stretch, to the surface's full width or height, with the
    // other size unchanged; diagonal lines are only repainted.
    if (lineStyle_ == TLineStyle::stHorizontal)
        setBounds(0, top(), on->width(), height());
    else if (lineStyle_ == TLineStyle::stVertical)
        setBounds(left(), 0, width(), on->height());
    repaint();
}

void TKLineShape::buildMenu(MenuItem& menu)
{
    TKGraphicControl::buildMenu(menu);
    menu.addSeparator();
    MenuItem& style = menu.addSubmenu(QStringLiteral("Style"));
    for (int i = 0; i < 4; ++i) {
        style.addCheck(QString::fromLatin1(kStyleItems[i]), [this, i] {
            Changed();
            setLineStyle(static_cast<TLineStyle>(i));
        });
    }
    menu.add(QStringLiteral("Color"), [this] {
        ObjectDialogs* dialogs = this->dialogs();
        if (!dialogs)
            return;
        if (const std::optional<TColor> chosen = dialogs->chooseColor(pen_.color)) {
            Changed();
            LayoutPen changed = pen_;
            changed.color = *chosen;
            setPen(changed);
        }
    });
    addLineThickness(menu, [this](int width) {
        LayoutPen changed = pen_;
        changed.width = width;
        setPen(changed);
    });
    menu.addSeparator();
    menu.add(QStringLiteral("Stretch To Edges"), [this] { stretchToEdges(); });
}

void TKLineShape::UpdateMenuChecks()
{
    checkLineThickness(pen_.width);
    for (int i = 0; i < 4; ++i) {
        if (MenuItem* item = menu().find(QStringLiteral("Style/%1").arg(QLatin1String(kStyleItems[i]))))
            item->checked = static_cast<int>(lineStyle_) == i;
    }
}

}  // namespace layout
