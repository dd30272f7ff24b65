/*
 * Sends a PageStream's pages either to a PDF file or to the printer opened through PrinterService
 * with the setup's printer, paper, bin and orientation. A PDF is written to "name.part" and moved
 * over the target only when the job completes. The function returns the error text or nothing, and
 * cancelled tells whether the user stopped the job.
 */
#include "SendPages.h"

#include <QFile>

#include <algorithm>
#include <memory>

#include "BatchCommands.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/PrinterService.h"
#include "platform/print/StreamPrinter.h"

namespace qpbatch {

std::optional<QString> sendPages(const platform::PageStream& stream, platform::PrintSetup& setup,
                                 const std::optional<QString>& pdf, const QString& title, bool& cancelled)
{
    const QString partial = pdf ? *pdf + QStringLiteral(".part") : QString();
    std::unique_ptr<platform::PrinterOutput> output;
    QString error;
    if (pdf) {
        // A leftover partial file from an earlier run is removed before writing starts.
        QFile::remove(partial);
        output = std::make_unique<platform::PdfOutput>(partial, title, 1);
    } else {
        platform::OutputRequest request;
        request.printer = setup.printerName();
        request.title = title;
        request.paper = setup.paper();
        request.bin = setup.binName();
        request.orientation = setup.orientation();
        output = platform::PrinterService::current().openOutput(request, cancelled, error);
        if (!output)
            return cancelled ? std::nullopt : std::optional<QString>(error);
    }
    const platform::JobOutcome outcome = platform::StreamPrinter::print(
        stream, *output,
        [&](int page) {
            showProgress(QStringLiteral("Writing page %1 of %2").arg(page).arg(stream.pageCount()),
                         page * 100 / std::max(1, stream.pageCount()));
            return !interrupted();
        },
        error);
    // The output is destroyed before the partial file is removed or renamed.
    output.reset();
    cancelled = outcome == platform::JobOutcome::Aborted;
    if (pdf && outcome != platform::JobOutcome::Completed) {
        QFile::remove(partial);
    } else if (pdf) {
        // The old file is removed first because QFile::rename does not replace an existing file.
        QFile::remove(*pdf);
        if (!QFile::rename(partial, *pdf)) {
            QFile::remove(partial);
            return QStringLiteral("Unable to write ") + *pdf;
        }
    }
    // An aborted job returns no error; the caller learns of it from cancelled.
    if (outcome == platform::JobOutcome::Failed)
        return error;
    return std::nullopt;
}

}  // namespace qpbatch
