// The dialog "Select a Date" and the card's Date button.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "AppTestSupport.h"
#include "app/Beep.h"
#include "app/TDateSelector.h"
#include "data/AddressTestFile.h"
#include "data/StoredDate.h"
#include "platform/TempProgramDir.h"
#include "platform/system/Clock.h"
#include "platform/ui/ScriptedUserInterface.h"

using app::TDateSelector;

namespace {

class DateSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Pinning the clock at 28 April 1997 14:05:09 makes "today" fixed, so the fallback start
        // date and the Today button always land on QDate(1997, 4, 28).
        platform::Clock::setFixed(QDateTime(QDate(1997, 4, 28), QTime(14, 5, 9)));
        // The short date format is process-wide, so it is saved here and TearDown puts it back;
        // otherwise later tests would inherit dd/MM/yyyy.
        savedFormat_ = data::shortDateFormat();
        // A day-first format: the date must not be read back from its display.
        data::setShortDateFormat(QStringLiteral("dd/MM/yyyy"));
    }
    void TearDown() override
    {
        // The clock is returned to real time so that tests after this fixture are not pinned to
        // 1997.
        platform::Clock::useSystemTime();
        data::setShortDateFormat(savedFormat_);
    }
    static QPushButton* button(QDialog* dialog, const char* name)
    {
        return dialog->findChild<QPushButton*>(QLatin1String(name));
    }
    // This finds the label named DateHeading and reads its text; it dereferences the result
    // unchecked, so the dialog must have that label.
    static QString heading(QDialog* dialog) { return dialog->findChild<QLabel*>(QStringLiteral("DateHeading"))->text(); }
    // Presses a button of the date dialog when it comes.
    void press(const char* name, std::function<void(TDateSelector*)> before = {})
    {
        // The handler is registered before the dialog opens because the dialog runs modally and
        // blocks the caller. It runs inside the shown dialog, first calls `before` (if any) to
        // change the date, and then clicks the named button.
        whenModal<TDateSelector>([name, before](TDateSelector* dialog) {
            if (before)
                before(dialog);
            button(dialog, name)->click();
        });
    }

    TempProgramDir home_;
    // The scripted user interface records every message shown; the record test checks that picking
    // a date shows none.
    platform::ScriptedUserInterface user_;
    QString savedFormat_;
};

