#pragma once
// TKPostNetBarCode: the POSTNET bar code of the current record's ZIP code
// ("POSTNET Bar Code" tool), in the 5-digit, ZIP+4 or delivery-point form
// (PostalBarcodes.h). ZipCodeField and AddressField name the record fields
// that hold the ZIP code and the street line; the designers set "ZIP" and
// "STREET". On the design surface the object shows a fixed sample picture of
// 270 × 16 pixels (scaled with the zoom); on paper it prints the record's
// bars as black rectangles, or nothing when the ZIP code makes no code.
#include "layout/KGraphc.h"
#include "layout/PostalBarcodes.h"

#include <QImage>

namespace layout {

class TKPostNetBarCode : public TKGraphicControl {
public:
    TKPostNetBarCode();
    QByteArray className() const override { return "TKPostNetBarCode"; }
    const PropertyTable& properties() const override;

    QString zipCodeField() const { return zipCodeField_; }
    void setZipCodeField(const QString& name) { zipCodeField_ = name; }
    QString addressField() const { return addressField_; }
    void setAddressField(const QString& name) { addressField_ = name; }
    TPostNetBarCodeType barCodeType() const { return barCodeType_; }
    void setBarCodeType(TPostNetBarCodeType type);
    // The record values DisplayData read last.
    const QString& zipText() const { return zipText_; }
    const QString& addressText() const { return addressText_; }

    void DisplayData() override;
    void PrintObject(platform::ReportCanvas& canvas, double X, double Y) override;

    // The sample picture shown on the design surface.
    static const QImage& samplePicture();

protected:
    void beforePaint() override;
    void paintContent(QPainter& painter) override;
    void afterPaint() override { BoundsChanged(); }

private:
    QString zipCodeField_;
    QString addressField_;
    TPostNetBarCodeType barCodeType_ = TPostNetBarCodeType::pnbc11Digit;
    QString zipText_;
    QString addressText_;
};

// The text of the field `name` of the surface's current record; empty when
// the table has no such field (or there is no table). Names ignore letter
// case, as field names do.
QString recordFieldText(const LayoutSurface* surface, const QString& name);

}  // namespace layout
