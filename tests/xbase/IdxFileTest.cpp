// Compact single-order index files (.IDX): created empty, filled key by
// key, read back; rebuilt; the header as other readers expect it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "TestSupport.h"
#include "xbase/CdxFile.h"
#include "xbase/Error.h"
#include "xbase/IdxFile.h"

namespace {

using indextest::Entry;
using indextest::padded;
using indextest::VectorSource;

// Collects every entry from first to last by stepping the cursor; on an empty index first() is
// false, so the result is an empty vector.
std::vector<Entry> walk(xbase::IndexCursor& cursor)
{
    std::vector<Entry> out;
    for (bool on = cursor.first(); on; on = cursor.next())
        out.emplace_back(std::string(cursor.key()), cursor.recno());
    return out;
}

TEST(IdxFileTest, KeysAddedOneByOneReadBackInOrder)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("_chkdup.idx");
    std::vector<Entry> expected;
    {
        auto idx = xbase::IdxFile::create(path, "UPPER(LNAME)+UPPER(FNAME)", 60, 'C');
        // A fixed seed gives the same keys on every run; 4000 records drawn from 500 names means
        // many equal keys, told apart only by record number.
        std::mt19937 random(7);
        for (uint32_t recno = 1; recno <= 4000; ++recno) {
            const Entry e{padded("NAME" + std::to_string(random() % 500), 60), recno};
            ASSERT_TRUE(idx->insert(e.first, e.second));
            expected.push_back(e);
        }
        // The same key and record number a second time is refused, so the count stays at 4000.
        EXPECT_FALSE(idx->insert(expected[10].first, expected[10].second)) << "added twice, kept once";
        ASSERT_TRUE(idx->remove(expected[20].first, expected[20].second));
        // A second remove of the same pair finds nothing and reports false.
        EXPECT_FALSE(idx->remove(expected[20].first, expected[20].second));
        // Keeps the model in step with the index: 3999 entries remain.
        expected.erase(expected.begin() + 20);
        // Flushed inside the scope so that the reopen below reads what was written.
        idx->flush();
    }
    // Pairs sort by key, then by record number, which is the order the cursor must give.
    std::sort(expected.begin(), expected.end());
    auto idx = xbase::IdxFile::open(path, false);
    // The name comes from the file name without its extension.
    EXPECT_EQ(idx->info().name, "_chkdup");
    EXPECT_EQ(idx->info().keyExpression, "UPPER(LNAME)+UPPER(FNAME)");
    EXPECT_EQ(idx->info().keyLength, 60);
    // The key type reads back as 0, so it is set by hand before the walk.
    EXPECT_EQ(idx->info().keyType, 0);
    idx->setKeyType('C');
    EXPECT_EQ(walk(*idx->cursor()), expected);
    const xbase::IndexVerifyReport report = idx->verify();
    EXPECT_EQ(report.orders.at(0).entries, expected.size());
    // 3999 keys of 60 bytes cannot sit in one page, so the tree has at least two levels.
    EXPECT_GE(report.orders.at(0).depth, 2);
    EXPECT_EQ(report.lostPages, 0u);
}

TEST(IdxFileTest, RebuildAndClearReplaceEveryEntry)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("ORDER.IDX");
    xbase::IndexTagInfo info;
    info.keyExpression = "ZIP";
    info.forExpression = "!ISDEL";
    info.keyLength = 10;
    info.keyType = 'C';
    info.descending = true;
    auto idx = xbase::IdxFile::create(path, info);
    // These 500 entries must all be gone once the rebuild replaces them.
    for (uint32_t i = 1; i <= 500; ++i)
        idx->insert(padded(std::to_string(i), 10), i);
    std::vector<Entry> entries;
    for (uint32_t i = 1; i <= 3000; ++i)
        entries.push_back({padded(std::to_string(i * 37 % 1009), 10), i});
    VectorSource source(entries);
    idx->rebuild(source);
    std::sort(entries.begin(), entries.end());
    // Reversing whole pairs also puts the larger record number first among equal keys.
    std::reverse(entries.begin(), entries.end());
    EXPECT_EQ(walk(*idx->cursor()), entries) << "descending: greatest first";
    EXPECT_EQ(idx->verify().lostPages, 0u);

    VectorSource failing(entries, false, 100);
    EXPECT_THROW(idx->rebuild(failing), std::runtime_error);
    EXPECT_FALSE(idx->cursor()->first()) << "a failed rebuild leaves an empty index";

    idx->insert(padded("X", 10), 1);
    // Clearing after an insert must leave the index empty once more.
    idx->clear();
    EXPECT_FALSE(idx->cursor()->first());
    idx.reset();
    // After the cursor and index are closed, an empty index is the 1024-byte header plus one
    // 512-byte page for its root.
    EXPECT_EQ(std::filesystem::file_size(path), 1024u + 512u);
    // The FOR expression and the descending flag survive the clear and the reopen.
    idx = xbase::IdxFile::open(path, true);
    EXPECT_EQ(idx->info().forExpression, "!ISDEL");
    EXPECT_TRUE(idx->info().descending);
}

