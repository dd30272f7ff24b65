// Records read ahead of a walk on a second thread: what a walk reads is
// always what the file holds, through changes made meanwhile (by the table
// or another program), the file growing, pack and zap, and a file cut short.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "TestSupport.h"
#include "xbase/DbfFile.h"
#include "xbase/Error.h"
#include "xbase/File.h"
#include "xbase/RecordReadAhead.h"
#include "xbase/Table.h"

namespace {

using testsupport::TempDir;
using xbase::DbfFile;
using xbase::FieldSpec;
using xbase::Table;

// Records of 4 KB, F0 numbering them, K a key in another order: a few
// thousand are more than the record cache holds, as read ahead requires.
std::string makeWideTable(const TempDir& dir, uint32_t count)
{
    const std::string path = dir.file("WIDE.DBF");
    std::vector<FieldSpec> fields{{"K", 'C', 10, 0}};
    for (int i = 0; i < 16; ++i)
        fields.push_back({"F" + std::to_string(i), 'C', 254, 0});
    Table::create(path, fields);
    auto table = Table::open(path);
    table->setBulkAppend(true);
    for (uint32_t r = 1; r <= count; ++r) {
        table->append();
        table->setString(0, std::to_string(r * 7919 % 10007));
        table->setString(1, "R" + std::to_string(r));
        table->setString(16, "R" + std::to_string(r));
        table->post();
    }
    table->setBulkAppend(false);
    return path;
}

std::vector<uint32_t> scrambled(uint32_t count, uint32_t seed)
{
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 1u);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    return order;
}

// The file's records as another reader sees them, model[r] for record r.
class RecordModel {
public:
    explicit RecordModel(const DbfFile& dbf) : dbf_(dbf) { reload(); }
    void reload()
    {
        xbase::File raw(dbf_.path(), xbase::File::Mode::ReadOnly);
        records_.assign(1, {});
        for (uint32_t r = 1; r <= dbf_.recordCount(); ++r) {
            std::string bytes(dbf_.recordLength(), '\0');
            raw.readExact(dbf_.headerLength() + uint64_t(r - 1) * dbf_.recordLength(), bytes.data(), bytes.size());
            records_.push_back(bytes);
        }
    }
    const std::string& operator[](uint32_t r) const { return records_.at(r); }

private:
    const DbfFile& dbf_;
    std::vector<std::string> records_;
};

// Reads records as a walk does: before each, lists what it reads next.
class Walk {
public:
    Walk(DbfFile& dbf, std::vector<uint32_t> order) : dbf_(dbf), order_(std::move(order)) {}
    // Reads the next record of the order; returns its number.
    uint32_t step()
    {
        if (const size_t room = dbf_.readAheadRoom()) {
            const size_t end = std::min(order_.size(), at_ + room);
            upcoming_.assign(order_.begin() + at_, order_.begin() + end);
            dbf_.readAhead(upcoming_);
        }
        const uint32_t r = order_.at(at_++);
        bytes_.assign(dbf_.record(r), dbf_.recordLength());
        return r;
    }
    const std::string& bytes() const { return bytes_; }
    bool done() const { return at_ == order_.size(); }
    uint32_t ahead(size_t n) const { return order_.at(at_ + n); }

private:
    DbfFile& dbf_;
    std::vector<uint32_t> order_;
    std::vector<uint32_t> upcoming_;
    size_t at_ = 0;
    std::string bytes_;
};

void expectWalkReads(DbfFile& dbf, const RecordModel& model, const std::vector<uint32_t>& order)
{
    Walk walk(dbf, order);
    while (!walk.done()) {
        const uint32_t r = walk.step();
        ASSERT_EQ(walk.bytes(), model[r]) << "record " << r;
    }
}

// Gives the second thread time to read what is scheduled, so that a change
// meets records already read (the results hold either way).
void letTheWorkerReadAhead()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void overwrite(const DbfFile& dbf, uint32_t recno, const std::string& text)
{
    xbase::File raw(dbf.path(), xbase::File::Mode::ReadWrite);
    raw.write(dbf.headerLength() + uint64_t(recno - 1) * dbf.recordLength() + 11, text.data(), text.size());
}

