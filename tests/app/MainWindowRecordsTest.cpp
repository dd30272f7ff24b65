// The address card's record commands: Add through the New Record dialog,
// Save, Delete, Clone, sort orders, search, tags and memo search, as a user
// reaches them from the window.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "AppTestSupport.h"
#include "MainWindowSupport.h"
#include "app/Beep.h"
#include "app/TGetFirstLastZip.h"
#include "app/TSearchBox.h"
#include "data/Preferences.h"
#include "data/RecentFiles.h"

namespace {

// The records are stored in file order Jones, Adams, Smith. In Last Name order they read Adams,
// Jones, Smith, so start() lands on Adams. Jones's and Smith's memos hold "harbour" in different
// letter case, and the memo search test expects to find both.
const std::vector<Record> kPeople = {
    {{"LNAME", "Jones"}, {"FNAME", "Mary"}, {"CITY", "Boston"}, {"STATE", "MA"}, {"ZIP", "02134"},
     {"MEMO", "Met at the harbour fair"}},
    {{"LNAME", "Adams"}, {"FNAME", "John"}, {"CITY", "Quincy"}, {"STATE", "MA"}, {"ZIP", "02169"}},
    {{"LNAME", "Smith"}, {"FNAME", "Anna"}, {"CITY", "Salem"}, {"STATE", "MA"}, {"ZIP", "01970"},
     {"MEMO", "Prefers the HARBOUR route"}},
};

// Writes kPeople to DATA/ADD0001.DBF and makes it the only recent file, so start() opens it.
class MainWindowRecords : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The DATA folder must exist before makeAddressFile can create the file inside it.
        QDir().mkpath(home_.path() + QStringLiteral("DATA"));
        path_ = dataPath(QStringLiteral("ADD0001.DBF"));
        makeAddressFile(path_, kPeople);
        // Start-up opens the newest recent file, so this single entry decides which file the
        // window shows.
        data::PutMRUList({path_});
    }
    QString field(const char* name) const
    {
        // Reads the current record of the window's own table. Checks therefore see the stored
        // value and the record the window is positioned on, not the text in the edit widgets.
        return window_->TableQPW().fieldByName(QLatin1String(name))->asString();
    }
    void trigger(const char* action) { control<QAction>(action)->trigger(); }
    QString sortStatus() const { return control<QLabel>("SortStatus")->text(); }
    QString filterStatus() const { return control<QLabel>("FilterStatus")->text(); }

    QString path_;
};

