// Data-aware controls on a real table: they show the current record, follow
// moves and states, write what the user types and refuse what cannot be stored.
#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "platform/db/DataSource.h"
#include "platform/dbcontrols/DbCheckBox.h"
#include "platform/dbcontrols/DbEdit.h"
#include "platform/dbcontrols/DbMemo.h"
#include "platform/dbcontrols/DbNavigator.h"
#include "platform/dbcontrols/DbText.h"
#include "platform/ui/ScriptedUserInterface.h"

using namespace platform;

namespace {

// Types text as key presses carrying characters (QTest's key clicks know ASCII only).
void typeText(QWidget* widget, const QString& text)
{
    // Each character is sent as a press and a release with key code 0 and the character as text,
    // so non-ASCII characters reach the widget.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// Five-record address table with one calculated field. A DataSource ties every data-aware control
// in one window to the table.
class DbControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        table_.addCalculatedField("Tagged", FieldDataType::Boolean, 1);
        // Tagged is true only when TAG is "T1". The field and its handler are set before the table
        // opens.
        table_.setCalcFieldsHandler([](DataTable& t) {
            t.fieldByName("Tagged")->setAsBoolean(t.fieldByName("TAG")->asString() == "T1");
        });
        table_.open(QString::fromStdString(dbtest::createAddressTable(dir_, 5)));
        // The controls reach the table only through source_, which passes on its moves and state
        // changes.
        source_.setDataSet(&table_);
        city_ = new DbEdit(&window_);
        city_->setObjectName("City");
        city_->setDataSource(&source_);
        city_->setDataField("CITY");
        middle_ = new DbEdit(&window_);
        middle_->setDataSource(&source_);
        middle_->setDataField("MIDDLE");
        // Typed letters in MIDDLE are expected to arrive in upper case, as the typing test checks
        // with "q".
        middle_->setForceUpperCase(true);
        memo_ = new DbMemo(&window_);
        memo_->setDataSource(&source_);
        memo_->setDataField("MEMO");
        deleted_ = new DbCheckBox("Deleted", &window_);
        deleted_->setDataSource(&source_);
        // ISDEL is a stored logical and Tagged is the calculated one. This gives one checkbox that
        // writes and one whose value is fixed.
        deleted_->setDataField("ISDEL");
        tagged_ = new DbCheckBox("Tagged", &window_);
        tagged_->setDataSource(&source_);
        tagged_->setDataField("Tagged");
        zip_ = new DbText(&window_);
        zip_->setDataSource(&source_);
        zip_->setDataField("ZIP");
        navigator_ = new DbNavigator(&window_);
        navigator_->setDataSource(&source_);
    }
    // Finds a navigator button by its object name.
    QToolButton* nav(const char* name) { return navigator_->findChild<QToolButton*>(QLatin1String(name)); }
    QString enabledButtons()
    {
        QStringList on;
        for (const char* name : {"NavFirst", "NavPrior", "NavNext", "NavLast", "NavInsert", "NavDelete", "NavEdit",
                                 "NavPost", "NavCancel", "NavRefresh"}) {
            if (nav(name)->isEnabled())
                on << QString::fromLatin1(name + 3);
        }
        return on.join(' ');
    }

    // Members are destroyed in reverse order, so dir_ outlives table_ and source_.
    QTemporaryDir dir_;
    DataTable table_;
    DataSource source_;
    // Parent of every control, so the raw pointers below need no delete. It is destroyed before
    // source_ and table_.
    QWidget window_;
    DbEdit* city_ = nullptr;
    DbEdit* middle_ = nullptr;
    DbMemo* memo_ = nullptr;
    DbCheckBox* deleted_ = nullptr;
    DbCheckBox* tagged_ = nullptr;
    DbText* zip_ = nullptr;
    DbNavigator* navigator_ = nullptr;
    // Answers the delete question as scripted and records each message shown.
    ScriptedUserInterface user_;
};

}  // namespace

