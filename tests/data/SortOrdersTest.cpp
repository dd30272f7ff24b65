// The fourteen sort orders, the order switch and the search box's seek, on
// a real address file.
#include <gtest/gtest.h>

#include "data/AddressTestFile.h"
#include "data/SortOrders.h"
#include "xbase/Table.h"

using namespace data;

namespace {

TEST(SortOrders, TheMenuTableAndTheNameRule)
{
    // For each order, the menu caption with its & accelerator, the display name and the index tag,
    // in menu order.
    const char* const expected[][3] = {
        {"&Last Name", "Last Name", "LNAME"}, {"&First Name", "First Name", "FNAME"}, {"&Title", "Title", "TITLE"},
        {"&Organization", "Organization", "ORG"}, {"&Street", "Street", "STREET"}, {"&City", "City", "CITY"},
        {"&State", "State", "STATE"}, {"&Zip", "Zip", "ZIP"}, {"&Country", "Country", "COUNTRY"},
        {"&Phone", "Phone", "PHONE"}, {"&E-mail", "E-mail", "EMAIL"}, {"&Fax", "Fax", "FAX"},
        {"&Date", "Date", "DATE"}, {"&Codes", "Codes", "CODES"},
    };
    ASSERT_EQ(std::size(expected), kSortOrders.size());
    for (size_t i = 0; i < kSortOrders.size(); ++i) {
        const SortOrder& order = kSortOrders[i];
        SCOPED_TRACE(order.name);
        EXPECT_STREQ(order.caption, expected[i][0]);
        EXPECT_STREQ(order.name, expected[i][1]);
        EXPECT_STREQ(order.tag, expected[i][2]);
        const QString caption = QLatin1String(order.caption);
        // The name is the caption without its '&'.
        EXPECT_EQ(orderNameOfCaption(caption), QLatin1String(order.name));
        // Looking up a name or a tag ignores case.
        EXPECT_EQ(sortOrderNamed(QString::fromLatin1(order.name).toUpper()), &order);
        EXPECT_EQ(sortOrderNamed(QString::fromLatin1(order.name).toLower()), &order);
        EXPECT_EQ(sortOrderOfTag(QString::fromLatin1(order.tag).toLower()), &order);
        // The check mark: exactly one item per name.
        int marked = 0;
        for (const SortOrder& item : kSortOrders)
            marked += captionShowsOrder(QLatin1String(item.caption), QString::fromLatin1(order.name).toUpper()) ? 1 : 0;
        EXPECT_EQ(marked, 1);
    }
    // Only the whole name matches: "Email" differs from "E-mail" and "Last" is only part of a
    // name.
    EXPECT_EQ(sortOrderNamed(QStringLiteral("Email")), nullptr);
    EXPECT_EQ(sortOrderNamed(QStringLiteral("Last")), nullptr);
    EXPECT_EQ(sortOrderNamed(QString()), nullptr);
    EXPECT_EQ(sortStatusText(QStringLiteral("City")), "Sorted by City");
    // A name taken from a longer caption is cut to 30 characters: here 40 x's give 30.
    EXPECT_EQ(orderNameOfCaption(QStringLiteral("&") + QString(40, QLatin1Char('x'))).size(), 30);
}

class SortOrderFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records 1 to 6 follow the rows' order. "jones" in lower case and "Johnson", "jones" and
        // "Joplin" sharing "jo" test prefix search that ignores case. "Los Angeles" and "Los
        // Alamos" share a prefix in city order.
        const char* rows[][4] = {
            // LNAME, FNAME, CITY, STATE
            {"Smith", "Mary", "Los Angeles", "CA"},   {"jones", "Bob", "Boston", "MA"},
            {"Johnson", "Al", "Los Alamos", "NM"},    {"Adams", "Zoe", "Austin", "TX"},
            {"Joplin", "Janis", "Port Arthur", "TX"}, {"Young", "Neil", "Toronto", "ON"},
        };
        for (const auto& row : rows)
            file_.add({{"LNAME", QLatin1String(row[0])}, {"FNAME", QLatin1String(row[1])},
                       {"CITY", QLatin1String(row[2])}, {"STATE", QLatin1String(row[3])}});
        table().first();
    }
    platform::DataTable& table() { return file_.table(); }

    AddressTestFile file_;
};

