/*
 * Reads, prints and shows a POSTNET bar code object. DisplayData copies the ZIP and street values
 * of the current record, and PrintObject turns them into black bars on the report canvas. On the
 * design surface, a fixed sample picture sized by beforePaint stands in for the record's code.
 */
#include "layout/Kpnbar.h"

#include "layout/LayoutSurface.h"
#include "layout/PropertyRows.h"
#include "platform/db/DataTable.h"
#include "platform/print/ReportCanvas.h"

namespace layout {

namespace {

constexpr int kSampleWidth = 270;
constexpr int kSampleHeight = 16;

}  // namespace

QString recordFieldText(const LayoutSurface* surface, const QString& name)
{
    const platform::DataTable* table = surface ? surface->DataSet() : nullptr;
    // No surface, an inactive table or an empty field name each give empty text without any field
    // lookup.
    if (!table || !table->isActive() || name.isEmpty())
        return {};
    const platform::DataField* field = table->findField(name);
    return field ? field->asString() : QString();
}

// The default size is 2.6 by 0.125 inches at LayoutPpi pixels per inch.
TKPostNetBarCode::TKPostNetBarCode()
    : TKGraphicControl(truncate(LayoutPpi * 2.6), truncate(LayoutPpi * 0.125))
{
}

const PropertyTable& TKPostNetBarCode::properties() const
{
    using T = TKPostNetBarCode;
    static const PropertyTable table(&TKGraphicControl::properties(), {
        rows::text<T>("ZipCodeField", &T::zipCodeField, &T::setZipCodeField, true),
        rows::text<T>("AddressField", &T::addressField, &T::setAddressField, true),
        rows::enumeration<T, TPostNetBarCodeType>("BarCodeType", &T::barCodeType, &T::setBarCodeType, std::nullopt),
    });
    return table;
}

void TKPostNetBarCode::setBarCodeType(TPostNetBarCodeType type)
{
    barCodeType_ = type;
}

void TKPostNetBarCode::DisplayData()
{
    // Both values are kept because PrintObject works from the record read last and does no lookup
    // of its own.
    addressText_ = recordFieldText(surface(), addressField_);
    zipText_ = recordFieldText(surface(), zipCodeField_);
    repaint();
}

void TKPostNetBarCode::PrintObject(platform::ReportCanvas& canvas, double X, double Y)
{
    const std::optional<QByteArray> digits = postnetDigits(zipText_, addressText_, barCodeType_);
    if (!digits)
        return;
    canvas.setPen(Qt::black, platform::PenStyle::Solid, platform::PenWidth::devicePixels(1), platform::PenMode::Copy);
    canvas.setBrush(Qt::black, platform::BrushStyle::Solid);
    double x = inches(X, left());
    const double y0 = inches(Y, top());
    for (char bar : postnetBars(*digits)) {
        // A full bar starts at the top, and any other character gives a half bar starting
        // kPostnetHalfTop lower; both end on the same baseline.
        const double top = bar == '|' ? y0 : y0 + kPostnetHalfTop;
        canvas.rectangle(x, top, x + kPostnetBarWidth, y0 + kPostnetFullHeight);
        x += kPostnetPitch;
    }
}

const QImage& TKPostNetBarCode::samplePicture()
{
    // The bars of a delivery-point code, 2 pixels wide every 4 pixels,
    // centred on white.
    static const QImage picture = [] {
        QImage image(kSampleWidth, kSampleHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QByteArray bars = postnetBars(QByteArrayLiteral("12345678923"));
        // The bars span 4 * n - 2 pixels, because the last one is only 2 wide, so this centres
        // them; with 10 bars the span is 38 and x starts at (270 - 40 + 2) / 2 = 116.
        int x = (kSampleWidth - 4 * int(bars.size()) + 2) / 2;
        for (char bar : bars) {
            // Full bars run from row 1 and half bars from row 8, both down to row 14, which leaves
            // a white row above and below.
            const int top = bar == '|' ? 1 : 8;
            for (int y = top; y < kSampleHeight - 1; ++y) {
                image.setPixel(x, y, qRgb(0, 0, 0));
                image.setPixel(x + 1, y, qRgb(0, 0, 0));
            }
            x += 4;
        }
        return image;
    }();
    return picture;
}

void TKPostNetBarCode::beforePaint()
{
    // When zoomed, the size is the sample's times the scale; at full scale any dragged size is put
    // back to 270 × 16.
    if (scale() != 1.0f) {
        const double s = static_cast<double>(scale());
        setBounds(left(), top(), roundEven(kSampleWidth * s), roundEven(kSampleHeight * s));
    } else if (width() != kSampleWidth || height() != kSampleHeight) {
        setBounds(left(), top(), kSampleWidth, kSampleHeight);
    }
}

void TKPostNetBarCode::paintContent(QPainter& painter)
{
    painter.drawImage(QRect(0, 0, width(), height()), samplePicture());
}

}  // namespace layout