TEST_F(DbControls, ShowTheCurrentRecordAndFollowMoves)
{
    // Right after setup, the controls already show record 1 without any move.
    EXPECT_EQ(city_->text(), dbtest::cityOf(1));
    EXPECT_EQ(city_->maxLength(), 20);
    EXPECT_EQ(zip_->text(), "00001");
    // The stored memo holds CR LF, and the control shows it as one line break.
    EXPECT_EQ(memo_->toPlainText(), "Memo 1\nline 2");  // CR LF shown as one break
    EXPECT_FALSE(deleted_->isChecked());
    table_.next();
    EXPECT_EQ(city_->text(), dbtest::cityOf(2));
    EXPECT_EQ(zip_->text(), "00002");
    EXPECT_EQ(memo_->toPlainText(), "");
    table_.last();
    EXPECT_EQ(zip_->text(), "00005");
    // Without a table the controls are empty.
    table_.close();
    EXPECT_EQ(city_->text(), "");
    EXPECT_EQ(zip_->text(), "");
    // A closed table leaves the edit empty and read-only.
    EXPECT_TRUE(city_->isReadOnly());
}

TEST_F(DbControls, TypingStartsTheEditAndWritesIntoTheRecord)
{
    window_.show();
    city_->setFocus();
    city_->selectAll();
    // With auto edit at its default, the first key puts the table into Edit. The field holds the
    // text before any post.
    QTest::keyClicks(city_, "Bern");
    EXPECT_EQ(table_.state(), DataState::Edit);
    EXPECT_EQ(table_.fieldByName("CITY")->asString(), "Bern");
    EXPECT_EQ(city_->text(), "Bern");
    QTest::keyClicks(middle_, "q");
    EXPECT_EQ(table_.fieldByName("MIDDLE")->asString(), "Q");
    memo_->moveCursor(QTextCursor::End);
    QTest::keyClicks(memo_, "!");
    // Return in the memo is written to the field as CR LF.
    QTest::keyClick(memo_, Qt::Key_Return);
    QTest::keyClicks(memo_, "3");
    EXPECT_EQ(table_.fieldByName("MEMO")->asString(), "Memo 1\r\nline 2!\r\n3");
    table_.post();
    table_.first();
    EXPECT_EQ(table_.fieldByName("CITY")->asString(), "Bern");
    EXPECT_EQ(table_.fieldByName("MEMO")->asString(), "Memo 1\r\nline 2!\r\n3");  // stored with CR LF
}

TEST_F(DbControls, CharactersTheFileCannotHoldAreNotTaken)
{
    window_.show();
    city_->setFocus();
    city_->selectAll();
    QTest::keyClicks(city_, "Z");
    // Ł and ü go through typeText because QTest's key clicks are ASCII only.
    typeText(city_, QString::fromUtf8("Ł"));
    typeText(city_, QString::fromUtf8("ü"));
    // Ł is dropped without a problem being shown, while ü is kept.
    EXPECT_EQ(city_->text(), QString::fromUtf8("Zü"));
    EXPECT_EQ(table_.fieldByName("CITY")->asString(), QString::fromUtf8("Zü"));
    typeText(memo_, QString::fromUtf8("東"));
    EXPECT_FALSE(memo_->toPlainText().contains(QString::fromUtf8("東")));
    EXPECT_TRUE(user_.problems().isEmpty());
}

TEST_F(DbControls, WithoutAutoEditTheControlsWaitForEdit)
{
    // With auto edit off, typing and clicks change nothing until edit() is called, and cancel
    // makes the controls read-only again.
    source_.setAutoEdit(false);
    EXPECT_TRUE(city_->isReadOnly());
    EXPECT_TRUE(memo_->isReadOnly());
    QTest::keyClicks(city_, "x");
    EXPECT_EQ(table_.state(), DataState::Browse);
    EXPECT_EQ(city_->text(), dbtest::cityOf(1));
    deleted_->click();
    EXPECT_FALSE(deleted_->isChecked());
    EXPECT_EQ(table_.state(), DataState::Browse);
    table_.edit();
    EXPECT_FALSE(city_->isReadOnly());
    table_.cancel();
    EXPECT_TRUE(city_->isReadOnly());
}

