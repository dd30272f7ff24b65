#pragma once
// TSpellCheckDialog ("Spell Check"): walks the words of the letter from
// its start, stops at each word the speller does not know — selecting it in
// the editor — and offers Hunspell's suggestions. "Replace " puts the text
// of "Replace with" in place of the word, in the word's own format;
// "&Skip Word" goes on; "&Add Word" adds the word to the user's
// dictionary. The walk always goes on after the word it stopped at (after
// the replacement), so it ends at the end of the letter whatever is
// replaced or added; then it says "Spell check complete" and closes.
//
// Requires: the view and the speller outlive the dialog; the speller is
// open (the editor offers the spell check only then).
#include <QDialog>
#include <QTextCursor>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace platform {
class Speller;
}

namespace letters {

class LetterEditorView;

class TSpellCheckDialog : public QDialog {
    Q_OBJECT
public:
    TSpellCheckDialog(LetterEditorView& view, platform::Speller& speller, QWidget* parent = nullptr);
    ~TSpellCheckDialog() override;

    // The steps of the walk (the buttons call them).
    void ReplaceClick();
    void GetNextWordButtonClick();
    void AddbuttonClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    // Moves to the next unknown word at or after `from`, or ends the check.
    void nextWord(int from);
    void finish();

    LetterEditorView& view_;
    platform::Speller& speller_;
    QTextCursor current_;  // the unknown word shown
    bool firstActivation_ = true;
    bool finished_ = false;

    QLineEdit* Word = nullptr;
    QLineEdit* ReplaceAs = nullptr;
    QListWidget* WordList = nullptr;
    QPushButton* Replace = nullptr;
    QPushButton* GetNextWordButton = nullptr;
    QPushButton* Addbutton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Helpbutton = nullptr;
};

}  // namespace letters
