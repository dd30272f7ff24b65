// Compound index files this engine writes: tags built in bulk and kept by
// single inserts read back after reopening; descending, unique, FOR and
// numeric tags; seeks; tag replacement and removal; zap; bad requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "TestSupport.h"
#include "xbase/CdxFile.h"
#include "xbase/Error.h"
#include "xbase/IndexKey.h"

namespace {

using indextest::Entry;
using indextest::padded;
using indextest::VectorSource;

// Builds a descriptor whose key expression is just stored text, for example tagInfo("NAME", 30)
// gives "UPPER(NAME)", length 30, type 'C'. Descending, unique and FOR stay at their defaults
// unless the caller sets them.
xbase::IndexTagInfo tagInfo(const std::string& name, int keyLength, char keyType = 'C')
{
    xbase::IndexTagInfo info;
    info.name = name;
    info.keyExpression = "UPPER(" + name + ")";
    info.keyLength = keyLength;
    info.keyType = keyType;
    return info;
}

// Names like an address file has: many equal ones, some with blanks.
std::vector<Entry> names(size_t count, int keyLength, uint32_t seed)
{
    // random() % 8 picks a surname and random() % 97 a suffix, so there are at most 8 × 97 = 776
    // distinct texts. The record numbers run 1 to count in order, and the same seed always gives
    // the same list.
    static const char* const last[] = {"SMITH", "JONES", "VAN DER BERG", "O'BRIEN", "", "NGUYEN", "SMITHSON", "A"};
    std::mt19937 random(seed);
    std::vector<Entry> entries;
    for (size_t i = 0; i < count; ++i) {
        std::string text = last[random() % 8];
        text += std::to_string(random() % 97);
        entries.push_back({padded(text, keyLength), static_cast<uint32_t>(i + 1)});
    }
    return entries;
}

// Collects key and record number in walking order; an empty tag gives an empty vector because
// first() returns false.
std::vector<Entry> walk(xbase::IndexCursor& cursor)
{
    std::vector<Entry> out;
    for (bool on = cursor.first(); on; on = cursor.next())
        out.emplace_back(std::string(cursor.key()), cursor.recno());
    return out;
}

// Walks from the last entry back and then reverses, so the result equals walk's whenever both
// directions agree.
std::vector<Entry> walkBackwards(xbase::IndexCursor& cursor)
{
    std::vector<Entry> out;
    for (bool on = cursor.last(); on; on = cursor.prev())
        out.emplace_back(std::string(cursor.key()), cursor.recno());
    std::reverse(out.begin(), out.end());
    return out;
}

// A sorted copy of the entries: the order every ascending tag is expected to walk in, ties
// included.
std::vector<Entry> sorted(std::vector<Entry> entries)
{
    std::sort(entries.begin(), entries.end());
    return entries;
}

// A missing throw is a failure. An xbase::Error must have the given kind and, when text is
// non-empty, contain it in what(). Any other exception type is not caught here and escapes to the
// test.
void expectError(xbase::ErrorKind kind, const std::function<void()>& action, const std::string& text = {})
{
    try {
        action();
        ADD_FAILURE() << "no error";
    } catch (const xbase::Error& e) {
        EXPECT_EQ(e.kind(), kind) << e.what();
        if (!text.empty()) {
            EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
        }
    }
}

// Four tags, built four ways: NAME from reversed input, the descending one from input declared
// sorted, the unique one from record order, and the FOR tag from nothing and then filled by single
// inserts. After reopening, the names come back upper-cased and findTag ignores case. Key types
// read back as 0 until setKeyType supplies them.
TEST(CdxFileTest, TagsWrittenInBulkAndByInsertsReadBackAfterReopen)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("BOOK.CDX");
    const std::vector<Entry> entries = names(5000, 30, 1);
    std::vector<Entry> reversed(entries.rbegin(), entries.rend());

