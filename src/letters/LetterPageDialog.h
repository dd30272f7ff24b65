#pragma once
// LetterPageDialog ("Page Settings"): the paper size and the four margins
// of a letter, in inches. A paper from the list fills in its size; typing a
// size of one's own makes it "Custom". OK refuses a page that cannot be
// used (layoutProblem) with the reason and stays open.
#include "platform/richtext/PageLayoutTwips.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QPushButton;

namespace letters {

class LetterPageDialog : public QDialog {
    Q_OBJECT
public:
    LetterPageDialog(const platform::PageLayoutTwips& layout, QWidget* parent = nullptr);
    // The page the edits describe.
    platform::PageLayoutTwips layout() const;
    void accept() override;

private:
    void paperChosen();
    void sizeEdited();

    platform::PageLayoutTwips original_;
    QComboBox* PaperCombo = nullptr;
    QDoubleSpinBox* PaperWidth = nullptr;
    QDoubleSpinBox* PaperHeight = nullptr;
    QDoubleSpinBox* MarginLeft = nullptr;
    QDoubleSpinBox* MarginRight = nullptr;
    QDoubleSpinBox* MarginTop = nullptr;
    QDoubleSpinBox* MarginBottom = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
};

}  // namespace letters
