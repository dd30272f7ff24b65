/*
 * Implements the date picker: a calendar under a heading, year and month step buttons, Today, and
 * Ok/Cancel/No Date/Help, whose outcome is kept in result_ as an optional stored text. showDate is
 * the one path by which the constructor, the step buttons and Today move the selection, and it
 * keeps the displayed month and the heading in step with it. Ok, or activating a day, stores the
 * selected date as stored text; No Date stores an empty text; Cancel leaves result_ empty.
 * chooseRecordDate wraps ask() and writes the outcome into the table's DATE field.
 */
#include "app/TDateSelector.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Beep.h"
#include "platform/ui/DialogHelpers.h"
#include "data/RecordEditing.h"
#include "data/StoredDate.h"
#include "platform/db/DataTable.h"
#include "platform/help/Help.h"
#include "platform/system/Clock.h"
#include "platform/ui/WhatsThis.h"

namespace app {

namespace {

// Help topic opened by the Help button.
constexpr int kHelpContext = 1025;

}  // namespace

TDateSelector::TDateSelector(const QString& storedDate, QWidget* parent) : QDialog(parent)
{
    createControls();
    layOutControls();
    connectControls();
    // An empty or unreadable stored date falls back to today's date.
    showDate(data::StoredDateToDateTime(storedDate).value_or(platform::Clock::today()));
    platform::finishToolDialog(this);
    // Focus starts on the calendar, so arrow keys move between days at once and Enter acts as Ok.
    Calendar->setFocus();
}

void TDateSelector::createControls()
{
    setObjectName(QStringLiteral("DateSelector"));
    setWindowTitle(QStringLiteral("Select a Date"));

    DateHeading = new QLabel(this);
    DateHeading->setObjectName(QStringLiteral("DateHeading"));
    DateHeading->setAlignment(Qt::AlignCenter);
    QFont bold = DateHeading->font();
    bold.setBold(true);
    DateHeading->setFont(bold);
    platform::setWhatsThisText(DateHeading, QStringLiteral("The date chosen in the calendar"));

    Calendar = new QCalendarWidget(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setFirstDayOfWeek(Qt::Sunday);
    Calendar->setGridVisible(true);
    Calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // Lets the calendar select any date from 1 January of year 1 to 31 December 9999.
    Calendar->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    platform::setWhatsThisText(Calendar, QStringLiteral("Click on a day to choose it; double-click it (or press "
                                                        "Enter) to choose it and close"));

    YearMinusButton = platform::makeButton(this, "YearMinusButton", QStringLiteral("Year-"),
                                 QStringLiteral("Click here to go back one year"));
    MonthMinusButton = platform::makeButton(this, "MonthMinusButton", QStringLiteral("Month-"),
                                  QStringLiteral("Click here to go back one month"));
    TodayButton = platform::makeButton(this, "TodayButton", QStringLiteral("Today"),
                             QStringLiteral("Click here to choose today's date"));
    MonthPlusButton = platform::makeButton(this, "MonthPlusButton", QStringLiteral("Month +"),
                                 QStringLiteral("Click here to go forward one month"));
    YearPlusButton = platform::makeButton(this, "YearPlusButton", QStringLiteral("Year+"),
                                QStringLiteral("Click here to go forward one year"));
    OkButton = platform::makeButton(this, "OkButton", QStringLiteral("Ok"),
                          QStringLiteral("Click here to put the chosen date in the record"));
    CancelButton = platform::makeButton(this, "CancelButton", QStringLiteral("Cancel"),
                              QStringLiteral("Click here to close without changing the date"));
    NoDateButton = platform::makeButton(this, "NoDateButton", QStringLiteral("No Date"),
                              QStringLiteral("Click here to remove the date from the record"));
    HelpButton = platform::makeButton(this, "HelpButton", QStringLiteral("Help"),
                            QStringLiteral("Click here for help on choosing a date"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

void TDateSelector::layOutControls()
{
    auto* steps = new QHBoxLayout;
    // The step buttons sit left to right in this order, with Today in the middle.
    for (QPushButton* button : {YearMinusButton, MonthMinusButton, TodayButton, MonthPlusButton, YearPlusButton})
        steps->addWidget(button);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DateHeading);
    layout->addWidget(Calendar);
    layout->addLayout(steps);
    layout->addLayout(platform::makeButtonRow({OkButton, CancelButton, NoDateButton, HelpButton}, MouseHelpButton));
}

void TDateSelector::connectControls()
{
    connect(YearMinusButton, &QPushButton::clicked, this, [this] { stepYears(-1); });
    connect(MonthMinusButton, &QPushButton::clicked, this, [this] { stepMonths(-1); });
    connect(TodayButton, &QPushButton::clicked, this, &TDateSelector::TodayButtonClick);
    connect(MonthPlusButton, &QPushButton::clicked, this, [this] { stepMonths(1); });
    connect(YearPlusButton, &QPushButton::clicked, this, [this] { stepYears(1); });
    connect(OkButton, &QPushButton::clicked, this, &TDateSelector::OkButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TDateSelector::reject);
    connect(NoDateButton, &QPushButton::clicked, this, &TDateSelector::NoDateButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, &TDateSelector::HelpButtonClick);
    connect(Calendar, &QCalendarWidget::selectionChanged, this, &TDateSelector::CalendarSelectionChanged);
    // activated fires on a double click or Enter on a day, and is routed to the same handler as
    // Ok.
    connect(Calendar, &QCalendarWidget::activated, this, &TDateSelector::OkButtonClick);
}

QDate TDateSelector::selectedDate() const
{
    return Calendar->selectedDate();
}

void TDateSelector::showDate(const QDate& date)
{
    Calendar->setSelectedDate(date);
    // Setting the selection alone can leave another month displayed, so the page is turned to the
    // month of the date the calendar actually holds after the call.
    Calendar->setCurrentPage(Calendar->selectedDate().year(), Calendar->selectedDate().month());
    // Called directly so the heading is filled even when the selection does not change and no
    // selectionChanged signal arrives.
    CalendarSelectionChanged();
}

void TDateSelector::stepMonths(int months)
{
    // QDate clamps the day to the end of the target month: 31 January 2024 plus one month gives 29
    // February 2024.
    showDate(selectedDate().addMonths(months));
}

void TDateSelector::stepYears(int years)
{
    // 29 February 2024 plus one year gives 28 February 2025, because the day is clamped the same
    // way.
    showDate(selectedDate().addYears(years));
}

void TDateSelector::CalendarSelectionChanged()
{
    // Uses the default locale's long date format, so the heading's wording follows the system
    // language.
    DateHeading->setText(QLocale().toString(selectedDate(), QLocale::LongFormat));
}

void TDateSelector::TodayButtonClick()
{
    showDate(platform::Clock::today());
}

void TDateSelector::OkButtonClick()
{
    // Stored in the record's text form (YYYYMMDD), so 5 March 2024 becomes "20240305".
    result_ = data::toStoredText(selectedDate());
    accept();
}

void TDateSelector::NoDateButtonClick()
{
    // An empty but present optional is what tells No Date apart from Cancel, which leaves result_
    // with no value.
    result_ = QString();
    accept();
}

void TDateSelector::HelpButtonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

std::optional<QString> TDateSelector::ask(const QString& storedDate, QWidget* parent)
{
    // The exec() result is ignored: result_ alone carries the outcome, and both Cancel and closing
    // the window leave it empty.
    TDateSelector selector(storedDate, parent);
    selector.exec();
    return selector.storedResult();
}

bool chooseRecordDate(platform::DataTable& table, QWidget* parent)
{
    if (!data::hasCurrentRecord(table)) {
        beep();
        return false;
    }
    platform::DataField* date = table.fieldByName(QStringLiteral("DATE"));
    // The field's current text seeds the calendar.
    const std::optional<QString> chosen = TDateSelector::ask(date->asString(), parent);
    if (!chosen)
        return false;
    // edit() is called only after the user has chosen, so Cancel leaves the record's state
    // untouched.
    table.edit();
    // After No Date the empty text clears the field.
    date->setAsString(*chosen);
    return true;
}

}  // namespace app
