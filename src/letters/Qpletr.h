#pragma once
// TqPLetters: the letters window ("Print Letters"). It lists the letters of
// LETTER.DBF (in description order), deletes and clones them, and chooses
// which address records get a letter — all records, the records matching
// the filter, only the current one, optionally from the current record on —
// and how many copies; then it previews (TRTFPreviewForm) or prints
// (TLetterPrint) the selected letter. New and Modify hand the letter to the
// letter editor, which is installed with setLetterEditor(); without one they
// are not shown.
//
// Letters move between the RTF memo and a document through memory
// (LetterMemo.h): what the editor gives is stored only when it reads back.
// The print run puts the address table's filter and record back however it
// ends.
//
// Use: construct, OpenLetterTable() (false: the user was told, do not show
// the window), exec().
// Requires: a QApplication exists; the address book outlives the window.
#include "letters/LetterMerge.h"
#include "platform/richtext/RichTextDocument.h"

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace data {
class AddressBook;
}
namespace platform {
class DataSource;
class DataTable;
class DbGrid;
}

namespace letters {

// What the letter editor (TLetterDesign) is given and gives back: the
// description and the document are edited in place.
struct LetterEditorRequest {
    QWidget* parent = nullptr;
    QString description;
    platform::RichTextDocument* document = nullptr;
    bool isNew = false;
};
// True when the editor ended with Ok (or its close box): the letter is to
// be stored.
using LetterEditor = std::function<bool(LetterEditorRequest& request)>;

class TqPLetters : public QDialog {
    Q_OBJECT
public:
    TqPLetters(data::AddressBook& book, QWidget* parent = nullptr);
    ~TqPLetters() override;

    // Installed by the letter editor's unit; an empty function removes it.
    static void setLetterEditor(LetterEditor editor);
    static bool hasLetterEditor();

    // Opens LETTER.DBF (creating it when missing); false after telling the
    // user "Unable to Open or Create LETTER.DBF".
    bool OpenLetterTable();
    platform::DataTable& letterTable() { return *letters_; }

    // The merge of the document with the current address record.
    void ReplaceTokens(platform::RichTextDocument& document);
    // The letter of the current row into a document; false after telling the
    // user when its text cannot be read.
    bool LoadRichText(platform::RichTextDocument& document);
    // The document into the RTF memo of the row being edited. Throws when the
    // text would not read back (nothing is stored then).
    void SaveRichText(const platform::RichTextDocument& document);

    void SetLetterButtons();
    void ModifyLetterClick();
    void NewLetterClick();
    void DeleteletterClick();
    void CloneButtonClick();
    void PreviewButtonClick();
    void PrintNowClick();
    void PrinterSetupClick();

    // Runs just before the print status window is shown (tests observe it).
    void setBeforePrintRun(std::function<void(class TLetterPrint&)> hook) { beforePrintRun_ = std::move(hook); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void createControls();
    void connectControls();
    void setHelpTexts();
    QString currentDescription() const;

    data::AddressBook& book_;
    platform::DataTable* letters_ = nullptr;
    platform::DataSource* lettersSource_ = nullptr;
    platform::RichTextDocument hiddenEditor_;  // the document Clone goes through
    bool newLetter_ = false;
    bool firstActivation_ = true;
    std::function<void(TLetterPrint&)> beforePrintRun_;

    QGroupBox* GridPanel = nullptr;
    platform::DbGrid* LetterGrid = nullptr;
    QPushButton* ModifyLetter = nullptr;
    QPushButton* NewLetter = nullptr;
    QPushButton* DeleteLetter = nullptr;
    QPushButton* CloneButton = nullptr;
    QRadioButton* rbQAll = nullptr;
    QRadioButton* rbQFilter = nullptr;
    QRadioButton* rbOnlyThis = nullptr;
    QCheckBox* StartCurrentCheck = nullptr;
    QLabel* PrinterLabel = nullptr;
    QSpinBox* NumberofEachLabel = nullptr;
    QPushButton* ReturnButton = nullptr;
    QPushButton* PrintNow = nullptr;
    QPushButton* Previewbutton = nullptr;
    QPushButton* PrinterSetup = nullptr;
    QPushButton* Helpbutton = nullptr;
    QToolButton* MouseHelpButton = nullptr;
};

}  // namespace letters
