#pragma once
// TStateZipCheck: the window "Check State and Zip  Codes". It finds the
// records of the open address file whose state or province is not in the
// state/province table (CSZ.DBF) or whose ZIP or postal code lies outside
// the state's range, shows them in a grid for editing and tagging, and lets
// the user edit the state/province table itself.
//
// Three panels share the window, one at a time: the set-up, the result
// (after a check) and the state/province table (while it is edited). A
// check runs once per opening: its records go into the temporary index
// "_chksz.idx" in the address file's folder, which becomes the table's
// order so that the grid shows those records only; the index is closed and
// its file deleted when the window closes, whatever happened. While the
// check runs only Cancel answers ("Cancel operation?") and the window
// cannot be closed.
//
// The window borrows the address table of `book` (its query "!ISDEL", set
// by the caller, and its display, which it shows again for its grid once
// the check is done) and gives the order back to the caller's hand-off.
// Requires: a QApplication exists; the book's table open, in browse state.
#include <memory>

#include "app/RunningToolDialog.h"
#include "platform/db/DataSource.h"
#include "platform/db/DataTable.h"
#include "platform/ui/CancelFlag.h"

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QWidget;

namespace data {
class AddressBook;
}
namespace platform {
class DbNavigator;
}

namespace cleanup {

class EditingGrid;
class FoundRecordsGrid;
class FoundRecordsIndex;

class TStateZipCheck : public app::RunningToolDialog {
    Q_OBJECT

public:
    explicit TStateZipCheck(data::AddressBook& book, QWidget* parent = nullptr);
    ~TStateZipCheck() override;

    bool busy() const { return running(); }
    bool checkDone() const { return done_; }
    bool editingStateTable() const { return editing_; }
    // Records the check flagged.
    int foundCount() const { return count_; }
    // The engine order of the temporary index; 0 before a check and after closing.
    int foundOrder() const;

public slots:
    void reject() override;

protected:
    void done(int result) override;

private:
    // The constructor's steps, in order.
    void createControls();
    QWidget* createSetupPanel();
    QWidget* createResultPanel();
    QWidget* createStateProvPanel();
    void layOutControls();
    void connectControls();

    void CheckitButtonClick();
    void check();
    void backToSetup();
    void showResult();
    void EditStateProvButtonClick();
    void ReturnbuttonClick();
    void CancelbuttonClick();
    void HelpbuttonClick();
    void EditQButtonClick();
    void SaveQButtonClick();
    void CancelQButtonClick();
    void BitBtn1Click();
    void DeleteSZButtonClick();
    void SaveSZButtonClick();
    void CancelSZButtonClick();
    void FormClose();

    // Opens CSZ.DBF in the order of its tag STATE; tells the user and leaves
    // it closed when it cannot be opened or has no such tag.
    bool openStateTable();
    // Posts the state/province table's edit and drops a row added and left
    // blank; false when the edit could not be posted.
    bool finishStateTableEdit();
    void dropBlankAddedRow();
    void showFoundCount(int count);

    data::AddressBook& book_;
    platform::DataTable csz_;
    platform::DataSource cszSource_;
    std::unique_ptr<FoundRecordsIndex> found_;
    platform::CancelFlag cancel_;
    bool editing_ = false;
    bool done_ = false;
    bool closed_ = false;
    int count_ = 0;
    uint32_t addedRow_ = 0;  // a CSZ row Add made, while it may still be dropped

    QWidget* SetupPanel;
    QLabel* Label1;
    QCheckBox* CheckBlanks;
    QPushButton* CheckitButton;
    QLabel* Label2;

    QWidget* ResultPanel;
    platform::DbNavigator* NavigatorCreate;
    QPushButton* EditQButton;
    QPushButton* SaveQButton;
    QPushButton* CancelQButton;
    QPushButton* TagButton;
    QPushButton* TagAllbutton;
    QLabel* Label6;
    FoundRecordsGrid* ChkStateZip;
    QLabel* Label4;

    QWidget* StateProvPanel;
    platform::DbNavigator* NavigatorStateZip;
    QPushButton* BitBtn1;
    QPushButton* DeleteSZButton;
    QPushButton* SaveSZButton;
    QPushButton* CancelSZButton;
    EditingGrid* StateProvGrid;
    QLabel* Label5;
    QLabel* Label3;

    QProgressBar* Gauge1;
    QLabel* LabelCount;
    QPushButton* Returnbutton;
    QPushButton* Cancelbutton;
    QPushButton* EditStateProvButton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
};

}  // namespace cleanup
