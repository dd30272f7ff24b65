// Case conversion: the three conversions on texts, and the run over real
// address files — which records and fields change, and what a Cancel or a
// failure half-way leaves.
#include <gtest/gtest.h>

#include "CleanupTestSupport.h"
#include "cleanup/CaseConversion.h"

using cleanup::CaseConversion;

namespace {

// Proper case upper-cases a letter only at the text's start or after a space; every other
// character lower-cases and ends the word's start. So "o'Neil" gives "O'neil", "mary-jane" gives
// "Mary-jane" and "(bob)" stays as it is. In "new  york" the second space keeps the start set,
// while a tab does not set it.
TEST(CaseConversionText, EachConversionAsTheWindowOffersIt)
{
    const struct {
        CaseConversion conversion;
        std::string text;
        std::string expected;
    } cases[] = {
        {CaseConversion::Upper, "o'Neil, jr.", "O'NEIL, JR."},
        {CaseConversion::Lower, "McDonald", "mcdonald"},
        {CaseConversion::Proper, "mcdonald", "Mcdonald"},
        {CaseConversion::Proper, "JOHN o'NEIL", "John O'neil"},
        {CaseConversion::Proper, "mary-jane", "Mary-jane"},
        {CaseConversion::Proper, "123 main st", "123 Main St"},
        {CaseConversion::Proper, "(bob)", "(bob)"},
        // The second blank keeps the flag set; a tab is no blank.
        {CaseConversion::Proper, "new  york", "New  York"},
        {CaseConversion::Proper, "a\tb c", "A\tb C"},
        {CaseConversion::Proper, " leading", " Leading"},
        // Only ASCII letters change: an accented first letter stays small
        // and still ends the word's start.
        {CaseConversion::Upper, "\xE9" "cole d'\xE9t\xE9", "\xE9" "COLE D'\xE9T\xE9"},
        {CaseConversion::Lower, "\xC9" "COLE", "\xC9" "cole"},
        {CaseConversion::Proper, "\xE9mile zola", "\xE9mile Zola"},
        {CaseConversion::Upper, "", ""},
        {CaseConversion::Proper, "", ""},
        {CaseConversion::Lower, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cleanup::convertText(c.conversion, c.text), c.expected);
    }
}

// Five records go into the file. The fourth is added already deleted and its record number is kept
// in deleted_. The first has a lower-case ZIP, to show that ZIP is converted too.
class CaseConversionRun : public AddressFileTest {
protected:
    void SetUp() override
    {
        AddressFileTest::SetUp();
        addAll({
            {{"LNAME", "smith"}, {"FNAME", "ann"}, {"CITY", "boston"}, {"ZIP", "k1a 0b1"}},
            {{"LNAME", "JONES"}, {"FNAME", "BOB"}, {"CITY", "SALEM"}},
            {{"LNAME", "Adams"}, {"FNAME", "Cy"}, {"CITY", "Quincy"}},
        });
        deleted_ = add({{"LNAME", "gone"}, {"FNAME", "away"}}, true);
        add({{"LNAME", "last"}, {"FNAME", "one"}, {"CITY", "lowell"}});
    }

    // Every run converts LNAME, CITY and ZIP. A query string converts that query's records, while
    // std::nullopt converts only the current record.
    cleanup::RunResult convert(const std::optional<std::string>& query, CaseConversion conversion,
                               const cleanup::RunProgress& progress = {})
    {
        return cleanup::convertCase(*table_, query, {"LNAME", "CITY", "ZIP"}, conversion, progress);
    }