    xbase::IndexTagInfo desc = tagInfo("byname", 30);
    desc.descending = true;
    xbase::IndexTagInfo uniq = tagInfo("FIRSTS", 30);
    uniq.unique = true;
    xbase::IndexTagInfo cond = tagInfo("NAMEFOR", 30);
    cond.forExpression = "!DELETED() .AND. ISDEL = .F.";
    {
        auto cdx = xbase::CdxFile::create(path);
        VectorSource unsortedSource(reversed);
        cdx->addTag(tagInfo("NAME", 30), unsortedSource);
        VectorSource sortedSource(sorted(entries), true);
        cdx->addTag(desc, sortedSource);
        VectorSource uniqueSource(entries);
        cdx->addTag(uniq, uniqueSource);
        VectorSource none({});
        cdx->addTag(cond, none);
        // Every (key, record) pair is new to tag 3, so each insert must report a change. The FOR
        // expression is only stored; nothing here filters by it.
        for (const Entry& e : reversed)
            ASSERT_TRUE(cdx->insert(3, e.first, e.second));
        cdx->flush();
    }
    auto cdx = xbase::CdxFile::open(path, false);
    ASSERT_EQ(cdx->tagCount(), 4);
    const char* names[] = {"NAME", "BYNAME", "FIRSTS", "NAMEFOR"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cdx->tagInfo(i).name, names[i]);
        EXPECT_EQ(cdx->tagInfo(i).keyLength, 30);
        // The reopened file does not give the key type back. setKeyType below supplies 'C' for
        // each tag before any cursor is made.
        EXPECT_EQ(cdx->tagInfo(i).keyType, 0);
        EXPECT_EQ(cdx->findTag(std::string(names[i]) == "BYNAME" ? "ByName" : names[i]), i);
        cdx->setKeyType(i, 'C');
    }
    EXPECT_EQ(cdx->findTag("MISSING"), -1);
    EXPECT_EQ(cdx->tagInfo(0).keyExpression, "UPPER(NAME)");
    EXPECT_FALSE(cdx->tagInfo(0).descending);
    EXPECT_TRUE(cdx->tagInfo(1).descending);
    EXPECT_TRUE(cdx->tagInfo(2).unique);
    EXPECT_EQ(cdx->tagInfo(3).forExpression, cond.forExpression);

    const std::vector<Entry> ascending = sorted(entries);
    EXPECT_EQ(walk(*cdx->cursor(0)), ascending);
    EXPECT_EQ(walkBackwards(*cdx->cursor(0)), ascending);
    EXPECT_EQ(walk(*cdx->cursor(3)), ascending) << "single inserts give the same order as a bulk build";

    const std::vector<Entry> descending(ascending.rbegin(), ascending.rend());
    EXPECT_EQ(walk(*cdx->cursor(1)), descending);
    EXPECT_EQ(walkBackwards(*cdx->cursor(1)), descending);

    // Unique: the first record of each key only.
    std::vector<Entry> firsts;
    // From the ascending order, this keeps the first entry of each run of equal keys, which is the
    // one the unique tag must hold.
    for (const Entry& e : ascending)
        if (firsts.empty() || firsts.back().first != e.first)
            firsts.push_back(e);
    EXPECT_EQ(walk(*cdx->cursor(2)), firsts);

    const xbase::IndexVerifyReport report = cdx->verify();
    EXPECT_EQ(report.lostPages, 0u);
    EXPECT_EQ(report.orders[2].entries, firsts.size());
}

// Key lengths 16, 17, 33 and 240 straddle the sixteen-byte steps. Each marked position is
// replaced, one time in three, by one of four bytes, so many keys are equal. For length 1 only
// position 0 exists. Both tags of every length go into the same file, twelve in all, so the final
// verify covers them together.
TEST(CdxFileTest, BulkBuildSortsKeysThatDifferAnywhere)
{
    // The build sorts on sixteen key bytes at a time: keys that differ only
    // around those boundaries, or not at all, in shuffled record order.
    testsupport::TempDir dir;
    auto cdx = xbase::CdxFile::create(dir.file("SORT.CDX"));
    std::mt19937 random(9);
    // 240 is the longest key accepted; 241 is refused in BadRequestsAreRefused.
    for (int keyLength : {1, 8, 16, 17, 33, 240}) {
        SCOPED_TRACE(keyLength);
        std::vector<Entry> entries;
        for (uint32_t recno = 1; recno <= 6000; ++recno) {
            std::string key(static_cast<size_t>(keyLength), 'M');
            for (size_t at : {size_t{0}, size_t{15}, size_t{16}, size_t{31}, size_t{32}, key.size() - 1})
                if (at < key.size() && random() % 3 == 0)
                    key[at] = static_cast<char>("A Z\xe9"[random() % 4]);
            entries.push_back({key, recno});
        }
        std::shuffle(entries.begin(), entries.end(), random);
        for (bool unique : {false, true}) {
            xbase::IndexTagInfo info = tagInfo(unique ? "U" + std::to_string(keyLength) : "S" + std::to_string(keyLength),
                                               keyLength);
            info.unique = unique;
            VectorSource source(entries);
            cdx->addTag(info, source);
            std::vector<Entry> expected = sorted(entries);
            // std::unique over the sorted copy keeps the first record of each equal-key run, as
            // the unique tag does.
            if (unique)
                expected.erase(std::unique(expected.begin(), expected.end(),
                                           [](const Entry& a, const Entry& b) { return a.first == b.first; }),
                               expected.end());
            // A newly added tag is the last one, at index tagCount() - 1.
            EXPECT_EQ(walk(*cdx->cursor(cdx->tagCount() - 1)), expected) << (unique ? "unique" : "all");
        }
    }
    EXPECT_EQ(cdx->verify().lostPages, 0u);
}