TEST(RecordReadAhead, WalksReadWhatTheFileHoldsThroughChanges)
{
    TempDir dir;
    const std::string path = makeWideTable(dir, 3000);
    DbfFile dbf(path, true);
    RecordModel model(dbf);
    ASSERT_GT(dbf.readAheadRoom(), 100u) << "this file is read ahead";
    EXPECT_FALSE(dbf.readAhead({10, 11, 12, 13, 14, 40})) << "records in file order are left to the window";
    expectWalkReads(dbf, model, scrambled(3000, 1));

    // Changed while read ahead: written through the file (the record just
    // read, and one scheduled), then by another program and forgotten.
    {
        Walk walk(dbf, scrambled(3000, 2));
        for (int i = 0; i < 100; ++i)
            walk.step();
        const uint32_t justRead = walk.step();
        const uint32_t scheduled = walk.ahead(20);
        letTheWorkerReadAhead();
        for (uint32_t r : {justRead, scheduled}) {
            std::string changed = model[r];
            changed.replace(11, 7, "CHANGED");
            dbf.writeRecord(r, changed.data());
        }
        model.reload();
        EXPECT_EQ(std::string(dbf.record(justRead), dbf.recordLength()), model[justRead]);
        auto walkOn = [&](int steps) {
            for (int i = 0; i < steps; ++i) {
                const uint32_t r = walk.step();
                ASSERT_EQ(walk.bytes(), model[r]) << "record " << r;
            }
        };
        walkOn(30);
        const uint32_t elsewhere = walk.ahead(10);
        letTheWorkerReadAhead();
        overwrite(dbf, elsewhere, "ELSEWHERE");
        dbf.forget(elsewhere);
        model.reload();
        walkOn(3000 - 131);
    }

    // The file grows where it held other bytes (a crash's leftovers): the
    // new records are read, never the leftovers, whether appended after
    // their numbers were read ahead or held back while scheduled.
    {
        const uint32_t n = dbf.recordCount();
        {
            xbase::File raw(path, xbase::File::Mode::ReadWrite);
            const std::string leftovers(size_t(dbf.recordLength()) * 12, 'L');
            raw.write(dbf.headerLength() + uint64_t(n) * dbf.recordLength(), leftovers.data(), leftovers.size());
        }
        auto fresh = [&](uint32_t r) {
            std::string bytes = model[1];
            bytes.replace(11, 4, std::to_string(r));  // four digits: the length stays
            return bytes;
        };
        auto expectRead = [&](uint32_t r) {
            EXPECT_EQ(std::string(dbf.record(r), dbf.recordLength()), fresh(r)) << "record " << r;
        };
        ASSERT_GT(dbf.readAheadRoom(), 0u);
        ASSERT_TRUE(dbf.readAhead({3, n + 1, 7, n + 2, 9}));
        letTheWorkerReadAhead();
        dbf.record(3);
        dbf.appendRecord(fresh(n + 1).data());
        dbf.appendRecord(fresh(n + 2).data());
        expectRead(n + 1);
        expectRead(n + 2);

        dbf.deferCount(true);
        for (uint32_t r = n + 3; r <= n + 10; ++r)
            dbf.appendRecord(fresh(r).data());
        const std::vector<uint32_t> heldBack{n + 5, n + 3, n + 9, n + 4, n + 10, n + 6, n + 8, n + 7};
        ASSERT_GT(dbf.readAheadRoom(), 0u);
        ASSERT_TRUE(dbf.readAhead(heldBack));
        letTheWorkerReadAhead();
        for (uint32_t r : heldBack)
            expectRead(r);
        dbf.deferCount(false);
        model.reload();
    }

    // Pack and zap cut the file: scheduled records past the end are gone,
    // and records written again under their numbers are read anew.
    {
        Walk walk(dbf, scrambled(dbf.recordCount(), 4));
        for (int i = 0; i < 100; ++i)
            walk.step();
        letTheWorkerReadAhead();
        std::vector<uint32_t> past;
        for (size_t n = 0; n < 200; ++n)
            if (walk.ahead(n) > 1500 && walk.ahead(n) <= 2500)
                past.push_back(walk.ahead(n));
        dbf.truncateRecords(1500);
        for (uint32_t r : past) {
            EXPECT_THROW(dbf.record(r), xbase::Error) << r;
        }
        std::string reborn = model[1];
        reborn.replace(11, 8, "REBORN  ");
        for (int i = 0; i < 1000; ++i)
            dbf.appendRecord(reborn.data());
        model.reload();
        for (uint32_t r : past)
            ASSERT_EQ(std::string(dbf.record(r), dbf.recordLength()), model[r]) << r;
    }
    expectWalkReads(dbf, model, scrambled(2500, 5));
}

