#pragma once
// PrintJob: one print job (labels, envelopes, reports, the printed record, the
// ZIP count) and the ReportCanvas it draws on.
//
// Set the title, copies, output, paper and handlers, then execute().
// execute() starts a recording on the canvas, runs the before-print handler,
// puts the cursor on the first line, runs the print handler and ends the
// recording (pages start lazily: a job that draws nothing has no page). With
// JobOutput::Printer the current printer of the PrintSetup (a system printer,
// or "PDF file", which writes a PDF) is opened first and each page is sent to
// it as soon as it is finished, then dropped: a job holds one page at a time
// however long it is (a PDF of several copies also keeps its pages for the
// copies after the first). With JobOutput::Stream the whole stream is kept
// for the preview (takeStream()). A job that fails — a handler throws, the
// printer cannot be opened, the PDF cannot be written — ends Failed, never
// Completed, and keeps no stream; what it sent is discarded. An aborted job
// prints nothing (the printer's document is discarded, a PDF file is not
// left behind) and keeps no stream.
//
// Handlers run inside execute() and get the job; they draw on canvas() and
// may throw (the job then fails). The new-page handler runs after each
// canvas().newPage(). The job alone begins and ends the canvas's recording; a
// handler stops the job with abort(). While a job runs, pending window events
// are handled at each new page and while pages are sent, which is when a
// Cancel button is seen; a job started from such an event fails at once.
//
// The status: a format with %p (page number), %0 and %1 (two status lines),
// shown in the status label after each change.
//
// Ownership: the job owns its canvas and the finished stream until
// takeStream(); the PrintSetup and the status label are not owned. Not
// copyable.
#include "platform/print/PageStream.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/PrintTypes.h"
#include "platform/print/ReportCanvas.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QLabel;

namespace platform {

class PrinterOutput;

enum class JobOutput { Printer, Stream };

class PrintJob {
public:
    using Handler = std::function<void(PrintJob&)>;

    explicit PrintJob(PrintSetup& setup = PrintSetup::shared());
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    ReportCanvas& canvas() { return canvas_; }
    const ReportCanvas& canvas() const { return canvas_; }

    void setTitle(const QString& title) { title_ = title; }
    QString title() const { return title_; }
    void setCopies(int copies) { copies_ = copies < 1 ? 1 : copies; }
    int copies() const { return copies_; }
    void setOutput(JobOutput output) { output_ = output; }
    JobOutput output() const { return output_; }
    // The output the next JobOutput::Printer job sends its pages to, instead
    // of opening the printer of the PrintSetup: for a caller that opens it
    // itself (a batch run that names its PDF file). Used by one job.
    void setPrinterOutput(std::unique_ptr<PrinterOutput> output);
    PrintSetup& setup() { return setup_; }

    // Paper and orientation are the printer selection's (PrintSetup): a code
    // the printer does not list, or a custom size it does not take, leaves the
    // paper as it was and returns false.
    bool setPaper(int windowsCode);
    bool setCustomPaper(double width, double height);
    void setOrientation(Orientation orientation);
    Orientation orientation() const { return setup_.orientation(); }

    void setBeforePrint(Handler handler) { beforePrint_ = std::move(handler); }
    void setOnPrint(Handler handler) { onPrint_ = std::move(handler); }
    void setOnNewPage(Handler handler) { onNewPage_ = std::move(handler); }

    // Runs the job (see the class comment). Never throws.
    JobOutcome execute();
    // What failed, for a Failed job.
    QString errorText() const { return error_; }
    // From the start of execute() to its end, the sending of pages included.
    bool running() const { return running_; }
    // Stops the job: nothing more is recorded or printed; a printer job is
    // discarded, a PDF file removed. Loops should test aborted().
    void abort();
    bool aborted() const { return aborted_; }
    // The recorded pages of the last job (JobOutput::Stream, not aborted or
    // failed); the job lets go of them.
    std::shared_ptr<PageStream> takeStream() { return std::move(stream_); }

    // ---- Status ----
    // The format may hold %p (page number), %0 and %1 (the status lines).
    void setStatusFormat(const QString& format);
    QString statusFormat() const { return statusFormat_; }
    void setStatusLine(int which, const QString& text);  // which: 0 or 1
    void clearStatusLines();
    QString statusText() const;
    // The label that shows the status (not owned; may be destroyed first).
    void setStatusLabel(QLabel* label);
    void refreshStatus();

private:
    std::unique_ptr<PrinterOutput> openPrinter();
    JobOutcome print(PrinterOutput& printer);
    JobOutcome record(ReportCanvas::PageSink sink = {});
    void runHandlers();
    bool showSending(int page);
    void pageStarted();

    PrintSetup& setup_;
    ReportCanvas canvas_;
    QString title_ = QStringLiteral("Quillpost");
    int copies_ = 1;
    JobOutput output_ = JobOutput::Printer;
    Handler beforePrint_;
    Handler onPrint_;
    Handler onNewPage_;
    std::unique_ptr<PrinterOutput> printerOutput_;  // set by the caller for the next job

    std::shared_ptr<PageStream> stream_;  // the finished stream, until taken
    bool running_ = false;
    bool aborted_ = false;
    QString error_;

    QString statusFormat_;
    QString statusLines_[2];
    int statusPage_ = 0;  // the page shown while it is sent; 0: the canvas's
    QPointer<QLabel> statusLabel_;
};

}  // namespace platform
