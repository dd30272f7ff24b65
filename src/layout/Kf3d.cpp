/*
 * Builds the Text 3D Effects dialog: lists for the direction and depth of the shadow and the
 * highlight, colour combos for both and for the text, and a sample label painted on white. The
 * dialog owns that label. Every control change copies the label's current Effects3D, sets one
 * field through changeSample and repaints the sample, so effects() returns what the controls now
 * show. The sample panel stretches the label over its whole area, and a stored value that has no
 * list entry stays unchanged until the user picks one.
 */
#include "layout/Kf3d.h"

#include "layout/ColorCombo.h"
#include "layout/DialogParts.h"
#include "layout/Kplabel.h"
#include "platform/ui/WhatsThis.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace layout {

namespace {

// The sample text object, painted on white.
class SamplePanel : public QWidget {
public:
    // Keeps only a reference to the dialog's label; it paints nothing of its own except the white
    // background.
    SamplePanel(TKPLabel& label, QWidget* parent) : QWidget(parent), label_(label)
    {
        setObjectName(QStringLiteral("Sample"));
        setMinimumSize(200, 100);
    }

protected:
    // Each resize gives the label the panel's whole area at origin 0,0, so the sample fills the
    // panel and is laid out in panel coordinates.
    void resizeEvent(QResizeEvent*) override { label_.setBounds(0, 0, width(), height()); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        label_.paint(painter);
    }

private:
    TKPLabel& label_;
};

// Creates a named drop-down with the given entries and help text; index is the stored enum or
// depth value itself, so entry i must mean value i.
QComboBox* listOf(QWidget* parent, const char* name, const QStringList& items, int index, const QString& help)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->addItems(items);
    // A stored value with no entry shows none and stays as it is.
    list->setCurrentIndex(index >= 0 && index < items.size() ? index : -1);
    platform::setWhatsThisText(list, help);
    return list;
}

// The entries "0" to "10", so the list index equals the depth in pixels; a stored depth of 12
// selects nothing.
QStringList depths()
{
    QStringList items;
    for (int depth = 0; depth <= 10; ++depth)
        items.append(QString::number(depth));
    return items;
}

ColorCombo* colorCombo(QWidget* parent, const char* name, TColor color, const QString& help)
{
    auto* combo = new ColorCombo(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setColor(color);
    platform::setWhatsThisText(combo, help);
    return combo;
}

// Puts the caption in column 0 and the control in column 1 of row; the caption gets the control's
// parent so it sits in the same group box.
void addLabelled(QGridLayout* grid, int row, const QString& caption, QWidget* control)
{
    grid->addWidget(new QLabel(caption, control->parentWidget()), row, 0);
    grid->addWidget(control, row, 1);
}

}  // namespace

