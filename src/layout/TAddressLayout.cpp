/*
 * A modal dialog for choosing which address parts an address label prints, whether it prints in
 * capitals and where the ZIP code goes. The constructor builds and lays out the controls. The
 * switches given are copied into switches_, and FormActivate loads them into the controls whenever
 * the dialog is shown. chosenSwitches reads the controls back over a copy of switches_.
 * runAddressLayoutDialog ties these together and returns the read-back switches only when OK is
 * clicked.
 */
#include "layout/TAddressLayout.h"

#include "platform/help/Help.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/ui/WhatsThis.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace layout {

namespace {

constexpr int kHelpContext = 40009;

// The dialog owns the box. It gets the object name given and the help text as its What's This
// text.
QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& caption, const QString& help)
{
    auto* check = new QCheckBox(caption, parent);
    check->setObjectName(QLatin1String(name));
    platform::setWhatsThisText(check, help);
    return check;
}

QRadioButton* makeRadio(QWidget* parent, const char* name, const QString& caption, const QString& help)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QLatin1String(name));
    platform::setWhatsThisText(radio, help);
    return radio;
}

}  // namespace

TAddressLayout::TAddressLayout(const AddressSwitches& switches, QWidget* parent)
    : QDialog(parent), switches_(switches)
{
    createControls();
    layOutControls();
    connect(ZipCheck, &QCheckBox::clicked, this, &TAddressLayout::ZipCheckClick);
    connect(OKButton, &QPushButton::clicked, this, &TAddressLayout::accept);
    connect(Cancelbutton, &QPushButton::clicked, this, &TAddressLayout::reject);
    // The Help button shows the help topic kHelpContext.
    connect(Helpbutton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });
    platform::finishToolDialog(this);
}