// With plugCityState on, the typed ZIP "0213" is a prefix of Jones's "02134" and of no other ZIP,
// so the new card is expected to take Boston and MA from that record, and COUNTRY comes from
// defaultCountry.
TEST_F(MainWindowRecords, AddWithTheDialogFillsCityAndStateFromTheFile)
{
    data::AddingPreferences adding;
    adding.plugCityState = true;
    // Baker, Tom matches no record, so the duplicate check asks nothing here.
    adding.autoDupCheck = true;
    adding.defaultCountry = QStringLiteral("USA");
    data::writeAddingPreferences(adding);
    app::TAddressMain& window = start();

    // The handler is registered before the click because the New Record dialog opens modally from
    // AddButton and would block the test.
    whenModal<app::TGetFirstLastZip>([](app::TGetFirstLastZip* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("LastName"))->setText(QStringLiteral("Baker"));
        dialog->findChild<QLineEdit*>(QStringLiteral("FirstName"))->setText(QStringLiteral("Tom"));
        dialog->findChild<QLineEdit*>(QStringLiteral("ZipCode"))->setText(QStringLiteral("0213"));
        dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    });
    control<QPushButton>("AddButton")->click();
    ASSERT_TRUE(window.Editing());
    EXPECT_EQ(field("LNAME"), "Baker");
    EXPECT_EQ(field("CITY"), "Boston");
    EXPECT_EQ(field("STATE"), "MA");
    EXPECT_EQ(field("COUNTRY"), "USA");
    ASSERT_NE(window.focusWidget(), nullptr);
    // Last and First names came from the dialog, and the test expects focus to wait on the field
    // named Middle.
    EXPECT_EQ(window.focusWidget()->objectName(), "Middle");

    // Alt+Enter saves and offers another record; No keeps the card.
    user_.answerNo();
    QTest::keyClick(window.focusWidget(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_FALSE(window.Editing());
    EXPECT_EQ(user_.shown().back().message.text, "Add another record?");
    // Three records from the file plus Baker.
    EXPECT_EQ(filterStatus(), "4 records (no filter)");
}

// The lowercase "jones" and "mary" are still expected to match Jones, Mary, so the duplicate check
// ignores letter case.
TEST_F(MainWindowRecords, ADeclinedDuplicateShowsTheExistingRecordAndAddsNothing)
{
    data::AddingPreferences adding;
    adding.autoDupCheck = true;
    data::writeAddingPreferences(adding);
    app::TAddressMain& window = start();  // Adams
    whenModal<app::TGetFirstLastZip>([](app::TGetFirstLastZip* dialog) {
        dialog->findChild<QLineEdit*>(QStringLiteral("LastName"))->setText(QStringLiteral("jones"));
        dialog->findChild<QLineEdit*>(QStringLiteral("FirstName"))->setText(QStringLiteral("mary"));
        dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    });
    // The queued No answers the "Possible Duplicate" question. The window then shows the existing
    // Jones record and adds nothing.
    user_.answerNo();
    control<QPushButton>("AddButton")->click();
    EXPECT_FALSE(window.Editing());
    EXPECT_EQ(field("LNAME"), "Jones");
    EXPECT_EQ(user_.shown().back().message.title, "Possible Duplicate");
    EXPECT_EQ(filterStatus(), "3 records (no filter)");
}

TEST_F(MainWindowRecords, SaveStoresTheMemoWithItsPaddingAndDeleteShowsThePreviousRecord)
{
    app::TAddressMain& window = start();
    trigger("mnuLast");  // Smith
    // Tab 1 holds the memo. It must be current so the Memo control can take focus and keys.
    control<QTabWidget>("AddressTabs")->setCurrentIndex(1);
    auto* memo = control<QPlainTextEdit>("Memo");
    memo->setFocus();
    memo->selectAll();
    // Select-all plus typing replaces Smith's memo, and the first keystroke starts editing.
    QTest::keyClicks(memo, QStringLiteral("abcd"));
    ASSERT_TRUE(window.Editing());
    control<QPushButton>("SaveButton")->click();
    // The stored memo carries one trailing space after the four typed characters.
    EXPECT_EQ(field("MEMO"), "abcd ");

    // Yes answers the "Delete this record?" question that the Delete button raises.
    user_.answerYes();
    control<QPushButton>("DeleteButton")->click();
    EXPECT_EQ(user_.shown().back().message.text, "Delete this record?");
    EXPECT_EQ(user_.shown().back().message.title, "DELETE");
    // Smith was last in Last Name order, so after deleting it the previous record, Jones, is
    // shown.
    EXPECT_EQ(field("LNAME"), "Jones");
    EXPECT_EQ(filterStatus(), "2 records (no filter)");
    EXPECT_FALSE(window.TableQPW().engine()->showDeleted());
}

TEST_F(MainWindowRecords, CloneCopiesTheRecordButNotItsTag)
{
    app::TAddressMain& window = start();  // Adams
    control<QCheckBox>("Tagged")->setFocus();
    QTest::mouseClick(control<QCheckBox>("Tagged"), Qt::LeftButton);
    ASSERT_TRUE(control<QCheckBox>("Tagged")->isChecked());
    user_.answerYes();
    // The queued Yes confirms the clone. Every field but TAG is copied, and the file grows from
    // three to four records.
    trigger("mnuClone");
    EXPECT_EQ(user_.messageTexts().back(), "Clone completed. Current record is an exact copy");
    EXPECT_EQ(field("LNAME"), "Adams");
    EXPECT_EQ(field("ZIP"), "02169");
    EXPECT_TRUE(field("TAG").isEmpty());
    EXPECT_FALSE(control<QCheckBox>("Tagged")->isChecked());
    EXPECT_EQ(window.TableQPW().recordCount(), 4u);
    // Table events must be enabled again once the clone is done.
    EXPECT_TRUE(window.TableEventsEnabled());
}

TEST_F(MainWindowRecords, SortOrdersSetTheStatusAndTheCheckMark)
{
    start();
    EXPECT_EQ(sortStatus(), "Sorted by Last Name");
    trigger("mnuSortCITY");
    EXPECT_EQ(sortStatus(), "Sorted by City");
    EXPECT_EQ(window_->CurrentOrder(), "CITY");
    // Counting checked items shows that the sort items exclude each other: choosing City leaves
    // exactly one checked.
    int checked = 0;
    for (QAction* item : window_->findChild<QMenu*>(QStringLiteral("SortMenu"))->actions())
        checked += item->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(control<QAction>("mnuSortCITY")->isChecked());
    trigger("mnuFirst");
    // In City order Boston comes before Quincy and Salem, so the first record is Jones.
    EXPECT_EQ(field("CITY"), "Boston");

    // Opening a file brings back Last Name.
    ASSERT_TRUE(window_->OpenQPWDBF(path_));
    EXPECT_EQ(sortStatus(), "Sorted by Last Name");
    EXPECT_TRUE(control<QAction>("mnuSortLNAME")->isChecked());
}

TEST_F(MainWindowRecords, TheSearchBoxFindsByTheFirstLettersAndStaysOnAMiss)
{
    start();
    // Each call queues a handler that fills SearchFor and accepts the box, then opens the box
    // through the menu.
    auto search = [&](const QString& text) {
        whenModal<app::TSearchBox>([text](app::TSearchBox* box) {
            box->findChild<QLineEdit*>(QStringLiteral("SearchFor"))->setText(text);
            box->accept();
        });
        trigger("mnuSearch");
    };
    // Lowercase "jo" matches the first letters of Jones.
    search(QStringLiteral("jo"));
    EXPECT_EQ(field("LNAME"), "Jones");
    search(QStringLiteral("zz"));
    // "zz" matches nothing, and the current record stays where it was.
    EXPECT_EQ(field("LNAME"), "Jones");
}

TEST_F(MainWindowRecords, TaggingNeedsARecordAndClearTagsUntagsWithoutWriting)
{
    start();
    // Tagging Adams writes the current GlobalTagId into its TAG field.
    QTest::mouseClick(control<QCheckBox>("Tagged"), Qt::LeftButton);
    const QString tag = field("TAG");
    EXPECT_EQ(tag, window_->GlobalTagId());
    EXPECT_TRUE(control<QCheckBox>("Tagged")->isChecked());

    // Clear Tags picks a new GlobalTagId, so the old value in TAG no longer counts as tagged, yet
    // the field keeps that value and no record is rewritten.
    trigger("ClearTags1");
    EXPECT_NE(window_->GlobalTagId(), tag);
    EXPECT_FALSE(control<QCheckBox>("Tagged")->isChecked());
    EXPECT_EQ(field("TAG"), tag);
    trigger("ClearTags1");  // twice in one second: still a new identifier
    EXPECT_NE(window_->GlobalTagId(), tag);

    // On an empty view there is no record to tag: a beep, nothing written.
    window_->filterState().QueryValues[data::qvLastName] = QStringLiteral("Adams");
    window_->filterState().QueryReverse = true;
    window_->ApplyFilter();
    window_->TableQPW().setQuery(QStringLiteral("LNAME = \"Nobody\""));
    const int beeps = app::beepCount();
    QTest::mouseClick(control<QCheckBox>("Tagged"), Qt::LeftButton);
    EXPECT_EQ(app::beepCount(), beeps + 1);
    // The record count is still 3, so the click appended or deleted nothing.
    EXPECT_EQ(window_->TableQPW().recordCount(), 3u);
}

TEST_F(MainWindowRecords, MemoSearchAndFindNextGoOnFromTheNextRecord)
{
    start();  // Adams, Jones, Smith
    // Supplies "harbour" as the text the memo search asks for.
    user_.answerText(QStringLiteral("harbour"));
    control<QTabWidget>("AddressTabs")->setCurrentIndex(1);
    control<QPushButton>("SearchMemoButton")->click();
    // The search starts after Adams and finds Jones.
    EXPECT_EQ(field("LNAME"), "Jones");
    ASSERT_TRUE(control<QPushButton>("SearchMemoNextButton")->isVisible());
    // Find Next goes on after Jones to Smith, whose memo has "HARBOUR" in capitals, so matching
    // ignores letter case.
    control<QPushButton>("SearchMemoNextButton")->click();
    EXPECT_EQ(field("LNAME"), "Smith");
    const int beeps = app::beepCount();
    control<QPushButton>("SearchMemoNextButton")->click();  // none after Smith
    EXPECT_EQ(field("LNAME"), "Smith");
    EXPECT_EQ(app::beepCount(), beeps + 1);
    // After a miss, the Find Next button is hidden.
    EXPECT_FALSE(control<QPushButton>("SearchMemoNextButton")->isVisible());
}

TEST_F(MainWindowRecords, ADoubleClickOnAFieldStartsEditing)
{
    app::TAddressMain& window = start();
    // A double-click alone, with no typing, starts an edit, and Cancel then ends it.
    QTest::mouseDClick(control<QLineEdit>("City"), Qt::LeftButton);
    EXPECT_TRUE(window.Editing());
    EXPECT_TRUE(control<QPushButton>("CancelButton")->isVisible());
    control<QPushButton>("CancelButton")->click();
    EXPECT_FALSE(window.Editing());
}

}  // namespace
