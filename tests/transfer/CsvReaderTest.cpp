// Reading comma-separated text: the values of a line, records over several
// lines, the encodings, and where reading stops on damaged text.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TransferTestSupport.h"
#include "transfer/core/CsvReader.h"
#include "transfer/core/TextSource.h"

using transfer::CsvError;
using transfer::CsvReader;
using transfer::CsvRecord;
using transfer::splitCsvLine;

namespace {

// Tests the comma-separated reader on its own. splitCsvLine is checked on single lines through a
// parameterised table of cases. CsvReader is checked on text with records over several lines,
// mixed line ends and damage, and on files whose encoding examineTextFile detects first. CsvReader
// reports damaged text by throwing CsvError, which carries the line number and a ready message.
// readAll drains a reader into a vector, and each CsvRecord holds its values and the line it
// starts on.
struct CsvCase {
    const char* name;
    QString line;
    QStringList values;
};

// Test listings name a case, not its bytes.
void PrintTo(const CsvCase& csvCase, std::ostream* out)
{
    *out << csvCase.name;
}

class CsvLines : public ::testing::TestWithParam<CsvCase> {};

TEST_P(CsvLines, SplitIntoTheirValues)
{
    EXPECT_EQ(splitCsvLine(GetParam().line), GetParam().values);
}

// Unquoted values keep their blanks and any stray quote, while blanks around a quoted value go and
// text after its closing quote is appended to it. Each name becomes a test name, so it must be a
// unique identifier.
const CsvCase kCsvCases[] = {
    {"QuotedCommaStaysInTheValue", QStringLiteral(R"(Jones,"Main St, Apt 4",12345)"),
     {QStringLiteral("Jones"), QStringLiteral("Main St, Apt 4"), QStringLiteral("12345")}},
    {"TrailingCommaGivesAnEmptyValue", QStringLiteral("a,,c,"),
     {QStringLiteral("a"), QString(), QStringLiteral("c"), QString()}},
    {"EmptyQuotedValueCloses", QStringLiteral(R"("",b,"")"), {QString(), QStringLiteral("b"), QString()}},
    {"DoubledQuoteIsOneQuote", QStringLiteral(R"("a""b",c)"), {QStringLiteral("a\"b"), QStringLiteral("c")}},
    {"QuoteInsideAnUnquotedValueIsLiteral", QStringLiteral(R"(Smith,12" pipe,Boston)"),
     {QStringLiteral("Smith"), QStringLiteral("12\" pipe"), QStringLiteral("Boston")}},
    {"BlanksOfUnquotedValuesStay", QStringLiteral(" a , b "), {QStringLiteral(" a "), QStringLiteral(" b ")}},
    {"BlanksAroundQuotesGo", QStringLiteral(R"(  "a, b"  ,c)"), {QStringLiteral("a, b"), QStringLiteral("c")}},
    {"TextAfterTheClosingQuoteIsKept", QStringLiteral(R"("abc"def,g)"), {QStringLiteral("abcdef"), QStringLiteral("g")}},
    {"CharacterOneHundredTwentySevenStays", QStringLiteral("a\x7F" "b,c"), {QStringLiteral("a\x7F" "b"), QStringLiteral("c")}},
    {"AccentsStay", QStringLiteral("Müller,Zoë"), {QStringLiteral("Müller"), QStringLiteral("Zoë")}},
    {"EmptyLineIsOneEmptyValue", QString(), {QString()}},
};

INSTANTIATE_TEST_SUITE_P(Csv, CsvLines, ::testing::ValuesIn(kCsvCases),
                         [](const ::testing::TestParamInfo<CsvCase>& param) { return param.param.name; });

std::vector<CsvRecord> readAll(CsvReader& reader)
{
    std::vector<CsvRecord> records;
    CsvRecord record;
    // next refills the same record on each call. push_back copies it, so later calls leave the
    // stored records unchanged.
    while (reader.next(record))
        records.push_back(record);
    return records;
}

TEST(CsvReader, QuotedValueRunsOverLineBreaksAndKeepsThem)
{
    CsvReader reader(QStringLiteral("a,\"line 1\r\nline 2\",b\r\nc,d,e\r\n"));
    const std::vector<CsvRecord> records = readAll(reader);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].values.at(1), QStringLiteral("line 1\r\nline 2"));
    EXPECT_EQ(records[0].firstLine, 1);
    EXPECT_EQ(records[1].firstLine, 3);
    EXPECT_EQ(records[1].values, QStringList({QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e")}));
}

TEST(CsvReader, LinesEndWithLfCrLfOrCrAndBlankRecordsAreSkipped)
{
    CsvReader reader(QStringLiteral("a,b\n\r\n,,\rc,d\r ,\n"));
    const std::vector<CsvRecord> records = readAll(reader);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].values, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(records[1].values, QStringList({QStringLiteral("c"), QStringLiteral("d")}));
    EXPECT_EQ(records[1].firstLine, 4);
}

TEST(CsvReader, StopsAtANulCharacterNamingItsLine)
{
    // The NUL sits on the third line. The two records before it are read, and the third call
    // throws.
    CsvReader reader(QStringLiteral("a,b\nc,d\ne") + QChar(0) + QStringLiteral("f,g\n"));
    CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    ASSERT_TRUE(reader.next(record));
    try {
        reader.next(record);
        // Reached only if next returned without throwing.
        FAIL() << "no error";
    } catch (const CsvError& error) {
        EXPECT_EQ(error.line(), 3);
        EXPECT_EQ(error.text(), QStringLiteral("Line 3: the line holds a NUL character"));
    }
}

TEST(CsvReader, AQuoteNeverClosedStopsAtTheLineWhereItOpened)
{
    CsvReader reader(QStringLiteral("a,b\nc,\"d,e\nf,g\nh,i\n"));
    CsvRecord record;
    ASSERT_TRUE(reader.next(record));
    try {
        reader.next(record);
        FAIL() << "no error";
    } catch (const CsvError& error) {
        EXPECT_EQ(error.line(), 2);
    }
}

class CsvFiles : public ::testing::Test {
protected:
    // Each call rewrites in.csv in the temporary folder. The QFile closes when it leaves scope,
    // after its name is taken and before the caller reads the file.
    QString write(const QByteArray& bytes)
    {
        QFile file(dir_.filePath(QStringLiteral("in.csv")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    std::vector<CsvRecord> readFile(const QString& path, transfer::TextEncoding expected)
    {
        // examineTextFile decides the encoding first, and CsvReader is then opened with those
        // facts.
        const std::optional<transfer::TextFileFacts> facts = transfer::examineTextFile(path);
        EXPECT_TRUE(facts.has_value());
        if (!facts)
            return {};
        EXPECT_EQ(facts->encoding, expected);
        CsvReader reader;
        EXPECT_TRUE(reader.open(path, *facts));
        return readAll(reader);
    }
    QTemporaryDir dir_;
};

TEST_F(CsvFiles, EachEncodingIsFoundAndRead)
{
    const QString text = QStringLiteral("Müller,\"Łódź, 5\"\r\nZoë,€\r\n");
    struct Encoded {
        QByteArray bytes;
        transfer::TextEncoding encoding;
    };
    // UTF-16 in both byte orders. The last case has no byte order mark and must still be found as
    // little-endian.
    QStringEncoder le(QStringConverter::Utf16LE);
    QStringEncoder be(QStringConverter::Utf16BE);
    const Encoded cases[] = {
        {"\xEF\xBB\xBF" + text.toUtf8(), transfer::TextEncoding::Utf8},
        {text.toUtf8(), transfer::TextEncoding::Utf8},
        {"\xFF\xFE" + QByteArray(le.encode(text)), transfer::TextEncoding::Utf16LE},
        {"\xFE\xFF" + QByteArray(be.encode(text)), transfer::TextEncoding::Utf16BE},
        {QByteArray(le.encode(text)), transfer::TextEncoding::Utf16LE},
    };
    for (const Encoded& encoded : cases) {
        const std::vector<CsvRecord> records = readFile(write(encoded.bytes), encoded.encoding);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].values, QStringList({QStringLiteral("Müller"), QStringLiteral("Łódź, 5")}));
        EXPECT_EQ(records[1].values, QStringList({QStringLiteral("Zoë"), QStringLiteral("€")}));
    }
    // Bytes that are no UTF-8 are Windows-1252.
    const std::vector<CsvRecord> records = readFile(write("M\xFCller,\x80\r\n"), transfer::TextEncoding::Windows1252);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].values, QStringList({QStringLiteral("Müller"), QStringLiteral("€")}));
}

TEST_F(CsvFiles, LongLinesAndManyColumnsAreReadWhole)
{
    // A value of 1 MiB and a line of 300 columns must both come back whole.
    QByteArray longValue(1 << 20, 'x');
    QByteArray wide;
    for (int n = 1; n <= 300; ++n)
        wide += QByteArray::number(n) + (n < 300 ? "," : "\r\n");
    const std::vector<CsvRecord> records =
        readFile(write("a," + longValue + ",b\r\n" + wide), transfer::TextEncoding::Utf8);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].values.at(1).size(), longValue.size());
    EXPECT_EQ(records[0].values.at(2), QStringLiteral("b"));
    ASSERT_EQ(records[1].values.size(), 300);
    EXPECT_EQ(records[1].values.at(299), QStringLiteral("300"));
}

}  // namespace