// 20011 is prime and does not divide 7919, so i × 7919 mod 20011 gives 20000 distinct keys out of
// order. For example, i = 1, 2 and 3 give KEY7919, KEY15838 and KEY3746.
TEST(CdxFileTest, BulkBuildFillsLeavesAndAppendsKeepThemFull)
{
    testsupport::TempDir dir;
    auto cdx = xbase::CdxFile::create(dir.file("FILL.CDX"));
    std::vector<Entry> entries;
    for (uint32_t i = 1; i <= 20000; ++i)
        entries.push_back({padded("KEY" + std::to_string(i * 7919 % 20011), 40), i});
    VectorSource source(entries);
    cdx->addTag(tagInfo("BULK", 40), source);
    VectorSource none({});
    cdx->addTag(tagInfo("APPEND", 1, 'L'), none);
    cdx->addTag(tagInfo("RANDOM", 40), none);
    cdx->addTag(tagInfo("BATCHED", 40), none);
    // Records appended in order: ISDEL-like keys, all "F" and then some "T".
    for (uint32_t i = 1; i <= 20000; ++i)
        cdx->insert(1, i % 1000 == 0 ? "T" : "F", i);
    for (const Entry& e : entries)
        cdx->insert(2, e.first, e.second);
    // Bulk appends: the same keys put in as sorted batches.
    cdx->deferInserts(true);
    // Pending entries are applied after every 3000 inserts. The last 2000 are still pending when
    // deferral is switched off, yet the walk below must include them.
    for (size_t i = 0; i < entries.size(); ++i) {
        cdx->insert(3, entries[i].first, entries[i].second);
        if (i % 3000 == 2999)
            cdx->applyPending();
    }
    cdx->deferInserts(false);
    auto cursor = cdx->cursor(3);
    std::vector<Entry> sorted = entries;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(walk(*cursor), sorted);
    const xbase::IndexVerifyReport report = cdx->verify();
    // The share of leaf space in use: bytes used over 488 times the number of leaf pages.
    auto fill = [](const xbase::IndexTreeStats& s) {
        return static_cast<double>(s.leafBytesUsed) / (488.0 * s.leafPages);
    };
    EXPECT_GT(fill(report.orders[0]), 0.95) << "bulk-built leaves are full, as other writers build them";
    EXPECT_GT(fill(report.orders[1]), 0.90) << "appending in key order leaves full pages behind";
    EXPECT_GT(fill(report.orders[2]), 0.75) << "a full page gives entries to a neighbour before it splits";
    EXPECT_GT(fill(report.orders[3]), 0.75) << "sorted batches split pages only where the batch ends";
    EXPECT_GE(report.orders[0].depth, 3);
    EXPECT_EQ(report.lostPages, 0u);

    // One more record under every hundredth key of the built tag: each lands
    // in a different full leaf and splits it, no more.
    for (size_t i = 0; i < entries.size(); i += 100)
        cdx->insert(0, entries[i].first, 20001 + static_cast<uint32_t>(i));
    const xbase::IndexVerifyReport after = cdx->verify();
    EXPECT_GT(after.orders[0].leafPages, report.orders[0].leafPages);
    EXPECT_LE(after.orders[0].leafPages, report.orders[0].leafPages + 200);
    EXPECT_EQ(after.orders[0].entries, report.orders[0].entries + 200);
}

