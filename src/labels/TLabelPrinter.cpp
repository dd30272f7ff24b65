/*
 * Drives a label print or preview run from its status window. The constructor wires the job's
 * before-print and print callbacks to this window and the label printer, and the first activation
 * runs the job and then shows how it ended.
 */
#include "labels/TLabelPrinter.h"

#include "platform/ui/CancelFlag.h"

#include <QLabel>
#include <QPushButton>

namespace labels {

TLabelPrinter::TLabelPrinter(LabelPrinter& printer, bool print, QWidget* parent)
    : JobStatusWindow(print, QStringLiteral("RStatusLabel"), parent), printer_(printer)
{
    setObjectName(QStringLiteral("LabelPrinter"));
    QFont bold = statusLabel_->font();
    bold.setBold(true);
    statusLabel_->setFont(bold);
    CancelButton->setFont(bold);

    job_.setTitle(QStringLiteral("Quillpost"));
    job_.canvas().setMargins(0.5, 0.5, 0.5, 0.5);
    job_.setBeforePrint([this](platform::PrintJob& job) { BeforePrintLabels(job); });
    job_.setOnPrint([this](platform::PrintJob& job) { printer_.PrintLabels(job); });
    // Pending events are processed between records so that Cancel and Stop clicks reach the window
    // while the run is going.
    printer_.setBetweenRecords([] { platform::processPendingEvents(); });
}

void TLabelPrinter::FormActivate()
{
    setWindowTitle(print_ ? QStringLiteral("Print Status ") : QStringLiteral("Preview Status"));
    runJob();
    if (!print_ && outcome_ == platform::JobOutcome::Completed && !printer_.stopRequested()) {
        // A preview that ran to its end keeps its last status and closes.
        job_.refreshStatus();
        // Queued so the dialog closes after FormActivate returns rather than inside the
        // activation.
        QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
        return;
    }
    showStatus(statusText());
}

QString TLabelPrinter::statusText() const
{
    if (print_)
        return outcomeText(QStringLiteral("Label "), QStringLiteral("Label Print Completed!"));
    // A stopped preview reports the canvas's current page; otherwise the job's own status text is
    // used.
    return outcomeText(QStringLiteral("Label "),
                       printer_.stopRequested()
                           ? QStringLiteral("Preview Stopped at page %1!").arg(job_.canvas().currentPage())
                           : job_.statusText());
}

void TLabelPrinter::BeforePrintLabels(platform::PrintJob& job)
{
    job.setStatusFormat((print_ ? QStringLiteral("Printing Page %p") : QStringLiteral("Preparing Preview Page %p")) +
                        QStringLiteral("\r%0\r%1"));
    job.clearStatusLines();
}

}  // namespace labels
