/*
 * Answers printer queries from a list of printers added by hand, looked up by name in the order
 * added. openOutput() records each request, fails when told to or for an unlisted name, and
 * otherwise writes a PDF. runSetupDialog() applies a preset answer to the PrintSetup, and counters
 * track the jobs opened and dialogs shown.
 */
#include "platform/print/ScriptedPrinterService.h"

#include "platform/print/PdfOutput.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/SystemPrinterService.h"

namespace platform {

void ScriptedPrinterService::addPrinter(const PrinterInfo& info)
{
    printers_.push_back(info);
}

void ScriptedPrinterService::addPdfPrinter()
{
    printers_.push_back(SystemPrinterService::pdfPrinterInfo());
}

QStringList ScriptedPrinterService::printerNames()
{
    QStringList names;
    for (const PrinterInfo& info : printers_)
        names.append(info.name);
    return names;
}

PrinterInfo ScriptedPrinterService::printerInfo(const QString& name)
{
    for (const PrinterInfo& info : printers_) {
        if (info.name == name)
            return info;
    }
    // An unknown name gives a default-constructed PrinterInfo, which is why openOutput() tests
    // membership through printerNames() rather than through this lookup.
    return PrinterInfo{};
}

QMarginsF ScriptedPrinterService::unprintableMargins(const QString& printer, const PaperInfo&, Orientation orientation)
{
    const QMarginsF upright = printerInfo(printer).margins;
    if (orientation == Orientation::Portrait)
        return upright;
    // Turned a quarter to the left: the upright top edge becomes the left one.
    return QMarginsF(upright.top(), upright.right(), upright.bottom(), upright.left());
}

std::unique_ptr<PrinterOutput> ScriptedPrinterService::openOutput(const OutputRequest& request, bool& cancelled,
                                                                  QString& error)
{
    cancelled = false;
    // The request is stored before either failure check, so it also reflects attempts that fail.
    lastRequest_ = request;
    // A forced failure is checked before the unknown-printer case, and neither one counts as an
    // opened job.
    if (openFails_) {
        error = QStringLiteral("The printer \"%1\" could not be opened.").arg(request.printer);
        return nullptr;
    }
    if (!printerNames().contains(request.printer)) {
        error = QStringLiteral("The printer \"%1\" is not installed.").arg(request.printer);
        return nullptr;
    }
    ++jobsOpened_;
    // A PDF printer goes through askPdfOutput(), which may set cancelled; any other printer writes
    // to outputFile_.
    if (printerInfo(request.printer).pdf)
        return askPdfOutput(request, cancelled);
    return std::make_unique<PdfOutput>(outputFile_, request.title, 1);
}

bool ScriptedPrinterService::runSetupDialog(PrintSetup& setup, int* copies, QWidget*)
{
    ++dialogsShown_;
    // Declining leaves the setup and copies untouched; an empty printer or paper name, or an unset
    // orientation, keeps the current choice.
    if (!answer_.accept)
        return false;
    if (!answer_.printer.isEmpty())
        setup.selectPrinter(answer_.printer);
    if (!answer_.paper.isEmpty())
        setup.selectPaper(answer_.paper);
    if (answer_.orientation)
        setup.setOrientation(*answer_.orientation);
    if (copies)
        *copies = answer_.copies;
    return true;
}

}  // namespace platform
