// The duplicate check without its window: which records each kind of check
// flags, how they are counted, and the index that shows them in groups.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "CleanupTestSupport.h"
#include "cleanup/DuplicateCheck.h"

using cleanup::DuplicateKind;

namespace {

class DuplicateCheck : public AddressFileTest {
protected:
    // Runs a check; returns the records the index holds, in its order.
    std::vector<uint32_t> check(DuplicateKind kind, int streetChars = 30, int* count = nullptr)
    {
        table_->setQuery("!ISDEL");
        cleanup::FoundRecordsIndex found(*table_, dir_.filePath(QString::fromLatin1(cleanup::kDuplicateIndexName)),
                                         cleanup::duplicateIndexKey(kind));
        const cleanup::RunResult result = cleanup::checkDuplicates(*table_, kind, streetChars, found);
        EXPECT_FALSE(result.failure.has_value());
        if (count)
            *count = result.count;
        return recordsInOrder(*table_, found.ordinal());
    }
};

TEST_F(DuplicateCheck, EachKindFlagsItsPairsLetterCaseAside)
{
    const uint32_t ann = add({{"LNAME", "Jones"}, {"FNAME", "Ann"}, {"STREET", "123 Main St"}});
    const uint32_t ann2 = add({{"LNAME", "JONES"}, {"FNAME", "ann"}, {"STREET", "123 Maple Ave"}});
    const uint32_t amy = add({{"LNAME", "Jones"}, {"FNAME", "Amy"}, {"STREET", "9 Oak Rd"}});
    add({{"LNAME", "Smith"}, {"FNAME", "Bob"}, {"STREET", "123 main st"}});
    add({{"LNAME", ""}, {"FNAME", "Ann"}});
    add({{"LNAME", ""}, {"FNAME", "Ann"}});

    const struct {
        DuplicateKind kind;
        int streetChars;
        std::set<uint32_t> flagged;
        int count;
    } cases[] = {
        {DuplicateKind::LastAndFirst, 30, {ann, ann2}, 1},
        {DuplicateKind::LastAndFirstInitial, 30, {ann, ann2, amy}, 2},
        // '123 Main St' and '123 main st' are the same street, case aside.
        {DuplicateKind::Street, 30, {1, 4}, 1},
        // The first five characters: '123 M' for three records.
        {DuplicateKind::Street, 5, {1, 2, 4}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 100 + c.streetChars);
        int count = -1;
        const std::vector<uint32_t> found = check(c.kind, c.streetChars, &count);
        EXPECT_EQ(std::set<uint32_t>(found.begin(), found.end()), c.flagged);
        EXPECT_EQ(found.size(), c.flagged.size());  // each record once
        EXPECT_EQ(count, c.count);
    }
}

TEST_F(DuplicateCheck, ThreeEqualRecordsCountTwoAndAllThreeAreFound)
{
    add({{"LNAME", "Brown"}, {"FNAME", "Tom"}});
    add({{"LNAME", "Adams"}, {"FNAME", "Al"}});
    add({{"LNAME", "brown"}, {"FNAME", "tom"}});
    add({{"LNAME", "BROWN"}, {"FNAME", "TOM"}});
    int count = 0;
    EXPECT_EQ(check(DuplicateKind::LastAndFirst, 30, &count), (std::vector<uint32_t>{1, 3, 4}));
    EXPECT_EQ(count, 2);
}

// A deleted record between two equal ones is not seen: the two are a pair.
// A deleted record is never flagged itself.
TEST_F(DuplicateCheck, DeletedRecordsAreNeitherFlaggedNorInTheWay)
{
    add({{"LNAME", "Baker"}, {"FNAME", "Jo"}});
    add({{"LNAME", "Baker"}, {"FNAME", "Jo"}}, true);
    add({{"LNAME", "Baker"}, {"FNAME", "Jo"}});
    int count = 0;
    EXPECT_EQ(check(DuplicateKind::LastAndFirst, 30, &count), (std::vector<uint32_t>{1, 3}));
    EXPECT_EQ(count, 1);
}

TEST_F(DuplicateCheck, NoDuplicatesLeaveTheIndexEmptyAndTheFileSound)
{
    add({{"LNAME", "One"}});
    add({{"LNAME", "Two"}});
    int count = -1;
    EXPECT_TRUE(check(DuplicateKind::LastAndFirst, 30, &count).empty());
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QString::fromLatin1(cleanup::kDuplicateIndexName))));
    expectSoundOnDisk();
}

TEST(DuplicateKeys, CompareAsciiLettersWithoutCaseAndNothingElse)
{
    EXPECT_TRUE(cleanup::equalIgnoringCase("O'Brien", "o'BRIEN"));
    EXPECT_FALSE(cleanup::equalIgnoringCase("\xE9", "\xC9"));
    EXPECT_FALSE(cleanup::equalIgnoringCase("Ann", "Anne"));
}

}  // namespace
