/*
 * Edits ImbSettings: the constructor makes the line edits, lays them out, fills them from the
 * settings passed in and connects the buttons. Each edit carries a length limit and a validator,
 * and the serial number's limit and label follow the mailer identifier as it is typed. Ok builds
 * the settings through chosenSettings and closes the dialog only when a ZIP code field is named
 * and imbTrackingError returns nothing. runIntelligentMailDialog reads chosenSettings after exec
 * returns, while the dialog still exists.
 */
#include "layout/TIMbSettings.h"

#include "layout/ObjectDialogs.h"
#include "platform/help/Help.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WhatsThis.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace layout {

namespace {

// The topic that the Help button opens.
constexpr int kHelpContext = 40020;

// All six edits are made here so that each gets the same setup: an object name, a length limit, a
// validator parented to the edit (so Qt deletes it with the edit), What's This text, and Enter
// moving focus to the next control.
QLineEdit* makeEdit(QWidget* parent, const char* name, const QString& pattern, int maxLength, const QString& help)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaxLength(maxLength);
    // QRegularExpressionValidator matches the pattern against the whole text, so the patterns
    // below need no anchors, and a keystroke that would make the text invalid is not accepted.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), edit));
    platform::setWhatsThisText(edit, help);
    platform::enterMovesFocus(edit);
    return edit;
}

}  // namespace

TIMbSettings::TIMbSettings(const ImbSettings& settings, QWidget* parent) : QDialog(parent)
{
    // createControls must run before layOutControls and the setText calls, because both use the
    // pointers that it sets.
    createControls();
    layOutControls();
    ZipFieldEdit->setText(settings.zipCodeField);
    AddressFieldEdit->setText(settings.addressField);
    BarcodeIdEdit->setText(settings.tracking.barcodeIdentifier);
    ServiceTypeEdit->setText(settings.tracking.serviceType);
    MailerIdEdit->setText(settings.tracking.mailerIdentifier);
    SerialEdit->setText(settings.tracking.serialNumber);
    // This is called once by hand because the textChanged connection is made only on the next line
    // and does not fire for the loaded mailer identifier. The call gives SerialEdit its limit and
    // label before the dialog is first shown.
    MailerIdEditChange();
    connect(MailerIdEdit, &QLineEdit::textChanged, this, &TIMbSettings::MailerIdEditChange);
    connect(OKButton, &QPushButton::clicked, this, &TIMbSettings::OKButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TIMbSettings::reject);
    connect(HelpButton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });
    platform::finishToolDialog(this);
}

