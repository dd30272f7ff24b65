// The presort on real address files: ZIP distributions in, the exact lines
// of the presort list out; the list file itself; Cancel.
#include <QFile>

#include "BulkMailTestSupport.h"
#include "bulkmail/core/Presort.h"
#include "bulkmail/core/PresortFile.h"

using namespace bulkmail;

namespace {

// The list file's bytes for these lines.
QByteArray listBytes(const std::vector<std::string>& lines)
{
    // Each line, the last included, ends in "\r\n", so no lines give an empty array.
    QByteArray bytes;
    for (const std::string& line : lines)
        bytes += QByteArray::fromStdString(line) + "\r\n";
    return bytes;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing file reads as "(missing)". That text neither is empty nor ends in "\r\n", so it
    // never equals listBytes output.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

class Presort : public ZipFileTest {
protected:
    // Presorts the table and writes the list; its bytes.
    QByteArray presortList(xbase::Table& table)
    {
        // The empty second argument means no progress callback. The run must neither cancel nor
        // fail.
        const PresortRun run = presortRecords(table, {});
        EXPECT_FALSE(run.cancelled);
        EXPECT_FALSE(run.failure) << run.failure.value_or(QString()).toStdString();
        const QString path = filePath(QLatin1String(kPresortFileName));
        // writePresortFile returns a failure message, or nothing once the file is written.
        EXPECT_FALSE(writePresortFile(path, run.groups));
        return fileBytes(path);
    }
};

}  // namespace

TEST_F(Presort, GroupsZipDistributionsIntoTheListLines)
{
    const struct {
        const char* name;
        ZipDistribution zips;
        std::vector<std::string> lines;
    } cases[] = {
        {"ten pieces make a 5-digit group, nine left for the centre",
         {{"12345", 10}, {"12346", 9}},
         {"** 5-digit 12345", "12345", "** ADC ALBANY NY 120", "12346"}},
        {"a 3-digit run of ten pieces",
         {{"12345", 9}, {"12399", 1}},
         {"** 3-digit 123", "12345", "12399"}},
        {"eleven pieces are a group too; the run after it has nine",
         {{"60601", 11}, {"60602", 4}, {"60699", 5}},
         {"** 5-digit 60601", "60601", "** ADC CHICAGO IL 606", "60602", "60699"}},
        {"ZIP+4 counts as its ZIP5, a short ZIP has its own line, an empty ZIP is left out",
         {{"12345-6789", 1}, {"1234", 1}, {"", 1}, {"12345", 1}},
         {"** ADC ALBANY NY 120", "1234", "12345"}},
        {"a prefix no centre serves",
         {{"00210", 1}},
         {"** Unknown", "00210"}},
        {"the levels in order: 5-digit, 3-digit, centres in table order, unknown",
         {{"90210", 10}, {"02101", 1}, {"00210", 2}, {"60601", 5}, {"21001", 1}, {"01001", 12}, {"60602", 5}},
         {"** 5-digit 01001", "01001", "** 5-digit 90210", "90210", "** 3-digit 606", "60601", "60602",
          "** ADC BALTIMORE MD 210", "21001", "** ADC BOSTON MA 021", "02101", "** Unknown", "00210"}},
        {"a centre's ZIPs ascend whatever the record order",
         {{"21299", 1}, {"26701", 1}, {"21001", 1}, {"25401", 1}},
         {"** ADC BALTIMORE MD 210", "21001", "21299", "25401", "26701"}},
        {"codes that are not ZIPs take no part",
         {{"0", 1}, {"0000", 2}, {"0000 1", 1}, {"ABCDE", 1}, {" 1234", 1}, {"9999A", 1}, {"", 3}},
         {}},
        {"short and blank-holding codes belong to no centre",
         {{"12", 1}, {"06", 1}, {"12 45", 1}, {"1", 1}},
         {"** Unknown", "06", "1", "12", "12 45"}},
        {"codes with '*' or a control character take no part",
         {{"1**23", 12}, {"1*234", 1}, {std::string("123\r4"), 1}, {std::string("12\t45"), 1}, {"12345", 1}},
         {"** ADC ALBANY NY 120", "12345"}},
    };
    // Each case builds a fresh file. In the second case, 12345 has 9 pieces, one short of a
    // 5-digit group, but prefix 123 totals 10, so both join a 3-digit group. In the third case,
    // 60601 takes 11, leaving 9 under 606, too few for 3-digit, so those go to the centre.
    for (const auto& c : cases) {
        // Names the failing case in the test output.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(presortList(makeFile(c.zips)), listBytes(c.lines));
    }
}

TEST_F(Presort, CountsOnlyTheRecordsOfTheTablesView)
{
    // The 6 and 4 live records make 10 under 123, a 3-digit group. Counting the 5 deleted records
    // would give 12345 a total of 11 and a 5-digit group, so this result shows they are skipped.
    xbase::Table& table = makeFile({{"12345", 6}, {"12346", 4}}, {{"12345", 5}});
    EXPECT_EQ(presortList(table), listBytes({"** 3-digit 123", "12345", "12346"}));
    // The presort leaves the table in order 0.
    EXPECT_EQ(table.order(), 0);
    // Only the 6 live 12345 records remain, below both group sizes, so they go to the centre.
    table.setQuery("!ISDEL .and. ZIP = \"12345\"");
    EXPECT_EQ(presortList(table), listBytes({"** ADC ALBANY NY 120", "12345"}));
}

TEST_F(Presort, NothingCountableGivesAnEmptyList)
{
    // Both files yield a written but empty list; a missing file would read as "(missing)".
    EXPECT_EQ(presortList(makeFile({{"", 4}})), QByteArray());
    EXPECT_EQ(presortList(makeFile({})), QByteArray());
}

TEST_F(Presort, CancelStopsAtOnceAndGivesNoGroups)
{
    xbase::Table& table = makeFile({{"12345", 50}});
    uint32_t lastSeen = 0;
    // The callback gets the record number and returns true to cancel. lastSeen staying at 5 shows
    // that no later record was visited.
    PresortRun run = presortRecords(table, [&](uint32_t recno, int) {
        lastSeen = recno;
        return recno == 5;
    });
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(lastSeen, 5u);
    EXPECT_TRUE(run.groups.empty());

    // A Cancel that comes while the groups are being made counts too.
    run = presortRecords(table, {}, [] { return true; });
    EXPECT_TRUE(run.cancelled);
    EXPECT_TRUE(run.groups.empty());
}

TEST_F(Presort, AFileWithoutAZipFieldFails)
{
    const QString path = filePath(QStringLiteral("OTHER.DBF"));
    // The table has only a NAME field. The failure must name ZIP.
    xbase::Table::create(QFile::encodeName(path).toStdString(), {{"NAME", xbase::FieldType::Character, 10, 0}});
    auto table = xbase::Table::open(QFile::encodeName(path).toStdString());
    const PresortRun run = presortRecords(*table, {});
    ASSERT_TRUE(run.failure);
    EXPECT_TRUE(run.failure->contains(QLatin1String("ZIP")));
}

TEST_F(Presort, TheListFileIsReplacedWholeOrNotAtAll)
{
    const QString path = filePath(QLatin1String(kPresortFileName));
    // The second write replaces the first, so only its bytes remain.
    ASSERT_FALSE(writePresortFile(path, {{"** Unknown", {"00210"}}}));
    ASSERT_FALSE(writePresortFile(path, {{"** 5-digit 12345", {"12345"}}}));
    EXPECT_EQ(fileBytes(path), QByteArray("** 5-digit 12345\r\n12345\r\n"));
    // Besides the list itself, nothing else with PRESORT in its name, hidden files included,
    // remains in the folder.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("PRESORT")),
              QStringList{QLatin1String(kPresortFileName)});

