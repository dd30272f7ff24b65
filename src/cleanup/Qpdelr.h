#pragma once
// TDeleteRecords: the window "Delete Records". After "Are you sure?" it
// deletes all records of the address file (the file is emptied), the
// records of the current filter, or the records outside it, then tells how
// many it deleted, advises rebuilding the indexes and closes itself. The
// filter-based choices delete the program's way — ISDEL and the engine's
// delete mark — and leave records deleted before alone. While it deletes,
// only Cancel answers ("Cancel operation?"); the records deleted before a
// Cancel stay deleted.
// Requires: a QApplication exists; the book's table open, in browse state.
#include "app/RunningToolDialog.h"
#include "platform/ui/CancelFlag.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace data {
class AddressBook;
}

namespace cleanup {

class TDeleteRecords : public app::RunningToolDialog {
    Q_OBJECT

public:
    explicit TDeleteRecords(data::AddressBook& book, QWidget* parent = nullptr);

    bool busy() const { return running(); }
    int deletedCount() const { return deleted_; }

public slots:
    void reject() override;

private:
    // The constructor's steps, in order.
    void createControls();
    void layOutControls();
    void connectControls();

    void DoitClick();
    void DeleteNow();
    void CancelButtonClick();
    void HelpButtonClick();

    data::AddressBook& book_;
    platform::CancelFlag cancel_;
    int deleted_ = 0;

    QWidget* SetupPanel;
    QRadioButton* DeleteAll;
    QRadioButton* DeleteFilter;
    QRadioButton* DeleteNotFilter;
    QWidget* ProgressPanel;
    QProgressBar* Gauge1;
    QLabel* WhatAmIDoing;
    QPushButton* Doit;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
};

}  // namespace cleanup
