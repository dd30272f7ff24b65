// Copying records out: the text line, the DBF copy with its memo rule,
// filters and order, round trips back through the imports, and failures.
#include <QDir>
#include <QFileInfo>

#include "TransferTestSupport.h"
#include "data/FilterQuery.h"
#include "data/SortOrders.h"
#include "data/StoredDate.h"
#include "transfer/core/AsciiSource.h"
#include "transfer/core/DbfFeed.h"
#include "transfer/core/ExportRun.h"
#include "transfer/core/SameFile.h"

using namespace transfer;

namespace {

class ExportTest : public TransferTest {
protected:
    void SetUp() override
    {
        TransferTest::SetUp();
        // Dates print month first from here on, so the stored date 19650412 is written out as
        // 04/12/1965 in the text test.
        data::setShortDateFormat(QStringLiteral("MM/dd/yyyy"));
        // With the no-filter query set, each added record is exported until a test sets a query of
        // its own.
        table_.setQuery(QLatin1String(data::kNoFilterQuery));
    }
    // Runs exportRecords on the table's engine with empty options, then resyncs table_ before
    // returning, so the test's next use of table_ follows the engine as the run left it.
    ExportResult exportTo(const QString& target, ExportFormat format)
    {
        const ExportResult result = exportRecords(*table_.engine(), target, format, {});
        table_.resync();
        return result;
    }
};

// Each line holds twenty quoted, comma-separated values in a fixed field order, with "" for empty
// fields and CR LF after each line. Record two shows the rules: FNAME is value 2, LNAME value 4
// with its comma kept inside the quotes, and ORG value 6 with each quote doubled, so The "Best" Co
// becomes "The ""Best"" Co". DATE is value 17 in the short date format, USER1 is value 18 with its
// CR LF turned into one space, and CODES is value 20.
TEST_F(ExportTest, TextLinesHoldTwentyQuotedValuesInTheirOrder)
{
    add({{{"FNAME", "Ann"}},
         {{"LNAME", "Smith, Jr."}, {"ORG", "The \"Best\" Co"}, {"USER1", "line one\r\nline two"}, {"DATE", "19650412"},
          {"CODES", "Zoë"}}});
    const QString target = file(QStringLiteral("out.txt"));
    const ExportResult result = exportTo(target, ExportFormat::Text);
    EXPECT_EQ(result.end, ExportEnd::Complete);
    // The first record counts although it has nothing but a first name.
    EXPECT_EQ(result.copied, 2);
    EXPECT_EQ(read(target), QByteArray("\"\",\"Ann\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"
                                       "\"\",\"\",\"\",\"Smith, Jr.\",\"\",\"The \"\"Best\"\" Co\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
                                       "\"04/12/1965\",\"line one line two\",\"\",\"Zo\xEB\"\r\n"));
    // The same target is written again: the UTF-8 form starts with the UTF-8 byte order mark, and
    // the ë of Zoë takes two bytes where the plain text form wrote one.
    const ExportResult utf8 = exportTo(target, ExportFormat::TextUtf8);
    EXPECT_EQ(utf8.copied, 2);
    const QByteArray bytes = read(target);
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\"Zo\xC3\xAB\"\r\n"));
}

// The copy keeps the address file's field count but has no index tags, and TAG is emptied in every
// record. Memos change by length and line breaks: "12345678" gains a trailing space, "1234567"
// stays as it is, and "a\nb\r\n" comes back as "a\r\nb ".
TEST_F(ExportTest, TheDbfCopyHasTheStructureAndTheMemoRule)
{
    add({{{"LNAME", "Eight"}, {"MEMO", "12345678"}, {"TAG", "T1"}, {"ISDEL", "F"}},
         {{"LNAME", "Seven"}, {"MEMO", "1234567"}},
         {{"LNAME", "Lines"}, {"MEMO", "a\nb\r\n"}}});
    // A stale index and memo file of another letter case go with the old copy.
    write(QStringLiteral("copy.cdx"), QByteArray(1024, '\x33'));
    write(QStringLiteral("copy.fpt"), QByteArray(512, '\x44'));
    // The target's extension is upper case while the stale companions written above are lower
    // case.
    const QString target = file(QStringLiteral("copy.DBF"));
    EXPECT_EQ(exportTo(target, ExportFormat::Dbf).copied, 3);
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("copy.cdx"))));
    EXPECT_FALSE(QFileInfo::exists(file(QStringLiteral("copy.fpt"))));
    auto copy = xbase::Table::open(QFile::encodeName(target).toStdString(), xbase::OpenMode::ReadOnly);
    EXPECT_EQ(copy->fields().size(), table_.engine()->fields().size());
    // No tags are found in the copy, and nothing of the stale .cdx turns up in it.
    EXPECT_EQ(copy->tagCount(), 0);
    std::vector<std::string> memos;
    // With no tag, first/next walk the copy in record order, so the memos line up with the three
    // records as added.
    for (bool on = copy->first(); on; on = copy->next()) {
        memos.push_back(copy->memo(copy->fieldIndex("MEMO")));
        // The first record's TAG of T1 is not carried over.
        EXPECT_EQ(copy->getString(copy->fieldIndex("TAG")), "");
    }
    // The 8-character memo gains a space, the 7-character one does not, and the bare LF becomes CR
    // LF.
    EXPECT_EQ(memos, (std::vector<std::string>{"12345678 ", "1234567", "a\r\nb "}));
}