    const QString nowhere = filePath(QStringLiteral("no such folder/PRESORT.PSL"));
    const std::optional<QString> failure = writePresortFile(nowhere, {{"** Unknown", {"00210"}}});
    ASSERT_TRUE(failure);
    // The failure message names the folder that is not there.
    EXPECT_TRUE(failure->contains(QStringLiteral("no such folder"))) << failure->toStdString();
}

TEST_F(Presort, ReadsTheListBackOrSaysWhyItCannot)
{
    const QString path = filePath(QLatin1String(kPresortFileName));
    const std::vector<PresortGroup> groups = {
        {"** 5-digit 12345", {"12345"}}, {"** ADC FARGO ND  580", {"58001", "58102"}}, {"** Unknown", {"1234"}}};
    ASSERT_FALSE(writePresortFile(path, groups));
    PresortFileContents read = readPresortFile(path);
    EXPECT_FALSE(read.failure);
    // The groups read back equal those written, including the doubled blank in the FARGO header.
    EXPECT_EQ(read.groups, groups);

    const struct {
        const char* name;
        QByteArray bytes;  // nullptr: no file
        std::vector<PresortGroup> groups;
        const char* failure;  // part of the message, nullptr: none
    } cases[] = {
        {"missing", QByteArray(), {}, "missing"},
        {"LF line ends and a last line without one", "** Unknown\n00210\n1234",
         {{"** Unknown", {"00210", "1234"}}}, nullptr},
        {"empty", "", {}, nullptr},
        {"a ZIP before any header", "12345\r\n** Unknown\r\n00210\r\n", {}, "line 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        // A default QByteArray is null and means no file. The "empty" case uses "", which is not
        // null, so it writes a zero-byte file.
        if (!c.bytes.isNull()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.bytes);
        }
        read = readPresortFile(path);
        EXPECT_EQ(read.groups, c.groups);
        if (c.failure) {
            ASSERT_TRUE(read.failure);
            // A ZIP before any header fails with the line number and yields no groups at all, not
            // even the groups that follow it.
            EXPECT_TRUE(read.failure->contains(QLatin1String(c.failure))) << read.failure->toStdString();
        } else {
            EXPECT_FALSE(read.failure);
        }
    }
}
