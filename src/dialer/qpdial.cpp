/*
 * Builds and runs the "Dial Phone Number" dialog: prefix and number fields, a port group of COM
 * buttons plus an "Other" button with a list of serial devices, a method group, the modem
 * initialization string and the command buttons. On its first show the saved choices are loaded
 * into the controls. Dial reads the controls back into DialerChoices, saves them, and either hands
 * the prefixed number to the telephone application or sets up a TDialer from them. While a dial
 * runs, the dialog refuses a second Dial, Cancel and closing, and hides its help buttons.
 */
#include "dialer/qpdial.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "dialer/Dialer.h"
#include "dialer/DialerSettings.h"
#include "dialer/TelephoneApplication.h"
#include "platform/help/Help.h"
#include "platform/system/SerialPorts.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/WhatsThis.h"

namespace dialer {

namespace {

constexpr int kHelpContext = 1031;
// The id of the "Other" port button; the COM ports are 0 to 3.
constexpr int kOtherPort = platform::kComPortCount;

// The id given here is what checkedId() returns when this button is checked.
QRadioButton* makeRadio(QWidget* parent, QButtonGroup* group, int id, const char* name, const QString& caption,
                        const QString& help)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    platform::setWhatsThisText(button, help);
    group->addButton(button, id);
    return button;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->setBuddy(buddy);
    return label;
}

}  // namespace

// Controls are created before the layouts that place them and the connections that use them;
// updateMethodControls sets the enabled state before the size is measured.
TQPDialer::TQPDialer(QWidget* parent) : QDialog(parent)
{
    createControls();
    layOutControls();
    connectControls();
    updateMethodControls();
    // The title-bar help button is removed; help comes from Helpbutton and MouseHelpButton
    // instead.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    adjustSize();
    // The dialog cannot be resized; its size is taken once, with every control in place.
    setFixedSize(size());
    platform::CenterOnMainWindow(this);
}

void TQPDialer::createControls()
{
    setObjectName(QStringLiteral("QPDialer"));
    setWindowTitle(QStringLiteral("Dial Phone Number"));

    prefix = new QLineEdit(this);
    prefix->setObjectName(QStringLiteral("prefix"));
    platform::setWhatsThisText(prefix, QStringLiteral("Digits dialed before the number, such as 9 for an outside "
                                                      "line. A comma makes the modem pause for two seconds"));
    PrefixLabel = makeLabel(this, "PrefixLabel", QStringLiteral("Prefix"), prefix);

    Number = new QLineEdit(this);
    Number->setObjectName(QStringLiteral("Number"));
    platform::setWhatsThisText(Number, QStringLiteral("The telephone number to dial, as it is in the record. "
                                                      "Blanks, hyphens and parentheses may stay"));
    NumberLabel = makeLabel(this, "NumberLabel", QStringLiteral("Number to Dial"), Number);

    createPortGroup();
    createMethodGroup();

    SetupString = new QLineEdit(this);
    SetupString->setObjectName(QStringLiteral("SetupString"));
    platform::setWhatsThisText(SetupString, QStringLiteral("Commands sent to the modem before it dials, such as &F "
                                                           "to reset it. AT is put in front when it is missing. "
                                                           "Leave it empty to send none"));
    SetupLabel = makeLabel(this, "SetupLabel", QStringLiteral("Modem Initialization String"), SetupString);

    Dialbutton = platform::makeButton(this, "Dialbutton", QStringLiteral("Dial"),
                                      QStringLiteral("Click here to dial the prefix and the number. Pick up the "
                                                     "telephone when you are told to"),
                                      true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                              QStringLiteral("Click here to close this window"));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                            QStringLiteral("Click here for help on dialing"));
    // setDialing hides Helpbutton and MouseHelpButton during a dial; both are set to keep their
    // room, so the fixed-size layout does not shift.
    platform::keepRoomWhenHidden(Helpbutton);
    MouseHelpButton = platform::makeMouseHelpButton(this);
    platform::keepRoomWhenHidden(MouseHelpButton);
}

