#pragma once
// TSelectSpecificLabels: the dialog "Labels Print" shown before each label
// run. A picture of the sheet at one fifth of its size shows the positions
// to print on in red; a click toggles one, All and None set or clear every
// position of the sheet (the positions beyond it keep their values). The
// user also chooses how many labels each record gets (1 to 99; hidden for a
// presorted run, which makes one) and the printer, which is selected at
// once. Ok with no position chosen says "You must select at least one card
// to print" and stays open.
// Requires: a QApplication exists.
#include "labels/core/LabelPrinter.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace labels {

class TSelectSpecificLabels : public QDialog {
    Q_OBJECT
public:
    TSelectSpecificLabels(const LabelSheet& sheet, std::vector<bool> selected, bool presort,
                          QWidget* parent = nullptr);

    const std::vector<bool>& selectedPositions() const { return selected_; }
    int copiesPerRecord() const;

    // The sheet picture's rectangle of a position, in the picture's pixels.
    QRect positionRect(int row, int column) const;
    void togglePositionAt(const QPoint& point);

private:
    void SelectAllClick(bool on);
    void OKbuttonClick();

    LabelSheet sheet_;
    std::vector<bool> selected_;
    double scale_;  // picture pixels per inch

    QWidget* PaintBox1 = nullptr;
    QLabel* NumberOfCaption = nullptr;
    QSpinBox* NumberOfEach = nullptr;
    QComboBox* PrinterCombo = nullptr;
};

}  // namespace labels
