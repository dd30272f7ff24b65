/*
 * Builds the Page Settings dialog, whose spin boxes show twips as inches, and keeps the paper list
 * and the size boxes in step. Choosing a listed paper writes its size into the boxes in the
 * current orientation. Editing either size box reselects whichever listed paper matches, in either
 * orientation, or Custom when none does. layout() turns the boxes back into whole twips over a
 * copy of the layout the dialog was given, and accept() lets the dialog close only when
 * layoutProblem finds nothing wrong.
 */
#include "letters/LetterPageDialog.h"

#include "platform/ui/DialogHelpers.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <cmath>

namespace letters {
namespace {

struct Paper {
    const char* name;
    // At 1440 twips per inch, 12240 by 15840 is 8.5 by 11 inches.
    int width;  // twips, portrait
    int height;
};

constexpr std::array<Paper, 6> kPapers = {{
    {"Letter (8.5 x 11 in)", 12240, 15840},
    {"Legal (8.5 x 14 in)", 12240, 20160},
    {"Executive (7.25 x 10.5 in)", 10440, 15120},
    {"A4 (210 x 297 mm)", 11906, 16838},
    {"A5 (148 x 210 mm)", 8391, 11906},
    {"B5 (182 x 257 mm)", 10318, 14570},
}};

// Rounds to the nearest twip, so 8.5 inches gives 12240 and 8.4999 inches gives 12239.
int twips(const QDoubleSpinBox* inches)
{
    return int(std::lround(inches->value() * platform::PageLayoutTwips::kTwipsPerInch));
}

}  // namespace

LetterPageDialog::LetterPageDialog(const platform::PageLayoutTwips& layout, QWidget* parent)
    : QDialog(parent), original_(layout)
{
    setObjectName(QStringLiteral("PageSettingsDialog"));
    setWindowTitle(QStringLiteral("Page Settings"));
    PaperCombo = new QComboBox(this);
    PaperCombo->setObjectName(QStringLiteral("PaperCombo"));
    for (const Paper& paper : kPapers)
        PaperCombo->addItem(QString::fromLatin1(paper.name));
    // Custom sits at index kPapers.size(), the index sizeEdited falls back to when no listed paper
    // matches.
    PaperCombo->addItem(QStringLiteral("Custom"));
    const auto inches = [this](const char* name, int value) {
        auto* edit = new QDoubleSpinBox(this);
        edit->setObjectName(QLatin1String(name));
        edit->setDecimals(3);
        edit->setRange(0, platform::PageLayoutTwips::kMaxPaperTwips / 1440.0);
        edit->setSingleStep(0.125);
        edit->setSuffix(QStringLiteral(" in"));
        // Twips to inches: 12240 gives 8.5. With three decimals shown, a size such as A4's 11906
        // twips reads back as a rounded number of inches.
        edit->setValue(value / 1440.0);
        return edit;
    };
    PaperWidth = inches("PaperWidth", layout.paperWidth);
    PaperHeight = inches("PaperHeight", layout.paperHeight);
    MarginLeft = inches("MarginLeft", layout.marginLeft);
    MarginRight = inches("MarginRight", layout.marginRight);
    MarginTop = inches("MarginTop", layout.marginTop);
    MarginBottom = inches("MarginBottom", layout.marginBottom);
    // The spin boxes are not yet connected, so filling them fires nothing. This call selects the
    // paper that matches the given size once, by hand.
    sizeEdited();

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Paper:"), PaperCombo);
    form->addRow(QStringLiteral("&Width:"), PaperWidth);
    form->addRow(QStringLiteral("&Height:"), PaperHeight);
    form->addRow(QStringLiteral("&Left margin:"), MarginLeft);
    form->addRow(QStringLiteral("&Right margin:"), MarginRight);
    form->addRow(QStringLiteral("&Top margin:"), MarginTop);
    form->addRow(QStringLiteral("&Bottom margin:"), MarginBottom);
    OKButton = platform::makeButton(this, "OKButton", QStringLiteral("OK"),
                                    QStringLiteral("Click here to use this page for the letter"), true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                        QStringLiteral("Click here to keep the page as it was"));
    auto* layoutBox = new QVBoxLayout(this);
    layoutBox->addLayout(form);
    layoutBox->addLayout(platform::makeButtonRow({OKButton, Cancelbutton}, platform::makeMouseHelpButton(this)));

    // activated fires only on a choice the user makes, not on the setCurrentIndex in sizeEdited,
    // so the two handlers do not loop.
    connect(PaperCombo, &QComboBox::activated, this, [this] { paperChosen(); });
    connect(PaperWidth, &QDoubleSpinBox::valueChanged, this, [this] { sizeEdited(); });
    connect(PaperHeight, &QDoubleSpinBox::valueChanged, this, [this] { sizeEdited(); });
    connect(OKButton, &QPushButton::clicked, this, &LetterPageDialog::accept);
    connect(Cancelbutton, &QPushButton::clicked, this, &QDialog::reject);
}

void LetterPageDialog::paperChosen()
{
    const int index = PaperCombo->currentIndex();
    // When Custom (or nothing) is chosen, the boxes keep the size they already hold.
    if (index < 0 || index >= int(kPapers.size()))
        return;
    const Paper& paper = kPapers[size_t(index)];
    // Keeps the current orientation. With 11 by 8.5 showing, choosing A4 puts 16838/1440 in Width
    // and 11906/1440 in Height.
    const bool landscape = PaperWidth->value() > PaperHeight->value();
    // Each setValue fires sizeEdited. After the width alone the combo may show Custom for a
    // moment, and after the height it settles on the chosen paper.
    PaperWidth->setValue((landscape ? paper.height : paper.width) / 1440.0);
    PaperHeight->setValue((landscape ? paper.width : paper.height) / 1440.0);
}

void LetterPageDialog::sizeEdited()
{
    const int width = twips(PaperWidth);
    const int height = twips(PaperHeight);
    int chosen = int(kPapers.size());  // Custom
    for (size_t i = 0; i < kPapers.size(); ++i) {
        const Paper& paper = kPapers[i];
        // Matches either way round, so 15840 by 12240 selects Letter. No two listed papers share
        // both dimensions, so at most one matches.
        if ((width == paper.width && height == paper.height) || (width == paper.height && height == paper.width))
            chosen = int(i);
    }
    PaperCombo->setCurrentIndex(chosen);
}

platform::PageLayoutTwips LetterPageDialog::layout() const
{
    // Starting from the original keeps any fields the dialog does not edit.
    platform::PageLayoutTwips layout = original_;
    layout.paperWidth = twips(PaperWidth);
    layout.paperHeight = twips(PaperHeight);
    layout.marginLeft = twips(MarginLeft);
    layout.marginRight = twips(MarginRight);
    layout.marginTop = twips(MarginTop);
    layout.marginBottom = twips(MarginBottom);
    // Equal sides count as portrait.
    layout.landscape = layout.paperWidth > layout.paperHeight;
    return layout;
}

void LetterPageDialog::accept()
{
    // With a problem, its reason is shown and the dialog stays open for another try.
    if (const std::optional<QString> problem = platform::layoutProblem(layout())) {
        platform::ShowInformation(*problem);
        return;
    }
    QDialog::accept();
}

}  // namespace letters
