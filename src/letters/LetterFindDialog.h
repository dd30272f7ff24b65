#pragma once
// LetterFindDialog: Find ("Find") and Replace ("Replace") in the letter
// editor. Find Next searches from the cursor on and, at the end of the
// letter, once more from its start. A replacement takes the format of the
// first character of the text it replaces, as a merge field's value does;
// Replace All goes on after each replacement, so a replacement holding the
// text searched for is not replaced again.
// Requires: the view outlives the dialog.
#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace letters {

class LetterEditorView;

class LetterFindDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Find, Replace };
    LetterFindDialog(LetterEditorView& view, Mode mode, QWidget* parent = nullptr);

    // True when found (and selected in the view); tells the user otherwise.
    bool findNext();
    // Replaces the selection when it is the text searched for, then finds
    // the next.
    void replace();
    // Replaces every occurrence in the letter; the number replaced.
    int replaceAll();

private:
    QTextDocument::FindFlags flags() const;
    bool selectionMatches() const;

    LetterEditorView& view_;
    QLineEdit* FindText = nullptr;
    QLineEdit* ReplaceText = nullptr;
    QCheckBox* MatchCase = nullptr;
    QCheckBox* WholeWord = nullptr;
    QPushButton* FindNextButton = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;
    QPushButton* CloseButton = nullptr;
};

}  // namespace letters
