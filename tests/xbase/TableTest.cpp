// The table engine on files it writes: creation, editing, memos, the cursor
// under the query and the delete mark, locks, and whole-table operations.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "TestSupport.h"
#include "xbase/Error.h"
#include "xbase/File.h"
#include "xbase/MemoFile.h"
#include "xbase/FileReplacement.h"
#include "xbase/Table.h"

using namespace testsupport;
using xbase::EditState;
using xbase::Error;
using xbase::ErrorKind;
using xbase::FieldSpec;
using xbase::OpenMode;
using xbase::Table;

namespace {

// The tests reach fields by position: 0 NAME, 1 CITY, 2 AGE (five wide, one decimal), 3 ISDEL, 4
// SINCE, 5 NOTES, the only memo field, so the table gets a memo file.
const std::vector<FieldSpec> kPeople = {
    {"NAME", 'C', 20, 0}, {"CITY", 'C', 15, 0}, {"AGE", 'N', 5, 1}, {"ISDEL", 'L', 1, 0},
    {"SINCE", 'D', 8, 0}, {"NOTES", 'M', 10, 0},
};

// A table of `names`, record i+1 holding names[i].
std::unique_ptr<Table> makePeople(const TempDir& dir, const std::vector<std::string>& names)
{
    // Each call creates PEOPLE.DBF in the given directory, so a test makes at most one such table
    // per TempDir.
    std::string path = dir.file("PEOPLE.DBF");
    Table::create(path, kPeople);
    auto table = Table::open(path);
    for (const auto& name : names) {
        table->append();
        table->setString(0, name);
        table->post();
    }
    // Leaves the cursor on record 1, or at the end when `names` is empty, so callers can read or
    // edit straight away.
    table->first();
    return table;
}

// Collects the record numbers the cursor visits, first() and next() forward or last() and prev()
// backward, so any record hidden by the delete mark or the query is absent from the result.
std::vector<uint32_t> walk(Table& table, bool forward = true)
{
    std::vector<uint32_t> recnos;
    for (bool more = forward ? table.first() : table.last(); more; more = forward ? table.next() : table.prev()) {
        // A backward walk ends as soon as the cursor reports it is before the first record,
        // whatever the step returned, so no record number from the start position is counted.
        if (!forward && table.bof())
            break;
        recnos.push_back(table.recno());
    }
    return recnos;
}

// Runs `action` and returns the kind of the xbase Error it throws; exceptions of any other type
// pass through to the test.
ErrorKind kindOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const Error& error) {
        return error.kind();
    }
    // No error came: the failure is recorded here, and Io is returned only so that the caller's
    // comparison has a value to compare.
    ADD_FAILURE() << "no error";
    return ErrorKind::Io;
}

TEST(TableCreate, WritesFoxProHeaderAndReadsBackEveryType)
{
    TempDir dir;
    auto table = makePeople(dir, {});
    EXPECT_EQ(table->dbf().version(), 0xF5);  // FoxPro 2 with memo
    // Six field descriptors of 32 bytes each after a 32-byte header, plus 2 bytes: 32 + 192 + 2 =
    // 226.
    EXPECT_EQ(table->dbf().headerLength(), 32u + 32u * 6u + 2u);
    EXPECT_EQ(table->memoFile()->blockSize(), 64u);
    EXPECT_TRUE(table->eof());
    EXPECT_TRUE(table->bof());
    // With no records, the cursor is at both ends at once and reports record 1, one past the zero
    // records.
    EXPECT_EQ(table->recno(), 1u);

    table->append();
    table->setString(0, "Smith   ");
    table->setString(1, "");
    // AGE has one decimal, so 42.25 is stored as the text "42.3" and reads back as 42.3.
    table->setNumber(2, 42.25);
    table->setLogical(3, true);
    table->setString(4, "19970428");
    table->setMemo(5, "line one\r\nline two");
    table->post();
    table.reset();

    auto again = Table::open(dir.file("PEOPLE.DBF"));
    ASSERT_FALSE(again->eof());
    EXPECT_EQ(again->getString(0), "Smith");
    EXPECT_EQ(again->fieldBytes(0), "Smith               ");  // full width inside
    EXPECT_EQ(again->getString(1), "");
    EXPECT_EQ(again->getString(2), "42.3");
    EXPECT_DOUBLE_EQ(again->getNumber(2), 42.3);
    EXPECT_EQ(again->getString(3), "T");
    EXPECT_EQ(again->getString(4), "19970428");
    EXPECT_EQ(again->memo(5), "line one\r\nline two");
    std::string bytes = readFile(dir.file("PEOPLE.DBF"));
    EXPECT_EQ(bytes[29], '\x03');  // Windows-1252
    // The file ends with the 0x1A end-of-file byte after the last record.
    EXPECT_EQ(bytes.back(), '\x1A');
}