void TIMbSettings::createControls()
{
    setObjectName(QStringLiteral("IMbSettings"));
    setWindowTitle(QStringLiteral("Intelligent Mail Barcode"));
    // A field name is a letter or underscore followed by letters, digits or underscores, and each
    // field edit limits it to 10 characters.
    const QString fieldName = QStringLiteral("[A-Za-z_][A-Za-z0-9_]*");
    ZipFieldEdit = makeEdit(this, "ZipFieldEdit", fieldName, 10,
                            QStringLiteral("The field of the address file that holds the ZIP code"));
    AddressFieldEdit = makeEdit(this, "AddressFieldEdit", fieldName, 10,
                                QStringLiteral("The field that holds the street line, for the delivery-point "
                                               "digits after a ZIP+4; empty: no delivery point"));
    // For example, "7" and "72" are accepted, but "75" is refused because the second digit must be
    // 0 to 4.
    BarcodeIdEdit = makeEdit(this, "BarcodeIdEdit", QStringLiteral("[0-9][0-4]?"), 2,
                             QStringLiteral("The barcode identifier: 2 digits, the second 0 to 4"));
    // The {0,n} patterns accept an empty or partly typed value, so the edits do not insist on the
    // full digit count.
    ServiceTypeEdit = makeEdit(this, "ServiceTypeEdit", QStringLiteral("[0-9]{0,3}"), 3,
                               QStringLiteral("The service type identifier: 3 digits"));
    MailerIdEdit = makeEdit(this, "MailerIdEdit", QStringLiteral("[0-9]{0,9}"), 9,
                            QStringLiteral("Your mailer identifier: 6 or 9 digits"));
    SerialEdit = makeEdit(this, "SerialEdit", QStringLiteral("[0-9]{0,9}"), 9,
                          QStringLiteral("The serial number of the first piece printed; each piece printed "
                                         "after it takes the next number"));
    // The label has no text here, because MailerIdEditChange writes it together with the serial
    // length.
    SerialLabel = new QLabel(this);
    SerialLabel->setObjectName(QStringLiteral("SerialLabel"));

    OKButton = platform::makeButton(this, "OKButton", QStringLiteral("Ok"),
                                    QStringLiteral("Click here to use these settings"), true);
    CancelButton = platform::makeButton(this, "CancelButton", QStringLiteral("Cancel"),
                                        QStringLiteral("Click here to close without changing the settings"));
    HelpButton = platform::makeButton(this, "HelpButton", QStringLiteral("Help"),
                                      QStringLiteral("Click here for help on the Intelligent Mail barcode"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

void TIMbSettings::layOutControls()
{
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&ZIP code field:"), ZipFieldEdit);
    form->addRow(QStringLiteral("&Address field:"), AddressFieldEdit);
    form->addRow(QStringLiteral("&Barcode identifier:"), BarcodeIdEdit);
    form->addRow(QStringLiteral("&Service type identifier:"), ServiceTypeEdit);
    form->addRow(QStringLiteral("&Mailer identifier:"), MailerIdEdit);
    // The label is added as a widget rather than as text so that MailerIdEditChange can rewrite it
    // later, and setBuddy makes its &r mnemonic move focus to SerialEdit.
    form->addRow(SerialLabel, SerialEdit);
    SerialLabel->setBuddy(SerialEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(platform::makeButtonRow({OKButton, CancelButton, HelpButton}, MouseHelpButton));
}

void TIMbSettings::MailerIdEditChange()
{
    // A positive length from imbSerialLength sets the serial limit and appears in the label; any
    // other result leaves the limit at 9 and the label without a count. For example, with a length
    // of 6 the label reads "Serial number (6 digits):" and at most 6 digits can be typed.
    const int length = imbSerialLength(MailerIdEdit->text());
    SerialEdit->setMaxLength(length > 0 ? length : 9);
    SerialLabel->setText(length > 0 ? QStringLiteral("Se&rial number (%1 digits):").arg(length)
                                    : QStringLiteral("Se&rial number:"));
}

ImbSettings TIMbSettings::chosenSettings() const
{
    ImbSettings settings;
    settings.zipCodeField = ZipFieldEdit->text();
    settings.addressField = AddressFieldEdit->text();
    settings.tracking = {BarcodeIdEdit->text(), ServiceTypeEdit->text(), MailerIdEdit->text(), SerialEdit->text()};
    // A shorter serial number is the same number with leading zeros.
    const int length = imbSerialLength(settings.tracking.mailerIdentifier);
    // Padding is applied only when a length is known and a serial was typed. With a length of 6,
    // "42" becomes "000042", and an empty serial stays empty.
    if (length > 0 && !settings.tracking.serialNumber.isEmpty())
        settings.tracking.serialNumber = settings.tracking.serialNumber.rightJustified(length, QLatin1Char('0'));
    return settings;
}

void TIMbSettings::OKButtonClick()
{
    const ImbSettings settings = chosenSettings();
    // The ZIP code field is the only one required here, and it gets focus so it can be typed
    // straight away; an empty address field passes.
    if (settings.zipCodeField.isEmpty()) {
        platform::ShowInformation(QStringLiteral("Please enter the field that holds the ZIP code."));
        ZipFieldEdit->setFocus();
        return;
    }
    // imbTrackingError judges the padded values from chosenSettings. Its message is shown, and the
    // dialog stays open with what was typed.
    if (const std::optional<QString> error = imbTrackingError(settings.tracking)) {
        platform::ShowInformation(*error);
        return;
    }
    accept();
}

std::optional<ImbSettings> runIntelligentMailDialog(QWidget* parent, const ImbSettings& settings)
{
    // The dialog lives on the stack, so chosenSettings is read after exec returns and before the
    // dialog is destroyed.
    TIMbSettings dialog(settings, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.chosenSettings();
}

// The real dialog serves every set of object dialogs that has no other.
std::optional<ImbSettings> ObjectDialogs::editIntelligentMail(const ImbSettings& settings)
{
    // activeWindow may be null, and the dialog then opens without a parent.
    return runIntelligentMailDialog(QApplication::activeWindow(), settings);
}

}  // namespace layout
