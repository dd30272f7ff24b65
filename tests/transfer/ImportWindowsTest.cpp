// The import windows and Copy Records Out, driven as a user drives them:
// file dialogs and messages answered by the scripted user, the match
// windows' menus chosen from, the buttons clicked.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "TransferTestSupport.h"
#include "app/AppTestSupport.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "transfer/MatchGrid.h"
#include "transfer/TAsciiImport.h"
#include "transfer/TAsciiMatch.h"
#include "transfer/TCopyOut.h"
#include "transfer/TDBFImport.h"
#include "transfer/TDBFMatch.h"
#include "transfer/TImportOlder.h"

using namespace transfer;

namespace {

// QP_FIXTURES_DIR is a macro given at build time; the DB3MEMO fixtures are copied from this folder
// into the test folder.
const QString kFixtures = QStringLiteral(QP_FIXTURES_DIR "/transfer");

// Chooses the item of the next popup menu that reads `text`.
void whenMenu(const QString& text)
{
    // The popup menu opens during the click that follows this call, so the choice runs from a
    // timer 50 ms later, and this call must come before that click. Items are matched by their
    // data string, not their shown text. If no item matches, the menu is closed so the click can
    // return and the failure is recorded; ASSERT_NE inside the lambda only leaves the lambda.
    QTimer::singleShot(50, [text] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->data().toString() == text) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        menu->close();
        ADD_FAILURE() << "no item " << text.toStdString();
    });
}

