/*
 * Dialog for choosing a stored letter and printing it for address-book records. It can also
 * create, modify, delete, clone and preview letters. Letters live in a table shown in a grid
 * through a DataSource. The DESCRIPT field holds the description and the RTF field holds the
 * letter's stored text. New and Modify go through one letter editor callback that is shared by the
 * whole process and set with setLetterEditor. Most button handlers run through
 * platform::runShowingError. The buttons are enabled on first show only when the letter table is
 * open and has records, so OpenLetterTable has to succeed before the dialog is shown.
 */
#include "letters/Qpletr.h"

#include "data/AddressBook.h"
#include "data/SystemTables.h"
#include "letters/LetterMemo.h"
#include "letters/Qpletrpv.h"
#include "letters/Qpltprnt.h"
#include "platform/db/DataSource.h"
#include "platform/db/DataTable.h"
#include "platform/dbcontrols/DbGrid.h"
#include "platform/help/Help.h"
#include "platform/print/PrintSetup.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/WhatsThis.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace letters {
namespace {

constexpr int kHelpContext = 1083;
// The length a description is cut to when stored, and the grid column's display width.
constexpr int kDescriptionWidth = 50;

LetterEditor& installedEditor()
{
    // One editor for every dialog, created empty on first use.
    static LetterEditor editor;
    return editor;
}

}  // namespace

void TqPLetters::setLetterEditor(LetterEditor editor)
{
    // Dialogs that are already built keep the New and Modify visibility they set in
    // createControls.
    installedEditor() = std::move(editor);
}

bool TqPLetters::hasLetterEditor()
{
    // Converts to false while no editor has been installed.
    return bool(installedEditor());
}

// The table and its data source are children of the dialog, so Qt deletes them with it.
TqPLetters::TqPLetters(data::AddressBook& book, QWidget* parent)
    : QDialog(parent), book_(book), letters_(new platform::DataTable(this)),
      lettersSource_(new platform::DataSource(this))
{
    lettersSource_->setDataSet(letters_);
    lettersSource_->setAutoEdit(false);
    createControls();
    connectControls();
    setHelpTexts();
}

TqPLetters::~TqPLetters()
{
    // Closes the letter table if it is still open when the dialog goes away.
    if (letters_->isActive())
        letters_->close();
}

