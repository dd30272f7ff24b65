/*
 * Tests small window helpers: a busy cursor held for a scope, a cancel flag polled from a long
 * loop, "What's this?" help offered through a context menu and suspended during jobs, pointer help
 * started from a button, and bringing a window to the front. The "What's this?" tests open the
 * menu by emitting the control's context-menu signal and then look for the child menu by its
 * object name, and TearDown ends any pop-up or help mode left by a test.
 */
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include "platform/ui/BringToFront.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/CancelFlag.h"
#include "platform/ui/WhatsThis.h"

namespace {

// Gives the shape of the application's override cursor, or BlankCursor when none is set, a shape
// these tests never expect.
Qt::CursorShape overrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BlankCursor;
}

TEST(BusyCursorTest, ShowsTheHourglassForItsScopeAndNests)
{
    // Starting with no override cursor lets the end checks show that each BusyCursor removed
    // exactly what it set.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        platform::BusyCursor busy;
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        {
            // A nested guard keeps the wait cursor, and after both are left none remains, so each
            // guard takes away only its own.
            platform::BusyCursor inner;
            EXPECT_EQ(overrideShape(), Qt::WaitCursor);
        }
        EXPECT_EQ(overrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // The guard's destructor runs while the exception unwinds, so the cursor is gone after the
    // catch as well.
    try {
        platform::BusyCursor busy;
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CancelFlagTest, LongLoopSeesACancelClickedMeanwhile)
{
    platform::CancelFlag cancel;
    QPushButton cancelButton;
    // The click only sets the flag; the loop has to notice it.
    QObject::connect(&cancelButton, &QPushButton::clicked, &cancelButton, [&cancel] { cancel.cancel(); });
    // The click arrives as an event while the loop runs.
    QTimer::singleShot(0, &cancelButton, [&cancelButton] { cancelButton.click(); });

    int records = 0;
    while (records < 100000) {
        ++records;  // one record's work
        // The timer's click can only be delivered while the loop runs, so keepResponsive must let
        // queued events run and return true once the flag is set.
        if (cancel.keepResponsive())
            break;
    }
    EXPECT_TRUE(cancel.isCancelled());
    // Fewer than 100000 passes shows the loop ended because of the flag.
    EXPECT_LT(records, 100000);
    // After reset the flag is clear and keepResponsive gives false again.
    cancel.reset();
    EXPECT_FALSE(cancel.keepResponsive());
}

// The "What's this?" pop-up Qt shows (a private class).
QWidget* whatsThisPopup()
{
    // QWhatsThat is private to Qt, so the pop-up is found by class name among the visible
    // top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QWhatsThat") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

class WhatsThisTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Hides any pop-up and ends pointer help mode so the next test starts without them.
        QWhatsThis::hideText();
        QWhatsThis::leaveWhatsThisMode();
    }
    static QMenu* openMenu(QWidget* control)
    {
        // Emitting the signal acts as a right click at (2,2); the menu must exist as a named child
        // right after the emit for findChild to see it.
        emit control->customContextMenuRequested(QPoint(2, 2));
        return control->findChild<QMenu*>(QStringLiteral("WhatsThisMenu"));
    }
};

TEST_F(WhatsThisTest, RightClickOffersWhatsThisAndShowsTheText)
{
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("Print"), &window);
    // CRLF line breaks and angle brackets check that the text is kept as given while being shown
    // literally.
    const QString text = QStringLiteral("Click here to print the report now.\r\n\r\n<Hint>: twice");
    platform::setWhatsThisText(button, text);
    window.show();

    EXPECT_EQ(platform::whatsThisText(button), text);
    EXPECT_EQ(button->contextMenuPolicy(), Qt::CustomContextMenu);
    // whatsThisText gives back the text as set, while the widget's own whatsThis holds it escaped,
    // so <Hint> is shown instead of being read as a tag.
    EXPECT_TRUE(button->whatsThis().contains(QStringLiteral("&lt;Hint&gt;"))) << "shown as plain text";

    QMenu* menu = openMenu(button);
    ASSERT_NE(menu, nullptr);
    // A button gets a menu with only the one help item.
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* item = menu->actions().front();
    EXPECT_EQ(item->text(), QStringLiteral("What's this?"));
    item->trigger();
    menu->close();
    EXPECT_NE(whatsThisPopup(), nullptr);
}

TEST_F(WhatsThisTest, EditsKeepTheirOwnMenuAndSettingTwiceConnectsOnce)
{
    QWidget window;
    auto* edit = new QLineEdit(&window);
    platform::setWhatsThisText(edit, QStringLiteral("first"));
    // The second call replaces the text; one menu per request below shows the handler was
    // connected only once.
    platform::setWhatsThisText(edit, QStringLiteral("Enter the title you want printed at the top of each report page here."));
    window.show();

    QMenu* menu = openMenu(edit);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(edit->findChildren<QMenu*>(QStringLiteral("WhatsThisMenu")).size(), 1) << "one menu per request";
    const QList<QAction*> actions = menu->actions();
    // A line edit keeps its standard menu items, with the help item added last.
    ASSERT_GT(actions.size(), 2) << "cut, copy, paste... stay";
    EXPECT_EQ(actions.back()->text(), QStringLiteral("What's this?"));
    EXPECT_EQ(platform::whatsThisText(edit),
              QStringLiteral("Enter the title you want printed at the top of each report page here."));
    menu->close();
}

TEST_F(WhatsThisTest, SuspendedWhileAJobRuns)
{
    QWidget window;
    auto* button = new QPushButton(&window);
    platform::setWhatsThisText(button, QStringLiteral("Help text"));
    window.show();

    // Suspending on the window also covers its child button, and while suspended no menu is built.
    platform::setWhatsThisSuspended(&window, true);
    EXPECT_TRUE(platform::isWhatsThisSuspended(button));
    EXPECT_EQ(openMenu(button), nullptr);

    platform::setWhatsThisSuspended(&window, false);
    QMenu* menu = openMenu(button);
    ASSERT_NE(menu, nullptr);
    menu->close();
}

TEST_F(WhatsThisTest, MouseHelpButtonStartsPointerHelp)
{
    QWidget window;
    auto* mouseHelp = new QPushButton(&window);
    platform::connectMouseHelpButton(mouseHelp);
    window.show();
    ASSERT_FALSE(QWhatsThis::inWhatsThisMode());
    mouseHelp->click();
    // The button puts Qt into pointer help mode, in which the next click on a widget shows its
    // help.
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
}

TEST(BringToFrontTest, RestoresAMinimisedWindow)
{
    QWidget window;
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    platform::bringToFront(&window);
    EXPECT_FALSE(window.isMinimized());
    EXPECT_TRUE(window.isVisible());

    QWidget hidden;
    // A hidden widget is shown, and a null pointer is accepted.
    platform::bringToFront(&hidden);
    EXPECT_TRUE(hidden.isVisible());
    platform::bringToFront(nullptr);
}

}  // namespace
