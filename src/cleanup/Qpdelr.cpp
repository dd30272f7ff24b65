/*
 * Runs the Delete Records window: DoitClick confirms and hands over to DeleteNow, which works on
 * the engine table beneath the book's data table. While a Running object lives, the setup panel is
 * swapped for the progress panel. Either the whole file is zapped, or a filter-based query deletes
 * records paced by a RunPacer that shares cancel_ with the Cancel button. Cancel and reject both
 * go through CancelButtonClick.
 */
#include "cleanup/Qpdelr.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DialogHelpers.h"
#include "cleanup/BulkDelete.h"
#include "cleanup/CleanupParts.h"
#include "data/AddressBook.h"
#include "platform/db/Cp1252.h"
#include "platform/db/DataTable.h"
#include "platform/help/Help.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "platform/ui/WhatsThis.h"

namespace cleanup {

namespace {

// The help topic HelpButtonClick opens.
constexpr int kHelpContext = 1046;

}  // namespace

TDeleteRecords::TDeleteRecords(data::AddressBook& book, QWidget* parent) : RunningToolDialog(parent), book_(book)
{
    createControls();
    layOutControls();
    connectControls();
    setMinimumSize(469, 232);
    platform::finishToolDialog(this);
}

void TDeleteRecords::createControls()
{
    setObjectName(QStringLiteral("DeleteRecords"));
    setWindowTitle(QStringLiteral("Delete Records"));
    QFont font(QStringLiteral("Arial"), 10);
    setFont(font);

    SetupPanel = new QWidget(this);
    SetupPanel->setObjectName(QStringLiteral("SetupPanel"));
    DeleteAll = makeRadio(SetupPanel, "DeleteAll", QStringLiteral("Delete &All Records"),
                          QStringLiteral("Empties the file: every record goes, whatever the filter"));
    DeleteFilter = makeRadio(SetupPanel, "DeleteFilter", QStringLiteral("Delete Records matching current &Filter"),
                             QStringLiteral("Deletes the records that match the current filter"));
    DeleteNotFilter = makeRadio(SetupPanel, "DeleteNotFilter",
                                QStringLiteral("Delete Records which do &NOT match current Filter"),
                                QStringLiteral("Deletes the records that do not match the current filter"));
    // All records is the default, and the only choice while no filter is set, because both filter
    // choices are enabled only for a non-empty FilterExpression.
    DeleteAll->setChecked(true);
    const bool filtered = !book_.FilterExpression().isEmpty();
    DeleteFilter->setEnabled(filtered);
    DeleteNotFilter->setEnabled(filtered);

    ProgressPanel = new QWidget(this);
    ProgressPanel->setObjectName(QStringLiteral("ProgressPanel"));
    Gauge1 = makeGauge(ProgressPanel);
    platform::setWhatsThisText(Gauge1, QStringLiteral("Shows how far the deleting has come"));
    WhatAmIDoing = makeLabel(ProgressPanel, "WhatAmIDoing", QString());
    // Hidden until DeleteNow swaps it in for the setup panel in the same layout.
    ProgressPanel->hide();

    Doit = platform::makeButton(this, "Doit", QStringLiteral("Delete Now"),
                           QStringLiteral("Click here to delete the records now"), true);
    Cancelbutton = platform::makeButton(this, "Cancelbutton", QStringLiteral("Cancel"),
                                   QStringLiteral("Click here to close without deleting, or to stop the deleting"));
    Helpbutton = platform::makeButton(this, "Helpbutton", QStringLiteral("Help"),
                                 QStringLiteral("Click here for help on deleting records"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

void TDeleteRecords::layOutControls()
{
    auto* choices = new QVBoxLayout(SetupPanel);
    for (QWidget* button : std::initializer_list<QWidget*>{DeleteAll, DeleteFilter, DeleteNotFilter})
        choices->addWidget(button);
    auto* progress = new QVBoxLayout(ProgressPanel);
    progress->addWidget(WhatAmIDoing);
    progress->addWidget(Gauge1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SetupPanel, 1);
    layout->addWidget(ProgressPanel, 1);
    layout->addLayout(platform::makeButtonRow({Doit, Cancelbutton, Helpbutton}, MouseHelpButton));
}

void TDeleteRecords::connectControls()
{
    setRunningControls(Doit, {Helpbutton, MouseHelpButton}, {});
    onClick(Doit, this, &TDeleteRecords::DoitClick);
    connect(Cancelbutton, &QPushButton::clicked, this, &TDeleteRecords::CancelButtonClick);
    connect(Helpbutton, &QPushButton::clicked, this, &TDeleteRecords::HelpButtonClick);
}

void TDeleteRecords::DoitClick()
{
    // A click during a run is ignored; otherwise nothing happens until the user confirms.
    if (running() || !platform::AskYesNo(QStringLiteral("Are you sure?"), QStringLiteral("DELETE")))
        return;
    DeleteNow();
    // Shown after any run, also one cancelled or stopped by a failure; the window then closes as
    // accepted.
    platform::ShowInformation(QStringLiteral("For optimum space usage, please select\r\n"
                                             "[Rebuild Indexes] from the File menu"));
    accept();
}

void TDeleteRecords::DeleteNow()
{
    // Declared outside the block so the report after it can use the result once the Running object
    // is gone.
    RunResult result;
    {
        Running runningState(*this);
        SetupPanel->hide();
        ProgressPanel->show();
        WhatAmIDoing->setText(QStringLiteral("Deleting Records "));
        Gauge1->setValue(0);
        platform::DataTable& table = book_.TableQPW();
        // The deleting works on the engine table directly; the resync below brings the data table
        // up to date with it.
        xbase::Table& engine = *table.engine();
        const QString filter = book_.FilterExpression();
        // Without a filter only "all records" can be chosen.
        if (filter.isEmpty() || DeleteAll->isChecked()) {
            result = zapRecords(engine);
        } else {
            // Otherwise the filter, encoded as Cp1252, becomes a deleteQuery for the records
            // matching it or for those outside it.
            const DeleteChoice choice =
                DeleteNotFilter->isChecked() ? DeleteChoice::NotMatchingFilter : DeleteChoice::MatchingFilter;
            // std::ref below passes this pacer itself, so the cancel flag and gauge it holds are
            // the ones the deleting reports to.
            RunPacer pacer(cancel_, Gauge1, {});
            result = deleteRecords(engine, deleteQuery(choice, platform::Cp1252::encode(filter, QStringLiteral("the filter"))),
                                   std::ref(pacer));
        }
        // Kept even when the run was cancelled or failed, so deletedCount() reports what went
        // before the stop.
        deleted_ = result.count;
        table.resync();
    }
    // For example, 12 deleted before a failure gives "Deleted 12 records", a blank line, the
    // stopping notice and the failure text.
    QString message = QStringLiteral("Deleted ") + QString::number(result.count) + QStringLiteral(" records");
    if (result.failure)
        message += QStringLiteral("\r\n\r\nThe deleting stopped before the end:\r\n") + *result.failure;
    platform::ShowInformation(message);
}

void TDeleteRecords::CancelButtonClick()
{
    if (!running()) {
        RunningToolDialog::reject();
        return;
    }
    // Once the flag is set, further clicks ask nothing again.
    if (!cancel_.isCancelled() && askInformationYesNo(kCancelOperationText))
        cancel_.cancel();
}

// Escape and closing the window come here, so a running deletion is asked to stop rather than the
// window closing under it.
void TDeleteRecords::reject()
{
    CancelButtonClick();
}

void TDeleteRecords::HelpButtonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

}  // namespace cleanup
