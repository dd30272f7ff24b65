/*
 * Builds the hand-typed sheet layout dialog and the length edits it uses. The constructor fills
 * each field from the given setup in inches. Leaving a label width or height field raises the
 * matching pitch, choosing a paper fills the paper size, and switching units converts every length
 * edit in place. On Ok, valuesTaken converts the shown values back to inches rounded to 0.001, and
 * validate checks them against fixed limits and then sheetProblem and lengthProblem. Only a setup
 * with no fault replaces the stored one and accepts the dialog.
 */
#include "labels/TLabelEdit.h"

#include "platform/help/Help.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace labels {
namespace {

constexpr int kHelpContext = 1050;
constexpr double kMillimetresPerInch = 25.4;
// The reciprocal of kMillimetresPerInch, so converting inches to millimetres and back returns the
// value up to floating-point error.
constexpr double kInchesPerMillimetre = 0.039370078740157480314;

// Paper presets in inches, in the same order as the paper combo box, so an item index is also an
// index into kPapers; a width of 0 marks a user-defined entry.
struct PaperEntry {
    const char* text;
    const char* code;
    double width;  // inches
    double height;
};
// "Other" sizes change neither width nor height.
constexpr PaperEntry kPapers[] = {
    {"Letter (8.5 x 11\")", "LTR", 8.5, 11.0},
    {"Letter Landscape (11 x 8.5\")", "LTRL", 11.0, 8.5},
    {"A4 (210 x 297mm)", "A4", 8.27, 11.69},
    {"A4 Landscape ( 297 x 210mm)", "A4L", 11.69, 8.27},
    {"A5 (148 x 210mm)", "A5", 5.82, 8.27},
    {"Other Portrait (User Defined)", "USERP", 0, 0},
    {"Other Landscape (User Defined)", "USERL", 0, 0},
};

struct ShapeEntry {
    const char* text;
    const char* code;
};
// Order matches the shape combo box: index 0 is RR, 1 is SR and 2 is EL, which the constructor and
// valuesTaken both rely on.
constexpr ShapeEntry kShapes[] = {
    {"Rectangular with Rounded Edges", "RR"},
    {"Rectangular", "SR"},
    {"Round", "EL"},
};

// Rounds half away from zero at the third decimal: 2.6378 becomes 2637.8, rounds to 2638 and gives
// 2.638.
double roundedToThousandths(double value)
{
    return std::round(value * 1000.0) / 1000.0;
}

}  // namespace

// ---------------------------------------------------------------------------

LengthEdit::LengthEdit(QWidget* parent) : QLineEdit(parent)
{
    // Decimal numbers: up to three digits before the point, three after.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}([.,]\\d{0,3})?")), this));
    connect(this, &QLineEdit::textEdited, this, [this](const QString& typed) {
        QString number = typed;
        number.replace(QLatin1Char(','), QLatin1Char('.'));
        value_ = number.toDouble();
    });
    // On leaving the field the text is rewritten from value_ with the current decimals, so 2.5
    // typed in inches shows as 2.500.
    connect(this, &QLineEdit::editingFinished, this, [this] { showValue(); });
    platform::enterMovesFocus(this);
}

void LengthEdit::setValue(double value)
{
    value_ = value;
    showValue();
}

void LengthEdit::setDecimals(int decimals)
{
    decimals_ = decimals;
    showValue();
}

void LengthEdit::showValue()
{
    setText(QString::number(value_, 'f', decimals_));
}

// ---------------------------------------------------------------------------

TLabelEdit::TLabelEdit(const LabelSetup& setup, QWidget* parent) : QDialog(parent), setup_(setup)
{
    createControls();
    elblwidth->setValue(setup.labelWidth);
    elblHeight->setValue(setup.labelHeight);
    eHorizPitch->setValue(setup.horizPitch);
    eVertPitch->setValue(setup.vertPitch);
    eleftmarg->setValue(setup.leftMargin);
    etopmarg->setValue(setup.topMargin);
    esheetwidth->setValue(setup.sheetWidth);
    esheetdepth->setValue(setup.sheetDepth);
    // A count beyond the spin's range is shown as it is, not cut.
    enbracross->setMaximum(std::max(10, setup.across));
    enbracross->setValue(setup.across);
    enbrdown->setMaximum(std::max(30, setup.down));
    enbrdown->setValue(setup.down);
    // Any shape other than RR or SR, including an empty code, selects Round (index 2).
    const QString shape = setup.shape.trimmed().toUpper();
    eLabelShape->setCurrentIndex(shape == QLatin1String("RR") ? 0 : shape == QLatin1String("SR") ? 1 : 2);
}