// A missing child adds a non-fatal failure that names it but still returns null to the caller.
template <class T = QWidget>
T* child(QWidget* window, const char* name)
{
    T* found = window->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

class ImportWindowsTest : public TransferTest {
protected:
    // File dialog and yes/no answers must be queued before the click that asks for them; the texts
    // of shown messages and any problems are collected for later checks.
    platform::ScriptedUserInterface user_;
};

// A two-line file is selected, two columns are matched from the menu, and the import ends with one
// closing message and two records stored with a valid index.
TEST_F(ImportWindowsTest, AsciiImportFromSelectionThroughMatchToTheClosingMessage)
{
    // The second line quotes a value that holds a comma.
    const QString csv = write(QStringLiteral("people.csv"), "Lee,Leeds\r\nKhan,\"York, UK\"\r\n");
    TAsciiImport window(table_);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ASCII File Import"));
    EXPECT_EQ(child<QLabel>(&window, "AsciiFileName")->text(), QStringLiteral("(none)"));
    user_.answerFile(csv);
    child<QPushButton>(&window, "SelectButton")->click();
    EXPECT_EQ(child<QLabel>(&window, "AsciiFileName")->text(), csv);
    // After a file is chosen, Match is enabled, but Import stays disabled until a match is made.
    EXPECT_TRUE(child<QPushButton>(&window, "MatchButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&window, "ImportButton")->isEnabled());
    EXPECT_FALSE(window.FirstLineNames->isChecked());

    // The handler is set before the Match click at 275, which opens the match window modally.
    whenModal<TAsciiMatch>([](TAsciiMatch* match) {
        EXPECT_EQ(match->windowTitle(), QStringLiteral("ASCII File Import Match Fields"));
        EXPECT_EQ(match->ImportGrid->horizontalHeaderItem(1)->text(), QStringLiteral("Import from Field (in people.csv)"));
        EXPECT_EQ(match->SG->columnCount(), 2);
        // The sample grid has one column per file field; row 1, column 1 shows York, UK with its
        // quotes removed.
        EXPECT_EQ(match->SG->item(1, 1)->text(), QStringLiteral("York, UK"));
        // The City row is found by its label and stays -1 if no row reads City.
        int city = -1;
        for (int row = 0; row < match->ImportGrid->rowCount(); ++row)
            if (match->ImportGrid->item(row, 0)->text() == QLatin1String("City"))
                city = row;
        // The current cell picks the row that the menu choice made by the next click is applied
        // to.
        match->ImportGrid->setCurrentCell(0, 1);  // Last Name
        whenMenu(QStringLiteral("Field 1"));
        match->findChild<QPushButton*>(QStringLiteral("SelectFieldbutton"))->click();
        match->ImportGrid->setCurrentCell(city, 1);
        whenMenu(QStringLiteral("Field 2"));
        match->findChild<QPushButton*>(QStringLiteral("SelectFieldbutton"))->click();
        EXPECT_EQ(match->ImportGrid->matched(0), QStringLiteral("Field 1"));
        EXPECT_EQ(match->ImportGrid->matched(city), QStringLiteral("Field 2"));
        match->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    child<QPushButton>(&window, "MatchButton")->click();
    EXPECT_TRUE(child<QPushButton>(&window, "ImportButton")->isEnabled());
    // The first file column now carries the label of the field it was matched to.
    EXPECT_EQ(window.fields()[0].MatchedLabel, QStringLiteral("Last Name"));

    child<QPushButton>(&window, "ImportButton")->click();
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_EQ(user_.messageTexts(), QStringList{QStringLiteral("Import complete. Imported 2 records.")});
    const std::vector<TestRecord> expected = {{{"LNAME", "Lee"}, {"CITY", "Leeds"}}, {{"LNAME", "Khan"}, {"CITY", "York, UK"}}};
    EXPECT_EQ(records(), expected);
    // The table's index must still be valid after the records are added.
    EXPECT_TRUE(data::CheckValidIndex(*table_.engine()));
    // Problems the scripted user noticed are printed if the check fails.
    EXPECT_TRUE(user_.problems().isEmpty()) << user_.problems().join(QLatin1Char('\n')).toStdString();
}

// A file of one line is refused as soon as it is selected: one message, and Match and Import both
// stay disabled.
TEST_F(ImportWindowsTest, AsciiImportRefusesAFileOfOneLine)
{
    TAsciiImport window(table_);
    user_.answerFile(write(QStringLiteral("one.csv"), "a,b\r\n"));
    child<QPushButton>(&window, "SelectButton")->click();
    ASSERT_EQ(user_.messageTexts().size(), 1);
    EXPECT_TRUE(user_.messageTexts().front().startsWith(QStringLiteral("Unable to import from this file")));
    EXPECT_FALSE(child<QPushButton>(&window, "MatchButton")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(&window, "ImportButton")->isEnabled());
}

TEST_F(ImportWindowsTest, DbfImportProposesAMatchAndImports)
{
    QFile::copy(kFixtures + QStringLiteral("/DB3MEMO.dbf"), file(QStringLiteral("DB3MEMO.dbf")));
    QFile::copy(kFixtures + QStringLiteral("/DB3MEMO.dbt"), file(QStringLiteral("DB3MEMO.dbt")));
    // DB3MEMO.dbf and its .dbt memo file were both copied in first, so the fixture opens with its
    // memos.
    TDBFImport window(table_);
    user_.answerFile(file(QStringLiteral("DB3MEMO.dbf")));
    child<QPushButton>(&window, "SelectButton")->click();
    EXPECT_TRUE(child<QPushButton>(&window, "MatchButton")->isEnabled());
    whenModal<TDBFMatch>([](TDBFMatch* match) {
        EXPECT_EQ(match->windowTitle(), QStringLiteral("DBF File Import Match Fields"));
        EXPECT_EQ(match->SourceGrid->model()->rowCount(), 3);
        QStringList matched;
        for (int row = 0; row < match->ImportGrid->rowCount(); ++row)
            if (!match->ImportGrid->matched(row).isEmpty())
                matched << match->ImportGrid->item(row, 0)->text() + QLatin1Char('=') + match->ImportGrid->matched(row);
        // Each entry pairs a target label from the grid's first column with the source field
        // proposed for it, in grid row order.
        EXPECT_EQ(matched, QStringList({QStringLiteral("Last Name=LNAME"), QStringLiteral("First Name=FNAME"),
                                        QStringLiteral("Zip/Postal Code=ZIP"), QStringLiteral("Memo=NOTES")}));
        match->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
    });
    child<QPushButton>(&window, "MatchButton")->click();
    child<QPushButton>(&window, "ImportButton")->click();
    // All three records of the fixture are imported.
    EXPECT_EQ(user_.messageTexts(), QStringList{QStringLiteral("Import complete. Imported 3 records.")});
    EXPECT_EQ(records().size(), 3u);
}

TEST_F(ImportWindowsTest, DbfImportsRefuseTheFileItselfAndEmptyFiles)
{
    // A link to the address file must be refused as the file itself, and a DBF with one field and
    // no records as empty.
    ASSERT_TRUE(QFile::link(path_, file(QStringLiteral("alias.dbf"))));
    const QString empty = file(QStringLiteral("EMPTY.DBF"));
    xbase::Table::create(QFile::encodeName(empty).toStdString(), {{"LNAME", 'C', 10, 0}});
    TDBFImport window(table_);
    user_.answerFile(file(QStringLiteral("alias.dbf")));
    child<QPushButton>(&window, "SelectButton")->click();
    user_.answerFile(empty);
    child<QPushButton>(&window, "SelectButton")->click();
    EXPECT_EQ(user_.messageTexts(), QStringList({QStringLiteral("Cannot import a file to itself"),
                                                 QStringLiteral("There are no records in ") + empty}));
    // After both refusals the window has no file, so Match stays disabled and the name reads
    // (none).
    EXPECT_FALSE(child<QPushButton>(&window, "MatchButton")->isEnabled());
    EXPECT_EQ(child<QLabel>(&window, "DBFFileName")->text(), QStringLiteral("(none)"));

    // The message log is cleared so only the older-version window's message is checked.
    user_.clear();
    TImportOlder older(table_, OlderVersion::Version2);
    EXPECT_EQ(older.windowTitle(), QStringLiteral("Import Quillpost 2.x DBF"));
    QFile::copy(kFixtures + QStringLiteral("/DB3MEMO.dbf"), file(QStringLiteral("DB3MEMO.dbf")));
    QFile::copy(kFixtures + QStringLiteral("/DB3MEMO.dbt"), file(QStringLiteral("DB3MEMO.dbt")));
    user_.answerFile(file(QStringLiteral("DB3MEMO.dbf")));
    child<QPushButton>(&older, "SelectButton")->click();
    // The fixture lacks the fields a 2.x file must have, so it is refused and Import stays
    // disabled.
    EXPECT_EQ(user_.messageTexts(),
              QStringList{file(QStringLiteral("DB3MEMO.dbf")) + QStringLiteral(" does not appear to be a Quillpost 2.x DBF")});
    EXPECT_FALSE(child<QPushButton>(&older, "ImportButton")->isEnabled());
}

// The DBF target is chosen first, so a .txt name is refused, and then the address file itself is
// refused. Switching to ASCII, an existing file answered No is left untouched and no name is kept;
// answered Yes, the copy runs and the window is accepted.
TEST_F(ImportWindowsTest, CopyOutChecksTheTargetAndCopies)
{
    add({{{"LNAME", "Adams"}}, {{"LNAME", "Baker"}}});
    table_.setQuery(QStringLiteral("!ISDEL"));
    const QString existing = write(QStringLiteral("old.txt"), "old");
    {
        // The block ends the window's life before the collected messages are checked.
        TCopyOut window(table_);
        EXPECT_TRUE(window.ToDBF->isChecked());
        user_.answerFile(file(QStringLiteral("out.txt")));
        window.SaveAsButton->click();
        user_.answerFile(file(QStringLiteral("ADD0001.DBF")));
        window.SaveAsButton->click();
        window.ToAscii->click();
        user_.answerFile(existing);
        // Answers are queued in the order they are asked: the file first, then the overwrite
        // question.
        user_.answerNo();
        window.SaveAsButton->click();
        EXPECT_EQ(read(existing), QByteArray("old"));
        EXPECT_EQ(window.FileName->text(), QStringLiteral("(none)"));
        user_.answerFile(existing);
        user_.answerYes();
        window.SaveAsButton->click();
        EXPECT_EQ(window.result(), QDialog::Accepted);
        EXPECT_EQ(window.WhatAmIDoing->text(), QStringLiteral("Copying to ") + existing);
    }
    EXPECT_EQ(user_.messageTexts(),
              QStringList({QStringLiteral("Must have a .DBF extension"), QStringLiteral("Cannot copy a file to itself!"),
                           existing + QStringLiteral(" already exists.\r\nDo you want to overwrite it?"),
                           existing + QStringLiteral(" already exists.\r\nDo you want to overwrite it?")}));
    // Two '\n' mean two records were written, each ending its line.
    EXPECT_EQ(read(existing).count('\n'), 2);
}

}  // namespace