TEST_F(SortOrderFileTest, EveryOrderSelectsItsTagAndKeepsTheRecord)
{
    // Record 3 is Johnson; every order switch must leave it current.
    table().goTo(3);
    for (const SortOrder& order : kSortOrders) {
        SCOPED_TRACE(order.name);
        ASSERT_TRUE(setTableOrder(table(), QLatin1String(order.tag)));
        // The engine's active order must be the ordinal of the tag asked for.
        EXPECT_EQ(table().engine()->order(), table().engine()->tagOrdinal(order.tag));
        EXPECT_EQ(table().recNo(), 3u);
    }
    ASSERT_TRUE(setTableOrder(table(), QStringLiteral("CITY")));
    table().first();
    // Austin comes first among the six cities.
    EXPECT_EQ(file_.value("CITY"), "Austin");
    // An empty tag changes nothing and counts as success. An unknown tag fails and the CITY order
    // stays in effect.
    EXPECT_TRUE(setTableOrder(table(), QString()));  // nothing to do
    EXPECT_FALSE(setTableOrder(table(), QStringLiteral("NOSUCHTAG")));
    EXPECT_EQ(table().engine()->order(), table().engine()->tagOrdinal("CITY"));
    table().edit();
    // The order cannot be switched while a record is being edited.
    EXPECT_FALSE(setTableOrder(table(), QStringLiteral("LNAME")));
    table().cancel();
}

TEST_F(SortOrderFileTest, SearchFindsTheFirstKeyStartingWithTheText)
{
    ASSERT_TRUE(setTableOrder(table(), QStringLiteral("LNAME")));
    table().goTo(6);
    // Starting from record 6, "jo" finds Johnson, the first LNAME key that begins with it.
    EXPECT_TRUE(searchStartingWith(table(), QStringLiteral("jo")));
    EXPECT_EQ(file_.value("LNAME"), "Johnson");
    // Case does not matter: "JONES" finds "jones".
    EXPECT_TRUE(searchStartingWith(table(), QStringLiteral("JONES")));
    EXPECT_EQ(file_.value("LNAME"), "jones");

    // A near hit (soft seek stops on "Smith") and a miss past the end leave the record.
    table().goTo(4);
    // The seek stops on Smith, which does not start with "Pa", so the search fails and record 4
    // stays current.
    EXPECT_FALSE(searchStartingWith(table(), QStringLiteral("Pa")));
    EXPECT_EQ(table().recNo(), 4u);
    EXPECT_FALSE(searchStartingWith(table(), QStringLiteral("Zz")));
    EXPECT_EQ(table().recNo(), 4u);
    // Text with a character outside Latin-1 and empty text both fail.
    EXPECT_FALSE(searchStartingWith(table(), QStringLiteral("Łukasz")));
    EXPECT_FALSE(searchStartingWith(table(), QString()));
    EXPECT_EQ(table().recNo(), 4u);
    // The search leaves the engine's soft-seek and exact flags off afterwards.
    EXPECT_FALSE(table().engine()->softSeek());
    EXPECT_FALSE(table().engine()->exact());

    // City order's key is city followed by state.
    ASSERT_TRUE(setTableOrder(table(), QStringLiteral("CITY")));
    // The city key begins with the city, so "LOS ANG" finds Los Angeles, while "los" finds Los
    // Alamos, which sorts before it.
    EXPECT_TRUE(searchStartingWith(table(), QStringLiteral("LOS ANG")));
    EXPECT_EQ(file_.value("CITY"), "Los Angeles");
    EXPECT_TRUE(searchStartingWith(table(), QStringLiteral("los")));
    EXPECT_EQ(file_.value("CITY"), "Los Alamos");
}

// A record the filter hides is never found.
TEST_F(SortOrderFileTest, SearchStaysInsideTheFilter)
{
    // Only the Texas records (Adams and Joplin) pass the filter, so "jo" skips Johnson and jones
    // and finds Joplin.
    table().setQuery(QStringLiteral("UPPER(STATE)=\"TX\" .and. !ISDEL"));
    ASSERT_TRUE(setTableOrder(table(), QStringLiteral("LNAME")));
    EXPECT_TRUE(searchStartingWith(table(), QStringLiteral("jo")));
    EXPECT_EQ(file_.value("LNAME"), "Joplin");
}

}  // namespace
