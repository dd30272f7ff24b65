#pragma once
// SheetPicture: a small drawing of a label sheet to scale — the paper, and
// every label of the grid at its place in the label's shape — so that the
// user sees at once whether a definition matches the sheet in hand. A
// definition that cannot be drawn (no paper size, no labels, more labels
// than a sheet may have) shows the paper alone, or nothing.
#include "labels/LabelSetup.h"

#include <QRectF>
#include <QWidget>

#include <optional>

class QLabel;
#include <vector>

namespace labels {

// The labels' rectangles on the paper, in inches from its top-left corner,
// row by row; empty when the sheet cannot be drawn. Columns right of the
// middle move by the extra horizontal gap, rows below it by the vertical.
std::vector<QRectF> labelRectangles(const LabelSetup& setup);

// A bold black label showing one number or name of a sheet.
QLabel* makeInfoField(QWidget* parent, const char* name);

class SheetPicture : public QWidget {
    Q_OBJECT
public:
    explicit SheetPicture(QWidget* parent = nullptr);
    // Nothing: no definition to draw.
    void setSheet(const std::optional<LabelSetup>& setup);
    QSize sizeHint() const override { return {120, 150}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<LabelSetup> setup_;
};

}  // namespace labels
