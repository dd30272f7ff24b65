#pragma once
// TIMbSettings: the "Intelligent Mail Barcode" dialog of the barcode's popup
// menu: the record fields of the routing code and the four fields of the
// tracking code, each limited to its digits. The serial number's length
// follows from the mailer identifier (9 digits after a 6-digit one, 6 after
// a 9-digit one). Ok refuses settings that make no tracking code and says
// why; the dialog stays open.
#include "layout/PostalBarcodes.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace layout {

class TIMbSettings : public QDialog {
    Q_OBJECT
public:
    explicit TIMbSettings(const ImbSettings& settings, QWidget* parent = nullptr);

    ImbSettings chosenSettings() const;

    QLineEdit* ZipFieldEdit;
    QLineEdit* AddressFieldEdit;
    QLineEdit* BarcodeIdEdit;
    QLineEdit* ServiceTypeEdit;
    QLineEdit* MailerIdEdit;
    QLineEdit* SerialEdit;
    QLabel* SerialLabel;
    QPushButton* OKButton;
    QPushButton* CancelButton;
    QPushButton* HelpButton;
    QToolButton* MouseHelpButton;

private:
    void createControls();
    void layOutControls();
    void MailerIdEditChange();
    void OKButtonClick();
};

// Shows the dialog over `parent`: the settings confirmed with Ok, nothing on
// Cancel.
std::optional<ImbSettings> runIntelligentMailDialog(QWidget* parent, const ImbSettings& settings);

}  // namespace layout
