/*
 * Builds the Counter dialog: spin boxes for the starting number, the repeat count and the
 * leading-zero digits, and edits for the text before and after. The controls are filled from the
 * given CounterSettings, and settings() reads them back into a new one, so a stored value comes
 * back unchanged only when it lies within its spin box's range.
 */
#include "layout/Kgetctr.h"

#include "layout/DialogParts.h"
#include "platform/ui/WhatsThis.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace layout {

namespace {

// Creates a named spin box limited to minimum..maximum; QSpinBox clamps any value set later into
// that range.
QSpinBox* spinBox(QWidget* parent, const char* name, int minimum, int maximum, const QString& help)
{
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    platform::setWhatsThisText(box, help);
    return box;
}

}  // namespace

TGetCounter::TGetCounter(const CounterSettings& settings, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("GetCounter"));
    setWindowTitle(QStringLiteral("Counter"));
    // The full 32-bit range, so any stored start, negative ones included, is shown unchanged.
    StartingNumber = spinBox(this, "StartingNumber", std::numeric_limits<qint32>::min(),
                             std::numeric_limits<qint32>::max(), QStringLiteral("The number of the first label"));
    RepeatFor = spinBox(this, "RepeatFor", 1, 999, QStringLiteral("How many labels show each number"));
    LeadingZeros = spinBox(this, "LeadingZeros", 0, 9,
                           QStringLiteral("The number is filled with zeros at the left to this many digits"));
    TextBefore = new QLineEdit(settings.textBefore, this);
    TextBefore->setObjectName(QStringLiteral("TextBefore"));
    platform::setWhatsThisText(TextBefore, QStringLiteral("Text shown before the number"));
    TextAfter = new QLineEdit(settings.textAfter, this);
    TextAfter->setObjectName(QStringLiteral("TextAfter"));
    platform::setWhatsThisText(TextAfter, QStringLiteral("Text shown after the number"));
    // Values are set after setRange, so a stored repeat count of 0 shows as 1 and a leading-zero
    // count of 12 shows as 9.
    StartingNumber->setValue(settings.startingNumber);
    RepeatFor->setValue(settings.repeatEach);
    LeadingZeros->setValue(settings.leadingZeros);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Starting Number"), StartingNumber);
    form->addRow(QStringLiteral("Repeat number for #of  labels?"), RepeatFor);
    form->addRow(QStringLiteral("Text  before"), TextBefore);
    form->addRow(QStringLiteral("Text after"), TextAfter);
    auto* zeros = new QHBoxLayout;
    zeros->addWidget(LeadingZeros);
    zeros->addWidget(new QLabel(QStringLiteral("digits"), this));
    zeros->addStretch();
    // The digit count shares a row with its "digits" label, and the stretch keeps the spin box at
    // its natural width.
    form->addRow(QStringLiteral("Leading zeros to "), zeros);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    addDialogButtons(this, layout, 40006);
    finishObjectDialog(this, 304, 247);
}

CounterSettings TGetCounter::settings() const
{
    CounterSettings settings;
    settings.startingNumber = StartingNumber->value();
    settings.repeatEach = RepeatFor->value();
    settings.textBefore = TextBefore->text();
    settings.textAfter = TextAfter->text();
    settings.leadingZeros = LeadingZeros->value();
    return settings;
}

}  // namespace layout
