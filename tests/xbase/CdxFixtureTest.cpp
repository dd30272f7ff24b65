// The reference CDX files written by another engine: every tag's header,
// its key order forwards and backwards, seeks, and the page codec (each page
// decodes and encodes back to the same bytes).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "xbase/CdxFile.h"
#include "xbase/Error.h"
#include "xbase/index/IndexNode.h"

namespace {

using testsupport::fixturePath;
using testsupport::toCp1252;

// One tag as the JSON fixture describes it, with its entries in tag order, where keys[i] belongs
// with recnos[i].
struct ExpectedTag {
    std::string name;
    std::string expr;
    std::string forExpr;
    int keyLength = 0;
    char keyType = 0;
    bool unique = false;
    bool descending = false;
    std::vector<std::string> keys;  // padded to the key length
    std::vector<uint32_t> recnos;
};

// Reads "<name>.expected.json" from the fixtures and returns the tags in the order the JSON lists
// them. Text is turned into CP1252 bytes so that it compares byte for byte with what the CDX
// holds.
std::vector<ExpectedTag> expectedTags(const std::string& name)
{
    const QJsonDocument doc = testsupport::readJson(fixturePath("xbase/" + name + ".expected.json"));
    std::vector<ExpectedTag> tags;
    for (const QJsonValue& value : doc.object().value("tags").toArray()) {
        const QJsonObject t = value.toObject();
        ExpectedTag tag;
        tag.name = t.value("name").toString().toStdString();
        tag.expr = toCp1252(t.value("expr").toString());
        tag.forExpr = toCp1252(t.value("for").toString());
        tag.keyLength = t.value("keylen").toInt();
        // at(0) throws std::out_of_range if "keytype" is missing or empty, so a broken fixture
        // fails loudly.
        tag.keyType = t.value("keytype").toString().toStdString().at(0);
        tag.unique = t.value("unique").toBool();
        tag.descending = t.value("descend").toBool();
        for (const QJsonValue& key : t.value("keys").toArray()) {
            std::string bytes = toCp1252(key.toString());
            // resize pads with blanks for character keys and with zero bytes otherwise, and cuts
            // longer text. With keylen 10, "SMITH" becomes "SMITH" followed by five blanks.
            bytes.resize(static_cast<size_t>(tag.keyLength), tag.keyType == 'C' ? ' ' : '\0');
            tag.keys.push_back(bytes);
        }
        for (const QJsonValue& recno : t.value("recnos").toArray())
            tag.recnos.push_back(static_cast<uint32_t>(recno.toInt()));
        tags.push_back(std::move(tag));
    }
    return tags;
}

// Each test runs once per fixture base name, and cdxPath turns that name into "xbase/<name>.CDX".
class CdxFixtureTest : public ::testing::TestWithParam<const char*> {
protected:
    std::string cdxPath() const { return fixturePath(std::string("xbase/") + GetParam() + ".CDX"); }
};

TEST_P(CdxFixtureTest, TagsHaveTheExpectedHeadersAndOrders)
{
    const auto expected = expectedTags(GetParam());
    // Each reference file has 26 tags, so the expected list and the file must agree on that count
    // before they are indexed side by side.
    ASSERT_EQ(expected.size(), 26u);
    auto cdx = xbase::CdxFile::open(cdxPath(), false);
    ASSERT_EQ(cdx->tagCount(), 26);
    for (int i = 0; i < cdx->tagCount(); ++i) {
        const ExpectedTag& want = expected[static_cast<size_t>(i)];
        SCOPED_TRACE(want.name);
        const xbase::IndexTagInfo& info = cdx->tagInfo(i);
        EXPECT_EQ(info.name, want.name);
        EXPECT_EQ(info.keyExpression, want.expr);
        EXPECT_EQ(info.forExpression, want.forExpr);
        EXPECT_EQ(info.keyLength, want.keyLength);
        EXPECT_EQ(info.unique, want.unique);
        EXPECT_EQ(info.descending, want.descending);
        EXPECT_EQ(info.keyType, 0) << "the file does not record key types";
        // findTag must return the same position the loop is at, so the file's tag order is the
        // JSON's order.
        EXPECT_EQ(cdx->findTag(want.name), i);
        // The cursor is made only after this call, so key comparisons use the key type that the
        // JSON supplies and the file lacks.
        cdx->setKeyType(i, want.keyType);

        auto cursor = cdx->cursor(i);
        std::vector<std::string> keys;
        std::vector<uint32_t> recnos;
        for (bool on = cursor->first(); on; on = cursor->next()) {
            keys.emplace_back(cursor->key());
            recnos.push_back(cursor->recno());
        }
        EXPECT_EQ(recnos, want.recnos);
        EXPECT_EQ(keys, want.keys);

        std::vector<uint32_t> backwards;
        // Walking back from last() and reversing must give the forward order again, which checks
        // the prev links separately from the next links.
        for (bool on = cursor->last(); on; on = cursor->prev())
            backwards.push_back(cursor->recno());
        std::reverse(backwards.begin(), backwards.end());
        EXPECT_EQ(backwards, want.recnos);
    }
}

TEST_P(CdxFixtureTest, SeekFindsWhatABinarySearchOfTheExpectedKeysFinds)
{
    const auto expected = expectedTags(GetParam());
    auto cdx = xbase::CdxFile::open(cdxPath(), false);
    for (int i = 0; i < cdx->tagCount(); ++i) {
        const ExpectedTag& want = expected[static_cast<size_t>(i)];
        SCOPED_TRACE(want.name);
        cdx->setKeyType(i, want.keyType);
        auto cursor = cdx->cursor(i);
        // Every key, each key with its last byte raised and lowered, and
        // prefixes of several lengths.
        std::vector<std::string> probes;
        for (const std::string& key : want.keys) {
            probes.push_back(key);
            std::string up = key, down = key;
            // Raising the last byte makes a probe just above the key. For a key ending in a blank,
            // ' ' + 1 gives '!', and lowering it gives '\x1f'.
            up.back() = static_cast<char>(up.back() + 1);
            down.back() = static_cast<char>(down.back() - 1);
            probes.push_back(up);
            probes.push_back(down);
            // Prefixes of 1, 3 and half the key length; the guard drops lengths of 0 and
            // full-length copies.
            for (size_t len : {size_t{1}, size_t{3}, key.size() / 2})
                if (len > 0 && len < key.size())
                    probes.push_back(key.substr(0, len));
        }
        // Bytes compare as unsigned here, so all-0xff sorts after any key not made wholly of 0xff
        // bytes, and the seek normally runs off the end.
        probes.push_back(std::string(static_cast<size_t>(want.keyLength), '\xff'));
        // An empty probe matches every key's empty prefix, so it must land on the first entry.
        probes.push_back("");
        for (const std::string& probe : probes) {
            // A linear scan for the first key, in tag order, whose first probe.size() bytes are
            // not below the probe. It gives the same answer a binary search over the sorted keys
            // would.
            const auto at = std::find_if(want.keys.begin(), want.keys.end(), [&](const std::string& key) {
                return key.compare(0, probe.size(), probe) >= 0;
            });
            const bool on = cursor->seek(probe);
            ASSERT_EQ(on, at != want.keys.end()) << "probe \"" << probe << "\"";
            if (on) {
                const auto index = static_cast<size_t>(at - want.keys.begin());
                ASSERT_EQ(cursor->recno(), want.recnos[index]) << "probe \"" << probe << "\"";
                // keyStartsWith is true only when the found key's prefix equals the probe. A
                // raised probe lands on a later key, so it is usually false there.
                EXPECT_EQ(cursor->keyStartsWith(probe), want.keys[index].compare(0, probe.size(), probe) == 0);
            }
        }
        // An exact (key, recno) seek lands on that entry, wherever it is in a run of equal keys.
        for (size_t e = 0; e < want.keys.size(); e += 7) {
            ASSERT_TRUE(cursor->seek(want.keys[e], want.recnos[e]));
            EXPECT_EQ(cursor->recno(), want.recnos[e]);
            EXPECT_EQ(cursor->key(), want.keys[e]);
        }
    }
}

TEST_P(CdxFixtureTest, FileVerifiesAndEveryPageRoundTripsThroughTheCodec)
{
    const auto expected = expectedTags(GetParam());
    auto cdx = xbase::CdxFile::open(cdxPath(), false);
    for (int i = 0; i < cdx->tagCount(); ++i)
        cdx->setKeyType(i, expected[static_cast<size_t>(i)].keyType);
    // verify counts each order's entries and the directory's 26 tags, and reports pages that no
    // tree reaches.
    const xbase::IndexVerifyReport report = cdx->verify();
    ASSERT_EQ(report.orders.size(), 26u);
    for (size_t i = 0; i < report.orders.size(); ++i)
        EXPECT_EQ(report.orders[i].entries, expected[i].recnos.size());
    EXPECT_EQ(report.directory.entries, 26u);
    EXPECT_EQ(report.lostPages, 0u);

    // Decoding a page and encoding it again gives the bytes the other engine wrote.
    const std::string bytes = testsupport::readFile(cdxPath());
    const auto* file = reinterpret_cast<const uint8_t*>(bytes.data());
    // Reads four bytes at an offset through memcpy, so the read does not depend on alignment.
    auto le32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, file + at, 4);
        return v;
    };
    // (header offset, layout): the directory, then the tags in header order,
    // which is the order of the expected tags.
    std::vector<std::pair<uint32_t, xbase::IndexLayout>> trees{{0, {10, ' '}}};
    xbase::IndexNode directory;
    // The word at offset 0 of a tree header is its root page, as le32(header) also shows below.
    // The directory's root must be a single leaf.
    directory.decode(file + le32(0), le32(0), {10, ' '}, cdxPath());
    ASSERT_TRUE(directory.leaf);
    // The directory leaf's recnos are the tags' header offsets, and sorting them gives the header
    // order that lines up with the expected tags.
    std::vector<uint32_t> headers(directory.recnos.begin(), directory.recnos.end());
    std::sort(headers.begin(), headers.end());
    for (size_t i = 0; i < headers.size(); ++i)
        trees.push_back({headers[i], {expected[i].keyLength, expected[i].keyType == 'C' ? ' ' : '\0'}});
    int pagesChecked = 0;
    for (const auto& [header, layout] : trees) {
        // Depth-first walk from the tree's root; interior pages push their children.
        std::vector<uint32_t> stack{le32(header)};
        while (!stack.empty()) {
            const uint32_t page = stack.back();
            stack.pop_back();
            xbase::IndexNode node;
            node.decode(file + page, page, layout, cdxPath());
            std::array<uint8_t, 512> again{};
            // The page is encoded into a zeroed 512-byte buffer, and its bytes must equal the
            // file's page.
            node.encode(again.data());
            // Interior pages may keep stale bytes after their entries from
            // before a split; only the entries count there.
            const size_t meaningful =
                node.leaf ? 512 : 12 + node.recnos.size() * static_cast<size_t>(layout.keyLength + 8);
            ASSERT_EQ(0, std::memcmp(again.data(), file + page, meaningful)) << "page " << page;
            ++pagesChecked;
            if (!node.leaf)
                stack.insert(stack.end(), node.children.begin(), node.children.end());
        }
    }
    // Across the directory and 26 tag trees, more than 60 pages must have been checked.
    EXPECT_GT(pagesChecked, 60);
}

