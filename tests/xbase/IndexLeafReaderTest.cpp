// IndexLeafReader finds places in a leaf's page form: it must agree with a
// search over the decoded page for every kind of search key, rebuild the
// keys exactly, and refuse damaged pages without reading outside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "xbase/CdxFile.h"
#include "xbase/Error.h"
#include "xbase/IndexCursor.h"
#include "xbase/index/IndexNode.h"
#include "xbase/index/IndexTree.h"

namespace {

using Entry = std::pair<std::string, uint32_t>;
constexpr uint32_t kPageOffset = 0x400;
const std::string kPath = "LEAF.CDX";

struct LeafCase {
    const char* name;
    int keyLength;
    char pad;
    const char* alphabet;  // the pad among the letters: keys with trailing and inner pad bytes
    int dupBits;           // 0: the engine's widths; else narrow counts that cut repeats short
    int entries;
    uint32_t maxRecno;     // small: runs of equal keys
};

std::ostream& operator<<(std::ostream& out, const LeafCase& c) { return out << c.name; }

class IndexLeafReaderTest : public ::testing::TestWithParam<LeafCase> {
protected:
    xbase::IndexLayout layout() const { return {GetParam().keyLength, GetParam().pad}; }

    std::string randomKey(const std::string& alphabet, int length)
    {
        std::string key(static_cast<size_t>(GetParam().keyLength), GetParam().pad);
        std::uniform_int_distribution<size_t> letter(0, alphabet.size() - 1);
        for (int i = 0; i < length; ++i)
            key[static_cast<size_t>(i)] = alphabet[letter(random_)];
        return key;
    }

    // A leaf page of random sorted entries, as the engine writes it.
    std::vector<Entry> makePage(uint8_t* page)
    {
        const LeafCase& c = GetParam();
        std::set<Entry> sorted;
        std::uniform_int_distribution<uint32_t> recno(1, c.maxRecno);
        std::uniform_int_distribution<int> length(0, c.keyLength);
        while (static_cast<int>(sorted.size()) < c.entries)
            sorted.insert({randomKey(c.alphabet, length(random_)), recno(random_)});
        xbase::IndexNode node;
        node.reset(kPageOffset, true, layout());
        if (c.dupBits > 0) {
            node.format.dupBits = c.dupBits;
            node.format.trailBits = c.dupBits;
        }
        for (const Entry& e : sorted)
            node.insertLeaf(node.count(), e.first.data(), e.second);
        EXPECT_TRUE(node.fits());
        node.encode(page);
        return {sorted.begin(), sorted.end()};
    }

