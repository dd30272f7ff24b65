// The table model and the grid on a generated table of a few thousand rows,
// checked against the list of visible records the engine walks itself.
#include <QCoreApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "platform/db/DataSource.h"
#include "platform/db/DataTableModel.h"
#include "platform/dbcontrols/DbGrid.h"
#include "platform/db/EditableTableModel.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "xbase/Table.h"

using namespace platform;

namespace {

constexpr uint32_t kRecords = 3000;
constexpr int kBlock = DataTableModel::kBlockRows;

class DbModel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new QTemporaryDir;
        std::vector<uint32_t> deleted;
        for (uint32_t n = 7; n <= kRecords; n += 10)
            deleted.push_back(n);  // every tenth record is hidden
        deleted.push_back(kRecords);
        path_ = QString::fromStdString(dbtest::createAddressTable(*dir_, kRecords, deleted));
    }
    static void TearDownTestSuite()
    {
        delete dir_;
        dir_ = nullptr;
    }
    void SetUp() override
    {
        // Each test works on its own copy: some write.
        copy_ = work_.filePath("ADDR.DBF");
        QFile::copy(path_, copy_);
        QFile::copy(dir_->filePath("ADDR.FPT"), work_.filePath("ADDR.FPT"));
        table_.open(copy_);
        source_.setDataSet(&table_);
        truth_ = visibleRecords();
    }
    // The records of the view in order, as the engine walks them.
    std::vector<uint32_t> visibleRecords()
    {
        std::vector<uint32_t> records;
        DataTable::Walk walk(table_);
        for (bool more = walk.first(); more; more = walk.next())
            records.push_back(walk.recno());
        return records;
    }
    int column(const char* field) { return model().columnOf(table_.fieldByName(QLatin1String(field))); }
    QString cell(int row, const char* field) { return model().index(row, column(field)).data().toString(); }
    DataTableModel& model()
    {
        if (!model_)
            model_ = std::make_unique<DataTableModel>(&source_);
        return *model_;
    }

    static QTemporaryDir* dir_;
    static QString path_;
    QTemporaryDir work_;
    QString copy_;
    DataTable table_;
    DataSource source_;
    std::unique_ptr<DataTableModel> model_;
    std::vector<uint32_t> truth_;
    ScriptedUserInterface user_;
};

QTemporaryDir* DbModel::dir_ = nullptr;
QString DbModel::path_;

}  // namespace

TEST_F(DbModel, TheFirstScreenReadsOneBlockNotTheTable)
{
    ASSERT_EQ(truth_.size(), 2699u);
    const uint64_t before = table_.cursorMoves();
    DataTableModel& m = model();
    for (int row = 0; row < 40; ++row) {
        for (int c = 0; c < m.columnCount(); ++c)
            m.index(row, c).data();
    }
    // One block's walk and the returns to the current record, nowhere near the 3000 records.
    EXPECT_LE(table_.cursorMoves() - before, uint64_t(kBlock + 8));
    // The count is the file's record count until a walk reaches the end.
    EXPECT_EQ(m.rowCount(), int(kRecords));
    EXPECT_FALSE(m.rowCountIsExact());
    EXPECT_EQ(cell(0, "LNAME"), dbtest::lastNameOf(1));
    EXPECT_EQ(cell(6, "LNAME"), dbtest::lastNameOf(8));  // record 7 is hidden
    EXPECT_EQ(table_.recNo(), 1u);                        // the current record did not move
}