TEST_P(CdxFixtureTest, PagesOfTheOtherEngineTakeInsertsAndRemoves)
{
    // Entries go into pages as the other engine wrote them (in place, or by
    // splitting), and out of them; the file stays sound and reopens.
    const auto expected = expectedTags(GetParam());
    testsupport::TempDir dir;
    const std::string path = dir.file("COPY.CDX");
    // The work is done on a copy in a temporary folder, so the fixture itself is never written.
    testsupport::writeFile(path, testsupport::readFile(cdxPath()));
    // Per tag, an ordered set of (key, recno) pairs, seeded with the file's entries. The final
    // check expects the cursor to yield exactly this set's order.
    std::vector<std::set<std::pair<std::string, uint32_t>>> models(expected.size());
    {
        auto cdx = xbase::CdxFile::open(path, true);
        // A fixed seed makes the inserts the same on every run.
        std::mt19937 random(3);
        for (size_t t = 0; t < expected.size(); ++t) {
            const ExpectedTag& tag = expected[t];
            const int i = static_cast<int>(t);
            cdx->setKeyType(i, tag.keyType);
            for (size_t e = 0; e < tag.keys.size(); ++e)
                models[t].insert({tag.keys[e], tag.recnos[e]});
            for (uint32_t n = 0; n < 400; ++n) {
                // Starts from an existing key. Character keys longer than two bytes get a random
                // capital letter in the middle, so they land all over the tree. Other keys stay
                // duplicates, which lengthens runs of equal keys.
                std::string key = tag.keys[random() % tag.keys.size()];
                if (tag.keyType == 'C' && key.size() > 2)
                    key[key.size() / 2] = static_cast<char>('A' + random() % 26);
                // Record numbers 301 through 700, one for each insert.
                const uint32_t recno = 301 + n;
                ASSERT_TRUE(cdx->insert(i, key, recno));
                models[t].insert({key, recno});
            }
            // Removes every third original entry, at indexes 0, 3, 6 and so on.
            for (size_t e = 0; e < tag.keys.size(); e += 3) {
                ASSERT_TRUE(cdx->remove(i, tag.keys[e], tag.recnos[e]));
                models[t].erase({tag.keys[e], tag.recnos[e]});
            }
        }
        EXPECT_EQ(cdx->verify().lostPages, 0u);
        // flush runs before the writable handle goes out of scope, and the file is then reopened
        // read-only to compare with the models.
        cdx->flush();
    }
    auto cdx = xbase::CdxFile::open(path, false);
    for (size_t t = 0; t < expected.size(); ++t) {
        SCOPED_TRACE(expected[t].name);
        const int i = static_cast<int>(t);
        cdx->setKeyType(i, expected[t].keyType);
        std::vector<std::pair<std::string, uint32_t>> got;
        auto cursor = cdx->cursor(i);
        for (bool on = cursor->first(); on; on = cursor->next())
            got.emplace_back(std::string(cursor->key()), cursor->recno());
        const std::vector<std::pair<std::string, uint32_t>> want(models[t].begin(), models[t].end());
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(cdx->verify().lostPages, 0u);
}

// A file opened with false refuses an insert with InvalidArgument instead of changing it.
TEST_P(CdxFixtureTest, ReadOnlyFileRefusesChanges)
{
    auto cdx = xbase::CdxFile::open(cdxPath(), false);
    cdx->setKeyType(0, 'C');
    try {
        cdx->insert(0, std::string(60, 'A'), 1);
        FAIL() << "insert into a read-only index";
    } catch (const xbase::Error& e) {
        EXPECT_EQ(e.kind(), xbase::ErrorKind::InvalidArgument);
    }
}

// Three reference files, and every TEST_P above runs for each.
INSTANTIATE_TEST_SUITE_P(ReferenceFiles, CdxFixtureTest, ::testing::Values("ADDRREF", "ADDRBULK", "ADDRVFP"));

}  // namespace
