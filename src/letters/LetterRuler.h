#pragma once
// LetterRuler: the ruler over the letter editor. It shows inches along the
// page's text area, lined up with the text of the view below it, and marks
// the paragraph at the cursor: the left indent and the first line's start
// (triangles below and above), the right indent, and the tab stops.
// It follows the cursor and the view's scrolling.
#include <QList>
#include <QWidget>

namespace letters {

class LetterEditorView;

class LetterRuler : public QWidget {
    Q_OBJECT
public:
    // What the ruler marks, in twips from the left margin (right: from the
    // right margin).
    struct Marks {
        int first = 0;
        int left = 0;
        int right = 0;
        QList<int> tabs;
        friend bool operator==(const Marks&, const Marks&) = default;
    };

    explicit LetterRuler(LetterEditorView& view, QWidget* parent = nullptr);
    const Marks& marks() const { return marks_; }
    QSize sizeHint() const override;

    // Reads the paragraph at the view's cursor again.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LetterEditorView& view_;
    Marks marks_;
};

}  // namespace letters
