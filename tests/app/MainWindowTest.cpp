// The address book window: start-up, the card's buttons, navigation, the
// keyboard, the recent files and closing.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTabWidget>
#include <QTextCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QKeyEvent>
#include <QToolTip>

#include "AppTestSupport.h"
#include "MainWindowSupport.h"
#include "app/TGettingStarted.h"
#include "data/RecentFiles.h"
#include "platform/db/DataSource.h"

QString MainWindowTest::statusText() const
{
    // Gives the FilterStatus text, such as "3 records (no filter)" or "No records".
    return window_->findChild<QLabel*>(QStringLiteral("FilterStatus"))->text();
}

namespace {

// The records are stored in file order Jones, Adams, Smith. The navigation test expects Last Name
// order (Adams, Jones, Smith), and the closing test expects file order on disk.
const std::vector<Record> kThreePeople = {
    {{"LNAME", "Jones"}, {"FNAME", "Mary"}, {"CITY", "Boston"}, {"ZIP", "02134"}},
    {{"LNAME", "Adams"}, {"FNAME", "John"}, {"CITY", "Quincy"}, {"ZIP", "02169"}},
    {{"LNAME", "Smith"}, {"FNAME", "Anna"}, {"CITY", "Salem"}, {"ZIP", "01970"}},
};

TEST_F(MainWindowTest, FirstStartCreatesTheFirstFileInANewDataFolderAndOffersGettingStarted)
{
    // Removing the GettingStarted key that the fixture's SetUp writes makes this a first start, so
    // the Getting Started dialog is offered.
    settings().deleteKey(QStringLiteral("Misc"), QStringLiteral("GettingStarted"));
    bool gettingStartedShown = false;
    // Records that the dialog appeared, then rejects it so start-up can go on.
    whenModal<app::TGettingStarted>([&](app::TGettingStarted* dialog) {
        gettingStartedShown = true;
        dialog->reject();
    });
    app::TAddressMain& window = start();
    // QTRY_VERIFY keeps polling, so the check still passes if the dialog opens after start() has
    // returned.
    QTRY_VERIFY(gettingStartedShown);

    // With no recent file, the first file is created in DATA under this lowercase name, and it
    // becomes the open file, the title and the only recent entry.
    const QString first = dataPath(QStringLiteral("add0001.DBF"));
    EXPECT_TRUE(QFile::exists(first));
    EXPECT_EQ(window.CurrentFileName(), first);
    EXPECT_EQ(window.windowTitle(), "Quillpost - " + first);
    EXPECT_EQ(data::GetMRUList(), QStringList{first});
    EXPECT_EQ(statusText(), "No records");
    // Start-up must report no problem to the scripted user.
    EXPECT_TRUE(user_.problems().isEmpty()) << user_.problems().join('\n').toStdString();
}

TEST_F(MainWindowTest, AnEmptyFileAllowsOnlyFileCommandsAndAdding)
{
    // The first file is empty, so navigation, editing and filtering stay off while file commands
    // stay on.
    start();
    EXPECT_FALSE(control<QPushButton>("EditButton")->isEnabled());
    EXPECT_FALSE(control<QToolButton>("FilterButton")->isEnabled());
    EXPECT_FALSE(control<QToolButton>("RecordNext")->isEnabled());
    EXPECT_TRUE(control<QPushButton>("Exitbutton")->isVisible());
    EXPECT_FALSE(control<QPushButton>("SaveButton")->isVisible());
    EXPECT_FALSE(control<QPushButton>("ClearfilterButton")->isVisible());
    EXPECT_TRUE(control<QAction>("NewFileMenu")->isEnabled());
    // A file is open, even though it is empty, so the no-data panel stays hidden.
    EXPECT_FALSE(control<QLabel>("NoData")->isVisible());
}

TEST_F(MainWindowTest, AFileThatCannotBeOpenedShowsTheNoDataPanel)
{
    const QString gone = dataPath(QStringLiteral("GONE.DBF"));
    // The only recent entry names a file that does not exist. Start-up reports "not found" and
    // leaves no table open.
    data::PutMRUList({gone});
    app::TAddressMain& window = start();
    EXPECT_FALSE(window.TableQPW().isActive());
    EXPECT_TRUE(window.CurrentFileName().isEmpty());
    EXPECT_EQ(window.windowTitle(), "Quillpost");
    EXPECT_TRUE(control<QLabel>("NoData")->isVisible());
    EXPECT_EQ(control<QLabel>("NoData")->text(), "Please Open or Create a Quillpost Address file");
    // With no table open, the record count label is hidden and the no-data panel takes its place.
    EXPECT_FALSE(control<QLabel>("FilterStatus")->isVisible());
    ASSERT_FALSE(user_.messageTexts().isEmpty());
    EXPECT_EQ(user_.messageTexts().first(), "File " + gone + " not found");
}

TEST_F(MainWindowTest, NavigationFollowsTheLastNameOrderAndBeepsAtTheEnds)
{
    const QString path = dataPath(QStringLiteral("ADD0001.DBF"));
    QDir().mkpath(home_.path() + QStringLiteral("DATA"));
    makeAddressFile(path, kThreePeople);
    data::PutMRUList({path});
    app::TAddressMain& window = start();
    EXPECT_EQ(statusText(), "3 records (no filter)");
    EXPECT_EQ(lastName(), "Adams");
    // Next from Adams gives Jones, which follows Last Name order rather than file order.
    control<QToolButton>("RecordNext")->click();
    EXPECT_EQ(lastName(), "Jones");
    control<QToolButton>("RecordLast")->click();
    EXPECT_EQ(lastName(), "Smith");
    control<QToolButton>("RecordNext")->click();  // beeps, stays
    EXPECT_EQ(lastName(), "Smith");

    // The page keys are tested while a card field has focus. PageUp goes to the previous record,
    // Ctrl+PageUp to the first and Ctrl+PageDown to the last.
    window.findChild<QLineEdit*>(QStringLiteral("City"))->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp);
    EXPECT_EQ(lastName(), "Jones");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(lastName(), "Adams");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(lastName(), "Smith");
    // Moving between records never starts an edit.
    EXPECT_FALSE(window.Editing());
}

