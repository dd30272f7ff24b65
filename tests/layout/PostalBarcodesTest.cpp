// The postal codes as data: delivery-point and check digits, the ZIP gate
// and its forms, the bar patterns of POSTNET and FIM, the Intelligent Mail
// barcode; POSTNET and Intelligent Mail agree with libzint's own encoders
// and with the Postal Service's published examples.
#include "LayoutTestSupport.h"

#include "layout/PostalBarcodes.h"

#include <zint.h>

#include <memory>

using namespace layout;

namespace {

// Each street line maps to two delivery-point digits, and "99" stands for no usable house number
// or a military marker.
TEST(DeliveryPoint, DigitsOfTheStreetLine)
{
    const struct {
        const char* street;
        const char* digits;
    } cases[] = {
        {"5 Elm St", "05"},            // one digit: padded
        {"123 Main St", "23"},         // the last two digits
        {"123 1/2 Oak Ave", "23"},     // the fraction is not the house number
        {"45 W 42nd St", "45"},        // nor is an ordinal street
        {"100 East 1ST Ave", "00"},    // ordinals in capitals too
        {"12 3rd Street", "12"},
        {"PO Box 1234", "34"},
        {"123 Main St Apt 4", "04"},   // the right-most number
        {"123 Main St Apt 4B", "04"},  // a unit letter after it
        {"1B2 Main", "02"},            // a letter before a single digit counts as 0
        {"Main St", "99"},             // no number
        {"", "99"},
        {"PSC 1 Box 2 APO AE", "99"},  // military mail
        {"Unit 5 FPO AP", "99"},
        {"12 Apollo Dr", "99"},        // "APO" anywhere in the line
        {"12 apollo dr", "99"},        // in any letter case
        {"4/5 Elm", "99"},             // nothing but a fraction
    };
    for (const auto& c : cases)
        EXPECT_EQ(deliveryPointDigits(QString::fromLatin1(c.street)), QByteArray(c.digits)) << c.street;
}

// postnetDigits yields no value when the ZIP fails the gate. Otherwise the form picks how many
// digits are kept: "12345-6789" with "123 Main St" in the 11-digit form gives 123456789 plus 23.
TEST(Postnet, DigitsForEachFormAndTheGate)
{
    using enum TPostNetBarCodeType;
    const struct {
        const char* zip;
        const char* street;
        TPostNetBarCodeType form;
        const char* digits;  // nullptr: no code
    } cases[] = {
        {"12345", "", pnbc5Digit, "12345"},
        {"12345-6789", "", pnbc9Digit, "123456789"},
        {"12345-6789", "", pnbc5Digit, "12345"},
        {"12345-6789", "123 Main St", pnbc11Digit, "12345678923"},
        {"12345-6789", "", pnbc11Digit, "12345678999"},  // no street number: 99
        {"123456789", "5 Elm St", pnbc11Digit, "12345678905"},
        {"12345", "", pnbc9Digit, "12345"},
        // A delivery point needs a ZIP+4: the 5-digit form instead of 5 + 2.
        {"12345", "123 Main St", pnbc11Digit, "12345"},
        {"00000", "", pnbc5Digit, "00000"},
        {"99999-9999", "", pnbc9Digit, "999999999"},
        // The gate: five characters at least, "00000" to "99999-9999".
        {"1234", "", pnbc5Digit, nullptr},
        {" 12345", "", pnbc5Digit, nullptr},
        {"K1A 0B1", "", pnbc5Digit, nullptr},
        {"99999-99999", "", pnbc9Digit, nullptr},
        {"", "", pnbc5Digit, nullptr},
        // Past the gate, only 5, 9 or 11 data digits make a code.
        {"1234A", "", pnbc5Digit, nullptr},
        {"12345-67", "", pnbc9Digit, nullptr},
        {"12345-67", "", pnbc5Digit, "12345"},
        {"12345-678", "", pnbc11Digit, nullptr},
    };
    for (const auto& c : cases) {
        // Each failure is labelled with ZIP, street and form, because the loop runs many cases.
        SCOPED_TRACE(std::string(c.zip) + " / " + c.street + " / " + enumName(c.form).toStdString());
        const std::optional<QByteArray> digits =
            postnetDigits(QString::fromLatin1(c.zip), QString::fromLatin1(c.street), c.form);
        // value_or("none") turns a missing code into a readable mismatch instead of an exception
        // from value().
        if (c.digits)
            EXPECT_EQ(digits.value_or("none"), QByteArray(c.digits));
        else
            EXPECT_FALSE(digits.has_value()) << digits->toStdString();
    }
}

// The check digit brings the digit sum up to a multiple of 10: 1+2+3+4+5 = 15 gives 5, 1 to 9 sum
// to 45 giving 5, and 45+2+3 = 50 gives 0.
TEST(Postnet, CheckDigitAndBars)
{
    EXPECT_EQ(postnetCheckDigit("12345"), '5');
    EXPECT_EQ(postnetCheckDigit("123456789"), '5');
    EXPECT_EQ(postnetCheckDigit("12345678923"), '0');
    EXPECT_EQ(postnetCheckDigit("00000"), '0');
    EXPECT_EQ(postnetCheckDigit("1"), '9');
    // Frame bar, 1 2 3 4 5, check digit 5, frame bar.
    EXPECT_EQ(postnetBars("12345"), QByteArray("|...||..|.|..||..|..|.|.|..|.|.|"));
    // Five bars per digit, the check digit included, plus two frame bars: 6 x 5 + 2 = 32, 10 x 5 +
    // 2 = 52, and 12 x 5 + 2 = 62.
    EXPECT_EQ(postnetBars("12345").size(), 32);
    EXPECT_EQ(postnetBars("123456789").size(), 52);
    EXPECT_EQ(postnetBars("12345678923").size(), 62);
    // Each digit has exactly two full bars.
    const QByteArray all = postnetBars("0123456789");
    // "0123456789" plus its check digit is 11 digits, each with two full bars, plus the two full
    // frame bars: 24 in all.
    EXPECT_EQ(all.count('|'), 2 * 11 + 2);
}

// libzint's POSTNET: two rows, full bars set in the first, a bar in every
// other column.
QByteArray zintPostnet(const QByteArray& digits)
{
    // The unique_ptr carries ZBarcode_Delete as its deleter, so the symbol is freed on every
    // return path, failed expectations included.
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = BARCODE_POSTNET;
    const int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(digits.constData()),
                                       static_cast<int>(digits.size()));
    // Results below ZINT_ERROR are warnings and still leave an encoded symbol to read.
    EXPECT_LT(result, ZINT_ERROR) << symbol->errtxt;
    QByteArray bars;
    // Row 0 is bit-packed eight columns to a byte, lowest bit first: column 10 is byte 1, bit 2.
    // Stepping by 2 reads only the bar columns, and a set bit there is a full bar.
    for (int column = 0; column < symbol->width; column += 2)
        bars.append((symbol->encoded_data[0][column >> 3] >> (column & 7)) & 1 ? '|' : '.');
    return bars;
}

