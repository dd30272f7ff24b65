#pragma once
// StreamPrinter: sends pages to an open PrinterOutput (a printer or a PDF
// file), each page at its own size, as many times as the output needs for
// the copies. Pages are sent as they come (a job hands over each page as it
// is finished) or a whole stream at once (print()). An output that needs
// several passes gets the first pass as the pages come and the others at
// finish(), from the pages kept for them; one that makes its copies itself
// keeps no page after sending it.
//
// Before each page it asks `progress` whether to go on, and once more before
// the job is closed; a "no" aborts the output, which discards the job (a PDF
// file is not left behind). So does a failure part-way, and a printer
// destroyed before finish(). No page sent: nothing is opened nor written.
// Requires: a QGuiApplication exists; the output outlives the printer.
#include "platform/print/PageStream.h"
#include "platform/print/PrinterService.h"

#include <QPainter>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class StreamPrinter {
public:
    // Called with the number (from 1, within its copy) of the page about to
    // be sent, and with the last one before the job is closed; false stops
    // the job.
    using Progress = std::function<bool(int page)>;

    StreamPrinter(PrinterOutput& output, Progress progress);
    ~StreamPrinter();
    StreamPrinter(const StreamPrinter&) = delete;
    StreamPrinter& operator=(const StreamPrinter&) = delete;

    // Sends every page of `pages` as the next pages of the first pass. False
    // once the job has stopped (outcome() says how; error() what failed).
    bool send(std::shared_ptr<const PageStream> pages);
    // Sends the further passes and closes the output.
    JobOutcome finish();
    // Stops the job and discards what was sent.
    void abort();
    JobOutcome outcome() const { return outcome_; }
    QString error() const { return error_; }

    // Sends a whole stream: send() and finish() in one.
    static JobOutcome print(const PageStream& stream, PrinterOutput& output, const Progress& progress,
                            QString& error);

private:
    bool sendPass(const PageStream& pages);
    bool sendPage(const PageStream& pages, int index);
    void stop(JobOutcome outcome);

    PrinterOutput& output_;
    Progress progress_;
    QPainter painter_;
    bool begun_ = false;
    bool closed_ = false;
    int pageInPass_ = 0;
    JobOutcome outcome_ = JobOutcome::Completed;
    QString error_;
    std::vector<std::shared_ptr<const PageStream>> kept_;  // for the passes after the first
};

}  // namespace platform
