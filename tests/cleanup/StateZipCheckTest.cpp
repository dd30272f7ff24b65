// The state and ZIP check without its window: which records a table of
// states and ZIP codes flags, and the found-records index they go into.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "CleanupTestSupport.h"
#include "cleanup/FoundRecordsIndex.h"
#include "cleanup/StateZipCheck.h"

using cleanup::StateZipRanges;

namespace {

class StateZipCheck : public AddressFileTest {
protected:
    void SetUp() override
    {
        AddressFileTest::SetUp();
        cszPath_ = dir_.filePath(QStringLiteral("CSZ.DBF"));
        makeStateTable(cszPath_, {
                                     {"New York", "NY", "10000", "14999"},
                                     {"Ontario", "ON", "K0A", "P9Z"},
                                     // A second row of an abbreviation does not count.
                                     {"New York again", "ny", "00000", "99999"},
                                     {"deleted", "XX", "00000", "99999"},
                                     {"No abbreviation", "", "00000", "99999"},
                                     {"Massachusetts", "MA", "01000", "02799-9999"},
                                 });
        csz_ = xbase::Table::open(encodedPath(cszPath_));
        ranges_ = StateZipRanges::read(*csz_);
    }

    QString cszPath_;
    std::unique_ptr<xbase::Table> csz_;
    StateZipRanges ranges_;
};

TEST_F(StateZipCheck, TheRangesAreTheFirstRowOfEachAbbreviationNotDeleted)
{
    EXPECT_EQ(ranges_.size(), 3u);
    ASSERT_NE(ranges_.find("NY"), nullptr);
    EXPECT_EQ(ranges_.find("NY")->low, "10000");
    EXPECT_EQ(ranges_.find("NY")->high, "14999");
    EXPECT_EQ(ranges_.find("ny"), nullptr);
    EXPECT_EQ(ranges_.find("XX"), nullptr);
    EXPECT_EQ(ranges_.find(""), nullptr);
}

TEST_F(StateZipCheck, FlagsUnknownStatesAndZipCodesOutsideTheirRange)
{
    const struct {
        std::string state, zip;
        bool includeBlanks;
        bool flagged;
    } cases[] = {
        {"NY", "10001", false, false},
        {"NY", "10000", false, false},  // the range's ends belong to it
        {"NY", "14999", false, false},
        {"NY", "09999", false, true},
        {"NY", "15000", false, true},
        {"NY", "14999-1234", false, true},  // sorts after "14999"
        {"NY", "10001-1234", false, false},
        {"ny", "10001", false, true},  // the abbreviation is not converted
        {"N", "10001", false, true},   // the whole abbreviation, never a part of one
        {"ZZ", "10001", false, true},
        {"XX", "50000", false, true},  // only in a deleted row
        {" NY", "10001", false, true},
        {"", "10001", false, false},
        {"NY", "", false, false},
        {"", "", false, false},
        {"", "10001", true, true},
        {"NY", "", true, true},  // an empty ZIP sorts before any low code
        {"", "", true, true},
        {"ON", "K1A 0B1", false, false},
        {"ON", "k1a 0b1", false, true},  // compared byte by byte
        {"ON", "A1A 1A1", false, true},
        {"MA", "02134", false, false},
        {"MA", "02799-1234", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state + " " + c.zip + (c.includeBlanks ? " with blanks" : ""));
        EXPECT_EQ(cleanup::isQuestionable(c.state, c.zip, ranges_, c.includeBlanks), c.flagged);
    }
}

// The check walks the records not deleted and puts the flagged ones into
// the found-records index, which then shows them alone, sorted by name; the
// index file goes with the object.
TEST_F(StateZipCheck, TheFlaggedRecordsAreTheIndexAndTheIndexGoesAway)
{
    const uint32_t zebra = add({{"LNAME", "Zebra"}, {"STATE", "NY"}, {"ZIP", "15000"}});
    add({{"LNAME", "Good"}, {"STATE", "NY"}, {"ZIP", "12000"}});
    add({{"LNAME", "Deleted"}, {"STATE", "ZZ"}, {"ZIP", "1"}}, true);
    const uint32_t adams = add({{"LNAME", "adams"}, {"STATE", "ny"}, {"ZIP", "12000"}});
    add({{"LNAME", "Blank"}, {"STATE", ""}, {"ZIP", ""}});
    table_->setQuery("!ISDEL");

    const QString indexPath = dir_.filePath(QString::fromLatin1(cleanup::kStateZipIndexName));
    {
        cleanup::FoundRecordsIndex found(*table_, indexPath, cleanup::kStateZipIndexKey);
        std::vector<int> percents;
        const cleanup::RunResult result = cleanup::checkStateZip(*table_, ranges_, false, found, [&](int percent, int) {
            percents.push_back(percent);
            return false;
        });
        EXPECT_FALSE(result.failure.has_value());
        EXPECT_EQ(result.count, 2);
        EXPECT_EQ(percents, (std::vector<int>{20, 40, 80, 100}));
        EXPECT_TRUE(QFileInfo::exists(indexPath));
        EXPECT_EQ(recordsInOrder(*table_, found.ordinal()), (std::vector<uint32_t>{adams, zebra}));
        // Records edited keep their place by their new key; others never enter.
        table_->setOrder(found.ordinal());
        ASSERT_TRUE(table_->go(zebra));
        table_->edit();
        table_->setString(table_->fieldIndex("LNAME"), "Aaron");
        table_->post();
        EXPECT_EQ(recordsInOrder(*table_, found.ordinal()), (std::vector<uint32_t>{zebra, adams}));
    }
    EXPECT_FALSE(QFileInfo::exists(indexPath));
    EXPECT_EQ(table_->tagCount(), 26);
    expectSoundOnDisk();
}

TEST_F(StateZipCheck, WithBlanksTheEmptyStatesAndCodesAreFlaggedToo)
{
    add({{"LNAME", "Good"}, {"STATE", "NY"}, {"ZIP", "12000"}});
    const uint32_t blank = add({{"LNAME", "Blank"}, {"STATE", ""}, {"ZIP", ""}});
    const uint32_t noZip = add({{"LNAME", "NoZip"}, {"STATE", "MA"}});
    table_->setQuery("!ISDEL");
    cleanup::FoundRecordsIndex found(*table_, dir_.filePath(QStringLiteral("_chksz.idx")), cleanup::kStateZipIndexKey);
    const cleanup::RunResult result = cleanup::checkStateZip(*table_, ranges_, true, found);
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(recordsInOrder(*table_, found.ordinal()), (std::vector<uint32_t>{blank, noZip}));
}

TEST_F(StateZipCheck, AStateTableWithoutItsTagCannotBeRead)
{
    csz_.reset();
    QFile::remove(dir_.filePath(QStringLiteral("CSZ.CDX")));
    csz_ = xbase::Table::open(encodedPath(cszPath_));
    EXPECT_THROW(StateZipRanges::read(*csz_), xbase::Error);
}

TEST_F(StateZipCheck, AnIndexThatCannotBeCreatedLeavesNothingBehind)
{
    const QString folder = dir_.filePath(QStringLiteral("no such folder"));
    EXPECT_THROW(cleanup::FoundRecordsIndex(*table_, folder + QStringLiteral("/_chksz.idx"), cleanup::kStateZipIndexKey),
                 xbase::Error);
    EXPECT_EQ(table_->tagCount(), 26);
    // A file left by an earlier run is replaced.
    const QString stale = dir_.filePath(QStringLiteral("_chksz.idx"));
    QFile file(stale);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an index");
    file.close();
    cleanup::FoundRecordsIndex found(*table_, stale, cleanup::kStateZipIndexKey);
    EXPECT_EQ(recordsInOrder(*table_, found.ordinal()), std::vector<uint32_t>{});
}

}  // namespace
