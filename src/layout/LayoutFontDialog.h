#pragma once
// TKFontDialog ("Font"): a layout font's name, size, style and colour in one
// dialog (the toolkit's font dialog has no colour). A font that is not
// installed keeps its stored name unless the user picks another.
#include "layout/LayoutTypes.h"

#include <QDialog>

class QCheckBox;
class QFontComboBox;
class QLabel;
class QSpinBox;

namespace layout {

class ColorCombo;

class TKFontDialog : public QDialog {
    Q_OBJECT

public:
    explicit TKFontDialog(const LayoutFont& font, QWidget* parent = nullptr);
    LayoutFont font() const;

    QFontComboBox* FontName = nullptr;
    QSpinBox* FontSize = nullptr;
    QCheckBox* Bold = nullptr;
    QCheckBox* Italic = nullptr;
    QCheckBox* Underline = nullptr;
    QCheckBox* StrikeOut = nullptr;
    ColorCombo* FontColor = nullptr;
    QLabel* Sample = nullptr;

private:
    void showSample();

    LayoutFont original_;
    bool nameChosen_ = false;
};

}  // namespace layout
