// The sort under bulk builds and checks, against std::sort of the same
// entries: few distinct keys (the dictionary), more than it holds (the
// change to full keys midway, or giving up), record numbers in and out of
// order, with and without gaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "xbase/IndexEntrySorter.h"

namespace {

using Entry = std::pair<std::string, uint32_t>;

std::vector<Entry> sortedBy(xbase::IndexEntrySorter& sorter)
{
    sorter.sort();
    std::vector<Entry> out;
    std::string_view key;
    uint32_t recno = 0;
    while (sorter.next(key, recno))
        out.emplace_back(std::string(key), recno);
    return out;
}

TEST(IndexEntrySorter, SortsLikeStdSortWhateverTheKeys)
{
    struct Case {
        const char* name;
        uint32_t distinct;  // keys drawn from this many values
        int keyLength;
        bool shuffled;      // record numbers out of order
        bool gaps;          // record numbers skip (a FOR condition)
    };
    const Case cases[] = {
        {"one key", 1, 1, false, false},
        {"flags out of order", 2, 1, true, false},
        {"a few thousand, gaps", 3000, 30, false, true},
        {"past the dictionary", 90000, 12, false, false},
        {"past the dictionary, shuffled with gaps", 90000, 40, true, true},
        {"long keys", 500, 240, true, false},
    };
    for (const Case& c : cases) {
        std::mt19937 random(7);
        std::vector<Entry> entries;
        uint32_t recno = 0;
        for (int i = 0; i < 120000; ++i) {
            recno += c.gaps ? 1 + static_cast<uint32_t>(random() % 3) : 1;
            std::string key = "K" + std::to_string(random() % c.distinct * 7919 % 1000003);
            key.resize(static_cast<size_t>(c.keyLength), ' ');
            entries.emplace_back(key, recno);
        }
        if (c.shuffled)
            std::shuffle(entries.begin(), entries.end(), random);
        xbase::IndexEntrySorter sorter(c.keyLength, xbase::IndexEntrySorter::Keys::Dictionary);
        for (const Entry& e : entries)
            sorter.add(e.first.data(), e.second);
        ASSERT_FALSE(sorter.overflowed()) << c.name;
        std::sort(entries.begin(), entries.end());
        EXPECT_EQ(sortedBy(sorter), entries) << c.name;
    }
}

TEST(IndexEntrySorter, ACompactOnlySorterGivesUpPastTheDictionary)
{
    xbase::IndexEntrySorter few(10, xbase::IndexEntrySorter::Keys::DictionaryOnly);
    xbase::IndexEntrySorter many(10, xbase::IndexEntrySorter::Keys::DictionaryOnly);
    for (uint32_t r = 1; r <= 70000; ++r) {
        std::string key = std::to_string(r % 100);
        key.resize(10, ' ');
        few.add(key.data(), r);
        if (!many.overflowed()) {
            key = std::to_string(r);
            key.resize(10, ' ');
            many.add(key.data(), r);
        }
    }
    EXPECT_FALSE(few.overflowed());
    EXPECT_EQ(few.size(), 70000u);
    EXPECT_TRUE(many.overflowed());
    EXPECT_TRUE(sortedBy(many).empty());
}

}  // namespace
