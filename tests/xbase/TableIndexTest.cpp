// Index orders through the table: the production CDX opened with the table,
// ordered navigation, seek, maintenance as records change, standalone IDX
// orders, pack and zap — always checked against a fresh build of the keys.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "TestSupport.h"
#include "xbase/Error.h"
#include "xbase/File.h"
#include "xbase/Table.h"

using namespace testsupport;
using xbase::Error;
using xbase::ErrorKind;
using xbase::FieldSpec;
using xbase::OpenMode;
using xbase::Table;

namespace {

std::vector<uint32_t> walk(Table& table)
{
    std::vector<uint32_t> recnos;
    for (bool more = table.first(); more; more = table.next())
        recnos.push_back(table.recno());
    return recnos;
}

std::vector<uint32_t> walkBack(Table& table)
{
    std::vector<uint32_t> recnos;
    for (bool more = table.last(); more; more = table.prev())
        recnos.push_back(table.recno());
    std::reverse(recnos.begin(), recnos.end());
    return recnos;
}

class FixtureTags : public ::testing::TestWithParam<const char*> {};

// Every tag walks in the reference order, forwards and backwards, with
// delete-marked records shown; and stays right after changes made here.
TEST_P(FixtureTags, WalkInTheReferenceOrderAndStaySoundAfterChanges)
{
    const std::string name = GetParam();
    QJsonObject expected = readJson(fixturePath("xbase/" + name + ".expected.json")).object();
    TempDir dir;
    auto table = Table::open(copyFixtureTable(name, dir));
    ASSERT_EQ(table->indexProblem(), "");
    table->setShowDeleted(true);
    QJsonArray tags = expected["tags"].toArray();
    ASSERT_EQ(table->tagCount(), tags.size());
    for (const auto& value : tags) {
        QJsonObject tag = value.toObject();
        const std::string tagName = tag["name"].toString().toStdString();
        SCOPED_TRACE(tagName);
        int ordinal = table->tagOrdinal(tagName);
        ASSERT_EQ(ordinal, tag["ordinal"].toInt());
        EXPECT_EQ(table->tagInfo(ordinal).keyExpression, tag["expr"].toString().toStdString());
        EXPECT_EQ(table->tagInfo(ordinal).keyLength, tag["keylen"].toInt());
        std::vector<uint32_t> order;
        for (const auto& r : tag["recnos"].toArray())
            order.push_back(static_cast<uint32_t>(r.toInt()));
        table->setOrder(ordinal);
        EXPECT_EQ(walk(*table), order);
        EXPECT_EQ(walkBack(*table), order);
    }
    EXPECT_EQ(table->tagOrdinal("nosuch"), 0);
    EXPECT_TRUE(table->checkIndexes().empty());

    // Changes through the engine keep every tag equal to a fresh build.
    table->setOrder("LNAME");
    table->go(5);
    table->edit();
    table->setString(table->fieldIndex("LNAME"), "Aardvark");
    table->setString(table->fieldIndex("STATE"), "ZZ");
    table->post();
    table->go(7);
    table->deleteRecord();
    table->go(8);
    table->edit();
    table->setLogical(table->fieldIndex("ISDEL"), true);
    table->post();
    table->append();
    table->setString(table->fieldIndex("LNAME"), "Zimmer");
    table->post();
    EXPECT_EQ(table->checkIndexes(), std::vector<std::string>{});
    EXPECT_TRUE(table->seek("AARDVARK"));
    EXPECT_EQ(table->recno(), 5u);
    EXPECT_TRUE(table->seek("ZIMMER"));
    EXPECT_EQ(table->recno(), 301u);
}

INSTANTIATE_TEST_SUITE_P(Reference, FixtureTags, ::testing::Values("ADDRREF", "ADDRBULK", "ADDRVFP"));

const std::vector<FieldSpec> kFields = {{"LNAME", 'C', 10, 0}, {"CITY", 'C', 8, 0}, {"ISDEL", 'L', 1, 0}, {"NOTES", 'M', 10, 0}};

std::unique_ptr<Table> makeTable(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& rows)
{
    const std::string path = dir.file("T.DBF");
    Table::create(path, kFields);
    auto table = Table::open(path);
    EXPECT_GT(table->createTag("LNAME", "UPPER(LNAME)"), 0);
    EXPECT_GT(table->createTag("CITY", "UPPER(CITY+LNAME)"), 0);
    EXPECT_GT(table->createTag("DELETED", "DELETED()"), 0);
    EXPECT_GT(table->createTag("NOTISDEL", "!ISDEL"), 0);
    for (const auto& [lname, city] : rows) {
        table->append();
        table->setString(0, lname);
        table->setString(1, city);
        table->post();
    }
    table->setOrder(0);
    return table;
}

TEST(TableSeek, ExactSoftAndHiddenRecords)
{
    TempDir dir;
    auto table = makeTable(dir, {{"Smith", "Boston"}, {"Smithers", "Austin"}, {"Adams", "Denver"},
                                 {"smith", "Chicago"}, {"Young", "Austin"}});
    table->setOrder("LNAME");  // ADAMS 3, SMITH 1, SMITH 4, SMITHERS 2, YOUNG 5
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{3, 1, 4, 2, 5}));

    struct Case {
        std::string key;
        bool exact, soft;
        bool found;
        uint32_t recno;  // 0: at the end
    };
    const std::vector<Case> cases = {
        {"SMI", false, false, true, 1},
        {"SMITHE", false, false, true, 2},
        {"SMITH", true, false, true, 1},
        {"SMITHE", true, false, false, 0},
        {"SMITHE", true, true, false, 2},   // next greater key: SMITHERS (blank sorts low)
        {"SMITHS", true, true, false, 5},   // next greater key: YOUNG
        {"B", false, false, false, 0},
        {"B", false, true, false, 1},
        {"ZZZ", false, true, false, 0},     // nothing greater: the end
        {"", false, false, true, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + (c.exact ? " exact" : "") + (c.soft ? " soft" : ""));
        table->setExact(c.exact);
        table->setSoftSeek(c.soft);
        EXPECT_EQ(table->seek(c.key), c.found);
        if (c.recno) {
            EXPECT_EQ(table->recno(), c.recno);
        } else {
            EXPECT_TRUE(table->eof());
            EXPECT_EQ(table->recno(), 6u);
        }
    }
    table->setExact(false);
    table->setSoftSeek(false);

    // A seek never lands on a hidden record: it moves on in key order.
    table->go(1);
    table->deleteRecord();
    EXPECT_TRUE(table->seek("SMITH"));
    EXPECT_EQ(table->recno(), 4u);
    table->setQuery("UPPER(CITY) <> 'CHICAGO'");
    EXPECT_TRUE(table->seek("SMITH"));
    EXPECT_EQ(table->recno(), 2u);  // SMITHERS still begins with SMITH
    table->setQuery("");

    table->setOrder(0);
    EXPECT_THROW(table->seek("X"), Error);
}

