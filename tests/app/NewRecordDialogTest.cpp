// The dialog "New Record": which boxes it shows and where, their lengths,
// and the keys that accept it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "AppTestSupport.h"
#include "app/TGetFirstLastZip.h"
#include "platform/TempProgramDir.h"
#include "platform/ui/ScriptedUserInterface.h"

using app::TGetFirstLastZip;

namespace {

// Tests the dialog that takes a new record's last name, first name and ZIP code. The fixture opens
// a TGetFirstLastZip shown and active, with one flag for the name boxes and one for the ZIP box,
// and maximum lengths of 25, 20 and 10 for last name, first name and ZIP, as the first test
// checks. Boxes, labels and buttons are found by object name, so these names must match the names
// the dialog gives its children. The scripted user interface collects messages such as the refusal
// of text the file cannot store, and settle lets the queued accept run before a result is read.
class NewRecordDialogTest : public ::testing::Test {
protected:
    // Shown and active, as it is when Add runs it.
    std::unique_ptr<TGetFirstLastZip> open(bool names, bool zip)
    {
        auto dialog = std::make_unique<TGetFirstLastZip>(names, zip, 25, 20, 10);
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
        // This is EXPECT rather than ASSERT because gtest's ASSERT macros work only in functions
        // returning void; a dialog that never turns active is reported but is still returned.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        return dialog;
    }
    static QLineEdit* box(QDialog* dialog, const char* name)
    {
        return dialog->findChild<QLineEdit*>(QLatin1String(name));
    }
    static QLabel* label(QDialog* dialog, const char* name) { return dialog->findChild<QLabel*>(QLatin1String(name)); }
    // Lets queued calls (the accept after leaving a box) run.
    static void settle() { QTest::qWait(20); }

    TempProgramDir home_;
    platform::ScriptedUserInterface user_;
};

TEST_F(NewRecordDialogTest, CaptionsAndLengths)
{
    auto dialog = open(true, true);
    EXPECT_EQ(dialog->windowTitle(), "New Record");
    EXPECT_EQ(label(dialog.get(), "LastNameLabel")->text(), "Last Name");
    EXPECT_EQ(label(dialog.get(), "FirstNameLabel")->text(), "First Name");
    EXPECT_EQ(label(dialog.get(), "ZipCodeLabel")->text(), "Zip Code or Postal Code");
    const std::pair<const char*, const char*> buttons[] = {
        {"OkButton", "Ok [PgDn]"}, {"HelpButton", "Help"}, {"CancelButton", "Cancel"}};
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(dialog->findChild<QPushButton*>(QLatin1String(name))->text(), QLatin1String(caption));
    EXPECT_EQ(box(dialog.get(), "LastName")->maxLength(), 25);
    EXPECT_EQ(box(dialog.get(), "FirstName")->maxLength(), 20);
    EXPECT_EQ(box(dialog.get(), "ZipCode")->maxLength(), 10);
    EXPECT_TRUE(box(dialog.get(), "LastName")->hasFocus());

    // Help is closed before the click and again after it, so helpSource can only reflect what this
    // click opened.
    closeHelp();
    dialog->findChild<QPushButton*>(QStringLiteral("HelpButton"))->click();
    EXPECT_EQ(helpSource(), helpTopicUrl(1091));
    closeHelp();
}

// The ZIP box shows only with the fill, the names only with the check;
// without the names the ZIP box and its label take the last name's place.
TEST_F(NewRecordDialogTest, BoxesShowAndMoveWithTheSettings)
{
    auto both = open(true, true);
    const QPoint lastNameBox = box(both.get(), "LastName")->pos();
    const QPoint lastNameLabel = label(both.get(), "LastNameLabel")->pos();
    // Positions from the full layout are kept for the ZIP-only dialog below; in the full layout
    // the ZIP box sits under the first name.
    EXPECT_GT(box(both.get(), "ZipCode")->y(), box(both.get(), "FirstName")->y());

    auto names = open(true, false);
    EXPECT_TRUE(box(names.get(), "LastName")->isVisible());
    EXPECT_TRUE(box(names.get(), "FirstName")->isVisible());
    EXPECT_FALSE(box(names.get(), "ZipCode")->isVisible());
    EXPECT_FALSE(label(names.get(), "ZipCodeLabel")->isVisible());

    auto zip = open(false, true);
    EXPECT_FALSE(box(zip.get(), "LastName")->isVisible());
    EXPECT_FALSE(label(zip.get(), "FirstNameLabel")->isVisible());
    EXPECT_TRUE(box(zip.get(), "ZipCode")->isVisible());
    // Without the names the ZIP box takes the exact position of the last name box, and the dialog
    // becomes shorter.
    EXPECT_EQ(box(zip.get(), "ZipCode")->pos(), lastNameBox);
    EXPECT_EQ(label(zip.get(), "ZipCodeLabel")->pos(), lastNameLabel);
    EXPECT_TRUE(box(zip.get(), "ZipCode")->hasFocus());
    EXPECT_LT(zip->height(), both->height());
}

TEST_F(NewRecordDialogTest, NamesThenEnterAcceptWithoutTheZipBox)
{
    auto dialog = open(true, false);
    QTest::keyClicks(box(dialog.get(), "LastName"), QStringLiteral("Jones"));
    // Return in the last name moves on instead of accepting.
    QTest::keyClick(box(dialog.get(), "LastName"), Qt::Key_Return);
    EXPECT_TRUE(box(dialog.get(), "FirstName")->hasFocus());
    QTest::keyClicks(box(dialog.get(), "FirstName"), QStringLiteral("Mary"));
    // With no ZIP box, Return in the first name is the last step, so it accepts.
    QTest::keyClick(box(dialog.get(), "FirstName"), Qt::Key_Return);
    settle();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->entry().lastName, "Jones");
    EXPECT_EQ(dialog->entry().firstName, "Mary");
    // The hidden ZIP box gives an empty ZIP.
    EXPECT_EQ(dialog->entry().zip, "");

