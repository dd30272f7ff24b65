#pragma once
// TSearchAndReplace: the window "Search and Replace". It changes one field
// in every record whose value matches a criterion — the field is empty, it
// starts with the value ("is exactly equal to"), or it contains it, with or
// without regard to case — replacing the whole value or only the matching
// text by a new text (empty deletes), over all records or those of the
// current filter, and then closes itself.
//
// The value typed is searched for as typed: quotes, brackets and xBase
// operators in it mean nothing special (SearchReplace.h). A text the address
// file cannot hold (outside Windows-1252) is refused before anything
// changes; a new text longer than the field is never written or cut, and
// such records are counted in the final message. While it replaces, only
// Cancel answers ("Cancel operation?").
// Requires: a QApplication exists; the book's table open, in browse state.
#include "app/RunningToolDialog.h"
#include "platform/ui/CancelFlag.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;

namespace data {
class AddressBook;
}

namespace cleanup {

struct ReplaceRequest;

class TSearchAndReplace : public app::RunningToolDialog {
    Q_OBJECT

public:
    explicit TSearchAndReplace(data::AddressBook& book, QWidget* parent = nullptr);

    bool busy() const { return running(); }
    // Records changed by the replacement.
    int replacedCount() const { return replaced_; }

public slots:
    void reject() override;

private:
    // The constructor's steps, in order.
    void createControls();
    QWidget* createValuePanel();
    QWidget* createProgressPanel();
    void layOutControls();
    void connectControls();

    void TargetFieldClick();
    void DoitClick();
    // The replacement; false when it did not run to its end.
    bool ReplaceNow(const ReplaceRequest& request);
    void CancelButtonClick();
    void HelpButtonClick();

    data::AddressBook& book_;
    QStringList FieldNames;
    platform::CancelFlag cancel_;
    int replaced_ = 0;

    QWidget* ValuePanel;
    QComboBox* TargetField;
    QRadioButton* FindExact;
    QRadioButton* FindPartial;
    QLineEdit* FindValue;
    QCheckBox* CaseSensitive;
    QRadioButton* ReplaceWhole;
    QRadioButton* ReplacePartial;
    QLineEdit* ReplaceValue;
    QRadioButton* ReplaceAll;
    QRadioButton* ReplaceFilter;
    QWidget* ProgressPanel;
    QProgressBar* Gauge1;
    QLabel* WhatAmIDoing;
    QPushButton* Doit;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;
};

}  // namespace cleanup
