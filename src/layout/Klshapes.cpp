/*
 * Stores, paints, prints and offers menu commands for a rectangle, rounded rectangle or ellipse
 * with an outline and a fill. Each setter ignores an unchanged value and repaints otherwise. The
 * transparent flag mirrors the brush style because setTransparent goes through setBrush.
 * paintContent scales the pen to the zoom and insets the figure by half the pen, while PrintObject
 * converts the same geometry to inches. buildMenu's commands edit through the same setters.
 */
#include "layout/Klshapes.h"

#include "layout/LayoutSurface.h"
#include "layout/LinePainting.h"
#include "layout/ObjectDialogs.h"
#include "layout/PropertyRows.h"
#include "platform/print/ReportCanvas.h"

#include <algorithm>

namespace layout {

const PropertyTable& TKLabelShapes::properties() const
{
    using T = TKLabelShapes;
    // Built once on first call and chained to the base class's table; RoundPerc defaults to 25 and
    // Shape to rectangle.
    static const PropertyTable table(&TKGraphicControl::properties(),
        rows::join({
            {rows::boolean<T>("Transparent", &T::transparent, &T::setTransparent, std::nullopt)},
            rows::brush<T>(&T::brush, &T::setBrush),
            rows::pen<T>(&T::pen, &T::setPen),
            {
                rows::integer<T>("RoundPerc", &T::roundPerc, &T::setRoundPerc, 25),
                rows::enumeration<T, TShapeType>("Shape", &T::shape, &T::setShape, TShapeType::stRectangle),
            },
        }));
    return table;
}

void TKLabelShapes::setTransparent(bool transparent)
{
    LayoutBrush changed = brush_;
    // Turning transparency off always gives a solid brush, so a brush of any other style comes
    // back solid after a round trip through Transparent.
    changed.style = transparent ? TBrushStyle::bsClear : TBrushStyle::bsSolid;
    setBrush(changed);
}

void TKLabelShapes::setBrush(const LayoutBrush& brush)
{
    // Transparent is the clear brush: the two never disagree, so that what
    // is written reads back the same.
    transparent_ = brush.style == TBrushStyle::bsClear;
    // The flag is set before this early return, so it stays in step even when the brush itself is
    // unchanged.
    if (brush == brush_)
        return;
    brush_ = brush;
    repaint();
}

void TKLabelShapes::setPen(const LayoutPen& pen)
{
    if (pen == pen_)
        return;
    pen_ = pen;
    repaint();
}

void TKLabelShapes::setRoundPerc(int percent)
{
    if (percent == roundPerc_)
        return;
    roundPerc_ = percent;
    repaint();
}

void TKLabelShapes::setShape(TShapeType shape)
{
    if (shape == shape_)
        return;
    shape_ = shape;
    repaint();
}

void TKLabelShapes::paintContent(QPainter& painter)
{
    // At scale 1 the pen width is used as is. A width-1 pen at scale 0.25 gives 0.25, which rounds
    // to 0 and is raised back to 1 so the outline stays visible; a width-0 pen stays 0.
    int w = pen_.width;
    if (scale() != 1.0f) {
        w = roundEven(pen_.width * static_cast<double>(scale()));
        if (w <= 0 && pen_.width > 0)
            w = 1;
    }
    // The pen's style is not applied on the screen.
    painter.setPen(screenPen(pen_, w, false));
    setPenMode(painter, pen_.mode);
    painter.setBrush(screenBrush(brush_));
    // The box is inset by half the pen: for a 100-wide object and a 3-pixel pen, h is 1 and the
    // box runs from 1 to 99, keeping the stroke inside the control.
    const int h = w / 2;
    const int l = h, t = h, r = width() + h - w + 1, b = height() + h - w + 1;
    if (isRounded()) {
        // The corner size is a percentage of the larger side, clamped to 0..100: 25 % of a 120 by
        // 80 object gives 30.
        const int c = truncate(std::clamp(roundPerc_, 0, 100) * 0.01 * std::max(width(), height()));
        drawGdiRoundRect(painter, l, t, r, b, c, c);
    } else if (isEllipse()) {
        drawGdiEllipse(painter, l, t, r, b);
    } else {
        drawGdiRectangle(painter, l, t, r, b);
    }
}

void TKLabelShapes::PrintObject(platform::ReportCanvas& canvas, double X, double Y)
{
    // The pen width goes from layout pixels to hundredths of an inch through LayoutPpi, truncated.
    canvas.setPen(toQColor(pen_.color), reportPenStyle(pen_.style),
                  platform::PenWidth::Hundredths(truncate(pen_.width / double(LayoutPpi) * 100)),
                  reportPenMode(pen_.mode));
    canvas.setBrush(toQColor(brush_.color), reportBrushStyle(brush_.style));
    const double x1 = inches(X, left()), y1 = inches(Y, top());
    const double x2 = inches(X, left() + width()), y2 = inches(Y, top() + height());
    if (isRounded()) {
        // As on screen, the radius is a share of the larger side, here measured in inches: for a
        // wider-than-tall object it is taken from x2 - x1.
        const double r = std::clamp(roundPerc_, 0, 100) * 0.01 * (height() < width() ? x2 - x1 : y2 - y1);
        canvas.roundRect(x1, y1, x2, y2, r, r);
    } else if (isEllipse()) {
        canvas.ellipse(x1, y1, x2, y2);
    } else {
        canvas.rectangle(x1, y1, x2, y2);
    }
}

void TKLabelShapes::buildMenu(MenuItem& menu)
{
    TKGraphicControl::buildMenu(menu);
    menu.addSeparator();
    menu.add(QStringLiteral("Background Color"), [this] {
        ObjectDialogs* dialogs = this->dialogs();
        if (!dialogs)
            return;
        // Nothing changes when the dialog returns no colour.
        if (const std::optional<TColor> chosen = dialogs->chooseColor(brush_.color)) {
            LayoutBrush changed = brush_;
            changed.color = *chosen;
            setBrush(changed);
            Changed();
            // Choosing a fill colour turns transparency off, which also forces the brush solid so
            // the colour shows.
            setTransparent(false);
        }
    });
    menu.add(QStringLiteral("Line Color"), [this] {
        ObjectDialogs* dialogs = this->dialogs();
        if (!dialogs)
            return;
        if (const std::optional<TColor> chosen = dialogs->chooseColor(pen_.color)) {
            LayoutPen changed = pen_;
            changed.color = *chosen;
            setPen(changed);
            Changed();
        }
    });
    // A thickness choice sets only the pen width; colour, style and mode are kept.
    addLineThickness(menu, [this](int width) {
        LayoutPen changed = pen_;
        changed.width = width;
        setPen(changed);
    });
    menu.addSeparator();
    menu.addCheck(QStringLiteral("Transparent"), [this] {
        setTransparent(!transparent_);
        Changed();
    });
    if (isRounded()) {
        menu.addSeparator();
        MenuItem& rounding = menu.addSubmenu(QStringLiteral("Degree of Rounding"));
        // Seven choices, 20 % to 80 % in steps of 10; the submenu is built only while the shape is
        // rounded.
        for (int percent = 20; percent <= 80; percent += 10) {
            rounding.add(QStringLiteral("%1 %").arg(percent), [this, percent] {
                setRoundPerc(percent);
                Changed();
            });
        }
    }
}

void TKLabelShapes::UpdateMenuChecks()
{
    // Marks the Transparent entry from the flag and passes the pen width to checkLineThickness for
    // the thickness entries.
    if (MenuItem* item = menu().find(u"Transparent"))
        item->checked = transparent_;
    checkLineThickness(pen_.width);
}

}  // namespace layout
