#pragma once
// The Postal Service's machine-readable marks as data, with no drawing:
// POSTNET codes (the digits of a ZIP code and the delivery point with their
// check digit, as full and half bars), Facing Identification Marks, and the
// Intelligent Mail barcode (encoded by libzint). The objects that print them
// (Kpnbar.h, Kfimbar.h, Kimbbar.h) and `qplayout barcode` share these.
//
// Bar patterns are texts, one character a bar: POSTNET '|' full, '.' half;
// FIM '|' bar, '.' none; Intelligent Mail 'F' full, 'A' ascender,
// 'D' descender, 'T' tracker.
#include "layout/LayoutTypes.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace layout {

enum class TPostNetBarCodeType : std::uint8_t { pnbc5Digit, pnbc9Digit, pnbc11Digit };
enum class TFIMBarCodeType : std::uint8_t { fimTypeA, fimTypeB, fimTypeC };

template <>
struct EnumNames<TPostNetBarCodeType> {
    static constexpr std::string_view kNames[] = {"pnbc5Digit", "pnbc9Digit", "pnbc11Digit"};
};
template <>
struct EnumNames<TFIMBarCodeType> {
    static constexpr std::string_view kNames[] = {"fimTypeA", "fimTypeB", "fimTypeC"};
};

// ---- POSTNET ----

// The two delivery-point digits of a street line: the last two digits of the
// right-most number that is neither a fraction nor an ordinal, a single digit
// padded with '0' (a letter right before it counts as '0'); "99" when there
// is none or the line is an APO or FPO address.
QByteArray deliveryPointDigits(const QString& addressText);
// The digit that brings the sum of `digits` to a multiple of ten.
char postnetCheckDigit(const QByteArray& digits);
// The data digits a POSTNET code of `type` carries for this ZIP code and
// street line, without the check digit; nothing when the ZIP code makes no
// code. The ZIP must be at least five characters from "00000" to
// "99999-9999" (compared character by character); its digits, with the
// delivery-point digits for the 11-digit form, must number 5, 9 or 11. The
// 11-digit form of a 5-digit ZIP falls back to the 5-digit form, and the
// 5-digit form takes the first five digits of a ZIP+4.
std::optional<QByteArray> postnetDigits(const QString& zipText, const QString& addressText, TPostNetBarCodeType type);
// The bars of data digits and their check digit between the two frame bars:
// 5n + 2 characters for n digits, check digit included.
QByteArray postnetBars(const QByteArray& digits);

// Bar sizes and spacing on paper, in inches.
inline constexpr double kPostnetBarWidth = 0.015;
inline constexpr double kPostnetPitch = 0.046;  // bar plus gap
inline constexpr double kPostnetFullHeight = 0.125;
inline constexpr double kPostnetHalfTop = 0.070;  // a half bar is 0.055 high, bottom-aligned

// ---- Facing Identification Marks ----

// The 17 positions of a mark, each 1/32 inch wide.
QByteArray fimBars(TFIMBarCodeType type);
inline constexpr double kFimPosition = 0.03125;
inline constexpr double kFimHeight = 0.5625;

// ---- Intelligent Mail barcode ----

// The four fields of the 20-digit tracking code, as the user enters them.
struct ImbTracking {
    QString barcodeIdentifier;  // 2 digits, the second 0 to 4
    QString serviceType;        // 3 digits
    QString mailerIdentifier;   // 6 or 9 digits
    QString serialNumber;       // 9 or 6 digits: 15 minus the mailer's

    friend bool operator==(const ImbTracking&, const ImbTracking&) = default;
};

// The serial number's length for a mailer identifier: 9 for 6 digits, 6 for
// 9 digits, 0 for anything else.
int imbSerialLength(const QString& mailerIdentifier);
// Why the fields make no tracking code, or nothing when they do.
std::optional<QString> imbTrackingError(const ImbTracking& tracking);
// The 20 digits of the tracking code. Requires: no imbTrackingError.
QByteArray imbTrackingCode(const ImbTracking& tracking);

// What an Intelligent Mail barcode object stores: the record fields of the
// routing code and the tracking fields, the serial number being the value of
// the first piece printed.
struct ImbSettings {
    QString zipCodeField;
    QString addressField;
    ImbTracking tracking;

    friend bool operator==(const ImbSettings&, const ImbSettings&) = default;
};

struct ImbBars {
    QByteArray bars;  // 65 letters; empty when the code cannot be made
    QString error;    // why not
};
// The Intelligent Mail barcode of a 20-digit tracking code and a routing
// code of 0, 5, 9 or 11 digits.
ImbBars intelligentMailBars(const QByteArray& tracking, const QByteArray& routing);
// The routing code for a ZIP code and street line: the 5 or 9 digits of the
// ZIP (passing the POSTNET gate), with the delivery-point digits after a
// ZIP+4 when `withDeliveryPoint`; nothing when the ZIP makes none.
std::optional<QByteArray> imbRoutingCode(const QString& zipText, const QString& addressText, bool withDeliveryPoint);

// Sizes on paper, in inches, inside the postal tolerances: 65 bars at 22
// per inch, full bar 0.145 (0.125 to 0.165), tracker 0.048 (0.039 to
// 0.057) centred, ascender and descender from the tracker to the top or
// bottom.
inline constexpr int kImbBarCount = 65;
inline constexpr double kImbPitch = 1.0 / 22;
inline constexpr double kImbBarWidth = 0.020;
inline constexpr double kImbFullHeight = 0.145;
inline constexpr double kImbTrackerHeight = 0.048;

}  // namespace layout