// The ring itself, on a small file of 200 records of 500 bytes after a
// 32-byte header: it gives what was scheduled, in order, and nothing else.
TEST(RecordReadAhead, TakesWhatWasScheduledAndNothingElse)
{
    TempDir dir;
    const std::string path = dir.file("RING.DAT");
    std::string bytes(32, 'H');
    for (uint32_t r = 1; r <= 200; ++r) {
        std::string record(500, static_cast<char>('a' + r % 26));
        record.replace(0, 4, std::to_string(1000 + r));
        bytes += record;
    }
    testsupport::writeFile(path, bytes);
    xbase::File file(path, xbase::File::Mode::ReadOnly);
    xbase::RecordReadAhead ahead(file.descriptor(), 32, 500);
    auto is = [&](const char* got, uint32_t r) {
        return got != nullptr && std::string(got, 500) == bytes.substr(32 + size_t(r - 1) * 500, 500);
    };
    auto schedule = [&](std::vector<uint32_t> recnos) { ahead.schedule(recnos.data(), recnos.size()); };

    schedule({5, 9, 2, 7});
    EXPECT_TRUE(is(ahead.take(5), 5));
    EXPECT_TRUE(is(ahead.take(5), 5)) << "the record taken last, again";
    EXPECT_TRUE(is(ahead.take(2), 2)) << "9 passed over";
    EXPECT_EQ(ahead.take(9), nullptr) << "passed over: not given back";
    EXPECT_EQ(ahead.pending(), 0u) << "a record not in the schedule drops it";

    schedule({20, 30, 40});
    EXPECT_TRUE(is(ahead.take(20), 20));
    schedule({30, 40, 50, 60});  // goes on from where the walk is
    EXPECT_EQ(ahead.pending(), 4u);
    for (uint32_t r : {30u, 40u, 50u, 60u})
        EXPECT_TRUE(is(ahead.take(r), r)) << r;
    schedule({70, 80});
    schedule({90, 100});  // the walk went elsewhere: starts again
    EXPECT_EQ(ahead.pending(), 2u);
    EXPECT_TRUE(is(ahead.take(90), 90));

    // A full ring refilled keeps the record taken last.
    std::vector<uint32_t> many;
    for (size_t i = 0; i < ahead.capacity() + 500; ++i)
        many.push_back(1 + static_cast<uint32_t>(i * 7 % 200));
    ahead.schedule(many.data(), many.size());
    EXPECT_EQ(ahead.pending(), ahead.capacity());
    for (size_t i = 0; i < 600; ++i) {
        ASSERT_TRUE(is(ahead.take(many[i]), many[i])) << i;
        ahead.schedule(many.data() + i + 1, many.size() - i - 1);
        ASSERT_TRUE(is(ahead.take(many[i]), many[i])) << i;
    }

    // A record past the end of the file is not made up; the walk goes on.
    schedule({199, 250, 3});
    EXPECT_TRUE(is(ahead.take(199), 199));
    EXPECT_EQ(ahead.take(250), nullptr);
    EXPECT_TRUE(is(ahead.take(3), 3));

    // Without a descriptor nothing is scheduled.
    xbase::RecordReadAhead none(-1, 32, 500);
    EXPECT_EQ(none.capacity(), 0u);
    std::vector<uint32_t> one{1};
    none.schedule(one.data(), one.size());
    EXPECT_EQ(none.take(1), nullptr);
}

