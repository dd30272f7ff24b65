// DataTable over real tables in a temporary folder: fields, cursor, states,
// events, values written through to the file, the display switch.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "platform/db/DataTable.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

using platform::DataField;
using platform::DataState;
using platform::DataTable;
using platform::FieldDataType;

namespace {

// Fixture for the DataTable tests. SetUp makes a five-record address table in a fresh temporary
// folder but does not open it, so a test can declare fields or point path_ at another file before
// calling open().
class DbDataTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is checked here so that no test runs against a path that was never created.
        ASSERT_TRUE(dir_.isValid());
        path_ = QString::fromStdString(dbtest::createAddressTable(dir_, 5));
    }
    // Opens whatever path_ holds when called, so a test that reassigns path_ first opens its own
    // file.
    void open() { table_.open(path_); }
    QString value(const char* field) { return table_.fieldByName(QLatin1String(field))->asString(); }
    // fieldByName throws xbase::Error for an unknown name. The setter also throws unless the table
    // is editing or inserting.
    void set(const char* field, const QString& text) { table_.fieldByName(QLatin1String(field))->setAsString(text); }
    // Reads a field of a record straight from the file with a fresh engine table.
    std::string fileValue(uint32_t recno, const char* field)
    {
        // Closing first makes the fresh engine see only what reached the file. This close also
        // drops any unposted edit, which CloseDiscardsAnEditThatWasNotPosted relies on. Afterwards
        // the DataTable is inactive until open() is called again.
        table_.close();
        auto engine = xbase::Table::open(path_.toStdString());
        // Deleted records must stay reachable by number, or go() could not land on them.
        engine->setShowDeleted(true);
        engine->go(recno);
        // Returns the stored bytes undecoded, so callers compare against the file's single-byte
        // encoding rather than against a QString.
        return engine->getString(engine->fieldIndex(field));
    }
    QStringList fieldNames()
    {
        // Names come in the DataTable's current order, which moveField and declared fields change,
        // not necessarily file order.
        QStringList names;
        for (int i = 0; i < table_.fieldCount(); ++i)
            names << table_.field(i)->fieldName();
        return names;
    }

    QTemporaryDir dir_;
    QString path_;
    // Members are destroyed in reverse order, so table_ goes before dir_ removes the folder.
    DataTable table_;
};

}  // namespace

// --- Fields -------------------------------------------------------------

TEST_F(DbDataTable, OpenMakesTheFileFieldsInFileOrder)
{
    open();
    EXPECT_EQ(fieldNames(), QStringList({"LNAME", "FNAME", "MIDDLE", "CITY", "STATE", "ZIP", "DATE", "ISDEL", "TAG", "MEMO"}));
    // The lookup ignores letter case: "lname" finds LNAME.
    DataField* lname = table_.fieldByName("lname");  // any letter case
    EXPECT_EQ(lname->size(), 20);
    EXPECT_EQ(lname->dataType(), FieldDataType::String);
    EXPECT_EQ(table_.fieldByName("ISDEL")->dataType(), FieldDataType::Boolean);
    EXPECT_EQ(table_.fieldByName("MEMO")->dataType(), FieldDataType::Memo);
    // findField reports a missing name with nullptr, whereas fieldByName throws.
    EXPECT_EQ(table_.findField("NOPE"), nullptr);
    EXPECT_THROW(table_.fieldByName("NOPE"), xbase::Error);
    // Defaults a grid uses.
    EXPECT_EQ(lname->displayLabel(), "LNAME");
    EXPECT_TRUE(lname->isVisible());
    // The default display widths follow the type: a string field uses its size (20), a boolean
    // uses 5 and a memo uses 10.
    EXPECT_EQ(lname->displayWidth(), 20);
    EXPECT_EQ(table_.fieldByName("ISDEL")->displayWidth(), 5);
    EXPECT_EQ(table_.fieldByName("MEMO")->displayWidth(), 10);
    // Fields made from the file go with it.
    table_.close();
    EXPECT_EQ(table_.fieldCount(), 0);
}