// Deferred inserts go in as sorted batches: a batch reaching few leaves is
// put into them one entry at a time, one reaching most leaves is merged with
// the tree into a new one. Either way, with removes and entries already
// there in between, a tiny page cache or a large one, the tag holds exactly
// the set of entries given, its pages are all accounted for, and so it
// reads after reopening.
TEST(CdxFileTest, SortedBatchesOfAnySizeKeepExactlyTheEntries)
{
    // Batch sizes from 1 to 9000 exercise both ways of applying a batch. Each size runs under a 64
    // KiB and a 32 MiB page cache.
    const size_t batchSizes[] = {3, 2500, 40, 6000, 1, 9000, 20, 200, 4000, 7};
    for (const size_t cacheLimit : {size_t{64} << 10, size_t{32} << 20}) {
        SCOPED_TRACE("cache limit " + std::to_string(cacheLimit));
        testsupport::TempDir dir;
        const std::string path = dir.file("BATCH.CDX");
        auto cdx = xbase::CdxFile::create(path);
        VectorSource none({});
        cdx->addTag(tagInfo("OTHER", 20), none);
        cdx->addTag(tagInfo("MODEL", 20), none);
        cdx->setCacheLimit(cacheLimit);
        std::mt19937 random(11);
        // A set, so an entry given twice counts once; given keeps every entry, removed or not, for
        // reuse.
        std::set<Entry> model;
        std::vector<Entry> given;
        auto randomEntry = [&] {
            // A few thousand distinct keys, some with blanks; record numbers
            // repeat, so an entry may come again.
            std::string text = std::string(1, static_cast<char>('A' + random() % 26)) + std::to_string(random() % 4000);
            return Entry{padded(random() % 5 == 0 ? "" : text, 20), 1 + static_cast<uint32_t>(random() % 30000)};
        };
        cdx->deferInserts(true);
        for (const size_t size : batchSizes) {
            for (size_t i = 0; i < size; ++i) {
                // Every seventh entry (i % 7 == 3) repeats an earlier one once any exist, so
                // duplicate inserts occur inside batches.
                const Entry e = i % 7 == 3 && !given.empty() ? given[random() % given.size()] : randomEntry();
                cdx->insert(1, e.first, e.second);
                cdx->insert(0, e.first, e.second + 1);  // the neighbour tag's pages interleave
                model.insert(e);
                given.push_back(e);
            }
            cdx->applyPending();
            // A few removes between batches (each applies what is pending first).
            for (int i = 0; i < 5 && !given.empty(); ++i) {
                const Entry e = given[random() % given.size()];
                // given may still hold entries already removed, so remove must return false
                // exactly when the model no longer held the entry.
                EXPECT_EQ(cdx->remove(1, e.first, e.second), model.erase(e) == 1);
            }
            auto cursor = cdx->cursor(1);
            // An ASSERT, so the first batch that diverges ends the run instead of flooding later
            // batches with failures.
            ASSERT_EQ(walk(*cursor), std::vector<Entry>(model.begin(), model.end())) << "after a batch of " << size;
            ASSERT_EQ(walkBackwards(*cursor), std::vector<Entry>(model.begin(), model.end()));
            cdx->flush();
            const xbase::IndexVerifyReport report = cdx->verify();
            EXPECT_EQ(report.orders[1].entries, model.size());
            EXPECT_EQ(report.lostPages, 0u);
        }
        cdx->deferInserts(false);
        cdx->flush();
        cdx.reset();
        // A reopened file needs each tag's key type set again before a cursor can be made.
        cdx = xbase::CdxFile::open(path, true);
        cdx->setKeyType(1, 'C');
        auto cursor = cdx->cursor(1);
        EXPECT_EQ(walk(*cursor), std::vector<Entry>(model.begin(), model.end()));
        EXPECT_EQ(cdx->verify().lostPages, 0u);
    }
}

TEST(CdxFileTest, NumericAndLogicalKeysOrderByValue)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("NUM.CDX");
    // Includes both zeros, the extremes 1e-300 and -1e300, and 1e15. -0.0 == 0.0, so the expected
    // list stores both as 0.0 and orders them by record number: 0.0 (record 1) before -0.0 (record
    // 2), both between -1 and 1e-300.
    const std::vector<double> values = {0.0, -0.0, 1.0, -1.0, 1e-300, -1e300, 3.25, 2.0, 1e15, -2.5, 100.0, 0.5};
    {
        auto cdx = xbase::CdxFile::create(path);
        std::vector<Entry> entries;
        for (size_t i = 0; i < values.size(); ++i)
            entries.push_back({xbase::indexNumberKey(values[i]), static_cast<uint32_t>(i + 1)});
        VectorSource source(entries);
        cdx->addTag(tagInfo("AMOUNT", 8, 'N'), source);
        // F sorts before T, and the two T keys keep record order.
        VectorSource flags({{"T", 1}, {"F", 2}, {"T", 3}});
        cdx->addTag(tagInfo("FLAG", 1, 'L'), flags);
    }
    auto cdx = xbase::CdxFile::open(path, true);
    cdx->setKeyType(0, 'N');
    cdx->setKeyType(1, 'L');
    std::vector<std::pair<double, uint32_t>> expected;
    for (size_t i = 0; i < values.size(); ++i)
        expected.push_back({values[i] == 0.0 ? 0.0 : values[i], static_cast<uint32_t>(i + 1)});
    std::sort(expected.begin(), expected.end());
    std::vector<std::pair<double, uint32_t>> got;
    for (const Entry& e : walk(*cdx->cursor(0)))
        got.push_back({xbase::indexNumberFromKey(e.first), e.second});
    EXPECT_EQ(got, expected);
    // Trailing NUL bytes of numbers are stored trimmed and come back.
    auto cursor = cdx->cursor(0);
    ASSERT_TRUE(cursor->seek(xbase::indexNumberKey(2.0)));
    EXPECT_EQ(xbase::indexNumberFromKey(cursor->key()), 2.0);
    EXPECT_EQ(cursor->key(), xbase::indexNumberKey(2.0));
    EXPECT_EQ(walk(*cdx->cursor(1)), (std::vector<Entry>{{"F", 2}, {"T", 1}, {"T", 3}}));
    // Once a tag's key type is set, setting a different one is refused with a message containing
    // "already".
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->setKeyType(0, 'C'); }, "already");
}