void TqPLetters::createControls()
{
    setObjectName(QStringLiteral("qPLetters"));
    setWindowTitle(QStringLiteral("Print Letters"));
    // The title bar keeps its title but not the usual window buttons, so the Ok button is the
    // intended way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    GridPanel = new QGroupBox(QStringLiteral("Select Letter"), this);
    LetterGrid = new platform::DbGrid(GridPanel);
    LetterGrid->setObjectName(QStringLiteral("LetterGrid"));
    LetterGrid->setDataSource(lettersSource_);
    auto* gridLayout = new QVBoxLayout(GridPanel);
    gridLayout->addWidget(LetterGrid);

    const auto button = [this](const char* name, const QString& caption) {
        auto* made = new QPushButton(caption, this);
        made->setObjectName(QLatin1String(name));
        // With autoDefault off, pressing Enter does not trigger the button that has focus.
        made->setAutoDefault(false);
        return made;
    };
    ModifyLetter = button("ModifyLetter", QStringLiteral("Modify"));
    NewLetter = button("NewLetter", QStringLiteral("New"));
    DeleteLetter = button("DeleteLetter", QStringLiteral("Delete"));
    CloneButton = button("CloneButton", QStringLiteral("Clone"));
    // Without the letter editor New and Modify would do nothing.
    ModifyLetter->setVisible(hasLetterEditor());
    NewLetter->setVisible(hasLetterEditor());

    auto* records = new QGroupBox(QStringLiteral("Records"), this);
    rbQAll = new QRadioButton(QStringLiteral("All records"), records);
    rbQAll->setObjectName(QStringLiteral("rbQAll"));
    rbQFilter = new QRadioButton(QStringLiteral("Records matching filter"), records);
    rbQFilter->setObjectName(QStringLiteral("rbQFilter"));
    rbOnlyThis = new QRadioButton(QStringLiteral("Only current record"), records);
    rbOnlyThis->setObjectName(QStringLiteral("rbOnlyThis"));
    // Printing starts out limited to the current record.
    rbOnlyThis->setChecked(true);
    StartCurrentCheck = new QCheckBox(QStringLiteral("Start from current record"), records);
    StartCurrentCheck->setObjectName(QStringLiteral("StartCurrentCheck"));
    // The filter option can only be chosen while the address book has a filter expression.
    rbQFilter->setEnabled(!book_.FilterExpression().isEmpty());
    auto* recordLayout = new QVBoxLayout(records);
    for (QWidget* widget : std::initializer_list<QWidget*>{rbQAll, rbQFilter, rbOnlyThis, StartCurrentCheck})
        recordLayout->addWidget(widget);

    auto* printerPanel = new QGroupBox(QStringLiteral("Printer"), this);
    PrinterLabel = new QLabel(printerPanel);
    PrinterLabel->setObjectName(QStringLiteral("PrinterLabel"));
    PrinterLabel->setText(platform::PrintSetup::shared().printerName());
    (new QVBoxLayout(printerPanel))->addWidget(PrinterLabel);

    auto* copiesPanel = new QGroupBox(QStringLiteral("Copies"), this);
    NumberofEachLabel = new QSpinBox(copiesPanel);
    NumberofEachLabel->setObjectName(QStringLiteral("NumberofEachLabel"));
    // The same range of 1 to 999 is checked again in PrintNowClick.
    NumberofEachLabel->setRange(1, 999);
    NumberofEachLabel->setValue(1);
    auto* copiesLayout = new QHBoxLayout(copiesPanel);
    copiesLayout->addWidget(NumberofEachLabel);
    copiesLayout->addWidget(new QLabel(QStringLiteral("# copies of each letter"), copiesPanel));

    ReturnButton = button("ReturnButton", QStringLiteral("Ok"));
    PrintNow = button("PrintNow", QStringLiteral("Print"));
    Previewbutton = button("Previewbutton", QStringLiteral("Preview"));
    PrinterSetup = button("PrinterSetup", QStringLiteral("Printer Setup"));
    Helpbutton = button("Helpbutton", QStringLiteral("Help"));
    MouseHelpButton = new QToolButton(this);
    MouseHelpButton->setObjectName(QStringLiteral("MouseHelpButton"));
    MouseHelpButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarContextHelpButton));

    auto* letterButtons = new QHBoxLayout;
    for (QPushButton* each : {ModifyLetter, NewLetter, DeleteLetter, CloneButton})
        letterButtons->addWidget(each);
    letterButtons->addStretch(1);
    auto* left = new QVBoxLayout;
    left->addWidget(GridPanel, 1);
    left->addLayout(letterButtons);
    auto* right = new QVBoxLayout;
    right->addWidget(records);
    right->addWidget(printerPanel);
    right->addWidget(copiesPanel);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    // The letter grid side gets three parts of the width and the options side two.
    top->addLayout(left, 3);
    top->addLayout(right, 2);
    auto* bottom = new QHBoxLayout;
    for (QWidget* each : std::initializer_list<QWidget*>{ReturnButton, PrintNow, Previewbutton, PrinterSetup,
                                                         Helpbutton, MouseHelpButton})
        bottom->addWidget(each);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    resize(592, 413);
}

