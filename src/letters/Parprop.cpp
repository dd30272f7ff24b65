/*
 * Edits the indents, spacing and line height of the paragraphs at a cursor. The constructor reads
 * the block format at the cursor into values_ in twips, and shown_ keeps a copy of them. fill
 * writes the values to the edits in the chosen unit. Each user edit is parsed straight back into
 * values_ by read. accept reads every edit again and stops at the first bad one. Otherwise apply
 * merges a new block format into the cursor's selection. Text is always shown from the twips, so
 * switching units never piles up rounding.
 */
#include "letters/Parprop.h"

#include "platform/richtext/PageLayoutTwips.h"
#include "platform/richtext/RichTextFormats.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QToolButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <cmath>

namespace letters {
namespace {

// 1440 twips per inch divided by 2.54 centimetres per inch.
constexpr double kTwipsPerCentimetre = 566.929;
constexpr double kLimitTwips = platform::PageLayoutTwips::kMaxPaperTwips;

int twipsOf(double value)
{
    // Rounds to the nearest twip, halves away from zero.
    return int(std::lround(value));
}

std::optional<double> parseNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    // An empty edit counts as 0 rather than as an error.
    if (trimmed.isEmpty())
        return 0.0;
    bool ok = false;
    // Tries the C locale first, so "1.5" is read the same everywhere; then the system locale, so a
    // decimal comma such as "1,5" is also accepted where that locale uses it.
    double value = QLocale::c().toDouble(trimmed, &ok);
    if (!ok)
        value = QLocale::system().toDouble(trimmed, &ok);
    // Infinite or NaN results are refused, as is text neither locale can read.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace

TParagraphPropDlg::TParagraphPropDlg(const QTextCursor& cursor, QWidget* parent)
    : QDialog(parent), cursor_(cursor), values_(valuesAt(cursor)), shown_(values_)
{
    createControls();
    // "Indented by" when the first line starts elsewhere than the others.
    FirstIndentCombo->setCurrentIndex(values_.first != values_.left ? 1 : 0);
    // The first-line edit can only be typed in while "Indented by" is chosen.
    FirstIndent->setEnabled(FirstIndentCombo->currentIndex() == 1);
    fill();
    setHints();
    // textEdited fires only on user typing, not on setText, so fill does not feed back into read.
    connect(LeftIndent, &QLineEdit::textEdited, this, [this] { leftIndentEdited(); });
    // The left indent is left out here because it has its own handler above.
    for (Edit edit : {kFirst, kRight, kBefore, kLineHeight, kAfter})
        connect(edits_[edit], &QLineEdit::textEdited, this, [this, edit] { read(edit); });
    connect(FirstIndentCombo, &QComboBox::activated, this, [this] { firstIndentModeChanged(); });
    // Changing units rewrites every edit from the stored twips: 720 twips shows "0.50" in inches
    // and "1.27" in centimetres.
    connect(ComboBox1, &QComboBox::activated, this, [this] {
        fill();
        setHints();
    });
    connect(OKButton, &QPushButton::clicked, this, &TParagraphPropDlg::accept);
    connect(Cancelbutton, &QPushButton::clicked, this, &TParagraphPropDlg::reject);
}

TParagraphPropDlg::Values TParagraphPropDlg::valuesAt(const QTextCursor& cursor)
{
    const QTextBlockFormat format = cursor.blockFormat();
    Values values;
    values.left = twipsOf(format.leftMargin());
    values.first = values.left + twipsOf(format.textIndent());
    values.right = twipsOf(format.rightMargin());
    values.before = twipsOf(format.topMargin());
    values.after = twipsOf(format.bottomMargin());
    // Proportional and other line-height types leave lineHeight at 0. The dialog then shows 0, and
    // apply keeps the paragraph's own spacing unless that 0 is changed.
    if (format.lineHeightType() == QTextBlockFormat::MinimumHeight
        || format.lineHeightType() == QTextBlockFormat::FixedHeight)
        values.lineHeight = twipsOf(format.lineHeight() * platform::kTwipsPerScaledUnit);
    return values;
}

QString TParagraphPropDlg::indentText(int twips, bool centimetres)
{
    // 720 twips gives "0.50" inches, or 720 × 2.54 / 1440 = "1.27" centimetres.
    const double value = centimetres ? twips * 2.54 / 1440.0 : twips / 1440.0;
    return QString::number(value, 'f', 2);
}

// Twips over 20 gives points: 240 gives "12", 250 (12.5) gives "12", 270 (13.5) gives "14".
QString TParagraphPropDlg::pointsText(int twips)
{
    // Halves go to the even neighbour (the default rounding mode).
    return QString::number(qint64(std::nearbyint(twips / 1440.0 * 72.0)));
}

void TParagraphPropDlg::createControls()
{
    setObjectName(QStringLiteral("ParagraphPropDlg"));
    setWindowTitle(QStringLiteral("Paragraph Properties"));
    // Each edit is parented to the dialog and named so that it can be found by object name.
    const auto edit = [this](const char* name) {
        auto* made = new QLineEdit(this);
        made->setObjectName(QLatin1String(name));
        return made;
    };
    // edits_ is indexed by Edit and holds the same widgets as the named members, so loops and
    // named access stay in step.
    edits_[kFirst] = FirstIndent = edit("FirstIndent");
    edits_[kLeft] = LeftIndent = edit("LeftIndent");
    edits_[kRight] = RightIndent = edit("RightIndent");
    edits_[kBefore] = SpaceBeforePts = edit("SpaceBeforePts");
    edits_[kLineHeight] = LineHeightPts = edit("LineHeightPts");
    edits_[kAfter] = SpaceAfterPts = edit("SpaceAfterPts");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Inch"), QStringLiteral("Cm")});
    FirstIndentCombo = new QComboBox(this);
    FirstIndentCombo->setObjectName(QStringLiteral("FirstIndentCombo"));
    FirstIndentCombo->addItems({QStringLiteral("Same as Left Indent"), QStringLiteral("Indented by")});

    auto* grid = new QGridLayout;
    // The label is made the control's buddy, so its mnemonic moves focus to the control.
    const auto labelled = [&](int row, int column, const QString& caption, QWidget* control) {
        auto* label = new QLabel(caption, this);
        label->setBuddy(control);
        grid->addWidget(label, row, column);
        grid->addWidget(control, row, column + 1);
    };
    labelled(0, 0, QStringLiteral("Left Indent"), LeftIndent);
    labelled(1, 0, QStringLiteral("Right Indent"), RightIndent);
    labelled(2, 0, QStringLiteral("First Indent"), FirstIndent);
    // The mode combo spans two columns to the right of the First Indent edit.
    grid->addWidget(FirstIndentCombo, 2, 2, 1, 2);
    labelled(0, 2, QStringLiteral("Units"), ComboBox1);
    labelled(0, 4, QStringLiteral("Space before (pts)"), SpaceBeforePts);
    labelled(1, 4, QStringLiteral("Line Height (pts)"), LineHeightPts);
    labelled(2, 4, QStringLiteral("Space after (pts)"), SpaceAfterPts);

    OKButton = platform::makeButton(this, "OKButton", QStringLiteral("OK"),
                                    QStringLiteral("Click here to apply these settings to the paragraph"), true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                        QStringLiteral("Click here to close without changing the paragraph"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(platform::makeButtonRow({OKButton, Cancelbutton}, platform::makeMouseHelpButton(this)));
    platform::finishToolDialog(this);
}

bool TParagraphPropDlg::centimetres() const
{
    // Index 1 is "Cm".
    return ComboBox1->currentIndex() == 1;
}

int& TParagraphPropDlg::valueOf(Edit edit)
{
    // Maps an Edit to its field. kAfter, and kEditCount (which names no edit), both fall through
    // to after.
    switch (edit) {
    case kFirst: return values_.first;
    case kLeft: return values_.left;
    case kRight: return values_.right;
    case kBefore: return values_.before;
    case kLineHeight: return values_.lineHeight;
    case kAfter:
    case kEditCount: break;
    }
    return values_.after;
}

void TParagraphPropDlg::fill()
{
    for (Edit edit : {kFirst, kLeft, kRight})
        edits_[edit]->setText(indentText(valueOf(edit), centimetres()));
    for (Edit edit : {kBefore, kLineHeight, kAfter})
        edits_[edit]->setText(pointsText(valueOf(edit)));
}

void TParagraphPropDlg::setHints()
{
    // The indent tooltips are rebuilt on each unit change so that they name the unit in use.
    const QString unit = centimetres() ? QStringLiteral("centimeters") : QStringLiteral("inches");
    LeftIndent->setToolTip(QStringLiteral("Specify left indent for the paragraph in ") + unit);
    RightIndent->setToolTip(QStringLiteral("Specify right indent for the paragraph in ") + unit);
    FirstIndent->setToolTip(QStringLiteral("Specify first line indent for the paragraph in ") + unit);
    ComboBox1->setToolTip(QStringLiteral("Change unit of measurement to inches or centimeters"));
    FirstIndentCombo->setToolTip(QStringLiteral("Specify special handling for first line indent"));
    SpaceBeforePts->setToolTip(QStringLiteral("Specify spacing before paragraph in points (1 point=1/72 inch)"));
    SpaceAfterPts->setToolTip(QStringLiteral("Specify spacing after paragraph in points (1 point=1/72 inch)"));
    LineHeightPts->setToolTip(
        QStringLiteral("Specify spacing between lines of paragraph in points (1 point=1/72 inch)"));
}

// Parses the text, converts it to twips, checks it and stores it. Indents use inches or
// centimetres, so "0.5" inches gives 720. Spacing uses points, so "12" gives 12 / 72 × 1440 = 240.
// A refused text leaves the last valid value in place.
std::optional<QString> TParagraphPropDlg::read(Edit edit)
{
    const QString text = edits_[edit]->text();
    const std::optional<double> number = parseNumber(text);
    const bool indent = edit == kFirst || edit == kLeft || edit == kRight;
    double twips = 0;
    if (number)
        twips = indent ? *number * (centimetres() ? kTwipsPerCentimetre : 1440.0) : *number / 72.0 * 1440.0;
    // Spacing cannot be negative; nothing may reach past the largest page.
    if (!number || std::abs(twips) > kLimitTwips || (!indent && twips < 0))
        return QStringLiteral("'%1' is not a valid number here.").arg(text);
    // Only a value that passed the checks reaches values_.
    valueOf(edit) = twipsOf(twips);
    return std::nullopt;
}

void TParagraphPropDlg::leftIndentEdited()
{
    read(kLeft);
    // In "Same as Left Indent" mode the first-line edit copies the left indent's text and value as
    // it is typed.
    if (FirstIndentCombo->currentIndex() == 0) {
        FirstIndent->setText(LeftIndent->text());
        read(kFirst);
    }
}

void TParagraphPropDlg::firstIndentModeChanged()
{
    const bool indented = FirstIndentCombo->currentIndex() == 1;
    // Going back to "Same" copies the left indent. Switching to "Indented by" keeps the current
    // text, so the user starts from the left indent.
    if (!indented) {
        FirstIndent->setText(LeftIndent->text());
        values_.first = values_.left;
    }
    FirstIndent->setEnabled(indented);
}

void TParagraphPropDlg::accept()
{
    // Reads in enum order. The first edit that fails is reported, focused and selected, and
    // nothing is applied.
    for (int edit = 0; edit < kEditCount; ++edit) {
        if (const std::optional<QString> problem = read(Edit(edit))) {
            platform::showError(*problem);
            edits_[size_t(edit)]->setFocus();
            edits_[size_t(edit)]->selectAll();
            return;
        }
    }
    // Makes sure the first line starts with the others in "Same" mode, whatever the disabled edit
    // holds.
    if (FirstIndentCombo->currentIndex() == 0)
        values_.first = values_.left;
    apply();
    // The dialog closes only after the format has been merged.
    QDialog::accept();
}

void TParagraphPropDlg::apply()
{
    // A fresh format holds only the properties set below, so merging leaves the paragraphs' other
    // properties, such as alignment, as they were.
    QTextBlockFormat format;
    format.setTopMargin(values_.before);
    // The line height is left out of the merge when the value shown has not changed, which keeps
    // multiple or exact spacing.
    if (values_.lineHeight != shown_.lineHeight) {
        if (values_.lineHeight == 0)
            format.setLineHeight(0, QTextBlockFormat::SingleHeight);
        else
            format.setLineHeight(values_.lineHeight / platform::kTwipsPerScaledUnit, QTextBlockFormat::MinimumHeight);
    }
    format.setBottomMargin(values_.after);
    // Stored relative to the left indent: first 360 with left 720 gives a text indent of -360.
    format.setTextIndent(values_.first - values_.left);
    format.setLeftMargin(values_.left);
    format.setRightMargin(values_.right);
    // mergeBlockFormat applies the format to every block the selection touches.
    cursor_.mergeBlockFormat(format);
}

}  // namespace letters
