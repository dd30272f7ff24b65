// The system tables: the openers (creation, index repair, refusing to
// create over a file that exists), the delivered LBLTPL and CSZ tables the
// build makes, the tool that makes them, and the copy of the delivered
// tables into a fresh program folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/SystemTables.h"
#include "platform/db/DataTable.h"
#include "platform/TempProgramDir.h"
#include "xbase/Table.h"

using namespace data;

namespace {

using Opener = std::function<Outcome(platform::DataTable&, xbase::OpenMode)>;

// One row of the opener table: the system table, the function that opens it, the file name that
// opener creates, and the field its tag's key reads, so every opener test can loop over all six
// the same way.
struct TableCase {
    SystemTable table;
    Opener open;
    const char* file;       // as created
    const char* keyField;   // the field the tag's key reads
};

// Tests below reach rows by index (0 LETTER, 1 REPORT, 2 ENVELOPE, 4 LBLTPL), so reordering this
// array would point them at other tables; CSZ is the only one keyed on STATE rather than DESCRIPT.
const TableCase kTables[] = {
    {SystemTable::Letter, OpenLetterTable, "LETTER.DBF", "DESCRIPT"},
    {SystemTable::Report, OpenReportTable, "REPORT.DBF", "DESCRIPT"},
    {SystemTable::Envelope, OpenEnvelopeTable, "ENVELOPE.DBF", "DESCRIPT"},
    {SystemTable::Label, OpenLabelTable, "LABEL.DBF", "DESCRIPT"},
    {SystemTable::LabelTemplate, OpenLabelTemplateTable, "LBLTPL.DBF", "DESCRIPT"},
    {SystemTable::CityStateZip, OpenCityStateZipTable, "CSZ.DBF", "STATE"},
};

// xbase::Table takes paths as std::string, so the Qt path is turned into the local 8-bit file-name
// encoding before it is passed in.
std::string encodePath(const QString& path)
{
    return QFile::encodeName(path).toStdString();
}

QByteArray readAllOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened, including a missing one, reads as an empty array, so a
    // comparison against a vanished file compares against empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "NAME type length.decimals" of every field, separated by blanks.
std::string fieldList(const xbase::Table& table)
{
    std::string list;
    for (const xbase::Field& f : table.fields()) {
        if (!list.empty())
            list += ' ';
        // A character field of length 50 comes out as "DESCRIPT:C50.0", and a numeric of width 6
        // with 3 decimals as "LBLHEIGHT:N6.3"; the tests compare the whole joined string at once.
        list += f.name + ':' + f.type + std::to_string(f.length) + '.' + std::to_string(f.decimals);
    }
    return list;
}

// The values of `field` in the order of the table's tag.
std::vector<std::string> valuesInTagOrder(xbase::Table& table, const char* tag, const char* field)
{
    std::vector<std::string> values;
    // The order is set before first() so the walk follows the tag's key, not record order, and it
    // stays set on the table after this returns.
    table.setOrder(std::string_view(tag));
    const int index = table.fieldIndex(field);
    // first() and next() give false once there is no row, so an empty table yields an empty
    // vector.
    for (bool on = table.first(); on; on = table.next())
        values.push_back(table.getString(index));
    return values;
}

class SystemTablesTest : public ::testing::Test {
protected:
    // The folder name is joined without a separator, so home_.path() must end in a slash; the
    // lowercase "sysdata/" is the folder these tests create by hand.
    QString sysdata() const { return home_.path() + QStringLiteral("sysdata/"); }
    QString fileOf(const TableCase& c) const { return sysdata() + QLatin1String(c.file); }
    QString indexOf(const TableCase& c) const
    {
        // Only the extension changes: "LETTER.DBF" becomes "LETTER.CDX".
        return sysdata() + QString::fromLatin1(c.file).replace(QStringLiteral(".DBF"), QStringLiteral(".CDX"));
    }