TEST(CdxFileTest, SeekWithExactOffExactOnAndSoftSeek)
{
    testsupport::TempDir dir;
    auto cdx = xbase::CdxFile::create(dir.file("SEEK.CDX"));
    const std::vector<Entry> entries = {{padded("SMITH", 10), 4},  {padded("SMITH", 10), 2}, {padded("SMITHSON", 10), 1},
                                        {padded("SMYTHE", 10), 3}, {padded("JONES", 10), 5}, {padded("", 10), 6}};
    VectorSource source(entries);
    cdx->addTag(tagInfo("NAME", 10), source);
    xbase::IndexTagInfo desc = tagInfo("DNAME", 10);
    desc.descending = true;
    VectorSource again(entries);
    cdx->addTag(desc, again);

    auto up = cdx->cursor(0);
    // positioned is what seek returns, at the record it must land on, and match whether the sought
    // text is a prefix of the key found there.
    struct Case {
        std::string key;
        uint32_t recno;
        bool positioned;
        uint32_t at;
        bool match;
    };
    // Ascending walk order: blank (6), JONES (5), SMITH (2), SMITH (4), SMITHSON (1), SMYTHE (3).
    // "JONES " with its blank is still a prefix of the padded key.
    const std::vector<Case> ascending = {
        {"SMITH", 0, true, 2, true},                 // exact off: prefix, first record of the run
        {padded("SMITH", 10), 0, true, 2, true},     // exact on: the whole padded key
        {padded("SMITH", 10), 3, true, 4, true},     // (key, recno): the first record >= 3
        {padded("SMITHS", 10), 0, true, 1, false},   // soft seek: the next greater key
        {"SMZ", 0, false, 0, false},                 // past the last key
        {"", 0, true, 6, true},                      // the empty prefix matches the first
        {padded("", 10), 0, true, 6, true},          // a blank key is a key too
        {"JONES ", 0, true, 5, true},
    };
    for (const Case& c : ascending) {
        SCOPED_TRACE(c.key);
        ASSERT_EQ(up->seek(c.key, c.recno), c.positioned);
        if (c.positioned) {
            EXPECT_EQ(up->recno(), c.at);
            EXPECT_EQ(up->keyStartsWith(c.key), c.match);
        }
    }

    // Descending: the first entry in walking order that is not before the key.
    auto down = cdx->cursor(1);
    // Descending walk order: SMYTHE (3), SMITHSON (1), SMITH (4), SMITH (2), JONES (5), blank (6).
    // "A" lands on the blank key, the first one below it, without matching.
    const std::vector<Case> descending = {
        {"SMITH", 0, true, 1, true},                // SMITHSON is the first "SMITH..." walking down
        {padded("SMITH", 10), 0, true, 4, true},    // the greatest record of the key first
        {padded("SMITH", 10), 3, true, 2, true},
        {"SMJ", 0, true, 1, false},                 // soft: the next smaller key
        {" ", 0, true, 6, true},
        {"A", 0, true, 6, false},
        {std::string(1, '\x01'), 0, false, 0, false},  // before every key
    };
    for (const Case& c : descending) {
        SCOPED_TRACE("descending " + c.key);
        ASSERT_EQ(down->seek(c.key, c.recno), c.positioned);
        if (c.positioned) {
            EXPECT_EQ(down->recno(), c.at);
            EXPECT_EQ(down->keyStartsWith(c.key), c.match);
        }
    }
    // From SMITHSON, the next entry walking down is the greater SMITH record, 4.
    ASSERT_TRUE(down->seek("SMITH"));
    ASSERT_TRUE(down->next());
    EXPECT_EQ(down->recno(), 4u);

    // A sought key longer than the tag's ten bytes is refused, as is a record number paired with
    // the three-byte prefix "SMI".
    expectError(xbase::ErrorKind::InvalidArgument, [&] { up->seek(std::string(11, 'A')); }, "longer");
    expectError(xbase::ErrorKind::InvalidArgument, [&] { up->seek("SMI", 3); });
}

// Key "500" first holds records 500, 1500 and 2500. The later inserts add 3500, 4500 and 5500. The
// cursor stays on 1500, and then moves to each neighbour in record order.
TEST(CdxFileTest, CursorKeepsItsPlaceWhenEntriesChangeAroundIt)
{
    testsupport::TempDir dir;
    auto cdx = xbase::CdxFile::create(dir.file("MOVE.CDX"));
    VectorSource none({});
    cdx->addTag(tagInfo("K", 4), none);
    for (uint32_t i = 1; i <= 3000; ++i)
        cdx->insert(0, padded(std::to_string(i % 1000), 4), i);
    auto cursor = cdx->cursor(0);
    ASSERT_TRUE(cursor->seek(padded("500", 4), 1500));
    // Thousands of inserts split the pages around the cursor.
    for (uint32_t i = 3001; i <= 6000; ++i)
        cdx->insert(0, padded(std::to_string(i % 1000), 4), i);
    EXPECT_EQ(cursor->recno(), 1500u);
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->recno(), 2500u);
    // Its own entry removed: next goes to what followed it, prev to what preceded it.
    cdx->remove(0, padded("500", 4), 2500);
    EXPECT_EQ(cursor->recno(), 2500u);
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->recno(), 3500u);
    // With 3500 gone too, prev skips back over the removed 2500 to 1500.
    cdx->remove(0, padded("500", 4), 3500);
    ASSERT_TRUE(cursor->prev());
    EXPECT_EQ(cursor->recno(), 1500u);
}