// Dates, numbers and logicals are typed as text and found by value in
// orders that store them as numbers and flags.
TEST(TableSeek, DatesNumbersAndLogicalsByValue)
{
    TempDir dir;
    const std::string path = dir.file("V.DBF");
    Table::create(path, {{"BORN", 'D', 8, 0}, {"SCORE", 'N', 6, 2}, {"OK", 'L', 1, 0}});
    auto table = Table::open(path);
    const std::vector<std::vector<const char*>> rows = {
        {"19981010", "12.5", "T"}, {"", "-3", "F"}, {"20000229", "100", "T"}, {"19700101", "0.25", "F"}};
    for (const auto& row : rows) {
        table->append();
        for (int i = 0; i < 3; ++i)
            table->setString(i, row[static_cast<size_t>(i)]);
        table->post();
    }
    table->createTag("BORN", "BORN");
    table->createTag("SCORE", "SCORE");
    table->createTag("OK", "OK");

    struct Case {
        const char* tag;
        const char* key;
        bool soft;
        bool found;
        uint32_t recno;  // 0: end of file
    };
    const std::vector<Case> cases = {
        {"BORN", "19981010", false, true, 1},  {"BORN", "20000229", false, true, 3},
        {"BORN", "", false, true, 2},          {"BORN", "        ", false, true, 2},
        {"BORN", "19990101", false, false, 0}, {"BORN", "19990101", true, false, 3},
        {"BORN", "1998", false, false, 0},     {"BORN", "not a date", true, false, 0},
        {"SCORE", "12.5", false, true, 1},     {"SCORE", " 12.50 ", false, true, 1},
        {"SCORE", "-3", false, true, 2},       {"SCORE", "13", true, false, 3},
        {"SCORE", "12", false, false, 0},      {"SCORE", "12x", false, false, 0},
        {"OK", "T", false, true, 1},           {"OK", "n", false, true, 2},
        {"OK", "?", false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " '" + c.key + "'" + (c.soft ? " soft" : ""));
        table->setOrder(c.tag);
        table->setSoftSeek(c.soft);
        EXPECT_EQ(table->seek(c.key), c.found);
        EXPECT_EQ(table->eof() ? 0u : table->recno(), c.recno);
    }
}

