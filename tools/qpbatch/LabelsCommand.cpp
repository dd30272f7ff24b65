// qpbatch labels: an address file's labels on a sheet of LABEL.DBF (or of
// the delivered catalogue with any layout file), to a PDF file or a
// printer, through the same record walk as the label window.
#include <QFile>
#include <QFileInfo>

#include "BatchCommands.h"
#include "BatchOutput.h"
#include "bulkmail/core/Presort.h"
#include "data/AddressCalcFields.h"
#include "data/AddressFile.h"
#include "data/FilterQuery.h"
#include "data/Preferences.h"
#include "data/SystemTables.h"
#include "labels/core/LabelPrinter.h"
#include "layout/LayoutFileNames.h"
#include "layout/LayoutSurface.h"
#include "platform/db/DataTable.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/PrinterService.h"
#include "platform/system/ExceptionText.h"
#include "xbase/Table.h"

namespace qpbatch {

namespace {

// Thrown by the helpers and by runLabels; labelsCommand catches it, ends the progress display,
// prints the text and returns kFailed.
struct Failure {
    QString text;
};

// Goes to the first undeleted row whose DESCRIPT is `description` (any
// letter case); false when there is none.
bool findRow(platform::DataTable& table, const QString& description)
{
    xbase::Table& engine = *table.engine();
    const int descript = engine.fieldIndex("DESCRIPT");
    // The walk moves the engine directly and skips deleted rows itself.
    for (bool more = engine.first(); more; more = engine.next())
        if (!engine.deleted() &&
            QString::fromLatin1(engine.getString(descript)).trimmed().compare(description.trimmed(), Qt::CaseInsensitive) == 0) {
            // The DataTable's cursor is brought back in line with the row the engine now stands
            // on.
            table.resyncCursor();
            return true;
        }
    return false;
}

// The sheet and the layout file of the job.
std::pair<labels::LabelSheet, QString> sheetAndLayout(const Arguments& arguments)
{
    platform::DataTable table;
    if (const auto label = arguments.value(QStringLiteral("--label"))) {
        if (!data::OpenLabelTable(table, xbase::OpenMode::ReadOnly))
            throw Failure{QStringLiteral("Unable to open LABEL.DBF in ") + data::sysdataDir()};
        table.setQuery(QStringLiteral("not DELETED()"));
        if (!findRow(table, *label))
            throw Failure{QStringLiteral("There is no label \"%1\" in LABEL.DBF.").arg(*label)};
        // The BINARY column names the layout file, which is looked up in the sysdata directory.
        const QString binary = QString::fromLatin1(table.engine()->getString(table.engine()->fieldIndex("BINARY"))).trimmed();
        const auto path = layout::layoutFilePath(data::sysdataDir(), binary, layout::LayoutKind::Label);
        return {labels::readSheet(*table.engine()),
                path.value_or(QStringLiteral("Label definition file has been removed from the sysdata directory"))};
    }
    // labelsCommand has already required --template together with --layout whenever --label is
    // absent, so both values are present here.
    const QString sheet = *arguments.value(QStringLiteral("--template"));
    if (!data::OpenLabelTemplateTable(table, xbase::OpenMode::ReadOnly))
        throw Failure{QStringLiteral("Unable to open LBLTPL.DBF in ") + data::sysdataDir()};
    if (!findRow(table, sheet))
        throw Failure{QStringLiteral("There is no sheet \"%1\" in the label catalogue.").arg(sheet)};
    return {labels::readSheet(*table.engine()), *arguments.value(QStringLiteral("--layout"))};
}

// The query of --filter, --query and --tagged ("!ISDEL" alone without them).
QString recordQuery(const Arguments& arguments)
{
    data::FilterState state;
    if (const auto filter = arguments.value(QStringLiteral("--filter")))
        if (!data::RestoreFilterFrom(state, *filter))
            throw Failure{QStringLiteral("Unable to read the filter file ") + *filter};
    if (arguments.flag(QStringLiteral("--tagged")))
        state.QueryTaggedOnly = true;
    // The query is built from the restored filter together with --tagged; with neither,
    // FilterExpression may be empty.
    data::BuildQueryString(state, data::readGlobalTagId());
    QString query = state.FilterExpression;
    if (const auto given = arguments.value(QStringLiteral("--query")))
        query = query.isEmpty() ? *given : QStringLiteral("(%1) .and. (%2)").arg(query, *given);
    return query.isEmpty() ? QString::fromLatin1(data::kNoFilterQuery) : QStringLiteral("(%1) .and. !ISDEL").arg(query);
}

// Returns fallback when the option is absent, and throws Failure when its value is not a whole
// number from 1 to most.
int positiveNumber(const Arguments& arguments, const QString& option, int fallback, int most)
{
    const auto text = arguments.value(option);
    if (!text)
        return fallback;
    bool ok = false;
    const int value = text->toInt(&ok);
    if (!ok || value < 1 || value > most)
        throw Failure{QStringLiteral("labels: %1 takes a number from 1 to %2").arg(option).arg(most)};
    return value;
}

// Selects the printer, reads the sheet and layout, opens and orders the records, and then runs a
// PrintJob whose print callback is LabelPrinter::PrintLabels. Any problem along the way is thrown
// as Failure.
int runLabels(const Arguments& arguments)
{
    const QString file = *arguments.value(QStringLiteral("--file"));
    const std::optional<QString> pdf = arguments.value(QStringLiteral("--pdf"));
    const std::optional<QString> printer = arguments.value(QStringLiteral("--printer"));
    platform::PrintSetup setup;
    // With --pdf, the setup selects kPdfPrinterName instead of a named printer; an unknown name
    // fails either way.
    const QString printerName = pdf ? platform::kPdfPrinterName : *printer;
    if (!setup.selectPrinter(printerName))
        throw Failure{QStringLiteral("There is no printer \"%1\".").arg(printerName)};

    auto [sheet, layoutPath] = sheetAndLayout(arguments);
    if (const auto problem = labels::sheetPrintProblem(sheet))
        throw Failure{*problem};
    labels::LabelRun run;
    run.sheet = sheet;
    run.copiesPerRecord = positiveNumber(arguments, QStringLiteral("--copies"), 1, labels::kMaxCopiesPerRecord);
    // The position is given from 1 but stored from 0, so "--start-position 5" on a 30-position
    // sheet gives 4; the highest allowed is sheet.positions().
    run.startPosition = positiveNumber(arguments, QStringLiteral("--start-position"), 1, sheet.positions()) - 1;

    layout::LayoutSurface surface;
    if (const auto problem = labels::loadLabelLayout(surface, layoutPath))
        throw Failure{QStringLiteral("The layout ") + layoutPath + QStringLiteral(" cannot be printed: ") + *problem};

    platform::DataTable table;
    if (!data::OpenDBFTable(file, table))
        throw Failure{QStringLiteral("Unable to open ") + file};
    table.setCalcFieldsHandler(
        [tagId = data::readGlobalTagId()](platform::DataTable& t) { data::calculateAddressFields(t, tagId); });
    table.setQuery(recordQuery(arguments));
    // The order name is upper-cased. labelsCommand has already refused --order together with
    // --zip-order.
    if (const auto order = arguments.value(QStringLiteral("--order")))
        table.engine()->setOrder(order->toUpper().toStdString());
    catchInterrupt();
    const bool presort = arguments.flag(QStringLiteral("--presort"));
    if (presort) {
        // The callback shows progress and returns interrupted() to ask the presort to stop; a
        // cancelled presort returns kCancelled without printing a message.
        const bulkmail::PresortRun sorted = bulkmail::presortRecords(*table.engine(), [](uint32_t, int percent) {
            showProgress(QStringLiteral("Presorting"), percent);
            return interrupted();
        });
        if (sorted.cancelled)
            return kCancelled;
        if (sorted.failure)
            throw Failure{QStringLiteral("The records could not be presorted: ") + *sorted.failure};
        run.presort = sorted.groups;
    }
    // A presort also switches the table to zip order, just as --zip-order does.
    if (presort || arguments.flag(QStringLiteral("--zip-order")))
        labels::useZipOrder(table);
    table.first();

    surface.setDataSet(&table);
    surface.setPrinting(true);
    // The record count is taken before printing for the percent; max(1, records) avoids dividing
    // by zero.
    const uint32_t records = table.queryCount();
    labels::LabelPrinter labelPrinter(surface, table, std::move(run));
    platform::PrintJob job(setup);
    labelPrinter.setBetweenRecords([&] {
        // Progress is shown on every 100th record, including at 0 records printed.
        if (labelPrinter.recordsPrinted() % 100 == 0)
            showProgress(QStringLiteral("Printing labels"),
                         int(qint64(labelPrinter.recordsPrinted()) * 100 / std::max<uint32_t>(1, records)));
        if (interrupted())
            job.abort();
    });
    job.setOutput(platform::JobOutput::Printer);
    job.setTitle(QStringLiteral("Quillpost"));
    job.canvas().setMargins(0.5, 0.5, 0.5, 0.5);
    job.setOnPrint([&](platform::PrintJob& j) { labelPrinter.PrintLabels(j); });
    // A sheet the printer's paper does not fit is only refused for a printer; with --pdf the
    // question is ignored.
    if (const auto question = labels::setUpLabelPaper(job, sheet); question && !pdf)
        throw Failure{QStringLiteral("The printer does not take the paper of this sheet (%1\" by %2\").")
                          .arg(sheet.sheetWidth, 0, 'f', 2)
                          .arg(sheet.sheetDepth, 0, 'f', 2)};
    QString error;
    // openBatchOutput returns null and fills error when the output cannot be opened.
    std::unique_ptr<platform::PrinterOutput> output = openBatchOutput(setup, pdf, job.title(), error);
    if (!output)
        throw Failure{QStringLiteral("Label Print Failed! ") + error};
    job.setPrinterOutput(std::move(output));
    const platform::JobOutcome outcome = job.execute();
    if (outcome == platform::JobOutcome::Failed)
        throw Failure{QStringLiteral("Label Print Failed! ") + job.errorText()};
    if (outcome == platform::JobOutcome::Aborted) {
        printError(QStringLiteral("Label Print Canceled!"));
        return kCancelled;
    }
    const int pages = job.canvas().pagesRecorded();
    // A job that completes without recording a page still counts as a failure.
    if (pages == 0)
        throw Failure{QStringLiteral("There are no records to print labels for.")};
    endProgress();
    printLine(QStringLiteral("%1 label(s) for %2 record(s) on %3 page(s) printed to %4")
                  .arg(labelPrinter.labelsPrinted())
                  .arg(labelPrinter.recordsPrinted())
                  .arg(pages)
                  .arg(pdf ? *pdf : printerName));
    return kSuccess;
}

}  // namespace

// Rejects unknown options and invalid combinations as misuse, then runs runLabels. It turns a
// Failure or any std::exception into a printed message and kFailed.
int labelsCommand(const QStringList& list)
{
    const Arguments arguments(list);
    const QStringList values = {QStringLiteral("--file"),   QStringLiteral("--label"),  QStringLiteral("--template"),
                                QStringLiteral("--layout"), QStringLiteral("--filter"), QStringLiteral("--query"),
                                QStringLiteral("--order"),  QStringLiteral("--start-position"),
                                QStringLiteral("--copies"), QStringLiteral("--pdf"),    QStringLiteral("--printer")};
    const QStringList flags = {QStringLiteral("--tagged"), QStringLiteral("--zip-order"), QStringLiteral("--presort")};
    if (const auto unknown = arguments.unknown(values, flags)) {
        printError(QStringLiteral("labels: unknown argument ") + *unknown);
        return kMisuse;
    }
    const auto has = [&](const char* option) { return arguments.value(QLatin1String(option)).has_value(); };
    const bool label = has("--label");
    const bool sheet = has("--template") && has("--layout");
    // label == sheet refuses --template without --layout, which gives false == false, and also
    // refuses both kinds of sheet given at once. Mixing --label with either --template or --layout
    // is refused on its own test.
    if (!has("--file") || label == sheet || (label && (has("--template") || has("--layout"))) ||
        has("--pdf") == has("--printer") || (has("--filter") && has("--query")) ||
        (has("--order") && arguments.flag(QStringLiteral("--zip-order")))) {
        printError(QStringLiteral("labels: give --file, one of --label and --template with --layout, and one of "
                                  "--pdf and --printer"));
        return kMisuse;
    }
    // Both handlers call endProgress before printing, so the error does not end up on a progress
    // line.
    try {
        return runLabels(arguments);
    } catch (const Failure& failure) {
        endProgress();
        printError(failure.text);
        return kFailed;
    } catch (const std::exception& error) {
        endProgress();
        printError(QStringLiteral("Label Print Failed! ") + platform::exceptionText(error));
        return kFailed;
    }
}

}  // namespace qpbatch
