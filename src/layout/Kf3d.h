#pragma once
// TKFont3DEffects ("Text 3D Effects"): the shadow and highlight of a text
// object and its text colour, shown at once on a sample. The dialog edits
// the sample only; the caller takes effects() on OK.
#include "layout/ObjectDialogs.h"

#include <QDialog>

#include <memory>

class QComboBox;

namespace layout {

class ColorCombo;
class TKPLabel;

class TKFont3DEffects : public QDialog {
    Q_OBJECT

public:
    TKFont3DEffects(const Effects3D& effects, const LayoutFont& font, QWidget* parent = nullptr);
    ~TKFont3DEffects() override;
    Effects3D effects() const;
    const TKPLabel& sample() const { return *sample_; }

    QComboBox* ShadowDirection = nullptr;
    QComboBox* ShadowDepth = nullptr;
    ColorCombo* ShadowColorCombo = nullptr;
    QComboBox* HighlightDirection = nullptr;
    QComboBox* HighLightDepth = nullptr;
    ColorCombo* HighLightColorCombo = nullptr;
    ColorCombo* FontColorCombo = nullptr;
    QWidget* Sample = nullptr;

private:
    void connectControls();
    void changeSample(const std::function<void(Effects3D&)>& change);

    std::unique_ptr<TKPLabel> sample_;
};

}  // namespace layout
