// The calculated fields of an address table: Tagged, DisplayDate and, while
// shown, the full names and the city line.
#include <gtest/gtest.h>

#include "data/AddressCalcFields.h"
#include "data/AddressTestFile.h"
#include "data/StoredDate.h"

using namespace data;

namespace {

// Each test gets its own address file, with a short date format fixed for the test and given back
// afterwards.
class AddressCalcFieldsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedFormat_ = shortDateFormat();
        setShortDateFormat(QStringLiteral("MM/dd/yyyy"));
        // The handler reads tagId_ through this, so a change to tagId_ counts from the next record
        // added.
        file_.table().setCalcFieldsHandler([this](platform::DataTable& t) { calculateAddressFields(t, tagId_); });
    }
    void TearDown() override { setShortDateFormat(savedFormat_); }

    // Gives the named field's value for the current record, which is the one last added.
    QString calc(const char* field) { return file_.value(field); }

    AddressTestFile file_;
    QString tagId_ = QStringLiteral("272WJBX");
    QString savedFormat_;
};

TEST_F(AddressCalcFieldsTest, TaggedIsTheExactIdentifier)
{
    const struct {
        const char* tag;
        bool tagged;
    } cases[] = {{"272WJBX", true}, {"272wjbx", false}, {"272WJB", false}, {"", false}, {"2B0XYZ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        file_.add({{"LNAME", QStringLiteral("Smith")}, {"TAG", QLatin1String(c.tag)}});
        EXPECT_EQ(file_.table().fieldByName(QStringLiteral("Tagged"))->asBoolean(), c.tagged);
        EXPECT_EQ(file_.table().fieldByName(QStringLiteral("Tagged"))->displayText(), c.tagged ? "Yes" : "No");
    }
    // An empty identifier tags nothing, not every untagged record.
    tagId_.clear();
    file_.add({{"LNAME", QStringLiteral("Jones")}});
    EXPECT_FALSE(file_.table().fieldByName(QStringLiteral("Tagged"))->asBoolean());
}

TEST_F(AddressCalcFieldsTest, DisplayDateShowsValidStoredDatesOnly)
{
    // Text after the date is ignored; "19970431" is not shown because April has only 30 days.
    const std::pair<const char*, const char*> cases[] = {
        {"19970428", "04/28/1997"}, {"19970428 9:00", "04/28/1997"}, {"19970431", ""}, {"", ""}, {"hello", ""}};
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        file_.add({{"DATE", QLatin1String(stored)}});
        EXPECT_EQ(calc("DisplayDate"), shown);
    }
}

TEST_F(AddressCalcFieldsTest, ExtraFieldsOnlyWhileShownAndCutTo35)
{
    file_.add({{"PREFIX", QStringLiteral("Mr")},
               {"FNAME", QStringLiteral("John")},
               {"MIDDLE", QStringLiteral("Q")},
               {"LNAME", QStringLiteral("Public")},
               {"CITY", QStringLiteral("Boston")},
               {"STATE", QStringLiteral("MA")},
               {"ZIP", QStringLiteral("02134")}});
    // Before setExtraFieldsVisible the calculated name and city line stay empty.
    EXPECT_EQ(calc("FullName"), "");
    EXPECT_EQ(calc("CityStateZip"), "");

    setExtraFieldsVisible(file_.table(), true);
    EXPECT_EQ(calc("FullName"), "John Q Public");
    EXPECT_EQ(calc("FullNameWithPrefix"), "Mr John Q Public");
    EXPECT_EQ(calc("CityStateZip"), "Boston MA 02134");

    // Empty parts leave the blanks the rules give.
    file_.add({{"LNAME", QStringLiteral("Public")}, {"ZIP", QStringLiteral("02134")}});
    EXPECT_EQ(calc("FullName"), " Public");
    EXPECT_EQ(calc("FullNameWithPrefix"), " Public");
    EXPECT_EQ(calc("CityStateZip"), "02134");
    file_.add({{"FNAME", QStringLiteral("Ann")}, {"LNAME", QStringLiteral("Lee")}, {"STATE", QStringLiteral("NY")}});
    // With no middle name only one blank is left; in "NY " the state keeps its blank though the
    // ZIP is empty.
    EXPECT_EQ(calc("FullName"), "Ann Lee");
    EXPECT_EQ(calc("CityStateZip"), "NY ");

    file_.add({{"FNAME", QString(30, QLatin1Char('F'))}, {"LNAME", QString(30, QLatin1Char('L'))},
               {"CITY", QString(30, QLatin1Char('C'))}});
    // 30 F, a blank and 30 L make 61 characters, cut to 35, so 4 L remain; the city line is 30 C
    // and a blank, 31 in all.
    EXPECT_EQ(calc("FullName"), QString(30, QLatin1Char('F')) + QStringLiteral(" ") + QString(4, QLatin1Char('L')));
    EXPECT_EQ(calc("FullName").size(), 35);
    EXPECT_EQ(calc("CityStateZip").size(), 31);

    setExtraFieldsVisible(file_.table(), false);
    // Moving to the first record calculates the fields again, now with the extra fields hidden.
    file_.table().first();
    EXPECT_EQ(calc("FullName"), "");
}

}  // namespace