TEST(TableOrder, GoPositionsInTheOrderAndChangedKeysMove)
{
    TempDir dir;
    auto table = makeTable(dir, {{"Cole", "Reno"}, {"Able", "Waco"}, {"Baker", "Erie"}, {"Dunn", "Ames"}});
    table->setOrder("LNAME");  // ABLE 2, BAKER 3, COLE 1, DUNN 4
    EXPECT_TRUE(table->go(3));
    EXPECT_TRUE(table->next());
    EXPECT_EQ(table->recno(), 1u);
    EXPECT_TRUE(table->prev());
    EXPECT_EQ(table->recno(), 3u);

    // The current record's key changes: it moves, and navigation goes on from its new place.
    table->edit();
    table->setString(0, "Zeta");
    table->post();
    EXPECT_EQ(table->recno(), 3u);
    EXPECT_FALSE(table->next());
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{2, 1, 4, 3}));

    // A record hidden by the query while current: next goes on from its place in key order.
    table->setQuery("!ISDEL");
    table->go(1);
    table->edit();
    table->setLogical(2, true);
    table->post();
    EXPECT_TRUE(table->next());
    EXPECT_EQ(table->recno(), 4u);
    EXPECT_FALSE(table->go(1));  // hidden: moves on in key order
    EXPECT_EQ(table->recno(), 4u);

    // The order survives the delete mark: the DELETED() tag follows it.
    table->setQuery("");
    table->go(2);
    table->deleteRecord();
    table->setShowDeleted(true);
    table->setOrder("DELETED");
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{1, 3, 4, 2}));
    table->go(2);
    table->recall();
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{1, 2, 3, 4}));
    EXPECT_TRUE(table->checkIndexes().empty());
}

// orderFraction tells where the current record lies in its order: exactly
// in record order, within a tenth of the true place in an index of
// several levels filled by single inserts, ascending and descending, and 0
// with no current record.
TEST(TableOrder, FractionFollowsThePlaceInTheOrder)
{
    TempDir dir;
    const std::string path = dir.file("F.DBF");
    Table::create(path, kFields);
    auto table = Table::open(path);
    EXPECT_EQ(table->orderFraction(), 0.0);  // empty
    table->createTags({{"LNAME", "UPPER(LNAME)", "", 0, 0, false, false},
                       {"LDESC", "UPPER(LNAME)", "", 0, 0, false, true}});
    std::mt19937 random(7);
    const uint32_t count = 6000;  // leaves under two levels of interior pages
    for (uint32_t i = 0; i < count; ++i) {
        table->append();
        table->setString(0, "N" + std::to_string(random() % 100000));
        table->post();
    }
    for (const char* order : {"", "LNAME", "LDESC"}) {
        SCOPED_TRACE(order);
        if (*order)
            table->setOrder(std::string_view(order));
        else
            table->setOrder(0);
        double worst = 0;
        uint32_t place = 0;
        for (bool more = table->first(); more; more = table->next(), ++place) {
            const double truth = static_cast<double>(place) / (count - 1);
            worst = std::max(worst, std::abs(table->orderFraction() - truth));
        }
        EXPECT_EQ(place, count);
        EXPECT_LT(worst, *order ? 0.1 : 1e-12);  // pages filled unevenly by inserts
        table->last();
        EXPECT_GT(table->orderFraction(), 0.95);
        table->next();  // off the end: no current record
        EXPECT_EQ(table->orderFraction(), 0.0);
    }
}

