#pragma once
// TDateSelector: the dialog "Select a Date" of the card's "Date" button. A
// month calendar (weeks start on Sunday) under a heading showing the chosen
// date in the long date format, buttons that step a year or a month back
// and forth or go to today, and "Ok" (the chosen date), "No Date" (no
// date), "Cancel" (no change), "Help". Enter or a double click on a day
// acts as "Ok".
//
// The calendar starts at the record's stored date (DATE, YYYYMMDD) when it
// is a valid date, else at today (Clock).
// Requires: a QApplication exists.
#include <QDate>
#include <QDialog>

#include <optional>

class QCalendarWidget;
class QLabel;
class QPushButton;
class QToolButton;

namespace platform {
class DataTable;
}

namespace app {

class TDateSelector : public QDialog {
    Q_OBJECT

public:
    explicit TDateSelector(const QString& storedDate, QWidget* parent = nullptr);

    QDate selectedDate() const;
    // After the dialog: nothing for Cancel, an empty text for "No Date",
    // the chosen date as YYYYMMDD for "Ok".
    std::optional<QString> storedResult() const { return result_; }

    // Shows the dialog; its storedResult().
    static std::optional<QString> ask(const QString& storedDate, QWidget* parent = nullptr);

private:
    // The constructor's steps, in order.
    void createControls();
    void layOutControls();
    void connectControls();
    void showDate(const QDate& date);

    void stepMonths(int months);
    void stepYears(int years);
    void TodayButtonClick();
    void OkButtonClick();
    void NoDateButtonClick();
    void HelpButtonClick();
    void CalendarSelectionChanged();

    std::optional<QString> result_;

    QLabel* DateHeading;
    QCalendarWidget* Calendar;
    QPushButton* YearMinusButton;
    QPushButton* MonthMinusButton;
    QPushButton* TodayButton;
    QPushButton* MonthPlusButton;
    QPushButton* YearPlusButton;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QPushButton* NoDateButton;
    QPushButton* HelpButton;
    QToolButton* MouseHelpButton;
};

// The card's "Date" button: with a current record, asks for a date and
// writes it (or no date) into DATE, putting the record into edit state when
// it is not. Nothing (a beep) without a current record; nothing on Cancel.
// Returns whether DATE was written. Engine failures throw.
bool chooseRecordDate(platform::DataTable& table, QWidget* parent = nullptr);

}  // namespace app
