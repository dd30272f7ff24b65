// qpbatch zipcount: the "Zip Code Count Report" of an address file's
// undeleted records, to a PDF file or a printer, through the same count and
// report page as the Count Zip Codes window.
#include <QFile>

#include "BatchCommands.h"
#include "BatchOutput.h"
#include "bulkmail/core/ZipCount.h"
#include "bulkmail/core/ZipReport.h"
#include "data/FilterQuery.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/PrinterService.h"
#include "platform/system/ExceptionText.h"
#include "xbase/Table.h"

namespace qpbatch {

// Runs the zipcount command and returns its exit status: kMisuse for bad arguments, kFailed when a
// step fails, kCancelled on Ctrl+C during the count or the printing, kSuccess otherwise. The steps
// are done in order: arguments, printer, table, count, report lines, print job, output.
int zipCountCommand(const QStringList& list)
{
    const Arguments arguments(list);
    if (const auto unknown = arguments.unknown(
            {QStringLiteral("--file"), QStringLiteral("--pdf"), QStringLiteral("--printer")}, {})) {
        printError(QStringLiteral("zipcount: unknown argument ") + *unknown);
        return kMisuse;
    }
    const std::optional<QString> file = arguments.value(QStringLiteral("--file"));
    const std::optional<QString> pdf = arguments.value(QStringLiteral("--pdf"));
    const std::optional<QString> printer = arguments.value(QStringLiteral("--printer"));
    // Exactly one of --pdf and --printer is accepted. Equal has_value() results mean both were
    // given or neither was, so "--pdf a.pdf --printer X" is refused with misuse, and so is a bare
    // --file.
    if (!file || pdf.has_value() == printer.has_value()) {
        printError(QStringLiteral("zipcount: give --file and one of --pdf and --printer"));
        return kMisuse;
    }
    platform::PrintSetup setup;
    // For a PDF the setup selects kPdfPrinterName, so page setup comes from that printer. The file
    // name itself is passed later to openBatchOutput.
    const QString printerName = pdf ? platform::kPdfPrinterName : *printer;
    if (!setup.selectPrinter(printerName)) {
        printError(QStringLiteral("There is no printer \"%1\".").arg(printerName));
        return kFailed;
    }

    std::unique_ptr<xbase::Table> table;
    // Both opening the table and setting the no-filter query run inside failureOf. An exception
    // from either becomes the text shown here and exit kFailed; it does not leave the command.
    if (const auto failure = platform::failureOf([&] {
            table = xbase::Table::open(QFile::encodeName(*file).toStdString(), xbase::OpenMode::ReadOnly);
            table->setQuery(data::kNoFilterQuery);
        })) {
        printError(QStringLiteral("Unable to open ") + *file + QStringLiteral(": ") + *failure);
        return kFailed;
    }

    // Called before the count, so that interrupted() in the two callbacks below can see a Ctrl+C
    // from then on.
    catchInterrupt();
    const bulkmail::ZipCountRun run = bulkmail::countZipCodes(*table, [](uint32_t, int percent) {
        showProgress(QStringLiteral("Counting zip codes"), percent);
        return interrupted();
    });
    // Cancellation is tested before failure, so a stopped count exits with kCancelled even if a
    // failure text was also set.
    if (run.cancelled) {
        printError(QStringLiteral("Count canceled."));
        return kCancelled;
    }
    if (run.failure) {
        printError(QStringLiteral("The zip codes could not be counted: ") + *run.failure);
        return kFailed;
    }
    const QStringList lines = bulkmail::zipReportLines(run.counts);

    platform::PrintJob job(setup);
    job.setOutput(platform::JobOutput::Printer);
    // The page callback turns a Ctrl+C into job.abort(). It returns false once the job is aborted,
    // which makes execute() report Aborted rather than Failed.
    bulkmail::setUpZipReportJob(job, lines, [&job] {
        if (interrupted())
            job.abort();
        return !job.aborted();
    });
    QString error;
    std::unique_ptr<platform::PrinterOutput> output =
        openBatchOutput(setup, pdf, QLatin1String(bulkmail::kZipReportTitle), error);
    // A null output means the printer or the PDF file could not be opened; error then carries the
    // reason.
    if (!output) {
        printError(QStringLiteral("Print Failed! ") + error);
        return kFailed;
    }
    job.setPrinterOutput(std::move(output));
    const platform::JobOutcome outcome = job.execute();
    if (outcome == platform::JobOutcome::Failed) {
        printError(QStringLiteral("Print Failed! ") + job.errorText());
        return kFailed;
    }
    if (outcome == platform::JobOutcome::Aborted) {
        printError(QStringLiteral("Print Canceled!"));
        return kCancelled;
    }
    // The number of distinct codes is the valid and other entries plus one when any record had a
    // blank zip code. For example, 40 valid, 2 other and 5 blank records give 43.
    const int codes = static_cast<int>(run.counts.valid.size() + run.counts.other.size()) + (run.counts.blank > 0);
    printLine(QStringLiteral("Counted %1 zip code(s); %2 page(s) printed to %3")
                  .arg(codes)
                  .arg(job.canvas().pagesRecorded())
                  .arg(pdf ? *pdf : printerName));
    return kSuccess;
}

}  // namespace qpbatch