    // Creates the table of `c` in sysdata with one row per value of its key
    // field; the rows at `deleted` (0-based) carry the delete mark. No CDX.
    void createWithRows(const TableCase& c, const std::vector<std::string>& values,
                        const std::vector<size_t>& deleted = {})
    {
        // mkpath also succeeds when the folder is already there, so a test can call this for
        // several tables in turn.
        QDir().mkpath(sysdata());
        // The fields come from the same layout the openers use, so the file looks like one they
        // made, only without its CDX.
        xbase::Table::create(encodePath(fileOf(c)), systemTableLayoutOf(c.table).fields);
        auto table = xbase::Table::open(encodePath(fileOf(c)));
        for (size_t i = 0; i < values.size(); ++i) {
            table->append();
            // Only the key field is filled; every other field keeps what append() gives it.
            table->setString(table->fieldIndex(c.keyField), values[i]);
            table->post();
            // The delete mark goes on the row just posted, after its values are written.
            if (std::find(deleted.begin(), deleted.end(), i) != deleted.end())
                table->deleteRecord();
        }
    }

    // Each test gets its own program folder, so sysdata() starts out absent, as the first test
    // asserts.
    TempProgramDir home_;
};

TEST_F(SystemTablesTest, CreatesAMissingTableWithItsFieldsAndTag)
{
    struct Expected {
        const TableCase& c;
        const char* fields;
        const char* memoFile;  // "" when the table has no memo
    };
    // Only the first four entries of kTables appear here, because LBLTPL and CSZ are delivered
    // tables that the openers refuse to create.
    const Expected cases[] = {
        {kTables[0], "DESCRIPT:C50.0 RTF:M10.0", "LETTER.FPT"},
        {kTables[1], "DESCRIPT:C60.0 LAYOUT:C60.0 BINARY:C12.0", ""},
        {kTables[2], "DESCRIPT:C60.0 NUMBER:N5.0 BINARY:C12.0", ""},
        {kTables[3],
         "DESCRIPT:C60.0 PRINTER:C2.0 LBLHEIGHT:N6.3 LBLWIDTH:N6.3 NBRACROSS:N2.0 NBRDOWN:N2.0 TOPMARG:N6.3 "
         "LEFTMARG:N6.3 HORIZPITCH:N6.3 VERTPITCH:N6.3 SHEETWIDTH:N6.3 SHEETDEPTH:N6.3 PAPERSIZE:C5.0 "
         "LBLSHAPE:C2.0 TPLDESCRIP:C60.0 MANUFAC:C10.0 PRODTYPE:C25.0 MIDEXTRAX:N6.3 MIDEXTRAY:N6.3 ART:C12.0 "
         "DELETED:L1.0 BINARY:C12.0",
         ""},
    };
    // The folder is missing at the start, so the first opener must create sysdata as well as its
    // table.
    ASSERT_FALSE(QDir(sysdata()).exists());
    for (const Expected& e : cases) {
        SCOPED_TRACE(e.c.file);
        platform::DataTable table;
        ASSERT_TRUE(e.c.open(table, xbase::OpenMode::Exclusive));
        EXPECT_TRUE(table.isActive());
        EXPECT_EQ(table.path(), fileOf(e.c));
        xbase::Table& engine = *table.engine();
        EXPECT_EQ(fieldList(engine), e.fields);
        EXPECT_EQ(engine.recordCount(), 0u);
        // Order 0 means no tag is active, so a caller that never sets an order reads rows in
        // record order.
        EXPECT_EQ(engine.order(), 0);  // the callers choose the order
        const int tag = engine.tagOrdinal("DESCRIPT");
        ASSERT_GT(tag, 0);
        // Because the key upper-cases the field, the seek below with "MY ENTRY" finds the row
        // stored as "My Entry".
        EXPECT_EQ(engine.tagInfo(tag).keyExpression, "UPPER(descript)");
        EXPECT_TRUE(QFile::exists(indexOf(e.c)));
        if (*e.memoFile) {
            EXPECT_TRUE(QFile::exists(sysdata() + QLatin1String(e.memoFile)));
        }
        // The new table takes rows and finds them through its tag.
        table.append();
        table.fieldByName(QStringLiteral("DESCRIPT"))->setAsString(QStringLiteral("My Entry"));
        table.post();
        engine.setOrder(std::string_view("DESCRIPT"));
        EXPECT_TRUE(engine.seek("MY ENTRY"));
    }
    // The label table's field DELETED does not hide the function the main
    // window filters it with.
    platform::DataTable labels;
    ASSERT_TRUE(OpenLabelTable(labels));
    // OpenLabelTable is called here with its default mode; setQuery must still parse DELETED() as
    // the function although the table has a field of that name, and a throw would fail the test.
    EXPECT_NO_THROW(labels.setQuery(QStringLiteral("not DELETED()")));
}

// Rows go in as "ca", "Ab", "bc" with no CDX; the opener must build the index and keep all three,
// and since the key upper-cases, the tag walk gives "Ab", "bc", "ca" ("AB" < "BC" < "CA").
TEST_F(SystemTablesTest, AMissingIndexIsRebuiltSilentlyAndTheRowsStay)
{
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(c.file);
        createWithRows(c, {"ca", "Ab", "bc"});
        ASSERT_FALSE(QFile::exists(indexOf(c)));
        platform::DataTable table;
        ASSERT_TRUE(c.open(table, xbase::OpenMode::Exclusive));
        EXPECT_TRUE(QFile::exists(indexOf(c)));
        EXPECT_EQ(table.recordCount(), 3u);
        EXPECT_EQ(table.engine()->order(), 0);
        // The tag name comes from the layout, so the CSZ row is walked by its own tag rather than
        // by DESCRIPT.
        const char* tag = systemTableLayoutOf(c.table).tagName;
        EXPECT_EQ(valuesInTagOrder(*table.engine(), tag, c.keyField),
                  (std::vector<std::string>{"Ab", "bc", "ca"}));
        // An empty result from checkIndexes means the rebuilt index agrees with the rows.
        EXPECT_TRUE(table.engine()->checkIndexes().empty());
    }
}