// A table with no memo field gets version byte 0x03 and no FPT file.
TEST(TableCreate, WithoutMemoIsDBase3AndRefusesBadDefinitions)
{
    TempDir dir;
    Table::create(dir.file("PLAIN.DBF"), {{"A", 'C', 3, 0}});
    EXPECT_EQ(readFile(dir.file("PLAIN.DBF"))[0], '\x03');
    EXPECT_FALSE(std::filesystem::exists(dir.file("PLAIN.FPT")));

    // Each definition must be refused: no fields, a name starting with a digit, an eleven-letter
    // name, width 0, a character width of 255 (254 is accepted by the WIDE table below), four
    // decimals in a width of five, a logical of width 2, an unknown type, and two names that
    // differ only in case.
    const std::vector<std::vector<FieldSpec>> bad = {
        {},
        {{"1ABC", 'C', 3, 0}},
        {{"TOOLONGNAME", 'C', 3, 0}},
        {{"A", 'C', 0, 0}},
        {{"A", 'C', 255, 0}},
        {{"A", 'N', 5, 4}},
        {{"A", 'L', 2, 0}},
        {{"A", 'X', 2, 0}},
        {{"A", 'C', 3, 0}, {"a", 'C', 3, 0}},
    };
    for (const auto& fields : bad)
        EXPECT_EQ(kindOf([&] { Table::create(dir.file("BAD.DBF"), fields); }), ErrorKind::InvalidArgument);
}

TEST(TableEdit, RefusesValuesThatDoNotFitAndCancelRestores)
{
    TempDir dir;
    auto table = makePeople(dir, {"Jones"});
    table->edit();
    // NAME is twenty wide, so twenty-one characters are refused, while twenty followed by blanks
    // are accepted because the blanks are dropped.
    EXPECT_EQ(kindOf([&] { table->setString(0, std::string(21, 'x')); }), ErrorKind::InvalidArgument);
    table->setString(0, std::string(20, 'x') + "   ");  // trailing blanks may go
    // 123456.0 needs more digits than AGE (width five, one decimal) holds.
    EXPECT_EQ(kindOf([&] { table->setNumber(2, 123456.0); }), ErrorKind::InvalidArgument);
    EXPECT_EQ(kindOf([&] { table->setString(2, "12a"); }), ErrorKind::InvalidArgument);
    EXPECT_EQ(kindOf([&] { table->setString(4, "1997-04-28"); }), ErrorKind::InvalidArgument);
    // While a record is being edited, moving the cursor is refused; the edit must end with post()
    // or cancel().
    EXPECT_EQ(kindOf([&] { table->next(); }), ErrorKind::InvalidArgument);  // post or cancel first
    table->setMemo(5, "draft");
    // cancel() discards both the field changes and the unsaved memo, and returns the table to
    // browsing.
    table->cancel();
    EXPECT_EQ(table->getString(0), "Jones");
    EXPECT_TRUE(table->memoEmpty(5));
    EXPECT_EQ(table->state(), EditState::Browse);

    // Cancelling an append drops the new record: the count stays at 1 and the cursor goes back to
    // record 1.
    table->append();
    table->setString(0, "Dropped");
    table->cancel();
    EXPECT_EQ(table->recordCount(), 1u);
    EXPECT_EQ(table->recno(), 1u);
    EXPECT_EQ(table->getString(0), "Jones");
}

