#include "platform/print/PrintJob.h"

#include "platform/print/PrinterService.h"
#include "platform/print/StreamPrinter.h"
#include "platform/ui/DisplayText.h"
#include "platform/system/ExceptionText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScopeGuard>

#include <optional>

namespace platform {

PrintJob::PrintJob(PrintSetup& setup) : setup_(setup), canvas_(setup)
{
    canvas_.setNewPageListener([this] { pageStarted(); });
}

bool PrintJob::setPaper(int windowsCode)
{
    return setup_.selectPaperCode(windowsCode);
}

bool PrintJob::setCustomPaper(double width, double height)
{
    return setup_.setCustomPaper(width, height);
}

void PrintJob::setOrientation(Orientation orientation)
{
    setup_.setOrientation(orientation);
}

PrintJob::~PrintJob() = default;

void PrintJob::setPrinterOutput(std::unique_ptr<PrinterOutput> output)
{
    printerOutput_ = std::move(output);
}

JobOutcome PrintJob::execute()
{
    if (running_) {
        // A job started from an event handled while this one runs (a file
        // dialog, the handlers, the sending of pages).
        error_ = QStringLiteral("A print job is already running.");
        return JobOutcome::Failed;
    }
    running_ = true;
    const auto stopped = qScopeGuard([this] { running_ = false; });
    stream_.reset();
    aborted_ = false;
    error_.clear();
    statusPage_ = 0;

    JobOutcome outcome = JobOutcome::Completed;
    if (output_ == JobOutput::Printer) {
        std::unique_ptr<PrinterOutput> printer = printerOutput_ ? std::move(printerOutput_) : openPrinter();
        if (!printer)
            return aborted_ ? JobOutcome::Aborted : JobOutcome::Failed;
        outcome = aborted_ ? JobOutcome::Aborted : print(*printer);
    } else {
        outcome = record();
    }
    refreshStatus();
    return outcome;
}

// A printer is opened before the job runs, so that a PDF file name is asked
// first and a printer that cannot be used stops the job at once. Null when it
// is not opened: error_ says why, or the user cancelled and the job is aborted.
std::unique_ptr<PrinterOutput> PrintJob::openPrinter()
{
    const OutputRequest request = setup_.outputRequest(title_, copies_);
    if (request.printer.isEmpty()) {
        error_ = QStringLiteral("There are no installed printers.");
        return nullptr;
    }
    bool cancelled = false;
    QString error;
    std::unique_ptr<PrinterOutput> output = PrinterService::current().openOutput(request, cancelled, error);
    if (!output && cancelled) {
        aborted_ = true;
        refreshStatus();
    } else if (!output) {
        error_ = error;
    }
    return output;
}

// Runs the handlers with each finished page sent to the printer and dropped.
// A page that cannot be sent stops the handlers as an abort would, and fails
// the job; whatever stops the job discards what the printer got.
JobOutcome PrintJob::print(PrinterOutput& printer)
{
    StreamPrinter sender(printer, [this](int page) { return showSending(page); });
    JobOutcome outcome = record([this, &sender](std::shared_ptr<PageStream> page) {
        if (!sender.send(std::move(page))) {
            aborted_ = true;
            canvas_.discardRecording();
        }
    });
    stream_.reset();  // what a sending recording gives back is empty
    if (sender.outcome() == JobOutcome::Failed && outcome != JobOutcome::Failed) {
        aborted_ = false;
        error_ = sender.error();
        return JobOutcome::Failed;
    }
    if (outcome != JobOutcome::Completed) {
        sender.abort();
        return outcome;
    }
    outcome = sender.finish();
    if (outcome == JobOutcome::Aborted)
        aborted_ = true;
    else if (outcome == JobOutcome::Failed)
        error_ = sender.error();
    return outcome;
}

// Runs the handlers onto the canvas and keeps the stream of a job that
// neither failed nor was aborted. With a sink, the pages go to it instead.
JobOutcome PrintJob::record(ReportCanvas::PageSink sink)
{
    canvas_.beginRecording(std::move(sink));
    refreshStatus();
    std::shared_ptr<PageStream> stream;
    const std::optional<QString> failure = failureOf(
        [this, &stream] {
            runHandlers();
            stream = canvas_.endRecording();
        },
        QStringLiteral("The print job stopped on an unexpected error."));
    if (failure) {
        canvas_.discardRecording();
        error_ = *failure;
        return JobOutcome::Failed;
    }
    if (aborted_)
        return JobOutcome::Aborted;
    stream_ = std::move(stream);
    return JobOutcome::Completed;
}

void PrintJob::runHandlers()
{
    if (beforePrint_)
        beforePrint_(*this);
    if (aborted_)
        return;
    canvas_.home();
    if (onPrint_)
        onPrint_(*this);
}

// A page is about to be sent: show its number and let Cancel be seen.
bool PrintJob::showSending(int page)
{
    statusPage_ = page;
    refreshStatus();
    QCoreApplication::processEvents();
    statusPage_ = 0;
    return !aborted_;
}

// The canvas has moved to a new page: show it, let Cancel be seen, then raise
// the new-page event.
void PrintJob::pageStarted()
{
    refreshStatus();
    QCoreApplication::processEvents();
    if (!aborted_ && onNewPage_)
        onNewPage_(*this);
}

void PrintJob::abort()
{
    aborted_ = true;
    canvas_.discardRecording();
}

// ---- Status ----

void PrintJob::setStatusFormat(const QString& format)
{
    statusFormat_ = format;
    refreshStatus();
}

void PrintJob::setStatusLine(int which, const QString& text)
{
    if (which == 0 || which == 1)
        statusLines_[which] = text;
    refreshStatus();
}

void PrintJob::clearStatusLines()
{
    statusLines_[0].clear();
    statusLines_[1].clear();
    refreshStatus();
}

QString PrintJob::statusText() const
{
    // One pass, so that a status line holding "%p" is shown as it is.
    QString text;
    const QString& format = statusFormat_;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar code = format[i + 1];
            if (code == QLatin1Char('p')) {
                text += QString::number(statusPage_ > 0 ? statusPage_ : canvas_.currentPage());
                ++i;
                continue;
            }
            if (code == QLatin1Char('0') || code == QLatin1Char('1')) {
                text += statusLines_[code == QLatin1Char('0') ? 0 : 1];
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    return text;
}

void PrintJob::setStatusLabel(QLabel* label)
{
    statusLabel_ = label;
    refreshStatus();
}

void PrintJob::refreshStatus()
{
    if (statusLabel_)
        statusLabel_->setText(toDisplayText(statusText()));
}

}  // namespace platform
