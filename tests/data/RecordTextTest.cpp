// Record text: the lines "Copy To Clipboard" makes of an address record,
// group by group, and the values read from a real record.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/AddressFile.h"
#include "data/RecordText.h"
#include "platform/db/DataTable.h"

using namespace data;

namespace {

// Fills every field the text uses except EMAIL and FAX. The middle initial is lower case to show
// it is not upper-cased, as "q." in the expected output shows.
RecordTextFields fullRecord()
{
    RecordTextFields r;
    r.prefix = "Dr";
    r.first = "Ann";
    r.middle = "q";
    r.last = "Lee";
    r.title = "Director";
    r.org = "Acme Inc";
    r.street = "12 Main St";
    r.street2 = "Suite 4";
    r.city = "Boston";
    r.state = "MA";
    r.zip = "02134";
    r.country = "USA";
    r.phone = "555-1234";
    r.phone2 = "555-9876";
    r.codes = "ABC";
    r.user1 = "first note";
    r.user2 = "second note";
    return r;
}

// Sets each group flag explicitly. A default-constructed RecordTextGroups is used below as "all",
// and that case prints every group.
RecordTextGroups only(bool name, bool address, bool phones, bool codes, bool comments)
{
    RecordTextGroups groups;
    groups.name = name;
    groups.address = address;
    groups.phones = phones;
    groups.codes = codes;
    groups.comments = comments;
    return groups;
}

TEST(RecordTextTest, BuildsTheLinesOfTheTickedGroups)
{
    RecordTextFields lastAndZip;
    lastAndZip.last = "Smith";
    lastAndZip.zip = "12345";
    RecordTextFields middleQ;
    middleQ.first = "John";
    middleQ.middle = "Q";
    middleQ.last = "Public";
    // Blank-only values are dropped, so their lines vanish entirely.
    RecordTextFields blanks;  // values that are nothing but blanks
    blanks.middle = " ";
    blanks.city = "  ";
    blanks.street = "   ";
    // First name, city and ZIP lose their leading blanks ("Al", "Troy", "12180"), while the street
    // keeps them ("  7 Elm").
    RecordTextFields leading;  // leading blanks stay where no trimming is asked
    leading.first = "  Al";
    leading.street = "  7 Elm";
    leading.city = " Troy";
    leading.state = "NY";
    leading.zip = "  12180";
    RecordTextFields noCity = fullRecord();
    noCity.city.clear();
    noCity.state.clear();
    noCity.country.clear();

    const RecordTextGroups all;
    const struct {
        const char* what;
        RecordTextFields record;
        RecordTextGroups groups;
        const char* text;
    } cases[] = {
        {"every group", fullRecord(), all,
         "Dr Ann q. Lee \nDirector\nAcme Inc\n12 Main St\nSuite 4\nBoston  MA 02134\nUSA \n"
         "Phone  :555-1234\nPhone 2:555-9876\nCodes :ABC\nComment 1 :first note\nComment 2 :second note\n"},
        {"only a last name and a ZIP", lastAndZip, all, "Smith \n 12345\n"},
        {"a middle initial gets a full stop", middleQ, all, "John Q. Public \n"},
        {"an empty record", RecordTextFields(), all, ""},
        {"lines of blanks are left out", blanks, all, ""},
        {"leading blanks", leading, all, "Al \n  7 Elm\nTroy  NY 12180\n"},
        {"a ZIP without city and state", noCity, only(false, true, false, false, false),
         "12 Main St\nSuite 4\n 02134\n"},
        {"nothing ticked", fullRecord(), only(false, false, false, false, false), ""},
        {"name group", fullRecord(), only(true, false, false, false, false), "Dr Ann q. Lee \nDirector\nAcme Inc\n"},
        {"phone group", fullRecord(), only(false, false, true, false, false), "Phone  :555-1234\nPhone 2:555-9876\n"},
        {"codes group", fullRecord(), only(false, false, false, true, false), "Codes :ABC\n"},
        {"comments group", fullRecord(), only(false, false, false, false, true),
         "Comment 1 :first note\nComment 2 :second note\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(GetRecordAsString(c.record, c.groups, QStringLiteral("\n")), QString::fromLatin1(c.text));
    }
}

TEST(RecordTextTest, EndsLinesWithTheBreakAskedForAndCutsNothing)
{
    RecordTextFields record;
    record.last = "Lee";
    record.phone = "1";
    // The break passed in ends every line, the last one included.
    EXPECT_EQ(GetRecordAsString(record, RecordTextGroups(), QStringLiteral("\r\n")), "Lee \r\nPhone  :1\r\n");
#ifdef Q_OS_WIN
    EXPECT_EQ(platformLineBreak(), "\r\n");
#else
    EXPECT_EQ(platformLineBreak(), "\n");
    // When no break is passed, the platform break is used, which is "\n" here.
    EXPECT_EQ(GetRecordAsString(record, RecordTextGroups()), "Lee \nPhone  :1\n");
#endif

    // Every field at the widest width a file allows: far beyond the old
    // 200-character line and 1000-character text.
    RecordTextFields wide;
    // Every field is set to 80 characters except MIDDLE, so the name line holds three parts of 80
    // characters plus a blank each.
    for (QString* value : {&wide.prefix, &wide.first, &wide.last, &wide.title, &wide.org, &wide.street,
                           &wide.street2, &wide.city, &wide.state, &wide.zip, &wide.country, &wide.phone,
                           &wide.phone2, &wide.codes, &wide.user1, &wide.user2})
        *value = QString(80, QLatin1Char('x'));
    const QStringList lines = GetRecordAsString(wide, RecordTextGroups(), QStringLiteral("\n")).split('\n');
    // Name, title, organization, two streets, the city line, country, two phones, codes and two
    // comments make 12 lines. Splitting adds one empty part after the final break.
    ASSERT_EQ(lines.size(), 13);  // 12 lines and the empty text after the last break
    EXPECT_EQ(lines.at(0).size(), 3 * 81);  // prefix, first and last name with a blank each
    // The city line is 80 + 1, then one more blank, then 80 + 1 for the state and its blank, then
    // the 80-character ZIP.
    EXPECT_EQ(lines.at(5).size(), 81 + 1 + 81 + 80);  // city, two blanks, state, blank, ZIP
}

TEST(RecordTextTest, ReadsTheCurrentRecordOfAnAddressFile)
{
    QTemporaryDir dir;
    // The file lives in a temporary directory, which is removed when the test ends.
    const QString path = dir.filePath(QStringLiteral("ADD0001.DBF"));
    ASSERT_TRUE(CreateAddressFile(path, NewFieldLengths()));
    platform::DataTable table;
    ASSERT_TRUE(OpenDBFTable(path, table));
    const RecordTextFields want = fullRecord();
    // append opens a new record, and post stores the values written into it.
    table.append();
    const std::pair<const char*, QString> values[] = {
        {"PREFIX", want.prefix}, {"FNAME", want.first},  {"MIDDLE", want.middle}, {"LNAME", want.last},
        {"TITLE", want.title},   {"ORG", want.org},      {"STREET", want.street}, {"STREET2", want.street2},
        {"CITY", want.city},     {"STATE", want.state},  {"ZIP", want.zip},       {"COUNTRY", want.country},
        {"PHONE", want.phone},   {"PHONE2", want.phone2}, {"CODES", want.codes},  {"USER1", want.user1},
        {"USER2", want.user2},
    };
    for (const auto& [field, value] : values)
        table.fieldByName(QLatin1String(field))->setAsString(value);
    table.post();

    // The fields read back from the stored record must produce the same text as the values
    // written, so any field read from the wrong column shows up.
    EXPECT_EQ(GetRecordAsString(recordTextFields(table), RecordTextGroups(), QStringLiteral("\n")),
              GetRecordAsString(want, RecordTextGroups(), QStringLiteral("\n")));
}

}  // namespace