TEST_F(SystemTablesTest, AnIndexWithoutTheTagOrUnreadableIsRepaired)
{
    // REPORT's CDX holds another tag only: the opener adds its own and keeps
    // the other. LETTER's CDX is not an index at all: the opener replaces it.
    const TableCase& report = kTables[1];
    createWithRows(report, {"b", "a"});
    {
        auto engine = xbase::Table::open(encodePath(fileOf(report)));
        // The extra tag is added in its own scope so the engine is closed again before the opener
        // needs the file.
        engine->createTag("BYBINARY", "BINARY");
    }
    const TableCase& letter = kTables[0];
    createWithRows(letter, {"y", "x"});
    {
        QFile cdx(indexOf(letter));
        ASSERT_TRUE(cdx.open(QIODevice::WriteOnly));
        // 1024 bytes of 'Z' are not a CDX at all, so the opener has to replace the file rather
        // than add to it.
        cdx.write(QByteArray(1024, 'Z'));
    }

    platform::DataTable table;
    ASSERT_TRUE(OpenReportTable(table));
    // The repair keeps the tag it found, so BYBINARY is still there next to the new DESCRIPT tag.
    EXPECT_GT(table.engine()->tagOrdinal("BYBINARY"), 0);
    EXPECT_EQ(valuesInTagOrder(*table.engine(), "DESCRIPT", "DESCRIPT"), (std::vector<std::string>{"a", "b"}));

    // The same DataTable is reopened on LETTER; the earlier REPORT open does not have to be closed
    // first.
    ASSERT_TRUE(OpenLetterTable(table));
    EXPECT_TRUE(table.engine()->indexProblem().empty());
    EXPECT_EQ(valuesInTagOrder(*table.engine(), "DESCRIPT", "DESCRIPT"), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(table.engine()->checkIndexes().empty());
}

TEST_F(SystemTablesTest, ATableThatExistsButCannotBeOpenedIsNeverCreatedOver)
{
    const QString damaged = QStringLiteral("This is not a table, but it is somebody's file.");
    for (const TableCase& c : kTables) {
        SCOPED_TRACE(c.file);
        // LBLTPL is never created by its opener, so its refusal says only "Open" while the other
        // five say "Open or Create".
        const QString message = c.table == SystemTable::LabelTemplate
                                    ? QStringLiteral("Unable to Open LBLTPL.DBF")
                                    : QStringLiteral("Unable to Open or Create ") + QLatin1String(c.file);

        // Damaged: the bytes stay as they were.
        QDir().mkpath(sysdata());
        {
            QFile file(fileOf(c));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // Text that is not a table is written under the table's own name, so the opener finds
            // the file but cannot read it.
            file.write(damaged.toUtf8());
        }
        platform::DataTable table;
        // Outcome tests false on failure and carries the message shown to the user.
        const Outcome refused = c.open(table, xbase::OpenMode::Exclusive);
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.text(), message);
        EXPECT_FALSE(table.isActive());
        // The bytes are unchanged after the refusal: the opener did not create a new table over
        // the damaged file.
        EXPECT_EQ(readAllOf(fileOf(c)), damaged.toUtf8());

        // In use elsewhere: the rows stay.
        ASSERT_TRUE(QFile::remove(fileOf(c)));
        createWithRows(c, {"kept"});
        const QByteArray before = readAllOf(fileOf(c));
        {
            // The holder keeps the file open exclusively until the end of this scope, so the
            // opener's own exclusive open must fail.
            auto holder = xbase::Table::open(encodePath(fileOf(c)), xbase::OpenMode::Exclusive);
            const Outcome inUse = c.open(table, xbase::OpenMode::Exclusive);
            EXPECT_FALSE(inUse);
            EXPECT_EQ(inUse.text(), message);
        }
        // The table's bytes match those taken before the failed open, so the refusal wrote nothing
        // into the file.
        EXPECT_EQ(readAllOf(fileOf(c)), before);
        // With the holder gone, the same opener succeeds and sees the one row "kept".
        ASSERT_TRUE(c.open(table, xbase::OpenMode::Exclusive));
        EXPECT_EQ(table.recordCount(), 1u);
        // Closing lets the next loop pass replace the file with its damaged text.
        table.close();
    }
}

