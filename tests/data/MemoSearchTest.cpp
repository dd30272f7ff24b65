// Memo search: the comparison of one memo, and the walk through the
// records of the current order and filter.
#include <gtest/gtest.h>

#include "data/AddressTestFile.h"
#include "data/MemoSearch.h"
#include "xbase/Table.h"

using namespace data;

namespace {

TEST(MemoContainsText, LetterCaseAsTheEngineAndBoundedReads)
{
    AddressTestFile file;
    auto holds = [&file](const QString& memo, const QString& text) {
        file.add({{"LNAME", "x"}}, memo);
        return MemoContainsText(file.table(), text);
    };
    EXPECT_TRUE(holds(QStringLiteral("Met at the Fair"), QStringLiteral("fair")));
    EXPECT_TRUE(holds(QStringLiteral("line one\r\nLINE two"), QStringLiteral("one\r\nline")));
    EXPECT_FALSE(holds(QStringLiteral("Met at the Fair"), QStringLiteral("fairs")));
    EXPECT_FALSE(holds(QString(), QStringLiteral("a")));  // an empty memo holds nothing
    EXPECT_FALSE(holds(QStringLiteral("abc"), QString()));
    // ASCII letters only change case, as UPPER does.
    EXPECT_TRUE(holds(QStringLiteral("Café"), QStringLiteral("CAFé")));
    EXPECT_FALSE(holds(QStringLiteral("Café"), QStringLiteral("CAFÉ")));
    EXPECT_FALSE(holds(QStringLiteral("abc"), QStringLiteral("Łabc")));
    // NUL bytes are text like any other.
    const QString withNul = QStringLiteral("before") + QChar(0) + QStringLiteral("after");
    EXPECT_TRUE(holds(withNul, QStringLiteral("AFTER")));
    EXPECT_TRUE(holds(withNul, QChar(0) + QStringLiteral("a")));
    // Only the first 32767 characters count.
    const QString big = QString(kMemoReadLimit - 3, QLatin1Char('.')) + QStringLiteral("needle");
    EXPECT_TRUE(holds(big, QStringLiteral("...nee")));
    EXPECT_FALSE(holds(big, QStringLiteral("needle")));
    // A search text is cut to 255 characters.
    const QString longText = QString(255, QLatin1Char('a')) + QString(9745, QLatin1Char('b'));
    EXPECT_TRUE(holds(QString(300, QLatin1Char('a')), longText));
    EXPECT_EQ(memoSearchKey(longText)->size(), 255u);
}

class MemoWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Record order differs from name order: Davis, Adams, Clark, Baker, Evans.
        const std::pair<const char*, const char*> rows[] = {
            {"Davis", "met at the fair"}, {"Adams", ""}, {"Clark", "FAIR weather"}, {"Baker", "nothing"},
            {"Evans", "the fair again"},
        };
        for (const auto& [name, memo] : rows)
            file_.add({{"LNAME", QLatin1String(name)}}, QLatin1String(memo));
        table().engine()->setOrder("LNAME");
        table().resync();
        table().first();
    }
    platform::DataTable& table() { return file_.table(); }
    QString name() { return file_.value("LNAME"); }
    MemoSearchResult find(bool fromStart) { return findTextInMemo(table(), QStringLiteral("Fair"), fromStart, {}); }

    AddressTestFile file_;
};

TEST_F(MemoWalkTest, FindAndFindNextFollowTheOrderAcrossTheEnd)
{
    table().goTo(5);  // Evans, the last in name order
    EXPECT_EQ(find(true), MemoSearchResult::Found);
    EXPECT_EQ(name(), "Clark");
    EXPECT_EQ(find(false), MemoSearchResult::Found);
    EXPECT_EQ(name(), "Davis");
    EXPECT_EQ(find(false), MemoSearchResult::Found);
    EXPECT_EQ(name(), "Evans");
    // Nothing after the last: back to it.
    EXPECT_EQ(find(false), MemoSearchResult::NotFound);
    EXPECT_EQ(name(), "Evans");
    EXPECT_TRUE(table().recNo() == 5u && !table().isEmpty());

    EXPECT_EQ(findTextInMemo(table(), QStringLiteral("absent"), true, {}), MemoSearchResult::NotFound);
    EXPECT_EQ(name(), "Evans");
}

// A memo found in the current record: Find Next goes on from the next one.
TEST_F(MemoWalkTest, FindNextStartsAfterTheCurrentRecord)
{
    table().goTo(3);  // Clark, whose memo holds it
    EXPECT_EQ(find(false), MemoSearchResult::Found);
    EXPECT_EQ(name(), "Davis");
}

TEST_F(MemoWalkTest, OnlyTheFilteredRecordsAreSearched)
{
    table().setQuery(QStringLiteral("LNAME<>\"Clark\" .and. !ISDEL"));
    EXPECT_EQ(find(true), MemoSearchResult::Found);
    EXPECT_EQ(name(), "Davis");
}

TEST_F(MemoWalkTest, CancelGoesBackToTheRecord)
{
    table().goTo(2);  // Adams
    int asked = 0;
    const MemoSearchResult result = findTextInMemo(table(), QStringLiteral("again"), true, [&asked] {
        return ++asked == 2;
    });
    EXPECT_EQ(result, MemoSearchResult::Cancelled);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(name(), "Adams");
}

TEST_F(MemoWalkTest, HugeMemosAndAnEmptyView)
{
    table().goTo(4);  // Baker
    table().edit();
    QString huge(6 * 1024 * 1024, QLatin1Char('x'));
    huge[100] = QChar(0);
    huge.append(QStringLiteral("fair"));  // past the part that is read
    table().fieldByName(QStringLiteral("MEMO"))->setAsString(huge);
    table().post();
    table().setQuery(QStringLiteral("LNAME=\"Baker\""));
    EXPECT_EQ(find(true), MemoSearchResult::NotFound);
    EXPECT_EQ(name(), "Baker");

    table().setQuery(QStringLiteral("LNAME=\"Nobody\""));
    EXPECT_EQ(find(true), MemoSearchResult::NotFound);
    EXPECT_TRUE(table().isEmpty());
}

}  // namespace
