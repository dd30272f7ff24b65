// The DBF import: sources of each flavour other programs write, the match
// proposed by name and the type rule, code pages, and the damaged sources
// read as far as they are sound.
#include <QFileInfo>

#include "TransferTestSupport.h"
#include "transfer/core/DbfFeed.h"
#include "transfer/core/SameFile.h"
#include "xbase/ByteOrder.h"

using namespace transfer;

namespace {

// Imports dBASE, FoxPro and Visual FoxPro tables into TransferTest's address table, either from
// copies of fixtures or from tables that makeDbf builds with xbase::Table. The usual path is
// DbfSource::open, then proposeDbfMatch, which gives each source field the index of a target from
// dbfTargets or -1, then dbfTransfers and a DbfFeed handed to run. Some tests change the proposed
// match before building the feed. Others damage the copied files byte by byte to see where reading
// stops, how much arrives and what is reported. The last test checks that the address file is
// recognised through a link, a path with ./ in it or a companion file.
const QString kFixtures = QStringLiteral(QP_FIXTURES_DIR);

class DbfImportTest : public TransferTest {
protected:
    // Copies fixture files into the test's folder.
    QString copy(const QString& from, const QStringList& names)
    {
        for (const QString& name : names) {
            // QFile::copy does not overwrite an existing file, so an earlier copy is removed
            // first; the damage test copies the same fixture again after changing it.
            QFile::remove(file(name));
            EXPECT_TRUE(QFile::copy(from + QLatin1Char('/') + name, file(name))) << name.toStdString();
            // Owner read and write are set so that the copy can be changed even when the fixture
            // files are read-only.
            QFile(file(name)).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        return file(names.front());
    }
    ImportResult importProposed(DbfSource& source)
    {
        const std::vector<DbfTarget> targets = dbfTargets(table_);
        DbfFeed feed(source, dbfTransfers(source.fields(), targets, proposeDbfMatch(source.fields(), targets)));
        return run(feed);
    }
    // Creates a DBF of these fields holding these records (raw field bytes).
    QString makeDbf(const QString& name, const std::vector<xbase::FieldSpec>& fields,
                    const std::vector<std::vector<std::string>>& rows)
    {
        const std::string path = QFile::encodeName(file(name)).toStdString();
        xbase::Table::create(path, fields);
        auto table = xbase::Table::open(path);
        for (const auto& row : rows) {
            table->append();
            for (size_t i = 0; i < row.size(); ++i)
                if (!row[i].empty()) {
                    if (fields[i].type == 'M')
                        table->setMemo(static_cast<int>(i), row[i]);
                    else
                        table->setString(static_cast<int>(i), row[i]);
                }
            // post stores the appended record before the next append.
            table->post();
        }
        table->close();
        return file(name);
    }
};

TEST_F(DbfImportTest, DBaseThreeAndFourWithTheirDbtMemosArrive)
{
    for (const char* base : {"DB3MEMO", "DB4MEMO"}) {
        SCOPED_TRACE(base);
        const QString path = copy(kFixtures + QStringLiteral("/transfer"),
                                  {QLatin1String(base) + QStringLiteral(".dbf"), QLatin1String(base) + QStringLiteral(".dbt")});
        std::unique_ptr<DbfSource> source = DbfSource::open(path);
        const std::vector<DbfTarget> targets = dbfTargets(table_);
        const std::vector<int> match = proposeDbfMatch(source->fields(), targets);
        // LNAME, FNAME and ZIP by name, NOTES (a memo) to the memo; BORN is a date of another name.
        auto targetOf = [&](const char* name) {
            const SourceField* field = source->findField(QLatin1String(name));
            // A field's position in source->fields() is its index in match, found by pointer
            // difference.
            const int index = match[static_cast<size_t>(field - source->fields().data())];
            // -1 means no target was proposed, and it shows as an empty name.
            return index < 0 ? QString() : targets[static_cast<size_t>(index)].fieldName;
        };
        EXPECT_EQ(targetOf("LNAME"), QStringLiteral("LNAME"));
        EXPECT_EQ(targetOf("ZIP"), QStringLiteral("ZIP"));
        EXPECT_EQ(targetOf("NOTES"), QStringLiteral("MEMO"));
        EXPECT_EQ(targetOf("BORN"), QString());
        std::vector<int> chosen = match;
        // The date goes to DATE, the logical into a text field as its text.
        for (size_t t = 0; t < targets.size(); ++t) {
            // chosen starts as the proposal, and only BORN and PAID are redirected, to DATE and
            // CODES.
            if (targets[t].fieldName == QLatin1String("DATE"))
                chosen[static_cast<size_t>(source->findField(QStringLiteral("BORN")) - source->fields().data())] = int(t);
            if (targets[t].fieldName == QLatin1String("CODES"))
                chosen[static_cast<size_t>(source->findField(QStringLiteral("PAID")) - source->fields().data())] = int(t);
        }
        DbfFeed feed(*source, dbfTransfers(source->fields(), targets, chosen));
        // Records from the earlier loop pass stay in the table, so only those after before are
        // compared.
        const int before = static_cast<int>(records().size());
        const ImportResult result = run(feed);
        EXPECT_EQ(result.end, ImportEnd::Complete);
        EXPECT_EQ(result.imported, 3);  // the delete-marked record stays behind
        const std::vector<TestRecord> all = records();
        const std::vector<TestRecord> arrived(all.begin() + before, all.end());
        // Fields blank in the source are absent from the record: the second record has no date or
        // memo, and the third has no logical.
        const std::vector<TestRecord> expected = {
            {{"LNAME", "Jones"}, {"FNAME", "Ann"}, {"ZIP", "02134"}, {"DATE", "19650412"}, {"CODES", "T"},
             {"MEMO", "First line\r\nSecond line"}},
            {{"LNAME", "Müller"}, {"FNAME", "Jörg"}, {"ZIP", "80331"}, {"CODES", "F"}},
            {{"LNAME", "O'Brien"}, {"FNAME", "Sean \"Jack\""}, {"ZIP", "D02 X285"}, {"DATE", "19991231"},
             {"MEMO", "Note with, comma"}},
        };
        EXPECT_EQ(arrived, expected);
    }
}

TEST_F(DbfImportTest, FoxProAndVisualFoxProAddressFilesArriveWhole)
{
    for (const char* base : {"ADDRREF", "ADDRVFP"}) {
        SCOPED_TRACE(base);
        const QString path = copy(kFixtures + QStringLiteral("/xbase"),
                                  {QLatin1String(base) + QStringLiteral(".DBF"), QLatin1String(base) + QStringLiteral(".FPT"),
                                   QLatin1String(base) + QStringLiteral(".CDX")});
        std::unique_ptr<DbfSource> source = DbfSource::open(path);
        // The same file opened read-only through xbase supplies the live record count and the
        // first record's memo to compare with.
        auto direct = xbase::Table::open(QFile::encodeName(path).toStdString(), xbase::OpenMode::ReadOnly);
        const uint32_t live = direct->queryCount();
        const int before = static_cast<int>(records().size());
        const ImportResult result = importProposed(*source);
        EXPECT_EQ(result.end, ImportEnd::Complete);
        // Every live source record is either imported or rejected.
        EXPECT_EQ(result.imported + result.rejected, static_cast<int>(live));
        EXPECT_EQ(static_cast<int>(records().size()) - before, result.imported);
        // Every memo of the source arrives.
        direct->first();
        const int memo = direct->fieldIndex("MEMO");
        const std::vector<TestRecord> all = records();
        // The first imported record must hold the first source record's memo, decoded from
        // Windows-1252.
        EXPECT_EQ(all[static_cast<size_t>(before)].at(QStringLiteral("MEMO")),
                  platform::Cp1252::decode(direct->memo(memo)));
    }
}

TEST_F(DbfImportTest, TheProposalTakesEachTargetOnceAndKeepsTypes)
{
    // Two memo fields compete for the single memo target, and a numeric field is named DATE.
    const QString path = makeDbf(QStringLiteral("src.dbf"),
                                 {{"NOTES", 'M', 10, 0}, {"REMARKS", 'M', 10, 0}, {"DATE", 'N', 8, 0},
                                  {"LNAME", 'C', 10, 0}, {"EMAIL", 'C', 10, 0}},
                                 {{"a", "b", "1", "x", "e"}});
    std::unique_ptr<DbfSource> source = DbfSource::open(path);
    const std::vector<DbfTarget> targets = dbfTargets(table_);
    const std::vector<int> match = proposeDbfMatch(source->fields(), targets);
    EXPECT_EQ(targets[static_cast<size_t>(match[0])].label, QStringLiteral("Memo"));
    EXPECT_EQ(match[1], -1);  // the memo is taken
    EXPECT_EQ(match[2], -1);  // a number is no date
    EXPECT_EQ(targets[static_cast<size_t>(match[3])].fieldName, QStringLiteral("LNAME"));
    // ISDEL and TAG are not among the targets at all.
    for (const DbfTarget& target : targets) {
        EXPECT_NE(target.fieldName, QStringLiteral("ISDEL"));
        EXPECT_NE(target.fieldName, QStringLiteral("TAG"));
    }
}

TEST_F(DbfImportTest, TextInDosCodePagesIsTurnedIntoWindowsText)
{
    // Raw bytes as a DOS code page stores them; the file's mark is set to 437 below.
    const QString path = makeDbf(QStringLiteral("dos.dbf"), {{"LNAME", 'C', 20, 0}},
                                 {{"M\x81ller"}, {"\xE0lpha"}});
    {
        QFile dbf(path);
        ASSERT_TRUE(dbf.open(QIODevice::ReadWrite));
        // Byte 29 of a DBF header is the code page mark that DbfSource reads.
        dbf.seek(29);
        dbf.write("\x01", 1);  // code page 437
    }
    std::unique_ptr<DbfSource> source = DbfSource::open(path);
    const ImportResult result = importProposed(*source);
    EXPECT_EQ(result.imported, 1);
    EXPECT_EQ(result.rejected, 1);  // α has no Windows-1252 byte
    EXPECT_EQ(records().front().at(QStringLiteral("LNAME")), QStringLiteral("Müller"));
    EXPECT_EQ(QFileInfo(result.rejectsPath).fileName(), QStringLiteral("dos-rejects.csv"));
    // The rejects file of a DBF source starts with a UTF-8 byte order mark and a quoted header of
    // field names. It holds the refused value as text rather than as its DOS byte.
    EXPECT_EQ(read(result.rejectsPath), QByteArray("\xEF\xBB\xBF\"LNAME\"\r\n\"αlpha\"\r\n"));
}

TEST_F(DbfImportTest, DamagedSourcesAreReadAsFarAsTheyAreSound)
{
    const QString base = kFixtures + QStringLiteral("/transfer");
    // An index of another kind or a damaged one is ignored.
    QString path = copy(base, {QStringLiteral("DB3MEMO.dbf"), QStringLiteral("DB3MEMO.dbt")});
    write(QStringLiteral("DB3MEMO.CDX"), QByteArray(700, '\x55'));
    write(QStringLiteral("DB3MEMO.NTX"), QByteArray(1024, '\x01'));
    EXPECT_EQ(importProposed(*DbfSource::open(path)).imported, 3);

    // A missing memo file: the other fields, and it is said.
    QFile::remove(file(QStringLiteral("DB3MEMO.dbt")));
    std::unique_ptr<DbfSource> memoless = DbfSource::open(path);
    // memoMissing reports the absent .dbt, and the other fields still import.
    EXPECT_TRUE(memoless->memoMissing());
    EXPECT_EQ(importProposed(*memoless).imported, 3);

    // Cut in the middle of the fourth record: the three before it.
    path = copy(base, {QStringLiteral("DB3MEMO.dbf"), QStringLiteral("DB3MEMO.dbt")});
    // Cutting 40 bytes off the end leaves record 4 incomplete, and only whole records count.
    QFile::resize(path, QFileInfo(path).size() - 40);
    std::unique_ptr<DbfSource> cut = DbfSource::open(path);
    EXPECT_EQ(cut->truncation(),
              QStringLiteral("The file ends in the middle of record 4; the 3 records before it are read."));
    EXPECT_EQ(importProposed(*cut).imported, 2);  // record 3 is delete-marked

    // A memo pointer past the end of the memo file stops at its record.
    path = copy(base, {QStringLiteral("DB3MEMO.dbf"), QStringLiteral("DB3MEMO.dbt")});
    {
        QFile dbf(path);
        ASSERT_TRUE(dbf.open(QIODevice::ReadWrite));
        // The sum is byte 530: 257, then three records of 73, then the one-byte delete mark of
        // record 4, then 20, 15, 10 and 8 for the fields ahead of NOTES.
        const qint64 notes = 257 + 73 * 3 + 1 + 20 + 15 + 10 + 8;  // record 4's NOTES
        dbf.seek(notes);
        // Ten right-aligned characters point the memo at block 9999.
        dbf.write("      9999", 10);
    }
    const int before = static_cast<int>(records().size());
    const ImportResult stopped = importProposed(*DbfSource::open(path));
    // Reading stops at record 4 with a read error instead of skipping it. Records 1 and 2 are
    // kept, since 3 is delete-marked, and the index stays valid.
    EXPECT_EQ(stopped.end, ImportEnd::ReadError);
    EXPECT_EQ(stopped.imported, 2);
    // The failure names the record and the source path.
    EXPECT_TRUE(stopped.failure.startsWith(QStringLiteral("Record 4 of ") + path)) << stopped.failure.toStdString();
    EXPECT_EQ(static_cast<int>(records().size()) - before, 2);
    EXPECT_TRUE(data::CheckValidIndex(*table_.engine()));

    // A field list that overruns its header cannot be opened at all.
    path = copy(base, {QStringLiteral("DB3MEMO.dbf"), QStringLiteral("DB3MEMO.dbt")});
    {
        QFile dbf(path);
        ASSERT_TRUE(dbf.open(QIODevice::ReadWrite));
        // Bytes 8 and 9 hold the header length, little-endian. 96 covers the 32-byte file header
        // and two 32-byte field descriptors, with no room for the end mark.
        dbf.seek(8);
        const char shortHeader[2] = {0x60, 0x00};  // 96 bytes: two descriptors and no end mark
        dbf.write(shortHeader, 2);
    }
    // open throws DbfSourceError rather than reading field descriptors past the header.
    EXPECT_THROW(DbfSource::open(path), DbfSourceError);
}

TEST_F(DbfImportTest, TheAddressFileItselfIsKnownUnderAnyName)
{
    // A symbolic link to path_ is still the address file.
    ASSERT_TRUE(QFile::link(path_, file(QStringLiteral("alias.dbf"))));
    EXPECT_TRUE(isAddressFileOrCompanion(file(QStringLiteral("alias.dbf")), path_));
    // A path with ./ in it and the .FPT memo file beside the table are recognised too.
    EXPECT_TRUE(isAddressFileOrCompanion(dir_.path() + QStringLiteral("/./ADD0001.DBF"), path_));
    EXPECT_TRUE(isAddressFileOrCompanion(file(QStringLiteral("ADD0001.FPT")), path_));
    QDir(dir_.path()).mkdir(QStringLiteral("other"));
    // A file of the same name in another folder is not the address file.
    const QString other = makeDbf(QStringLiteral("other/ADD0001.DBF"), {{"LNAME", 'C', 10, 0}}, {});
    EXPECT_FALSE(isAddressFileOrCompanion(other, path_));
}

}  // namespace
