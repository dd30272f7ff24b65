/*
 * Turns a ZIP text and an address line into the digits and bar patterns of POSTNET, FIM and
 * Intelligent Mail barcodes. postnetDigits and imbRoutingCode both pass the ZIP through
 * passesZipGate, keep only its digits, and may append the two delivery-point digits that
 * deliveryPointDigits reads from the address. postnetBars draws POSTNET digits as '|' and '.'. For
 * Intelligent Mail, imbTrackingError checks the tracking fields, imbTrackingCode joins them, and
 * intelligentMailBars encodes them with zint and reads the bars back as letters.
 */
#include "layout/PostalBarcodes.h"

#include "layout/FieldLookup.h"

#include <zint.h>

#include <memory>

namespace layout {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(const QString& text)
{
    for (QChar c : text) {
        if (!isDigit(c))
            return false;
    }
    return true;
}

QByteArray digitsOf(const QString& text)
{
    QByteArray digits;
    for (QChar c : text) {
        if (isDigit(c))
            digits.append(static_cast<char>(c.unicode()));
    }
    return digits;
}

// At least five characters from "00000" to "99999-9999", compared character
// by character (a leading blank, a letter or a foreign postal code fails).
bool passesZipGate(const QString& zipText)
{
    // The comparison goes code unit by code unit, so "12345-6789" and "123456789" pass, while
    // "A1234" and " 1234" fail on their first character.
    return zipText.size() >= 5 && zipText.compare(QLatin1String("00000")) >= 0
        && zipText.compare(QLatin1String("99999-9999")) <= 0;
}

// Bars of each digit, 1 full and 0 half.
constexpr const char* kDigitBars[10] = {"11000", "00011", "00101", "00110", "01001",
                                        "01010", "01100", "10001", "10010", "10100"};

}  // namespace

QByteArray deliveryPointDigits(const QString& addressText)
{
    // Scans the upper-cased text backward and takes the last number that is not part of a fraction
    // or an ordinal suffix. An empty text, APO or FPO anywhere in it, or no such number gives
    // "99".
    const QString s = upperAscii(addressText);
    if (s.isEmpty() || s.contains(QLatin1String("APO")) || s.contains(QLatin1String("FPO")))
        return QByteArrayLiteral("99");
    QChar units, tens;  // null: none yet
    bool inFraction = false, inOrdinal = false;
    // Example: in "123 MAIN ST", "ST" marks an ordinal until the space resets it; then 3 and 2
    // become units and tens and the 1 is ignored, giving "23". In "12 1/2 OAK" the slash discards
    // the fraction's digits and "12" is kept.
    for (qsizetype i = s.size() - 1; i >= 0; --i) {
        const QChar c = s[i];
        if (isDigit(c)) {
            if (!inFraction && !inOrdinal && tens.isNull())
                (units.isNull() ? units : tens) = c;
        } else if (c == QLatin1Char(' ')) {
            if (!units.isNull())
                break;
            inFraction = inOrdinal = false;
        } else if (c == QLatin1Char('/') && !units.isNull()) {
            inFraction = true;
            units = tens = QChar();
        } else if (!units.isNull() && tens.isNull()) {
            tens = QLatin1Char('0');
        } else {
            const QStringView pair = QStringView(s).mid(i, 2);
            if (pair == u"ST" || pair == u"ND" || pair == u"RD" || pair == u"TH")
                inOrdinal = true;
        }
    }
    if (units.isNull())
        return QByteArrayLiteral("99");
    QByteArray digits(1, tens.isNull() ? '0' : static_cast<char>(tens.unicode()));
    digits.append(static_cast<char>(units.unicode()));
    return digits;
}

