#pragma once
// TKLabelShapes: a rectangle, rounded rectangle or ellipse ("Rectangle",
// "Round Rectangle", "Ellipse" tools); Trpshapes (Krpshape.h) is the same
// shape as reports store it. The square variants draw exactly like the
// others (no squaring). Transparent sets the brush style: clear or solid.
#include "layout/KGraphc.h"

namespace layout {

class TKLabelShapes : public TKGraphicControl {
public:
    TKLabelShapes() : TKGraphicControl(25, 25) {}
    QByteArray className() const override { return "TKLabelShapes"; }
    const PropertyTable& properties() const override;

    bool transparent() const { return transparent_; }
    void setTransparent(bool transparent);
    LayoutBrush brush() const { return brush_; }
    void setBrush(const LayoutBrush& brush);
    LayoutPen pen() const { return pen_; }
    void setPen(const LayoutPen& pen);
    int roundPerc() const { return roundPerc_; }
    void setRoundPerc(int percent);
    TShapeType shape() const { return shape_; }
    void setShape(TShapeType shape);

    void UpdateMenuChecks() override;
    void PrintObject(platform::ReportCanvas& canvas, double X, double Y) override;

protected:
    void paintContent(QPainter& painter) override;
    void afterPaint() override { BoundsChanged(); }
    void buildMenu(MenuItem& menu) override;

private:
    bool isRounded() const { return shape_ == TShapeType::stRoundRect || shape_ == TShapeType::stRoundSquare; }
    bool isEllipse() const { return shape_ == TShapeType::stEllipse || shape_ == TShapeType::stCircle; }

    bool transparent_ = false;
    LayoutBrush brush_;
    LayoutPen pen_;
    int roundPerc_ = 25;
    TShapeType shape_ = TShapeType::stRectangle;
};


}  // namespace layout