class MainWindowEditing : public MainWindowTest {
protected:
    // Builds the same three-record file as the navigation test and starts the window on Adams.
    app::TAddressMain& startOnThreePeople()
    {
        const QString path = dataPath(QStringLiteral("ADD0001.DBF"));
        QDir().mkpath(home_.path() + QStringLiteral("DATA"));
        makeAddressFile(path, kThreePeople);
        data::PutMRUList({path});
        return start();
    }
    QLineEdit* edit(const char* name) const { return control<QLineEdit>(name); }
    // Types text into the card's edit, at its start.
    void typeInto(const char* name, const QString& text)
    {
        // The cursor is placed at 0 so overtype replaces the first character. For example, "E"
        // typed into "Adams" gives "Edams".
        QLineEdit* target = edit(name);
        target->setFocus();
        target->setCursorPosition(0);
        QTest::keyClicks(target, text);
    }
};

TEST_F(MainWindowEditing, TypingOverwritesUntilInsertIsPressed)
{
    startOnThreePeople();  // Adams
    typeInto("Last", QStringLiteral("E"));
    EXPECT_EQ(edit("Last")->text(), "Edams");
    EXPECT_TRUE(window_->Editing());
    EXPECT_TRUE(control<QPushButton>("SaveButton")->isVisible());
    EXPECT_FALSE(control<QPushButton>("Exitbutton")->isVisible());
    // While editing, new-file creation must not be reachable: either the action or the whole File
    // menu is off.
    EXPECT_FALSE(control<QAction>("NewFileMenu")->isEnabled() && window_->findChild<QMenu*>("FileMenu")->isEnabled());

    // Insert switches to insert mode, so "x" typed at position 1 goes in before "d", giving
    // "Exdams".
    QTest::keyClick(edit("Last"), Qt::Key_Insert);
    QTest::keyClicks(edit("Last"), QStringLiteral("x"));
    EXPECT_EQ(edit("Last")->text(), "Exdams");

    // Ctrl chords never take a character the user did not select.
    QTest::keyClick(edit("Last"), Qt::Key_Insert);
    // The second Insert returns to overtype. Even so, pasting "Q" at position 0 inserts it and
    // keeps "E", giving "QExdams".
    QApplication::clipboard()->setText(QStringLiteral("Q"));
    edit("Last")->setCursorPosition(0);
    QTest::keyClick(edit("Last"), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit("Last")->text(), "QExdams");
}