// Every ZIP here passes the gate, so every form must give digits. "60614" in the 11-digit form
// falls back to 5 digits, and "PSC 1 Box 2 APO AE" gives 99.
TEST(Postnet, AgreesWithLibzint)
{
    const struct {
        const char* zip;
        const char* street;
    } cases[] = {
        {"12345-6789", "123 Main St"}, {"62701-1234", "5 Elm St"},      {"00000-0000", "PO Box 1234"},
        {"99999-9999", "45 W 42nd St"}, {"10001-0001", "Apt 4"},        {"20500-0003", "1600 Pennsylvania Ave NW"},
        {"94103-2341", "123 1/2 Oak Ave"}, {"02134-5678", "PSC 1 Box 2 APO AE"}, {"60614", ""},
    };
    using enum TPostNetBarCodeType;
    for (const auto& c : cases) {
        for (TPostNetBarCodeType form : {pnbc5Digit, pnbc9Digit, pnbc11Digit}) {
            const std::optional<QByteArray> digits =
                postnetDigits(QString::fromLatin1(c.zip), QString::fromLatin1(c.street), form);
            ASSERT_TRUE(digits.has_value()) << c.zip;
            EXPECT_EQ(postnetBars(*digits), zintPostnet(*digits)) << c.zip << " " << digits->toStdString();
        }
    }
}

