// Address files: creation with the 26 tags, opening with the record layout,
// the index check, and the rebuild with its progress.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <iterator>
#include <stdexcept>

#include "data/AddressFile.h"
#include "platform/db/DataTable.h"
#include "xbase/Table.h"

using namespace data;

namespace {

class AddressFileTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir_.filePath(name); }
    void copyFixture(const QString& name)
    {
        for (const char* ext : {".DBF", ".FPT", ".CDX"}) {
            const QString target = path(name + ext);
            ASSERT_TRUE(QFile::copy(QStringLiteral(QP_FIXTURES_DIR "/xbase/") + name + ext, target));
            // The copies are set to owner read and write so they can be opened for writing and
            // their index damaged, whatever permissions the fixture files carry.
            QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
    }
    QTemporaryDir dir_;
};

TEST_F(AddressFileTest, CreatesTheFileWithItsTagsAndOpensIt)
{
    // Only the last name's width changes here. Every other field keeps its default, which the
    // FNAME check below shows to be 30.
    NewFieldLengths widths;
    widths[lfLNAME] = 80;
    ASSERT_TRUE(CreateAddressFile(path("add0001.DBF"), widths));
    for (const char* file : {"add0001.DBF", "add0001.FPT", "add0001.CDX"})
        EXPECT_TRUE(QFile::exists(path(file))) << file;

    platform::DataTable table;
    ASSERT_TRUE(OpenDBFTable(path("add0001.DBF"), table));
    EXPECT_EQ(table.fieldByName("LNAME")->size(), 80);
    EXPECT_EQ(table.fieldByName("FNAME")->size(), 30);
    EXPECT_EQ(table.fieldByName("LNAME")->displayLabel(), "Last Name");
    EXPECT_EQ(table.fieldByName("LNAME")->displayWidth(), 20);
    EXPECT_FALSE(table.fieldByName("MEMO")->isVisible());
    // The table's columns do not follow the record layout: they start with Tagged and end with
    // TAG, as the grid test below lists in full.
    EXPECT_EQ(table.field(0)->fieldName(), "Tagged");
    EXPECT_EQ(table.field(table.fieldCount() - 1)->fieldName(), "TAG");
    // The newly created index passes the same check that later fails on the damaged reference
    // index.
    EXPECT_TRUE(CheckValidIndex(*table.engine()));
    const xbase::Table& engine = *table.engine();
    // tagInfo numbers tags from 1, so row i of kAddressTags must be tag i + 1, with the same name
    // and key expression.
    for (size_t i = 0; i < kAddressTags.size(); ++i) {
        EXPECT_EQ(engine.tagInfo(static_cast<int>(i) + 1).name, kAddressTags[i].name);
        EXPECT_EQ(engine.tagInfo(static_cast<int>(i) + 1).keyExpression, kAddressTags[i].expression);
    }
    EXPECT_EQ(engine.tagInfo(engine.tagOrdinal("NAME")).keyLength, 110);  // LNAME 80 + FNAME 30
}

TEST_F(AddressFileTest, RefusesFilesThatAreNotAddressFiles)
{
    platform::DataTable table;
    // A missing file gives a false Outcome whose text names the full path it looked for.
    const Outcome missing = OpenDBFTable(path("NOFILE.DBF"), table);
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.text(), "File " + path("NOFILE.DBF") + " not found");

    // Builds a layout from kAddressFields. The field named skip is left out, or, when changeType
    // is given, kept with its type changed. Logical fields get width 1, memos 10, fixed-width
    // fields their own width and the rest 20. An empty skip matches no field, so it yields the
    // whole layout.
    auto fieldsWithout = [](const char* skip, char changeType = 0) {
        std::vector<xbase::FieldSpec> specs;
        for (const auto& f : kAddressFields) {
            if (qstrcmp(f.name, skip) == 0 && !changeType)
                continue;
            char type = qstrcmp(f.name, skip) == 0 ? changeType : f.type;
            int width = type == 'L' ? 1 : type == 'M' ? 10 : f.fixedWidth ? f.fixedWidth : 20;
            specs.push_back({f.name, type, width, 0});
        }
        return specs;
    };
    // Table::create makes files without an index. This one lacks TAG and the next has ISDEL as a
    // character field; both are refused, and the table stays closed.
    xbase::Table::create(path("NOTAG.DBF").toStdString(), fieldsWithout("TAG"));
    EXPECT_FALSE(OpenDBFTable(path("NOTAG.DBF"), table));
    EXPECT_FALSE(table.isActive());
    xbase::Table::create(path("BADTYPE.DBF").toStdString(), fieldsWithout("ISDEL", 'C'));
    EXPECT_FALSE(OpenDBFTable(path("BADTYPE.DBF"), table));
    EXPECT_FALSE(table.isActive());

    // Every address field plus an unknown one still opens, but the extra field is not given a
    // column.
    auto extra = fieldsWithout("");
    extra.push_back({"EXTRA", 'C', 5, 0});
    xbase::Table::create(path("EXTRA.DBF").toStdString(), extra);
    EXPECT_TRUE(OpenDBFTable(path("EXTRA.DBF"), table));
    EXPECT_EQ(table.findField("EXTRA"), nullptr);
    EXPECT_FALSE(CheckValidIndex(*table.engine()));  // no index at all
}

