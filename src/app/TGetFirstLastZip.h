#pragma once
// TGetFirstLastZip: the dialog "New Record" that Add shows before it adds a
// record when the city/state fill or the duplicate-name check is on. It
// asks for the last and first names (with the duplicate check) and the ZIP
// code (with the fill); without the names the ZIP box takes the place of
// the last-name box. Boxes hold at most the file's field widths, and only
// text an address file can store.
//
// Keys: Page Down, Enter in the ZIP box, and moving on (Tab, Enter) from
// the first-name box while the ZIP box is hidden all act as "Ok [PgDn]";
// Enter in a name box moves to the next box. Esc and "Cancel" end the Add.
// Requires: a QApplication exists.
#include <QDialog>

#include "data/RecordEditing.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QShortcut;
class QToolButton;

namespace app {

class TGetFirstLastZip : public QDialog {
    Q_OBJECT

public:
    // showNames: "AutoDupCheck"; showZip: "PlugCityState". The widths are
    // the open file's LNAME, FNAME and ZIP widths.
    TGetFirstLastZip(bool showNames, bool showZip, int lastWidth, int firstWidth, int zipWidth,
                     QWidget* parent = nullptr);

    // The names when shown, the ZIP when shown; empty otherwise.
    data::NewRecordEntry entry() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The constructor's steps, in order.
    void createControls(int lastWidth, int firstWidth, int zipWidth);
    void layOutControls();
    void connectControls();

    void OkButtonClick();
    void HelpButtonClick();

    bool showNames_;
    bool showZip_;

    QLabel* LastNameLabel;
    QLineEdit* LastName;
    QLabel* FirstNameLabel;
    QLineEdit* FirstName;
    QLabel* ZipCodeLabel;
    QLineEdit* ZipCode;
    QPushButton* OkButton;
    QPushButton* HelpButton;
    QPushButton* CancelButton;
    QToolButton* MouseHelpButton;
    QShortcut* PageDownShortcut;
};

}  // namespace app