TEST_F(DbDataTable, MovingAFieldShiftsTheOthers)
{
    struct Case {
        const char* field;
        int to;
        const char* expected;
    };
    // Each target index is clamped to 0..9. A negative index puts the field first, and one past
    // the end puts it last.
    const Case cases[] = {
        {"CITY", 0, "CITY LNAME FNAME MIDDLE STATE ZIP DATE ISDEL TAG MEMO"},
        {"LNAME", 9, "FNAME MIDDLE CITY STATE ZIP DATE ISDEL TAG MEMO LNAME"},
        {"FNAME", 4, "LNAME MIDDLE CITY STATE FNAME ZIP DATE ISDEL TAG MEMO"},
        {"ZIP", 2, "LNAME FNAME ZIP MIDDLE CITY STATE DATE ISDEL TAG MEMO"},
        {"MEMO", 99, "LNAME FNAME MIDDLE CITY STATE ZIP DATE ISDEL TAG MEMO"},  // past the end: last
        {"TAG", -3, "TAG LNAME FNAME MIDDLE CITY STATE ZIP DATE ISDEL MEMO"},   // before the start: first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // Each case reopens the file so it starts from file order, since the close at the end of
        // the previous case discarded the moved fields.
        open();
        // The log is created after open so that open's own signals are not counted.
        dbtest::SignalLog log(table_);
        table_.moveField(table_.fieldByName(c.field), c.to);
        EXPECT_EQ(fieldNames().join(' '), QLatin1String(c.expected));
        EXPECT_EQ(table_.fieldByName(c.field)->index(), fieldNames().indexOf(QLatin1String(c.field)));
        // MEMO is already last, so moving it to 99 clamps to its own place. That no-op move sends
        // no fieldsChanged, while every real move sends exactly one.
        EXPECT_EQ(log.seen().count("fieldsChanged"), c.to == 99 ? 0 : 1);
        table_.close();
    }
}

TEST_F(DbDataTable, DeclaredFieldsKeepTheirSettingsAcrossFilesAndTakeWidthsFromEachFile)
{
    // Fields declared before open are bound to file columns by name when the file opens. Their
    // size comes from the file, but their labels, visibility and tag are kept.
    DataField* city = table_.addStoredField("CITY");
    DataField* last = table_.addStoredField("LNAME");
    city->setDisplayLabel("City");
    city->setDisplayWidth(15);
    last->setDisplayLabel("Last Name");
    last->setVisible(false);
    last->setTag(7);
    open();
    // Only the declared fields, in the declared order; widths from the file.
    EXPECT_EQ(fieldNames(), QStringList({"CITY", "LNAME"}));
    EXPECT_EQ(city->size(), 20);
    EXPECT_EQ(value("CITY"), dbtest::cityOf(1));
    table_.close();
    // Declared fields survive the close, unlike the file-made fields in the first test.
    ASSERT_EQ(table_.fieldCount(), 2);

    // Another file with wider fields and an extra one.
    std::string other = dir_.filePath("WIDE.DBF").toStdString();
    // EXTRA comes first in this file but is not declared, so it never becomes a field. LNAME (80)
    // and CITY (40) are wider than in ADDR.
    xbase::Table::create(other, {{"EXTRA", 'C', 5, 0}, {"LNAME", 'C', 80, 0}, {"CITY", 'C', 40, 0}});
    table_.open(QString::fromStdString(other));
    EXPECT_EQ(fieldNames(), QStringList({"CITY", "LNAME"}));
    // The very same objects are rebound, which is why the settings made before the first open
    // still hold.
    EXPECT_EQ(table_.fieldByName("CITY"), city);  // the same field objects
    EXPECT_EQ(city->size(), 40);
    EXPECT_EQ(last->size(), 80);
    EXPECT_EQ(city->displayLabel(), "City");
    EXPECT_EQ(city->displayWidth(), 15);
    EXPECT_FALSE(last->isVisible());
    EXPECT_EQ(last->tag(), 7);
}