// Random appends, edits, deletes, recalls and packs, with the tags checked
// against a fresh build of their keys after every step.
// Random appends, edits, marks and packs, checked against the records. In
// bulk mode the keys of appended records are gathered and go into the tags
// in sorted batches: every read of an order in between (a check, a seek)
// and every edit must see them.
TEST(TableOrder, ModelOfRandomChangesStaysSound)
{
    for (bool bulk : {false, true}) {
        TempDir dir;
        auto table = makeTable(dir, {});
        // Built together in one pass: a FOR condition, a descending order.
        xbase::IndexTagInfo liveCities{"LIVE", "CITY", "!ISDEL", 0, 0, false, true};
        xbase::IndexTagInfo byName{"BYNAME", "LNAME+CITY", "", 0, 0, false, false};
        table->createTags({liveCities, byName});
        table->setOrder(0);
        std::mt19937 random(7);
        const char* names[] = {"Ann", "Bob", "Cy", "Dee", "Eve", "Fay", "Gus"};
        table->setBulkAppend(bulk);
        for (int step = 0; step < 600; ++step) {
            const int action = static_cast<int>(random() % 10);
            const uint32_t count = table->recordCount();
            if (action < 5 || count == 0) {
                for (int i = bulk ? 20 : 1; i > 0; --i) {
                    table->append();
                    table->setString(0, names[random() % 7]);
                    table->setString(1, names[random() % 7] + std::to_string(random() % 50));
                    table->post();
                }
            } else if (action < 8) {
                table->setShowDeleted(true);
                table->go(1 + static_cast<uint32_t>(random() % count));
                table->edit();
                table->setString(random() % 2 ? 0 : 1, names[random() % 7]);
                table->setLogical(2, random() % 2 == 0);
                table->post();
            } else if (action == 8) {
                table->setShowDeleted(true);
                table->go(1 + static_cast<uint32_t>(random() % count));
                table->deleted() ? table->recall() : table->deleteRecord();
            } else if (step % 50 == 9) {
                table->pack();
                table->setBulkAppend(bulk);
            }
            table->setShowDeleted(false);
            if (action < 5 && step % 5 == 0) {
                // The record just appended is found in an order at once.
                const uint32_t last = table->recordCount();
                table->setShowDeleted(true);
                ASSERT_TRUE(table->go(last));
                std::string key = table->getString(1);
                std::transform(key.begin(), key.end(), key.begin(), ::toupper);
                table->setOrder("CITY");
                table->setExact(false);
                ASSERT_TRUE(table->seek(key)) << key;
                table->setOrder(0);
                table->setShowDeleted(false);
            }
            if (step % 25 == 0 || action == 9) {
                auto faults = table->checkIndexes();
                ASSERT_TRUE(faults.empty()) << (bulk ? "bulk, " : "") << "step " << step << ": " << faults.front();
            }
        }
        table->setBulkAppend(false);
        EXPECT_TRUE(table->checkIndexes().empty());
        table.reset();
        table = Table::open(dir.file("T.DBF"));
        EXPECT_EQ(table->indexProblem(), "");
        EXPECT_TRUE(table->checkIndexes().empty());
    }
}

TEST(TableIndexFiles, MissingOrDamagedCdxLeavesTheTableUsable)
{
    TempDir dir;
    {
        auto table = makeTable(dir, {{"Able", "Waco"}});
        EXPECT_EQ(table->indexFileName(1), dir.file("T.CDX"));
        EXPECT_EQ(table->indexFileName(0), "");
        table->closeIndexes();
        EXPECT_EQ(table->tagCount(), 0);
        std::filesystem::remove(dir.file("T.CDX"));
        EXPECT_EQ(table->tagOrdinal("LNAME"), 0);
        EXPECT_GT(table->createTag("LNAME", "UPPER(LNAME)"), 0);
    }
    // Found regardless of letter case.
    std::filesystem::rename(dir.file("T.CDX"), dir.file("t.cdx"));
    EXPECT_EQ(Table::open(dir.file("T.DBF"))->tagOrdinal("lname"), 1);
    std::filesystem::remove(dir.file("t.cdx"));
    EXPECT_EQ(Table::open(dir.file("T.DBF"))->tagCount(), 0);

    writeFile(dir.file("T.CDX"), std::string(1024, '\xEE'));
    auto table = Table::open(dir.file("T.DBF"));
    EXPECT_EQ(table->tagCount(), 0);
    EXPECT_NE(table->indexProblem(), "");
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{1}));

    EXPECT_THROW(table->createTag("BAD", "NOSUCH"), Error);
    EXPECT_THROW(table->createTag("BAD", "UPPER(LNAME"), Error);
}