TEST(IdxFileTest, HeaderHoldsTheFieldsOtherReadersLookFor)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("HDR.IDX");
    xbase::IndexTagInfo info;
    info.keyExpression = "UPPER(CITY)";
    info.forExpression = "STATE = \"TX\"";
    info.keyLength = 30;
    info.keyType = 'C';
    info.unique = true;
    // Created and closed at once, so the header bytes are on disk to read.
    xbase::IdxFile::create(path, info).reset();
    const std::string bytes = testsupport::readFile(path);
    ASSERT_EQ(bytes.size(), 1536u);
    // Reads a little-endian 16-bit value at a byte offset.
    auto le16 = [&](size_t at) { return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8; };
    uint32_t root;
    std::memcpy(&root, bytes.data(), 4);
    // The root is the first page after the 1024-byte header.
    EXPECT_EQ(root, 1024u);
    EXPECT_EQ(le16(12), 30);
    EXPECT_EQ(static_cast<uint8_t>(bytes[14]), 0x20 | 0x08 | 0x01) << "compact, FOR clause, unique";
    EXPECT_EQ(le16(502), 0) << "ascending";
    EXPECT_EQ(le16(510), 12) << "key expression pool length with its NUL";
    // Length of the FOR expression with its NUL: 12 characters plus 1 gives 13.
    EXPECT_EQ(le16(506), 13);
    EXPECT_EQ(std::string(bytes.data() + 512), "UPPER(CITY)");
    // The FOR expression follows the key expression's NUL directly: 11 characters plus 1 gives
    // offset 512 + 12.
    EXPECT_EQ(std::string(bytes.data() + 512 + 12), "STATE = \"TX\"");
    EXPECT_EQ(le16(1024), 3) << "the empty root is a root leaf";
}

TEST(IdxFileTest, CompoundAndSingleIndexesAreNotMistakenForEachOther)
{
    testsupport::TempDir dir;
    xbase::CdxFile::create(dir.file("BOTH.CDX")).reset();
    xbase::IdxFile::create(dir.file("BOTH.IDX"), "K", 4, 'C').reset();
    try {
        xbase::IdxFile::open(dir.file("BOTH.CDX"), false);
        FAIL() << "a CDX opened as IDX";
    } catch (const xbase::Error& e) {
        // A compound file opened as a single-order index is reported as not supported, not as
        // damage.
        EXPECT_EQ(e.kind(), xbase::ErrorKind::NotSupported);
    }
    try {
        xbase::CdxFile::open(dir.file("BOTH.IDX"), false);
        FAIL() << "an IDX opened as CDX";
    } catch (const xbase::Error& e) {
        // The other way round, the file is reported as corrupt, with a message that says why.
        EXPECT_EQ(e.kind(), xbase::ErrorKind::Corrupt);
        EXPECT_NE(std::string(e.what()).find("not a compound index"), std::string::npos) << e.what();
    }
}

}  // namespace

// An empty leaf whose parent key lies beyond the entries of the next leaf
// steers searches past them: a file found by fuzzing walked in order and
// passed the check, yet a seek missed an entry. The check now refuses it.
TEST(IdxFileTest, AParentKeyBeyondTheNextLeafIsDamage)
{
    testsupport::TempDir dir;
    const std::string path = dir.file("S.IDX");
    // The fixture is copied into the temporary directory, so the test works on its own copy.
    testsupport::writeFile(path, testsupport::readFile(testsupport::fixturePath("damaged/stale-separator.IDX")));
    auto idx = xbase::IdxFile::open(path, false);
    // As on any reopen, the key type must be set before the cursor compares keys.
    idx->setKeyType('C');
    auto cursor = idx->cursor();
    size_t entries = 0;
    for (bool on = cursor->first(); on; on = cursor->next())
        ++entries;
    EXPECT_EQ(entries, 35u);  // the walk alone cannot tell
    try {
        // Only the check finds the damage; it must throw rather than return a report.
        idx->verify();
        FAIL() << "the stale parent key was not seen";
    } catch (const xbase::Error& error) {
        EXPECT_EQ(error.kind(), xbase::ErrorKind::Corrupt);
        EXPECT_NE(std::string(error.what()).find("not after the parent's key of the page before"), std::string::npos)
            << error.what();
    }
}