    std::mt19937 random_{20261213};
};

// Every entry, its prefixes, keys between and around them, of every length,
// with record numbers before, at and after each; compared with a search
// over the decoded entries.
TEST_P(IndexLeafReaderTest, FindsTheSamePlaceAsTheDecodedPage)
{
    const LeafCase& c = GetParam();
    for (int round = 0; round < 20; ++round) {
        uint8_t page[xbase::kIndexPageSize];
        const std::vector<Entry> entries = makePage(page);
        xbase::IndexNode decoded;
        decoded.decode(page, kPageOffset, layout(), kPath);
        ASSERT_EQ(decoded.count(), c.entries);

        std::vector<std::string> keys;
        for (const Entry& e : entries)
            for (int n : {0, 1, c.keyLength / 2, c.keyLength - 1, c.keyLength})
                keys.push_back(e.first.substr(0, static_cast<size_t>(n)));
        // Letters below, among and above the page's, so searches fall before,
        // between and after entries.
        const std::string around = std::string(c.alphabet) + "0Z";
        for (int i = 0; i < 40; ++i)
            keys.push_back(randomKey(around, c.keyLength).substr(0, static_cast<size_t>(i % (c.keyLength + 1))));

        xbase::IndexLeafReader reader(page, kPageOffset, layout(), kPath);
        ASSERT_EQ(reader.count(), c.entries);
        for (const std::string& key : keys) {
            std::vector<uint32_t> recnos{0, 1, c.maxRecno / 2, c.maxRecno, xbase::kNoPage};
            for (uint32_t recno : recnos) {
                for (bool after : {false, true}) {
                    int want = 0;
                    while (want < decoded.count()) {
                        const int cmp = xbase::compareIndexEntry(decoded.keyAt(want),
                                                                 decoded.recnos[static_cast<size_t>(want)], key, recno);
                        if (cmp > 0 || (cmp == 0 && !after))
                            break;
                        ++want;
                    }
                    const int got = reader.lowerBound(key, recno, after);
                    ASSERT_EQ(got, want) << "key '" << key << "' recno " << recno << " after " << after;
                    // The entry found and the one before it, rebuilt.
                    for (int i : {got - 1, got}) {
                        if (i < 0 || i >= reader.count())
                            continue;
                        std::string rebuilt(static_cast<size_t>(c.keyLength), '?');
                        const uint32_t r = reader.entry(i, rebuilt.data());
                        ASSERT_EQ(Entry(rebuilt, r), entries[static_cast<size_t>(i)]) << "entry " << i;
                    }
                }
            }
        }
    }
}

// Writes entry i's counts over a valid page, in the page's own bit widths.
void patchEntry(uint8_t* page, int i, uint32_t recno, int dup, int trail)
{
    const int recBits = page[20], dupBits = page[21], bytes = page[23];
    const uint64_t packed = recno | (uint64_t{static_cast<uint32_t>(dup)} << recBits) |
                            (uint64_t{static_cast<uint32_t>(trail)} << (recBits + dupBits));
    for (int b = 0; b < bytes; ++b)
        page[24 + i * bytes + b] = static_cast<uint8_t>(packed >> (8 * b));
}

TEST_P(IndexLeafReaderTest, DamagedPagesAreReportedNotReadOutside)
{
    const LeafCase& c = GetParam();
    const int lastEntry = c.entries - 1;
    struct Damage {
        const char* what;
        bool (*apply)(uint8_t* page, int last, int keyLength);  // false: the page's widths cannot show it
    };
    const Damage damages[] = {
        {"more entries than fit", [](uint8_t* page, int, int) { page[2] = 0xFF; page[3] = 0x01; return true; }},
        {"the first entry repeats bytes", [](uint8_t* page, int, int) { patchEntry(page, 0, 1, 1, 0); return true; }},
        {"repeat and pad counts over the key length",
         [](uint8_t* page, int last, int k) {
             const int dup = std::min(k, (1 << page[21]) - 1), trail = std::min(k, (1 << page[22]) - 1);
             patchEntry(page, last, 1, dup, trail);
             return dup + trail > k;
         }},
        {"record number 0", [](uint8_t* page, int last, int) { patchEntry(page, last, 0, 0, 0); return true; }},
        {"key bytes over the entry table",
         [](uint8_t* page, int, int) {
             // The whole entry room claimed by entries: their keys overlap the table.
             const int n = 488 / page[23];
             page[2] = static_cast<uint8_t>(n);
             page[3] = static_cast<uint8_t>(n >> 8);
             for (int i = 0; i < n; ++i)
                 patchEntry(page, i, 1, 0, 0);
             return true;
         }},
        {"masks that disagree with the widths", [](uint8_t* page, int, int) { page[14] ^= 0x01; return true; }},
    };
    for (const Damage& damage : damages) {
        uint8_t page[xbase::kIndexPageSize];
        makePage(page);
        if (!damage.apply(page, lastEntry, c.keyLength))
            continue;
        // Past every key: the search has to read every entry.
        const std::string beyond(static_cast<size_t>(c.keyLength), '\xFF');
        try {
            xbase::IndexLeafReader reader(page, kPageOffset, layout(), kPath);
            reader.lowerBound(beyond, xbase::kNoPage, true);
            ADD_FAILURE() << damage.what << ": not reported";
        } catch (const xbase::Error& e) {
            EXPECT_EQ(e.kind(), xbase::ErrorKind::Corrupt) << damage.what;
        }
    }
}

class NoEntries : public xbase::IndexEntrySource {
public:
    bool next(std::string_view&, uint32_t&) override { return false; }
};

// Seeks in a file opened again (its leaves not decoded), ascending and
// descending, with prefixes of every length: the entry found and its
// neighbours are the model's, whether the leaf was read in page form or not.
TEST(IndexCursorSeek, SoftSeeksMatchTheModelInBothDirections)
{
    constexpr int kKeyLength = 10;
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/SEEK.CDX";
    std::mt19937 random(7);
    std::set<Entry> model;
    {
        auto cdx = xbase::CdxFile::create(path);
        xbase::IndexTagInfo info;
        info.keyExpression = "KEY";
        info.keyLength = kKeyLength;
        info.keyType = 'C';
        NoEntries none;
        info.name = "UP";
        cdx->addTag(info, none);
        info.name = "DOWN";
        info.descending = true;
        cdx->addTag(info, none);
        const std::string alphabet = "ABC ";
        while (model.size() < 3000) {
            std::string key(kKeyLength, ' ');
            for (int i = 0; i < 5; ++i)
                key[static_cast<size_t>(i)] = alphabet[random() % alphabet.size()];
            const Entry e{key, 1 + static_cast<uint32_t>(random() % 400)};
            if (model.insert(e).second) {
                ASSERT_TRUE(cdx->insert(0, e.first, e.second));
                ASSERT_TRUE(cdx->insert(1, e.first, e.second));
            }
        }
        cdx->flush();
    }
    const std::vector<Entry> stored(model.begin(), model.end());
    const std::string around = "@ABCD ";
    for (bool descending : {false, true}) {
        for (int round = 0; round < 300; ++round) {
            // Opened again now and then, so that many seeks meet leaves not decoded.
            auto cdx = xbase::CdxFile::open(path, false);
            cdx->setKeyType(0, 'C');
            cdx->setKeyType(1, 'C');
            auto cursor = cdx->cursor(descending ? 1 : 0);
            for (int s = 0; s < 10; ++s) {
                std::string key(static_cast<size_t>(random() % (kKeyLength + 1)), ' ');
                for (char& ch : key)
                    ch = around[random() % around.size()];
                const size_t n = key.size();
                // Ascending: the first entry whose prefix is not less; descending:
                // the last whose prefix is not greater.
                long at = -1;
                if (!descending) {
                    auto it = std::find_if(stored.begin(), stored.end(),
                                           [&](const Entry& e) { return e.first.compare(0, n, key) >= 0; });
                    at = it == stored.end() ? -1 : it - stored.begin();
                } else {
                    for (size_t i = 0; i < stored.size(); ++i)
                        if (stored[i].first.compare(0, n, key) <= 0)
                            at = static_cast<long>(i);
                }
                const bool on = cursor->seek(key);
                ASSERT_EQ(on, at >= 0) << "'" << key << "' descending " << descending;
                if (!on)
                    continue;
                ASSERT_EQ(Entry(std::string(cursor->key()), cursor->recno()), stored[static_cast<size_t>(at)]);
                // A step either way from the entry found.
                const long step = (s % 2 == 0) == descending ? -1 : 1;
                const long then = at + step;
                const bool moved = (s % 2 == 0) ? cursor->next() : cursor->prev();
                ASSERT_EQ(moved, then >= 0 && then < static_cast<long>(stored.size()));
                if (moved) {
                    ASSERT_EQ(Entry(std::string(cursor->key()), cursor->recno()), stored[static_cast<size_t>(then)]);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Leaves, IndexLeafReaderTest,
    ::testing::Values(
        LeafCase{"BlankPadded", 12, ' ', "AB ", 0, 30, 4},
        LeafCase{"NulPaddedDuplicates", 8, '\0', "AB", 0, 40, 3},
        // Two-bit counts: long repeats are stored partly as key bytes.
        LeafCase{"NarrowCounts", 20, ' ', "AAB ", 2, 16, 50},
        LeafCase{"LongKeys", 100, ' ', "AB", 0, 4, 9}),
    [](const ::testing::TestParamInfo<LeafCase>& param) { return std::string(param.param.name); });

}  // namespace