// Each FIM pattern has 17 positions, and the test compares the 1-based positions of its full bars.
TEST(Fim, Patterns)
{
    using enum TFIMBarCodeType;
    const struct {
        TFIMBarCodeType type;
        std::vector<int> positions;
    } cases[] = {
        {fimTypeA, {1, 3, 9, 15, 17}},
        {fimTypeB, {1, 5, 7, 11, 13, 17}},
        {fimTypeC, {1, 3, 7, 11, 15, 17}},
    };
    for (const auto& c : cases) {
        const QByteArray bars = fimBars(c.type);
        ASSERT_EQ(bars.size(), 17);
        std::vector<int> positions;
        for (int n = 1; n <= 17; ++n) {
            // n counts from 1, as in the table, so the byte read is n - 1.
            if (bars[n - 1] == '|')
                positions.push_back(n);
        }
        EXPECT_EQ(positions, c.positions) << enumName(c.type).toStdString();
    }
}

// The Postal Service's examples: barcode identifier, service type, mailer
// identifier and serial number, the routing code, and the bars.
TEST(IntelligentMail, ThePublishedExamples)
{
    // The four fields are 2 + 3 + 6 + 9 = 20 digits, and with an 11-digit routing code each
    // example yields 65 bars written with the letters A, D, F and T.
    const struct {
        ImbTracking tracking;
        const char* routing;
        const char* bars;
    } cases[] = {
        {{"01", "234", "567094", "987654321"}, "01234567891",
         "AADTFFDFTDADTAADAATFDTDDAAADDTDTTDAFADADDDTFFFDDTTTADFAAADFTDAADA"},
        {{"23", "270", "592831", "482031240"}, "96713024817",
         "DDADATADTAATDTTTDFDTTFTFFADTFTDFTATAAFTTFATDAATATDATATFADAADDTFDT"},
    };
    for (const auto& c : cases) {
        ASSERT_FALSE(imbTrackingError(c.tracking).has_value());
        const QByteArray tracking = imbTrackingCode(c.tracking);
        EXPECT_EQ(tracking.size(), 20);
        const ImbBars code = intelligentMailBars(tracking, c.routing);
        EXPECT_EQ(code.bars, QByteArray(c.bars)) << code.error.toStdString();
    }
    // The tracking code is the four fields joined in order, with no separators.
    EXPECT_EQ(imbTrackingCode({"01", "234", "567094", "987654321"}), QByteArray("01234567094987654321"));
}

// Every routing length gives 65 bars of the four kinds; a different serial
// number changes the bars.
TEST(IntelligentMail, RoutingLengthsAndBadInput)
{
    const QByteArray tracking("01234567094987654321");
    // The routing lengths cover every one accepted, empty included.
    for (const char* routing : {"", "01234", "012345678", "01234567891"}) {
        const ImbBars code = intelligentMailBars(tracking, routing);
        ASSERT_EQ(code.bars.size(), 65) << routing << code.error.toStdString();
        for (char bar : code.bars)
            EXPECT_TRUE(QByteArray("ADFT").contains(bar));
    }
    // Changing only the last serial digit from 1 to 2 must change the bars.
    EXPECT_NE(intelligentMailBars("01234567094987654322", "01234").bars, intelligentMailBars(tracking, "01234").bars);

    // Each bad input yields empty bars and exactly this message. "12345-678" fails because the
    // hyphen makes it nine characters but not nine digits.
    const struct {
        const char* tracking;
        const char* routing;
        const char* error;
    } bad[] = {
        {"0123456709498765432", "", "The tracking code must be 20 digits."},
        {"0123456709498765432A", "", "The tracking code must be 20 digits."},
        {"01234567094987654321", "1234", "The routing code must be 0, 5, 9 or 11 digits."},
        {"01234567094987654321", "12345-678", "The routing code must be 0, 5, 9 or 11 digits."},
        {"05234567094987654321", "", "The second digit of the barcode identifier must be 0 to 4."},
    };
    for (const auto& b : bad) {
        const ImbBars code = intelligentMailBars(b.tracking, b.routing);
        EXPECT_TRUE(code.bars.isEmpty());
        EXPECT_EQ(code.error, QString::fromLatin1(b.error));
    }
}