void TQPDialer::createPortGroup()
{
    Port = new QGroupBox(QStringLiteral("Port"), this);
    Port->setObjectName(QStringLiteral("Port"));
    platform::setWhatsThisText(Port, QStringLiteral("The serial port of the modem"));
    portButtons_ = new QButtonGroup(this);
    static const char* const names[platform::kComPortCount] = {"Port1", "Port2", "Port3", "Port4"};
    QStringList comDevices;
    // Button ids 0 to 3 are the COM index, so checkedId() serves directly as DialerChoices::port
    // and as the TComPort value.
    for (int i = 0; i < platform::kComPortCount; ++i) {
        const QString device = platform::comPortDevice(i + 1);
        QRadioButton* button =
            makeRadio(Port, portButtons_, i, names[i], QStringLiteral("COM ") + QString::number(i + 1),
                      QStringLiteral("The modem is on ") + platform::comPortName(i + 1) + QStringLiteral(", ")
                          + device);
        button->setToolTip(device);
        // Remembered so that the device list below offers only the serial devices that are not COM
        // 1 to COM 4.
        comDevices << device;
    }

    PortOther = makeRadio(Port, portButtons_, kOtherPort, "PortOther", QStringLiteral("Other"),
                          QStringLiteral("The modem is on the serial device chosen in the list beside, such as "
                                         "a USB modem"));
    PortDevice = new QComboBox(Port);
    PortDevice->setObjectName(QStringLiteral("PortDevice"));
    PortDevice->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    platform::setWhatsThisText(PortDevice, QStringLiteral("The serial devices of this computer. USB modems "
                                                          "appear as /dev/ttyACM0 or /dev/ttyUSB0"));
    // offerDevice skips a path already in the list, so a path reported twice appears once.
    for (const QString& path : platform::SerialPorts::current().availablePorts())
        if (!comDevices.contains(path))
            offerDevice(path);
}

void TQPDialer::createMethodGroup()
{
    ToneOrPulse = new QGroupBox(QStringLiteral("Method"), this);
    ToneOrPulse->setObjectName(QStringLiteral("ToneOrPulse"));
    platform::setWhatsThisText(ToneOrPulse, QStringLiteral("How the number is dialed"));
    methodButtons_ = new QButtonGroup(this);
    makeRadio(ToneOrPulse, methodButtons_, int(DialMethod::Tone), "Tone", QStringLiteral("Tone"),
              QStringLiteral("The modem dials with tones, as most telephone lines expect"));
    makeRadio(ToneOrPulse, methodButtons_, int(DialMethod::Pulse), "Pulse", QStringLiteral("Pulse"),
              QStringLiteral("The modem dials with pulses, for old lines that take no tones"));
    makeRadio(ToneOrPulse, methodButtons_, int(DialMethod::TelephoneApplication), "TelephoneApplication",
              QStringLiteral("Telephone application"),
              QStringLiteral("The number is handed to the telephone application of your desktop, such as "
                             "a softphone, which places the call. No modem is used"));
}

void TQPDialer::layOutControls()
{
    auto* ports = new QGridLayout(Port);
    // Two columns, filled top to bottom: COM 1 and COM 2, then COM 3 and COM 4.
    for (int i = 0; i < platform::kComPortCount; ++i)
        ports->addWidget(portButtons_->button(i), i % 2, i / 2);
    // "Other" and its device list share the third row.
    ports->addWidget(PortOther, 2, 0);
    ports->addWidget(PortDevice, 2, 1);

    auto* methods = new QVBoxLayout(ToneOrPulse);
    for (QAbstractButton* button : methodButtons_->buttons())
        methods->addWidget(button);
    methods->addStretch();

    auto* fields = new QGridLayout;
    fields->addWidget(PrefixLabel, 0, 0);
    fields->addWidget(prefix, 1, 0);
    fields->addWidget(NumberLabel, 0, 1);
    fields->addWidget(Number, 1, 1);
    fields->addWidget(Port, 2, 0);
    fields->addWidget(ToneOrPulse, 2, 1);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Dialbutton);
    buttons->addWidget(Cancelbutton);
    buttons->addWidget(Helpbutton);
    buttons->addStretch();
    buttons->addWidget(MouseHelpButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(SetupLabel);
    layout->addWidget(SetupString);
    layout->addLayout(buttons);

    // Links the fields, groups and buttons into one chain; inside the port and method groups the
    // order in which the buttons were created applies.
    setTabOrder(prefix, Number);
    setTabOrder(Number, portButtons_->button(0));
    setTabOrder(PortDevice, methodButtons_->button(int(DialMethod::Tone)));
    setTabOrder(methodButtons_->button(int(DialMethod::TelephoneApplication)), SetupString);
    setTabOrder(SetupString, Dialbutton);
    setTabOrder(Dialbutton, Cancelbutton);
    setTabOrder(Cancelbutton, Helpbutton);
}

void TQPDialer::connectControls()
{
    connect(Dialbutton, &QPushButton::clicked, this, &TQPDialer::DialButtonClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TQPDialer::reject);
    connect(Helpbutton, &QPushButton::clicked, this, &TQPDialer::HelpbuttonClick);
    // Runs on every change of method, so the modem controls follow the choice.
    connect(methodButtons_, &QButtonGroup::idToggled, this, &TQPDialer::updateMethodControls);
    // Picking a device from the list chooses it as the port.
    connect(PortDevice, &QComboBox::activated, PortOther, [this] { PortOther->setChecked(true); });
}

// Returns the index of the path in the list, adding it at the end when it is not there, so each
// path appears once.
int TQPDialer::offerDevice(const QString& path)
{
    const int index = PortDevice->findText(path);
    if (index >= 0)
        return index;
    PortDevice->addItem(path);
    return PortDevice->count() - 1;
}