TEST_F(DbControls, CheckBoxesWriteLogicalsAndCalculatedOnesStayPut)
{
    // The click alone starts the edit, and the box stays checked after post.
    deleted_->click();
    EXPECT_EQ(table_.state(), DataState::Edit);
    EXPECT_TRUE(deleted_->isChecked());
    EXPECT_TRUE(table_.fieldByName("ISDEL")->asBoolean());
    table_.post();
    EXPECT_TRUE(deleted_->isChecked());

    // A calculated field shows its value but a click does not change it.
    EXPECT_FALSE(tagged_->isChecked());
    QSignalSpy clicks(tagged_, &QAbstractButton::clicked);
    tagged_->click();
    // The click signal still fires, though the value does not change.
    EXPECT_EQ(clicks.count(), 1);  // the owner still hears the click
    EXPECT_FALSE(tagged_->isChecked());
    // It follows the stored field it is calculated from.
    table_.edit();
    // Setting TAG recalculates Tagged at once. Cancel restores TAG, and with it the box.
    table_.fieldByName("TAG")->setAsString("T1");
    EXPECT_TRUE(tagged_->isChecked());
    table_.cancel();
    EXPECT_FALSE(tagged_->isChecked());
}

TEST_F(DbControls, NavigatorButtonsFollowStateAndPosition)
{
    // On record 1, First and Prior are off. Post and Cancel are on only while editing or
    // inserting.
    EXPECT_EQ(enabledButtons(), "Next Last Insert Delete Edit Refresh");  // on the first record
    nav("NavNext")->click();
    EXPECT_EQ(table_.recNo(), 2u);
    EXPECT_EQ(enabledButtons(), "First Prior Next Last Insert Delete Edit Refresh");
    nav("NavLast")->click();
    EXPECT_EQ(table_.recNo(), 5u);
    EXPECT_EQ(enabledButtons(), "First Prior Insert Delete Edit Refresh");
    nav("NavEdit")->click();
    EXPECT_EQ(table_.state(), DataState::Edit);
    EXPECT_EQ(enabledButtons(), "Post Cancel");
    nav("NavCancel")->click();
    // Cancel first, so Insert starts from Browse.
    nav("NavInsert")->click();
    EXPECT_EQ(table_.state(), DataState::Insert);
    EXPECT_EQ(city_->text(), "");
    EXPECT_EQ(enabledButtons(), "Post Cancel");
    city_->setText("");
    QTest::keyClicks(city_, "Lyon");
    nav("NavPost")->click();
    // After post, the new record is counted as record 6 and is current.
    EXPECT_EQ(table_.recordCount(), 6u);
    EXPECT_EQ(table_.recNo(), 6u);
    nav("NavFirst")->click();
    EXPECT_EQ(table_.recNo(), 1u);

    // Delete asks first; No keeps the record.
    user_.answerNo();
    nav("NavDelete")->click();
    // After No, the record number stays 1. After Yes, the table is on record number 2.
    EXPECT_EQ(table_.recNo(), 1u);
    user_.answerYes();
    nav("NavDelete")->click();
    EXPECT_EQ(table_.recNo(), 2u);
    // The question was shown on both clicks, whatever the answer.
    ASSERT_EQ(user_.shown().size(), 2);
    EXPECT_EQ(user_.shown().at(0).message.text, "Delete record?");

    table_.close();
    // A closed table leaves every button off.
    EXPECT_EQ(enabledButtons(), "");
}

TEST_F(DbControls, AReadOnlyTableOffersNoChanges)
{
    QString path = table_.path();
    table_.close();
    table_.open(path, xbase::OpenMode::ReadOnly);
    // Read-only on record 1: only the forward moves and Refresh are enabled. Edits and checkbox
    // clicks do not start Edit.
    EXPECT_EQ(enabledButtons(), "Next Last Refresh");
    EXPECT_TRUE(city_->isReadOnly());
    EXPECT_TRUE(memo_->isReadOnly());
    deleted_->click();
    EXPECT_EQ(table_.state(), DataState::Browse);
    EXPECT_FALSE(deleted_->isChecked());
}

TEST_F(DbControls, SuspendedControlsKeepStillAndCatchUpOnce)
{
    QSignalSpy changes(&source_, &DataSource::dataChanged);
    // While controls are disabled, dataChanged is held back through two moves and an edit.
    // enableControls sends it once, and the controls then show record 3 with the posted city.
    table_.disableControls();
    table_.next();
    table_.next();
    table_.edit();
    table_.fieldByName("CITY")->setAsString("Quiet");
    table_.post();
    EXPECT_EQ(city_->text(), dbtest::cityOf(1));  // still showing record 1
    EXPECT_EQ(zip_->text(), "00001");
    EXPECT_EQ(changes.count(), 0);
    table_.enableControls();
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(city_->text(), "Quiet");
    EXPECT_EQ(zip_->text(), "00003");
}