TKFont3DEffects::TKFont3DEffects(const Effects3D& effects, const LayoutFont& font, QWidget* parent)
    : QDialog(parent), sample_(std::make_unique<TKPLabel>())
{
    setObjectName(QStringLiteral("Font3DEffects"));
    setWindowTitle(QStringLiteral("Text 3D Effects"));
    sample_->setCaption(QStringLiteral("Sample"));
    // The sample starts from the object's own font and effects, so the first paint matches the
    // object being edited.
    sample_->setFont(font);
    sample_->setEffects(effects);

    auto* shadow = new QGroupBox(QStringLiteral("Shadow"), this);
    ShadowDirection = listOf(shadow, "ShadowDirection",
                             {"None", "Right", "Left", "Lower Right", "Lower Left", "Down"},
                             static_cast<int>(effects.directionShadow), QStringLiteral("Where the shadow falls"));
    ShadowDepth = listOf(shadow, "ShadowDepth", depths(), effects.depthShadow,
                         QStringLiteral("How far the shadow falls, in pixels"));
    ShadowColorCombo = colorCombo(shadow, "ShadowColorCombo", effects.colorShadow,
                                  QStringLiteral("The colour of the shadow"));
    auto* shadowGrid = new QGridLayout(shadow);
    addLabelled(shadowGrid, 0, QStringLiteral("Shadow Direction"), ShadowDirection);
    addLabelled(shadowGrid, 1, QStringLiteral("Shadow Depth"), ShadowDepth);
    addLabelled(shadowGrid, 2, QStringLiteral("Shadow Color"), ShadowColorCombo);

    auto* highlight = new QGroupBox(QStringLiteral("Highlight"), this);
    HighlightDirection = listOf(highlight, "HighlightDirection",
                                {"None", "Right", "Left", "Upper Right", "Upper Left", "Up"},
                                static_cast<int>(effects.directionHighlight),
                                QStringLiteral("Where the highlight falls"));
    HighLightDepth = listOf(highlight, "HighLightDepth", depths(), effects.depthHighlight,
                            QStringLiteral("How far the highlight falls, in pixels"));
    HighLightColorCombo = colorCombo(highlight, "HighLightColorCombo", effects.colorHighlight,
                                     QStringLiteral("The colour of the highlight"));
    auto* highlightGrid = new QGridLayout(highlight);
    addLabelled(highlightGrid, 0, QStringLiteral("Highlight Direction"), HighlightDirection);
    addLabelled(highlightGrid, 1, QStringLiteral("Highlight Depth"), HighLightDepth);
    addLabelled(highlightGrid, 2, QStringLiteral("Highlight Color"), HighLightColorCombo);

    FontColorCombo = colorCombo(this, "FontColorCombo", font.color, QStringLiteral("The colour of the text"));
    Sample = new SamplePanel(*sample_, this);

    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(shadow);
    left->addWidget(highlight);
    columns->addLayout(left);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Font Color"), this));
    right->addWidget(FontColorCombo);
    right->addWidget(Sample, 1);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    addDialogButtons(this, layout, 40008);
    // Connected only after every control holds its starting value, so the setCurrentIndex and
    // setColor calls above never reach changeSample.
    connectControls();
    finishObjectDialog(this, 467, 338);
}

TKFont3DEffects::~TKFont3DEffects() = default;

// Works on a copy of the sample's effects and writes it back whole, so each handler changes one
// field and keeps the rest; the panel is then repainted.
void TKFont3DEffects::changeSample(const std::function<void(Effects3D&)>& change)
{
    Effects3D effects = sample_->effects();
    change(effects);
    sample_->setEffects(effects);
    Sample->update();
}

void TKFont3DEffects::connectControls()
{
    // Index -1 means no entry is selected, as for a stored value the list does not hold, and
    // leaves the effect as it was.
    const auto onIndex = [this](QComboBox* list, std::function<void(Effects3D&, int)> apply) {
        connect(list, &QComboBox::currentIndexChanged, this, [this, apply](int index) {
            if (index >= 0)
                changeSample([&](Effects3D& effects) { apply(effects, index); });
        });
    };
    onIndex(ShadowDirection, [](Effects3D& e, int i) { e.directionShadow = static_cast<TShadowDirection>(i); });
    onIndex(ShadowDepth, [](Effects3D& e, int i) { e.depthShadow = i; });
    onIndex(HighlightDirection,
            [](Effects3D& e, int i) { e.directionHighlight = static_cast<THighlightDirection>(i); });
    onIndex(HighLightDepth, [](Effects3D& e, int i) { e.depthHighlight = i; });
    const auto onColor = [this](ColorCombo* combo, std::function<void(Effects3D&, TColor)> apply) {
        // Colour combos react to their index changing but take the colour from the combo itself.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, combo, apply] {
            changeSample([&](Effects3D& effects) { apply(effects, combo->color()); });
        });
    };
    onColor(ShadowColorCombo, [](Effects3D& e, TColor c) { e.colorShadow = c; });
    onColor(HighLightColorCombo, [](Effects3D& e, TColor c) { e.colorHighlight = c; });
    // The text colour goes into Effects3D as fontColor, not into the font given to the sample.
    onColor(FontColorCombo, [](Effects3D& e, TColor c) { e.fontColor = c; });
}

// Read back from the sample, so it holds every change made through the controls, whether or not
// the dialog was accepted.
Effects3D TKFont3DEffects::effects() const
{
    return sample_->effects();
}

}  // namespace layout