// Another program cuts the file short under a walk: the records it lost
// are reported, never made up.
TEST(RecordReadAhead, AFileCutShortIsReportedNotGuessed)
{
    TempDir dir;
    const std::string path = makeWideTable(dir, 3000);
    DbfFile dbf(path, false);
    const std::vector<uint32_t> order = scrambled(3000, 6);
    Walk walk(dbf, order);
    for (int i = 0; i < 10; ++i)
        walk.step();
    const auto pastTheCut = std::count_if(order.begin() + 10, order.end(), [](uint32_t r) { return r > 1000; });
    {
        xbase::File raw(path, xbase::File::Mode::ReadWrite);
        raw.truncate(dbf.headerLength() + uint64_t(1000) * dbf.recordLength());
    }
    dbf.forgetAll();
    int lost = 0;
    while (!walk.done()) {
        try {
            const uint32_t r = walk.step();
            EXPECT_LE(r, 1000u);
        } catch (const xbase::Error& e) {
            EXPECT_EQ(e.kind(), xbase::ErrorKind::Corrupt) << e.what();
            ++lost;
        }
    }
    EXPECT_EQ(lost, pastTheCut) << "every record past the cut, none before it";
}

// A walk in an index order through the table: fields and delete marks,
// deleted records shown and hidden, ascending and descending, and a record
// edited in the middle of the walk.
TEST(RecordReadAhead, TableWalksInKeyOrderSeeEveryChange)
{
    TempDir dir;
    const std::string path = makeWideTable(dir, 3000);
    auto table = Table::open(path);
    table->createTag("K", "K");
    xbase::IndexTagInfo down;
    down.name = "KDOWN";
    down.keyExpression = "K";
    down.descending = true;
    table->createTags({down});
    auto deleted = [](uint32_t r) { return r % 9 == 5; };
    for (uint32_t r = 5; r <= 3000; r += 9) {
        ASSERT_TRUE(table->go(r));
        table->deleteRecord();
    }
    // The keys are distinct: the order is the records sorted by key.
    auto keyOrder = [&](bool showDeleted, bool descending) {
        std::vector<std::pair<std::string, uint32_t>> keys;
        for (uint32_t r = 1; r <= 3000; ++r) {
            std::string key = std::to_string(r * 7919 % 10007);
            if (showDeleted || !deleted(r))
                keys.emplace_back(key + std::string(10 - key.size(), ' '), r);
        }
        std::sort(keys.begin(), keys.end());
        if (descending)
            std::reverse(keys.begin(), keys.end());
        std::vector<uint32_t> order;
        for (const auto& k : keys)
            order.push_back(k.second);
        return order;
    };
    std::map<uint32_t, std::string> edited;  // F0 of the records edited during the walks
    for (const char* tag : {"K", "KDOWN"}) {
        table->setOrder(std::string_view(tag));
        for (bool showDeleted : {true, false}) {
            table->setShowDeleted(showDeleted);
            std::vector<uint32_t> seen;
            for (bool on = table->first(); on; on = table->next()) {
                const uint32_t r = table->recno();
                seen.push_back(r);
                const std::string f0 = edited.count(r) ? edited[r] : "R" + std::to_string(r);
                ASSERT_EQ(table->getString(1), f0) << tag << " " << r;
                ASSERT_EQ(table->getString(16), "R" + std::to_string(r)) << tag << " " << r;
                ASSERT_EQ(table->deleted(), deleted(r)) << tag << " " << r;
                if (seen.size() == 500 && edited.empty()) {
                    // A record the walk has read ahead, edited; the walk goes on.
                    const uint32_t ahead = keyOrder(showDeleted, false).at(520);
                    ASSERT_TRUE(table->go(ahead));
                    table->edit();
                    table->setString(1, edited[ahead] = "EDITED AHEAD");
                    table->post();
                    ASSERT_TRUE(table->go(r));
                }
                if (seen.size() == 700 && edited.size() == 1) {
                    // The record just read, edited and read again.
                    table->edit();
                    table->setString(1, edited[r] = "EDITED HERE");
                    table->post();
                    ASSERT_TRUE(table->go(r));
                    ASSERT_EQ(table->getString(1), "EDITED HERE");
                }
            }
            EXPECT_EQ(seen, keyOrder(showDeleted, tag == std::string("KDOWN"))) << tag << showDeleted;
        }
    }
}

}  // namespace