TEST_F(AddressFileTest, TheReferenceFileIsValidAndADamagedIndexIsRebuilt)
{
    copyFixture("ADDRREF");
    platform::DataTable table;
    ASSERT_TRUE(OpenDBFTable(path("ADDRREF.DBF"), table));
    EXPECT_TRUE(CheckValidIndex(*table.engine()));
    // The table is closed first, so the index bytes are overwritten while no table has the file
    // open.
    table.close();

    QFile cdx(path("ADDRREF.CDX"));
    ASSERT_TRUE(cdx.open(QIODevice::ReadWrite));
    cdx.seek(0);
    cdx.write(QByteArray(16, '\xFF'));  // the tag directory's root pointer
    cdx.close();
    // Opening still succeeds with the broken index; only CheckValidIndex reports it.
    ASSERT_TRUE(OpenDBFTable(path("ADDRREF.DBF"), table));
    EXPECT_FALSE(CheckValidIndex(*table.engine()));

    // packSteps keeps the pack phase's progress as given. bar keeps the tag phase passed through
    // TagProgress, which turns the per-tag percentages into one running bar.
    std::vector<int> packSteps;
    std::vector<int> bar;
    TagProgress tagMode;
    // The first callback reports packing and the second reports building the tags. Afterwards the
    // index checks as valid again and the marked records are gone.
    rebuildAddressFile(*table.engine(), [&](int p) { packSteps.push_back(p); },
                       [&](int p) { bar.push_back(tagMode.notify(p)); });
    EXPECT_TRUE(CheckValidIndex(*table.engine()));
    EXPECT_EQ(table.engine()->recordCount(), 273u);  // 300 less the 27 marked ones
    EXPECT_TRUE(table.engine()->checkIndexes().empty());
    ASSERT_FALSE(packSteps.empty());
    EXPECT_EQ(packSteps.back(), 100);
    ASSERT_FALSE(bar.empty());
    // Each tag restarts its percentage at 0, but TagProgress adds only rises, so the bar never
    // goes back.
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_EQ(bar.back(), 100);  // 26 tags: 2600 / 21 is capped at 100
}

// The field rows are the record layout: a file made with the default widths
// has the reference file's fields, in its order, with its widths.
TEST_F(AddressFileTest, TheFieldRowsMakeTheReferenceLayout)
{
    copyFixture("ADDRREF");
    ASSERT_TRUE(CreateAddressFile(path("add0001.DBF"), NewFieldLengths()));
    // Both files are opened directly in the engine, so the stored fields are compared rather than
    // the table's columns.
    const auto reference = xbase::Table::open(path("ADDRREF.DBF").toStdString());
    const auto created = xbase::Table::open(path("add0001.DBF").toStdString());
    ASSERT_EQ(created->fields().size(), reference->fields().size());
    ASSERT_EQ(created->fields().size(), kAddressFields.size());
    for (size_t i = 0; i < kAddressFields.size(); ++i) {
        const AddressFieldDef& row = kAddressFields[i];
        const auto& ours = created->fields()[i];
        const auto& theirs = reference->fields()[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ours.name, theirs.name);
        EXPECT_EQ(ours.name, row.name);
        EXPECT_EQ(ours.type, theirs.type);
        EXPECT_EQ(ours.length, theirs.length);
        EXPECT_EQ(ours.decimals, theirs.decimals);
        // A field's length is its fixed width when it has one, otherwise its default; the default
        // NewFieldLengths must give exactly these lengths.
        EXPECT_EQ(ours.length, row.fixedWidth ? row.fixedWidth : row.defaultLength);
    }
    // And every adjustable width reaches its own field.
    NewFieldLengths widths;
    // Each adjustable field gets a different width (11, 12 and so on), so a width sent to the
    // wrong field shows as a mismatch.
    for (int field = 0; field < kAdjustableFieldCount; ++field)
        widths[field] = 11 + field;
    ASSERT_TRUE(CreateAddressFile(path("add0002.DBF"), widths));
    const auto adjusted = xbase::Table::open(path("add0002.DBF").toStdString());
    for (int field = 0; field < kAdjustableFieldCount; ++field) {
        // kLengthFieldNames names the field for each adjustable index. The field is found by name
        // because its place in the layout need not equal that index.
        const char* name = kLengthFieldNames[static_cast<size_t>(field)];
        EXPECT_EQ(adjusted->fields()[static_cast<size_t>(adjusted->fieldIndex(name))].length, 11 + field) << name;
    }
}