void TqPLetters::connectControls()
{
    // Wraps each handler in platform::runShowingError.
    const auto guarded = [this](QAbstractButton* button, void (TqPLetters::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { platform::runShowingError([&] { (this->*handler)(); }); });
    };
    guarded(ModifyLetter, &TqPLetters::ModifyLetterClick);
    guarded(NewLetter, &TqPLetters::NewLetterClick);
    guarded(DeleteLetter, &TqPLetters::DeleteletterClick);
    guarded(CloneButton, &TqPLetters::CloneButtonClick);
    guarded(PrintNow, &TqPLetters::PrintNowClick);
    guarded(Previewbutton, &TqPLetters::PreviewButtonClick);
    guarded(PrinterSetup, &TqPLetters::PrinterSetupClick);
    // Ok only closes the dialog; it prints nothing.
    connect(ReturnButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Helpbutton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });
    platform::connectMouseHelpButton(MouseHelpButton);
}

void TqPLetters::setHelpTexts()
{
    platform::setWhatsThisText(LetterGrid, QStringLiteral("This grid shows all currently available letters"));
    platform::setWhatsThisText(rbQAll, QStringLiteral("Click this option to print ALL RECORDS IN THE DATA FILE. This "
                                                      "will print letters for all but the deleted records."));
    platform::setWhatsThisText(rbQFilter,
                               QStringLiteral("Click this option to print ALL RECORDS IN THE DATA FILE THAT MATCH THE "
                                              "CURRENT FILTER. This will print letters for all filter matches, except "
                                              "the deleted records."));
    platform::setWhatsThisText(
        NumberofEachLabel,
        QStringLiteral("Enter the number of each letter to print here. In other words, for each record in the data "
                       "file, how many letters should be printed?\r\n\r\nHint: Set this as two (2) to make a file copy "
                       "for each letter you print."));
    platform::setWhatsThisText(
        StartCurrentCheck,
        QStringLiteral("Check this button to start printing from the current record.\r\n\r\nThis is helpful when you "
                       "have started a letter print job, but have run out of paper or encountered a paper jam before "
                       "the job was completed.  You can position the record to where you want to start printing, and "
                       "resume the print job."));
    platform::setWhatsThisText(rbOnlyThis, QStringLiteral("Click this option to print a letter for the current record only."));
    platform::setWhatsThisText(ModifyLetter, QStringLiteral("Click here to change the selected letter."));
    platform::setWhatsThisText(NewLetter, QStringLiteral("Click here to write a new letter."));
    platform::setWhatsThisText(DeleteLetter, QStringLiteral("Click here to delete the selected letter."));
    platform::setWhatsThisText(CloneButton, QStringLiteral("Click here to make a copy of the selected letter."));
    platform::setWhatsThisText(PrinterLabel, QStringLiteral("The printer the letters are printed on."));
    platform::setWhatsThisText(ReturnButton, QStringLiteral("Click here to close this window."));
    platform::setWhatsThisText(PrintNow, QStringLiteral("Click here to print the selected letter."));
    platform::setWhatsThisText(Previewbutton, QStringLiteral("Click here to preview the selected letter."));
    platform::setWhatsThisText(PrinterSetup, QStringLiteral("Click here to choose the printer."));
    platform::setWhatsThisText(Helpbutton, QStringLiteral("Click here for help on printing letters."));
    platform::setWhatsThisText(MouseHelpButton, QStringLiteral("Click here for mouse help"));
}

bool TqPLetters::OpenLetterTable()
{
    const data::Outcome opened = data::OpenLetterTable(*letters_);
    if (!opened) {
        // Uses the outcome's own text, or the table's standard failure message when the outcome
        // gives none.
        platform::ShowInformation(opened.text().isEmpty() ? data::systemTableFailureMessage(data::SystemTable::Letter)
                                                          : opened.text());
        return false;
    }
    // The grid lists the letters in description order when the tag is there.
    if (xbase::Table* engine = letters_->engine(); engine && engine->tagOrdinal("DESCRIPT") > 0) {
        engine->setOrder("DESCRIPT");
        letters_->resync();
        letters_->first();
    }
    // The letter text itself is hidden from the grid.
    if (platform::DataField* rtf = letters_->findField(QStringLiteral("RTF")))
        rtf->setVisible(false);
    if (platform::DataField* description = letters_->findField(QStringLiteral("DESCRIPT"))) {
        description->setDisplayLabel(QStringLiteral("Letter Description"));
        description->setDisplayWidth(kDescriptionWidth);
    }
    return true;
}