// A build gathers the keys of its tags in one pass over the table, shared
// by two threads (tags keyed on a memo stay on one): every tag walks in the
// order its keys give, whichever thread made it, and a file cut short under
// the build is reported, with the old index kept.
TEST(TableIndexFiles, TagsBuiltInASharedPassFollowTheirKeys)
{
    TempDir dir;
    const std::string path = dir.file("SHARED.DBF");
    Table::create(path, {{"NAME", 'C', 12, 0}, {"CITY", 'C', 10, 0}, {"FLAG", 'L', 1, 0}, {"NOTES", 'M', 10, 0}});
    auto table = Table::open(path);
    const char* cities[] = {"Waco", "Austin", "Paris", "Lyon", "Zug"};
    std::mt19937 random(7);
    struct Row {
        std::string name, city, notes;
        bool flag;
    };
    std::vector<Row> rows(1);  // rows[r] for record r
    table->setBulkAppend(true);
    for (int i = 0; i < 4000; ++i) {
        Row row{"N" + std::to_string(random() % 100000), cities[random() % 5], "memo " + std::to_string(random() % 9),
                random() % 3 == 0};
        table->append();
        table->setString(0, row.name);
        table->setString(1, row.city);
        table->setLogical(2, row.flag);
        table->setMemo(3, row.notes);
        table->post();
        rows.push_back(row);
    }
    table->setBulkAppend(false);
    auto padded = [](std::string text, size_t width) { return text + std::string(width - text.size(), ' '); };
    using Key = std::function<std::string(const Row&)>;
    struct Tag {
        const char* name;
        const char* expression;
        const char* condition;
        Key key;
    };
    const std::vector<Tag> tags = {
        {"NAME", "NAME", "", [&](const Row& r) { return padded(r.name, 12); }},
        {"CITY", "CITY", "", [&](const Row& r) { return padded(r.city, 10); }},
        {"CITYNAME", "CITY+NAME", "", [&](const Row& r) { return padded(r.city, 10) + padded(r.name, 12); }},
        {"NOTES", "LEFT(NOTES,6)", "", [&](const Row& r) { return r.notes.substr(0, 6); }},
        {"FLAGGED", "CITY", "FLAG", [&](const Row& r) { return r.flag ? padded(r.city, 10) : std::string(); }},
        {"UPNAME", "UPPER(NAME)", "", [&](const Row& r) { return padded(r.name, 12); }},
    };
    std::vector<xbase::IndexTagInfo> infos;
    for (const Tag& tag : tags) {
        xbase::IndexTagInfo info;
        info.name = tag.name;
        info.keyExpression = tag.expression;
        info.forExpression = tag.condition;
        infos.push_back(info);
    }
    table->rebuildIndex(infos);
    for (const Tag& tag : tags) {
        std::vector<std::pair<std::string, uint32_t>> expected;
        for (uint32_t r = 1; r < rows.size(); ++r)
            if (*tag.condition == 0 || rows[r].flag)
                expected.emplace_back(tag.key(rows[r]), r);
        std::sort(expected.begin(), expected.end());
        std::vector<uint32_t> order;
        for (const auto& e : expected)
            order.push_back(e.second);
        table->setOrder(std::string_view(tag.name));
        EXPECT_EQ(walk(*table), order) << tag.name;
    }
    EXPECT_EQ(table->checkIndexes(), std::vector<std::string>{});

    // Another program cuts the table short: the build fails, the index stays.
    const std::string index = readFile(dir.file("SHARED.CDX"));
    {
        xbase::File raw(path, xbase::File::Mode::ReadWrite);
        raw.truncate(table->dbf().headerLength() + uint64_t(1000) * table->dbf().recordLength());
    }
    try {
        table->rebuildIndex(infos);
        ADD_FAILURE() << "built on a file cut short";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Corrupt) << e.what();
    }
    EXPECT_EQ(table->tagCount(), static_cast<int>(tags.size()));
    EXPECT_TRUE(readFile(dir.file("SHARED.CDX")) == index);
}