TEST(TableMemo, ReusesBlocksWhenTheTextFitsElseAppends)
{
    TempDir dir;
    auto table = makePeople(dir, {"A", "B"});
    auto memoSize = [&] { return std::filesystem::file_size(dir.file("PEOPLE.FPT")); };
    table->edit();
    table->setMemo(5, std::string(100, 'a'));  // 108 bytes: two 64-byte blocks
    table->post();
    const auto sizeAfterFirst = memoSize();
    // The 1024-byte memo header plus two 64-byte blocks: 1152 bytes.
    EXPECT_EQ(sizeAfterFirst, 1024u + 128u);

    table->edit();
    table->setMemo(5, std::string(56, 'b'));  // fits the old blocks
    table->post();
    EXPECT_EQ(memoSize(), sizeAfterFirst);
    EXPECT_EQ(table->memo(5), std::string(56, 'b'));

    table->edit();
    // 200 characters plus 8 bytes need four blocks (256 bytes), more than the two held, so the
    // memo goes at the end of the file and the file grows by 256.
    table->setMemo(5, std::string(200, 'c'));  // needs four blocks: appended
    table->post();
    EXPECT_EQ(memoSize(), sizeAfterFirst + 256u);
    EXPECT_EQ(table->memo(5), std::string(200, 'c'));

    table->edit();
    // An empty memo clears the field: its ten bytes become blanks and no block number is kept.
    table->setMemo(5, "");
    table->post();
    EXPECT_TRUE(table->memoEmpty(5));
    EXPECT_EQ(table->fieldBytes(5), "          ");
}

TEST(TableCursor, EndsAndRecordNumbers)
{
    TempDir dir;
    auto table = makePeople(dir, {"A", "B", "C"});
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{1, 2, 3}));
    EXPECT_TRUE(table->eof());
    // Walking off the end leaves the cursor at record count + 1, where every field reads empty.
    EXPECT_EQ(table->recno(), 4u);
    EXPECT_EQ(table->getString(0), "");
    EXPECT_TRUE(table->prev());  // from the end back to the last record
    EXPECT_EQ(table->recno(), 3u);
    table->first();
    // prev() from the first record fails, sets bof, and keeps the cursor on record 1.
    EXPECT_FALSE(table->prev());
    EXPECT_TRUE(table->bof());
    EXPECT_EQ(table->recno(), 1u);
    // skip(n) counts visible records from the current one: 1 + 2 = 3; one more step runs off the
    // end.
    EXPECT_TRUE(table->skip(2));
    EXPECT_EQ(table->recno(), 3u);
    EXPECT_FALSE(table->skip(1));
    EXPECT_TRUE(table->eof());
    EXPECT_TRUE(table->go(2));
    EXPECT_TRUE(table->skip(-1));
    EXPECT_EQ(table->recno(), 1u);
    // go() past the last record fails and leaves the cursor at the end.
    EXPECT_FALSE(table->go(9));
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(walk(*table, false), (std::vector<uint32_t>{3, 2, 1}));
}

TEST(TableCursor, HiddenRecordsAreSkippedAndLeftFromTheirPlace)
{
    TempDir dir;
    auto table = makePeople(dir, {"Ann", "Bob", "Cy", "Dee", "Eve"});
    table->go(2);
    // Record 2 gets the delete mark; record 4 only has ISDEL set, which hides it once the query
    // asks for !ISDEL.
    table->deleteRecord();
    EXPECT_TRUE(table->deleted());
    table->go(4);
    table->edit();
    table->setLogical(3, true);  // ISDEL
    table->post();

    // With no query, only the delete mark hides a record, so 2 is missing but 4 is not.
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{1, 3, 4, 5}));
    table->setQuery("!ISDEL");
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{1, 3, 5}));
    // queryCount() counts the records that pass both the delete mark and the query.
    EXPECT_EQ(table->queryCount(), 3u);
    table->setShowDeleted(true);
    // Showing deleted records brings back 2, while the query still hides 4.
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{1, 2, 3, 5}));
    EXPECT_EQ(table->queryCount(), 4u);
    table->setShowDeleted(false);

    // go() to a hidden record moves on to the next visible one.
    EXPECT_FALSE(table->go(2));
    EXPECT_EQ(table->recno(), 3u);
    // Record 4 is hidden by the query, so the cursor moves on to 5 and go() reports false.
    EXPECT_FALSE(table->go(4));
    EXPECT_EQ(table->recno(), 5u);

    // The current record becomes hidden: next and prior go on from its place.
    table->go(3);
    table->edit();
    table->setLogical(3, true);
    table->post();
    // Posting an edit that hides the current record leaves the cursor on it.
    EXPECT_EQ(table->recno(), 3u);
    // From 3, next() skips 4 (ISDEL) and lands on 5.
    EXPECT_TRUE(table->next());
    EXPECT_EQ(table->recno(), 5u);
    table->go(5);
    table->deleteRecord();
    // From 5, now deleted, prev() passes 4 and 3 (ISDEL) and 2 (deleted) to reach 1.
    EXPECT_TRUE(table->prev());
    EXPECT_EQ(table->recno(), 1u);

    // The cursor is on record 1 here, which carries no delete mark, so recall leaves it unmarked.
    table->recall();
    EXPECT_FALSE(table->deleted());
    // A query that matches nothing leaves the cursor at both ends, with a count of 0.
    table->setQuery("NAME = 'Nobody'");
    EXPECT_FALSE(table->first());
    EXPECT_TRUE(table->eof());
    EXPECT_TRUE(table->bof());
    EXPECT_EQ(table->queryCount(), 0u);
}

