/*
 * Draws a FIM of the chosen type both on the design surface and in print, from the pattern fimBars
 * returns: each '|' in it is a filled bar one position wide. On screen the object is kept square,
 * 0.625 inch on a side times the zoom; in print the bars are placed in inches from the given
 * origin. The popup menu sets the type.
 */
#include "layout/Kfimbar.h"

#include "layout/PropertyRows.h"
#include "platform/print/ReportCanvas.h"

namespace layout {

namespace {

// Entry i selects type i; UpdateMenuChecks finds the items by these captions.
const char* const kTypeItems[] = {"Set FIM to Type A", "Set FIM to Type B", "Set FIM to Type C"};

}  // namespace

TKFIMBarCode::TKFIMBarCode() : TKGraphicControl(truncate(LayoutPpi * 0.625), truncate(LayoutPpi * kFimHeight)) {}

const PropertyTable& TKFIMBarCode::properties() const
{
    using T = TKFIMBarCode;
    static const PropertyTable table(&TKGraphicControl::properties(), {
        rows::enumeration<T, TFIMBarCodeType>("FIMType", &T::fimType, &T::setFIMType, std::nullopt),
    });
    return table;
}

void TKFIMBarCode::setFIMType(TFIMBarCodeType type)
{
    if (type == fimType_)
        return;
    fimType_ = type;
    repaint();
}

void TKFIMBarCode::UpdateMenuChecks()
{
    for (int i = 0; i < 3; ++i) {
        if (MenuItem* item = menu().find(QString::fromLatin1(kTypeItems[i])))
            item->checked = static_cast<int>(fimType_) == i;
    }
}

void TKFIMBarCode::PrintObject(platform::ReportCanvas& canvas, double X, double Y)
{
    // The pen is set here too: bars outlined with whatever pen an earlier
    // object left would change their width and colour.
    canvas.setPen(Qt::black, platform::PenStyle::Solid, platform::PenWidth::devicePixels(1), platform::PenMode::Copy);
    canvas.setBrush(Qt::black, platform::BrushStyle::Solid);
    const double x0 = inches(X, left()), y0 = inches(Y, top());
    const QByteArray bars = fimBars(fimType_);
    // Position n spans from n-1 to n positions right of the origin: the '|' at n=3 covers 2 to 3
    // times kFimPosition inches.
    for (int n = 1; n <= bars.size(); ++n) {
        if (bars[n - 1] == '|')
            canvas.rectangle(x0 + (n - 1) * kFimPosition, y0, x0 + n * kFimPosition, y0 + kFimHeight);
    }
}

void TKFIMBarCode::beforePaint()
{
    // The side follows the zoom; a size that no longer matches after a zoom change resizes the
    // object before it is painted.
    const int side = truncate(LayoutPpi * 0.625 * static_cast<double>(scale()));
    if (width() != side || height() != side)
        setBounds(left(), top(), side, side);
}

void TKFIMBarCode::paintContent(QPainter& painter)
{
    const double s = static_cast<double>(scale());
    // Widths are truncated to whole pixels once, so every bar is u pixels wide and bar n starts at
    // u*(n-1) with no gaps from rounding.
    const int u = truncate(LayoutPpi * kFimPosition * s);
    const int h = truncate(LayoutPpi * kFimHeight * s);
    const QByteArray bars = fimBars(fimType_);
    for (int n = 1; n <= bars.size(); ++n) {
        if (bars[n - 1] == '|')
            painter.fillRect(QRect(u * (n - 1), 0, u, h), Qt::black);
    }
}

void TKFIMBarCode::buildMenu(MenuItem& menu)
{
    TKGraphicControl::buildMenu(menu);
    menu.addSeparator();
    for (int i = 0; i < 3; ++i) {
        menu.addCheck(QString::fromLatin1(kTypeItems[i]), [this, i] {
            Changed();
            setFIMType(static_cast<TFIMBarCodeType>(i));
        });
    }
}

}  // namespace layout
