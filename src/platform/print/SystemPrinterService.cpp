/*
 * Lists the system's printers with a PDF entry appended, describes each printer's papers and
 * unprintable margins, and opens print jobs. Printer names, printer descriptions and margins are
 * cached on the service after the first query; refresh() drops all three caches so the next query
 * asks the system again. openOutput() sends the PDF name to the PDF output and any other installed
 * name to SystemPrinterOutput. That output configures a QPrinter before painting starts and turns
 * each failure into a message the caller reads from error().
 */
#include "platform/print/SystemPrinterService.h"

#include "platform/print/PaperSizes.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/PrinterSetupDialog.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace platform {

namespace {

// A job on a system printer, through QPrinter in full-page mode.
class SystemPrinterOutput : public PrinterOutput {
public:
    // The request is kept so that every error message can name the printer, and so that begin()
    // can configure the printer from it.
    explicit SystemPrinterOutput(const OutputRequest& request) : request_(request) {}

    bool begin(QPainter& painter, const QSizeF& pageSize) override
    {
        // All settings must be in place before painter.begin(), because the job is opened with
        // them. A copy count of zero or below is raised to one.
        printer_.setPrinterName(request_.printer);
        printer_.setDocName(request_.title);
        printer_.setCopyCount(std::max(request_.copies, 1));
        printer_.setFullPage(true);
        printer_.setPageLayout(fullPageLayout(pageSize));
        // An unknown or unusable printer name shows up either as an invalid printer or as a
        // painter that will not begin; both give the same message.
        if (!printer_.isValid() || !painter.begin(&printer_)) {
            error_ = QStringLiteral("The printer \"%1\" could not be opened.").arg(request_.printer);
            return false;
        }
        return true;
    }

    bool newPage(const QSizeF& pageSize) override
    {
        // The layout is set before newPage() so that the page being started takes the new size,
        // which lets pages of different sizes share one job.
        printer_.setPageLayout(fullPageLayout(pageSize));
        if (!printer_.newPage()) {
            error_ = QStringLiteral("The printer \"%1\" stopped accepting pages.").arg(request_.printer);
            return false;
        }
        return true;
    }

    bool end(QPainter& painter) override
    {
        const bool ended = painter.end();
        // A painter that ends normally can still leave the printer in its Error state, so both are
        // checked before the job counts as sent.
        if (!ended || printer_.printerState() == QPrinter::Error) {
            error_ = QStringLiteral("The job could not be sent to the printer \"%1\".").arg(request_.printer);
            return false;
        }
        return true;
    }

    void abort(QPainter& painter) override
    {
        // The printer is aborted first so that ending the painter afterwards does not send a
        // half-finished job.
        printer_.abort();
        if (painter.isActive())
            painter.end();
    }

    QString error() const override { return error_; }
    int pagePasses() const override { return 1; }  // the printer makes the copies

private:
    OutputRequest request_;
    QPrinter printer_{QPrinter::HighResolution};
    QString error_;
};

// Converts margins from a page layout's unit to inches by dividing by that unit's count per inch.
// For example, 6.35 mm / 25.4 gives 0.25 inch and 18 points / 72 gives 0.25 inch.
QMarginsF toInches(const QMarginsF& margins, QPageLayout::Unit unit)
{
    double perInch = 72.0;
    switch (unit) {
    case QPageLayout::Millimeter: perInch = 25.4; break;
    case QPageLayout::Point: perInch = 72.0; break;
    case QPageLayout::Inch: perInch = 1.0; break;
    case QPageLayout::Pica: perInch = 6.0; break;
    case QPageLayout::Didot: perInch = 67.54; break;
    case QPageLayout::Cicero: perInch = 5.628; break;
    }
    return QMarginsF(margins.left() / perInch, margins.top() / perInch, margins.right() / perInch,
                     margins.bottom() / perInch);
}

}  // namespace

PrinterInfo SystemPrinterService::pdfPrinterInfo()
{
    PrinterInfo info;
    info.name = kPdfPrinterName;
    info.pdf = true;
    info.papers = standardPapers();
    info.customPapers = true;
    info.defaultPaper = 0;  // Letter
    info.bins = QStringList{QStringLiteral("Automatic")};
    return info;
}

void SystemPrinterService::load()
{
    // The system list is read once and then served from systemNames_ until refresh() resets it.
    if (systemNames_)
        return;
    QStringList names = QPrinterInfo::availablePrinterNames();
    // The PDF name is removed here and appended in printerNames(), so it appears exactly once and
    // always last, even if the system reports a printer of that name.
    names.removeAll(kPdfPrinterName);
    systemNames_ = names;
    systemDefault_ = QPrinterInfo::defaultPrinterName();
}

void SystemPrinterService::refresh()
{
    // The info and margin caches are cleared too, because they were built from the old printer
    // list.
    systemNames_.reset();
    infos_.clear();
    margins_.clear();
}

