// Queries walked in an index order: the terms the key answers pass over
// entries without their records, and must never change what is visited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "xbase/KeyCondition.h"
#include "xbase/Table.h"

using namespace testsupport;
using xbase::KeyCondition;
using xbase::Table;

namespace {

struct Person {
    const char* last;
    const char* first;
    const char* city;
    bool isdel;
    bool deleted;
};

constexpr Person kPeople[] = {
    {"Smith", "John", "Springfield", false, false}, {"smith", "Al", "Boston", true, false},
    {"Smithers", "Wayland", "Springfield", false, true}, {"Smi", "", "", false, false},
    {"Jones", "Smith", "Springfield", false, false},  {"", "Cher", "Boston", false, false},
    {"SMITH", "john", "Albany", false, false},         {"Adams", "Al", "springfield", true, false},
    {"Smyth", "Jo", "Albany", false, false},           {"smith", "Jo", "Springfield", false, true},
};

class KeyConditionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        path_ = dir_.file("PEOPLE.DBF");
        Table::create(path_, {{"LNAME", 'C', 10, 0}, {"FNAME", 'C', 8, 0}, {"CITY", 'C', 12, 0}, {"ISDEL", 'L', 1, 0}});
        table_ = Table::open(path_);
        for (const Person& p : kPeople) {
            table_->append();
            table_->setString(0, p.last);
            table_->setString(1, p.first);
            table_->setString(2, p.city);
            table_->setLogical(3, p.isdel);
            table_->setDeleted(p.deleted);
            table_->post();
        }
        table_->createTag("CITY", "UPPER(CITY)");
        table_->createTag("NAMES", "LNAME+FNAME");
        table_->createTag("LNAME", "UPPER(LNAME)+UPPER(FNAME)");
    }

    // The records the order shows under the query, and those it shows
    // without one for which the query holds.
    std::pair<std::vector<uint32_t>, std::vector<uint32_t>> walks(const std::string& query)
    {
        std::vector<uint32_t> expected;
        table_->setQuery("");
        for (bool more = table_->first(); more; more = table_->next())
            if (table_->evalLogical(query))
                expected.push_back(table_->recno());
        std::vector<uint32_t> actual;
        table_->setQuery(query);
        for (bool more = table_->first(); more; more = table_->next())
            actual.push_back(table_->recno());
        std::vector<uint32_t> backwards;
        for (bool more = table_->last(); more; more = table_->prev())
            backwards.insert(backwards.begin(), table_->recno());
        EXPECT_EQ(backwards, actual) << query;
        table_->setQuery("");
        return {expected, actual};
    }

    TempDir dir_;
    std::string path_;
    std::unique_ptr<Table> table_;
};

// Whatever the order, query, exact switch or deleted switch, the walk
// visits exactly the records for which the query holds.
TEST_F(KeyConditionTest, AWalkVisitsWhatTheQueryHolds)
{
    const char* queries[] = {
        "UPPER(LNAME)=\"SMI\" .and. !ISDEL",
        "UPPER(LNAME)==\"SMITH\"",
        "UPPER(LNAME)==\"SMITH     \" .and. UPPER(FNAME)=\"JO\"",
        "(UPPER(FNAME) = 'JO') .AND. (upper(lname) = [SMITH])",
        "LNAME=\"Smi\"",
        "LNAME+FNAME=\"Smith\"",
        "UPPER(LNAME)=\"\"",
        "UPPER(LNAME)=\"SMI\" .or. UPPER(CITY)=\"BOS\"",
        "UPPER(CITY)=\"SPRING\" .and. .not. ISDEL",
        "!(UPPER(LNAME)=\"SMI\")",
        "UPPER(LNAME)=\"SMITHERSONS\"",
    };
    for (const char* order : {"LNAME", "NAMES", "CITY"}) {
        table_->setOrder(order);
        for (bool exact : {false, true}) {
            table_->setExact(exact);
            for (bool showDeleted : {true, false}) {
                table_->setShowDeleted(showDeleted);
                for (const char* query : queries) {
                    SCOPED_TRACE(std::string(order) + " exact " + std::to_string(exact) + " deleted shown " +
                                 std::to_string(showDeleted) + ": " + query);
                    const auto [expected, actual] = walks(query);
                    EXPECT_EQ(actual, expected);
                }
            }
        }
    }
}

// Only terms of a leading field of the key, with the key's own case rule,
// joined by .AND., make a condition; anything else leaves it to the records.
TEST_F(KeyConditionTest, OnlyTermsTheKeyHoldsCount)
{
    const auto& schema = table_->currentRecord();
    const struct {
        const char* query;
        const char* key;
        int keyLength;
        bool used;
    } cases[] = {
        {"UPPER(LNAME)=\"SMI\" .and. !ISDEL", "UPPER(LNAME)+UPPER(FNAME)", 18, true},
        {"UPPER(FNAME)==\"JO\"", "UPPER(LNAME)+UPPER(FNAME)", 18, true},
        {"UPPER(FNAME)=\"JO\"", "UPPER(LNAME)+UPPER(FNAME)", 12, false},  // the key cut before FNAME
        {"LNAME=\"Smi\"", "UPPER(LNAME)+UPPER(FNAME)", 18, false},       // another case rule
        {"UPPER(LNAME)=\"SMI\"", "UPPER(LNAME-FNAME)", 18, false},
        {"UPPER(FNAME)=\"JO\"", "TRIM(LNAME)+UPPER(FNAME)", 18, false},  // FNAME has no fixed place
        {"UPPER(LNAME)=\"SMI\" .or. !ISDEL", "UPPER(LNAME)", 10, false},
        {"\"SMI\"=UPPER(LNAME)", "UPPER(LNAME)", 10, false},
        {"UPPER(LNAME)>\"SMI\"", "UPPER(LNAME)", 10, false},
        {"UPPER(LNAME)=\"SMI\" .and. (UPPER(CITY)=\"X\" .or. ISDEL)", "UPPER(LNAME)", 10, true},
        {"UPPER(CITY)=\"SPRING\"", "UPPER(CITY)", 12, true},
        {"UPPER(LNAME)=\"SMI", "UPPER(LNAME)", 10, false},  // not even an expression
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.query) + " on " + c.key);
        EXPECT_EQ(!KeyCondition(c.query, c.key, c.keyLength, schema).empty(), c.used);
    }
    const KeyCondition both("UPPER(LNAME)=\"SMI\" .and. UPPER(FNAME)==\"JO      \"", "UPPER(LNAME)+UPPER(FNAME)", 18,
                            schema);
    EXPECT_TRUE(both.holds("SMITH     JO      ", false));
    EXPECT_FALSE(both.holds("SMITH     JOHN    ", false));
    EXPECT_FALSE(both.holds("SMYTH     JO      ", false));
    // With exact on, = compares whole values but for trailing blanks.
    EXPECT_FALSE(both.holds("SMITH     JO      ", true));
    EXPECT_TRUE(both.holds("SMI       JO      ", true));
}

}  // namespace
