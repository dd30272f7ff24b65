// The field codec: stored bytes to text and numbers, read the same way by the
// table's getters and by expressions; dates both ways; binary fields of the
// wrong width refused when a file opens.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "ExpressionTestSource.h"
#include "TestSupport.h"
#include "xbase/Error.h"
#include "xbase/Expression.h"
#include "xbase/FieldCodec.h"
#include "xbase/Table.h"

using namespace testsupport;
using xbase::Error;
using xbase::ErrorKind;
using xbase::Field;
using xbase::OpenMode;
using xbase::Table;
namespace FieldCodec = xbase::FieldCodec;

namespace {

// Four bytes, low byte first: 0x80000000 gives 00 00 00 80.
std::string le32(uint32_t v)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i)
        s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

// Low word then high word; -10000 has a high word of 0xFFFFFFFF.
std::string le64(int64_t v)
{
    return le32(static_cast<uint32_t>(v)) + le32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
}

// A date-time is stored as a day word followed by a milliseconds word.
std::string dateTime(uint32_t day, uint32_t millis) { return le32(day) + le32(millis); }

// The double's bytes as the machine holds them.
std::string doubleBytes(double v)
{
    std::string s(8, '\0');
    std::memcpy(s.data(), &v, 8);
    return s;
}

Field fieldOf(char type, uint16_t length, uint8_t decimals = 0)
{
    Field f;
    f.name = "F";
    f.type = type;
    f.length = length;
    f.decimals = decimals;
    return f;
}