TEST_F(MainWindowEditing, CharactersTheFileCannotHoldAreRefusedWithAWord)
{
    app::TAddressMain& window = startOnThreePeople();  // Adams
    QLineEdit* last = edit("Last");
    last->setFocus();
    last->selectAll();
    // The character arrives only as key text with Key_unknown. Because all text is selected,
    // accepting it would replace "Adams", so the unchanged text shows it was refused.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar(0x141)));
    QApplication::sendEvent(last, &typed);
    EXPECT_EQ(last->text(), "Adams");
    // A paste holding the same character drops it, and a tooltip names that character.
    QApplication::clipboard()->setText(QString::fromUtf8("\u0141ukasz"));
    QTest::keyClick(last, Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(last->text().contains(QChar(0x141)));
    EXPECT_TRUE(QToolTip::text().contains(QString::fromUtf8("\u201C\u0141\u201D cannot be stored")))
        << QToolTip::text().toStdString();
    // The paste may have started an edit, so the test cancels only if one is open. The stored last
    // name must still be Adams.
    if (window.Editing())
        control<QPushButton>("CancelButton")->click();
    EXPECT_EQ(lastName(), "Adams");
}

TEST_F(MainWindowEditing, OvertypeNeverJoinsMemoLines)
{
    startOnThreePeople();
    auto* memo = control<QPlainTextEdit>("Memo");
    control<QTabWidget>("AddressTabs")->setCurrentIndex(1);
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("ab"));
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("cd"));
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(2);  // the end of the first line
    memo->setTextCursor(cursor);
    // "X" typed at the end of the first line goes in before the line break instead of replacing
    // it, giving "abX\ncd".
    QTest::keyClicks(memo, QStringLiteral("X"));
    EXPECT_EQ(memo->toPlainText(), "abX\ncd");
    cursor.setPosition(0);
    memo->setTextCursor(cursor);
    // At position 0, overtype replaces "a", giving "ZbX\ncd".
    QTest::keyClicks(memo, QStringLiteral("Z"));
    EXPECT_EQ(memo->toPlainText(), "ZbX\ncd");
}

TEST_F(MainWindowEditing, KeysDuringAnEditAskBeforeTheyAct)
{
    app::TAddressMain& window = startOnThreePeople();
    typeInto("First", QStringLiteral("Q"));  // John -> Qohn
    ASSERT_TRUE(window.Editing());

    // No answers the "Save changes?" question that PageDown raises. Editing goes on, and the
    // record is still Adams.
    user_.answerNo();
    QTest::keyClick(edit("First"), Qt::Key_PageDown);  // "Save changes?" No: still editing
    EXPECT_TRUE(window.Editing());
    EXPECT_EQ(lastName(), "Adams");

    user_.answerNo();
    QTest::keyClick(edit("First"), Qt::Key_Escape);  // "Cancel changes?" No
    EXPECT_TRUE(window.Editing());

    // Ctrl+Return saves without asking; the question list below has no entry for it.
    QTest::keyClick(edit("First"), Qt::Key_Return, Qt::ControlModifier);  // saves
    EXPECT_FALSE(window.Editing());
    EXPECT_EQ(window.TableQPW().fieldByName(QStringLiteral("FNAME"))->asString(), "Qohn");

    // "R" overtypes "Qohn" into "Rohn". Escape answered Yes cancels, so the stored name stays
    // "Qohn".
    typeInto("First", QStringLiteral("R"));
    user_.answerYes();
    QTest::keyClick(edit("First"), Qt::Key_Escape);
    EXPECT_FALSE(window.Editing());
    EXPECT_EQ(window.TableQPW().fieldByName(QStringLiteral("FNAME"))->asString(), "Qohn");

    QStringList asked;
    for (const auto& shown : user_.shown())
        asked << shown.message.title + ": " + shown.message.text;
    // The exact list proves each key asked once and the save chord asked nothing.
    EXPECT_EQ(asked, (QStringList{"Save: Save changes?", "Cancel: Cancel changes?", "Cancel: Cancel changes?"}));
}

TEST_F(MainWindowEditing, ClosingDuringAnEditDropsItWithoutAsking)
{
    app::TAddressMain& window = startOnThreePeople();
    typeInto("Last", QStringLiteral("Z"));
    ASSERT_TRUE(window.Editing());
    // Closing during an edit closes the table and asks the scripted user nothing.
    window.close();
    EXPECT_FALSE(window.TableQPW().isActive());
    EXPECT_TRUE(user_.shown().empty());

    platform::DataTable check;
    data::configureAddressFields(check);
    check.open(dataPath(QStringLiteral("ADD0001.DBF")));
    QStringList names;
    // A separate table reads the file in file order. The unchanged Jones, Adams, Smith shows the
    // typed "Z" was never written.
    for (bool more = check.first(); more && !check.eof(); more = check.next())
        names << check.fieldByName(QStringLiteral("LNAME"))->asString();
    EXPECT_EQ(names, (QStringList{"Jones", "Adams", "Smith"}));
    // The placement was saved.
    EXPECT_TRUE(settings().sectionExists(QStringLiteral("TAddressMain_Placement")));
}