TEST(TableIndexFiles, StandaloneIndexShowsOnlyTheRecordsPutInIt)
{
    TempDir dir;
    auto table = makeTable(dir, {{"Cole", "Reno"}, {"Able", "Waco"}, {"Baker", "Erie"}, {"Dunn", "Ames"}});
    int found = table->createStandaloneIndex(dir.file("_chkdup.idx"), "UPPER(LNAME)");
    EXPECT_EQ(found, table->tagCount());
    for (uint32_t r : {4u, 1u}) {
        table->go(r);
        table->addKey(found);
        table->addKey(found);  // a second time does not duplicate it
    }
    table->setOrder(found);
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{1, 4}));
    table->go(4);
    table->edit();
    table->setString(0, "Adams");  // the key moves inside the index
    table->post();
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{4, 1}));
    EXPECT_EQ(table->indexFileName(found), dir.file("_chkdup.idx"));
    table->closeStandaloneIndex(found);
    EXPECT_EQ(table->order(), 0);
    std::filesystem::remove(dir.file("_chkdup.idx"));
    EXPECT_TRUE(table->checkIndexes().empty());
}

TEST(TableIndexFiles, PackAndZapKeepTheIndexInStep)
{
    TempDir dir;
    auto table = makeTable(dir, {{"Cole", "Reno"}, {"Able", "Waco"}, {"Baker", "Erie"}, {"Dunn", "Ames"}});
    table->setOrder("LNAME");
    table->go(2);
    table->deleteRecord();
    table->pack();
    EXPECT_EQ(table->order(), table->tagOrdinal("LNAME"));
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{2, 1, 3}));  // BAKER COLE DUNN
    EXPECT_TRUE(table->checkIndexes().empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("T.DBF.pack-cdx")));
    table->zap();
    EXPECT_TRUE(walk(*table).empty());
    EXPECT_TRUE(table->checkIndexes().empty());
    table->append();
    table->setString(0, "New");
    table->post();
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{1}));
}

// Index changes made in quick succession are held and written together; a
// marker beside the CDX says so, and a crash while they are held leaves the
// index reported for a rebuild instead of silently behind the records.
TEST(TableIndexFiles, HeldChangesAreMarkedAndACrashAsksForARebuild)
{
    TempDir dir;
    const std::string marker = dir.file("T.CDX.pending");
    auto table = makeTable(dir, {});
    auto post = [&table](const std::string& name) {
        table->append();
        table->setString(0, name);
        table->post();
    };
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    post("Cole");
    EXPECT_FALSE(std::filesystem::exists(marker)) << "a change after a pause is written at once";
    size_t posts = 1;
    for (; posts < 1000 && !std::filesystem::exists(marker); ++posts)
        post("Able" + std::to_string(posts));
    EXPECT_TRUE(std::filesystem::exists(marker)) << "changes right after a write are held";
    table->setOrder("LNAME");
    EXPECT_EQ(walk(*table).size(), posts);  // held changes are seen all the same
    table->flush();
    EXPECT_FALSE(std::filesystem::exists(marker));
    table.reset();

    pid_t child = fork();
    if (child == 0) {
        auto t = Table::open(dir.file("T.DBF"));
        for (int i = 0; i < 1000 && !std::filesystem::exists(marker); ++i) {
            t->append();
            t->setString(0, "Lost" + std::to_string(i));
            t->post();
        }
        _exit(std::filesystem::exists(marker) ? 0 : 1);  // a crash, changes held
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    table = Table::open(dir.file("T.DBF"));
    EXPECT_NE(table->indexProblem().find("rebuilt"), std::string::npos) << table->indexProblem();
    EXPECT_EQ(table->tagCount(), 0);
    EXPECT_GE(table->recordCount(), 3u);  // the records are all there
    table->closeIndexes();
    std::filesystem::remove(dir.file("T.CDX"));
    table->createTag("LNAME", "UPPER(LNAME)");
    EXPECT_FALSE(std::filesystem::exists(marker));
    const uint32_t count = table->recordCount();
    table.reset();
    table = Table::open(dir.file("T.DBF"));
    EXPECT_EQ(table->indexProblem(), "");
    table->setOrder("LNAME");
    EXPECT_EQ(walk(*table).size(), count);
    EXPECT_TRUE(table->checkIndexes().empty());
}

}  // namespace