TEST_F(SystemTablesTest, TheDeliveredTablesAreNeverCreated)
{
    platform::DataTable table;
    // With no files at all, both delivered openers fail; CSZ's message still reads "Open or
    // Create" although, as checked below, nothing is created.
    EXPECT_EQ(OpenLabelTemplateTable(table).text(), QStringLiteral("Unable to Open LBLTPL.DBF"));
    EXPECT_EQ(OpenCityStateZipTable(table).text(), QStringLiteral("Unable to Open or Create CSZ.DBF"));
    EXPECT_FALSE(QFile::exists(sysdata() + QStringLiteral("LBLTPL.DBF")));
    EXPECT_FALSE(QFile::exists(sysdata() + QStringLiteral("CSZ.DBF")));
    EXPECT_FALSE(table.isActive());
}

TEST_F(SystemTablesTest, FindsTheFolderAndFilesInAnyLetterCase)
{
    const QString upperFolder = home_.path() + QStringLiteral("SYSDATA/");
    ASSERT_TRUE(QDir().mkpath(upperFolder));
    // The folder is upper case and the file lower case, so the lookup must match both names
    // without regard to case.
    xbase::Table::create(encodePath(upperFolder + QStringLiteral("letter.dbf")), systemTableLayoutOf(SystemTable::Letter).fields);
    {
        auto engine = xbase::Table::open(encodePath(upperFolder + QStringLiteral("letter.dbf")));
        engine->append();
        // Field 0 is DESCRIPT, the first field of the letter layout.
        engine->setString(0, "Found");
        engine->post();
    }
    // sysdataDir reports the folder as it is spelled on disk.
    EXPECT_EQ(sysdataDir(), upperFolder);

    platform::DataTable table;
    ASSERT_TRUE(OpenLetterTable(table));
    EXPECT_EQ(table.path(), upperFolder + QStringLiteral("letter.dbf"));
    EXPECT_EQ(table.recordCount(), 1u);
    // No CDX was made for this file, so the tag's presence shows the opener built one.
    EXPECT_GT(table.engine()->tagOrdinal("DESCRIPT"), 0);
    // A missing table is created in the folder that is there.
    ASSERT_TRUE(OpenReportTable(table));
    EXPECT_EQ(table.path(), upperFolder + QStringLiteral("REPORT.DBF"));
    // Creating REPORT used the upper-case folder and made no second, lowercase one.
    EXPECT_FALSE(QDir(home_.path() + QStringLiteral("sysdata")).exists());
}

