#pragma once
// TDupCheck: the window "Check and Repair Duplicates". It finds the records
// of the open address file that look like the same person (same last and
// first name, or same last name and first initial) or the same address (the
// same first N characters of the street), letter case aside, and shows only
// those in an editable grid, each group together, where the user edits,
// deletes or tags them.
//
// A check runs once per opening: its records go into the temporary index
// "_chkdup.idx" in the program folder, which becomes the table's order; the
// index is closed and its file deleted when the window closes, whatever
// happened. While the check runs only Cancel answers ("Cancel operation?").
// The window closes through Ok (or Esc) while no check runs.
//
// The window borrows the address table of `book` (its query "!ISDEL", set by
// the caller, and its display, which it shows again for its grid) and puts
// back the STREET column it moves for a street check.
// Requires: a QApplication exists; the book's table open, in browse state.
#include <memory>

#include "app/RunningToolDialog.h"
#include "cleanup/DuplicateCheck.h"
#include "platform/ui/CancelFlag.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QToolButton;
class QWidget;

namespace data {
class AddressBook;
}
namespace platform {
class DataField;
class DbNavigator;
}

namespace cleanup {

class FoundRecordsGrid;
class FoundRecordsIndex;

class TDupCheck : public app::RunningToolDialog {
    Q_OBJECT

public:
    explicit TDupCheck(data::AddressBook& book, QWidget* parent = nullptr);
    ~TDupCheck() override;

    bool busy() const { return running(); }
    bool checkDone() const { return done_; }
    // Possible duplicates found: the records that matched the one before.
    int foundCount() const { return count_; }
    int foundOrder() const;

public slots:
    void reject() override;

protected:
    void done(int result) override;

private:
    // The constructor's steps, in order.
    void createControls();
    QWidget* createSetupPanel();
    QWidget* createGridPanel();
    void layOutControls();
    void connectControls();

    void KindofCheckClick();
    void CheckitButtonClick();
    void check();
    void showGrid(DuplicateKind kind);
    void moveStreetBesideTheTag();
    void showCount(int count);
    void DeleteButtonClick();
    void SaveButtonClick();
    void UndoButtonClick();
    void ReturnButtonClick();
    void CancelButtonClick();
    void HelpButtonClick();
    void FormDestroy();

    data::AddressBook& book_;
    std::unique_ptr<FoundRecordsIndex> found_;
    platform::CancelFlag cancel_;
    bool done_ = false;
    bool destroyed_ = false;
    int count_ = 0;
    platform::DataField* street_ = nullptr;  // the STREET field and its place in the field list
    int streetPosition_ = -1;

    QWidget* SetupPanel;
    QLabel* Label2;
    QLabel* WhattoCheckLabel;
    QGroupBox* KindofCheck;
    QButtonGroup* kinds_;
    QLabel* AddressCharsLabel;
    QSpinBox* AddressChars;
    QPushButton* CheckitButton;
    QProgressBar* Gauge1;
    QLabel* LabelCount;

    QWidget* GridPanel;
    QLabel* Label1;
    platform::DbNavigator* NavigatorChkDup;
    QPushButton* DeleteButton;
    QPushButton* SaveButton;
    QPushButton* UndoButton;
    QPushButton* TagButton;
    QPushButton* TagAllButton;
    FoundRecordsGrid* ChkDupsGrid;

    QPushButton* ReturnButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
};

}  // namespace cleanup