    uint32_t deleted_ = 0;
};

TEST_F(CaseConversionRun, AllRecordsConvertsTheChosenFieldsOfEveryRecordNotDeleted)
{
    table_->setOrder("LNAME");
    const cleanup::RunResult result = convert(std::string("!ISDEL"), CaseConversion::Proper);
    EXPECT_FALSE(result.failure.has_value());
    EXPECT_FALSE(result.cancelled);
    // Adams/Quincy is proper already: not written, not counted.
    EXPECT_EQ(result.count, 3);
    // Index 0 of each column is an empty entry, so each position matches its record number. The
    // deleted record 4 keeps "gone".
    EXPECT_EQ(column("LNAME"), (std::vector<std::string>{"", "Smith", "Jones", "Adams", "gone", "Last"}));
    EXPECT_EQ(column("CITY"), (std::vector<std::string>{"", "Boston", "Salem", "Quincy", "", "Lowell"}));
    // After the space, the digit 0 ends the word's start, so "0b1" stays lower case.
    EXPECT_EQ(value(1, "ZIP"), "K1a 0b1");
    // Fields not chosen keep their case.
    EXPECT_EQ(column("FNAME"), (std::vector<std::string>{"", "ann", "BOB", "Cy", "away", "one"}));
    // The view is given back.
    EXPECT_EQ(table_->order(), table_->tagOrdinal("LNAME"));
    EXPECT_EQ(table_->query(), "");
    expectSoundOnDisk();
}

TEST_F(CaseConversionRun, TheFilterChoiceConvertsTheRecordsOfTheQueryOnly)
{
    // Only record 1 (smith) and record 2 (SALEM) match this filter.
    const std::string filter = "(UPPER(CITY)=\"SALEM\" .or. UPPER(LNAME)=\"SMITH\") .and. !ISDEL";
    table_->setQuery(filter);
    const cleanup::RunResult result = convert(filter, CaseConversion::Proper);
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(column("LNAME"), (std::vector<std::string>{"", "Smith", "Jones", "Adams", "gone", "last"}));
    EXPECT_EQ(value(2, "CITY"), "Salem");
    EXPECT_EQ(table_->query(), filter);
    expectSoundOnDisk();
}

TEST_F(CaseConversionRun, CurrentRecordOnlyConvertsExactlyThatRecordEvenTheLast)
{
    // Under "!ISDEL" the last record of the view is record 5, because record 4 is deleted.
    table_->setQuery("!ISDEL");
    ASSERT_TRUE(table_->last());
    const uint32_t last = table_->recno();
    const cleanup::RunResult result = convert(std::nullopt, CaseConversion::Upper);
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(table_->recno(), last);
    EXPECT_EQ(column("LNAME"), (std::vector<std::string>{"", "smith", "JONES", "Adams", "gone", "LAST"}));
    EXPECT_EQ(value(last, "CITY"), "LOWELL");
    expectSoundOnDisk();
}

TEST_F(CaseConversionRun, ACancelStopsAfterTheCurrentRecordAndKeepsWhatWasConverted)
{
    // The callback returns true once one record has been converted, so the run stops after record
    // 1.
    const cleanup::RunResult result =
        convert(std::string("!ISDEL"), CaseConversion::Upper, [](int, int count) { return count >= 1; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(column("LNAME"), (std::vector<std::string>{"", "SMITH", "JONES", "Adams", "gone", "last"}));
    expectSoundOnDisk();
}

// A record that cannot be written stops the run: the records before it are
// converted, it and those after keep their old contents, the indexes agree.
TEST_F(CaseConversionRun, AFailureHalfWayLeavesEveryRecordOldOrNew)
{
    // The run gets one record through and is then blocked; the failure text names a .pending file.
    // Record 2 needs no change, so the write that fails is record 3's, and it keeps "Adams" and
    // "Quincy". Browse state shows that no edit is left open.
    FailingAfter failing(*table_, path_, 1);
    const cleanup::RunResult result = convert(std::string("!ISDEL"), CaseConversion::Upper, std::ref(failing));
    ASSERT_TRUE(failing.blocked());
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_TRUE(result.failure->contains(QLatin1String(".pending"))) << result.failure->toStdString();
    EXPECT_EQ(result.count, 1);
    failing.unblock();
    EXPECT_EQ(column("LNAME"), (std::vector<std::string>{"", "SMITH", "JONES", "Adams", "gone", "last"}));
    EXPECT_EQ(column("CITY"), (std::vector<std::string>{"", "BOSTON", "SALEM", "Quincy", "", "lowell"}));
    EXPECT_EQ(table_->state(), xbase::EditState::Browse);
    expectSoundOnDisk();
}

}  // namespace