QStringList SystemPrinterService::printerNames()
{
    load();
    QStringList names = *systemNames_;
    names.append(kPdfPrinterName);
    return names;
}

QString SystemPrinterService::defaultPrinterName()
{
    load();
    // If the system default is empty or missing from the loaded list (it may have been removed, or
    // it may be the PDF name itself), the PDF entry becomes the default.
    if (!systemDefault_.isEmpty() && systemNames_->contains(systemDefault_))
        return systemDefault_;
    return kPdfPrinterName;
}

PrinterInfo SystemPrinterService::printerInfo(const QString& name)
{
    if (name == kPdfPrinterName)
        return pdfPrinterInfo();
    // Cached descriptions are keyed by printer name, and they are reused until refresh().
    const auto cached = infos_.constFind(name);
    if (cached != infos_.constEnd())
        return cached.value();

    const QPrinterInfo system = QPrinterInfo::printerInfo(name);
    PrinterInfo info;
    info.name = name;
    const QPageSize defaultSize = system.defaultPageSize();
    for (const QPageSize& size : system.supportedPageSizes()) {
        // defaultPaper is set to the index the paper is about to take. If no supported size
        // matches the system default, the field keeps the value PrinterInfo starts with.
        if (size.isEquivalentTo(defaultSize))
            info.defaultPaper = static_cast<int>(info.papers.size());
        info.papers.push_back(paperFromPageSize(size));
    }
    // A printer that reports no page sizes still gets one paper, so that papers is never empty
    // when it is indexed below.
    if (info.papers.empty())
        info.papers.push_back(*StandardPaper(1));
    info.customPapers = system.supportsCustomPageSizes();
    // Qt reports paper sources only on Windows; elsewhere the driver picks the
    // tray, which is what "Automatic" stands for.
    info.bins = QStringList{QStringLiteral("Automatic")};
    // The margins stored in the description are those of the default paper in portrait
    // orientation, computed through the margin cache.
    info.margins = unprintableMargins(name, info.papers[static_cast<std::size_t>(info.defaultPaper)],
                                      Orientation::Portrait);
    infos_.insert(name, info);
    return info;
}

QMarginsF SystemPrinterService::unprintableMargins(const QString& printer, const PaperInfo& paper,
                                                   Orientation orientation)
{
    if (printer == kPdfPrinterName)
        return {};
    // The key combines printer, paper size in inches and orientation. For example, "Office", 8.5 x
    // 11 inches in portrait gives "Office|8.5x11P".
    const QString key = printer + QLatin1Char('|') + QString::number(paper.size.width()) + QLatin1Char('x')
        + QString::number(paper.size.height()) + (orientation == Orientation::Landscape ? QLatin1String("L")
                                                                                         : QLatin1String("P"));
    const auto cached = margins_.constFind(key);
    if (cached != margins_.constEnd())
        return cached.value();
    // A throwaway QPrinter is configured only to read the driver's minimum margins for this paper
    // and orientation; it never starts a job.
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setPrinterName(printer);
    qprinter.setPageSize(QPageSize(paper.size, QPageSize::Inch));
    qprinter.setPageOrientation(orientation == Orientation::Landscape ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    const QPageLayout layout = qprinter.pageLayout();
    QMarginsF margins = toInches(layout.minimumMargins(), layout.units());
    // If landscape was requested but the layout still reports portrait, the portrait margins are
    // turned a quarter turn: the old top becomes the left, the right becomes the top, and so on.
    if (orientation == Orientation::Landscape && layout.orientation() != QPageLayout::Landscape)
        margins = QMarginsF(margins.top(), margins.right(), margins.bottom(), margins.left());
    margins_.insert(key, margins);
    return margins;
}

std::unique_ptr<PrinterOutput> SystemPrinterService::openOutput(const OutputRequest& request, bool& cancelled,
                                                                QString& error)
{
    // cancelled is cleared first, so that a null result with cancelled still false means an error,
    // and error then holds the reason.
    cancelled = false;
    if (request.printer == kPdfPrinterName)
        return askPdfOutput(request, cancelled);
    load();
    // The printer must be in the loaded list. A printer added after load() is refused until
    // refresh() is called.
    if (!systemNames_->contains(request.printer)) {
        error = QStringLiteral("The printer \"%1\" is not installed.").arg(request.printer);
        return nullptr;
    }
    return std::make_unique<SystemPrinterOutput>(request);
}

bool SystemPrinterService::runSetupDialog(PrintSetup& setup, int* copies, QWidget* parent)
{
    // Passing a null copies pointer tells the dialog not to offer a copy count.
    PrinterSetupDialog dialog(setup, copies != nullptr, parent);
    if (copies)
        dialog.setCopies(*copies);
    // When the dialog is cancelled, neither setup nor *copies is changed. apply() writes the
    // dialog's choices into setup only after it is accepted.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.apply();
    if (copies)
        *copies = dialog.copies();
    return true;
}

}  // namespace platform