void TqPLetters::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The buttons are set only on the first show; later changes call SetLetterButtons directly.
    if (firstActivation_) {
        firstActivation_ = false;
        SetLetterButtons();
    }
}

void TqPLetters::SetLetterButtons()
{
    // Enabled only when the table is open and holds at least one letter.
    const bool any = letters_->isActive() && !letters_->isEmpty();
    for (QWidget* control :
         std::initializer_list<QWidget*>{ModifyLetter, CloneButton, PrintNow, Previewbutton, DeleteLetter, LetterGrid})
        control->setEnabled(any);
}

QString TqPLetters::currentDescription() const
{
    return letters_->fieldByName(QStringLiteral("DESCRIPT"))->asString();
}

void TqPLetters::ReplaceTokens(platform::RichTextDocument& document)
{
    // Merge tokens are filled from the address book's current record.
    letters::ReplaceTokens(document, recordValuesOf(book_.TableQPW()));
}

bool TqPLetters::LoadRichText(platform::RichTextDocument& document)
{
    const QString memo = letters_->fieldByName(QStringLiteral("RTF"))->asString();
    // On failure the user is told which letter could not be read, and the caller gets false.
    if (const std::optional<QString> failure = loadLetterText(memo, document)) {
        platform::ShowInformation(QStringLiteral("The letter \"") + currentDescription()
                                  + QStringLiteral("\" cannot be read.\r\n") + *failure);
        return false;
    }
    return true;
}

void TqPLetters::SaveRichText(const platform::RichTextDocument& document)
{
    letters_->fieldByName(QStringLiteral("RTF"))->setAsString(storedLetterText(document));
}

void TqPLetters::NewLetterClick()
{
    // New shares the Modify path; the scope guard there clears the flag again.
    newLetter_ = true;
    ModifyLetterClick();
}

void TqPLetters::ModifyLetterClick()
{
    // Runs on every way out, including early returns and exceptions, so the flag is reset and the
    // buttons are refreshed.
    const auto done = qScopeGuard([this] {
        newLetter_ = false;
        SetLetterButtons();
    });
    const LetterEditor& editor = installedEditor();
    if (!editor)
        return;
    platform::RichTextDocument document;
    LetterEditorRequest request;
    request.parent = this;
    request.document = &document;
    request.isNew = newLetter_;
    // A new letter starts with a placeholder description and the new-letter page layout; an
    // existing one is loaded from its record.
    if (newLetter_) {
        request.description = QStringLiteral("{untitled}");
        document.setPageLayout(platform::newLetterLayout());
    } else {
        request.description = currentDescription();
        if (!LoadRichText(document))
            return;
    }
    // A false result from the editor means nothing is stored.
    if (!editor(request))
        return;
    // Stored only once the text is known to read back; a failure leaves the
    // table as it was.
    const QString text = storedLetterText(document);
    // A new letter gets a new record; otherwise the current record is edited.
    if (newLetter_)
        letters_->append();
    else
        letters_->edit();
    const std::optional<QString> failure = platform::failureOf([&] {
        // The description the editor returned is cut to 50 characters.
        letters_->fieldByName(QStringLiteral("DESCRIPT"))->setAsString(request.description.left(kDescriptionWidth));
        letters_->fieldByName(QStringLiteral("RTF"))->setAsString(text);
        letters_->post();
    });
    // Cancelling discards a half-written record, so a failed post leaves no partial letter.
    if (failure) {
        letters_->cancel();
        platform::showError(*failure);
    }
}

void TqPLetters::DeleteletterClick()
{
    if (!platform::AskYesNo(QStringLiteral("Delete \"") + currentDescription() + QStringLiteral("\"?"),
                            QStringLiteral("DELETE")))
        return;
    letters_->deleteRecord();
    // The table may be empty now, so the buttons are set again.
    SetLetterButtons();
}

