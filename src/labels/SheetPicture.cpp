/*
 * Draws a scaled picture of a label sheet. labelRectangles lays out the grid of labels in inches
 * from a LabelSetup. SheetPicture's paint pass fits the paper into the widget, then draws those
 * rectangles at the same scale, clipped to the paper. setSheet stores its own copy of the
 * definition and asks for a repaint, and paintEvent reads only that copy. makeInfoField is a
 * separate helper that builds a bold black QLabel for showing sheet values.
 */
#include "labels/SheetPicture.h"

#include <QLabel>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace labels {
namespace {

// A length can be drawn only when it is finite, positive and no larger than kMaxLength. NaN,
// infinity, zero and negative values are refused, so the scale worked from the paper size is never
// a division by zero.
bool drawable(double length)
{
    return std::isfinite(length) && length > 0 && length <= kMaxLength;
}

}  // namespace

std::vector<QRectF> labelRectangles(const LabelSetup& setup)
{
    std::vector<QRectF> labels;
    // Returns no rectangles when sheetProblem rejects the counts or the label size cannot be
    // drawn; margins and pitches are not checked here.
    if (sheetProblem(setup.across, setup.down) || !drawable(setup.labelWidth) || !drawable(setup.labelHeight))
        return labels;
    // Integer halves: with 5 across, halfAcross is 2, so columns 2, 3 and 4 (column + 1 > 2) get
    // the extra gap; with 4 across, columns 2 and 3 do. With 1 across, halfAcross is 0 and the
    // only column moves too.
    const int halfAcross = setup.across / 2;
    const int halfDown = setup.down / 2;
    for (int row = 0; row < setup.down; ++row) {
        for (int column = 0; column < setup.across; ++column) {
            // Worked in double: for column 2 with pitch 2.75 and margin 0.1875, x is 2 × 2.75 +
            // 0.1875 = 5.6875 inches.
            double x = column * double(setup.horizPitch) + setup.leftMargin;
            double y = row * double(setup.vertPitch) + setup.topMargin;
            // The extra gaps apply only when positive; a zero or negative extra leaves positions
            // as the pitch alone gives them.
            if (column + 1 > halfAcross && setup.midExtraX > 0)
                x += setup.midExtraX;
            if (row + 1 > halfDown && setup.midExtraY > 0)
                y += setup.midExtraY;
            labels.emplace_back(x, y, setup.labelWidth, setup.labelHeight);
        }
    }
    return labels;
}

// Bold comes from a copy of the field's own font, so the family and size stay as inherited. Black
// is set in the WindowText role, which QLabel draws its text with.
QLabel* makeInfoField(QWidget* parent, const char* name)
{
    auto* field = new QLabel(parent);
    field->setObjectName(QLatin1String(name));
    QFont bold = field->font();
    bold.setBold(true);
    field->setFont(bold);
    QPalette black = field->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    field->setPalette(black);
    return field;
}

SheetPicture::SheetPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SheetPicture"));
    setMinimumSize(80, 100);
}

void SheetPicture::setSheet(const std::optional<LabelSetup>& setup)
{
    // Keeps a copy, so the picture does not follow later changes to the caller's definition until
    // setSheet is called again.
    setup_ = setup;
    update();
}

void SheetPicture::paintEvent(QPaintEvent*)
{
    if (!setup_ || !drawable(setup_->sheetWidth) || !drawable(setup_->sheetDepth))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(rect()).adjusted(4, 4, -4, -4);
    // One scale for both axes keeps the sheet's proportions. An 8.5 × 11 in sheet in a 112 × 142
    // px area gives min(13.18, 12.91) ≈ 12.91 px per inch, so the height fills the area and the
    // width is centred.
    const double scale = std::min(area.width() / setup_->sheetWidth, area.height() / setup_->sheetDepth);
    const QSizeF paper(setup_->sheetWidth * scale, setup_->sheetDepth * scale);
    // Moves the origin so the paper sits centred; everything after is drawn from the paper's
    // top-left corner.
    painter.translate(area.center().x() - paper.width() / 2, area.center().y() - paper.height() / 2);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(QPointF(0, 0), paper));
    // Labels that margins or pitch push off the sheet are cut at its edge rather than drawn
    // outside the paper.
    painter.setClipRect(QRectF(QPointF(0, 0), paper));
    painter.setBrush(QColor(0xE8, 0xF0, 0xFF));
    painter.setPen(QPen(QColor(0x40, 0x60, 0xA0), 0));
    // Compared trimmed and upper-case, so "el " draws an ellipse. Any other code, including an
    // empty one or SR, draws a plain rectangle.
    const QString shape = setup_->shape.trimmed().toUpper();
    for (const QRectF& label : labelRectangles(*setup_)) {
        // The painter is only translated, not scaled, so each inch value is multiplied by the
        // paper's scale here.
        const QRectF drawn(label.x() * scale, label.y() * scale, label.width() * scale, label.height() * scale);
        if (shape == QLatin1String("EL"))
            painter.drawEllipse(drawn);
        else if (shape == QLatin1String("RR"))
            painter.drawRoundedRect(drawn, 12.5, 12.5, Qt::RelativeSize);
        else
            painter.drawRect(drawn);
    }
}

}  // namespace labels