// Moving reads only delete marks (remembered from the windows read); the
// record itself is read when a value is asked for. Changes made right after
// a move must act on the record in the file, and the remembered marks must
// follow deletes, recalls, appends still being gathered, and zap.
TEST(TableCursor, MovesReadMarksAndChangesActOnTheRecordInTheFile)
{
    TempDir dir;
    auto table = makePeople(dir, {});
    constexpr uint32_t kCount = 12'000;  // several large windows
    // Indexed by record number; slot 0 is never used.
    std::vector<bool> deleted(kCount + 1, false);
    table->setBulkAppend(true);
    for (uint32_t r = 1; r <= kCount; ++r) {
        table->append();
        table->setString(0, "P" + std::to_string(r));
        // Gives CITY values in a scattered order: record 1 gets "919", record 2 gets "838" (15838
        // mod 1000).
        table->setString(1, std::to_string(r * 7919 % 1000));  // scatters the CITY order
        table->post();
    }
    // Delete marks set right after a move, without reading the record, on
    // records the bulk run has not written yet and on ones it has.
    for (uint32_t r = 3; r <= kCount; r += 5) {
        ASSERT_TRUE(table->go(r));
        table->deleteRecord();
        deleted[r] = true;
    }
    // Ends the bulk run before the recalls below.
    table->setBulkAppend(false);
    // Every record 3 + 50k is also 3 mod 5, so each one carries a delete mark; deleted records are
    // shown for the go() so that the cursor lands on it instead of moving on, then hidden again
    // before recall().
    for (uint32_t r = 3; r <= kCount; r += 50) {
        table->setShowDeleted(true);
        ASSERT_TRUE(table->go(r));
        table->setShowDeleted(false);
        table->recall();
        deleted[r] = false;
    }
    // Builds the expected visit list for an order and compares it with what the cursor visits:
    // order 0 uses an empty key, so the list is in record-number order; order 1 sorts by CITY
    // padded to its fifteen-character width, then by record number.
    auto expectVisibleInOrder = [&](int order) {
        table->setOrder(order);
        std::vector<std::pair<std::string, uint32_t>> expected;
        for (uint32_t r = 1; r <= kCount; ++r)
            if (!deleted[r])
                expected.emplace_back(order == 0 ? std::string() : std::to_string(r * 7919 % 1000), r);
        std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) {
            std::string ka = a.first, kb = b.first;
            // Padding makes "15" sort before "150", because the blank in "15 " sorts below the
            // digit '0'.
            ka.resize(15, ' ');
            kb.resize(15, ' ');
            return std::tie(ka, a.second) < std::tie(kb, b.second);
        });
        size_t i = 0;
        for (bool more = table->first(); more; more = table->next(), ++i) {
            ASSERT_LT(i, expected.size());
            ASSERT_EQ(table->recno(), expected[i].second);
            // Every 97th visited record is also read, to check that the cursor's record number and
            // the record's values agree.
            if (i % 97 == 0) {
                EXPECT_EQ(table->getString(0), "P" + std::to_string(table->recno()));
                EXPECT_FALSE(table->deleted());
            }
        }
        EXPECT_EQ(i, expected.size());
    };
    expectVisibleInOrder(0);
    // The new tag becomes order 1, which the check below uses.
    table->createTag("CITY", "CITY");
    expectVisibleInOrder(1);

    // A reopened table agrees, and every record kept its values.
    table.reset();
    table = Table::open(dir.file("PEOPLE.DBF"));
    // Shows deleted records so that go() reaches every sampled record and its delete mark can be
    // compared.
    table->setShowDeleted(true);
    for (uint32_t r = 1; r <= kCount; r += 37) {
        ASSERT_TRUE(table->go(r));
        EXPECT_EQ(table->getString(0), "P" + std::to_string(r));
        EXPECT_EQ(table->deleted(), deleted[r]) << r;
    }
    table->setShowDeleted(false);
    expectVisibleInOrder(1);

    // After zap, the CITY order has no records; a new append is then visible in record order.
    table->zap();
    EXPECT_FALSE(table->first());
    table->append();
    table->setString(0, "New");
    table->post();
    table->setOrder(0);
    EXPECT_TRUE(table->first());
    EXPECT_EQ(table->getString(0), "New");
}

