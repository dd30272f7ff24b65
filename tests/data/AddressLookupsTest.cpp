// The look-ups of Add in the open address file: city and state by ZIP, and
// a record with the same name. Both look past the user's filter and put the
// table back as it was, whatever happens.
#include <gtest/gtest.h>

#include "data/AddressLookups.h"
#include "data/AddressTestFile.h"
#include "data/SortOrders.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

using namespace data;

namespace {

const QString kUserFilter = QStringLiteral("UPPER(STATE)=\"MA\" .and. !ISDEL");

class AddressLookupsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* rows[][7] = {
            // LNAME, FNAME, STREET, CITY, STATE, ZIP, ISDEL
            {"Jones", "Mary", "1 Elm St", "Boston", "MA", "02134", "F"},
            {"Tremblay", "Luc", "24 Sussex Dr", "Ottawa", "ON", "K1A 0B1", "F"},
            {"Smith", "Ann", "9 Oak Ave", "Cambridge", "MA", "02139", "F"},
            {"Gone", "Al", "", "Deadwood", "SD", "57732", "T"},
            {"Jones", "Marybeth", "5 Pine Rd", "Austin", "TX", "73301", "F"},
            {"Other", "Ollie", "", "", "", "57732", "F"},
        };
        for (const auto& row : rows)
            file_.add({{"LNAME", QLatin1String(row[0])}, {"FNAME", QLatin1String(row[1])},
                       {"STREET", QLatin1String(row[2])}, {"CITY", QLatin1String(row[3])},
                       {"STATE", QLatin1String(row[4])}, {"ZIP", QLatin1String(row[5])},
                       {"ISDEL", QLatin1String(row[6])}});
        table().setQuery(QLatin1String(kNoFilterQuery));
    }
    platform::DataTable& table() { return file_.table(); }

    struct View {
        uint32_t recno;
        int order;
        bool exact;
        std::string query;
        bool operator==(const View&) const = default;
    };
    View view() const
    {
        const xbase::Table& engine = *const_cast<AddressTestFile&>(file_).table().engine();
        return {engine.recno(), engine.order(), engine.exact(), engine.query()};
    }
    // A user's view: a filter, City order, on the Cambridge record.
    View userView()
    {
        table().setQuery(kUserFilter);
        EXPECT_TRUE(setTableOrder(table(), QStringLiteral("CITY")));
        table().goTo(3);
        return view();
    }

    AddressTestFile file_;
};

TEST_F(AddressLookupsTest, CityAndStateComeFromTheFirstRecordWithTheZip)
{
    const View before = userView();
    const struct {
        const char* zip;
        const char* city;  // nullptr: nothing found
        const char* state;
    } cases[] = {
        {"02134", "Boston", "MA"},
        {"k1a", "Ottawa", "ON"},      // the beginning, any case; outside the user's filter
        {"K1A 0B1  ", "Ottawa", "ON"},
        {"0213", "Boston", "MA"},     // the first in ZIP order
        {"57732", "", ""},            // the deleted record does not count; the found one has none
        {"99999", nullptr, nullptr},
        {"", nullptr, nullptr},
        {"   ", nullptr, nullptr},
        {"Ł1", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zip);
        const std::optional<CityState> found = FillCityState(table(), QString::fromUtf8(c.zip));
        ASSERT_EQ(found.has_value(), c.city != nullptr);
        if (found) {
            EXPECT_EQ(found->city, QLatin1String(c.city));
            EXPECT_EQ(found->state, QLatin1String(c.state));
        }
        EXPECT_EQ(view(), before);
        EXPECT_EQ(file_.value("CITY"), "Cambridge");
    }
}

TEST_F(AddressLookupsTest, DuplicateNamesAreWholeNamesAnyCase)
{
    const View before = userView();
    const struct {
        const char* first;
        const char* last;
        uint32_t recno;  // 0: none
        bool inView;
    } cases[] = {
        {"mary", "jones", 1, true},
        {"MARY", "JONES", 1, true},
        {"Ma", "Jones", 0, false},        // exact: no prefix match
        {"Marybeth", "Jones", 5, false},  // found past the filter, which hides it
        {"Al", "Gone", 0, false},         // deleted
        {"", "Jones", 0, false},
        {"Mary", "", 0, false},
        {"  ", "Jones", 0, false},
        {"Łukasz", "Jones", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.last);
        const auto found = findDuplicateName(table(), QString::fromUtf8(c.first), QString::fromUtf8(c.last));
        ASSERT_EQ(found.has_value(), c.recno != 0);
        if (found) {
            EXPECT_EQ(found->recno, c.recno);
            EXPECT_EQ(found->inView, c.inView);
        }
        EXPECT_EQ(view(), before);
    }
}

TEST_F(AddressLookupsTest, TheQuestionShowsTheFoundRecord)
{
    const auto found = findDuplicateName(table(), QStringLiteral("Mary"), QStringLiteral("JONES"));
    ASSERT_TRUE(found);
    EXPECT_EQ(duplicateQuestion(*found),
              "Possible duplicate: \r\n\r\nMary Jones\r\n1 Elm St\r\nBoston,MA 02134\r\n\r\nContinue adding?");
}

// The key is built with the file's own widths.
TEST(AddressLookupsWidths, NamesAreComparedOverTheFilesWidths)
{
    NewFieldLengths widths;
    widths[lfLNAME] = 10;
    widths[lfFNAME] = 12;
    AddressTestFile file(widths);
    file.add({{"LNAME", QStringLiteral("Montgomery")}, {"FNAME", QStringLiteral("Ann")}});
    file.add({{"LNAME", QStringLiteral("Lee")}, {"FNAME", QStringLiteral("Bartholomew")}});
    EXPECT_EQ(duplicateNameKey(QStringLiteral("Ann"), QStringLiteral("Montgomery"), 12, 10),
              "MONTGOMERYANN         ");
    EXPECT_TRUE(findDuplicateName(file.table(), QStringLiteral("ann"), QStringLiteral("montgomery")));
    // Typed longer than the field: the part the field would keep decides.
    EXPECT_TRUE(findDuplicateName(file.table(), QStringLiteral("Ann"), QStringLiteral("Montgomery-Smith")));
    EXPECT_TRUE(findDuplicateName(file.table(), QStringLiteral("Bartholomew"), QStringLiteral("Lee")));
    EXPECT_FALSE(findDuplicateName(file.table(), QStringLiteral("Bart"), QStringLiteral("Lee")));
}

// A look-up that fails half-way (here: the file lost its LNAME tag) still
// puts the user's query, order, exact setting and record back.
TEST_F(AddressLookupsTest, AFailureStillPutsTheTableBack)
{
    std::vector<xbase::IndexTagInfo> tags = table().engine()->productionTags();
    std::erase_if(tags, [](const xbase::IndexTagInfo& tag) { return tag.name == "LNAME"; });
    table().engine()->rebuildIndex(tags);
    table().resync();
    const View before = userView();
    EXPECT_THROW(findDuplicateName(table(), QStringLiteral("Mary"), QStringLiteral("Jones")), xbase::Error);
    EXPECT_EQ(view(), before);
    EXPECT_EQ(table().state(), platform::DataState::Browse);
    EXPECT_FALSE(table().controlsDisabled());
}

}  // namespace