// The browse grid's field list as users have always seen it: order, labels,
// display widths in characters and what is hidden.
TEST_F(AddressFileTest, TheGridListsTheFieldsInItsOrder)
{
    // One row per column of the opened table, in order: its name, label, display width in
    // characters and whether the grid shows it.
    const struct {
        const char* name;
        const char* label;
        int displayWidth;
        bool visible;
    } grid[] = {
        {"Tagged", "Tagged", 3, true},  // "Yes" / "No"
        {"FullName", "Full Name", 35, false},
        {"FullNameWithPrefix", "Full Name & Prefix", 35, false},
        {"CityStateZip", "City, State & Zip", 35, false},
        {"LNAME", "Last Name", 20, true},
        {"FNAME", "First Name", 15, true},
        {"MIDDLE", "Middle", 1, true},
        {"PREFIX", "Prefix", 4, true},
        {"TITLE", "Title", 20, true},
        {"ORG", "Organization", 20, true},
        {"STREET", "Address 1", 40, true},
        {"STREET2", "Address 2", 20, true},
        {"CITY", "City", 15, true},
        {"STATE", "State", 5, true},
        {"ZIP", "Zip/Postal Code", 10, true},
        {"COUNTRY", "Country", 15, true},
        {"PHONE", "Phone 1", 15, true},
        {"PHONE2", "Phone 2", 15, true},
        {"FAX", "Fax", 40, true},
        {"EMAIL", "Email", 40, true},
        {"CODES", "Codes", 30, true},
        {"USER1", "Comment 1", 15, true},
        {"USER2", "Comment 2", 15, true},
        {"MEMO", "MEMO", 10, false},  // no label: the name
        {"ISDEL", "Deleted", 5, false},  // "False" / "True"
        {"DATE", "Actual Date", 15, false},
        {"DisplayDate", "Date", 12, true},
        {"TAG", "TAG", 8, false},
    };
    ASSERT_TRUE(CreateAddressFile(path("add0001.DBF"), NewFieldLengths()));
    platform::DataTable table;
    ASSERT_TRUE(OpenDBFTable(path("add0001.DBF"), table));
    // The table must have exactly these 28 columns, no more and no fewer.
    ASSERT_EQ(table.fieldCount(), static_cast<int>(std::size(grid)));
    for (int i = 0; i < table.fieldCount(); ++i) {
        const auto& want = grid[i];
        const platform::DataField* field = table.field(i);
        SCOPED_TRACE(want.name);
        EXPECT_EQ(field->fieldName(), QLatin1String(want.name));
        EXPECT_EQ(field->displayLabel(), QLatin1String(want.label));
        EXPECT_EQ(field->isVisible(), want.visible);
        EXPECT_EQ(field->displayWidth(), want.displayWidth);
    }
}