TEST(TableQuery, BadExpressionsAreClearErrors)
{
    TempDir dir;
    auto table = makePeople(dir, {"Ann"});
    // Each must be refused: a comparison with no right side, an unknown field, a non-logical
    // expression, an unclosed parenthesis, and an unclosed string.
    for (const char* text : {"NAME = ", "NOSUCH = 'x'", "NAME", "UPPER(NAME", "\"abc"})
        EXPECT_EQ(kindOf([&] { table->setQuery(text); }), ErrorKind::InvalidArgument) << text;
    // A refused query leaves no query set.
    EXPECT_TRUE(table->query().empty());
    // True for "Ann": the comparison accepts a right side that matches the start of the left.
    EXPECT_TRUE(table->evalLogical("UPPER(NAME) = 'AN'"));
    // The table has a single record, so RECNO() > 1 is false.
    EXPECT_FALSE(table->evalLogical("RECNO() > 1"));
}

TEST(TableLocks, ASecondOpenFailsInThisProcessAndInAnother)
{
    TempDir dir;
    auto table = makePeople(dir, {"Ann"});
    const std::string path = dir.file("PEOPLE.DBF");
    // A second name for the same file; the lock must hold whichever name is used.
    std::filesystem::create_hard_link(path, dir.file("ALIAS.DBF"));
    EXPECT_EQ(kindOf([&] { Table::open(path); }), ErrorKind::Locked);
    EXPECT_EQ(kindOf([&] { Table::open(dir.file("ALIAS.DBF"), OpenMode::ReadOnly); }), ErrorKind::Locked);
    // A path with a "./" part names the same file and is refused too.
    EXPECT_EQ(kindOf([&] { Table::open(dir.path() + "/./PEOPLE.DBF"); }), ErrorKind::Locked);

    // The child opens read-only and exits with 7 for a Locked error, 1 for any other error, or 0
    // if the open succeeded.
    pid_t child = fork();
    if (child == 0) {
        int code = 0;
        try {
            Table::open(path, OpenMode::ReadOnly);
        } catch (const Error& error) {
            code = error.kind() == ErrorKind::Locked ? 7 : 1;
        }
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 7);

    // Once the writer is closed, two readers may share the file, but a writer is refused, and a
    // read-only table refuses append.
    table.reset();
    auto reader1 = Table::open(path, OpenMode::ReadOnly);
    auto reader2 = Table::open(path, OpenMode::ReadOnly);
    EXPECT_EQ(kindOf([&] { Table::open(path); }), ErrorKind::Locked);
    EXPECT_EQ(kindOf([&] { reader1->append(); }), ErrorKind::InvalidArgument);
}

TEST(TableWhole, ZapCopyStructureAndPack)
{
    TempDir dir;
    auto table = makePeople(dir, {"Ann", "Bob", "Cy", "Dee"});
    for (uint32_t r : {1u, 2u, 3u, 4u}) {
        table->go(r);
        table->edit();
        table->setMemo(5, "memo of " + table->getString(0));
        table->post();
    }
    table->go(2);
    table->deleteRecord();
    table->go(4);
    table->deleteRecord();

    std::vector<int> progress;
    // The callback records each reported percentage; the list must be non-decreasing and end at
    // 100.
    table->setProgress([&](int p) { progress.push_back(p); });
    table->pack();
    // Records 2 and 4 are removed; Cy moves from record 3 to record 2 and keeps its memo.
    EXPECT_EQ(table->recordCount(), 2u);
    EXPECT_EQ(table->path(), dir.file("PEOPLE.DBF"));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 100);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(walk(*table), (std::vector<uint32_t>{1, 2}));
    table->go(2);
    EXPECT_EQ(table->getString(0), "Cy");
    EXPECT_EQ(table->memo(5), "memo of Cy");
    // Still exclusive after the files were replaced.
    EXPECT_EQ(kindOf([&] { Table::open(dir.file("PEOPLE.DBF"), OpenMode::ReadOnly); }), ErrorKind::Locked);
    EXPECT_FALSE(std::filesystem::exists(dir.file("PEOPLE.DBF.pack")));

    // The copy has the same fields, no records, and a memo file of its own.
    table->copyStructure(dir.file("COPY.DBF"));
    {
        auto copy = Table::open(dir.file("COPY.DBF"));
        EXPECT_EQ(copy->recordCount(), 0u);
        EXPECT_EQ(copy->fields().size(), kPeople.size());
        EXPECT_NE(copy->memoFile(), nullptr);
    }

    table->zap();
    EXPECT_EQ(table->recordCount(), 0u);
    EXPECT_TRUE(table->eof());
    table.reset();
    // After zap the memo file holds only its 1024-byte header.
    EXPECT_EQ(std::filesystem::file_size(dir.file("PEOPLE.FPT")), 1024u);
    EXPECT_EQ(Table::open(dir.file("PEOPLE.DBF"))->recordCount(), 0u);
}