TEST_F(DbModel, RowsMatchTheViewWhereverTheyAreRead)
{
    DataTableModel& m = model();
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    // Far jumps, back and forth, then the end of the view.
    for (int row : {0, 63, 64, 1500, 1499, 700, 2000, 2698, 1000, 5}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(m.recordAt(row), truth_[size_t(row)]);
        EXPECT_EQ(cell(row, "LNAME"), dbtest::lastNameOf(truth_[size_t(row)]));
        EXPECT_EQ(cell(row, "CITY"), dbtest::cityOf(truth_[size_t(row)]));
    }
    // Rows past the view's end read as nothing; the count is corrected
    // once the event loop runs, never inside a read.
    EXPECT_EQ(m.recordAt(2800), 0u);
    EXPECT_TRUE(m.rowCountIsExact());
    EXPECT_EQ(removed.count(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.rowCount(), 2699);
    EXPECT_EQ(removed.count(), 1);
    // A read next to a known row walks only the gap.
    m.recordAt(1500);
    const uint64_t before = table_.cursorMoves();
    EXPECT_EQ(m.recordAt(1500 + 3 * kBlock), truth_[1500 + 3 * kBlock]);
    EXPECT_LE(table_.cursorMoves() - before, uint64_t(4 * kBlock + 8));
}

TEST_F(DbModel, TheCurrentRecordHasARowAndARowCanBeMadeCurrent)
{
    DataTableModel& m = model();
    EXPECT_EQ(m.currentRow(), 0);
    table_.goTo(truth_[1234]);
    EXPECT_EQ(m.currentRow(), 1234);
    table_.last();
    EXPECT_EQ(m.currentRow(), 2698);
    ASSERT_TRUE(m.goToRow(42));
    EXPECT_EQ(table_.recNo(), truth_[42]);
    EXPECT_EQ(m.currentRow(), 42);
    // The current record's row shows what is being typed.
    table_.edit();
    table_.fieldByName("LNAME")->setAsString("Typing");
    EXPECT_EQ(cell(42, "LNAME"), "Typing");
    EXPECT_EQ(cell(43, "LNAME"), dbtest::lastNameOf(truth_[43]));  // cached before: still shown
    table_.cancel();
    EXPECT_EQ(cell(42, "LNAME"), dbtest::lastNameOf(truth_[42]));
}

TEST_F(DbModel, ColumnsAreTheVisibleFieldsAndMovingOneMovesTheField)
{
    table_.fieldByName("LNAME")->setDisplayLabel("Last Name");
    table_.fieldByName("MEMO")->setVisible(false);
    table_.fieldByName("TAG")->setVisible(false);
    DataTableModel& m = model();
    ASSERT_EQ(m.columnCount(), 8);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Last Name");
    EXPECT_EQ(m.headerData(3, Qt::Horizontal).toString(), "CITY");
    EXPECT_EQ(m.fieldAt(7)->fieldName(), "ISDEL");

    struct Case {
        int from;
        int destination;  // as moveColumns takes it: the column to insert before
        const char* fields;
    };
    const Case cases[] = {
        {3, 0, "CITY LNAME FNAME MIDDLE STATE ZIP DATE ISDEL TAG MEMO"},
        {0, 8, "LNAME FNAME MIDDLE STATE ZIP DATE ISDEL CITY TAG MEMO"},  // after the last visible column
        {1, 3, "LNAME MIDDLE FNAME STATE ZIP DATE ISDEL CITY TAG MEMO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        m.index(0, 0).data();  // something cached, to be moved along
        ASSERT_TRUE(m.moveColumn(QModelIndex(), c.from, QModelIndex(), c.destination));
        QStringList names;
        for (int i = 0; i < table_.fieldCount(); ++i)
            names << table_.field(i)->fieldName();
        EXPECT_EQ(names.join(' '), QLatin1String(c.fields));
        for (int col = 0; col < m.columnCount(); ++col)
            EXPECT_EQ(m.index(0, col).data().toString(), m.fieldAt(col)->displayText()) << col;
    }
    EXPECT_FALSE(m.moveColumn(QModelIndex(), 2, QModelIndex(), 3));  // onto itself
    // A field hidden later leaves the columns.
    table_.fieldByName("ZIP")->setVisible(false);
    EXPECT_EQ(m.columnCount(), 7);
    EXPECT_EQ(m.columnOf(table_.fieldByName("ZIP")), -1);
}

TEST_F(DbModel, NothingIsReadWhileTheTableEditsOrTheDisplayIsSuspended)
{
    DataTableModel& m = model();
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    table_.disableControls();
    const uint64_t before = table_.cursorMoves();
    EXPECT_FALSE(m.index(900, 0).data().isValid());
    EXPECT_EQ(m.currentRow(), 0);  // cached: no walk needed
    table_.goTo(truth_[900]);
    EXPECT_EQ(m.currentRow(), -1);
    EXPECT_EQ(table_.cursorMoves() - before, 1u);  // only the table's own move
    table_.enableControls();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(m.currentRow(), 900);

    table_.edit();
    EXPECT_FALSE(m.index(2000, 0).data().isValid());
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    table_.cancel();
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(cell(2000, "LNAME"), dbtest::lastNameOf(truth_[2000]));
}

TEST_F(DbModel, AQueryOrAPostShowsTheNewRows)
{
    DataTableModel& m = model();
    m.index(100, 0).data();
    table_.setQuery("CITY = \"Ottawa\"");
    truth_ = visibleRecords();
    ASSERT_EQ(truth_.size(), 750u);
    EXPECT_EQ(cell(0, "LNAME"), dbtest::lastNameOf(truth_[0]));
    EXPECT_EQ(cell(100, "LNAME"), dbtest::lastNameOf(truth_[100]));
    table_.setQuery("CITY = \"Nowhere\"");
    EXPECT_EQ(m.rowCount(), 0);  // an empty view is known at once
    table_.setQuery("");
    table_.append();
    table_.fieldByName("LNAME")->setAsString("Appended");
    table_.post();
    EXPECT_EQ(m.rowCount(), int(kRecords) + 1);
    EXPECT_EQ(m.currentRow(), 2699);
    EXPECT_EQ(cell(2699, "LNAME"), "Appended");
}

TEST_F(DbModel, EditedCellsArePostedOrRefused)
{
    EditableTableModel m(&source_);
    const int lname = m.columnOf(table_.fieldByName("LNAME"));
    const int memo = m.columnOf(table_.fieldByName("MEMO"));
    EXPECT_TRUE(m.flags(m.index(5, lname)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(m.index(5, memo)) & Qt::ItemIsEditable);
    ASSERT_TRUE(m.setData(m.index(5, lname), QString::fromUtf8("Müller")));
    EXPECT_EQ(table_.state(), DataState::Browse);
    EXPECT_EQ(table_.recNo(), truth_[5]);
    EXPECT_EQ(m.index(5, lname).data().toString(), QString::fromUtf8("Müller"));

    QSignalSpy refused(&m, &EditableTableModel::editRefused);
    EXPECT_FALSE(m.setData(m.index(6, lname), QString::fromUtf8("Łódź")));
    EXPECT_EQ(refused.count(), 1);
    EXPECT_TRUE(m.lastError().contains(QString::fromUtf8("Ł")));
    EXPECT_EQ(table_.state(), DataState::Browse);  // the edit was cancelled
    EXPECT_FALSE(m.setData(m.index(6, lname), QString(21, u'x')));  // wider than the field

    table_.close();
    auto engine = xbase::Table::open(copy_.toStdString());
    engine->go(truth_[5]);
    EXPECT_EQ(engine->getString(0), "M\xFCller");
    engine->go(truth_[6]);
    EXPECT_EQ(QString::fromStdString(engine->getString(0)), dbtest::lastNameOf(truth_[6]));
}

TEST_F(DbModel, TheGridFollowsTheRecordAndItsHeaderMovesFields)
{
    DbGrid grid;
    table_.fieldByName("CITY")->setDisplayWidth(15);
    grid.setDataSource(&source_);
    grid.resize(600, 400);
    grid.show();
    DataTableModel* m = grid.tableModel();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(grid.currentIndex().row(), 0);
    const int digit = grid.fontMetrics().horizontalAdvance(QLatin1Char('0'));
    EXPECT_GE(grid.columnWidth(m->columnOf(table_.fieldByName("CITY"))), 15 * digit);
    EXPECT_LT(grid.columnWidth(m->columnOf(table_.fieldByName("CITY"))), 20 * digit);

    table_.goTo(truth_[300]);
    EXPECT_EQ(grid.currentIndex().row(), 300);
    grid.setCurrentIndex(m->index(310, 1));  // the user picks a row
    EXPECT_EQ(table_.recNo(), truth_[310]);

    // Dragging the CITY title to the front moves the field to the front.
    QHeaderView* header = grid.horizontalHeader();
    header->moveSection(m->columnOf(table_.fieldByName("CITY")), 0);
    EXPECT_EQ(table_.field(0)->fieldName(), "CITY");
    EXPECT_EQ(m->fieldAt(0)->fieldName(), "CITY");
    EXPECT_EQ(header->visualIndex(0), 0);  // the header shows the model's order as it is
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "CITY");
    EXPECT_GE(grid.columnWidth(0), 15 * digit);  // the width went with the column

    // A refused edit in an editable grid is told to the user.
    grid.setReadOnly(false);
    auto* editable = qobject_cast<EditableTableModel*>(grid.tableModel());
    ASSERT_NE(editable, nullptr);
    editable->setData(editable->index(0, 0), QString::fromUtf8("東京"));
    ASSERT_EQ(user_.shown().size(), 1u);
    EXPECT_TRUE(user_.shown().at(0).message.text.contains(QString::fromUtf8("東")));
}

// The current record's row in views of every shape: an exact row near an
// end, an estimated ("floating") row deep in the view whose neighbours are
// still the view's, and exact rows everywhere once an end is reached from
// there, the count right throughout. The walk limit is cut so that a few
// thousand records behave as a large file does.
TEST_F(DbModel, TheCurrentRecordIsPlacedNearItsRowAndTheRowsBecomeExactAtAnEnd)
{
    struct Case {
        const char* name;
        const char* query;
        const char* order;  // a tag made for the case, or "" for record order
        int current;        // index into the view; -1 the last one
        bool floats;
        bool topFirst;      // which end is reached first from floating rows
    };
    const Case cases[] = {
        {"deleted records hidden, deep", "", "", 1500, true, true},
        {"deleted records hidden, deep, to the end", "", "", 1500, true, false},
        {"first record", "", "", 0, false, true},
        {"last record", "", "", -1, false, true},
        {"near the end", "", "", 2698 - 40, false, true},
        {"filter, deep", "CITY = \"Ottawa\"", "", 600, true, false},
        {"filter leaving one record", "ZIP = \"01501\"", "", 0, false, true},
        {"index order, deep", "", "CITY+LNAME", 2000, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model_.reset();
        table_.setQuery(QLatin1String(c.query));
        if (*c.order) {
            table_.engine()->createTag("CASE", c.order);
            table_.resync();
        }
        truth_ = visibleRecords();
        const int count = static_cast<int>(truth_.size());
        const int current = c.current < 0 ? count - 1 : c.current;
        table_.goTo(truth_[size_t(current)]);
        DataTableModel& m = model();
        m.setWalkLimit(100);
        QSignalSpy shifted(&m, &DataTableModel::rowsShifted);

        const int row = m.currentRow();
        EXPECT_EQ(m.rowsFloat(), c.floats);
        if (!c.floats) {
            EXPECT_EQ(row, current);
        } else {
            EXPECT_TRUE(m.rowCountIsExact());  // counted to scale the estimate
            QCoreApplication::processEvents();
            EXPECT_EQ(m.rowCount(), count);
        }
        // The rows around it are the view's, in order.
        for (int d = -70; d <= 70; d += 7) {
            if (current + d >= 0 && current + d < count) {
                EXPECT_EQ(m.recordAt(row + d), truth_[size_t(current + d)]) << d;
            }
        }
        EXPECT_EQ(table_.recNo(), truth_[size_t(current)]);  // the reads did not move it

        // Reaching an end: a read that finds the rows off is given up (the
        // views read again); from then on every row is exact.
        const int end = c.topFirst ? 0 : count - 1;
        if (m.recordAt(end) == 0)
            QCoreApplication::processEvents();
        EXPECT_FALSE(m.rowsFloat());
        EXPECT_EQ(m.recordAt(end), truth_[size_t(end)]);
        QCoreApplication::processEvents();
        EXPECT_EQ(m.currentRow(), current);
        int moved = 0;
        for (const auto& signal : shifted)
            moved += signal.at(0).toInt();
        EXPECT_EQ(row + moved, current);
        for (int r = 0; r < count; r += 37)
            ASSERT_EQ(m.recordAt(r), truth_[size_t(r)]) << r;
        EXPECT_EQ(m.recordAt(count - 1), truth_.back());
        EXPECT_EQ(m.recordAt(count), 0u);
        QCoreApplication::processEvents();
        EXPECT_EQ(m.rowCount(), count);
        if (*c.order) {
            table_.engine()->setOrder(0);
            table_.resync();
        }
    }
}

// From floating rows, the first and the last record are found at their
// exact rows at once; a filter that hides everything and an empty file have
// no current row.
TEST_F(DbModel, TheEndsAreExactFromFloatingRowsAndEmptyViewsHaveNoRow)
{
    DataTableModel& m = model();
    m.setWalkLimit(100);
    table_.goTo(truth_[1200]);
    m.currentRow();
    ASSERT_TRUE(m.rowsFloat());
    const uint64_t before = table_.cursorMoves();
    table_.last();
    EXPECT_EQ(m.currentRow(), 2698);
    EXPECT_FALSE(m.rowsFloat());
    EXPECT_EQ(m.recordAt(2698 - 50), truth_[2698 - 50]);
    table_.first();
    EXPECT_EQ(m.currentRow(), 0);
    EXPECT_LE(table_.cursorMoves() - before, uint64_t(8 * kBlock));  // no walk across the view

    table_.setQuery("CITY = \"Nowhere\"");
    EXPECT_EQ(m.currentRow(), -1);
    EXPECT_EQ(m.rowCount(), 0);

    QTemporaryDir emptyDir;
    DataTable empty;
    empty.open(QString::fromStdString(dbtest::createAddressTable(emptyDir, 0)));
    DataSource emptySource;
    emptySource.setDataSet(&empty);
    DataTableModel none(&emptySource);
    none.setWalkLimit(1);
    EXPECT_EQ(none.currentRow(), -1);
    EXPECT_EQ(none.rowCount(), 0);
}

// The table's kept count is the row count at once; the grid shows a deep
// record at its floating row, and when the rows move to their true numbers
// the records on screen stay where they were.
TEST_F(DbModel, TheGridKeepsItsRowsInPlaceWhenFloatingRowsMove)
{
    ASSERT_EQ(table_.queryCount(), truth_.size());
    table_.goTo(truth_[1500]);
    DbGrid grid;
    grid.resize(600, 400);
    grid.setDataSource(&source_);
    DataTableModel* m = grid.tableModel();
    EXPECT_TRUE(m->rowCountIsExact());
    EXPECT_EQ(m->rowCount(), int(truth_.size()));
    m->setWalkLimit(100);
    m->currentRow();  // followed already with the default limit: exact
    table_.goTo(truth_[1700]);
    grid.show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(m->rowsFloat());
    const int row = grid.currentIndex().row();
    EXPECT_EQ(m->recordAt(row), truth_[1700]);
    EXPECT_EQ(m->recordAt(row - 10), truth_[1690]);

    // A read at the top finds the rows off: they move, and the grid
    // scrolls as far, so the records on screen stay where they were.
    const int top = grid.rowAt(0);
    const uint32_t shown = m->recordAt(top);
    ASSERT_NE(shown, 0u);
    m->recordAt(0);
    QCoreApplication::processEvents();
    ASSERT_FALSE(m->rowsFloat());
    EXPECT_EQ(m->recordAt(grid.rowAt(0)), shown);
    EXPECT_EQ(shown, truth_[size_t(grid.rowAt(0))]);
    EXPECT_EQ(grid.currentIndex().row(), 1700);
    EXPECT_EQ(m->recordAt(0), truth_[0]);
}
