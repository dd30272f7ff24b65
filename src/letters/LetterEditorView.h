#pragma once
// LetterEditorView: the editing view of the letter editor. It edits a
// RichTextDocument in place, laid out in twips exactly as it prints: the
// text sits on a white sheet with the page's margins, at screen size (one
// layout unit is one twip, drawn at 96 logical pixels to the inch), and a
// dashed line marks where each printed page ends.
//
// Word wrap at the window: lines break at the window's edge instead of the
// page's margin, for reading a letter on a narrow screen; pages are not
// marked then. Only the view changes: the page layout and what is stored
// or printed stay as they are.
//
// The document's undo history is on while the view edits it and dropped
// when the view is destroyed.
//
// Text pasted or dropped from other programs often sizes its fonts in
// screen pixels, which a document laid out in twips would show fifteen
// times too small: such sizes become points (96 pixels to the inch) as the
// text comes in.
// Requires: the document outlives the view.
#include <QGraphicsView>
#include <QTextCursor>

class QGraphicsTextItem;

namespace platform {
class RichTextDocument;
}

namespace letters {

class PaperItem;

// Replaces the selection of `found` with `text` in the format of the
// selection's first character, as a merge field's value takes its field's;
// `found` ends after the inserted text.
void replaceKeepingFormat(QTextCursor& found, const QString& text);

class LetterEditorView : public QGraphicsView {
    Q_OBJECT
public:
    // Logical screen pixels per twip at 100 %.
    static constexpr double kScale = 96.0 / 1440.0;

    explicit LetterEditorView(platform::RichTextDocument& document, QWidget* parent = nullptr);
    ~LetterEditorView() override;

    platform::RichTextDocument& richText() { return document_; }
    QTextDocument& document();
    QTextCursor textCursor() const;
    // Puts the cursor (and its selection) into the view and scrolls to it.
    void setTextCursor(const QTextCursor& cursor);
    void setCurrentCharFormat(const QTextCharFormat& format);
    void mergeCurrentCharFormat(const QTextCharFormat& format);
    QTextCharFormat currentCharFormat() const;

    bool wordWrapAtWindow() const { return wrapAtWindow_; }
    void setWordWrapAtWindow(bool on);
    // Lays the document out again for its page layout (or the window's
    // width) and fits the sheet to it.
    void relayout();
    // Where the text area's left edge is in the viewport's x, and the width
    // of one twip there: what the ruler needs to line up with the text.
    double textLeftInViewport() const;

signals:
    void cursorPositionChanged();
    void currentCharFormatChanged(const QTextCharFormat& format);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void fitSheet();
    void textAdded(int from, int added);
    void fixPixelFontSizes();
    int wrapWidthTwips() const;

    platform::RichTextDocument& document_;
    QGraphicsTextItem* text_ = nullptr;
    PaperItem* paper_ = nullptr;
    bool wrapAtWindow_ = false;
    int fixFrom_ = -1;  // the text added since the last fix of pixel sizes
    int fixTo_ = -1;
};

}  // namespace letters