// A pack that stops at any step of its commit, as a crash would, leaves a
// table that opens with all its live records.
TEST(TablePack, InterruptedAtAnyStepLosesNothing)
{
    const char* steps[] = {"before marker", "marker written", "renamed 1", "renamed 2", nullptr};
    for (const char** step = steps;; ++step) {
        SCOPED_TRACE(*step ? *step : "completed");
        TempDir dir;
        {
            auto table = makePeople(dir, {"Ann", "Bob", "Cy"});
            for (uint32_t r : {1u, 2u, 3u}) {
                table->go(r);
                table->edit();
                // The memo text depends on the original record number: 1 gives 'b', 2 gives 'c', 3
                // gives 'd'.
                table->setMemo(5, std::string(70, char('a' + r)));
                table->post();
            }
            table->go(2);
            table->deleteRecord();
        }
        // Static, so that the hook's lambda can reach it without a capture.
        static const char* stopAt;
        stopAt = *step;
        // The child packs with a hook that exits at the named commit step; exit 3 means the pack
        // threw an exception.
        pid_t child = fork();
        if (child == 0) {
            xbase::testing::commitStepHook = [](const char* name) {
                if (stopAt && std::string(name) == stopAt)
                    _exit(0);  // dies like a crash: no unwinding, no cleanup
            };
            try {
                Table::open(dir.file("PEOPLE.DBF"))->pack();
            } catch (...) {
                _exit(3);
            }
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_EQ(WEXITSTATUS(status), 0);

        auto table = Table::open(dir.file("PEOPLE.DBF"));
        // Deleted records are shown, so that Bob is seen wherever the old table still stands.
        table->setShowDeleted(true);
        std::vector<std::string> names;
        for (bool more = table->first(); more; more = table->next()) {
            names.push_back(table->getString(0));
            // Maps a name back to its original record number to rebuild the expected memo.
            const int nth = table->getString(0) == "Ann" ? 1 : table->getString(0) == "Bob" ? 2 : 3;
            EXPECT_EQ(table->memo(5), std::string(70, char('a' + nth)));
        }
        // Before the marker the old table stands; from the marker on, the packed one.
        const bool committed = !*step || std::string(*step) != "before marker";
        const std::vector<std::string> packed = {"Ann", "Cy"}, old = {"Ann", "Bob", "Cy"};
        EXPECT_EQ(names, committed ? packed : old);
        for (const char* leftover : {"PEOPLE.DBF.pack", "PEOPLE.DBF.pack-dbf", "PEOPLE.DBF.pack-memo", "PEOPLE.DBF.pack.tmp"})
            EXPECT_FALSE(std::filesystem::exists(dir.file(leftover))) << leftover;
        if (!*step)
            break;
    }
}

TEST(TableIndependentReader, PerlXBaseReadsWhatWeWrite)
{
    // The test is skipped unless Perl's XBase module loads.
    if (runCommand("perl -MXBase -e1 2>/dev/null") != 0)
        GTEST_SKIP() << "Perl XBase (libdbd-xbase-perl) is not installed";
    TempDir dir;
    {
        auto table = makePeople(dir, {"Ann", "Bob \"the\" Builder", "Cy"});
        table->go(2);
        table->edit();
        table->setNumber(2, -7.5);
        table->setMemo(5, "two\r\nlines");
        table->post();
        table->go(3);
        table->deleteRecord();
    }
    // For each record, counted from 0, prints the deleted flag followed by NAME, AGE and NOTES,
    // joined by '/', with CRLF in memos shown as '|'.
    const std::string script =
        "perl -MXBase -e '$t = XBase->new(shift) or die XBase->errstr; "
        "for $i (0 .. $t->last_record) { @r = $t->get_record($i, qw(NAME AGE NOTES)); "
        "$r[3] =~ s/\\r\\n/|/g; print join(\"/\", map { defined $_ ? $_ : \"\" } @r), \"\\n\" }' ";
    std::string out;
    ASSERT_EQ(runCommand(script + dir.file("PEOPLE.DBF"), &out), 0);
    // Ann has a blank AGE and memo; Cy carries the delete flag 1.
    EXPECT_EQ(out, "0/Ann//\n0/Bob \"the\" Builder/-7.5/two|lines\n1/Cy//\n");

    // Runs only when pgdbf is on the PATH.
    if (runCommand("command -v pgdbf >/dev/null") == 0) {
        ASSERT_EQ(runCommand("pgdbf -C -D -m " + dir.file("PEOPLE.FPT") + " " + dir.file("PEOPLE.DBF") + " 2>&1", &out), 0);
        EXPECT_NE(out.find("Bob \"the\" Builder"), std::string::npos) << out;
        EXPECT_EQ(out.find("Cy"), std::string::npos) << "pgdbf skips deleted records";
    }
}

}  // namespace

