#pragma once
// TLetterDesign ("Letter Designer"): the letter editor. It edits one letter
// of the letters window — its description and its document — with a
// formatting toolbar and ruler, merge fields inserted at the cursor, find and
// replace, page breaks, paragraph and page settings, word wrap, a default
// font (settings section "Letter"), RTF files, a spell check that knows the
// user's own words (misspelt words are underlined as one types) and a
// preview merged with the current address record.
//
// exec() gives kOk (the Ok button, or the window's close box: the letter is
// kept) or kCancel (Cancel, Esc: the changes are dropped by the caller).
// The document is edited in place; the caller stores it or throws it away.
//
// Use installLetterDesign(book, owner) once: the letters window's New and Modify
// then open the editor.
// Requires: a QApplication exists; the book and the document outlive the
// window.
#include "letters/Qpletr.h"

#include <QDialog>

#include <memory>

class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QToolBar;
class QToolButton;

namespace data {
class AddressBook;
}
namespace platform {
class RichTextDocument;
class Speller;
}

namespace letters {

class LetterEditorView;
class LetterRuler;
class SpellHighlighter;

// New and Modify of the letters window open TLetterDesign on the book,
// until `owner` (the window that holds the book) is destroyed.
void installLetterDesign(data::AddressBook& book, QObject* owner);

class TLetterDesign : public QDialog {
    Q_OBJECT
public:
    static constexpr int kOk = 2;
    static constexpr int kCancel = -1;

    TLetterDesign(data::AddressBook& book, platform::RichTextDocument& document, bool newLetter,
                  QWidget* parent = nullptr);
    ~TLetterDesign() override;

    QString description() const;
    void setDescription(const QString& description);
    LetterEditorView& editor() { return *WPRichText1; }
    platform::Speller* speller() { return speller_.get(); }
    SpellHighlighter& highlighter() { return *highlighter_; }

    void FieldClick(int index);
    void PreviewButtonClick();
    void SaveAsRtfClick();
    void LoadRtfClick();
    void InsertRtfClick();
    void FindClick();
    void ReplaceClick();
    void InsertPageBreak1Click();
    void Paragraph1Click();
    void Page1Click();
    void mnuWordWrapClick();
    void mnuDefaultFontClick();
    void mnuSpellClick();
    void SetDefaultFontCaption();
    void SetDefaultFontNow();
    void LoadPref();
    void SavePref();
    // Opens the named Hunspell dictionary as the main dictionary (and keeps
    // the choice in the settings).
    void useDictionary(const QString& name);

    void reject() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createControls();
    void connectControls();
    void setHelpTexts();
    void FormActivate();
    void openSpeller(const QString& name);
    void fillDictionaryMenu();
    void showFormatAtCursor();
    void setAlignment(Qt::Alignment alignment);
    bool readRtfFile(const QString& path, platform::RichTextDocument& into);

    data::AddressBook& book_;
    platform::RichTextDocument& document_;
    bool newLetter_ = false;
    bool firstActivation_ = true;
    QString defaultFontName_;
    int defaultFontSize_ = 10;
    bool defaultFontBold_ = false;
    bool defaultFontItalic_ = false;
    std::unique_ptr<platform::Speller> speller_;
    SpellHighlighter* highlighter_ = nullptr;

    QMenuBar* MainMenu = nullptr;
    QMenu* mnuDictionary = nullptr;
    QAction* SaveAsRTF1 = nullptr;
    QAction* LoadRTF1 = nullptr;
    QAction* InsertRTF1 = nullptr;
    QAction* Find1 = nullptr;
    QAction* Replace1 = nullptr;
    QAction* mnuSpell = nullptr;
    QAction* InsertPageBreak1 = nullptr;
    QAction* Paragraph1 = nullptr;
    QAction* Page1 = nullptr;
    QAction* mnuWordWrap = nullptr;
    QAction* mnuDefaultFont = nullptr;
    QAction* actBold = nullptr;
    QAction* actItalic = nullptr;
    QAction* actUnderline = nullptr;
    QAction* actColor = nullptr;
    QAction* actAlignLeft = nullptr;
    QAction* actAlignCenter = nullptr;
    QAction* actAlignRight = nullptr;
    QAction* actAlignJustify = nullptr;

    QComboBox* InsertFieldCombo = nullptr;
    QLineEdit* Description = nullptr;
    QToolBar* WPToolBar1 = nullptr;
    QFontComboBox* FontCombo = nullptr;
    QComboBox* FontSizeCombo = nullptr;
    LetterRuler* WPRuler1 = nullptr;
    LetterEditorView* WPRichText1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* Cancelbutton = nullptr;
    QPushButton* Previewbutton = nullptr;
    QPushButton* Helpbutton = nullptr;
    QToolButton* MouseHelpButton = nullptr;
};

}  // namespace letters
