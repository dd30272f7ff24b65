/*
 * Drives a PrinterOutput page by page. send() walks each stream through sendPass() and sendPage():
 * the first page begins the output at its own size, each later page starts a new output page, and
 * PagePainter draws it. Streams are kept only when the output needs more than one pass, and
 * finish() replays them for the later passes before ending the output. Once closed_ is set, later
 * calls do nothing; stop() and the destructor abort any output that was begun.
 */
#include "platform/print/StreamPrinter.h"

#include "platform/print/PagePainter.h"

#include <QPaintDevice>

namespace platform {

StreamPrinter::StreamPrinter(PrinterOutput& output, Progress progress)
    : output_(output), progress_(std::move(progress))
{
}

StreamPrinter::~StreamPrinter()
{
    if (begun_ && !closed_)
        output_.abort(painter_);
}

bool StreamPrinter::send(std::shared_ptr<const PageStream> pages)
{
    if (closed_ || !pages)
        return !closed_;
    if (!sendPass(*pages))
        return false;
    if (output_.pagePasses() > 1)
        kept_.push_back(std::move(pages));
    return true;
}

JobOutcome StreamPrinter::finish()
{
    if (closed_)
        return outcome_;
    // Nothing was sent: the job closes as Completed without touching the output.
    if (!begun_) {
        closed_ = true;
        return outcome_;
    }
    // pageInPass_ restarts for each pass, so with 3 passes of a 2-page job the progress callback
    // sees 1, 2 in every pass and finally 2 again before end().
    for (int pass = 1; pass < output_.pagePasses(); ++pass) {
        pageInPass_ = 0;
        for (const std::shared_ptr<const PageStream>& pages : kept_) {
            if (!sendPass(*pages))
                return outcome_;
        }
    }
    kept_.clear();
    if (progress_ && !progress_(pageInPass_)) {
        stop(JobOutcome::Aborted);
        return outcome_;
    }
    closed_ = true;
    if (!output_.end(painter_)) {
        error_ = output_.error();
        outcome_ = JobOutcome::Failed;
    }
    return outcome_;
}

void StreamPrinter::abort()
{
    if (!closed_)
        stop(JobOutcome::Aborted);
}

bool StreamPrinter::sendPass(const PageStream& pages)
{
    for (int index = 0; index < pages.pageCount(); ++index) {
        if (!sendPage(pages, index))
            return false;
    }
    return true;
}

bool StreamPrinter::sendPage(const PageStream& pages, int index)
{
    ++pageInPass_;
    if (progress_ && !progress_(pageInPass_)) {
        stop(JobOutcome::Aborted);
        return false;
    }
    const PageStream::Page& page = pages.page(index);
    const QSizeF size(page.width(), page.height());
    if (!begun_) {
        // A failed begin closes the job without abort(), since the output never started.
        if (!output_.begin(painter_, size)) {
            error_ = output_.error();
            outcome_ = JobOutcome::Failed;
            closed_ = true;
            return false;
        }
        begun_ = true;
    } else if (!output_.newPage(size)) {
        error_ = output_.error();
        stop(JobOutcome::Failed);
        return false;
    }
    // painter_ has a device only after output_.begin(), so the resolution is read at this point.
    PagePainter(pages, painter_, painter_.device()->logicalDpiY()).paintPage(index);
    return true;
}

// Ends the job without completing it: what was sent is discarded.
void StreamPrinter::stop(JobOutcome outcome)
{
    outcome_ = outcome;
    closed_ = true;
    kept_.clear();
    if (begun_)
        output_.abort(painter_);
}

JobOutcome StreamPrinter::print(const PageStream& stream, PrinterOutput& output, const Progress& progress,
                                QString& error)
{
    StreamPrinter printer(output, progress);
    // The caller keeps the stream alive for the whole call.
    printer.send(std::shared_ptr<const PageStream>(std::shared_ptr<const PageStream>(), &stream));
    const JobOutcome outcome = printer.finish();
    error = printer.error();
    return outcome;
}

}  // namespace platform