TEST_F(DbDataTable, AFileWithoutADeclaredFieldDoesNotOpen)
{
    table_.addStoredField("LNAME");
    table_.addStoredField("COUNTRY");
    try {
        open();
        FAIL() << "opened";
    } catch (const xbase::Error& e) {
        // The search uses find, so the message only has to contain the text, not equal it.
        EXPECT_NE(std::string(e.what()).find("Field \"COUNTRY\" not found in dataset"), std::string::npos) << e.what();
    }
    // The failed open leaves nothing half open: the table is inactive and the file released.
    EXPECT_FALSE(table_.isActive());
    EXPECT_EQ(table_.state(), DataState::Inactive);
    // The file was let go: it opens again once the field list fits.
    table_.clearFields();
    open();
    EXPECT_TRUE(table_.isActive());
}

TEST_F(DbDataTable, CalculatedFieldsAreComputedForTheRecordWhenRead)
{
    // The size of 12 truncates the computed text. "First1" + " " + "Name0" is 6 + 1 + 5 = 12
    // characters, so the rest of the last name is dropped.
    DataField* full = table_.addCalculatedField("FullName", FieldDataType::String, 12);
    DataField* tagged = table_.addCalculatedField("Tagged", FieldDataType::Boolean, 1);
    int runs = 0;
    // runs counts how many times the handler is called, so the test can check when computation
    // happens.
    table_.setCalcFieldsHandler([&](DataTable& t) {
        ++runs;
        t.fieldByName("FullName")->setAsString(t.fieldByName("FNAME")->asString() + " " + t.fieldByName("LNAME")->asString());
        t.fieldByName("Tagged")->setAsBoolean(t.fieldByName("TAG")->asString() == "ABC");
    });
    open();
    // Calculated fields stay where they were added; stored ones follow.
    EXPECT_EQ(fieldNames().mid(0, 3), QStringList({"FullName", "Tagged", "LNAME"}));
    // Opening alone does not call the handler. Computation waits for the first read of a record.
    EXPECT_EQ(runs, 0);  // nothing read yet: nothing computed
    EXPECT_EQ(full->asString(), "First1 Name0");  // cut to the field's size
    EXPECT_FALSE(tagged->asBoolean());
    // Reading both calculated fields of record 1 costs one call, because results are kept for the
    // current record.
    EXPECT_EQ(runs, 1);  // once per record, however many fields are read
    table_.next();
    table_.next();
    // Two next() calls reach record 3. Record 2 was never read, so only one more call is made:
    // runs goes from 1 to 2, not 3.
    EXPECT_EQ(full->asString(), "First3 Name0");
    EXPECT_EQ(runs, 2);
    // Only the handler sets them.
    EXPECT_THROW(full->setAsString("x"), xbase::Error);
    // A change of a stored field during an edit is seen at once.
    table_.edit();
    set("TAG", "ABC");
    // During an edit, a changed stored field makes the next read recompute rather than reuse the
    // kept value.
    EXPECT_TRUE(tagged->asBoolean());
    EXPECT_EQ(tagged->displayText(), "True");
    tagged->setBooleanTexts("Yes", "No");
    EXPECT_EQ(tagged->displayText(), "Yes");
    table_.cancel();
    // Cancel restores TAG, so recomputing yields false again.
    EXPECT_FALSE(tagged->asBoolean());
    // The definitions outlive the file.
    table_.close();
    // Calculated definitions stay after close, while the file's fields go.
    EXPECT_EQ(fieldNames(), QStringList({"FullName", "Tagged"}));
}

// --- Cursor -------------------------------------------------------------

