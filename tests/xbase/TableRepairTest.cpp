// Repairs after a crash or damage: rebuilding an index from the definitions
// in its own tag directory, a rebuild killed at any moment, and a memo file
// whose next-free pointer points far past its end.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "TestSupport.h"
#include "xbase/Error.h"
#include "xbase/FileReplacement.h"
#include "xbase/Table.h"

using namespace testsupport;
using xbase::Error;
using xbase::OpenMode;
using xbase::Table;

namespace {

const std::string kQpdbf = std::string(QP_TOOLS_DIR) + "/qpdbf";

// T.DBF with 200 people, a memo each tenth, and three tags of every kind
// of definition: plain, with a FOR condition, compound.
std::string makeIndexedTable(const TempDir& dir)
{
    const std::string path = dir.file("T.DBF");
    Table::create(path, {{"LNAME", 'C', 20}, {"CITY", 'C', 15}, {"NOTES", 'M', 10}});
    auto table = Table::open(path);
    for (int i = 0; i < 200; ++i) {
        table->append();
        table->setString(0, "Name" + std::to_string((i * 37) % 200));
        table->setString(1, i % 3 ? "Reno" : "Waco");
        if (i % 10 == 0)
            table->setMemo(2, "memo " + std::to_string(i));
        table->post();
    }
    table->createTag("LNAME", "UPPER(LNAME)");
    table->createTag("RENO", "LNAME", "CITY = \"Reno\"");
    table->createTag("CITYNAME", "CITY+LNAME");
    table->close();
    return path;
}

std::vector<std::string> tagLines(Table& table)
{
    std::vector<std::string> lines;
    for (int t = 1; t <= table.tagCount(); ++t) {
        const auto& info = table.tagInfo(t);
        lines.push_back(info.name + " " + info.keyExpression + " FOR " + info.forExpression);
    }
    return lines;
}

void leavePendingMarker(const TempDir& dir) { writeFile(dir.file("T.CDX.pending"), ""); }

TEST(TableRepair, ReindexRebuildsAnIndexLeftPendingByACrash)
{
    TempDir dir;
    const std::string path = makeIndexedTable(dir);
    std::vector<std::string> defined;
    {
        auto table = Table::open(path);
        defined = tagLines(*table);
    }
    leavePendingMarker(dir);
    {
        auto table = Table::open(path);
        ASSERT_EQ(table->tagCount(), 0);
        ASSERT_FALSE(table->indexProblem().empty());
    }
    std::string out;
    ASSERT_EQ(runCommand(kQpdbf + " reindex " + path + " 2>&1", &out), 0) << out;
    EXPECT_EQ(out, "3 tags rebuilt\n");
    ASSERT_EQ(runCommand(kQpdbf + " check " + path + " 2>&1", &out), 0) << out;
    EXPECT_EQ(out, "3 orders sound\n");
    EXPECT_FALSE(std::filesystem::exists(dir.file("T.CDX.pending")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("T.DBF.pack-cdx")));
    auto table = Table::open(path);
    EXPECT_EQ(tagLines(*table), defined);
    table->setOrder("RENO");
    int reno = 0;
    for (bool more = table->first(); more; more = table->next())
        ++reno;
    EXPECT_EQ(reno, 133);
}

TEST(TableRepair, ReindexSaysClearlyWhenTheDefinitionsAreUnreadable)
{
    TempDir dir;
    const std::string path = makeIndexedTable(dir);
    writeFile(dir.file("T.CDX"), std::string(1024, '\x5A'));
    leavePendingMarker(dir);
    std::string out;
    EXPECT_EQ(runCommand(kQpdbf + " reindex " + path + " 2>&1", &out), 1) << out;
    EXPECT_NE(out.find("The tag definitions cannot be read from the index"), std::string::npos) << out;
    EXPECT_EQ(readFile(dir.file("T.CDX")), std::string(1024, '\x5A')) << "nothing is thrown away";
    EXPECT_EQ(runCommand(kQpdbf + " check " + path + " 2>&1", &out), 1) << out;
}

// A rebuild killed at any moment leaves either the old index or the whole
// new one; never a part that checks sound. Killed while the index lagged
// behind, the table still asks for the rebuild, and a second one succeeds.
TEST(TableRepair, ReindexKilledAtAnyMomentLeavesAWholeIndex)
{
    struct Kill {
        int atPercent;          // during the build; -1: at a commit step
        const char* atStep;
    };
    const std::vector<Kill> kills = {
        {1, nullptr}, {40, nullptr}, {99, nullptr}, {-1, "before marker"}, {-1, "marker written"}, {-1, "renamed 1"},
    };
    for (bool pending : {false, true}) {
        for (const Kill& kill : kills) {
            SCOPED_TRACE(std::string(pending ? "pending, " : "sound, ") +
                         (kill.atStep ? kill.atStep : std::to_string(kill.atPercent) + " %"));
            TempDir dir;
            const std::string path = makeIndexedTable(dir);
            if (pending)
                leavePendingMarker(dir);
            static Kill current;
            current = kill;
            pid_t child = fork();
            if (child == 0) {
                xbase::testing::commitStepHook = [](const char* step) {
                    if (current.atStep && std::string(step) == current.atStep)
                        _exit(0);  // dies like a crash: no unwinding, no cleanup
                };
                try {
                    auto table = Table::open(path);
                    table->setProgress([](int percent) {
                        if (percent >= current.atPercent && current.atPercent >= 0)
                            _exit(0);
                    });
                    table->rebuildIndex(table->productionTags());
                } catch (...) {
                    _exit(3);
                }
                _exit(4);  // the kill never came
            }
            int status = 0;
            waitpid(child, &status, 0);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

            auto table = Table::open(path);
            EXPECT_FALSE(std::filesystem::exists(dir.file("T.DBF.pack-cdx")));
            if (table->indexProblem().empty()) {
                EXPECT_EQ(table->tagCount(), 3);
                EXPECT_TRUE(table->checkIndexes().empty());
            } else {
                EXPECT_TRUE(pending) << table->indexProblem();
                table->rebuildIndex(table->productionTags());
                EXPECT_EQ(table->indexProblem(), "");
                EXPECT_EQ(table->tagCount(), 3);
                EXPECT_TRUE(table->checkIndexes().empty());
            }
        }
    }
}

// A damaged next-free pointer far past the end of the memo file: new memos
// still go at the end of the file, and the damage is mended by the write.
TEST(TableRepair, MemoNextFreePointerPastTheEndIsNotTrusted)
{
    TempDir dir;
    const std::string path = dir.file("M.DBF");
    Table::create(path, {{"NAME", 'C', 10}, {"NOTES", 'M', 10}});
    {
        auto table = Table::open(path);
        table->append();
        table->setMemo(1, "first");
        table->post();
    }
    std::string fpt = readFile(dir.file("M.FPT"));
    const size_t before = fpt.size();
    fpt.replace(0, 4, "    ");  // 0x20202020 blocks: 34 GB into the file
    writeFile(dir.file("M.FPT"), fpt);
    {
        auto table = Table::open(path);
        table->append();
        table->setMemo(1, "second");
        table->post();
    }
    EXPECT_LE(std::filesystem::file_size(dir.file("M.FPT")), before + 64);
    auto table = Table::open(path, OpenMode::ReadOnly);
    std::vector<std::string> memos;
    for (bool more = table->first(); more; more = table->next())
        memos.push_back(table->memo(1));
    EXPECT_EQ(memos, (std::vector<std::string>{"first", "second"}));
}

// A memo whose stored length is damaged is not taken to own the blocks that
// follow it: rewriting it must not overwrite the next memo.
TEST(TableRepair, RewritingAMemoWithADamagedLengthSparesTheNextOne)
{
    TempDir dir;
    const std::string path = dir.file("M.DBF");
    Table::create(path, {{"NOTES", 'M', 10}});
    {
        auto table = Table::open(path);
        for (const char* text : {"first", "second"}) {
            table->append();
            table->setMemo(0, text);
            table->post();
        }
    }
    std::string fpt = readFile(dir.file("M.FPT"));
    const size_t firstMemo = 1024;  // the first block after the header, 64-byte blocks
    fpt.replace(firstMemo + 4, 4, std::string("\x7F\xFF\xFF\xFF", 4));
    writeFile(dir.file("M.FPT"), fpt);
    {
        auto table = Table::open(path);
        table->first();
        table->edit();
        table->setMemo(0, std::string(100, 'x'));
        table->post();
    }
    auto table = Table::open(path, OpenMode::ReadOnly);
    table->first();
    EXPECT_EQ(table->memo(0), std::string(100, 'x'));
    table->next();
    EXPECT_EQ(table->memo(0), "second");
}

}  // namespace
