/*
 * Draws an inch scale over the letter editor and marks the indents and tab stops of the paragraph
 * at the view's cursor. refresh reads the cursor's block format into a Marks value in twips and
 * repaints only when that value changes. paintEvent turns twips into pixels with
 * LetterEditorView::kScale, starting from the text's left edge in the view, so the scale follows
 * horizontal scrolling.
 */
#include "letters/LetterRuler.h"

#include "letters/LetterEditorView.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextFormats.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>

#include <cmath>

namespace letters {

LetterRuler::LetterRuler(LetterEditorView& view, QWidget* parent) : QWidget(parent), view_(view)
{
    setObjectName(QStringLiteral("WPRuler1"));
    connect(&view_, &LetterEditorView::cursorPositionChanged, this, &LetterRuler::refresh);
    // Scrolling moves only the drawing, not the marks, so a repaint is enough and the format is
    // not read again.
    connect(view_.horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&view_.document(), &QTextDocument::contentsChanged, this, &LetterRuler::refresh);
    refresh();
}

QSize LetterRuler::sizeHint() const
{
    return {200, 24};
}

void LetterRuler::refresh()
{
    const QTextBlockFormat format = view_.textCursor().blockFormat();
    Marks marks;
    marks.left = int(std::lround(format.leftMargin()));
    // first is absolute: left 720 with textIndent -360 gives first 360, a hanging indent.
    marks.first = marks.left + int(std::lround(format.textIndent()));
    marks.right = int(std::lround(format.rightMargin()));
    for (const QTextOption::Tab& tab : format.tabPositions())
        marks.tabs.append(int(std::lround(tab.position * platform::kTwipsPerScaledUnit)));
    // Skips the repaint when a keystroke or cursor move leaves the paragraph's marks unchanged.
    if (marks != marks_) {
        marks_ = marks;
        update();
    }
}

void LetterRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // The viewport's offset inside the view is added so that ruler x matches where the text is
    // drawn.
    const double left = view_.textLeftInViewport() + view_.viewport()->x();
    const double scale = LetterEditorView::kScale;
    const int textWidth = view_.richText().pageLayout().textWidth();
    const double right = left + textWidth * scale;
    const int h = height();
    painter.fillRect(QRectF(left, 2, right - left, h - 4), Qt::white);
    painter.setPen(palette().windowText().color());
    // A tick every eighth of an inch, longer at the half and whole inches.
    for (int eighth = 0; eighth * 180 <= textWidth; ++eighth) {
        const double x = left + eighth * 180 * scale;
        // With a height of 24: 12 pixels at whole inches, 8 at half inches, 4 elsewhere.
        const int length = eighth % 8 == 0 ? h / 2 : (eighth % 4 == 0 ? h / 3 : h / 6);
        painter.drawLine(QPointF(x, h - 2 - length), QPointF(x, h - 2));
        if (eighth % 8 == 0 && eighth > 0)
            painter.drawText(QPointF(x + 2, h / 2.0), QString::number(eighth / 8));
    }
    // Base on the ruler's top or bottom edge, tip 6 pixels towards the middle.
    const auto triangle = [&](double x, bool pointingDown) {
        QPainterPath path;
        const double y = pointingDown ? 2 : h - 2;
        const double tip = pointingDown ? 8 : h - 8;
        path.moveTo(x - 4, y);
        path.lineTo(x + 4, y);
        path.lineTo(x, tip);
        path.closeSubpath();
        painter.fillPath(path, Qt::darkGray);
    };
    triangle(left + marks_.first * scale, true);
    triangle(left + marks_.left * scale, false);
    // The right indent is measured inwards from the right end of the text width.
    triangle(right - marks_.right * scale, false);
    painter.setPen(QPen(Qt::black, 2));
    // Each tab stop is drawn as an L: an upright stroke and a foot pointing right.
    for (int tab : marks_.tabs) {
        const double x = left + tab * scale;
        painter.drawLine(QPointF(x, h - 8), QPointF(x, h - 3));
        painter.drawLine(QPointF(x, h - 3), QPointF(x + 5, h - 3));
    }
}

}  // namespace letters
