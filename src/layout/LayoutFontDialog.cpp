/*
 * Edits a LayoutFont with a font combo, a size spin box, four style boxes, a colour combo and a
 * live sample. The constructor fills the controls from the font and keeps it as original_. Every
 * change calls showSample, which rebuilds the font through font() and draws the sample with it.
 * font() starts from the original and overwrites the name only once the user has picked one, and
 * the size only when it differs, so a font that is not installed keeps its stored name.
 */
#include "layout/LayoutFontDialog.h"

#include "layout/ColorCombo.h"
#include "layout/DialogParts.h"
#include "layout/ScreenFont.h"
#include "platform/ui/WhatsThis.h"

#include <QCheckBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace layout {

namespace {

QCheckBox* styleBox(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setChecked(checked);
    return box;
}

}  // namespace

TKFontDialog::TKFontDialog(const LayoutFont& font, QWidget* parent) : QDialog(parent), original_(font)
{
    setObjectName(QStringLiteral("FontDialog"));
    setWindowTitle(QStringLiteral("Font"));
    FontName = new QFontComboBox(this);
    FontName->setObjectName(QStringLiteral("FontName"));
    // This runs before currentFontChanged is connected, so showing the stored font does not count
    // as the user choosing a name.
    FontName->setCurrentFont(ScreenFont::get(font).font());
    platform::setWhatsThisText(FontName, QStringLiteral("The typeface"));
    FontSize = new QSpinBox(this);
    FontSize->setObjectName(QStringLiteral("FontSize"));
    // The spin box clamps a stored size outside 1..999 into that range.
    FontSize->setRange(1, 999);
    FontSize->setValue(font.size());
    platform::setWhatsThisText(FontSize, QStringLiteral("The size in points"));
    Bold = styleBox(this, "Bold", QStringLiteral("&Bold"), font.bold);
    Italic = styleBox(this, "Italic", QStringLiteral("&Italic"), font.italic);
    Underline = styleBox(this, "Underline", QStringLiteral("&Underline"), font.underline);
    StrikeOut = styleBox(this, "StrikeOut", QStringLiteral("Stri&keout"), font.strikeOut);
    FontColor = new ColorCombo(this);
    FontColor->setObjectName(QStringLiteral("FontColor"));
    FontColor->setColor(font.color);
    platform::setWhatsThisText(FontColor, QStringLiteral("The colour of the text"));
    Sample = new QLabel(QStringLiteral("AaBbYyZz"), this);
    Sample->setObjectName(QStringLiteral("Sample"));
    Sample->setAlignment(Qt::AlignCenter);
    Sample->setMinimumHeight(60);
    Sample->setAutoFillBackground(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Font"), FontName);
    form->addRow(QStringLiteral("&Size"), FontSize);
    form->addRow(QStringLiteral("&Color"), FontColor);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    for (QCheckBox* box : {Bold, Italic, Underline, StrikeOut}) {
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &TKFontDialog::showSample);
    }
    layout->addWidget(Sample);
    addDialogButtons(this, layout, 0);
    // nameChosen_ is set only by this handler, so it is false until the user changes the font.
    connect(FontName, &QFontComboBox::currentFontChanged, this, [this] {
        nameChosen_ = true;
        showSample();
    });
    connect(FontSize, &QSpinBox::valueChanged, this, &TKFontDialog::showSample);
    connect(FontColor, &ColorCombo::currentIndexChanged, this, &TKFontDialog::showSample);
    // Runs once all controls exist, because font() reads every one of them.
    showSample();
    finishObjectDialog(this, 360, 300);
}

LayoutFont TKFontDialog::font() const
{
    LayoutFont font = original_;
    if (nameChosen_)
        font.name = FontName->currentFont().family();
    // Compared with the stored size rather than always set, so an untouched spin box leaves the
    // size as it was read.
    if (FontSize->value() != original_.size())
        font.setSize(FontSize->value());
    // Styles and colour have no such guard: they are always taken from the controls.
    font.bold = Bold->isChecked();
    font.italic = Italic->isChecked();
    font.underline = Underline->isChecked();
    font.strikeOut = StrikeOut->isChecked();
    font.color = FontColor->color();
    return font;
}

void TKFontDialog::showSample()
{
    const LayoutFont chosen = font();
    Sample->setFont(ScreenFont::get(chosen).font());
    QPalette palette = Sample->palette();
    // A fixed white background is used, with autoFillBackground set above, so the chosen text
    // colour is seen against the same ground every time.
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, toQColor(chosen.color));
    Sample->setPalette(palette);
}

}  // namespace layout
