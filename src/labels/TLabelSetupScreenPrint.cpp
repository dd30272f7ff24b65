// The printing side of the label window: the record choice, the printer,
// Print and Preview with the position dialog, the presort and the status
// window.
#include "labels/TLabelSetupScreen.h"

#include "bulkmail/Sortbm.h"
#include "bulkmail/core/PresortFile.h"
#include "data/AddressBook.h"
#include "labels/TLabelPrinter.h"
#include "labels/TSelectSpecificLabels.h"
#include "layout/LayoutSurface.h"
#include "platform/db/DataTable.h"
#include "platform/print/PrintSetup.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "reports/qpprevue.h"
#include "xbase/Table.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

namespace labels {

namespace {

// Zoom setting passed to the preview window's setInitialZoom.
constexpr int kPreviewPageWidth = 2;

}  // namespace

void TLabelSetupScreen::connectPrintControls()
{
    connect(PrintNow, &QPushButton::clicked, this, [this] { platform::runShowingError([this] { PrintNowClick(); }); });
    connect(Previewbutton, &QPushButton::clicked, this,
            [this] { platform::runShowingError([this] { PreviewButtonClick(); }); });
    // Presorting does not apply to a single record, so the check is cleared and disabled. Choosing
    // All or Filter enables it again.
    connect(rbOnlyThis, &QRadioButton::clicked, this, [this] {
        PresortCheck->setChecked(false);
        PresortCheck->setEnabled(false);
        recordChoiceClicked();
    });
    for (QRadioButton* each : {rbQAll, rbQFilter})
        connect(each, &QRadioButton::clicked, this, [this] {
            PresortCheck->setEnabled(true);
            recordChoiceClicked();
        });
    // Every change of the record choice resets presortDone_ through recordChoiceClicked.
    connect(StartCurrentCheck, &QCheckBox::clicked, this, [this] { recordChoiceClicked(); });
    // activated fires only on a user's choice, not on setCurrentIndex, so syncing the combo from
    // PrintSetup does not write back.
    connect(PrinterCombo, &QComboBox::activated, this,
            [](int index) { platform::PrintSetup::shared().setPrinterIndex(index); });
}

void TLabelSetupScreen::recordChoiceClicked()
{
    // Another set of records needs a presort of its own.
    presortDone_ = false;
}

void TLabelSetupScreen::fillPrinterCombo()
{
    platform::PrintSetup& printer = platform::PrintSetup::shared();
    PrinterCombo->clear();
    PrinterCombo->addItems(printer.printers());
    PrinterCombo->setCurrentIndex(printer.printerIndex());
}

LabelSheet TLabelSetupScreen::currentSheet() const
{
    // Sheet lengths come from the label table's current row, and the middle extras from the
    // working copy.
    LabelSheet sheet = readSheet(*labels_->engine());
    sheet.midExtraX = setup_.midExtraX;
    sheet.midExtraY = setup_.midExtraY;
    return sheet;
}

RecordChoice TLabelSetupScreen::recordChoice() const
{
    // When neither All nor Only current record is checked, the choice is Filter.
    if (rbQAll->isChecked())
        return RecordChoice::All;
    return rbOnlyThis->isChecked() ? RecordChoice::Current : RecordChoice::Filter;
}

void TLabelSetupScreen::PrintNowClick()
{
    // The previous layout objects are dropped, the working copy is reread, and print_ selects
    // printing over preview for DoPrint.
    LabelPanel->ClearObjects();
    ReadLabelSetup();
    print_ = true;
    if (DoPageSetup())
        DoPrint();
}

void TLabelSetupScreen::PreviewButtonClick()
{
    LabelPanel->ClearObjects();
    ReadLabelSetup();
    // With print_ false, runLabelJob opens the preview window after the status window.
    print_ = false;
    if (DoPageSetup())
        DoPrint();
}

bool TLabelSetupScreen::DoPageSetup()
{
    // Rereads the working copy itself, so the checks use current values even when called on its
    // own.
    ReadLabelSetup();
    const LabelSheet sheet = currentSheet();
    // The position choice holds one sheet of at most 200 labels: a larger
    // sheet, or one without labels, cannot be printed.
    if (const auto problem = sheetPrintProblem(sheet)) {
        platform::ShowInformation(*problem);
        return false;
    }
    // The dialog starts from the positions kept from the last accepted run.
    TSelectSpecificLabels dialog(sheet, selectedPositions_, PresortCheck->isChecked(), this);
    platform::CenterOnMainWindow(&dialog);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // A printer chosen in the dialog stays chosen, also on Cancel.
    PrinterCombo->setCurrentIndex(platform::PrintSetup::shared().printerIndex());
    // On Cancel the positions and copies keep their earlier values.
    if (ok) {
        copiesPerRecord_ = dialog.copiesPerRecord();
        selectedPositions_ = dialog.selectedPositions();
    }
    return ok;
}

bool TLabelSetupScreen::DoPresort()
{
    platform::DataTable& table = book_.TableQPW();
    // Presorts the address table's records into the presort list file.
    bulkmail::TSortBulkMail sort(*table.engine(), presortListPath(), this);
    platform::CenterOnMainWindow(&sort);
    sort.exec();
    // The sort works on the engine directly, so the DataTable is resynced with it afterwards.
    table.resync();
    // True only when a list was written. DoPrint reuses it until the record choice changes.
    return sort.listWritten();
}

void TLabelSetupScreen::DoPrint()
{
    LabelPanel->ClearObjects();
    const std::optional<QString> path = labelLayoutPath(setup_.binary);
    if (!path || !QFileInfo(*path).isFile()) {
        platform::ShowInformation(QStringLiteral("Label definition file has been removed from the sysdata directory"));
        return;
    }
    // A layout that cannot be read stops the run before the table is touched.
    if (const auto problem = loadLabelLayout(*LabelPanel, *path)) {
        platform::ShowInformation(QStringLiteral("The label's layout file cannot be read:\r\n") + *problem);
        return;
    }
    const LabelSheet sheet = currentSheet();
    platform::DataTable& table = book_.TableQPW();
    // Holds the record number that chooseRecords treats as the current record.
    TableKeeper keep(table);
    // When the current record lies outside the choice, the user is told and printing starts from
    // the first record.
    if (!chooseRecords(table, recordChoice(), keep.recno(), StartCurrentCheck->isChecked()))
        platform::ShowInformation(QStringLiteral("Current record is out of range. Starting with first record"));

    std::optional<std::vector<bulkmail::PresortGroup>> presort;
    if (PresortCheck->isChecked()) {
        // A list made earlier in this window is reused until a record choice is clicked or the
        // list cannot be read.
        if (!presortDone_)
            presortDone_ = DoPresort();
        if (!presortDone_)
            return;
        bulkmail::PresortFileContents list = bulkmail::readPresortFile(presortListPath());
        if (list.failure) {
            // An unreadable list forces a new presort on the next run.
            presortDone_ = false;
            platform::ShowInformation(QStringLiteral("The presort list cannot be read:\r\n") + *list.failure);
            return;
        }
        useZipOrder(table);
        platform::ShowInformation(QStringLiteral("Labels will print/preview in the following order:\r\n"
                                                 "  1. 5-Digit presort\r\n  2. 3-Digit presort\r\n  3. ADC presort"));
        presort = std::move(list.groups);
    }
    runLabelJob(sheet, std::move(presort));
}

void TLabelSetupScreen::runLabelJob(const LabelSheet& sheet,
                                    std::optional<std::vector<bulkmail::PresortGroup>> presort)
{
    LabelRun run;
    run.sheet = sheet;
    run.selected = selectedPositions_;
    run.copiesPerRecord = copiesPerRecord_;
    run.presort = std::move(presort);
    LabelPanel->setPrinting(true);
    // Runs on every exit, including a No to the paper question, so the surface never stays in
    // printing mode.
    const auto notPrinting = qScopeGuard([this] { LabelPanel->setPrinting(false); });
    LabelPrinter printer(*LabelPanel, book_.TableQPW(), std::move(run));
    std::shared_ptr<platform::PageStream> stream;
    {
        TLabelPrinter status(printer, print_, this);
        platform::CenterOnMainWindow(&status);
        // A question from the paper setup must be confirmed. No ends the run before the status
        // window opens.
        if (const auto question = setUpLabelPaper(status.job(), sheet);
            question && !platform::AskYesNo(*question, QStringLiteral("Confirm")))
            return;
        status.exec();
        // The stream is taken before the status window is destroyed at the end of the block.
        stream = status.takeStream();
    }
    // A preview opens only when print_ is false and the status window returned a stream.
    if (print_ || !stream)
        return;
    TPreviewForm preview(stream, this);
    preview.setWindowTitle(QStringLiteral("Preview Labels"));
    preview.setInitialZoom(kPreviewPageWidth);
    platform::CenterOnMainWindow(&preview);
    preview.exec();
}

}  // namespace labels