TEST_F(MainWindowTest, RecentFilesKeepTheFourNewestWithoutDuplicates)
{
    QDir().mkpath(home_.path() + QStringLiteral("DATA"));
    QStringList paths;
    // Five files, each holding one record named PersonN, for N from 1 to 5.
    for (int n = 1; n <= 5; ++n) {
        paths << dataPath(QStringLiteral("ADD000%1.DBF").arg(n));
        makeAddressFile(paths.back(), {{{"LNAME", QStringLiteral("Person%1").arg(n)}}});
    }
    data::PutMRUList({paths[0]});
    app::TAddressMain& window = start();
    // After the first file, opening files 2 to 5 should leave the four newest, newest first, so
    // paths[0] drops out.
    for (int n = 1; n < 5; ++n)
        ASSERT_TRUE(window.OpenQPWDBF(paths[n]));
    EXPECT_EQ(data::GetMRUList(), (QStringList{paths[4], paths[3], paths[2], paths[1]}));

    // The menu lists them after the separator that follows "E&xit ".
    auto mruItems = [&] {
        // Menu items named MRUItem keep their file path in the action data.
        QStringList items;
        for (QAction* action : window.findChild<QMenu*>(QStringLiteral("FileMenu"))->actions())
            if (action->objectName() == "MRUItem")
                items << action->data().toString();
        return items;
    };
    EXPECT_EQ(mruItems(), data::GetMRUList());

    // Reopening the second moves it to the top.
    for (QAction* action : window.findChild<QMenu*>(QStringLiteral("FileMenu"))->actions())
        if (action->data().toString() == paths[3])
            action->trigger();
    // Opening paths[3] shows its single record, Person4, and moves the path to the top: 4, 5, 3, 2
    // in file numbers.
    EXPECT_EQ(window.CurrentFileName(), paths[3]);
    EXPECT_EQ(lastName(), "Person4");
    EXPECT_EQ(data::GetMRUList(), (QStringList{paths[3], paths[4], paths[2], paths[1]}));
    // The menu is rebuilt to match the new order.
    EXPECT_EQ(mruItems(), data::GetMRUList());
}

TEST_F(MainWindowTest, ARecentFileThatIsGoneLeavesThePreviousFileOpen)
{
    QDir().mkpath(home_.path() + QStringLiteral("DATA"));
    const QString kept = dataPath(QStringLiteral("ADD0001.DBF"));
    const QString gone = dataPath(QStringLiteral("ADD0002.DBF"));
    makeAddressFile(kept, kThreePeople);
    // The file is made and then removed together with its FPT and CDX, so the newest recent entry
    // names a missing file.
    makeAddressFile(gone, {});
    data::PutMRUList({gone, kept});
    ASSERT_TRUE(QFile::remove(gone));
    QFile::remove(dataPath(QStringLiteral("ADD0002.FPT")));
    QFile::remove(dataPath(QStringLiteral("ADD0002.CDX")));
    app::TAddressMain& window = start();  // the newest is gone: nothing open
    ASSERT_FALSE(window.TableQPW().isActive());
    // kept is opened by hand, then earlier messages are cleared so only those from the menu click
    // are checked.
    window.OpenQPWDBF(kept);
    user_.clear();

    for (QAction* action : window.findChild<QMenu*>(QStringLiteral("FileMenu"))->actions())
        if (action->data().toString() == gone)
            action->trigger();
    // The failed open leaves kept active and reports "not found" followed by "Unable to open".
    EXPECT_TRUE(window.TableQPW().isActive());
    EXPECT_EQ(window.CurrentFileName(), kept);
    ASSERT_GE(user_.messageTexts().size(), 2);
    EXPECT_EQ(user_.messageTexts().at(0), "File " + gone + " not found");
    EXPECT_TRUE(user_.messageTexts().at(1).startsWith("Unable to open " + gone));
}

TEST_F(MainWindowTest, AFileNamedInAnyLetterCaseOpens)
{
    QDir().mkpath(home_.path() + QStringLiteral("DATA"));
    makeAddressFile(dataPath(QStringLiteral("ADD0001.DBF")), kThreePeople);
    data::PutMRUList({dataPath(QStringLiteral("ADD0001.DBF"))});
    app::TAddressMain& window = start();
    // The file on disk is named ADD0001.DBF. The open dialog answers with the same name in
    // lowercase, and the test expects it to open.
    user_.answerFile(dataPath(QStringLiteral("add0001.dbf")));
    window.findChild<QAction*>(QStringLiteral("OpenFileMenu"))->trigger();
    EXPECT_TRUE(window.TableQPW().isActive()) << user_.messageTexts().join('\n').toStdString();
    EXPECT_EQ(statusText(), "3 records (no filter)");
}

TEST_F(MainWindowTest, OpenRefusesAnythingButADbfFile)
{
    app::TAddressMain& window = start();
    const QString current = window.CurrentFileName();
    // A .txt path brings the single message "Must be a DBF file", and the open file stays as it
    // was.
    user_.answerFile(home_.path() + QStringLiteral("notes.txt"));
    window.findChild<QAction*>(QStringLiteral("OpenFileMenu"))->trigger();
    EXPECT_EQ(user_.messageTexts(), QStringList{"Must be a DBF file"});
    EXPECT_EQ(window.CurrentFileName(), current);
}

}  // namespace