TEST_F(DbDataTable, NavigationStaysOnARecordAtTheEnds)
{
    open();
    // Right after open, the first record is current and bof is already true.
    EXPECT_TRUE(table_.bof());
    EXPECT_EQ(table_.recNo(), 1u);
    EXPECT_FALSE(table_.prior());
    EXPECT_EQ(table_.recNo(), 1u);
    EXPECT_TRUE(table_.next());
    EXPECT_FALSE(table_.bof());
    EXPECT_TRUE(table_.last());
    // last() sets eof but keeps record 5 current and readable. A further next() fails without
    // leaving it.
    EXPECT_TRUE(table_.eof());
    EXPECT_EQ(table_.recNo(), 5u);
    EXPECT_FALSE(table_.next());  // stays on the last record, still readable
    EXPECT_EQ(table_.recNo(), 5u);
    EXPECT_EQ(value("LNAME"), dbtest::lastNameOf(5));
    EXPECT_TRUE(table_.prior());
    EXPECT_FALSE(table_.eof());
    EXPECT_EQ(table_.recNo(), 4u);

    table_.first();
    // moveBy returns the distance actually moved. From 1, +3 reaches 4. From 4, +10 stops at 5 (1
    // step). From 5, −10 stops at 1 (−4 steps).
    EXPECT_EQ(table_.moveBy(3), 3);
    EXPECT_EQ(table_.recNo(), 4u);
    EXPECT_EQ(table_.moveBy(10), 1);
    EXPECT_TRUE(table_.eof());
    EXPECT_EQ(table_.recNo(), 5u);
    EXPECT_EQ(table_.moveBy(-10), -4);
    EXPECT_TRUE(table_.bof());
    EXPECT_EQ(table_.recNo(), 1u);
}

TEST_F(DbDataTable, GoToIsABookmarkAndFallsOnTheNextVisibleRecord)
{
    // Six records with 3 and 6 deleted, so the visible records are 1, 2, 4 and 5.
    path_ = QString::fromStdString(dbtest::createAddressTable(dir_, 6, {3, 6}, "HOLES.DBF"));
    open();
    // goTo returns true only when the requested record itself becomes current.
    EXPECT_TRUE(table_.goTo(4));
    EXPECT_EQ(value("LNAME"), dbtest::lastNameOf(4));
    EXPECT_FALSE(table_.goTo(3));  // deleted: the next visible one
    EXPECT_EQ(table_.recNo(), 4u);
    EXPECT_FALSE(table_.goTo(6));  // deleted and nothing after it: the last visible one
    EXPECT_EQ(table_.recNo(), 5u);
    // A record number past the end fails and leaves the cursor where it was.
    EXPECT_FALSE(table_.goTo(99));
    EXPECT_EQ(table_.recNo(), 5u);
    EXPECT_FALSE(table_.isEmpty());
}

TEST_F(DbDataTable, AnEmptyViewHasNoCurrentRecord)
{
    path_ = QString::fromStdString(dbtest::createAddressTable(dir_, 0, {}, "EMPTY.DBF"));
    open();
    EXPECT_TRUE(table_.isEmpty());
    EXPECT_TRUE(table_.bof());
    EXPECT_TRUE(table_.eof());
    // With no records, recNo is one past the record count: 0 + 1.
    EXPECT_EQ(table_.recNo(), 1u);  // record count + 1
    EXPECT_FALSE(table_.next());
    EXPECT_FALSE(table_.first());
    // With no current record, a field reads as empty instead of throwing.
    EXPECT_EQ(value("LNAME"), "");
    EXPECT_THROW(table_.edit(), xbase::Error);
    EXPECT_THROW(table_.deleteRecord(), xbase::Error);
}