// After the DBF is deleted, the CDX from an earlier open stays behind; the new empty table must
// not take that index, whose keys stand for three rows that are gone.
TEST_F(SystemTablesTest, ANewTableDoesNotInheritTheIndexOfAGoneOne)
{
    const TableCase& envelope = kTables[2];
    createWithRows(envelope, {"one", "two", "three"});
    {
        platform::DataTable table;
        // This open builds the CDX over three rows; leaving the scope closes the table so the DBF
        // can be removed.
        ASSERT_TRUE(OpenEnvelopeTable(table));
    }
    ASSERT_TRUE(QFile::remove(fileOf(envelope)));
    ASSERT_TRUE(QFile::exists(indexOf(envelope)));

    platform::DataTable table;
    ASSERT_TRUE(OpenEnvelopeTable(table));
    EXPECT_EQ(table.recordCount(), 0u);
    EXPECT_TRUE(table.engine()->checkIndexes().empty());
    EXPECT_TRUE(valuesInTagOrder(*table.engine(), "DESCRIPT", "DESCRIPT").empty());
}

TEST_F(SystemTablesTest, AReadOnlyOpenRepairsTheIndexToo)
{
    const TableCase& templates = kTables[4];
    createWithRows(templates, {"Second", "First"});
    platform::DataTable table;
    // A read-only open still builds the missing tag, since no other holder stops the repair.
    ASSERT_TRUE(OpenLabelTemplateTable(table, xbase::OpenMode::ReadOnly));
    EXPECT_FALSE(table.canModify());
    EXPECT_EQ(valuesInTagOrder(*table.engine(), "DESCRIPT", "DESCRIPT"),
              (std::vector<std::string>{"First", "Second"}));

    // Another reader holds it: no repair is possible, the table still opens.
    table.close();
    ASSERT_TRUE(QFile::remove(indexOf(templates)));
    // With this reader open, the opener cannot repair the index, yet it still opens the table,
    // without the tag (ordinal 0) but with both rows.
    auto reader = xbase::Table::open(encodePath(fileOf(templates)), xbase::OpenMode::ReadOnly);
    ASSERT_TRUE(OpenLabelTemplateTable(table, xbase::OpenMode::ReadOnly));
    EXPECT_EQ(table.engine()->tagOrdinal("DESCRIPT"), 0);
    EXPECT_EQ(table.recordCount(), 2u);
}

// --- The delivered tables ------------------------------------------------

class DeliveredTablesTest : public ::testing::Test {
protected:
    // QP_SYSDATA_DIR is pasted next to the literal "/", so it must expand to a string literal; the
    // delivered files are read from that folder.
    static QString delivered(const char* file) { return QStringLiteral(QP_SYSDATA_DIR "/") + QLatin1String(file); }
};

