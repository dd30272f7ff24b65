#pragma once
// TKFIMBarCode: a Facing Identification Mark, FIM A, B or C ("FIM Bar Code"
// tool, envelopes): 17 positions of 1/32 inch, 9/16 inch high
// (PostalBarcodes.h). The design surface shows the real pattern in a square
// object; the popup menu sets the type.
#include "layout/KGraphc.h"
#include "layout/PostalBarcodes.h"

namespace layout {

class TKFIMBarCode : public TKGraphicControl {
public:
    TKFIMBarCode();
    QByteArray className() const override { return "TKFIMBarCode"; }
    const PropertyTable& properties() const override;

    TFIMBarCodeType fimType() const { return fimType_; }
    // A different type repaints the object; the same one does nothing.
    void setFIMType(TFIMBarCodeType type);

    void UpdateMenuChecks() override;
    void PrintObject(platform::ReportCanvas& canvas, double X, double Y) override;

protected:
    void beforePaint() override;
    void paintContent(QPainter& painter) override;
    void afterPaint() override { BoundsChanged(); }
    void buildMenu(MenuItem& menu) override;

private:
    TFIMBarCodeType fimType_ = TFIMBarCodeType::fimTypeA;
};

}  // namespace layout