// The query keeps the two MA records and the LNAME order puts Adams before Cole; Bell in NY is
// left out.
TEST_F(ExportTest, OnlyTheFilteredRecordsInTheCurrentOrder)
{
    add({{{"LNAME", "Cole"}, {"STATE", "MA"}}, {{"LNAME", "Adams"}, {"STATE", "MA"}}, {{"LNAME", "Bell"}, {"STATE", "NY"}}});
    table_.setQuery(QStringLiteral("UPPER(STATE)=\"MA\" .and. !ISDEL"));
    table_.engine()->setOrder("LNAME");
    const QString target = file(QStringLiteral("ma.txt"));
    EXPECT_EQ(exportTo(target, ExportFormat::Text).copied, 2);
    // Splitting on '\n' leaves '\r' on each line and an empty piece after the last CR LF, so two
    // records give at least two pieces.
    const QList<QByteArray> lines = read(target).split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_TRUE(lines[0].contains("\"Adams\""));
    EXPECT_TRUE(lines[1].contains("\"Cole\""));
}

// Records with quotes, commas, non-ASCII letters and a euro sign are written in each text form and
// read back into a fresh address file. Column n is matched to the n-th field of kTextExportFields.
// The non-empty character fields that come back must equal the originals, record by record and in
// order.
TEST_F(ExportTest, TextRoundTripGivesTheSameRecords)
{
    const std::vector<TestRecord> originals = {
        {{"PREFIX", "Dr"}, {"FNAME", "Zoë"}, {"LNAME", "O\"Neil, \"Jr\""}, {"ORG", "Café \"Zürich\", AG"},
         {"STREET", "1 Main St"}, {"ZIP", "02134"}, {"DATE", "19991231"}, {"CODES", "A,B"}, {"USER2", "€ 5"}},
        {{"FNAME", "Ann"}, {"EMAIL", "ann@example.com"}},
    };
    add(originals);
    const QString target = file(QStringLiteral("trip.txt"));
    for (const ExportFormat format : {ExportFormat::Text, ExportFormat::TextUtf8}) {
        ASSERT_EQ(exportTo(target, format).copied, 2);
        // Into a second address file, column n to the n-th exported field.
        TransferTest::TearDown();
        const QString second = file(QStringLiteral("SECOND.DBF"));
        // The second file and its companions are removed, so CreateAddressFile starts anew on the
        // second pass.
        QFile::remove(second);
        QFile::remove(file(QStringLiteral("SECOND.FPT")));
        QFile::remove(file(QStringLiteral("SECOND.CDX")));
        ASSERT_TRUE(data::CreateAddressFile(second, data::NewFieldLengths()).ok());
        platform::DataTable into;
        data::configureAddressFields(into);
        ASSERT_TRUE(data::OpenDBFTable(second, into).ok());
        // The export writes no line of names, so the scan must not take the first line as names.
        std::optional<AsciiScan> scan = ScanAsciiFile(target);
        ASSERT_TRUE(scan.has_value());
        EXPECT_FALSE(scan->firstLineNames);
        std::vector<TAsciiFieldInfo> fields = scan->fields;
        const std::vector<AsciiTarget> targets = asciiTargets(into);
        // For each of the twenty columns, the target whose field name equals kTextExportFields[n]
        // gives its label to fields[n]. This needs at least twenty scanned fields; a column whose
        // name matches no target keeps no label.
        for (size_t n = 0; n < 20; ++n)
            for (const AsciiTarget& t : targets)
                if (t.fieldName == QLatin1String(kTextExportFields[n]))
                    fields[n].MatchedLabel = t.label;
        AsciiFeed feed(*scan, fields, targets);
        ASSERT_TRUE(feed.open(nullptr));
        // Both exported records must import into the empty second file.
        EXPECT_EQ(runImport(*into.engine(), feed, {}).imported, 2);
        std::vector<TestRecord> back;
        xbase::Table& engine = *into.engine();
        for (bool on = engine.first(); on; on = engine.next()) {
            TestRecord record;
            for (size_t i = 0; i < engine.fields().size(); ++i) {
                // Values are decoded from Cp1252 and only non-empty 'C' fields are kept, so empty
                // fields and other field types drop out and each map can equal its original
                // exactly.
                const QString value = platform::Cp1252::decode(engine.getString(static_cast<int>(i)));
                if (!value.isEmpty() && engine.fields()[i].type == 'C')
                    record[QString::fromStdString(engine.fields()[i].name)] = value;
            }
            back.push_back(record);
        }
        EXPECT_EQ(back, originals);
        // The second file is closed here so the next pass can remove and create it again.
        into.close();
    }
}