TEST_F(DeliveredTablesTest, LabelTemplatesHoldTheCatalogueAndTheDefaultTemplate)
{
    auto table = xbase::Table::open(encodePath(delivered("LBLTPL.DBF")), xbase::OpenMode::ReadOnly);
    // The delivered template table holds 1686 rows.
    EXPECT_EQ(table->recordCount(), 1686u);
    EXPECT_EQ(fieldList(*table),
              "DESCRIPT:C60.0 LBLHEIGHT:N6.3 LBLWIDTH:N6.3 NBRACROSS:N2.0 NBRDOWN:N2.0 TOPMARG:N6.3 LEFTMARG:N6.3 "
              "HORIZPITCH:N6.3 VERTPITCH:N6.3 SHEETWIDTH:N6.3 SHEETDEPTH:N6.3 PRINTER:C2.0 PAPERSIZE:C5.0 "
              "LBLSHAPE:C2.0 MANUFAC:C10.0 PRODTYPE:C25.0 MIDEXTRAX:N6.3 MIDEXTRAY:N6.3 ART:C12.0");
    EXPECT_TRUE(table->checkIndexes().empty());
    const int tag = table->tagOrdinal("DESCRIPT");
    ASSERT_GT(tag, 0);
    EXPECT_EQ(table->tagInfo(tag).keyExpression, "UPPER(descript)");
    table->setOrder(tag);

    auto text = [&](const char* field) { return table->getString(table->fieldIndex(field)); };
    auto number = [&](const char* field) { return table->getNumber(table->fieldIndex(field)); };
    // With exact matching on, the seek must match the whole key, including the two blanks in
    // "AVERY 5160  ADDRESS".
    table->setExact(true);
    // The seek text is the upper-case form of the stored description, matching the key
    // UPPER(descript).
    ASSERT_TRUE(table->seek("AVERY 5160  ADDRESS"));
    EXPECT_EQ(text("DESCRIPT"), "Avery 5160  Address");
    EXPECT_DOUBLE_EQ(number("LBLHEIGHT"), 1.0);
    EXPECT_DOUBLE_EQ(number("LBLWIDTH"), 2.625);
    EXPECT_DOUBLE_EQ(number("NBRACROSS"), 3);
    EXPECT_DOUBLE_EQ(number("NBRDOWN"), 10);
    EXPECT_DOUBLE_EQ(number("TOPMARG"), 0.5);
    EXPECT_DOUBLE_EQ(number("LEFTMARG"), 0.188);
    EXPECT_DOUBLE_EQ(number("HORIZPITCH"), 2.75);
    EXPECT_DOUBLE_EQ(number("VERTPITCH"), 1.0);
    EXPECT_DOUBLE_EQ(number("SHEETWIDTH"), 8.5);
    EXPECT_DOUBLE_EQ(number("SHEETDEPTH"), 11.0);
    EXPECT_EQ(text("PAPERSIZE"), "LTR");
    EXPECT_EQ(text("MANUFAC"), "AVERY");
    EXPECT_EQ(text("LBLSHAPE"), "RR");
    // A quoted description keeps its comma.
    ASSERT_TRUE(table->seek("AVERY 89101 - BINDER SPINE INSERTS, FOR 0.5 INCH BINDERS"));
    EXPECT_EQ(text("DESCRIPT"), "Avery 89101 - Binder Spine Inserts, for 0.5 inch binders");
}

TEST_F(DeliveredTablesTest, StateZipRangesFindNewYork)
{
    auto table = xbase::Table::open(encodePath(delivered("CSZ.DBF")), xbase::OpenMode::ReadOnly);
    // The delivered city-state-ZIP table holds 75 rows.
    EXPECT_EQ(table->recordCount(), 75u);
    EXPECT_EQ(fieldList(*table), "NAME:C20.0 STATE:C4.0 LOW_ZIP:C10.0 HIGH_ZIP:C10.0");
    EXPECT_TRUE(table->checkIndexes().empty());
    ASSERT_GT(table->tagOrdinal("STATE"), 0);
    EXPECT_EQ(table->tagInfo(table->tagOrdinal("STATE")).keyExpression, "UPPER(state)");
    table->setOrder(std::string_view("STATE"));
    ASSERT_TRUE(table->seek("NY"));
    EXPECT_EQ(table->getString(table->fieldIndex("NAME")), "New York");
    EXPECT_EQ(table->getString(table->fieldIndex("LOW_ZIP")), "10000");
    EXPECT_EQ(table->getString(table->fieldIndex("HIGH_ZIP")), "14999-9999");
    // A state code that no row holds is not found.
    EXPECT_FALSE(table->seek("ZZ"));
}

