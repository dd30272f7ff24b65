// The ASCII import on a real address file: the matching of columns, what
// arrives in the fields, the rejects file, a first line of names, and the
// outcomes with the tags rebuilt in every case.
#include <QFileInfo>
#include <QThread>

#include <sys/resource.h>

#include <csignal>

#include "TransferTestSupport.h"
#include "data/StoredDate.h"
#include "transfer/core/AsciiSource.h"

using namespace transfer;

namespace {

// Drives the ASCII import end to end against the address table that TransferTest provides. A text
// file is written, scanned by ScanAsciiFile, its columns matched to address fields, wrapped in an
// AsciiFeed and handed to run; the stored records are then compared field by field. The import
// helper does the scanning and matching for the tests that need nothing else, while others build
// the feed by hand to cover matching by name or a file-size limit. SlowFeed is a RecordFeed of its
// own, used to test cancelling, and the tests that stop an import midway check that the earlier
// records remain and the index is valid.
class AsciiImportTest : public TransferTest {
protected:
    // Scans the file and matches columns (1-based) to address fields by name.
    ImportResult import(const QString& path, const std::vector<std::pair<int, const char*>>& matches,
                        ImportHooks hooks = {})
    {
        scan_ = ScanAsciiFile(path);
        EXPECT_TRUE(scan_.has_value());
        // A failed scan is already reported by the EXPECT above, and returning an empty result
        // keeps the test from dereferencing an empty optional.
        if (!scan_)
            return {};
        std::vector<TAsciiFieldInfo> fields = scan_->fields;
        // Each pair sets the MatchedLabel of column minus one to the label of the target whose
        // fieldName equals the given name. A name with no such target leaves the column unmatched,
        // so the feed matches by label even though the tests name fields.
        for (const auto& [column, name] : matches)
            for (const AsciiTarget& target : asciiTargets(table_))
                if (target.fieldName == QLatin1String(name))
                    fields[static_cast<size_t>(column - 1)].MatchedLabel = target.label;
        AsciiFeed feed(*scan_, fields, asciiTargets(table_));
        EXPECT_TRUE(feed.open(nullptr));
        return run(feed, hooks);
    }
    std::optional<AsciiScan> scan_;
};

TEST_F(AsciiImportTest, ColumnsFillTheirFieldsAndEmptyValuesLeaveTheDefault)
{
    // Second line: a doubled quote becomes one quote, STREET is empty, and the two values beyond
    // the three matched columns are dropped. Third line: a quoted value runs over a line break.
    const QString path = write(QStringLiteral("in.csv"),
                               "Jones,\"Main St, Apt 4\",12345\r\n"
                               "\"O\"\"Brien\",,02134,extra,values\r\n"
                               "Zoë,\"Line one\nline two\",9\r\n");
    const ImportResult result = import(path, {{1, "LNAME"}, {2, "STREET"}, {3, "ZIP"}});
    EXPECT_EQ(result.end, ImportEnd::Complete);
    EXPECT_EQ(result.imported, 3);
    EXPECT_TRUE(result.tagsBuilt);
    EXPECT_TRUE(data::CheckValidIndex(*table_.engine()));
    // The empty STREET of O"Brien is absent from its record, so the field keeps its default, and
    // the line break inside the third STREET arrives as one space.
    const std::vector<TestRecord> expected = {
        {{"LNAME", "Jones"}, {"STREET", "Main St, Apt 4"}, {"ZIP", "12345"}},
        {{"LNAME", "O\"Brien"}, {"ZIP", "02134"}},
        {{"LNAME", "Zoë"}, {"STREET", "Line one line two"}, {"ZIP", "9"}},
    };
    EXPECT_EQ(records(), expected);
}

TEST_F(AsciiImportTest, OnlyTheColumnsOfTheFirstLineCanBeMatched)
{
    // The second line has five values, but the scan counts only the three of the first line and
    // names the unnamed third one Field 3.
    const QString path = write(QStringLiteral("in.csv"), "a,b,c\r\nd,e,f,g,h\r\n");
    ASSERT_TRUE(ScanAsciiFile(path).has_value());
    EXPECT_EQ(ScanAsciiFile(path)->fields.size(), 3u);
    EXPECT_EQ(ScanAsciiFile(path)->fields[2].Name, QStringLiteral("Field 3"));
}

TEST_F(AsciiImportTest, AFileOfOneLineIsRefused)
{
    QString why;
    EXPECT_FALSE(ScanAsciiFile(write(QStringLiteral("one.csv"), "a,b,c\r\n"), &why).has_value());
    // A line of names followed only by a blank line leaves no data either, and it is refused the
    // same way.
    EXPECT_FALSE(ScanAsciiFile(write(QStringLiteral("header.csv"), "Last Name,City\r\n\r\n"), &why).has_value());
}

TEST_F(AsciiImportTest, RecordsThatCannotBeStoredGoToTheRejectsFileAsTheyWere)
{
    // ł has no Windows-1252 byte, so this line is refused and must appear in the rejects file as
    // written, quotes included.
    const QByteArray refused = "\"Wałęsa\",Gdańsk";
    // A CITY of 41 characters, more than the field holds.
    const QByteArray tooLong = "Long," + QByteArray(41, 'x');
    const QString path = write(QStringLiteral("people.csv"), "Smith,Boston\r\n" + refused + "\r\n" + tooLong + "\r\nBrown,Salem\r\n");
    const ImportResult result = import(path, {{1, "LNAME"}, {2, "CITY"}});
    EXPECT_EQ(result.end, ImportEnd::Complete);
    EXPECT_EQ(result.imported, 2);
    EXPECT_EQ(result.rejected, 2);
    // The rejects file takes the input's base name with -rejects added. It holds each refused line
    // exactly as it was read, ended by CR LF and in file order.
    EXPECT_EQ(QFileInfo(result.rejectsPath).fileName(), QStringLiteral("people-rejects.csv"));
    EXPECT_EQ(read(result.rejectsPath), refused + "\r\n" + tooLong + "\r\n");
    EXPECT_EQ(records().size(), 2u);
    // Only the first refusal is reported in detail, naming the line, the field's label and the
    // character with its code point.
    EXPECT_TRUE(result.firstRefusal.startsWith(QStringLiteral("Line 2: the value of Last Name holds \"ł\" (U+0142)")))
        << result.firstRefusal.toStdString();
    EXPECT_TRUE(importNotes(result).contains(result.rejectsPath));
}

TEST_F(AsciiImportTest, AValueLongerThanItsFieldRefusesTheRecord)
{
    // 21 characters against the 20 that the State field holds, according to the message expected
    // below.
    const QString path = write(QStringLiteral("long.csv"), "Smith,MA\r\nLong," + QByteArray(21, 's') + "\r\n");
    const ImportResult result = import(path, {{1, "LNAME"}, {2, "STATE"}});
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(result.rejected, 1);
    EXPECT_TRUE(result.firstRefusal.contains(QStringLiteral("State is 21 characters long; the field holds 20")));
    // A second run does not overwrite the first rejects file.
    const ImportResult again = import(path, {{1, "LNAME"}, {2, "STATE"}});
    // The second run finds long-rejects.csv already there and numbers its own file 2.
    EXPECT_EQ(QFileInfo(again.rejectsPath).fileName(), QStringLiteral("long-rejects-2.csv"));
}

TEST_F(AsciiImportTest, AFirstLineOfNamesIsMatchedByNameAndNotImported)
{
    const QString path = write(QStringLiteral("export.csv"),
                               "\"First Name\",\"Last Name\",\"E-mail Address\",Shoe size,Birthday\r\n"
                               "Ann,Lee,ann@example.com,38,04/12/1965\r\n");
    // The short date format is global, so it must be set before the feed reads 04/12/1965. With
    // the month first, that date is stored as 19650412.
    data::setShortDateFormat(QStringLiteral("MM/dd/yyyy"));
    std::optional<AsciiScan> scan = ScanAsciiFile(path);
    ASSERT_TRUE(scan.has_value());
    EXPECT_TRUE(scan->firstLineNames);
    std::vector<TAsciiFieldInfo> fields = scan->fields;
    // Names need not be equal to match: E-mail Address goes to Email and Birthday to the Actual
    // Date field, while Shoe size finds nothing.
    proposeMatchByName(fields, asciiTargets(table_));
    EXPECT_EQ(fields[0].MatchedLabel, QStringLiteral("First Name"));
    EXPECT_EQ(fields[1].MatchedLabel, QStringLiteral("Last Name"));
    EXPECT_EQ(fields[2].MatchedLabel, QStringLiteral("Email"));
    EXPECT_EQ(fields[3].MatchedLabel, QString());
    EXPECT_EQ(fields[4].MatchedLabel, QStringLiteral("Actual Date"));
    AsciiFeed feed(*scan, fields, asciiTargets(table_));
    ASSERT_TRUE(feed.open(nullptr));
    EXPECT_EQ(run(feed).imported, 1);
    const std::vector<TestRecord> expected = {
        {{"FNAME", "Ann"}, {"LNAME", "Lee"}, {"EMAIL", "ann@example.com"}, {"DATE", "19650412"}}};
    EXPECT_EQ(records(), expected);
    // Numbers are no names.
    EXPECT_FALSE(looksLikeNames({QStringLiteral("Last Name"), QStringLiteral("12")}));
}

// A source of slow records: a cancel polled between records always finds some done.
class SlowFeed : public RecordFeed {
public:
    explicit SlowFeed(int field) : field_(field) {}
    bool next(FieldValues& values) override
    {
        // Ends after 1000 records. read_ counts the records handed out, and the test compares it
        // with the imported count.
        if (read_ == 1000)
            return false;
        // Each record takes at least 2 ms, so all 1000 take at least two seconds.
        QThread::msleep(2);
        ++read_;
        values = {FieldValue{field_, QStringLiteral("Name") + QString::number(read_)}};
        return true;
    }
    QString where() const override { return QStringLiteral("Line ") + QString::number(read_); }
    // read_ divided by 10 runs from 0 to 100 over the 1000 records.
    int percent() const override { return read_ / 10; }
    QString rejectsPath() const override { return {}; }
    QByteArray rejectsHeader() const override { return {}; }
    QByteArray rejectedRecord() const override { return {}; }
    int field_;
    int read_ = 0;
};

TEST_F(AsciiImportTest, CancelKeepsTheRecordsImportedAndRebuildsTheTags)
{
    // Each record the feed gives writes its name into LNAME by that field's index.
    SlowFeed feed(table_.engine()->fieldIndex("LNAME"));
    ImportHooks hooks;
    // The cancel is requested from the start. Even so, the expectations below require at least one
    // record imported, not all 1000, and every record read stored.
    hooks.cancelled = [] { return true; };
    const ImportResult result = run(feed, hooks);
    EXPECT_EQ(result.end, ImportEnd::Cancelled);
    EXPECT_GT(result.imported, 0);
    EXPECT_LT(result.imported, 1000);
    EXPECT_EQ(result.imported, feed.read_);
    EXPECT_EQ(static_cast<int>(records().size()), result.imported);
    EXPECT_TRUE(data::CheckValidIndex(*table_.engine()));
}

TEST_F(AsciiImportTest, AReadErrorMidWayKeepsTheRecordsBeforeItAndRebuildsTheTags)
{
    // The explicit length carries the bytes past the embedded NUL, where the char-pointer
    // constructor would stop. The NUL sits on the fourth line of the file.
    const QString path = write(QStringLiteral("nul.csv"), QByteArray("a,1\r\nb,2\r\nc,3\r\nd\0,4\r\ne,5\r\n", 25));
    const ImportResult result = import(path, {{1, "LNAME"}, {2, "ZIP"}});
    EXPECT_EQ(result.end, ImportEnd::ReadError);
    EXPECT_EQ(result.imported, 3);
    EXPECT_EQ(result.failure, QStringLiteral("Line 4: the line holds a NUL character"));
    EXPECT_EQ(records().size(), 3u);
    EXPECT_TRUE(data::CheckValidIndex(*table_.engine()));
}

TEST_F(AsciiImportTest, AWriteFailureMidWayLeavesASoundFileWithTheRecordsCounted)
{
    QByteArray text;
    for (int n = 0; n < 30000; ++n)
        text += "Name" + QByteArray::number(n) + "\r\n";
    const QString path = write(QStringLiteral("many.csv"), text);
    // The file may grow by about 2000 records; then every write fails (EFBIG).
    const qint64 limit = QFileInfo(path_).size() + 2000 * table_.engine()->dbf().recordLength();
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring it
    // turns the overflow into a failed write with EFBIG.
    auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = static_cast<rlim_t>(limit);
    // The soft limit applies to every file the process writes, which is why the saved limit is put
    // back right after the import.
    setrlimit(RLIMIT_FSIZE, &small);
    ImportResult result;
    {
        std::optional<AsciiScan> scan = ScanAsciiFile(path);
        std::vector<TAsciiFieldInfo> fields = scan->fields;
        fields[0].MatchedLabel = QStringLiteral("Last Name");
        AsciiFeed feed(*scan, fields, asciiTargets(table_));
        ASSERT_TRUE(feed.open(nullptr));
        result = runImport(*table_.engine(), feed, {});
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(result.end, ImportEnd::WriteError) << result.failure.toStdString();
    EXPECT_LE(result.imported, 2000);
    // Opened again: exactly the records the result counts, the tags rebuilt.
    table_.close();
    openTable();
    EXPECT_TRUE(data::CreateAddressTags(*table_.engine()).ok());
    EXPECT_EQ(static_cast<int>(records().size()), result.imported);
    EXPECT_TRUE(table_.engine()->checkIndexes().empty());
}

}  // namespace
