/*
 * Chooses where a batch job prints: a PDF file when a path is given, otherwise the printer chosen
 * in setup, opened through the current printer service.
 */
#include "BatchOutput.h"

#include "platform/print/PdfOutput.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/PrinterService.h"

namespace qpbatch {

std::unique_ptr<platform::PrinterOutput> openBatchOutput(platform::PrintSetup& setup, const std::optional<QString>& pdf,
                                                         const QString& title, QString& error)
{
    if (pdf)
        return std::make_unique<platform::PdfOutput>(*pdf, title, 1);
    const platform::OutputRequest request = setup.outputRequest(title);
    bool cancelled = false;
    std::unique_ptr<platform::PrinterOutput> output =
        platform::PrinterService::current().openOutput(request, cancelled, error);
    // A failed open that gives no reason still gets a message naming the printer; the cancelled
    // flag is not read.
    if (!output && error.isEmpty())
        error = QStringLiteral("The printer \"%1\" could not be opened.").arg(request.printer);
    return output;
}

}  // namespace qpbatch