void TqPLetters::CloneButtonClick()
{
    const QString description = currentDescription();
    if (!platform::AskYesNo(QStringLiteral("Clone \"") + description + QStringLiteral("\"?"), QStringLiteral("CLONE")))
        return;
    // The letter is cloned by loading it into hiddenEditor_ and storing it again, rather than by
    // copying the field.
    if (!LoadRichText(hiddenEditor_))
        return;
    const QString text = storedLetterText(hiddenEditor_);
    letters_->append();
    const std::optional<QString> failure = platform::failureOf([&] {
        letters_->fieldByName(QStringLiteral("DESCRIPT"))
            ->setAsString((QStringLiteral("Clone of ") + description).left(kDescriptionWidth));
        letters_->fieldByName(QStringLiteral("RTF"))->setAsString(text);
        letters_->post();
    });
    if (failure) {
        letters_->cancel();
        platform::showError(*failure);
    }
    SetLetterButtons();
}

void TqPLetters::PreviewButtonClick()
{
    platform::RichTextDocument letter;
    if (!LoadRichText(letter))
        return;
    // The preview is modal and gets the address book for filling in merge fields.
    TRTFPreviewForm preview(book_, letter, this);
    platform::CenterOnMainWindow(&preview);
    preview.exec();
}

void TqPLetters::PrintNowClick()
{
    int dialogCopies = 1;
    if (!platform::PrintSetup::shared().showPrintDialog(dialogCopies, this))
        return;
    // The print dialog may have changed the printer.
    PrinterLabel->setText(platform::PrintSetup::shared().printerName());
    const int copies = NumberofEachLabel->value();
    if (copies < 1 || copies > 999) {
        platform::ShowInformation(QStringLiteral("'%1' is not a valid number of copies.").arg(NumberofEachLabel->text()));
        return;
    }
    TLetterPrint status(book_, this);
    // The letter is loaded into the print status dialog's template before the address-book table
    // is touched.
    if (!LoadRichText(status.Template()))
        return;

    platform::DataTable& table = book_.TableQPW();
    // The record number and query are captured so the guard below can put them back.
    const uint32_t savedRecord = table.recNo();
    const QString savedFilter = table.query();
    // The filter and the record come back however the run ends.
    const auto restore = qScopeGuard([&] {
        platform::runShowingError([&] {
            // A pending edit is cancelled before the query is reset.
            if (table.isEditing())
                table.cancel();
            table.setQuery(savedFilter);
            // Goes back only when a record number above zero was saved.
            if (savedRecord > 0)
                table.goTo(savedRecord);
        });
    });
    // "All records" replaces the query with NOT ISDEL; the filter option keeps the table's current
    // query.
    if (rbQAll->isChecked())
        table.setQuery(QStringLiteral("NOT ISDEL"));
    if (StartCurrentCheck->isChecked()) {
        table.goTo(savedRecord);
        // When the saved record is not reachable under the current query, printing starts from the
        // first record instead.
        if (table.recNo() != savedRecord) {
            platform::ShowInformation(QStringLiteral("Current record is out of range. Starting with first record"));
            table.first();
        }
    } else if (!rbOnlyThis->isChecked()) {
        table.first();
    }
    status.setCopies(copies);
    status.setOnlyCurrentRecord(rbOnlyThis->isChecked());
    // An optional hook that can adjust the print dialog before it runs.
    if (beforePrintRun_)
        beforePrintRun_(status);
    platform::CenterOnMainWindow(&status);
    status.exec();
}

void TqPLetters::PrinterSetupClick()
{
    platform::PrintSetup::shared().showSetupDialog(this);
    // The label is refreshed to show the printer chosen in setup.
    PrinterLabel->setText(platform::PrintSetup::shared().printerName());
}

}  // namespace letters