// A DBF copy is read back into the same table through the proposed match. The CR LF and comma in a
// memo, the quoted first name and the umlaut must come back unchanged, and a 5-character memo
// stays as it is.
TEST_F(ExportTest, DbfRoundTripGivesTheSameRecordsWithTheirMemos)
{
    const std::vector<TestRecord> originals = {
        {{"LNAME", "Müller"}, {"FNAME", "\"Quoted\""}, {"MEMO", "first\r\nsecond, with comma"}, {"DATE", "20010203"}},
        {{"LNAME", "Plain"}, {"MEMO", "12345"}},
    };
    add(originals);
    const QString target = file(QStringLiteral("trip.dbf"));
    ASSERT_EQ(exportTo(target, ExportFormat::Dbf).copied, 2);
    std::unique_ptr<DbfSource> source = DbfSource::open(target);
    const std::vector<DbfTarget> targets = dbfTargets(table_);
    // proposeDbfMatch pairs the copy's fields with the table's targets, and dbfTransfers turns
    // that pairing into the transfers the feed reads through.
    DbfFeed feed(*source, dbfTransfers(source->fields(), targets, proposeDbfMatch(source->fields(), targets)));
    EXPECT_EQ(run(feed).imported, 2);
    const std::vector<TestRecord> all = records();
    // Four records: the two originals and the two imported back after them.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[2], originals[0]);
    EXPECT_EQ(all[3], originals[1]);
}

TEST_F(ExportTest, AFailedWriteEndsTheCopyAndSaysWhy)
{
    add({{{"LNAME", "One"}}});
    // On Linux, /dev/full can be opened but every write to it fails for lack of space, so the text
    // export must end Failed with a reason.
    const ExportResult full = exportTo(QStringLiteral("/dev/full"), ExportFormat::Text);
    EXPECT_EQ(full.end, ExportEnd::Failed);
    EXPECT_FALSE(full.failure.isEmpty());
    // A folder that does not exist also makes the DBF export end Failed.
    const ExportResult nowhere = exportTo(file(QStringLiteral("no/such/folder/x.dbf")), ExportFormat::Dbf);
    EXPECT_EQ(nowhere.end, ExportEnd::Failed);
}

// A symbolic link to the address file, the index file sharing its base name, and a path that
// leaves the folder by .. and comes back all count as the address file or a companion; a new name
// in the same folder does not.
TEST_F(ExportTest, TheAddressFileAndItsCompanionsAreRefusedAsTargets)
{
    ASSERT_TRUE(QFile::link(path_, file(QStringLiteral("link.txt"))));
    EXPECT_TRUE(isAddressFileOrCompanion(file(QStringLiteral("link.txt")), path_));
    EXPECT_TRUE(isAddressFileOrCompanion(file(QStringLiteral("ADD0001.CDX")), path_));
    EXPECT_TRUE(isAddressFileOrCompanion(QDir(dir_.path()).filePath(QStringLiteral("../")
                                                                    + QFileInfo(dir_.path()).fileName()
                                                                    + QStringLiteral("/ADD0001.DBF")),
                                         path_));
    EXPECT_FALSE(isAddressFileOrCompanion(file(QStringLiteral("new.txt")), path_));
}

}  // namespace
