// The import of older (1.x) and other (2.x) address files: the fields each
// version must have and the conversions on the way.
#include "TransferTestSupport.h"
#include "data/StoredDate.h"
#include "platform/system/Clock.h"
#include "transfer/core/DbfFeed.h"

using namespace transfer;

namespace {

// Each test runs with the clock fixed at 2026-05-01 09:00 and month-first short dates, so
// two-digit years resolve the same way on every run; TearDown puts the system clock back.
class OlderImportTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        data::setShortDateFormat(QStringLiteral("MM/dd/yyyy"));
        platform::Clock::setFixed(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
    }
    void TearDown() override { platform::Clock::useSystemTime(); }

    // Builds a DBF with the given fields: MEMO as a memo field of length 10, ISDEL as a logical
    // field of length 1, and every other field as 30 characters. Each row is appended and posted,
    // with MEMO set through setMemo and the rest through setString. The table is closed before the
    // path is returned, and an empty row map gives one blank record.
    QString makeOlder(const QString& name, const std::vector<const char*>& fieldNames,
                      const std::vector<std::map<std::string, std::string>>& rows)
    {
        std::vector<xbase::FieldSpec> layout;
        for (const char* field : fieldNames) {
            const std::string n = field;
            const char type = n == "MEMO" ? 'M' : n == "ISDEL" ? 'L' : 'C';
            layout.push_back({n, type, type == 'M' ? 10 : type == 'L' ? 1 : 30, 0});
        }
        const std::string path = QFile::encodeName(file(name)).toStdString();
        xbase::Table::create(path, layout);
        auto table = xbase::Table::open(path);
        for (const auto& row : rows) {
            table->append();
            for (const auto& [field, value] : row) {
                const int index = table->fieldIndex(field);
                if (field == "MEMO")
                    table->setMemo(index, value);
                else
                    table->setString(index, value);
            }
            table->post();
        }
        table->close();
        return file(name);
    }
};

// The eighteen fields that a 1.x file is checked for.
const std::vector<const char*> kVersion1 = {"LNAME", "FNAME", "MIDDLE", "TITLE", "ORG",   "STREET", "CITY",
                                            "STATE", "ZIP",   "COUNTRY", "PHONE", "EMAIL", "FAX",    "NOTES",
                                            "PREFIX", "CARRIER", "DATE", "MEMO"};

// NOTES goes to CODES and CARRIER is dropped. DATE is converted: 01/15/96 and the stored form
// 19960115 both give 19960115, 03/04/05 gives 20050304, and text that is no date is dropped. Memos
// keep the export's length rule ("12345678" gains a space), while "ab\ncd\n" becomes "ab\r\ncd"
// with its last line break gone.
TEST_F(OlderImportTest, VersionOneFieldsAreConverted)
{
    const QString path = makeOlder(QStringLiteral("OLD.DBF"), kVersion1,
                                   {{{"LNAME", "Alpha"}, {"DATE", "01/15/96"}, {"NOTES", "ABC"}, {"CARRIER", "C001"},
                                     {"MEMO", "12345678"}},
                                    {{"LNAME", "Beta"}, {"DATE", "19960115"}, {"MEMO", "1234567"}},
                                    {{"LNAME", "Gamma"}, {"DATE", "not a date"}, {"MEMO", "ab\ncd\n"}},
                                    {{"LNAME", "Delta"}, {"DATE", "03/04/05"}}});
    std::unique_ptr<DbfSource> source = DbfSource::open(path);
    // An empty result means every 1.x field was found.
    EXPECT_FALSE(missingOlderField(*source, OlderVersion::Version1).has_value());
    DbfFeed feed(*source, olderTransfers(*source, table_, OlderVersion::Version1));
    const ImportResult result = run(feed);
    EXPECT_EQ(result.imported, 4);
    const std::vector<TestRecord> expected = {
        {{"LNAME", "Alpha"}, {"DATE", "19960115"}, {"CODES", "ABC"}, {"MEMO", "12345678 "}},
        {{"LNAME", "Beta"}, {"DATE", "19960115"}, {"MEMO", "1234567"}},
        {{"LNAME", "Gamma"}, {"MEMO", "ab\r\ncd"}},
        {{"LNAME", "Delta"}, {"DATE", "20050304"}},
    };
    EXPECT_EQ(records(), expected);
}

// Version 2 keeps ISDEL of T and the other fields as they are, but TAG's X1 does not come across.
TEST_F(OlderImportTest, VersionTwoKeepsIsdelAndLeavesTheTag)
{
    std::vector<const char*> fields;
    for (const auto& def : data::kAddressFields)
        fields.push_back(def.name);
    const QString path = makeOlder(QStringLiteral("TWO.DBF"), fields,
                                   {{{"LNAME", "Gone"}, {"ISDEL", "T"}, {"TAG", "X1"}, {"USER2", "u2"}},
                                    {{"LNAME", "Here"}, {"STREET2", "Suite 5"}, {"DATE", "20010203"}}});
    std::unique_ptr<DbfSource> source = DbfSource::open(path);
    DbfFeed feed(*source, olderTransfers(*source, table_, OlderVersion::Version2));
    EXPECT_EQ(run(feed).imported, 2);
    const std::vector<TestRecord> expected = {
        {{"LNAME", "Gone"}, {"ISDEL", "T"}, {"USER2", "u2"}},
        {{"LNAME", "Here"}, {"STREET2", "Suite 5"}, {"DATE", "20010203"}},
    };
    EXPECT_EQ(records(), expected);
}

// A file of the 2.x fields without TAG is reported missing TAG for version 2 and NOTES for version
// 1.
TEST_F(OlderImportTest, AFileWithoutAFieldOfItsVersionIsRefused)
{
    std::vector<const char*> fields;
    for (const auto& def : data::kAddressFields)
        if (QLatin1String(def.name) != QLatin1String("TAG"))
            fields.push_back(def.name);
    std::unique_ptr<DbfSource> source = DbfSource::open(makeOlder(QStringLiteral("NOTAG.DBF"), fields, {{}}));
    EXPECT_EQ(missingOlderField(*source, OlderVersion::Version2), QStringLiteral("TAG"));
    EXPECT_EQ(missingOlderField(*source, OlderVersion::Version1), QStringLiteral("NOTES"));
}

// With the clock in 2026 the window ends twenty years ahead, in 2046, and starts in 1947, so 46
// gives 2046 and 47 gives 1947. An impossible day such as 02/30 and an empty string both give an
// empty result. This test has no fixture, so it puts the clock back itself.
TEST(OlderStoredDate, TwoDigitYearsFallInTheHundredYearsEndingTwentyYearsAhead)
{
    data::setShortDateFormat(QStringLiteral("MM/dd/yyyy"));
    platform::Clock::setFixed(QDateTime(QDate(2026, 5, 1), QTime(9, 0)));
    EXPECT_EQ(olderStoredDate(QStringLiteral("01/15/96")), QStringLiteral("19960115"));
    EXPECT_EQ(olderStoredDate(QStringLiteral("12/31/46")), QStringLiteral("20461231"));
    EXPECT_EQ(olderStoredDate(QStringLiteral("12/31/47")), QStringLiteral("19471231"));
    EXPECT_EQ(olderStoredDate(QStringLiteral("02/30/96")), QString());
    EXPECT_EQ(olderStoredDate(QString()), QString());
    platform::Clock::useSystemTime();
}

}  // namespace