    // Tab out of the first name accepts too; going back does not.
    auto again = open(true, false);
    box(again.get(), "FirstName")->setFocus();
    // Shift+Backtab leaves the first name backwards, which must not accept.
    QTest::keyClick(box(again.get(), "FirstName"), Qt::Key_Backtab, Qt::ShiftModifier);
    settle();
    EXPECT_TRUE(again->isVisible());
    // Focus went back to the last name, so it is put on the first name again before tabbing
    // forward.
    box(again.get(), "FirstName")->setFocus();
    QTest::keyClick(box(again.get(), "FirstName"), Qt::Key_Tab);
    settle();
    EXPECT_EQ(again->result(), QDialog::Accepted);
}

TEST_F(NewRecordDialogTest, WithTheZipBoxEnterThereAccepts)
{
    auto dialog = open(true, true);
    QTest::keyClicks(box(dialog.get(), "LastName"), QStringLiteral("Jones"));
    QTest::keyClick(box(dialog.get(), "LastName"), Qt::Key_Return);
    // The first name is left empty; with a ZIP box its Return moves to the ZIP box and the dialog
    // stays open.
    QTest::keyClick(box(dialog.get(), "FirstName"), Qt::Key_Return);
    settle();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(box(dialog.get(), "ZipCode")->hasFocus());
    QTest::keyClicks(box(dialog.get(), "ZipCode"), QStringLiteral("k1a"));
    QTest::keyClick(box(dialog.get(), "ZipCode"), Qt::Key_Return);
    settle();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->entry().zip, "k1a");
    EXPECT_EQ(dialog->entry().lastName, "Jones");
}

TEST_F(NewRecordDialogTest, PageDownAcceptsAndEscapeCancels)
{
    auto dialog = open(false, true);
    QTest::keyClicks(box(dialog.get(), "ZipCode"), QStringLiteral("02134"));
    // PgDn accepts from any box, as the Ok button's caption says.
    QTest::keyClick(box(dialog.get(), "ZipCode"), Qt::Key_PageDown);
    settle();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->entry().zip, "02134");
    EXPECT_EQ(dialog->entry().lastName, "");  // not shown, not taken

    auto cancelled = open(true, true);
    // Escape rejects at once, so no settle is needed before the result is read.
    QTest::keyClick(box(cancelled.get(), "LastName"), Qt::Key_Escape);
    EXPECT_EQ(cancelled->result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled->isVisible());
}

// A name the file cannot store is refused before any record is made.
TEST_F(NewRecordDialogTest, TextTheFileCannotHoldIsRefused)
{
    auto dialog = open(true, false);
    // "Ł" cannot be stored, so Ok must leave the dialog open and show one message that quotes the
    // character and names the field.
    box(dialog.get(), "LastName")->setText(QStringLiteral("Łukasz"));
    dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    EXPECT_TRUE(dialog->isVisible());
    // ASSERT stops the test before first() could be called on an empty list.
    ASSERT_EQ(user_.messageTexts().size(), 1);
    EXPECT_TRUE(user_.messageTexts().first().contains(QStringLiteral("\"Ł\"")));
    EXPECT_TRUE(user_.messageTexts().first().contains(QStringLiteral("the last name")));
    // The same name in plain letters is accepted by the same Ok.
    box(dialog.get(), "LastName")->setText(QStringLiteral("Lukasz"));
    dialog->findChild<QPushButton*>(QStringLiteral("OkButton"))->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

}  // namespace