// Copies the delivered tables into a fresh program folder, as a first start
// of an installed copy does.
TEST_F(DeliveredTablesTest, EnsureSysdataCopiesWhatIsMissingAndNothingElse)
{
    // A temporary folder acts as the installed copy that ensureSysdata copies from.
    QTemporaryDir installed;
    const QString from = installed.path() + QStringLiteral("/sysdata/");
    ASSERT_TRUE(QDir().mkpath(from));
    for (const char* file : {"LBLTPL.DBF", "LBLTPL.CDX", "CSZ.DBF", "CSZ.CDX"}) {
        ASSERT_TRUE(QFile::copy(delivered(file), from + QLatin1String(file)));
        // Installed files are read-only.
        QFile(from + QLatin1String(file)).setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    }

    TempProgramDir home;
    const QString to = home.path() + QStringLiteral("sysdata/");
    // The program folder has its own CSZ already (one row), and no LBLTPL.
    ASSERT_TRUE(QDir().mkpath(to));
    // The program folder's own CSZ is spelled in lower case, so the copy must treat it as present
    // regardless of case and not add a CSZ.DBF beside it.
    xbase::Table::create(encodePath(to + QStringLiteral("csz.dbf")), systemTableLayoutOf(SystemTable::CityStateZip).fields);
    {
        auto own = xbase::Table::open(encodePath(to + QStringLiteral("csz.dbf")));
        own->append();
        own->setString(own->fieldIndex("STATE"), "XX");
        own->post();
    }
    const QByteArray ownCsz = readAllOf(to + QStringLiteral("csz.dbf"));

    ASSERT_TRUE(ensureSysdata(from));
    EXPECT_EQ(readAllOf(to + QStringLiteral("LBLTPL.DBF")), readAllOf(delivered("LBLTPL.DBF")));
    EXPECT_EQ(readAllOf(to + QStringLiteral("LBLTPL.CDX")), readAllOf(delivered("LBLTPL.CDX")));
    // The folder's own CSZ keeps its bytes, while the missing LBLTPL pair arrives byte for byte.
    EXPECT_EQ(readAllOf(to + QStringLiteral("csz.dbf")), ownCsz);
    EXPECT_FALSE(QFile::exists(to + QStringLiteral("CSZ.DBF")));

    platform::DataTable table;
    ASSERT_TRUE(OpenLabelTemplateTable(table));  // exclusive: the copy is writable
    EXPECT_EQ(table.recordCount(), 1686u);
    table.close();
    ASSERT_TRUE(OpenCityStateZipTable(table));
    // The one row is the folder's own "XX" row, not the 75 delivered ones.
    EXPECT_EQ(table.recordCount(), 1u);
    table.close();

    // Run again: nothing changes; and nothing to copy from is no failure.
    const QByteArray ownCszIndexed = readAllOf(to + QStringLiteral("csz.dbf"));
    ASSERT_TRUE(ensureSysdata(from));
    EXPECT_EQ(readAllOf(to + QStringLiteral("csz.dbf")), ownCszIndexed);
    // An empty source path is not a failure.
    EXPECT_TRUE(ensureSysdata(QString()));
}

// --- mksysdata ---------------------------------------------------------------

class MksysdataTest : public ::testing::Test {
protected:
    // Runs the tool on a CSV of these lines; returns its exit code.
    int run(const char* table, const QStringList& lines)
    {
        // Each run overwrites in.csv in the same temporary folder.
        const QString csv = dir_.filePath(QStringLiteral("in.csv"));
        QFile file(csv);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The lines are joined with line feeds and end with one more, so the last row is complete.
        file.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        file.close();
        QProcess tool;
        // The tool gets the table name, the CSV and the output path; QP_MKSYSDATA must expand to a
        // string literal naming the tool.
        tool.start(QStringLiteral(QP_MKSYSDATA), {QLatin1String(table), csv, out()});
        // A run that outlasts 60 seconds fails this expectation, and the exit code is still read.
        EXPECT_TRUE(tool.waitForFinished(60000));
        // Standard error is kept so the tests can look for the message that names the bad row and
        // field.
        errors_ = QString::fromUtf8(tool.readAllStandardError());
        return tool.exitCode();
    }
    QString out() const { return dir_.filePath(QStringLiteral("OUT.DBF")); }
    QString outIndex() const { return dir_.filePath(QStringLiteral("OUT.CDX")); }

    QTemporaryDir dir_;
    QString errors_;
};

