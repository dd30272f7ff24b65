// The card's "Dial Phone &1" and "Dial Phone &2": when they are shown, and
// the number they hand to "Dial Phone Number".
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "AppTestSupport.h"
#include "MainWindowSupport.h"
#include "data/RecentFiles.h"
#include "dialer/qpdial.h"
#include "platform/system/Clock.h"
#include "platform/system/ScriptedSerialPorts.h"

namespace {

// Each test uses two records: Adams, with both phone numbers, and Baker, with neither. The fixture
// also provides one scripted serial device for the dialer to write to.
class MainWindowDial : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        platform::Clock::setFixed(QDateTime(QDate(1997, 4, 28), QTime(14, 5, 9)));
        QDir().mkpath(home_.path() + QStringLiteral("DATA"));
        path_ = dataPath(QStringLiteral("ADD0001.DBF"));
        makeAddressFile(path_, {{{"LNAME", "Adams"}, {"PHONE", "(617) 555-1234"}, {"PHONE2", "555-9876"}},
                                {{"LNAME", "Baker"}}});
        data::PutMRUList({path_});
        // The scripted port records the bytes the dialer writes, so the test can check the exact
        // modem commands.
        ports_.addDevice(QStringLiteral("/dev/ttyS0"));
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        platform::Clock::useSystemTime();
    }
    // Presses the button and returns the number the dialer window showed;
    // `act` runs in the window before it is cancelled.
    QString numberHandedBy(const char* button, std::function<void(dialer::TQPDialer*)> act = {})
    {
        // The sentinel is returned unchanged if the dialer window never opens.
        QString number = QStringLiteral("<no window>");
        whenModal<dialer::TQPDialer>([&number, act](dialer::TQPDialer* window) {
            // The number is read before `act` runs, so the result is what the button handed over,
            // not any later edit.
            number = window->findChild<QLineEdit*>(QStringLiteral("Number"))->text();
            if (act)
                act(window);
            window->findChild<QPushButton*>(QStringLiteral("Cancelbutton"))->click();
        });
        // The click blocks until the modal dialer is cancelled, so `number` is filled in by the
        // time it is returned.
        control<QPushButton>(button)->click();
        return number;
    }

    QString path_;
    platform::ScriptedSerialPorts ports_;
};

TEST_F(MainWindowDial, EachButtonHandsItsPhoneNumber)
{
    start();
    control<QToolButton>("RecordFirst")->click();
    ASSERT_EQ(lastName(), "Adams");
    auto* dial1 = control<QPushButton>("DialButton");
    auto* dial2 = control<QPushButton>("DialButton2");
    EXPECT_TRUE(dial1->isVisible());
    EXPECT_TRUE(dial2->isVisible());
    EXPECT_EQ(dial1->text(), "Dial Phone &1");
    EXPECT_EQ(dial2->text(), "Dial Phone &2");

    EXPECT_EQ(numberHandedBy("DialButton"), "(617) 555-1234");
    EXPECT_EQ(numberHandedBy("DialButton2"), "555-9876");

    // An empty PHONE opens the window with an empty number, which dials the prefix alone.
    control<QToolButton>("RecordNext")->click();
    ASSERT_EQ(lastName(), "Baker");
    EXPECT_EQ(numberHandedBy("DialButton", [](dialer::TQPDialer* window) {
                  window->findChild<QLineEdit*>(QStringLiteral("prefix"))->setText(QStringLiteral("9"));
                  window->findChild<QPushButton*>(QStringLiteral("Dialbutton"))->click();
              }),
              "");
    // With an empty number and prefix 9, the dialer writes "ATDT9" and then the hang-up command
    // "ATH", each ending in CR LF.
    EXPECT_EQ(ports_.written(QStringLiteral("/dev/ttyS0")), "ATDT9\r\nATH\r\n");
    // "Pick up phone" is the only message shown between dialing and hanging up.
    EXPECT_EQ(user_.messageTexts(), QStringList{QStringLiteral("Pick up phone")});
    EXPECT_EQ(lastName(), "Baker") << "the card stays on its record";
}

TEST_F(MainWindowDial, TheButtonsAreShownOnlyWhileBrowsingARecord)
{
    start();
    auto* dial1 = control<QPushButton>("DialButton");
    auto* dial2 = control<QPushButton>("DialButton2");
    ASSERT_TRUE(dial1->isVisible());
    // Entering edit mode hides both dial buttons, and Cancel returns to browsing and shows them
    // again.
    control<QPushButton>("EditButton")->click();
    ASSERT_TRUE(window_->Editing());
    EXPECT_FALSE(dial1->isVisible());
    EXPECT_FALSE(dial2->isVisible());
    control<QPushButton>("CancelButton")->click();
    EXPECT_TRUE(dial1->isVisible());
    EXPECT_TRUE(dial2->isVisible());
}

}  // namespace
