#pragma once
// TAddressLayout: the "Address Label Layout" dialog of the address block's
// popup menu ("Address Layout"): which parts of the address appear and where
// the ZIP code goes. The controls are set from the switches each time the
// dialog is shown; Ok takes them back.
#include "layout/ObjectDialogs.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace layout {

class TAddressLayout : public QDialog {
    Q_OBJECT
public:
    explicit TAddressLayout(const AddressSwitches& switches, QWidget* parent = nullptr);

    // The switches as the controls show them (the ZIP place from the first
    // checked radio button, in the order after state, before city, after
    // country, before country).
    AddressSwitches chosenSwitches() const;

    QCheckBox* Namecheck;
    QCheckBox* TitleCheck;
    QCheckBox* CompanyCheck;
    QCheckBox* StreetCheck;
    QCheckBox* Street2Check;
    QCheckBox* PhoneCheck;
    QCheckBox* CityStateCheck;
    QCheckBox* CountryCheck;
    QCheckBox* ZipCheck;
    QRadioButton* rAfterState;
    QRadioButton* rBeforecity;
    QRadioButton* rAftercountry;
    QRadioButton* rBeforecountry;
    QCheckBox* Uppercasecheck;
    QPushButton* OKButton;
    QPushButton* Cancelbutton;
    QPushButton* Helpbutton;
    QToolButton* MouseHelpButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void layOutControls();
    void FormActivate();
    void ZipCheckClick();

    AddressSwitches switches_;
};

// Shows the dialog over `parent`: the switches confirmed with Ok, nothing on
// Cancel.
std::optional<AddressSwitches> runAddressLayoutDialog(QWidget* parent, const AddressSwitches& switches);

}  // namespace layout
