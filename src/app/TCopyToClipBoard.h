#pragma once
// TCopyToClipBoard: the dialog "Copy Record To Clipboard", where the user
// ticks the groups of lines of the current record to copy (all ticked when
// it opens), and ToClipboard1Click, the "&Record" menu command that shows it
// and puts the record's text (data/RecordText.h) on the system clipboard.
// Requires: a QApplication exists.
#include <QDialog>

#include "data/RecordText.h"

class QCheckBox;
class QPushButton;
class QToolButton;

namespace platform {
class DataTable;
}

namespace app {

class TCopyToClipBoard : public QDialog {
    Q_OBJECT

public:
    explicit TCopyToClipBoard(QWidget* parent = nullptr);

    // The groups as ticked.
    data::RecordTextGroups groups() const;

private:
    // The constructor's steps, in order.
    void createControls();
    void layOutControls();
    void connectControls();

    QCheckBox* name;
    QCheckBox* address;
    QCheckBox* phonenumbers;
    QCheckBox* codes;
    QCheckBox* comments;
    QPushButton* OkButton;
    QPushButton* CancelButton;
    QToolButton* MouseHelpButton;
};

// The menu command "Copy To &Clipboard": shows TCopyToClipBoard over parent
// and, on Ok, puts the chosen groups of the table's current record on the
// clipboard (lines ending in the platform's line break) and says "Record
// copied to Windows Clipboard". With no current record it only beeps.
// Failures are told to the user; nothing is thrown.
void ToClipboard1Click(QWidget* parent, platform::DataTable& table);

}  // namespace app
