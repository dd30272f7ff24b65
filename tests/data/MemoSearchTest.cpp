// Memo search: the comparison of one memo, and the walk through the
// records of the current order and filter.
#include <gtest/gtest.h>

#include <QFile>

#include <cstring>
#include <string>
#include <vector>

#include "data/AddressTestFile.h"
#include "data/MemoSearch.h"
#include "xbase/Error.h"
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

// In an index order the memos are read in record order first: what is found
// must be what the walk in the order finds, from every record, from the
// start or after it, with and without a filter.
TEST_F(MemoWalkTest, AnIndexOrderFindsWhatTheWalkInOrderFinds)
{
    struct Case {
        const char* text;
        const char* query;
    };
    const Case cases[] = {
        {"fair", "!ISDEL"}, {"again", "!ISDEL"}, {"nothing", "!ISDEL"}, {"absent", "!ISDEL"},
        {"fair", "LNAME<>\"Clark\" .and. !ISDEL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.query);
        table().setQuery(QLatin1String(c.query));
        // The order's records and whether each memo holds the text.
        std::vector<std::pair<uint32_t, bool>> order;
        for (bool more = table().first(); more; more = table().next())
            order.emplace_back(table().recNo(), MemoContainsText(table(), QLatin1String(c.text)));
        for (size_t start = 0; start < order.size(); ++start) {
            for (bool fromStart : {true, false}) {
                SCOPED_TRACE(std::to_string(order[start].first) + (fromStart ? " from the start" : " next"));
                uint32_t expected = 0;
                for (size_t i = fromStart ? 0 : start + 1; i < order.size() && expected == 0; ++i) {
                    if (order[i].second)
                        expected = order[i].first;
                }
                table().goTo(order[start].first);
                const MemoSearchResult result = findTextInMemo(table(), QLatin1String(c.text), fromStart, {});
                EXPECT_EQ(result, expected ? MemoSearchResult::Found : MemoSearchResult::NotFound);
                EXPECT_EQ(table().recNo(), expected ? expected : order[start].first);
                EXPECT_EQ(table().engine()->order(), table().engine()->tagOrdinal("LNAME"));
            }
        }
    }
}

// A memo that cannot be read stops the search only where the walk in the
// order meets it, before a record whose memo holds the text.
TEST_F(MemoWalkTest, AnUnreadableMemoStopsTheSearchWhereTheOrderMeetsIt)
{
    // Baker's memo (record 4) is made to run past the end of the memo file.
    const QString path = file_.path();
    table().goTo(4);
    xbase::Table& engine = *table().engine();
    const std::string pointer(engine.fieldBytes(engine.fieldIndex("MEMO")));
    table().close();
    QString memoPath = path;
    memoPath.replace(QStringLiteral(".DBF"), QStringLiteral(".FPT"));
    QFile memo(memoPath);
    ASSERT_TRUE(memo.open(QIODevice::ReadWrite));
    const QByteArray header = memo.read(8);
    const uint32_t blockSize = uint32_t(uint8_t(header[6])) << 8 | uint8_t(header[7]);
    uint32_t block = 0;
    if (pointer.size() == 4)
        std::memcpy(&block, pointer.data(), 4);  // binary, little-endian
    else
        block = static_cast<uint32_t>(std::stoul(pointer));
    ASSERT_GT(block, 0u);
    memo.seek(qint64(block) * blockSize + 4);
    memo.write(QByteArray("\x7F\x00\x00\x00", 4));
    memo.close();
    ASSERT_TRUE(data::OpenDBFTable(path, table()).ok());
    table().setQuery(QLatin1String(data::kNoFilterQuery));
    table().engine()->setOrder("LNAME");  // Adams, Baker, Clark, Davis, Evans
    table().resync();

    table().goTo(2);  // Adams: Baker comes before Clark
    EXPECT_THROW(find(false), xbase::Error);
    EXPECT_EQ(name(), "Adams");
    EXPECT_EQ(table().engine()->order(), table().engine()->tagOrdinal("LNAME"));
    table().goTo(3);  // Clark: Baker is behind
    EXPECT_EQ(find(false), MemoSearchResult::Found);
    EXPECT_EQ(name(), "Davis");
    table().engine()->setOrder(0);  // record order: Davis first
    table().resync();
    EXPECT_EQ(find(true), MemoSearchResult::Found);
    EXPECT_EQ(name(), "Davis");
}

}  // namespace