void TAddressLayout::createControls()
{
    setObjectName(QStringLiteral("AddressLayout"));
    setWindowTitle(QStringLiteral("Address Label Layout"));
    // Child widgets without a font of their own take this one.
    setFont(QFont(QStringLiteral("Arial"), 8));

    Namecheck = makeCheck(this, "Namecheck", QStringLiteral("&Name"),
                          QStringLiteral("Print the name: prefix, first name, middle name and last name"));
    TitleCheck = makeCheck(this, "TitleCheck", QStringLiteral("&Title"), QStringLiteral("Print the job title"));
    CompanyCheck = makeCheck(this, "CompanyCheck", QStringLiteral("&Organization"),
                             QStringLiteral("Print the organization"));
    StreetCheck = makeCheck(this, "StreetCheck", QStringLiteral("Address &1"),
                            QStringLiteral("Print the first address line"));
    Street2Check = makeCheck(this, "Street2Check", QStringLiteral("Address &2"),
                             QStringLiteral("Print the second address line"));
    PhoneCheck = makeCheck(this, "PhoneCheck", QStringLiteral("&Phone #1"),
                           QStringLiteral("Print the first phone number on a line of its own"));
    CityStateCheck = makeCheck(this, "CityStateCheck", QStringLiteral("City + &State"),
                               QStringLiteral("Print the city and the state"));
    CountryCheck = makeCheck(this, "CountryCheck", QStringLiteral("&Country"), QStringLiteral("Print the country"));
    ZipCheck = makeCheck(this, "ZipCheck", QStringLiteral("&Zip/Postal code"),
                         QStringLiteral("Print the ZIP or postal code, in the place chosen below"));
    rAfterState = makeRadio(this, "rAfterState", QStringLiteral("&After state"),
                            QStringLiteral("The ZIP code follows the state on the city line"));
    rBeforecity = makeRadio(this, "rBeforecity", QStringLiteral("&Before city"),
                            QStringLiteral("The ZIP code comes before the city on the city line"));
    rAftercountry = makeRadio(this, "rAftercountry", QStringLiteral("A&fter country"),
                              QStringLiteral("The ZIP code follows the country on the country line"));
    rBeforecountry = makeRadio(this, "rBeforecountry", QStringLiteral("B&efore country"),
                               QStringLiteral("The ZIP code comes before the country on the country line"));
    // The group makes the four place buttons exclusive, so at most one is checked; the dialog owns
    // it.
    auto* places = new QButtonGroup(this);
    for (QRadioButton* radio : {rAfterState, rBeforecity, rAftercountry, rBeforecountry})
        places->addButton(radio);
    Uppercasecheck = makeCheck(this, "Uppercasecheck", QStringLiteral("&Uppercase"),
                               QStringLiteral("Print every line in capitals"));

    OKButton = platform::makeButton(this, "OKButton", QStringLiteral("Ok"),
                                    QStringLiteral("Click here to use this layout for the address"), true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                        QStringLiteral("Click here to close without changing the layout"));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                      QStringLiteral("Click here for help on the address layout"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

void TAddressLayout::layOutControls()
{
    auto* parts = new QGridLayout;
    int row = 0;
    // The left column holds six checks on rows 0 to 5. The right column holds three on rows 0 to
    // 2, which leaves row at 3.
    for (QCheckBox* check : {Namecheck, TitleCheck, CompanyCheck, StreetCheck, Street2Check, PhoneCheck})
        parts->addWidget(check, row++, 0);
    row = 0;
    for (QCheckBox* check : {CityStateCheck, CountryCheck, Uppercasecheck})
        parts->addWidget(check, row++, 1);

    auto* zip = new QGroupBox(this);
    auto* zipLayout = new QVBoxLayout(zip);
    zipLayout->addWidget(ZipCheck);
    for (QRadioButton* radio : {rAfterState, rBeforecity, rAftercountry, rBeforecountry})
        zipLayout->addWidget(radio);
    // The ZIP group starts at row 3 and spans 6 - 3 = 3 rows, so both columns end at row 5.
    parts->addWidget(zip, row, 1, 6 - row, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(parts);
    layout->addLayout(platform::makeButtonRow({OKButton, Cancelbutton, Helpbutton}, MouseHelpButton));
}

void TAddressLayout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Each show resets the controls from switches_.
    FormActivate();
}

void TAddressLayout::FormActivate()
{
    const AddressSwitches& s = switches_;
    Namecheck->setChecked(s.useName);
    TitleCheck->setChecked(s.useTitle);
    CompanyCheck->setChecked(s.useCompany);
    StreetCheck->setChecked(s.useStreet);
    Street2Check->setChecked(s.useStreet2);
    PhoneCheck->setChecked(s.usePhone);
    CityStateCheck->setChecked(s.useCityState);
    CountryCheck->setChecked(s.useCountry);
    ZipCheck->setChecked(s.useZip);
    Uppercasecheck->setChecked(s.upperCase);
    QRadioButton* const places[] = {rAfterState, rBeforecity, rAftercountry, rBeforecountry};
    // The enum's value indexes this array, in the same order in which chosenSwitches maps the
    // buttons back.
    places[static_cast<int>(s.zipOptions)]->setChecked(true);
    // setChecked does not emit clicked, so the radios' enabled state is set here by hand.
    ZipCheckClick();
}

void TAddressLayout::ZipCheckClick()
{
    // With the ZIP check off, the radios are disabled but keep their check, so the place is still
    // read back.
    for (QRadioButton* radio : {rAfterState, rBeforecity, rAftercountry, rBeforecountry})
        radio->setEnabled(ZipCheck->isChecked());
}

AddressSwitches TAddressLayout::chosenSwitches() const
{
    // The copy starts from switches_, so any field with no control here keeps its value.
    AddressSwitches s = switches_;
    s.useName = Namecheck->isChecked();
    s.useTitle = TitleCheck->isChecked();
    s.useCompany = CompanyCheck->isChecked();
    s.useStreet = StreetCheck->isChecked();
    s.useStreet2 = Street2Check->isChecked();
    s.usePhone = PhoneCheck->isChecked();
    s.useCityState = CityStateCheck->isChecked();
    s.useCountry = CountryCheck->isChecked();
    s.useZip = ZipCheck->isChecked();
    s.upperCase = Uppercasecheck->isChecked();
    // If no place button is checked, zipOptions keeps the value from switches_.
    if (rAfterState->isChecked())
        s.zipOptions = TZipFormatOptions::zoAfterState;
    else if (rBeforecity->isChecked())
        s.zipOptions = TZipFormatOptions::zoBeforeCity;
    else if (rAftercountry->isChecked())
        s.zipOptions = TZipFormatOptions::zoAfterCountry;
    else if (rBeforecountry->isChecked())
        s.zipOptions = TZipFormatOptions::zoBeforeCountry;
    return s;
}

std::optional<AddressSwitches> runAddressLayoutDialog(QWidget* parent, const AddressSwitches& switches)
{
    TAddressLayout dialog(switches, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog is still alive here, so its controls can be read after exec returns.
    return dialog.chosenSwitches();
}

}  // namespace layout