TEST(FieldCodec, StoredBytesReadAlikeByGettersAndExpressions)
{
    struct Case {
        const char* what;
        char type;
        uint16_t length;
        uint8_t decimals;
        std::string bytes;
        const char* text;
        double number;
    };
    const int dayOf19970428 = 2450567;
    // (50400 + 300 + 9) * 1000 = 50709000 milliseconds.
    const uint32_t at140509 = (14 * 3600 + 5 * 60 + 9) * 1000;
    // Each case gives stored bytes, the text FieldCodec::text must return and, for numeric values,
    // the number. 90000000 ms is 25 hours, past the 86399999 ms that read as 23:59:59. Currency
    // 12345 reads as 1.2345.
    const std::vector<Case> cases = {
        {"character keeps leading blanks", 'C', 6, 0, " Ann  ", " Ann", 0},
        {"numeric trimmed", 'N', 6, 2, "  3.25", "3.25", 3.25},
        {"blank numeric", 'N', 5, 0, "     ", "", 0},
        {"float negative", 'F', 6, 1, " -12.5", "-12.5", -12.5},
        {"logical y", 'L', 1, 0, "y", "T", 0},
        {"logical unknown", 'L', 1, 0, "?", "F", 0},
        {"date", 'D', 8, 0, "19970428", "19970428", 0},
        {"integer negative", 'I', 4, 0, le32(uint32_t(-12)), "-12", -12},
        {"integer smallest", 'I', 4, 0, le32(0x80000000u), "-2147483648", INT_MIN},
        {"double with its decimals", 'B', 8, 2, doubleBytes(3.25), "3.25", 3.25},
        {"currency", 'Y', 8, 0, le64(12345), "1.2345", 1.2345},
        {"currency negative", 'Y', 8, 0, le64(-10000), "-1.0000", -1},
        {"date-time", 'T', 8, 0, dateTime(dayOf19970428, at140509), "19970428140509", 0},
        {"date-time at midnight", 'T', 8, 0, dateTime(dayOf19970428, 0), "19970428000000", 0},
        {"date-time last millisecond", 'T', 8, 0, dateTime(dayOf19970428, 86399999), "19970428235959", 0},
        {"date-time of 25 hours is no time", 'T', 8, 0, dateTime(dayOf19970428, 90000000), "", 0},
        {"date-time negative milliseconds", 'T', 8, 0, dateTime(dayOf19970428, 0xFFFFFFFF), "", 0},
        {"empty date-time", 'T', 8, 0, dateTime(0, 0), "", 0},
        {"date-time on the first day of year 1", 'T', 8, 0, dateTime(1721426, 0), "00010101000000", 0},
        {"date-time before year 1", 'T', 8, 0, dateTime(1721425, 0), "", 0},
        {"date-time on the last day of 9999", 'T', 8, 0, dateTime(5373484, 1000), "99991231000001", 0},
        {"date-time after 9999", 'T', 8, 0, dateTime(5373485, 0), "", 0},
        {"date-time day overflowing 32 bits", 'T', 8, 0, dateTime(0x7FFFFFFF, 0), "", 0},
        {"date-time negative day", 'T', 8, 0, dateTime(0xFFFFFFFF, 0), "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Field field = fieldOf(c.type, c.length, c.decimals);
        EXPECT_EQ(FieldCodec::text(field, c.bytes), c.text);

        xbase::test::MemorySource source;
        source.addField("F", c.type, c.length, c.decimals);
        source.addRecord();
        source.set("F", c.bytes);
        auto expression = xbase::Expression::compile("F", source);
        // Numeric results compare as numbers, logical ones as "T" or "F", and everything else as
        // trimmed text.
        switch (expression.type()) {
        case xbase::ValueType::Numeric:
            EXPECT_DOUBLE_EQ(FieldCodec::number(field, c.bytes), c.number);
            EXPECT_DOUBLE_EQ(expression.evalNumber(source), c.number);
            break;
        case xbase::ValueType::Logical:
            EXPECT_EQ(expression.evalLogical(source) ? "T" : "F", std::string(c.text));
            break;
        default: {
            std::string value(expression.evalString(source));
            // On an all-blank value find_last_not_of returns npos, npos + 1 wraps to 0, and the
            // whole string is erased.
            value.erase(value.find_last_not_of(' ') + 1);
            // Only character values keep leading blanks, as " Ann" shows.
            if (c.type != 'C')
                value.erase(0, value.find_first_not_of(' '));
            EXPECT_EQ(value, c.text);
        }
        }
    }
}

TEST(FieldCodec, ValuesShorterThanTheirTypeReadAsEmpty)
{
    // A one-byte field of a type that needs more bytes reads as empty text and zero, and does not
    // read past the byte it has.
    for (char type : {'I', 'B', 'Y', 'T'}) {
        SCOPED_TRACE(type);
        const Field field = fieldOf(type, 1);
        EXPECT_EQ(FieldCodec::text(field, "\x7F"), "");
        EXPECT_EQ(FieldCodec::number(field, "\x7F"), 0);
    }
}

TEST(FieldCodec, DatesAndJulianDays)
{
    // Each date paired with its Julian day number, including a leap day and both ends of years 1
    // to 9999.
    const std::vector<std::pair<const char*, int64_t>> cases = {
        {"00010101", 1721426}, {"17520914", 2361222}, {"19700101", 2440588},
        {"20000229", 2451604}, {"20261213", 2461388}, {"99991231", 5373484},
    };
    for (const auto& [date, day] : cases) {
        SCOPED_TRACE(date);
        EXPECT_EQ(FieldCodec::dateToJulian(date), day);
        char out[8];
        ASSERT_TRUE(FieldCodec::julianToDate(day, out));
        EXPECT_EQ(std::string(out, 8), date);
    }
    char out[8];
    // Days before year 1, after 9999, or large enough to overflow the arithmetic give no date.
    for (int64_t day : {int64_t{0}, int64_t{1721425}, int64_t{5373485}, int64_t{INT32_MAX}, int64_t{INT64_MAX / 2}})
        EXPECT_FALSE(FieldCodec::julianToDate(day, out)) << day;
    // Anything that is not eight digits gives day 0.
    for (const char* notADate : {"", "        ", "1997-04-", "1997042"})
        EXPECT_EQ(FieldCodec::dateToJulian(notADate), 0) << notADate;
}

// Files that once broke the engine: a binary field narrower than its type,
// and a date-time whose day overflows the calendar arithmetic.
TEST(FieldCodec, DamagedFixturesGiveAClearErrorOrACorrectValue)
{
    TempDir dir;
    const std::string narrow = dir.file("NARROW.DBF");
    // Damaged fixtures are copied into a temporary folder before they are opened.
    writeFile(narrow, readFile(fixturePath("damaged/narrow-binary-field.DBF")));
    try {
        Table::open(narrow, OpenMode::ReadOnly);
        FAIL() << "a 1-byte integer field was accepted";
    } catch (const Error& error) {
        EXPECT_EQ(error.kind(), ErrorKind::Corrupt);
        // The message names the field, its width and the width its type needs.
        EXPECT_NE(std::string(error.what()).find("Field X of type I is 1 bytes wide; its type takes 4"), std::string::npos)
            << error.what();
    }
    std::string out;
    // The qpdbf dump tool must fail with result 1 on the same file, with stderr folded into the
    // captured output.
    EXPECT_EQ(runCommand(std::string(QP_TOOLS_DIR) + "/qpdbf dump " + narrow + " 2>&1", &out), 1) << out;
    EXPECT_NE(out.find("type I"), std::string::npos) << out;

    const std::string overflow = dir.file("OVERFLOW.DBF");
    writeFile(overflow, readFile(fixturePath("damaged/datetime-day-overflow.DBF")));
    // The overflowing day does not stop the open; the value reads as empty in the getter, in
    // EMPTY() and in the JSON dump.
    auto table = Table::open(overflow, OpenMode::ReadOnly);
    ASSERT_TRUE(table->first());
    EXPECT_EQ(table->getString(table->fieldIndex("STAMP")), "");
    EXPECT_TRUE(table->evalLogical("EMPTY(STAMP)"));
    EXPECT_EQ(runCommand(std::string(QP_TOOLS_DIR) + "/qpdbf dump " + overflow + " --json", &out), 0);
    EXPECT_NE(out.find("\"STAMP\": \"\""), std::string::npos) << out;
}

TEST(FieldCodec, EncodingRefusesWhatDoesNotFit)
{
    struct Case {
        char type;
        uint16_t length;
        uint8_t decimals;
        const char* value;
        const char* stored;  // nullptr: refused
    };
    // "42.25" in N(5,1) rounds to " 42.3", right-aligned. Empty numeric text and a blank date are
    // stored as blanks. Values too wide or not parseable are refused.
    const std::vector<Case> cases = {
        {'C', 4, 0, "Ann   ", "Ann "},  {'C', 2, 0, "Ann", nullptr},
        {'N', 5, 1, "42.25", " 42.3"}, {'N', 5, 1, "-42.25", "-42.3"}, {'N', 3, 0, "1234", nullptr},
        {'N', 4, 0, "12a", nullptr},   {'N', 4, 0, "", "    "},
        {'L', 1, 0, "yes", "T"},       {'L', 1, 0, "x", nullptr},
        {'D', 8, 0, "19970428", "19970428"}, {'D', 8, 0, "1997-4-28", nullptr}, {'D', 8, 0, " ", "        "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " " + c.value);
        const Field field = fieldOf(c.type, c.length, c.decimals);
        // Prefilling with '#' shows that a refused encode writes nothing.
        std::string bytes(c.length, '#');
        if (c.stored) {
            FieldCodec::encodeText(field, c.value, bytes.data());
            EXPECT_EQ(bytes, c.stored);
        } else {
            EXPECT_THROW(FieldCodec::encodeText(field, c.value, bytes.data()), Error);
            EXPECT_EQ(bytes, std::string(c.length, '#')) << "unchanged when refused";
        }
    }
}

}  // namespace