TEST_F(DateSelectorTest, ControlsAndTheirCaptions)
{
    // The stored form is eight digits, year-month-day, and is independent of the display format
    // set in SetUp.
    TDateSelector dialog(QStringLiteral("19970405"));
    EXPECT_EQ(dialog.windowTitle(), "Select a Date");
    const std::pair<const char*, const char*> buttons[] = {
        {"YearMinusButton", "Year-"}, {"MonthMinusButton", "Month-"}, {"TodayButton", "Today"},
        {"MonthPlusButton", "Month +"}, {"YearPlusButton", "Year+"}, {"OkButton", "Ok"},
        {"CancelButton", "Cancel"}, {"NoDateButton", "No Date"}, {"HelpButton", "Help"},
    };
    for (const auto& [name, caption] : buttons)
        EXPECT_EQ(button(&dialog, name)->text(), QLatin1String(caption)) << name;
    auto* calendar = dialog.findChild<QCalendarWidget*>(QStringLiteral("Calendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Sunday);

    dialog.show();
    // Help is closed first, so that helpSource() reports only the topic opened by this click,
    // context 1025.
    closeHelp();
    button(&dialog, "HelpButton")->click();
    EXPECT_EQ(helpSource(), helpTopicUrl(1025));
    closeHelp();
}

// 5 April 1997 stays 5 April, though its display 05/04/1997 would read as
// 4 May in an American format.
TEST_F(DateSelectorTest, StartsAtTheStoredDateElseToday)
{
    // Text after a valid date is ignored ("19970405 old"). A day that does not exist ("19970431"),
    // an empty value, and the display form all fall back to the pinned today, 28 April.
    const std::pair<const char*, QDate> cases[] = {
        {"19970405", QDate(1997, 4, 5)},
        {"19970405 old", QDate(1997, 4, 5)},
        {"19970431", QDate(1997, 4, 28)},
        {"", QDate(1997, 4, 28)},
        {"05/04/1997", QDate(1997, 4, 28)},
    };
    for (const auto& [stored, start] : cases) {
        SCOPED_TRACE(stored);
        TDateSelector dialog{QString::fromLatin1(stored)};
        EXPECT_EQ(dialog.selectedDate(), start);
        // The heading always shows the start date in the system locale's long format, whichever
        // case chose that date.
        EXPECT_EQ(heading(&dialog), QLocale().toString(start, QLocale::LongFormat));
    }
}

TEST_F(DateSelectorTest, StepButtonsAndTheHeading)
{
    // Steps clamp the day. 31 Jan 1996 plus one month is 29 Feb (1996 is a leap year). Plus one
    // year gives 28 Feb 1997. Minus one month gives 28 Jan 1997, and minus one year gives 28 Jan
    // 1996, so the day does not return to 31.
    TDateSelector dialog(QStringLiteral("19960131"));
    button(&dialog, "MonthPlusButton")->click();
    EXPECT_EQ(dialog.selectedDate(), QDate(1996, 2, 29));
    button(&dialog, "YearPlusButton")->click();
    EXPECT_EQ(dialog.selectedDate(), QDate(1997, 2, 28));
    button(&dialog, "MonthMinusButton")->click();
    button(&dialog, "YearMinusButton")->click();
    EXPECT_EQ(dialog.selectedDate(), QDate(1996, 1, 28));
    EXPECT_EQ(heading(&dialog), QLocale().toString(QDate(1996, 1, 28), QLocale::LongFormat));
    // Today ignores the current selection and jumps to the pinned clock date.
    button(&dialog, "TodayButton")->click();
    EXPECT_EQ(dialog.selectedDate(), QDate(1997, 4, 28));
}

TEST_F(DateSelectorTest, OkNoDateAndCancel)
{
    // ask() returns an optional string. OK after Month+ gives the new date as yyyyMMdd
    // ("19970505"). No Date gives an empty string. Cancel gives no value at all, so callers can
    // tell "cleared" from "unchanged".
    press("OkButton", [](TDateSelector* dialog) { button(dialog, "MonthPlusButton")->click(); });
    EXPECT_EQ(TDateSelector::ask(QStringLiteral("19970405")), "19970505");
    press("NoDateButton");
    EXPECT_EQ(TDateSelector::ask(QStringLiteral("19970405")), "");
    press("CancelButton");
    EXPECT_EQ(TDateSelector::ask(QStringLiteral("19970405")), std::nullopt);
}

TEST_F(DateSelectorTest, TheDateButtonWritesTheRecord)
{
    // The file starts with no records, so the table has no current record.
    AddressTestFile file;
    // No current record: a beep, no dialog, no record made.
    const int beeps = app::beepCount();
    EXPECT_FALSE(app::chooseRecordDate(file.table()));
    EXPECT_EQ(app::beepCount(), beeps + 1);
    EXPECT_EQ(file.table().recordCount(), 0u);

    file.add({{"LNAME", "Adams"}, {"DATE", "19970405"}});
    // Cancel returns false and leaves the table in browse state; nothing is edited.
    press("CancelButton");
    EXPECT_FALSE(app::chooseRecordDate(file.table()));
    EXPECT_EQ(file.table().state(), platform::DataState::Browse);

    // "No Date" on a record in browse state starts editing and empties the date.
    press("NoDateButton");
    EXPECT_TRUE(app::chooseRecordDate(file.table()));
    EXPECT_EQ(file.table().state(), platform::DataState::Edit);
    EXPECT_EQ(file.value("DATE"), "");
    file.table().post();

    // The record's DATE was emptied and posted just before, so the dialog starts at the pinned
    // today, and OK writes "19970428".
    press("OkButton");
    EXPECT_TRUE(app::chooseRecordDate(file.table()));
    file.table().post();
    EXPECT_EQ(file.value("DATE"), "19970428");
    // None of these paths, including the beep, shows a message to the user.
    EXPECT_TRUE(user_.shown().empty());
}

}  // namespace