// upcoming() lists the records next() reaches, without moving: across
// leaves, in both directions, from a seek, after the cursor's own entry was
// removed, and up to the end of the order.
TEST(CdxFileTest, UpcomingListsWhatNextReaches)
{
    testsupport::TempDir dir;
    auto cdx = xbase::CdxFile::create(dir.file("AHEAD.CDX"));
    xbase::IndexTagInfo down = tagInfo("DOWN", 12);
    down.descending = true;
    const std::vector<Entry> entries = names(4000, 12, 5);
    VectorSource ascending(entries);
    cdx->addTag(tagInfo("UP", 12), ascending);
    VectorSource descending(entries);
    cdx->addTag(down, descending);

    // Lists, then walks: the walk must reach what was listed.
    auto expectUpcoming = [](xbase::IndexCursor& cursor, size_t max, const char* where) {
        std::vector<uint32_t> listed;
        cursor.upcoming(listed, max);
        std::vector<uint32_t> reached;
        while (reached.size() < max && cursor.next())
            reached.push_back(cursor.recno());
        EXPECT_EQ(listed, reached) << where;
    };
    for (int tag : {0, 1}) {
        auto cursor = cdx->cursor(tag);
        ASSERT_TRUE(cursor->first());
        expectUpcoming(*cursor, 700, "from the first entry, over many leaves");
        ASSERT_TRUE(cursor->seek(entries[1234].first, entries[1234].second));
        expectUpcoming(*cursor, 30, "from a seek");
        // The cursor's own entry goes: what follows it comes first.
        ASSERT_TRUE(cursor->seek(entries[77].first, entries[77].second));
        cdx->remove(tag, entries[77].first, entries[77].second);
        expectUpcoming(*cursor, 30, "after its entry was removed");
        expectUpcoming(*cursor, 10000, "to the end");
        // The vector starts non-empty, and past the end it must come back empty, so upcoming
        // replaces its contents rather than appending.
        std::vector<uint32_t> listed{1, 2};
        cursor->upcoming(listed, 10);
        EXPECT_TRUE(listed.empty()) << "past the end";
    }
    // Entries still held back by deferred inserts are listed where they go.
    cdx->deferInserts(true);
    auto cursor = cdx->cursor(0);
    ASSERT_TRUE(cursor->seek(entries[500].first, entries[500].second));
    // names gives record numbers 1 to 4000, so records 5001 to 5040 sort after every existing
    // entry with that key. They must be listed even though they are not yet in the tree.
    for (uint32_t r = 5001; r <= 5040; ++r)
        cdx->insert(0, entries[500].first, r);
    expectUpcoming(*cursor, 100, "with inserts held back");
}

TEST(CdxFileTest, RemovingAnEntryCanGrowItsPage)
{
    // "AB" + blanks sits between "AA" + blanks + "!x" and "AB" + blanks +
    // "!x": each stores two bytes, but without it the long key after it
    // shares one byte with the one before and stores 59. In packed pages
    // such a remove must split the page, not overflow it.
    testsupport::TempDir dir;
    const std::string path = dir.file("GROW.CDX");
    auto cdx = xbase::CdxFile::create(path);
    std::vector<Entry> entries;
    uint32_t recno = 0;
    for (char a = 'A'; a <= 'Z'; ++a) {
        for (char b = 'A'; b <= 'Z'; ++b) {
            const std::string base{a, b};
            // 26 × 26 base pairs, each with a blank-padded key and a 60-byte "!x" key, make 1352
            // entries.
            entries.push_back({padded(base, 60), ++recno});
            entries.push_back({padded(base + std::string(56, ' ') + "!x", 60), ++recno});
        }
    }
    VectorSource source(entries);
    cdx->addTag(tagInfo("GROW", 60), source);
    std::vector<Entry> expected = sorted(entries);
    // Removes every 37th entry from index 10, 37 in all, and checks the pages after each one.
    for (size_t i = 10; i < entries.size(); i += 37) {
        ASSERT_TRUE(cdx->remove(0, entries[i].first, entries[i].second));
        expected.erase(std::find(expected.begin(), expected.end(), entries[i]));
        ASSERT_NO_THROW(cdx->verify()) << "after removing entry " << i;
    }
    cdx.reset();
    cdx = xbase::CdxFile::open(path, false);
    cdx->setKeyType(0, 'C');
    EXPECT_EQ(walk(*cdx->cursor(0)), expected);
}

