// Bulk delete on a real address file: the three choices and their counts
// with records deleted before present, both deletion marks, a Cancel and a
// failure half-way.
#include <gtest/gtest.h>

#include "CleanupTestSupport.h"
#include "cleanup/BulkDelete.h"

using cleanup::DeleteChoice;

namespace {

const std::string kFilter = "UPPER(LNAME)=\"X\"";

class BulkDeleteRun : public AddressFileTest {
protected:
    void SetUp() override
    {
        AddressFileTest::SetUp();
        // X and others in turn; records 5 (an X) and 6 deleted before.
        for (int i = 1; i <= 8; ++i)
            add({{"LNAME", i % 2 ? "X" : "Other"}, {"FNAME", std::to_string(i)}}, i == 5 || i == 6);
    }

    // Records deleted both ways, and records carrying one mark only.
    std::set<uint32_t> deletedRecords(std::set<uint32_t>* halfDeleted = nullptr)
    {
        std::set<uint32_t> deleted;
        for (uint32_t r = 1; r <= table_->recordCount(); ++r) {
            if (marked(r) && isdel(r))
                deleted.insert(r);
            else if ((marked(r) || isdel(r)) && halfDeleted)
                halfDeleted->insert(r);
        }
        return deleted;
    }
};

TEST_F(BulkDeleteRun, EachFilterChoiceDeletesItsRecordsNotDeletedBefore)
{
    const struct {
        DeleteChoice choice;
        std::set<uint32_t> deleted;
        int count;
    } cases[] = {
        {DeleteChoice::MatchingFilter, {1, 3, 5, 6, 7}, 3},
        {DeleteChoice::NotMatchingFilter, {2, 4, 5, 6, 8}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.choice));
        SetUp();
        table_->setOrder("NAME");
        table_->setQuery(kFilter);
        const cleanup::RunResult result = cleanup::deleteRecords(*table_, cleanup::deleteQuery(c.choice, kFilter));
        EXPECT_FALSE(result.failure.has_value());
        EXPECT_EQ(result.count, c.count);
        std::set<uint32_t> half;
        EXPECT_EQ(deletedRecords(&half), c.deleted);
        EXPECT_TRUE(half.empty());
        // The view is given back: a deleted record no longer shows in it.
        EXPECT_EQ(table_->order(), table_->tagOrdinal("NAME"));
        EXPECT_EQ(table_->query(), kFilter);
        EXPECT_EQ(table_->queryCount(), c.choice == DeleteChoice::MatchingFilter ? 0u : 3u);
        expectSoundOnDisk();
    }
}

TEST_F(BulkDeleteRun, DeleteAllEmptiesTheFileAndCountsEveryRecord)
{
    const cleanup::RunResult result = cleanup::zapRecords(*table_);
    EXPECT_FALSE(result.failure.has_value());
    EXPECT_EQ(result.count, 8);
    EXPECT_EQ(table_->recordCount(), 0u);
    table_->setOrder("LNAME");
    EXPECT_FALSE(table_->first());
    expectSoundOnDisk();
}

TEST_F(BulkDeleteRun, ACancelKeepsWhatWasDeletedAndLeavesTheRest)
{
    // While the records are read, nothing is deleted yet.
    cleanup::RunResult result = cleanup::deleteRecords(*table_, cleanup::deleteQuery(DeleteChoice::MatchingFilter, kFilter),
                                                       [](int, int) { return true; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(deletedRecords(), (std::set<uint32_t>{5, 6}));

    result = cleanup::deleteRecords(*table_, cleanup::deleteQuery(DeleteChoice::MatchingFilter, kFilter),
                                    [](int, int count) { return count >= 1; });
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(deletedRecords(), (std::set<uint32_t>{1, 5, 6}));
    expectSoundOnDisk();
}

// The record that cannot be deleted keeps neither mark; those before carry both.
TEST_F(BulkDeleteRun, AFailureHalfWayLeavesNoRecordHalfDeleted)
{
    FailingAfter failing(*table_, path_, 1);
    const cleanup::RunResult result =
        cleanup::deleteRecords(*table_, cleanup::deleteQuery(DeleteChoice::NotMatchingFilter, kFilter), std::ref(failing));
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_EQ(result.count, 1);
    failing.unblock();
    std::set<uint32_t> half;
    EXPECT_EQ(deletedRecords(&half), (std::set<uint32_t>{2, 5, 6}));
    EXPECT_TRUE(half.empty());
    expectSoundOnDisk();
}

}  // namespace
