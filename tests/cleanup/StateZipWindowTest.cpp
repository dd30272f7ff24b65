// "Check && Repair &State and Zip Codes": the window TStateZipCheck over a
// real address file and state/province table, as a user drives it — the
// check, its grid, editing and tagging there, Cancel, the state/province
// table, the failures, and the table given back with no index left over.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "CleanupTestSupport.h"
#include "CleanupWindowSupport.h"
#include "app/Beep.h"
#include "cleanup/qpszc.h"
#include "data/FilterQuery.h"

using cleanup::TStateZipCheck;

namespace {

const std::vector<Record> kRecords = {
    {{"LNAME", "Young"}, {"FNAME", "Ann"}, {"STATE", "NY"}, {"ZIP", "12000"}},
    {{"LNAME", "Zorn"}, {"FNAME", "Al"}, {"STATE", "NY"}, {"ZIP", "15000"}},   // out of range
    {{"LNAME", "Abel"}, {"FNAME", "Cy"}, {"STATE", "ny"}, {"ZIP", "12000"}},   // lower case
    {{"LNAME", "Blank"}, {"FNAME", "Bo"}, {"STATE", ""}, {"ZIP", ""}},         // only with blanks
    {{"LNAME", "Moss"}, {"FNAME", "Di"}, {"STATE", "MA"}, {"ZIP", "02134"}},
    {{"LNAME", "Gone"}, {"FNAME", "Ed"}, {"STATE", "ZZ"}, {"ZIP", "1"}, {"ISDEL", "T"}},
};

class StateZipWindow : public CleanupWindowTest {
protected:
    void SetUp() override
    {
        CleanupWindowTest::SetUp();
        QDir().mkpath(home_.path() + QStringLiteral("sysdata"));
        makeStateTable(cszPath(), {{"New York", "NY", "10000", "14999"}, {"Massachusetts", "MA", "01000", "02799"}});
    }
    QString cszPath() const { return home_.path() + QStringLiteral("sysdata/CSZ.DBF"); }
    QString indexPath() const { return home_.path() + QStringLiteral("DATA/_chksz.idx"); }