void TQPDialer::setNumber(const QString& number)
{
    Number->setText(number);
}

// FormActivate runs on the first show only, so showing the dialog again does not load the saved
// choices over what the user has typed.
void TQPDialer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (firstActivation_) {
        firstActivation_ = false;
        FormActivate();
    }
}

void TQPDialer::FormActivate()
{
    LoadPreferences();
}

void TQPDialer::LoadPreferences()
{
    const DialerChoices loaded = readDialerChoices();
    prefix->setText(loaded.prefix);
    SetupString->setText(loaded.init);
    if (loaded.device.isEmpty()) {
        // With no saved device, the button whose id is the saved COM index is checked.
        portButtons_->button(loaded.port)->setChecked(true);
    } else {
        // A device kept from an earlier run is offered even when it is not
        // plugged in now, so that the choice is not lost.
        PortDevice->setCurrentIndex(offerDevice(loaded.device));
        PortOther->setChecked(true);
    }
    // DialMethod values are the method button ids, so the saved method selects its button
    // directly.
    methodButtons_->button(int(loaded.method))->setChecked(true);
    // Called here as well in case checking the saved button toggled nothing, such as when it was
    // already the checked one.
    updateMethodControls();
}

DialerChoices TQPDialer::choices() const
{
    DialerChoices chosen;
    chosen.prefix = prefix->text();
    chosen.init = SetupString->text();
    const int port = portButtons_->checkedId();
    // With "Other" checked, only the device is filled in and port stays 0; an empty list gives an
    // empty device, and the dial then goes to COM 1.
    if (port == kOtherPort)
        chosen.device = PortDevice->currentText();
    else
        chosen.port = port < 0 ? 0 : port;
    const int method = methodButtons_->checkedId();
    // No method checked gives tone.
    chosen.method = method < 0 ? DialMethod::Tone : DialMethod(method);
    return chosen;
}

bool TQPDialer::SavePreferences()
{
    return writeDialerChoices(choices());
}

void TQPDialer::DialButtonClick()
{
    // Dial serves events while it waits, so a second click can arrive during a dial; this check
    // and setDialing keep it out.
    if (dialing_)
        return;
    setDialing(true);
    platform::runShowingError([this] {
        const DialerChoices chosen = choices();
        // A settings file that cannot be written does not stop the dial:
        // the call matters more than remembering its choices.
        SavePreferences();
        // The prefix goes in front with no separator: prefix "9," and number "555-1234" dial
        // "9,555-1234".
        const QString numberToDial = chosen.prefix + Number->text();
        if (chosen.method == DialMethod::TelephoneApplication) {
            callWithTelephoneApplication(numberToDial);
            return;
        }
        TDialer dialer;
        dialer.setNumberToDial(numberToDial);
        dialer.setInitStr(chosen.init);
        dialer.setMethod(chosen.method == DialMethod::Pulse ? TMethod::dmPulse : TMethod::dmTone);
        // When a device was chosen, port is 0 and the device path set next takes the place of the
        // COM port.
        dialer.setComPort(TComPort(chosen.port));
        dialer.setDevicePath(chosen.device);
        dialer.Dial();
    });
    // Releases the dialog once the dial, or the hand-off to the telephone application, has
    // returned.
    setDialing(false);
}

void TQPDialer::HelpbuttonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

// While dialing, Dial and Cancel are disabled, both help buttons are hidden and What's This is
// suspended; reject and closeEvent check dialing_ as well.
void TQPDialer::setDialing(bool dialing)
{
    dialing_ = dialing;
    Dialbutton->setEnabled(!dialing);
    Cancelbutton->setEnabled(!dialing);
    Helpbutton->setVisible(!dialing);
    MouseHelpButton->setVisible(!dialing);
    platform::setWhatsThisSuspended(this, dialing);
}

void TQPDialer::updateMethodControls()
{
    // The telephone application needs no modem.
    const bool modem = methodButtons_->checkedId() != int(DialMethod::TelephoneApplication);
    Port->setEnabled(modem);
    SetupLabel->setEnabled(modem);
    SetupString->setEnabled(modem);
    // "Other" and its list are enabled only when the list holds a device; while Port is disabled
    // they are greyed out with it as its children.
    const bool devices = PortDevice->count() > 0;
    PortOther->setEnabled(devices);
    PortDevice->setEnabled(devices);
}

void TQPDialer::reject()
{
    // Escape and the Cancel button both arrive here; during a dial the dialog stays open.
    if (!dialing_)
        QDialog::reject();
}

void TQPDialer::closeEvent(QCloseEvent* event)
{
    // Closing from the title bar is refused while DialButtonClick is still running its dial.
    if (dialing_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

}  // namespace dialer