// A progress callback that fails (the window it reports to is gone) stops
// the build; the table must not keep calling it afterwards.
TEST_F(AddressFileTest, AFailingProgressCallbackIsNotKeptByTheTable)
{
    using Progress = std::function<void(int)>;
    // Both ways of building the tags are run with a progress callback that throws on its first
    // call.
    const struct {
        const char* what;
        std::function<void(xbase::Table&, const Progress&)> build;
    } cases[] = {
        {"CreateAddressTags", [](xbase::Table& t, const Progress& p) { CreateAddressTags(t, p); }},
        {"RebuildAddressFile", [](xbase::Table& t, const Progress& p) { rebuildAddressFile(t, p, p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString::fromLatin1(c.what) + QStringLiteral(".DBF");
        ASSERT_TRUE(CreateAddressFile(path(name), NewFieldLengths()));
        // The index is deleted so the build starts with no tags. The three records below give it
        // rows to report progress on.
        ASSERT_TRUE(QFile::remove(path(QString::fromLatin1(c.what) + QStringLiteral(".CDX"))));
        // QFile::encodeName gives the path in the file system's local encoding.
        auto table = xbase::Table::open(QFile::encodeName(path(name)).toStdString(), xbase::OpenMode::Exclusive);
        for (int i = 0; i < 3; ++i) {
            table->append();
            table->post();
        }
        int calls = 0;
        EXPECT_THROW(c.build(*table,
                             [&calls](int) {
                                 ++calls;
                                 throw std::runtime_error("the progress bar is gone");
                             }),
                     std::runtime_error);
        // The first throw stops the build, so the callback ran once.
        EXPECT_EQ(calls, 1);
        // Creating another tag later must not reach the failed callback, so the count stays at 1.
        EXPECT_NO_THROW(table->createTag("EXTRA", "UPPER(LNAME)"));
        EXPECT_EQ(calls, 1);
    }
}

// Another xBase reader finds the tags of a file we made, in our order.
TEST_F(AddressFileTest, AnIndependentReaderReadsTheTags)
{
    // QProcess::execute returns the exit code, or a negative value when perl cannot be started, so
    // any non-zero result skips the test.
    if (QProcess::execute(QStringLiteral("perl"), {QStringLiteral("-MXBase::Index"), QStringLiteral("-e1")}) != 0)
        GTEST_SKIP() << "Perl XBase (libdbd-xbase-perl) is not installed";
    ASSERT_TRUE(CreateAddressFile(path("ADD0001.DBF"), NewFieldLengths()));
    auto table = xbase::Table::open(path("ADD0001.DBF").toStdString());
    // A lower-case name, an empty last name and an empty first name check that both readers order
    // such keys the same way.
    const char* names[][2] = {{"Smith", "Zoe"}, {"adams", "Al"}, {"Smith", "Al"}, {"", "Cher"}, {"Brown", ""}};
    for (const auto& name : names) {
        table->append();
        table->setString(table->fieldIndex("LNAME"), name[0]);
        table->setString(table->fieldIndex("FNAME"), name[1]);
        table->post();
    }
    table->flush();  // the reader reads the file while the table is open
    for (const char* tag : {"LNAME", "NAME", "FNAME", "NOTISDEL"}) {
        SCOPED_TRACE(tag);
        table->setOrder(tag);
        QStringList ours;
        // Our order: record numbers walked through the current tag from first to last.
        for (bool more = table->first(); more; more = table->next())
            ours << QString::number(table->recno());
        // The dump script is told the key type: NOTISDEL has a logical key, while the others are
        // read as character keys.
        QProcess perl;
        perl.start(QStringLiteral("perl"), {QStringLiteral(QP_FIXTURES_DIR "/../xbase/cdx_dump.pl"), path("ADD0001.CDX"),
                                            QLatin1String(tag), QLatin1String(table->tagInfo(table->order()).keyType == 'L' ? "L" : "C")});
        ASSERT_TRUE(perl.waitForFinished());
        QStringList theirs;
        // The first tab-separated column of each line the script prints is compared with our
        // record numbers; its stderr is shown on a mismatch.
        for (const QString& line : QString::fromLatin1(perl.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            theirs << line.section('\t', 0, 0);
        EXPECT_EQ(theirs, ours) << perl.readAllStandardError().toStdString();
    }
}

// notify adds each rise over the previous value to a running total and returns the total divided
// by 21, rounded and capped at 100. A fall, such as a new tag starting at 0, adds nothing.
TEST(TagProgressTest, AddsTheRisesAndDividesBy21)
{
    TagProgress progress;
    EXPECT_EQ(progress.notify(0), 0);
    EXPECT_EQ(progress.notify(50), 2);    // 50 / 21 = 2.38
    EXPECT_EQ(progress.notify(100), 5);   // 100 / 21 = 4.76
    EXPECT_EQ(progress.notify(0), 5);     // the next tag starts again: no rise
    EXPECT_EQ(progress.notify(21), 6);    // 121 / 21 = 5.76
    // 25 more tags, each rising from 0 to 100, bring the total to 121 + 2500 = 2621.
    for (int tag = 0; tag < 25; ++tag) {
        progress.notify(0);
        progress.notify(100);
    }
    // 100 after 100 adds nothing. 2621 / 21 is about 124.8, which is capped at 100.
    EXPECT_EQ(progress.notify(100), 100);
}

}  // namespace