TEST_F(DbDataTable, TheQueryLimitsTheView)
{
    open();
    table_.next();
    table_.setQuery("CITY = \"Ottawa\"");
    // Setting a query moves to the first match, here record 2. Since it is the only match, bof
    // holds and next() fails.
    EXPECT_EQ(table_.recNo(), 2u);  // back to the first match
    EXPECT_TRUE(table_.bof());
    EXPECT_FALSE(table_.next());
    EXPECT_EQ(table_.queryCount(), 1u);
    EXPECT_EQ(table_.query(), "CITY = \"Ottawa\"");
    // A character the file's encoding cannot hold makes the query throw, and the previous query
    // stays in force.
    EXPECT_THROW(table_.setQuery(QString::fromUtf8("CITY = \"Łódź\"")), xbase::Error);
    EXPECT_EQ(table_.query(), "CITY = \"Ottawa\"");
    table_.setQuery(QString::fromUtf8("CITY = \"Zürich\""));
    EXPECT_EQ(table_.recNo(), 1u);
    // An empty query removes the filter, and all five records count again.
    table_.setQuery("");
    EXPECT_EQ(table_.queryCount(), 5u);
}

// --- States and events --------------------------------------------------

TEST_F(DbDataTable, EachTransitionSendsItsSignalsInOrder)
{
    open();
    dbtest::SignalLog log(table_);
    struct Step {
        const char* name;
        std::function<void()> action;
        DataState state;
        QStringList expected;
    };
    // Each step runs an action and then checks the state and the exact signal order. An empty list
    // means the step emitted nothing, as with a repeated edit or a post while browsing.
    const std::vector<Step> steps = {
        {"next", [&] { table_.next(); }, DataState::Browse, {"recordChanged", "afterScroll"}},
        {"edit", [&] { table_.edit(); }, DataState::Edit, {"stateChanged", "recordChanged", "afterEdit"}},
        {"edit again", [&] { table_.edit(); }, DataState::Edit, {}},
        {"set", [&] { set("CITY", "Paris"); }, DataState::Edit, {"fieldChanged"}},
        {"post", [&] { table_.post(); }, DataState::Browse, {"stateChanged", "dataSetChanged", "afterPost"}},
        {"post again", [&] { table_.post(); }, DataState::Browse, {}},
        {"edit", [&] { table_.edit(); }, DataState::Edit, {"stateChanged", "recordChanged", "afterEdit"}},
        {"cancel", [&] { table_.cancel(); }, DataState::Browse, {"stateChanged", "recordChanged", "afterCancel"}},
        {"append", [&] { table_.append(); }, DataState::Insert,
         {"stateChanged", "recordChanged", "afterInsert", "afterScroll"}},
        {"cancel insert", [&] { table_.cancel(); }, DataState::Browse,
         {"stateChanged", "dataSetChanged", "afterCancel", "afterScroll"}},
        {"insert", [&] { table_.insert(); }, DataState::Insert,
         {"stateChanged", "recordChanged", "afterInsert", "afterScroll"}},
        {"post insert", [&] { table_.post(); }, DataState::Browse, {"stateChanged", "dataSetChanged", "afterPost"}},
        {"delete", [&] { table_.deleteRecord(); }, DataState::Browse, {"dataSetChanged", "afterScroll"}},
        {"close", [&] { table_.close(); }, DataState::Inactive, {"fieldsChanged", "stateChanged", "dataSetChanged"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.action();
        EXPECT_EQ(table_.state(), step.state);
        // take() returns the log and clears it, so each step is judged on its own signals only.
        EXPECT_EQ(log.take(), step.expected);
    }
}

TEST_F(DbDataTable, PostWritesThroughToTheFile)
{
    open();
    table_.goTo(3);
    table_.edit();
    set("CITY", QString::fromUtf8("Zürich €"));
    set("ISDEL", "T");
    set("MEMO", "one\r\ntwo");
    // Post writes the record and stays on it (recNo 3).
    table_.post();
    EXPECT_EQ(table_.recNo(), 3u);
    EXPECT_EQ(value("CITY"), QString::fromUtf8("Zürich €"));
    table_.append();
    set("LNAME", "Newman");
    table_.post();
    // The appended record is posted as record 6 and becomes current.
    EXPECT_EQ(table_.recNo(), 6u);
    EXPECT_EQ(table_.recordCount(), 6u);

    EXPECT_EQ(fileValue(3, "CITY"), "Z\xFCrich \x80");
    EXPECT_EQ(fileValue(3, "ISDEL"), "T");
    // The memo keeps its CR LF pair unchanged.
    EXPECT_EQ(fileValue(3, "MEMO"), "one\r\ntwo");
    EXPECT_EQ(fileValue(6, "LNAME"), "Newman");
    // And back through a DataTable, decoded.
    open();
    table_.goTo(3);
    EXPECT_EQ(value("CITY"), QString::fromUtf8("Zürich €"));
    // The "T" written to ISDEL reads back as boolean true.
    EXPECT_TRUE(table_.fieldByName("ISDEL")->asBoolean());
}

// The engine holds the index changes of posts in quick succession; the
// table writes them once the posts pause, without waiting for the close.
TEST_F(DbDataTable, IndexChangesHeldByQuickPostsAreWrittenWhenThePostsPause)
{
    open();
    // The tag gives the engine an index to update, so each post produces index changes.
    table_.engine()->createTag("LNAME", "UPPER(LNAME)");
    const QString marker = dir_.filePath(QStringLiteral("ADDR.CDX.pending"));
    // Quick appends continue until the marker appears. The 1000 cap stops the loop if it never
    // does.
    for (int i = 0; i < 1000 && !QFile::exists(marker); ++i) {
        table_.append();
        set("LNAME", QStringLiteral("Quick%1").arg(i));
        table_.post();
    }
    ASSERT_TRUE(QFile::exists(marker));
    QElapsedTimer waited;
    waited.start();
    // qWait runs the event loop in 20 ms steps, letting the table do its deferred write while
    // open. The wait gives up after 10 s.
    while (QFile::exists(marker) && waited.elapsed() < 10'000)
        QTest::qWait(20);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_TRUE(table_.isActive());
}

TEST_F(DbDataTable, CancelRestoresTheRecordAndWritesNothing)
{
    open();
    table_.goTo(2);
    table_.edit();
    set("LNAME", "Changed");
    // Before a post, value() shows the edit buffer, not the file.
    EXPECT_EQ(value("LNAME"), "Changed");
    table_.cancel();
    EXPECT_EQ(value("LNAME"), dbtest::lastNameOf(2));
    EXPECT_EQ(table_.recNo(), 2u);

    table_.append();
    set("LNAME", "Never");
    table_.cancel();
    // Cancelling an append returns to the record that was current before it and adds no record.
    EXPECT_EQ(table_.recNo(), 2u);  // back where it was
    EXPECT_EQ(table_.recordCount(), 5u);
    EXPECT_EQ(fileValue(2, "LNAME"), dbtest::lastNameOf(2).toStdString());
}

TEST_F(DbDataTable, TextTheFileCannotHoldIsRefusedAndNothingChanges)
{
    open();
    // The edit is on record 1, the record current after open.
    table_.edit();
    for (const char* bad : {"Łódź", "東京"}) {
        SCOPED_TRACE(bad);
        try {
            set("CITY", QString::fromUtf8(bad));
            FAIL() << "accepted";
        } catch (const xbase::Error& e) {
            // The refusal is an InvalidArgument error whose message names the field.
            EXPECT_EQ(e.kind(), xbase::ErrorKind::InvalidArgument);
            EXPECT_NE(std::string(e.what()).find("field CITY"), std::string::npos) << e.what();
        }
        // A refused set leaves the field's earlier value in the buffer.
        EXPECT_EQ(value("CITY"), dbtest::cityOf(1));
    }
    EXPECT_THROW(set("MEMO", QString::fromUtf8("note ✓")), xbase::Error);
    // Stored fields refuse text longer than their size (21 > 20) instead of truncating it, unlike
    // calculated fields.
    EXPECT_THROW(set("LNAME", QString(21, u'x')), xbase::Error);  // wider than the field
    table_.post();
    // Posting after the refusals writes the untouched city, compared here as encoded bytes.
    EXPECT_EQ(fileValue(1, "CITY"), dbtest::cityOf(1).toLatin1().toStdString());
}

TEST_F(DbDataTable, EditingBlocksMovingAndValuesNeedAnEdit)
{
    open();
    // Setting a value while browsing throws, because an edit must be started first.
    EXPECT_THROW(set("CITY", "X"), xbase::Error);  // browsing
    table_.edit();
    EXPECT_THROW(table_.next(), xbase::Error);
    EXPECT_THROW(table_.append(), xbase::Error);
    EXPECT_THROW(table_.deleteRecord(), xbase::Error);
    // The refused calls leave the edit in progress.
    EXPECT_EQ(table_.state(), DataState::Edit);
    table_.cancel();
    EXPECT_TRUE(table_.next());
}

TEST_F(DbDataTable, DeleteHidesTheRecordAndShowsItsNeighbour)
{
    open();
    table_.goTo(2);
    table_.deleteRecord();
    // Deleting record 2 makes its successor, 3, current.
    EXPECT_EQ(table_.recNo(), 3u);
    table_.last();
    table_.deleteRecord();
    // Record 5 has no successor, so the previous visible record, 4, becomes current and eof holds.
    EXPECT_EQ(table_.recNo(), 4u);  // no successor: the new last one
    EXPECT_TRUE(table_.eof());
    EXPECT_EQ(table_.queryCount(), 3u);
    // With deleted records shown, the record stays current and marked.
    table_.engine()->setShowDeleted(true);
    table_.deleteRecord();
    EXPECT_EQ(table_.recNo(), 4u);
    EXPECT_TRUE(table_.engine()->deleted());
}

TEST_F(DbDataTable, CloseDiscardsAnEditThatWasNotPosted)
{
    open();
    table_.edit();
    set("LNAME", "Lost");
    // Closing during an edit drops the edit, as fileValue then confirms.
    table_.close();
    EXPECT_EQ(fileValue(1, "LNAME"), dbtest::lastNameOf(1).toStdString());
}

// --- Display switch -----------------------------------------------------

TEST_F(DbDataTable, DisabledControlsHearNothingUntilOneRefreshAtTheEnd)
{
    open();
    dbtest::SignalLog log(table_);
    table_.disableControls();
    // The calls nest: two disables need two enables.
    table_.disableControls();  // nested
    table_.next();
    table_.edit();
    set("CITY", "Rome");
    table_.post();
    // Relabelling a field would normally send fieldsChanged. Here it is held back like the other
    // display signals.
    table_.fieldByName("CITY")->setDisplayLabel("City");
    // The events still come; the display signals do not.
    EXPECT_EQ(log.take(), QStringList({"afterScroll", "afterEdit", "afterPost"}));
    table_.enableControls();
    EXPECT_TRUE(log.take().isEmpty());  // still disabled once
    EXPECT_TRUE(table_.controlsDisabled());
    table_.enableControls();
    // The last enable sends one refresh set, however many changes happened while disabled.
    EXPECT_EQ(log.take(), QStringList({"fieldsChanged", "stateChanged", "dataSetChanged"}));
    table_.enableControls();  // one too many changes nothing
    EXPECT_TRUE(log.take().isEmpty());

    table_.disableControls();
    // Nothing happened while disabled, so enabling sends no refresh.
    table_.enableControls();  // nothing happened: nothing to refresh
    EXPECT_TRUE(log.take().isEmpty());
}

TEST_F(DbDataTable, AWalkLeavesTheCurrentRecordAndTellsNoOne)
{
    open();
    table_.goTo(3);
    dbtest::SignalLog log(table_);
    QStringList walked;
    {
        // The walk lives in its own block, so leaving the block returns the table to record 3.
        DataTable::Walk walk(table_);
        // first() and next() return false once past the end. While walking, field reads give the
        // walked record.
        for (bool more = walk.first(); more; more = walk.next())
            walked << value("LNAME");
    }
    EXPECT_EQ(walked.size(), 5);
    EXPECT_EQ(walked.last(), dbtest::lastNameOf(5));
    EXPECT_EQ(table_.recNo(), 3u);
    EXPECT_EQ(value("LNAME"), dbtest::lastNameOf(3));
    EXPECT_FALSE(table_.bof());
    EXPECT_FALSE(table_.eof());
    // The walk emits no signals at all.
    EXPECT_TRUE(log.seen().isEmpty());
    table_.edit();
    // A walk cannot start while the table is editing.
    EXPECT_THROW(DataTable::Walk{table_}, xbase::Error);
}

TEST_F(DbDataTable, AWalkFromARecordThatLeftTheViewSettlesOnItsSuccessorAndSaysSoLater)
{
    open();
    // Record 3 is the only Chicago record, so the view holds records 1, 2, 4 and 5.
    table_.setQuery("CITY <> \"Chicago\"");  // records 1, 2, 4, 5
    table_.goTo(2);
    table_.edit();
    set("CITY", "Chicago");
    table_.post();
    // Record 2 is now Chicago and outside the view, yet it stays current after the post.
    EXPECT_EQ(table_.recNo(), 2u);  // posted, no longer in the view, still shown
    dbtest::SignalLog log(table_);
    {
        DataTable::Walk walk(table_);
        // The walk cannot return to record 2, so on leaving it settles on the successor in the
        // view, 4.
        walk.first();
    }
    EXPECT_EQ(table_.recNo(), 4u);
    EXPECT_EQ(value("LNAME"), dbtest::lastNameOf(4));
    EXPECT_TRUE(log.seen().isEmpty());  // not from inside the reader
    QCoreApplication::processEvents();
    // The resulting recordChanged is deferred to the event loop and arrives only after
    // processEvents.
    EXPECT_EQ(log.take(), QStringList({"recordChanged"}));
}

// The count a status line asks for on every move is kept, and kept right
// through the posts and deletes that move records in and out of the view.
TEST_F(DbDataTable, TheKeptRecordCountFollowsPostsAndDeletes)
{
    open();
    table_.setQuery(QStringLiteral("ZIP < \"00004\""));  // records 1 to 3
    // scanned asks the engine to count the view itself, giving an independent check on the kept
    // count.
    auto scanned = [this] { return table_.engine()->queryCount(); };
    ASSERT_EQ(table_.queryCount(), scanned());
    const uint32_t before = table_.queryCount();

    ASSERT_EQ(before, 3u);
    // The current record is the first match. Giving it ZIP 00009 takes it out of the view, so the
    // count drops from 3 to 2.
    table_.edit();  // out of the view
    set("ZIP", QStringLiteral("00009"));
    table_.post();
    EXPECT_EQ(table_.queryCount(), before - 1);
    EXPECT_EQ(table_.queryCount(), scanned());

    // An appended record that matches brings the count back to 3.
    table_.append();  // a new one in it
    set("ZIP", QStringLiteral("00002"));
    table_.post();
    EXPECT_EQ(table_.queryCount(), before);

    table_.append();  // a new one outside it, and one given up
    set("ZIP", QStringLiteral("00008"));
    table_.post();
    table_.append();
    table_.cancel();
    // A posted non-matching record and a cancelled append both leave the count at 3.
    EXPECT_EQ(table_.queryCount(), before);

    table_.first();
    table_.deleteRecord();
    // Deleting the first visible record lowers the count to 2.
    EXPECT_EQ(table_.queryCount(), before - 1);
    EXPECT_EQ(table_.queryCount(), scanned());
}
