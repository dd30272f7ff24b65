/*
 * Keeps a printer selection in mutable fields and fills it in lazily, so const getters can resolve
 * it. Every accessor first calls ensure(). That keeps the current choice while the service still
 * lists the printer; otherwise it resets everything and picks the service's default printer, or
 * the first one listed. choose() loads the printer's info from PrinterService, takes its default
 * bin and tries to carry the previous paper over. The selecting methods check a name or index
 * against the service's list before they touch any state. outputRequest() gathers the resolved
 * printer, paper, bin and orientation into one request.
 */
#include "platform/print/PrintSetup.h"

#include "platform/print/PaperSizes.h"

namespace platform {

namespace {

// Linear search that ignores case; the first match wins, and -1 means no match. It is used for
// both printer names and bin names.
int indexOfName(const QStringList& names, const QString& name)
{
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        if (names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

}  // namespace

PrintSetup& PrintSetup::shared()
{
    static PrintSetup setup;
    return setup;
}

void PrintSetup::ensure() const
{
    PrinterService& service = PrinterService::current();
    const QStringList names = service.printerNames();
    // QStringList::contains compares with case here, which holds because printer_ is always copied
    // from the service's own list.
    if (chosen_ && names.contains(printer_))
        return;
    // Everything is cleared before a new pick, so a printer that has vanished leaves no stale
    // info, paper or bin. With no printers listed, this cleared state stays and chosen_ stays
    // false.
    chosen_ = false;
    printer_.clear();
    info_ = PrinterInfo{};
    paper_ = *StandardPaper(1);
    bin_.clear();
    if (names.isEmpty())
        return;
    const QString fallback = service.defaultPrinterName();
    choose(names.contains(fallback) ? fallback : names.first());
    if (!info_.papers.empty())
        paper_ = info_.papers[static_cast<std::size_t>(info_.defaultPaper)];
    // Orientation is reset to the printer's default only on a fresh selection; choose() on its own
    // leaves it as it is.
    orientation_ = info_.defaultOrientation;
}

void PrintSetup::choose(const QString& name) const
{
    // The old paper is saved before info_ is replaced, so it can be matched against the new
    // printer's list.
    const PaperInfo previous = paper_;
    const bool hadPrinter = chosen_;
    printer_ = name;
    info_ = PrinterService::current().printerInfo(name);
    chosen_ = true;
    bin_ = info_.bins.isEmpty() ? QString() : info_.bins[info_.defaultBin];

    // Keep the paper when the new printer has it.
    if (hadPrinter) {
        for (const PaperInfo& paper : info_.papers) {
            // A paper matches by code (code 0, the custom size, never matches this way) or by
            // name. The first paper in the new printer's list that matches either way wins.
            if ((previous.code != 0 && paper.code == previous.code) || paper.name == previous.name) {
                paper_ = paper;
                return;
            }
        }
        // A custom size with no paper of the same name keeps its dimensions, but only when the new
        // printer takes custom sizes.
        if (previous.code == 0 && info_.customPapers) {
            paper_ = previous;
            return;
        }
    }
    paper_ = info_.papers.empty() ? *StandardPaper(1) : info_.papers[static_cast<std::size_t>(info_.defaultPaper)];
}

QStringList PrintSetup::printers() const
{
    return PrinterService::current().printerNames();
}

QString PrintSetup::printerName() const
{
    ensure();
    return printer_;
}

int PrintSetup::printerIndex() const
{
    ensure();
    // The index comes from a fresh query of the service's names, compared with case.
    return chosen_ ? static_cast<int>(printers().indexOf(printer_)) : -1;
}

bool PrintSetup::setPrinterIndex(int index)
{
    const QStringList names = printers();
    // The range is checked before ensure(), so a bad index changes nothing.
    if (index < 0 || index >= names.size())
        return false;
    // ensure() runs first so that choose() sees a valid earlier choice as hadPrinter, which lets
    // the paper carry over.
    ensure();
    choose(names[index]);
    return true;
}

bool PrintSetup::selectPrinter(const QString& name)
{
    const QStringList names = printers();
    // The lookup ignores case, but choose() gets the name exactly as listed, so the exact-case
    // check in ensure() still finds it.
    const int index = indexOfName(names, name);
    if (index < 0)
        return false;
    ensure();
    choose(names[index]);
    return true;
}

bool PrintSetup::selectDefaultPrinter()
{
    const QString name = PrinterService::current().defaultPrinterName();
    return !name.isEmpty() && selectPrinter(name);
}

void PrintSetup::release()
{
    // Only the choice and the orientation are reset here. Info, paper and bin are replaced by the
    // next ensure(), because chosen_ is now false.
    chosen_ = false;
    printer_.clear();
    orientation_ = Orientation::Portrait;
}

bool PrintSetup::isPdfPrinter() const
{
    ensure();
    return chosen_ && info_.pdf;
}

std::vector<PaperInfo> PrintSetup::papers() const
{
    ensure();
    return info_.papers;
}

QStringList PrintSetup::paperNames() const
{
    QStringList names;
    for (const PaperInfo& paper : papers())
        names.append(paper.name);
    return names;
}

PaperInfo PrintSetup::paper() const
{
    ensure();
    return paper_;
}

QString PrintSetup::paperName() const
{
    return paper().name;
}

int PrintSetup::paperCode() const
{
    return paper().code;
}

bool PrintSetup::selectPaper(const QString& name)
{
    ensure();
    for (const PaperInfo& paper : info_.papers) {
        if (paper.name.compare(name, Qt::CaseInsensitive) == 0) {
            paper_ = paper;
            return true;
        }
    }
    return false;
}

bool PrintSetup::selectPaperCode(int code)
{
    ensure();
    for (const PaperInfo& paper : info_.papers) {
        // Code 0 never matches, so a custom size cannot be picked by code; setCustomPaper() is the
        // way to set one.
        if (code != 0 && paper.code == code) {
            paper_ = paper;
            return true;
        }
    }
    return false;
}

bool PrintSetup::setCustomPaper(double width, double height)
{
    ensure();
    // Writing !(width > 0) also rejects NaN, which a plain width <= 0 test would let through.
    if (!chosen_ || !info_.customPapers || !(width > 0) || !(height > 0))
        return false;
    paper_ = CustomPaper(width, height);
    return true;
}

QStringList PrintSetup::bins() const
{
    ensure();
    return info_.bins;
}

QString PrintSetup::binName() const
{
    ensure();
    return bin_;
}

bool PrintSetup::selectBin(const QString& name)
{
    ensure();
    const int index = indexOfName(info_.bins, name);
    if (index < 0)
        return false;
    bin_ = info_.bins[index];
    return true;
}

OutputRequest PrintSetup::outputRequest(const QString& title, int copies) const
{
    OutputRequest request;
    // Each getter runs ensure(), so the request describes a resolved selection. The printer name
    // is empty only when none is installed, and PrintJob reports that case.
    request.printer = printerName();
    request.title = title;
    request.copies = copies;
    request.paper = paper();
    request.bin = binName();
    request.orientation = orientation();
    return request;
}

Orientation PrintSetup::orientation() const
{
    ensure();
    return orientation_;
}

void PrintSetup::setOrientation(Orientation orientation)
{
    ensure();
    orientation_ = orientation;
}

QSizeF PrintSetup::pageSize() const
{
    ensure();
    // Landscape swaps the two sides: an upright 8.5 x 11 paper gives an 11 x 8.5 page.
    return orientation_ == Orientation::Landscape ? paper_.size.transposed() : paper_.size;
}

QMarginsF PrintSetup::unprintableMargins() const
{
    ensure();
    // With no printer chosen, the margins are zero and the service is not asked.
    if (!chosen_)
        return {};
    return PrinterService::current().unprintableMargins(printer_, paper_, orientation_);
}

bool PrintSetup::showSetupDialog(QWidget* parent)
{
    ensure();
    // Passing nullptr for copies runs the set-up form of the dialog; showPrintDialog passes
    // &copies instead.
    return PrinterService::current().runSetupDialog(*this, nullptr, parent);
}

bool PrintSetup::showPrintDialog(int& copies, QWidget* parent)
{
    ensure();
    return PrinterService::current().runSetupDialog(*this, &copies, parent);
}

}  // namespace platform