namespace {

// Reads the record count stored little-endian in header bytes 4 to 7; 3002 is stored as BA 0B 00
// 00.
uint32_t headerCount(const std::string& path)
{
    std::string bytes = readFile(path);
    return uint32_t(uint8_t(bytes[4])) | uint32_t(uint8_t(bytes[5])) << 8 | uint32_t(uint8_t(bytes[6])) << 16 |
           uint32_t(uint8_t(bytes[7])) << 24;
}

// Records read out of order are kept in a cache of a few megabytes (about a
// thousand records of this width, so these tables overflow it): what it
// holds follows every change made through the table, the file growing,
// pack and zap, and refresh() reads what another program wrote.
TEST(TableRecordCache, FollowsChangesGrowthPackAndZap)
{
    TempDir dir;
    const std::string path = dir.file("WIDE.DBF");
    std::vector<FieldSpec> fields;
    // Sixteen fields of 254 characters each, so every record is over 4 KB wide.
    for (int i = 0; i < 16; ++i)
        fields.push_back({"F" + std::to_string(i), 'C', 254, 0});
    Table::create(path, fields);
    auto table = Table::open(path);
    std::vector<std::string> expected(1);  // expected[r]: field F0 of record r
    // Record r holds "R<r>" in its first and last field, so a cached copy that shifted or went
    // stale shows up as a wrong value.
    auto appendRecords = [&](uint32_t count, bool bulk) {
        table->setBulkAppend(bulk);
        for (uint32_t i = 0; i < count; ++i) {
            table->append();
            expected.push_back("R" + std::to_string(expected.size()));
            table->setString(0, expected.back());
            table->setString(15, expected.back());
            table->post();
        }
    };
    // Every record, in a scattered order that reads each one alone.
    auto readScattered = [&] {
        const uint32_t n = table->recordCount();
        for (uint32_t i = 0; i < n; ++i) {
            // 7919 is prime and every n used here is smaller, so i × 7919 mod n visits each record
            // exactly once; for n = 1500, i = 1 gives record 421.
            const uint32_t r = 1 + static_cast<uint32_t>(uint64_t(i) * 7919 % n);
            ASSERT_TRUE(table->go(r)) << r;
            ASSERT_EQ(table->getString(0), expected[r]) << r;
            ASSERT_EQ(table->getString(15), expected[r]) << r;
        }
    };
    appendRecords(1500, false);
    readScattered();

    // Changed while cached: edits, then delete marks written alone.
    for (uint32_t r : {7u, 700u, 1499u}) {
        ASSERT_TRUE(table->go(r));
        table->edit();
        expected[r] += " changed";
        table->setString(0, expected[r]);
        table->setString(15, expected[r]);
        table->post();
    }
    readScattered();
    ASSERT_TRUE(table->go(700));
    table->deleteRecord();
    ASSERT_TRUE(table->go(699));
    // Record 700 is now hidden, so go(700) fails.
    EXPECT_FALSE(table->go(700));  // hidden now
    table->setShowDeleted(true);
    ASSERT_TRUE(table->go(700));
    EXPECT_TRUE(table->deleted());
    table->recall();
    table->setShowDeleted(false);

    // The file grows, by single appends and by a bulk run still gathered.
    appendRecords(700, false);
    // The scattered read happens while the bulk run is still gathering records, and again after it
    // ends.
    appendRecords(900, true);
    readScattered();
    table->setBulkAppend(false);
    readScattered();

    // Another program changes a record: refresh() reads it from the file.
    ASSERT_TRUE(table->go(1234));
    ASSERT_EQ(table->getString(0), expected[1234]);
    {
        // Writes to the file directly, outside the table, as another program would.
        xbase::File raw(path, xbase::File::Mode::ReadWrite);
        const std::string changed = "Changed by another program";  // longer than the value it covers
        // Header length, plus 1233 whole records, plus 1 to skip the delete-flag byte at the start
        // of the record, lands on F0.
        const uint64_t at = table->dbf().headerLength() + uint64_t(1234 - 1) * table->dbf().recordLength() + 1;
        raw.write(at, changed.data(), changed.size());
        expected[1234] = changed;
    }
    table->refresh();
    EXPECT_EQ(table->getString(0), expected[1234]);
    // Copies the new value into F15, so that the checks in readScattered, which compare both
    // fields, still agree.
    table->edit();
    table->setString(15, expected[1234]);
    table->post();

    // Pack: the records move down; nothing read before may come back.
    for (uint32_t r = 3; r < expected.size(); r += 3) {
        ASSERT_TRUE(table->go(r));
        table->deleteRecord();
    }
    table->pack();
    // Rebuilds `expected` in the packed numbering: 2067 records plus the unused slot 0.
    std::vector<std::string> kept(1);
    for (uint32_t r = 1; r < expected.size(); ++r)
        if (r % 3 != 0)
            kept.push_back(expected[r]);
    expected = kept;
    ASSERT_EQ(table->recordCount() + 1, expected.size());
    readScattered();

    // Zap: the record numbers start again.
    table->zap();
    // Record numbers restart at 1, so the new records are R1 to R5.
    expected.resize(1);
    appendRecords(5, false);
    readScattered();
}

// Bulk appends write the count when they end; a crash in the middle loses
// only the records of the bulk run, never what was there before.
TEST(TableBulkAppend, CountWrittenAtTheEndAndACrashLosesOnlyTheRun)
{
    TempDir dir;
    const std::string path = dir.file("PEOPLE.DBF");
    {
        auto table = makePeople(dir, {"Ann", "Bob"});
        table->setBulkAppend(true);
        for (int i = 0; i < 3000; ++i) {
            table->append();
            table->setString(0, "Bulk " + std::to_string(i));
            if (i % 7 == 0)
                table->setMemo(5, "memo " + std::to_string(i));
            table->post();
        }
        // During a bulk run, the header keeps its old count of 2.
        EXPECT_EQ(headerCount(path), 2u);
        EXPECT_TRUE(table->go(1500));  // reading a record still being gathered
        // Record 1500 is bulk record 1497, since records 1 and 2 hold Ann and Bob.
        EXPECT_EQ(table->getString(0), "Bulk 1497");
        table->setBulkAppend(false);
        EXPECT_EQ(headerCount(path), 3002u);
    }
    auto table = Table::open(path);
    EXPECT_EQ(table->recordCount(), 3002u);
    table->go(3002);
    EXPECT_EQ(table->getString(0), "Bulk 2999");
    table->go(3);
    // Record 3 is bulk record 0, one of those given a memo (0 mod 7).
    EXPECT_EQ(table->memo(5), "memo 0");
    table.reset();

    // The child bulk-appends 500 records with memos, then exits without closing.
    pid_t child = fork();
    if (child == 0) {
        auto t = Table::open(path);
        t->setBulkAppend(true);
        for (int i = 0; i < 500; ++i) {
            t->append();
            t->setMemo(5, "lost");
            t->post();
        }
        _exit(0);  // a crash: no close
    }
    int status = 0;
    waitpid(child, &status, 0);
    table = Table::open(path);
    // The header count was never rewritten, so only the child's run is lost.
    EXPECT_EQ(table->recordCount(), 3002u);
    table->go(3);
    EXPECT_EQ(table->memo(5), "memo 0");
    table->go(3002);
    table->edit();
    table->setMemo(5, "after the crash");  // a new memo must not land on an old one
    table->post();
    table->go(3);
    // Memo 0 is intact after the new memo was written.
    EXPECT_EQ(table->memo(5), "memo 0");
    table->go(3002);
    EXPECT_EQ(table->memo(5), "after the crash");
}

}  // namespace
