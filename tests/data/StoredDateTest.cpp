// Stored dates (YYYYMMDD) and the program's short date format.
#include <gtest/gtest.h>

#include <QLocale>

#include "data/StoredDate.h"
#include "data/AddressTestFile.h"

using namespace data;

namespace {

// Puts the process's short date format back after a test changed it.
class ShortDateFormatTest : public ::testing::Test {
protected:
    // The short date format is process-wide, so each test saves it before it runs and restores it
    // afterwards.
    void SetUp() override { saved_ = shortDateFormat(); }
    void TearDown() override { setShortDateFormat(saved_); }
    QString saved_;
};

TEST(StoredDate, DecodesEightDigitsAndIgnoresWhatFollows)
{
    struct Case {
        const char* text;
        // An invalid QDate means the text must be rejected.
        QDate date;  // invalid: not a stored date
    };
    // The first eight characters must be ASCII digits forming a real date from year 1 on, and
    // anything after them is ignored. Blanks, separators, fewer than eight characters, year 0 and
    // full-width digits are all rejected.
    const Case cases[] = {
        {"19970428", QDate(1997, 4, 28)},
        {"19970428 14:05", QDate(1997, 4, 28)},  // characters after the eighth
        {"20000229", QDate(2000, 2, 29)},
        {"00010101", QDate(1, 1, 1)},
        {"19000229", QDate()},  // no leap day in 1900
        {"19971301", QDate()},
        {"19970400", QDate()},
        {"00000101", QDate()},  // there is no year 0
        {"1997042", QDate()},   // too short
        {"", QDate()},
        {"        ", QDate()},
        {"1997-4-2", QDate()},
        {" 9970428", QDate()},
        {"１９９７0428", QDate()},  // digits, but not ASCII ones
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<QDate> date = StoredDateToDateTime(QString::fromUtf8(c.text));
        // StoredDateToDateTime and IsStoredDate must agree on every input.
        EXPECT_EQ(date.has_value(), c.date.isValid());
        EXPECT_EQ(IsStoredDate(QString::fromUtf8(c.text)), c.date.isValid());
        if (date) {
            EXPECT_EQ(*date, c.date);
        }
    }
    EXPECT_EQ(toStoredText(QDate(1997, 4, 8)), "19970408");
    // The year is zero-padded to four digits: 812 gives "0812".
    EXPECT_EQ(toStoredText(QDate(812, 1, 1)), "08120101");
}

// The locale's short format keeps its order and separators and gets a
// four-digit year, whatever the locale wrote.
TEST(StoredDate, TheShortFormatHasAFourDigitYear)
{
    const std::pair<QLocale::Language, QLocale::Territory> locales[] = {
        {QLocale::English, QLocale::UnitedStates}, {QLocale::English, QLocale::UnitedKingdom},
        {QLocale::German, QLocale::Germany},       {QLocale::Japanese, QLocale::Japan},
        {QLocale::Dutch, QLocale::Netherlands},
    };
    for (const auto& [language, territory] : locales) {
        const QLocale locale(language, territory);
        SCOPED_TRACE(locale.name().toStdString());
        // Whatever year width the locale's format uses, exactly four y's must come out, and a date
        // written in the format must read back as the same date.
        const QString format = shortDateFormatOf(locale);
        EXPECT_TRUE(format.contains(QLatin1String("yyyy")));
        EXPECT_FALSE(format.contains(QLatin1String("yyyyy")));
        EXPECT_EQ(locale.toDate(locale.toString(QDate(1997, 4, 28), format), format), QDate(1997, 4, 28));
    }
    EXPECT_EQ(shortDateFormatOf(QLocale(QLocale::English, QLocale::UnitedStates)), "M/d/yyyy");
    EXPECT_EQ(shortDateFormatOf(QLocale(QLocale::German, QLocale::Germany)), "dd.MM.yyyy");
}

TEST_F(ShortDateFormatTest, FormatsAndReadsInTheProgramsFormat)
{
    setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    EXPECT_EQ(shortDateFormat(), "dd/MM/yyyy");
    // 19970405 shows as 05/04/1997. Characters after the eight digits are ignored, and an invalid
    // or empty stored date shows as empty text.
    EXPECT_EQ(FormatStoredDate(QStringLiteral("19970405")), "05/04/1997");
    EXPECT_EQ(FormatStoredDate(QStringLiteral("19970405xyz")), "05/04/1997");
    EXPECT_EQ(FormatStoredDate(QStringLiteral("19971305")), "");
    EXPECT_EQ(FormatStoredDate(QString()), "");

    EXPECT_TRUE(IsDisplayDate(QStringLiteral("05/04/1997")));
    // Surrounding blanks are ignored when a shown date is read.
    EXPECT_EQ(parseDisplayDate(QStringLiteral(" 05/04/1997 ")), QDate(1997, 4, 5));
    // Read as dd/MM/yyyy, "04/31/1997" has month 31, so it is not a date. A stored eight-digit
    // date is not accepted as a shown date either.
    EXPECT_FALSE(IsDisplayDate(QStringLiteral("04/31/1997")));
    EXPECT_FALSE(IsDisplayDate(QStringLiteral("19970405")));
    EXPECT_FALSE(IsDisplayDate(QString()));

    setShortDateFormat(QStringLiteral("M/d/yyyy"));
    // "M/d/yyyy" writes day and month without leading zeros.
    EXPECT_EQ(FormatStoredDate(QStringLiteral("19970405")), "4/5/1997");
    EXPECT_EQ(parseDisplayDate(QStringLiteral("4/5/1997")), QDate(1997, 4, 5));
}

TEST_F(ShortDateFormatTest, ToStoredDateKeepsConvertsOrEmpties)
{
    setShortDateFormat(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(ToStoredDate(QStringLiteral("19970428")), "19970428");
    // A valid stored date is returned unchanged, trailing text included. A date shown in the
    // current format is converted. Anything else, such as a US-style date under "dd.MM.yyyy" or
    // the 31st of February, gives empty text.
    EXPECT_EQ(ToStoredDate(QStringLiteral("19970428 old")), "19970428 old");  // a valid stored date is kept as it is
    EXPECT_EQ(ToStoredDate(QStringLiteral("28.04.1997")), "19970428");
    EXPECT_EQ(ToStoredDate(QStringLiteral("04/28/1997")), "");
    EXPECT_EQ(ToStoredDate(QStringLiteral("31.02.1997")), "");
    EXPECT_EQ(ToStoredDate(QStringLiteral("garbage")), "");
    EXPECT_EQ(ToStoredDate(QString()), "");
}

}  // namespace
