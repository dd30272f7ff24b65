#pragma once
// TKLineShape: a straight line inside the object's rectangle ("Line" tool):
// horizontal, vertical or one of the two diagonals. Its thickness is the
// pen width in pixels on the screen and in hundredths of an inch on paper.
#include "layout/KGraphc.h"

namespace layout {

class TKLineShape : public TKGraphicControl {
public:
    TKLineShape() : TKGraphicControl(10, 10) {}
    QByteArray className() const override { return "TKLineShape"; }
    const PropertyTable& properties() const override;

    TLineStyle lineStyle() const { return lineStyle_; }
    void setLineStyle(TLineStyle style);
    LayoutPen pen() const { return pen_; }
    void setPen(const LayoutPen& pen);

    void UpdateMenuChecks() override;
    void PrintObject(platform::ReportCanvas& canvas, double X, double Y) override;
    // "Stretch To Edges": a horizontal line spans the surface's width, a
    // vertical one its height.
    void stretchToEdges();

protected:
    void paintContent(QPainter& painter) override;
    void afterPaint() override { BoundsChanged(); }
    void buildMenu(MenuItem& menu) override;

private:
    TLineStyle lineStyle_ = TLineStyle::stHorizontal;
    LayoutPen pen_;
};

}  // namespace layout