void TLabelEdit::createControls()
{
    setObjectName(QStringLiteral("LabelEdit"));
    const auto length = [this](const char* name) {
        auto* edit = new LengthEdit(this);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    const auto spin = [this](const char* name, int maximum) {
        auto* edit = new QSpinBox(this);
        edit->setObjectName(QLatin1String(name));
        // Counts start at 1; QSpinBox clamps a value set below that to 1.
        edit->setRange(1, maximum);
        return edit;
    };
    Inchesbutton = new QRadioButton(QStringLiteral("Use &Inches"), this);
    Inchesbutton->setObjectName(QStringLiteral("Inchesbutton"));
    Inchesbutton->setChecked(true);
    MMButton = new QRadioButton(QStringLiteral("Use &Millimeters"), this);
    MMButton->setObjectName(QStringLiteral("MMButton"));
    elblwidth = length("elblwidth");
    elblHeight = length("elblHeight");
    eHorizPitch = length("eHorizPitch");
    eVertPitch = length("eVertPitch");
    enbracross = spin("enbracross", 10);
    enbrdown = spin("enbrdown", 30);
    eleftmarg = length("eleftmarg");
    etopmarg = length("etopmarg");
    epapersize = new QComboBox(this);
    epapersize->setObjectName(QStringLiteral("epapersize"));
    for (const PaperEntry& paper : kPapers)
        epapersize->addItem(QString::fromUtf8(paper.text));
    // No paper is selected at first, so valuesTaken keeps the setup's stored paper code until the
    // user picks one.
    epapersize->setCurrentIndex(-1);
    esheetwidth = length("esheetwidth");
    esheetdepth = length("esheetdepth");
    eLabelShape = new QComboBox(this);
    eLabelShape->setObjectName(QStringLiteral("eLabelShape"));
    for (const ShapeEntry& shape : kShapes)
        eLabelShape->addItem(QLatin1String(shape.text));
    OKButton = platform::makeButton(this, "OKButton", QStringLiteral("Ok"),
                                    QStringLiteral("Click here to take these values."), true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                        QStringLiteral("Click here to close this window without changing the layout."));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                      QStringLiteral("Click here for help on typing a label layout."));

    // Only MMButton is connected: checking Inches unchecks it, and that reaches setMillimetres
    // with false.
    connect(MMButton, &QRadioButton::toggled, this, [this](bool on) { setMillimetres(on); });
    connect(elblwidth, &QLineEdit::editingFinished, this, [this] { raisePitch(elblwidth, eHorizPitch); });
    connect(elblHeight, &QLineEdit::editingFinished, this, [this] { raisePitch(elblHeight, eVertPitch); });
    // activated fires only on a user choice, so the index of -1 set in code fills no sheet size.
    connect(epapersize, &QComboBox::activated, this, [this](int index) { paperSizeChosen(index); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(Cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
    connect(Helpbutton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });

    auto* grid = new QGridLayout;
    int row = 0;
    // Adds one grid row, with a caption and field in columns 0 and 1 and a second pair in columns
    // 2 and 3 when right is given; row is captured by reference and advances on each call.
    const auto pair = [&](const QString& leftCaption, QWidget* left, const QString& rightCaption, QWidget* right) {
        grid->addWidget(new QLabel(leftCaption, this), row, 0);
        grid->addWidget(left, row, 1);
        if (right) {
            grid->addWidget(new QLabel(rightCaption, this), row, 2);
            grid->addWidget(right, row, 3);
        }
        ++row;
    };
    pair(QStringLiteral("Label Width"), elblwidth, QStringLiteral("Label Height"), elblHeight);
    pair(QStringLiteral("Horizontal Pitch"), eHorizPitch, QStringLiteral("Vertical Pitch"), eVertPitch);
    pair(QStringLiteral("# across"), enbracross, QStringLiteral("# down"), enbrdown);
    pair(QStringLiteral("Left Margin"), eleftmarg, QStringLiteral("Top Margin"), etopmarg);
    pair(QStringLiteral("Paper size"), epapersize, QString(), nullptr);
    pair(QStringLiteral("Paper Width"), esheetwidth, QStringLiteral("Paper Height"), esheetdepth);
    pair(QStringLiteral("Label Shape"), eLabelShape, QString(), nullptr);
    auto* units = new QHBoxLayout;
    units->addWidget(Inchesbutton);
    units->addWidget(MMButton);
    units->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* each : {OKButton, Cancelbutton, Helpbutton})
        buttons->addWidget(each);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(units);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(buttons);
    resize(409, 321);
}

void TLabelEdit::setMillimetres(bool millimetres)
{
    // Ignores a repeated signal, so values are not converted twice in the same direction.
    if (millimetres == millimetres_)
        return;
    millimetres_ = millimetres;
    const double factor = millimetres ? kMillimetresPerInch : kInchesPerMillimetre;
    for (LengthEdit* edit : {elblwidth, elblHeight, eHorizPitch, eVertPitch, eleftmarg, etopmarg, esheetwidth,
                             esheetdepth}) {
        // For example, 2.625 in becomes 66.675 mm and shows as 67; converting back gives 2.625
        // again because value_ was never rounded.
        edit->setDecimals(millimetres ? 0 : 3);
        edit->setValue(edit->value() * factor);
    }
}

void TLabelEdit::paperSizeChosen(int index)
{
    // Out-of-range indexes and the two user-defined entries leave the sheet fields as typed.
    if (index < 0 || index >= int(std::size(kPapers)) || kPapers[index].width == 0)
        return;
    // Presets are stored in inches and are multiplied by 25.4 in millimetre mode, so A4's 8.27
    // shows as 210.
    const double factor = millimetres_ ? kMillimetresPerInch : 1.0;
    esheetwidth->setValue(kPapers[index].width * factor);
    esheetdepth->setValue(kPapers[index].height * factor);
}

void TLabelEdit::raisePitch(LengthEdit* size, LengthEdit* pitch)
{
    // Only ever raises the pitch: a 2.625 label width with a 2.5 pitch makes the pitch 2.625,
    // while a larger pitch is kept.
    if (pitch->value() < size->value())
        pitch->setValue(size->value());
}

double TLabelEdit::inches(const LengthEdit* edit) const
{
    // Millimetres are converted before rounding, so 67 mm is 2.6378 in and is stored as 2.638.
    return roundedToThousandths(millimetres_ ? edit->value() * kInchesPerMillimetre : edit->value());
}

LabelSetup TLabelEdit::valuesTaken() const
{
    // Starting from the stored setup keeps every field this dialog does not edit.
    LabelSetup values = setup_;
    values.across = enbracross->value();
    values.down = enbrdown->value();
    values.labelWidth = static_cast<float>(inches(elblwidth));
    values.labelHeight = static_cast<float>(inches(elblHeight));
    values.horizPitch = static_cast<float>(inches(eHorizPitch));
    values.vertPitch = static_cast<float>(inches(eVertPitch));
    values.leftMargin = static_cast<float>(inches(eleftmarg));
    values.topMargin = static_cast<float>(inches(etopmarg));
    values.sheetWidth = static_cast<float>(inches(esheetwidth));
    values.sheetDepth = static_cast<float>(inches(esheetdepth));
    // The paper code changes only once a paper has been chosen; an "Other" entry stores its USERP
    // or USERL code while the sheet size stays as typed.
    if (const int paper = epapersize->currentIndex(); paper >= 0)
        values.paperSize = QLatin1String(kPapers[paper].code);
    values.shape = QLatin1String(kShapes[std::max(0, eLabelShape->currentIndex())].code);
    return values;
}

std::optional<QString> TLabelEdit::validate(const LabelSetup& values)
{
    // Checks run in this order and the first failure is returned, all compared in inches, so a
    // 0.299 height fails here before any other check.
    if (values.labelHeight < 0.3f)
        return QStringLiteral("Label Height must be at least .3 inches (or 7mm)");
    if (values.labelWidth < 0.5f)
        return QStringLiteral("Label Width must be at least .5 inch (or 13mm)");
    // A pitch is checked only when there are at least two labels in that direction, so a single
    // column or row passes with any pitch.
    if (values.across >= 2 && values.labelWidth > values.horizPitch)
        return QStringLiteral("Horizontal Pitch must be at least = Label Width");
    if (values.down >= 2 && values.labelHeight > values.vertPitch)
        return QStringLiteral("Vertical Pitch must be at least = Label Height");
    if (values.sheetWidth < 0.3f)
        return QStringLiteral("Page Width must be at least .3 inch");
    if (values.sheetDepth < 0.3f)
        return QStringLiteral("Page Height must be at least .3 inches");
    // What the sheet and the table can hold.
    if (const std::optional<QString> sheet = sheetProblem(values.across, values.down))
        return sheet;
    return lengthProblem(values);
}

void TLabelEdit::OKButtonClick()
{
    // The field being left raises its pitch first, as leaving it would.
    if (focusWidget() == elblwidth)
        raisePitch(elblwidth, eHorizPitch);
    else if (focusWidget() == elblHeight)
        raisePitch(elblHeight, eVertPitch);
    // Moving focus off a length edit being typed in emits its editingFinished, so its text is
    // reformatted from value_ before the values are taken.
    eLabelShape->setFocus();
    const LabelSetup values = valuesTaken();
    if (const std::optional<QString> fault = validate(values)) {
        // The dialog stays open with setup_ unchanged, so the user can correct the field and press
        // Ok again.
        platform::ShowInformation(*fault);
        return;
    }
    // setup_ is replaced only after validation passes, so result() holds either the original setup
    // or a valid one.
    setup_ = values;
    accept();
}

}  // namespace labels