    // Runs the check in the open window; the user may set the blanks box first.
    static void check(TStateZipCheck& window, bool includeBlanks = false)
    {
        child<QCheckBox>(window, "CheckBlanks")->setChecked(includeBlanks);
        click(window, "CheckitButton");
    }
};

TEST_F(StateZipWindow, WithoutTheStateTableTheWindowDoesNotOpen)
{
    startWith(kRecords);
    QFile::remove(cszPath());
    control<QAction>("CheckState1")->trigger();
    EXPECT_EQ(user_.messageTexts(),
              QStringList{"The file CSZ.DBF has been removed from the SYSDATA directory. Unable to continue."});
}

// The check finds the questionable records; the grid shows them alone,
// sorted by name; closing deletes the index and gives the table back.
TEST_F(StateZipWindow, TheCheckShowsTheQuestionableRecordsAndClosingGivesTheTableBack)
{
    app::TAddressMain& main = startWith(kRecords);
    main.filterState().QueryValues[data::qvState] = QStringLiteral("N");
    main.ApplyFilter();
    const QString query = table().query();
    const QString order = main.CurrentOrder();

    runTool<TStateZipCheck>("CheckState1", [&](TStateZipCheck& window) {
        EXPECT_EQ(window.windowTitle(), "Check State and Zip  Codes");
        EXPECT_EQ(table().query(), "!ISDEL");
        check(window);
        EXPECT_TRUE(window.checkDone());
        EXPECT_EQ(window.foundCount(), 2);
        EXPECT_TRUE(child(window, "ResultPanel")->isVisible());
        EXPECT_FALSE(child(window, "SetupPanel")->isVisible());
        EXPECT_FALSE(child(window, "Gauge1")->isVisible());
        EXPECT_FALSE(child(window, "Cancelbutton")->isVisible());
        for (const char* shown : {"Returnbutton", "Helpbutton", "MouseHelpButton", "EditStateProvButton"})
            EXPECT_TRUE(child(window, shown)->isVisible()) << shown;
        auto* count = child<QLabel>(window, "LabelCount");
        EXPECT_EQ(count->text(), "Found 2 records with questionable state or zipcodes");
        EXPECT_FALSE(count->isVisible());
        EXPECT_TRUE(QFileInfo::exists(indexPath()));
        EXPECT_EQ(gridColumn(*child<platform::DbGrid>(window, "ChkStateZip"), "LNAME"), (QStringList{"Abel", "Zorn"}));
        click(window, "Returnbutton");
    });
    EXPECT_FALSE(QFileInfo::exists(indexPath()));
    EXPECT_EQ(table().query(), query);
    EXPECT_EQ(main.CurrentOrder(), order);
    EXPECT_EQ(table().engine()->order(), table().engine()->tagOrdinal("LNAME"));
    expectIndexesSound();
    EXPECT_TRUE(user_.problems().isEmpty()) << user_.problems().join('\n').toStdString();
}

TEST_F(StateZipWindow, WithBlanksTheEmptyStateIsFoundToo)
{
    startWith(kRecords);
    runTool<TStateZipCheck>("CheckState1", [&](TStateZipCheck& window) {
        check(window, true);
        EXPECT_EQ(gridColumn(*child<platform::DbGrid>(window, "ChkStateZip"), "LNAME"),
                  (QStringList{"Abel", "Blank", "Zorn"}));
        click(window, "Returnbutton");
    });
}

// Editing in the grid writes the record and keeps it in the grid; tags are
// set one by one or all at once, on the records shown only.
TEST_F(StateZipWindow, TheFoundRecordsAreEditedAndTaggedInTheGrid)
{
    app::TAddressMain& main = startWith(kRecords);
    runTool<TStateZipCheck>("CheckState1", [&](TStateZipCheck& window) {
        check(window);
        auto* grid = child<platform::DbGrid>(window, "ChkStateZip");
        platform::DataTableModel& model = *grid->tableModel();
        const int zip = model.columnOf(table().findField(QStringLiteral("ZIP")));

        // Edit, type, Save.
        click(window, "EditQButton");
        EXPECT_TRUE(table().isEditing());
        EXPECT_TRUE(model.setData(model.index(0, zip), QStringLiteral("12345")));
        EXPECT_TRUE(table().isEditing());
        click(window, "SaveQButton");
        EXPECT_FALSE(table().isEditing());
        EXPECT_EQ(value("LNAME"), "Abel");
        EXPECT_EQ(value("ZIP"), "12345");
        // Edit and Cancel leaves the record as it was.
        click(window, "EditQButton");
        EXPECT_TRUE(model.setData(model.index(0, zip), QStringLiteral("99999")));
        click(window, "CancelQButton");
        EXPECT_EQ(value("ZIP"), "12345");
        EXPECT_EQ(gridColumn(*grid, "LNAME"), (QStringList{"Abel", "Zorn"}));

        // The Tag button and a double click on the column "Tagged".
        click(window, "TagButton");
        EXPECT_EQ(value("TAG"), main.GlobalTagId());
        const int tagged = model.columnOf(table().findField(QStringLiteral("Tagged")));
        emit grid->doubleClicked(model.index(0, tagged));
        EXPECT_EQ(value("TAG"), "");
        const int beeps = app::beepCount();
        emit grid->doubleClicked(model.index(0, zip));
        EXPECT_EQ(value("TAG"), "");
        EXPECT_EQ(app::beepCount(), beeps);

        user_.answerYes();
        closeTagAllWhenDone();
        click(window, "TagAllbutton");
        EXPECT_EQ(user_.shown().back().message.title, "TAG ALL");
        EXPECT_EQ(user_.shown().back().message.text, "Tag all records with questionable state or zipcodes?");
        click(window, "Returnbutton");
    });
    const QString tag = main.GlobalTagId();
    EXPECT_EQ(column("TAG"), (QStringList{"", tag, tag, "", "", ""}));
    EXPECT_EQ(column("ZIP").at(2), "12345");
    expectIndexesSound();
}

// As in any data grid: typing into a cell edits the record, Enter ends the
// cell, moving to another row saves the record.
TEST_F(StateZipWindow, TypingInACellEditsTheRecordAndLeavingTheRowSavesIt)
{
    startWith(kRecords);
    runTool<TStateZipCheck>("CheckState1", [&](TStateZipCheck& window) {
        check(window);
        auto* grid = child<platform::DbGrid>(window, "ChkStateZip");
        platform::DataTableModel& model = *grid->tableModel();
        const int state = model.columnOf(table().findField(QStringLiteral("STATE")));
        grid->setFocus();
        grid->setCurrentIndex(model.index(0, state));  // Abel
        QTest::keyClick(grid, Qt::Key_F2);  // the cell's editor opens
        ASSERT_TRUE(table().isEditing());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("NY"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the editor gives its text on the next turn
        EXPECT_TRUE(table().isEditing());
        EXPECT_EQ(value("STATE"), "NY");
        grid->setCurrentIndex(model.index(1, state));  // Zorn
        EXPECT_FALSE(table().isEditing());
        EXPECT_EQ(value("LNAME"), "Zorn");
        EXPECT_EQ(grid->currentIndex().row(), 1);

        // A new name sorts the rows anew: the move still goes to the record chosen.
        const int last = model.columnOf(table().findField(QStringLiteral("LNAME")));
        grid->setCurrentIndex(model.index(0, last));  // Abel
        QTest::keyClick(grid, Qt::Key_F2);
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Zz"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        grid->setCurrentIndex(model.index(1, last));  // Zorn
        EXPECT_FALSE(table().isEditing());
        EXPECT_EQ(value("LNAME"), "Zorn");
        EXPECT_EQ(grid->currentIndex().row(), 0);
        EXPECT_EQ(gridColumn(*grid, "LNAME"), (QStringList{"Zorn", "Zz"}));
        click(window, "Returnbutton");
    });
    EXPECT_EQ(column("STATE").at(2), "NY");
    EXPECT_EQ(column("LNAME").at(2), "Zz");
    expectIndexesSound();
}

TEST_F(StateZipWindow, CancelStopsTheCheckAndShowsWhatWasFound)
{
    startWith(kRecords);
    runTool<TStateZipCheck>("CheckState1", [&](TStateZipCheck& window) {
        // Cancel is pressed as the check lets the first events through.
        QTimer::singleShot(0, &window, [&window] {
            EXPECT_TRUE(window.busy());
            EXPECT_TRUE(child(window, "Cancelbutton")->isVisible());
            EXPECT_FALSE(child(window, "Returnbutton")->isVisible());
            window.reject();  // Esc asks too, and does not close
            click(window, "Cancelbutton");
        });
        user_.answerNo();
        user_.answerYes();
        check(window);
        EXPECT_TRUE(window.isVisible());
        EXPECT_EQ(user_.messageTexts(), (QStringList{"Cancel operation?", "Cancel operation?"}));
        EXPECT_EQ(user_.shown().at(0).message.icon, platform::MessageIcon::Information);
        EXPECT_TRUE(window.checkDone());
        EXPECT_LT(window.foundCount(), 2);
        EXPECT_TRUE(child(window, "ResultPanel")->isVisible());
        click(window, "Returnbutton");
    });
    EXPECT_FALSE(QFileInfo::exists(indexPath()));
    expectIndexesSound();
}

TEST_F(StateZipWindow, NothingFoundLeavesNothingToEditOrTag)
{
    startWith({kRecords[0], kRecords[4]});
    runTool<TStateZipCheck>("CheckState1", [&](TStateZipCheck& window) {
        check(window);
        EXPECT_EQ(window.foundCount(), 0);
        EXPECT_EQ(child<platform::DbGrid>(window, "ChkStateZip")->tableModel()->rowCount(), 0);
        for (const char* button : {"EditQButton", "TagButton", "TagAllbutton"})
            EXPECT_FALSE(child(window, button)->isEnabled()) << button;
        click(window, "Returnbutton");
    });
    EXPECT_FALSE(QFileInfo::exists(indexPath()));
}

// An index that cannot be made is told, and the window is as before the check.
TEST_F(StateZipWindow, AnIndexThatCannotBeCreatedIsToldAndTheWindowStaysUsable)
{
    startWith(kRecords);
    ASSERT_TRUE(QDir().mkpath(indexPath()));
    runTool<TStateZipCheck>("CheckState1", [&](TStateZipCheck& window) {
        check(window);
        EXPECT_EQ(user_.messageTexts(), QStringList{"Unable to create " + QDir::toNativeSeparators(indexPath())});
        EXPECT_FALSE(window.busy());
        EXPECT_FALSE(window.checkDone());
        EXPECT_TRUE(child(window, "SetupPanel")->isVisible());
        EXPECT_TRUE(child(window, "Returnbutton")->isVisible());
        click(window, "Returnbutton");
    });
    EXPECT_TRUE(QFileInfo(indexPath()).isDir());
    expectIndexesSound();
}

// A state table whose index cannot be made counts as not opened.
TEST_F(StateZipWindow, AStateTableWithoutItsTagIsNotUsed)
{
    startWith(kRecords);
    QFile::remove(home_.path() + QStringLiteral("sysdata/CSZ.CDX"));
    ASSERT_TRUE(QDir().mkpath(home_.path() + QStringLiteral("sysdata/CSZ.CDX")));
    runTool<TStateZipCheck>("CheckState1", [&](TStateZipCheck& window) {
        check(window);
        EXPECT_EQ(user_.messageTexts(), QStringList{"Unable to Open or Create CSZ.DBF"});
        EXPECT_TRUE(child(window, "SetupPanel")->isVisible());
        click(window, "EditStateProvButton");
        EXPECT_EQ(user_.messageTexts().mid(1),
                  (QStringList{"Unable to Open or Create CSZ.DBF", "Unable to open CSZ.DBF"}));
        EXPECT_FALSE(window.editingStateTable());
        click(window, "Returnbutton");
    });
}

// The state/province table: add a row (Undo takes a new row away again),
// save it, delete another; the check then uses the table as changed.
TEST_F(StateZipWindow, TheStateTableIsEditedInItsOwnGrid)
{
    startWith(kRecords);
    runTool<TStateZipCheck>("CheckState1", [&](TStateZipCheck& window) {
        auto* edit = child<QPushButton>(window, "EditStateProvButton");
        edit->click();
        ASSERT_TRUE(window.editingStateTable());
        EXPECT_EQ(edit->text(), "Stop Editing");
        EXPECT_TRUE(child(window, "StateProvPanel")->isVisible());
        EXPECT_FALSE(child(window, "SetupPanel")->isVisible());
        auto* grid = child<platform::DbGrid>(window, "StateProvGrid");
        platform::DataTableModel& model = *grid->tableModel();
        QStringList titles;
        for (int c = 0; c < model.columnCount(); ++c)
            titles << model.headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titles, (QStringList{"State or Province", "Abbreviation", "Starting Zip/Post", "Ending Zip/Post"}));
        EXPECT_EQ(gridColumn(*grid, "STATE"), (QStringList{"MA", "NY"}));

        click(window, "BitBtn1");  // Add, then Undo
        EXPECT_EQ(gridColumn(*grid, "STATE"), (QStringList{"", "MA", "NY"}));
        click(window, "CancelSZButton");
        EXPECT_EQ(gridColumn(*grid, "STATE"), (QStringList{"MA", "NY"}));

        click(window, "BitBtn1");  // Add, type, Save
        const int row = model.currentRow();
        ASSERT_EQ(row, 0);
        const QStringList values{"Connecticut", "CT", "06000", "06999"};
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(model.setData(model.index(row, c), values[c]));
        click(window, "SaveSZButton");
        EXPECT_EQ(gridColumn(*grid, "STATE"), (QStringList{"CT", "MA", "NY"}));

        // Delete the row of MA, after the navigator's question.
        ASSERT_TRUE(model.goToRow(1));
        user_.answerYes();
        click(window, "DeleteSZButton");
        EXPECT_EQ(user_.shown().back().message.text, "Delete record?");
        EXPECT_EQ(gridColumn(*grid, "STATE"), (QStringList{"CT", "NY"}));

        edit->click();
        EXPECT_FALSE(window.editingStateTable());
        EXPECT_EQ(edit->text(), "Edit State/Province File");
        EXPECT_TRUE(child(window, "SetupPanel")->isVisible());
        check(window);
        // Moss of MA is questionable now.
        EXPECT_EQ(gridColumn(*child<platform::DbGrid>(window, "ChkStateZip"), "LNAME"),
                  (QStringList{"Abel", "Moss", "Zorn"}));
        click(window, "Returnbutton");
    });
    EXPECT_TRUE(user_.problems().isEmpty()) << user_.problems().join('\n').toStdString();
}

}  // namespace