TEST_F(MksysdataTest, RefusesValuesThatDoNotFitAndLeavesNothingBehind)
{
    const QString header = QStringLiteral("NAME,STATE,LOW_ZIP,HIGH_ZIP");
    const QString good = QStringLiteral("New York,NY,10000,14999-9999");
    const QString templateHeader = QStringLiteral(
        "DESCRIPT,LBLHEIGHT,LBLWIDTH,NBRACROSS,NBRDOWN,TOPMARG,LEFTMARG,HORIZPITCH,VERTPITCH,SHEETWIDTH,SHEETDEPTH,"
        "PRINTER,PAPERSIZE,LBLSHAPE,MANUFAC,PRODTYPE,MIDEXTRAX,MIDEXTRAY,ART");
    // Every row has all 19 template columns; only DESCRIPT, LBLHEIGHT and NBRACROSS vary, and the
    // trailing comma leaves ART empty.
    auto templateRow = [](const QString& descript, const QString& height, const QString& across) {
        return descript + QLatin1Char(',') + height + QLatin1Char(',') + QStringLiteral("2.625,") + across +
               QStringLiteral(",10,0.500,0.188,2.750,1.000,8.500,11.000,LJ,LTR,RR,AVERY,ADDRESS/SHIPPING LABELS,0.000,0.000,");
    };
    struct Case {
        const char* table;
        QStringList lines;
        const char* expected;  // in the tool's message
    };
    const Case cases[] = {
        {"CSZ", {header, good, QStringLiteral("Somewhere,ABCDE,1,2")}, ":3: STATE \"ABCDE\""},
        {"CSZ", {header, good, QStringLiteral("A name much longer than twenty,XY,1,2")}, ":3: NAME"},
        {"CSZ", {header, good, QStringLiteral("Qu\u00e9bec,QC,G0A 0A0,J9Z 9Z9")}, ":3: NAME holds a byte outside ASCII"},
        {"CSZ", {header, good, QStringLiteral("Short,XY,1")}, ":3: the row has 3 values"},
        {"CSZ", {QStringLiteral("NAME,STATE,LOW_ZIP"), good}, "the column HIGH_ZIP is missing"},
        {"CSZ", {header + QStringLiteral(",EXTRA"), good + QLatin1Char(',')}, "has no field EXTRA"},
        {"CSZ", {header, QStringLiteral("\"Open,NY,1,2")}, "a quoted field is not closed"},
        {"LBLTPL", {templateHeader, templateRow("Fine", "1.000", "3"), templateRow("Rounded", "1.0005", "3")},
         ":3: LBLHEIGHT \"1.0005\" has more decimals"},
        {"LBLTPL", {templateHeader, templateRow("Too tall", "123.456", "3")}, ":2: LBLHEIGHT \"123.456\""},
        {"LBLTPL", {templateHeader, templateRow("Too many", "1.000", "100")}, ":2: NBRACROSS \"100\""},
        {"LBLTPL", {templateHeader, templateRow("Words", "one", "3")}, "LBLHEIGHT \"one\" is not a number"},
        {"LBLTPL", {templateHeader, templateRow(QString(61, QLatin1Char('x')), "1.000", "3")}, ":2: DESCRIPT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // An earlier output does not survive a failed run either.
        EXPECT_TRUE(QFile(out()).open(QIODevice::WriteOnly));
        EXPECT_EQ(run(c.table, c.lines), 1);
        EXPECT_TRUE(errors_.contains(QLatin1String(c.expected))) << errors_.toStdString();
        EXPECT_FALSE(QFile::exists(out()));
        EXPECT_FALSE(QFile::exists(outIndex()));
    }
}

TEST_F(MksysdataTest, WritesRowsAsTheyStandWithTheTag)
{
    // The empty last entry becomes a blank line, which adds no row: two rows are expected.
    ASSERT_EQ(run("CSZ", {QStringLiteral("STATE,NAME,HIGH_ZIP,LOW_ZIP"),  // any column order
                          QStringLiteral("ON,Ontario,P9Z 9Z9,K0A 0A0"),
                          QStringLiteral("nl,\"Newfoundland, \"\"Lab.\"\"\",A9Z 9Z9,A0A 0A0"),
                          QString()}),
              0)
        << errors_.toStdString();
    auto table = xbase::Table::open(encodePath(out()), xbase::OpenMode::ReadOnly);
    EXPECT_EQ(table->recordCount(), 2u);
    table->setOrder(std::string_view("STATE"));
    // STATE was written as "nl", and the seek with "NL" finds it through the tag's upper-cased
    // key.
    ASSERT_TRUE(table->seek("NL"));
    // Doubled quotes inside the quoted field come out as single quotes, and the comma stays in the
    // value.
    EXPECT_EQ(table->getString(table->fieldIndex("NAME")), "Newfoundland, \"Lab.\"");
    EXPECT_EQ(table->getString(table->fieldIndex("STATE")), "nl");
    EXPECT_EQ(table->getString(table->fieldIndex("LOW_ZIP")), "A0A 0A0");
}

}  // namespace
