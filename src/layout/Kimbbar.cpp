/*
 * Implements the Intelligent Mail barcode object: its stored digit settings, the serial counter
 * for each piece and the drawing of the bars on screen and on paper. trackingCode puts the running
 * serial_ in place of the stored serial number when the mailer identifier gives a serial length;
 * routingCode uses the ZIP and address texts that DisplayData copies from the current record.
 * bars() combines the two codes or reports why it cannot. Both painting paths read the bar letters
 * the same way: F and A reach the top, F and D reach the bottom, and any other letter covers only
 * the tracker band.
 */
#include "layout/Kimbbar.h"

#include "layout/Kpnbar.h"
#include "layout/LayoutSurface.h"
#include "layout/ObjectDialogs.h"
#include "layout/PropertyRows.h"
#include "platform/print/ReportCanvas.h"
#include "platform/ui/Messages.h"

#include <cmath>

namespace layout {

namespace {

using T = TKIMbBarCode;

// A string of at most `most` digits, always written.
PropertyTable::Row digitsRow(const char* name, QString (T::*get)() const, void (T::*set)(const QString&), int most)
{
    // The value is written even when empty. On reading, the length is checked before the digits:
    // "123" for a two-digit field fails on length, and an empty string passes both checks.
    const QByteArray key(name);
    return {key,
            [=](const TKGraphicControl& object, StreamWriter& writer) {
                writer.writePropertyName(key);
                writer.writeString(encodeText((static_cast<const T&>(object).*get)(), key));
            },
            [=](TKGraphicControl& object, const StreamValue& value) {
                const QString digits = readText(value, key);
                if (digits.size() > most)
                    invalidValue(value, key, QStringLiteral("more than %1 digits").arg(most));
                for (QChar c : digits) {
                    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                        invalidValue(value, key, QStringLiteral("\"%1\" is not all digits").arg(digits));
                }
                (static_cast<T&>(object).*set)(digits);
            }};
}

// Multiplies 1 by ten exponent times, so an exponent of 0 or less gives 1. It is the wrap limit of
// AdvanceCounter.
qint64 powerOfTen(int exponent)
{
    qint64 value = 1;
    while (exponent-- > 0)
        value *= 10;
    return value;
}

// The screen form: 65 bars fitted into the width, the tracker a third of
// the height in the middle.
void drawBars(QPainter& painter, const QByteArray& bars, int width, int height)
{
    // Fits the bars across the object's width: a width of 260 gives a pitch of 4 pixels. The bar
    // width keeps the paper ratio of bar width to pitch and is at least one pixel.
    const double pitch = double(width) / kImbBarCount;
    const int barWidth = std::max(1, roundEven(pitch * kImbBarWidth / kImbPitch));
    // The tracker's upper edge is the paper share of the height above the tracker, applied to the
    // screen height; lower mirrors it from the bottom so the band stays centred.
    const double trackerTop = height * (kImbFullHeight - kImbTrackerHeight) / (2 * kImbFullHeight);
    const int upper = roundEven(trackerTop), lower = height - roundEven(trackerTop);
    for (int i = 0; i < bars.size(); ++i) {
        const char bar = bars[i];
        const int top = bar == 'F' || bar == 'A' ? 0 : upper;
        const int bottom = bar == 'F' || bar == 'D' ? height : lower;
        painter.fillRect(QRect(roundEven(i * pitch), top, barWidth, bottom - top), Qt::black);
    }
}

}  // namespace

// The default width is (bar count − 1) pitches plus one bar, as on paper, converted with LayoutPpi
// and truncated; the height is the full bar height plus one. The barcode identifier starts as
// "00".
TKIMbBarCode::TKIMbBarCode()
    : TKGraphicControl(truncate(LayoutPpi * ((kImbBarCount - 1) * kImbPitch + kImbBarWidth)),
                       truncate(LayoutPpi * kImbFullHeight) + 1)
{
    settings_.tracking.barcodeIdentifier = QStringLiteral("00");
}

const PropertyTable& TKIMbBarCode::properties() const
{
    static const PropertyTable table(&TKGraphicControl::properties(), {
        rows::text<T>("ZipCodeField", &T::zipCodeField, &T::setZipCodeField, true),
        rows::text<T>("AddressField", &T::addressField, &T::setAddressField, true),
        digitsRow("BarcodeIdentifier", &T::barcodeIdentifier, &T::setBarcodeIdentifier, 2),
        digitsRow("ServiceTypeIdentifier", &T::serviceTypeIdentifier, &T::setServiceTypeIdentifier, 3),
        digitsRow("MailerIdentifier", &T::mailerIdentifier, &T::setMailerIdentifier, 9),
        digitsRow("SerialNumber", &T::serialNumber, &T::setSerialNumber, 9),
    });
    return table;
}

void TKIMbBarCode::setBarcodeIdentifier(const QString& digits)
{
    settings_.tracking.barcodeIdentifier = digits;
    repaint();
}

void TKIMbBarCode::setServiceTypeIdentifier(const QString& digits)
{
    settings_.tracking.serviceType = digits;
    repaint();
}

void TKIMbBarCode::setMailerIdentifier(const QString& digits)
{
    settings_.tracking.mailerIdentifier = digits;
    repaint();
}

void TKIMbBarCode::setSerialNumber(const QString& digits)
{
    settings_.tracking.serialNumber = digits;
    // ResetCounter reloads serial_ from these digits and repaints.
    ResetCounter();
}

void TKIMbBarCode::setSettings(const ImbSettings& settings)
{
    settings_ = settings;
    // ResetCounter reloads serial_ from the new stored serial number and repaints.
    ResetCounter();
}

QByteArray TKIMbBarCode::trackingCode() const
{
    // Works on a copy, so the stored serial number is never changed here. When the serial length
    // is positive and the stored serial fits in it, serial_ is written zero-padded to that length:
    // length 6 and serial_ 42 give "000042". A longer stored serial is kept, and imbTrackingError
    // decides on it.
    ImbTracking tracking = settings_.tracking;
    const int length = imbSerialLength(tracking.mailerIdentifier);
    if (length > 0 && tracking.serialNumber.size() <= length)
        tracking.serialNumber = QString::number(serial_).rightJustified(length, QLatin1Char('0'));
    if (imbTrackingError(tracking))
        return {};
    return imbTrackingCode(tracking);
}

QByteArray TKIMbBarCode::routingCode() const
{
    // The third argument says whether an address field is set; when no routing code results, an
    // empty array is returned.
    return imbRoutingCode(zipText_, addressText_, !settings_.addressField.isEmpty()).value_or(QByteArray());
}

ImbBars TKIMbBarCode::bars() const
{
    const QByteArray tracking = trackingCode();
    if (tracking.isEmpty()) {
        // The stored serial, padded to the serial length, is checked instead of the running
        // counter, so the message is about the saved settings. When no error is returned, the
        // reason is an empty string.
        ImbTracking stored = settings_.tracking;
        stored.serialNumber = stored.serialNumber.rightJustified(imbSerialLength(stored.mailerIdentifier),
                                                                 QLatin1Char('0'));
        return {{}, imbTrackingError(stored).value_or(QString())};
    }
    const QByteArray routing = routingCode();
    if (routing.isEmpty())
        return {{}, QStringLiteral("The ZIP code \"%1\" makes no routing code.").arg(zipText_)};
    return intelligentMailBars(tracking, routing);
}

void TKIMbBarCode::DisplayData()
{
    // Copies the current record's address and ZIP text, which routingCode uses later.
    addressText_ = recordFieldText(surface(), settings_.addressField);
    zipText_ = recordFieldText(surface(), settings_.zipCodeField);
    repaint();
}

void TKIMbBarCode::AdvanceCounter()
{
    const int length = imbSerialLength(settings_.tracking.mailerIdentifier);
    // With a serial length of 6, serial_ 999999 advances to 0; with no serial length it simply
    // goes up by one.
    serial_ = length > 0 ? (serial_ + 1) % powerOfTen(length) : serial_ + 1;
    repaint();
}

void TKIMbBarCode::ResetCounter()
{
    // QString::toLongLong gives 0 for an empty or non-numeric string.
    serial_ = settings_.tracking.serialNumber.toLongLong();
    repaint();
}

void TKIMbBarCode::PrintObject(platform::ReportCanvas& canvas, double X, double Y)
{
    if (trackingCode().isEmpty()) {
        // The same for every piece: said once, not on every label.
        if (!toldCannotPrint_) {
            toldCannotPrint_ = true;
            platform::ShowInformation(QStringLiteral("The Intelligent Mail barcode is not printed:\r\n") + bars().error);
        }
        return;
    }
    // This record's codes are computed again; a ZIP code with no routing code gives no bars.
    const ImbBars code = bars();
    if (code.bars.isEmpty())
        return;  // this record's ZIP code makes no routing code
    // Paper positions are in inches: bar i starts i pitches to the right of the object's left
    // edge, and the tracker band is centred in the full height. Nothing here depends on the
    // object's width or height.
    const double x0 = inches(X, left()), y0 = inches(Y, top());
    const double trackerTop = y0 + (kImbFullHeight - kImbTrackerHeight) / 2;
    const double trackerBottom = trackerTop + kImbTrackerHeight;
    for (int i = 0; i < code.bars.size(); ++i) {
        const char bar = code.bars[i];
        const double top = bar == 'F' || bar == 'A' ? y0 : trackerTop;
        const double bottom = bar == 'F' || bar == 'D' ? y0 + kImbFullHeight : trackerBottom;
        const double x = x0 + i * kImbPitch;
        canvas.fillRect(QRectF(QPointF(x, top), QPointF(x + kImbBarWidth, bottom)), Qt::black);
    }
}

void TKIMbBarCode::editSettings()
{
    ObjectDialogs* dialogs = this->dialogs();
    if (!dialogs)
        return;
    if (const std::optional<ImbSettings> chosen = dialogs->editIntelligentMail(settings_)) {
        Changed();
        // After the new settings are stored, the surface, if there is one, is asked to refresh its
        // data.
        setSettings(*chosen);
        if (LayoutSurface* on = surface())
            on->RefreshData();
    }
}

void TKIMbBarCode::paintContent(QPainter& painter)
{
    QByteArray tracking = trackingCode();
    if (!tracking.isEmpty()) {
        // On screen the record's routing code is used only when displayDataValues() is true;
        // otherwise an empty routing code goes to intelligentMailBars, and any bars it returns are
        // drawn.
        const QByteArray routing = displayDataValues() ? routingCode() : QByteArray();
        const ImbBars code = intelligentMailBars(tracking, routing);
        if (!code.bars.isEmpty()) {
            drawBars(painter, code.bars, width(), height());
            return;
        }
    }
    // Settings that make no code: an empty frame.
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(0.5, 0.5, width() - 1, height() - 1));
}

void TKIMbBarCode::buildMenu(MenuItem& menu)
{
    TKGraphicControl::buildMenu(menu);
    menu.addSeparator();
    menu.add(QStringLiteral("Intelligent Mail Settings"), [this] { editSettings(); });
}

}  // namespace layout
