/*
 * Edits the widths that new address files give their adjustable fields, with one three-digit box
 * per field laid out in two columns. The constructor fills the boxes from
 * data::currentNewFieldLengths() and records each shown value in remembered_. When a box loses
 * focus, the event filter checks it and puts the remembered value back if its text is not a width
 * from kMinimumWidth to kMaximumWidth. Ok writes the boxes into that same shared lengths object,
 * and also into the settings file when the checkbox is ticked. Defaults resets the shared object
 * and reloads the boxes and remembered_ from it.
 */
#include "app/TSpecifyFieldLengths.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

#include "platform/ui/DialogHelpers.h"
#include "platform/help/Help.h"
#include "platform/system/SettingsFile.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WhatsThis.h"

namespace app {

namespace {

constexpr int kHelpContext = 2097;
constexpr int kBoxesPerColumn = 9;

// The adjustable fields in the order their boxes are shown, down the first
// column, then the second.
constexpr std::array<data::LengthField, data::kAdjustableFieldCount> kBoxOrder = [] {
    std::array<data::LengthField, data::kAdjustableFieldCount> order{};
    // Each adjustable field goes to the slot given by its lengthBoxPosition, so the positions must
    // cover 0 to kAdjustableFieldCount - 1 exactly once each. Fields marked kFixedWidth get no box
    // and are skipped.
    for (const data::AddressFieldDef& def : data::kAddressFields)
        if (def.lengthField != data::kFixedWidth)
            order[static_cast<size_t>(def.lengthBoxPosition)] = static_cast<data::LengthField>(def.lengthField);
    return order;
}();

// The width a box holds, or nothing when its text is not a width from 10 to 80.
std::optional<int> boxWidth(const QLineEdit* box)
{
    bool ok = false;
    // Surrounding spaces are ignored: " 25 " gives 25, while "9", "81", an empty box or "2a" give
    // nothing.
    const int width = box->text().trimmed().toInt(&ok);
    if (!ok || width < TSpecifyFieldLengths::kMinimumWidth || width > TSpecifyFieldLengths::kMaximumWidth)
        return std::nullopt;
    return width;
}

}  // namespace

TSpecifyFieldLengths::TSpecifyFieldLengths(QWidget* parent) : QDialog(parent)
{
    createControls();
    layOutControls();
    connectControls();
    showLengths(data::currentNewFieldLengths());
    platform::finishToolDialog(this);
}

void TSpecifyFieldLengths::createControls()
{
    setObjectName(QStringLiteral("SpecifyFieldLengths"));
    setWindowTitle(QStringLiteral("Specify Field Lengths"));

    // Created in the order shown, which is the order Tab moves in.
    for (const data::LengthField field : kBoxOrder) {
        // boxes_, captions_ and remembered_ are indexed by the field's enum value, not by the
        // box's place on screen; kBoxOrder maps one to the other.
        const size_t index = static_cast<size_t>(field);
        auto* box = new QLineEdit(this);
        box->setObjectName(data::newFieldLengthKey(field));
        // Three digits hold any width up to the maximum of 80.
        box->setMaxLength(3);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
        // The dialog receives each box's focus-out events in eventFilter, where the leave-box rule
        // is applied.
        box->installEventFilter(this);
        platform::enterMovesFocus(box);
        const QString label = QLatin1String(data::adjustableField(field).lengthCaption);
        platform::setWhatsThisText(box, QStringLiteral("The number of characters the field \"") + label
                                        + QStringLiteral("\" holds in new address files (10 to 80)"));
        auto* caption = new QLabel(label, this);
        caption->setObjectName(QStringLiteral("Label") + data::newFieldLengthKey(field));
        caption->setBuddy(box);
        boxes_[index] = box;
        captions_[index] = caption;
    }

    NoteLabel = new QLabel(
        QStringLiteral("NOTE: Minimum size = 10 characters                  Maximum size = 80 characters"), this);
    NoteLabel->setObjectName(QStringLiteral("NoteLabel"));
    NoteLabel->setTextFormat(Qt::PlainText);

    UseForAllCheckBox = new QCheckBox(QStringLiteral("Use these settings for all new databases"), this);
    UseForAllCheckBox->setObjectName(QStringLiteral("UseForAllCheckBox"));
    platform::setWhatsThisText(UseForAllCheckBox,
                           QStringLiteral("Check this to keep these lengths for every new database from now on. "
                                          "Unchecked, they hold only for the databases you create now"));

    OkButton = platform::makeButton(this, "OkButton", QStringLiteral("Ok"),
                          QStringLiteral("Click here to use these field lengths"), true);
    HelpButton = platform::makeButton(this, "HelpButton", QStringLiteral("Help"),
                            QStringLiteral("Click here for help on field lengths"));
    CancelButton = platform::makeButton(this, "CancelButton", QStringLiteral("Cancel"),
                              QStringLiteral("Click here to close without changing the field lengths"));
    DefaultsButton = platform::makeButton(this, "DefaultsButton", QStringLiteral("Defaults"),
                                QStringLiteral("Click here to show the standard field lengths"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

void TSpecifyFieldLengths::layOutControls()
{
    auto* grid = new QGridLayout;
    for (size_t i = 0; i < kBoxOrder.size(); ++i) {
        const size_t field = static_cast<size_t>(kBoxOrder[i]);
        // Slot i goes to row i % 9, with its caption in column i / 9 * 3 and its box in the next
        // column. For example, slot 10 lands in row 1, with the caption in column 3 and the box in
        // column 4. Column 2 stays empty and serves as the gap between the two columns.
        const int row = static_cast<int>(i) % kBoxesPerColumn;
        const int column = static_cast<int>(i) / kBoxesPerColumn * 3;
        grid->addWidget(captions_[field], row, column);
        grid->addWidget(boxes_[field], row, column + 1);
    }
    grid->setColumnMinimumWidth(2, 24);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(NoteLabel);
    layout->addWidget(UseForAllCheckBox);
    layout->addLayout(platform::makeButtonRow({OkButton, HelpButton, CancelButton, DefaultsButton}, MouseHelpButton));
}

void TSpecifyFieldLengths::connectControls()
{
    connect(OkButton, &QPushButton::clicked, this, &TSpecifyFieldLengths::OkButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, &TSpecifyFieldLengths::HelpButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSpecifyFieldLengths::reject);
    connect(DefaultsButton, &QPushButton::clicked, this, &TSpecifyFieldLengths::DefaultsButtonClick);
}

bool TSpecifyFieldLengths::eventFilter(QObject* watched, QEvent* event)
{
    // Only a box's focus-out triggers the check. Nothing is swallowed here: after the check, every
    // event goes on to QDialog::eventFilter.
    if (event->type() == QEvent::FocusOut) {
        for (size_t i = 0; i < boxes_.size(); ++i) {
            if (boxes_[i] == watched)
                CheckBox(i);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSpecifyFieldLengths::showLengths(const data::NewFieldLengths& lengths)
{
    for (size_t i = 0; i < boxes_.size(); ++i) {
        // remembered_ changes only here, so a box left with bad text goes back to the value loaded
        // at opening or by Defaults. For example, a box showing 30 is changed to 40 and left, then
        // changed to 5 and left; it reads 30 again, not 40.
        remembered_[i] = lengths.widths[i];
        boxes_[i]->setText(QString::number(remembered_[i]));
    }
}

void TSpecifyFieldLengths::CheckBox(size_t field)
{
    if (!boxWidth(boxes_[field]))
        boxes_[field]->setText(QString::number(remembered_[field]));
}

void TSpecifyFieldLengths::OkButtonClick()
{
    data::NewFieldLengths& lengths = data::currentNewFieldLengths();
    for (size_t i = 0; i < boxes_.size(); ++i) {
        // CheckBox also runs here, so a box whose bad text never went through a focus-out is still
        // reset before it is read.
        CheckBox(i);
        // A remembered value that is itself outside 10 to 80 still fails boxWidth, and that
        // field's width is then left as it was.
        if (const std::optional<int> width = boxWidth(boxes_[i]))
            lengths.widths[i] = *width;
    }
    // With the box unticked, the settings file is left alone and the new lengths live only in
    // data::currentNewFieldLengths().
    if (UseForAllCheckBox->isChecked() && !data::WriteNewFieldLengths(lengths)) {
        // The lengths still hold for the files created now; only keeping
        // them failed, and the user should know that.
        platform::ShowInformation(QStringLiteral("Unable to save the field lengths in ") + platform::SettingsFile());
    }
    accept();
}

void TSpecifyFieldLengths::DefaultsButtonClick()
{
    // The widths of this process go back to the defaults at once, whatever
    // button closes the dialog afterwards.
    data::NewFieldLengths& lengths = data::currentNewFieldLengths();
    // showLengths also reloads remembered_, so after Defaults a bad entry falls back to the
    // standard width.
    data::ResetNewFieldLengths(lengths);
    showLengths(lengths);
}

void TSpecifyFieldLengths::HelpButtonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

}  // namespace app