// A repeated (key, record) pair is refused, the same key under another record is accepted, and a
// unique tag refuses a key already held by another record. Removing a missing entry returns false.
TEST(CdxFileTest, InsertAndRemoveReportWhatChanged)
{
    testsupport::TempDir dir;
    auto cdx = xbase::CdxFile::create(dir.file("DUP.CDX"));
    VectorSource none({});
    cdx->addTag(tagInfo("PLAIN", 5), none);
    xbase::IndexTagInfo uniq = tagInfo("ONCE", 5);
    uniq.unique = true;
    cdx->addTag(uniq, none);
    EXPECT_TRUE(cdx->insert(0, "ABC  ", 7));
    EXPECT_FALSE(cdx->insert(0, "ABC  ", 7)) << "the same entry twice";
    EXPECT_TRUE(cdx->insert(0, "ABC  ", 8));
    EXPECT_TRUE(cdx->insert(1, "ABC  ", 8));
    EXPECT_FALSE(cdx->insert(1, "ABC  ", 7)) << "unique: the key is there for another record";
    EXPECT_TRUE(cdx->remove(0, "ABC  ", 7));
    EXPECT_FALSE(cdx->remove(0, "ABC  ", 7));
    EXPECT_FALSE(cdx->remove(0, "ABD  ", 8));
    EXPECT_EQ(walk(*cdx->cursor(0)), (std::vector<Entry>{{"ABC  ", 8}}));
}

// Three tags are built from the same 8000 entries, and a cursor is opened on B before it is
// replaced.
TEST(CdxFileTest, ReplacingAndRemovingTagsReusesTheirPages)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("TAGS.CDX");
    auto cdx = xbase::CdxFile::create(path);
    const std::vector<Entry> entries = names(8000, 30, 2);
    for (const char* name : {"A", "B", "C"}) {
        VectorSource source(entries);
        cdx->addTag(tagInfo(name, 30), source);
    }
    cdx->flush();
    const auto sizeWithThree = std::filesystem::file_size(path);
    auto cursorB = cdx->cursor(1);
    ASSERT_TRUE(cursorB->first());

    // Same name again: the tag is built anew and becomes the newest.
    xbase::IndexTagInfo newB = tagInfo("b", 30);
    newB.keyExpression = "UPPER(OTHER)";
    VectorSource source(entries);
    cdx->addTag(newB, source);
    ASSERT_EQ(cdx->tagCount(), 3);
    EXPECT_EQ(cdx->tagInfo(2).name, "B");
    EXPECT_EQ(cdx->tagInfo(2).keyExpression, "UPPER(OTHER)");
    EXPECT_EQ(cdx->findTag("C"), 1);
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cursorB->next(); }, "removed");

    cdx->removeTag(cdx->findTag("A"));
    EXPECT_EQ(cdx->tagCount(), 2);
    VectorSource again(entries);
    cdx->addTag(tagInfo("D", 30), again);
    cdx->flush();
    // With one tag removed and one added, the file may grow by at most 2048 + 4 × 512 = 4096 bytes
    // over the three-tag size.
    EXPECT_LE(std::filesystem::file_size(path), sizeWithThree + 2048 + 4 * 512)
        << "the new tags live in the freed pages";
    EXPECT_EQ(cdx->verify().lostPages, 0u);

    cdx.reset();
    cdx = xbase::CdxFile::open(path, false);
    ASSERT_EQ(cdx->tagCount(), 3);
    EXPECT_EQ(cdx->tagInfo(0).name, "C");
    EXPECT_EQ(cdx->tagInfo(1).name, "B");
    EXPECT_EQ(cdx->tagInfo(2).name, "D");
    cdx->setKeyType(2, 'C');
    EXPECT_EQ(walk(*cdx->cursor(2)), sorted(entries));
}

// Clearing empties every tag but keeps them. A cursor opened before the clear finds nothing next,
// and inserting still works afterwards.
TEST(CdxFileTest, ClearEmptiesEveryTagAndShrinksTheFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("ZAP.CDX");
    auto cdx = xbase::CdxFile::create(path);
    const std::vector<Entry> entries = names(3000, 20, 3);
    for (const char* name : {"ONE", "TWO"}) {
        VectorSource source(entries);
        cdx->addTag(tagInfo(name, 20), source);
    }
    auto cursor = cdx->cursor(1);
    ASSERT_TRUE(cursor->first());
    cdx->clear();
    EXPECT_FALSE(cursor->next());
    EXPECT_FALSE(cdx->cursor(0)->first());
    // Directory header and root, then per tag a header and an empty root.
    EXPECT_EQ(std::filesystem::file_size(path), 1024u + 512u + 2 * (1024u + 512u));
    EXPECT_TRUE(cdx->insert(1, padded("X", 20), 9));
    cdx.reset();
    cdx = xbase::CdxFile::open(path, true);
    ASSERT_EQ(cdx->tagCount(), 2);
    EXPECT_EQ(cdx->tagInfo(1).name, "TWO");
    cdx->setKeyType(1, 'C');
    EXPECT_EQ(walk(*cdx->cursor(1)), (std::vector<Entry>{{padded("X", 20), 9}}));
}