char postnetCheckDigit(const QByteArray& digits)
{
    int sum = 0;
    for (char d : digits)
        sum += d - '0';
    // Example: 12345 sums to 15 and gets 5, bringing the total to 20; a sum that is already a
    // multiple of 10 gets 0.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

std::optional<QByteArray> postnetDigits(const QString& zipText, const QString& addressText, TPostNetBarCodeType type)
{
    if (!passesZipGate(zipText))
        return std::nullopt;
    QByteArray digits = digitsOf(zipText);
    switch (type) {
    case TPostNetBarCodeType::pnbc5Digit:
        digits.truncate(5);
        break;
    case TPostNetBarCodeType::pnbc9Digit:
        break;
    case TPostNetBarCodeType::pnbc11Digit:
        // The delivery point extends a ZIP+4 only.
        if (digits.size() == 9)
            digits += deliveryPointDigits(addressText);
        break;
    }
    // Example: "12345-67" yields 7 digits, which the 9- and 11-digit types reject, while the
    // 5-digit type truncates it to 12345. The 11-digit type on a plain 5-digit ZIP returns those 5
    // digits.
    if (digits.size() != 5 && digits.size() != 9 && digits.size() != 11)
        return std::nullopt;
    return digits;
}

QByteArray postnetBars(const QByteArray& digits)
{
    // Every byte must be '0' to '9', since it indexes kDigitBars. With the check digit and the two
    // frame bars, 5 digits give 32 characters, 9 give 52 and 11 give 62.
    const QByteArray withCheck = digits + postnetCheckDigit(digits);
    QByteArray bars(1, '|');
    for (char d : withCheck) {
        for (const char* bar = kDigitBars[d - '0']; *bar; ++bar)
            bars.append(*bar == '1' ? '|' : '.');
    }
    bars.append('|');
    return bars;
}

// Each type has a fixed 17-character pattern; any other value gives an empty array.
QByteArray fimBars(TFIMBarCodeType type)
{
    switch (type) {
    case TFIMBarCodeType::fimTypeA: return QByteArrayLiteral("|.|.....|.....|.|");
    case TFIMBarCodeType::fimTypeB: return QByteArrayLiteral("|...|.|...|.|...|");
    case TFIMBarCodeType::fimTypeC: return QByteArrayLiteral("|.|...|...|...|.|");
    }
    return {};
}

// Mailer identifier and serial number always total 15 digits, so with the 2-digit barcode
// identifier and the 3-digit service type the tracking code has 20. Any other mailer length gives
// 0, which imbTrackingError rejects.
int imbSerialLength(const QString& mailerIdentifier)
{
    if (mailerIdentifier.size() == 6)
        return 9;
    if (mailerIdentifier.size() == 9)
        return 6;
    return 0;
}

std::optional<QString> imbTrackingError(const ImbTracking& t)
{
    if (t.barcodeIdentifier.size() != 2 || !allDigits(t.barcodeIdentifier))
        return QStringLiteral("The barcode identifier must be 2 digits.");
    if (t.barcodeIdentifier[1] > QLatin1Char('4'))
        return QStringLiteral("The second digit of the barcode identifier must be 0 to 4.");
    if (t.serviceType.size() != 3 || !allDigits(t.serviceType))
        return QStringLiteral("The service type identifier must be 3 digits.");
    if (imbSerialLength(t.mailerIdentifier) == 0 || !allDigits(t.mailerIdentifier))
        return QStringLiteral("The mailer identifier must be 6 or 9 digits.");
    const int serialLength = imbSerialLength(t.mailerIdentifier);
    if (t.serialNumber.size() != serialLength || !allDigits(t.serialNumber))
        return QStringLiteral("With a %1-digit mailer identifier the serial number must be %2 digits.")
            .arg(t.mailerIdentifier.size())
            .arg(serialLength);
    return std::nullopt;
}

QByteArray imbTrackingCode(const ImbTracking& t)
{
    // The result is the 20 digits intelligentMailBars expects only once imbTrackingError has
    // returned nothing.
    return (t.barcodeIdentifier + t.serviceType + t.mailerIdentifier + t.serialNumber).toLatin1();
}

ImbBars intelligentMailBars(const QByteArray& tracking, const QByteArray& routing)
{
    const auto digitsOnly = [](const QByteArray& text) {
        for (char c : text) {
            if (c < '0' || c > '9')
                return false;
        }
        return true;
    };
    if (tracking.size() != 20 || !digitsOnly(tracking))
        return {{}, QStringLiteral("The tracking code must be 20 digits.")};
    if (tracking[1] > '4')
        return {{}, QStringLiteral("The second digit of the barcode identifier must be 0 to 4.")};
    if ((routing.size() != 0 && routing.size() != 5 && routing.size() != 9 && routing.size() != 11)
        || !digitsOnly(routing))
        return {{}, QStringLiteral("The routing code must be 0, 5, 9 or 11 digits.")};

    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return {{}, QStringLiteral("The barcode library has no memory left.")};
    symbol->symbology = BARCODE_USPS_IMAIL;
    const QByteArray input = routing.isEmpty() ? tracking : tracking + '-' + routing;
    const int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(input.constData()),
                                       static_cast<int>(input.size()));
    // Results below ZINT_ERROR, warnings included, are accepted. The row and width checks make
    // sure exactly three rows and kImbBarCount bars are read below.
    if (result >= ZINT_ERROR || symbol->rows != 3 || symbol->width != 2 * kImbBarCount - 1)
        return {{}, QStringLiteral("The barcode library could not encode %1: %2")
                        .arg(QString::fromLatin1(input), QString::fromLatin1(symbol->errtxt))};
    // Three rows: ascenders, the tracker (every bar), descenders; a bar in
    // every other column.
    const auto isSet = [&](int row, int column) {
        return (symbol->encoded_data[row][column >> 3] >> (column & 7)) & 1;
    };
    QByteArray bars;
    for (int column = 0; column < symbol->width; column += 2) {
        const bool up = isSet(0, column), down = isSet(2, column);
        // 'F' when both the top and bottom rows are set, 'A' for the top only, 'D' for the bottom
        // only, 'T' for the middle row alone.
        bars.append(up && down ? 'F' : up ? 'A' : down ? 'D' : 'T');
    }
    return {bars, {}};
}

std::optional<QByteArray> imbRoutingCode(const QString& zipText, const QString& addressText, bool withDeliveryPoint)
{
    if (!passesZipGate(zipText))
        return std::nullopt;
    QByteArray digits = digitsOf(zipText);
    // A routing code needs 5 or 9 digits, and only 9 get the delivery point: "12345-6789" with
    // "123 MAIN ST" gives 12345678923.
    if (digits.size() != 5 && digits.size() != 9)
        return std::nullopt;
    if (withDeliveryPoint && digits.size() == 9)
        digits += deliveryPointDigits(addressText);
    return digits;
}

}  // namespace layout