TEST(IntelligentMail, TrackingFieldsAndTheirLimits)
{
    // The serial length depends on the mailer length: 6 takes 9 and 9 takes 6, so together they
    // always fill 15 digits. Any other mailer length gives 0.
    EXPECT_EQ(imbSerialLength(QStringLiteral("123456")), 9);
    EXPECT_EQ(imbSerialLength(QStringLiteral("123456789")), 6);
    EXPECT_EQ(imbSerialLength(QStringLiteral("1234567")), 0);
    // When several fields are wrong, the mailer error is reported before the serial error:
    // "1234567" with "00000001" names the mailer.
    const struct {
        ImbTracking tracking;
        const char* error;  // nullptr: fine
    } cases[] = {
        {{"00", "700", "123456", "000000001"}, nullptr},
        {{"00", "700", "123456789", "000001"}, nullptr},
        {{"0", "700", "123456", "000000001"}, "The barcode identifier must be 2 digits."},
        {{"07", "700", "123456", "000000001"}, "The second digit of the barcode identifier must be 0 to 4."},
        {{"00", "70", "123456", "000000001"}, "The service type identifier must be 3 digits."},
        {{"00", "7a0", "123456", "000000001"}, "The service type identifier must be 3 digits."},
        {{"00", "700", "1234567", "00000001"}, "The mailer identifier must be 6 or 9 digits."},
        {{"00", "700", "", ""}, "The mailer identifier must be 6 or 9 digits."},
        {{"00", "700", "123456789", "000000001"},
         "With a 9-digit mailer identifier the serial number must be 6 digits."},
        {{"00", "700", "123456", "1"}, "With a 6-digit mailer identifier the serial number must be 9 digits."},
    };
    for (const auto& c : cases) {
        const std::optional<QString> error = imbTrackingError(c.tracking);
        if (c.error)
            EXPECT_EQ(error.value_or(QStringLiteral("none")), QString::fromLatin1(c.error));
        else
            EXPECT_FALSE(error.has_value()) << error->toStdString();
    }
}

// With deliveryPoint set, the two street digits are added only to a ZIP+4. A 5-digit ZIP stays 5
// digits, and a ZIP that fails the gate or has 7 digits yields no routing code.
TEST(IntelligentMail, RoutingCodeOfARecord)
{
    const struct {
        const char* zip;
        const char* street;
        bool deliveryPoint;
        const char* routing;  // nullptr: none
    } cases[] = {
        {"12345", "123 Main St", true, "12345"},
        {"12345-6789", "123 Main St", true, "12345678923"},
        {"12345-6789", "123 Main St", false, "123456789"},
        {"12345-6789", "Main St", true, "12345678999"},
        {"K1A 0B1", "", true, nullptr},
        {"12345-67", "", true, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<QByteArray> routing =
            imbRoutingCode(QString::fromLatin1(c.zip), QString::fromLatin1(c.street), c.deliveryPoint);
        if (c.routing)
            EXPECT_EQ(routing.value_or("none"), QByteArray(c.routing)) << c.zip;
        else
            EXPECT_FALSE(routing.has_value()) << c.zip;
    }
}

}  // namespace