TEST(CdxFileTest, AFailingBuildLeavesNoTagAndNoLostPages)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("FAIL.CDX");
    auto cdx = xbase::CdxFile::create(path);
    VectorSource good(names(100, 10, 4));
    cdx->addTag(tagInfo("GOOD", 10), good);
    // The build is tried with the source declared sorted and unsorted. Each time the throw must
    // leave only GOOD, no lost pages, and the failed build's pages on the free list.
    for (bool sortedSource : {true, false}) {
        VectorSource failing(sorted(names(5000, 10, 5)), sortedSource, 4000);
        EXPECT_THROW(cdx->addTag(tagInfo("BAD", 10), failing), std::runtime_error);
        EXPECT_EQ(cdx->tagCount(), 1);
        EXPECT_EQ(cdx->findTag("BAD"), -1);
        const xbase::IndexVerifyReport report = cdx->verify();
        EXPECT_EQ(report.lostPages, 0u);
        EXPECT_GT(report.freePages, 5u);
    }
    // Entries claimed sorted but not.
    VectorSource liar({{padded("B", 10), 1}, {padded("A", 10), 2}}, true);
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->addTag(tagInfo("LIAR", 10), liar); }, "out of order");
    EXPECT_EQ(cdx->tagCount(), 1);
}

TEST(CdxFileTest, ProgressRunsFromZeroToOneHundred)
{
    testsupport::TempDir dir;
    auto cdx = xbase::CdxFile::create(dir.file("PROG.CDX"));
    // With 50000 entries there are at least three reports, starting at 0, ending at 100 and never
    // going down.
    VectorSource source(names(50000, 12, 6));
    std::vector<int> seen;
    cdx->addTag(tagInfo("P", 12), source, [&](int percent) { seen.push_back(percent); });
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST(CdxFileTest, BadRequestsAreRefused)
{
    testsupport::TempDir dir;
    auto cdx = xbase::CdxFile::create(dir.file("BAD.CDX"));
    VectorSource none({});
    // Refused names: empty, starting with a digit, eleven characters, and containing a hyphen or a
    // blank. OK_1 below shows that digits and underscores after the first letter are accepted.
    for (const char* name : {"", "1ABC", "ELEVENCHARS", "A-B", "A B"})
        expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->addTag(tagInfo(name, 10), none); }, "tag name");
    // Key lengths 0 and 241 are refused, as are the type 'X', an expression of 600 characters, a
    // source key of the wrong length and record number 0. None of these adds a tag.
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->addTag(tagInfo("K0", 0), none); });
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->addTag(tagInfo("K241", 241), none); });
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->addTag(tagInfo("KX", 10, 'X'), none); });
    xbase::IndexTagInfo longExpr = tagInfo("LONG", 10);
    longExpr.keyExpression = std::string(600, 'A');
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->addTag(longExpr, none); }, "longer");
    VectorSource wrongLength({{"SHORT", 1}});
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->addTag(tagInfo("WL", 10), wrongLength); });
    VectorSource recnoZero({{padded("A", 10), 0}});
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->addTag(tagInfo("RZ", 10), recnoZero); });
    EXPECT_EQ(cdx->tagCount(), 0);

    cdx->addTag(tagInfo("OK_1", 10), none);
    // The same checks apply to insert, plus tag index 1, which does not exist, and the unknown key
    // type 'Q'.
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->insert(0, "SHORT", 1); });
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->insert(0, padded("A", 10), 0); });
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->insert(1, padded("A", 10), 1); }, "no tag");
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->setKeyType(0, 'Q'); });
}

// After reopening, both cursor and insert are refused until setKeyType names the type; after that,
// the key reads back exactly as indexNumberKey wrote it.
TEST(CdxFileTest, KeyTypeMustBeKnownBeforeKeysAreRead)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("TYPE.CDX");
    {
        auto cdx = xbase::CdxFile::create(path);
        VectorSource source({{xbase::indexNumberKey(1.0), 1}});
        cdx->addTag(tagInfo("N", 8, 'N'), source);
    }
    auto cdx = xbase::CdxFile::open(path, true);
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->cursor(0); }, "key type");
    expectError(xbase::ErrorKind::InvalidArgument, [&] { cdx->insert(0, xbase::indexNumberKey(2.0), 2); }, "key type");
    cdx->setKeyType(0, 'N');
    auto cursor = cdx->cursor(0);
    ASSERT_TRUE(cursor->first());
    EXPECT_EQ(cursor->key(), xbase::indexNumberKey(1.0));
}

}  // namespace
