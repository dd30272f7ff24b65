/*
 * Runs a letter merge with no windows. runLetterBatch loads the letter, either from an RTF file or
 * from the letter table, opens the address file read-only and sets its order and record set, then
 * prints one letter per chosen record through LetterPrintRun. The output is a named printer, one
 * PDF file, or one PDF file per record in a folder. BatchPrinter holds the request, letter, table,
 * total and the shared LetterBatchResult, so every output path counts records and pages into the
 * same result. A step that fails ends the run early, with its reason as the result's message.
 */
#include "letters/LetterBatch.h"

#include "data/AddressFile.h"
#include "data/FilterQuery.h"
#include "data/Preferences.h"
#include "data/SortOrders.h"
#include "data/SystemTables.h"
#include "letters/LetterMemo.h"
#include "letters/LetterMerge.h"
#include "letters/LetterPrintRun.h"
#include "platform/db/DataTable.h"
#include "platform/print/PdfOutput.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/PrinterService.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/Rtf.h"
#include "platform/system/ExceptionText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <optional>

namespace letters {
namespace {

// The letter of the request into `letter`; the reason when it cannot be had.
std::optional<QString> loadLetter(const LetterBatchRequest& request, platform::RichTextDocument& letter)
{
    // An RTF file named in the request takes precedence over the letter description, and the
    // letter table is not opened in that case.
    if (!request.rtfFile.isEmpty()) {
        QFile file(request.rtfFile);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("The RTF file \"%1\" cannot be read: %2")
                .arg(QDir::toNativeSeparators(request.rtfFile), file.errorString());
        return platform::readRtf(file.readAll(), letter);
    }
    platform::DataTable letters;
    const data::Outcome opened = data::OpenLetterTable(letters, xbase::OpenMode::ReadOnly);
    // The outcome's own text is used when it has any; otherwise the message is the generic one for
    // the letter table.
    if (!opened)
        return opened.text().isEmpty() ? data::systemTableFailureMessage(data::SystemTable::Letter) : opened.text();
    const QString wanted = request.letterDescription.trimmed();
    // The loop stops at the first record whose DESCRIPT matches, so among duplicate descriptions
    // the earliest in table order is used. Both sides are trimmed and compared without regard to
    // case, so " Thank you" matches "THANK YOU".
    for (bool more = letters.first() && !letters.isEmpty(); more && !letters.eof(); more = letters.next()) {
        if (letters.fieldByName(QStringLiteral("DESCRIPT"))->asString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return loadLetterText(letters.fieldByName(QStringLiteral("RTF"))->asString(), letter);
    }
    return QStringLiteral("There is no letter \"%1\" in LETTER.DBF.").arg(request.letterDescription);
}

// Puts the table in the request's order and under its record set, on its
// first record.
std::optional<QString> chooseRecords(const LetterBatchRequest& request, platform::DataTable& table)
{
    // The order is looked up by its trimmed name, and its tag must exist in the address file's
    // index.
    if (!request.order.isEmpty()) {
        const data::SortOrder* order = data::sortOrderNamed(request.order.trimmed());
        if (!order)
            return QStringLiteral("There is no sort order \"%1\".").arg(request.order);
        if (!data::setTableOrder(table, QLatin1String(order->tag)))
            return QStringLiteral("The address file cannot be put in %1 order: its index has no tag %2.")
                .arg(QLatin1String(order->name), QLatin1String(order->tag));
    }
    // A filter file takes precedence over a query. With neither, the query is kNoFilterQuery.
    if (!request.filterFile.isEmpty()) {
        data::FilterState filter;
        if (!data::RestoreFilterFrom(filter, request.filterFile))
            return QStringLiteral("The filter file \"%1\" cannot be read.")
                .arg(QDir::toNativeSeparators(request.filterFile));
        const data::FilterOutcome outcome =
            data::applyFilterTo(*table.engine(), filter, data::LoadPreferences().globalTagId);
        if (outcome.result == data::FilterResult::TooComplex)
            return QStringLiteral("The filter of \"%1\" is too complex.")
                .arg(QDir::toNativeSeparators(request.filterFile));
        // The filter is applied to the engine under the table, so the table is resynchronised
        // before it is used.
        table.resync();
        // When nothing matches, the query ".F." chooses no record, and the run later stops with
        // "There are no records to print."
        if (outcome.result == data::FilterResult::NoMatches)
            table.setQuery(QStringLiteral(".F."));
    } else if (!request.query.isEmpty()) {
        // The parentheses keep the request's query whole: "A .OR. B" becomes "(A .OR. B) .AND.
        // !ISDEL", so the added term applies to both alternatives and not only to B.
        const QString query = QStringLiteral("(") + request.query + QStringLiteral(") .AND. !ISDEL");
        if (const std::optional<QString> failure = platform::failureOf([&] { table.setQuery(query); }))
            return QStringLiteral("The query cannot be used: ") + *failure;
    } else {
        table.setQuery(QString::fromLatin1(data::kNoFilterQuery));
    }
    // The run starts from the first record of the chosen order and set.
    table.first();
    return std::nullopt;
}

QString outcomeText(RunOutcome outcome, const QString& error)
{
    switch (outcome) {
    case RunOutcome::Completed: return QString();
    case RunOutcome::Canceled: return QStringLiteral("Letter Print Canceled!");
    case RunOutcome::Failed: return QStringLiteral("Letter Print Failed!\r\n") + error;
    }
    // This is reached only for a value outside the three listed cases, and then only the error
    // text is returned.
    return error;
}

// The print run of one output, set up as the request asks.
struct BatchPrinter {
    const LetterBatchRequest& request;
    const platform::RichTextDocument& letter;
    platform::DataTable& table;
    int total = 0;
    LetterBatchResult& result;

    // With onlyCurrent set, the run prints just the current record and gets no after-record
    // callback, because printEachRecord counts and asks itself.
    RunOutcome print(platform::PrinterOutput& output, const QSizeF& paper, bool onlyCurrent, QString& error)
    {
        LetterPrintRun run(letter, table, output, paper);
        run.setCopies(request.copies);
        run.setOnlyCurrentRecord(onlyCurrent);
        run.setPageObserver(request.pageObserver);
        if (!onlyCurrent) {
            // For a run over all records, the callback counts each record and passes the running
            // count and the total to the request's afterRecord. With no afterRecord it returns
            // true.
            run.setAfterRecord([this](int) {
                ++result.records;
                return !request.afterRecord || request.afterRecord(result.records, total);
            });
        }
        const RunOutcome outcome = run.run();
        // Pages add up across calls, so a per-record run reports the sum over all its files.
        result.pages += run.pagesPrinted();
        error = run.errorText();
        return outcome;
    }
};

// One PDF file per record, each written whole; those finished stay when the
// run stops.
RunOutcome printEachRecord(BatchPrinter& printer, const QSizeF& paper, QString& error)
{
    const LetterBatchRequest& request = printer.request;
    LetterBatchResult& result = printer.result;
    const QDir folder(request.pdfFolder);
    const RecordValues record = recordValuesOf(printer.table);
    // The name field is looked up in upper case; when it is empty, FullName of the record names
    // the file.
    const QByteArray nameField = request.nameField.toUpper().toLatin1();
    QSet<QString> taken;
    // The loop starts on the current record, which chooseRecords set to the first one, and ends
    // when next returns false.
    for (bool more = !printer.table.eof(); more; more = printer.table.next()) {
        const QString value = nameField.isEmpty() ? FullName(record) : record(nameField.constData());
        // taken lasts through the whole loop, so two records with the same name get different
        // files.
        const QString path = folder.filePath(perRecordPdfName(request.pdfFolder, value, taken));
        platform::PdfOutput output(path, QFileInfo(path).completeBaseName(), 1);
        const RunOutcome outcome = printer.print(output, paper, true, error);
        // A failed or cancelled record ends the run before its path is listed, while the files
        // finished earlier stay in result.files.
        if (outcome != RunOutcome::Completed)
            return outcome;
        result.files.append(path);
        ++result.records;
        // A false from afterRecord cancels the run only after the current file is finished and
        // counted.
        if (request.afterRecord && !request.afterRecord(result.records, printer.total))
            return RunOutcome::Canceled;
    }
    return RunOutcome::Completed;
}

// Every letter into one output: a PDF file or a printer.
RunOutcome printAllRecords(BatchPrinter& printer, const QSizeF& letterPaper, QString& error)
{
    const LetterBatchRequest& request = printer.request;
    if (!request.pdfFile.isEmpty()) {
        // The whole run goes into one PDF file, sized to the letter's own paper.
        platform::PdfOutput output(request.pdfFile, QStringLiteral("Quillpost letters"), 1);
        const RunOutcome outcome = printer.print(output, letterPaper, false, error);
        if (outcome == RunOutcome::Completed)
            printer.result.files.append(request.pdfFile);
        return outcome;
    }
    platform::PrintSetup setup;
    if (!setup.selectPrinter(request.printer)) {
        error = QStringLiteral("There is no printer \"%1\".").arg(request.printer);
        return RunOutcome::Failed;
    }
    const platform::OutputRequest job = setup.outputRequest(QStringLiteral("Quillpost letters"));
    bool cancelled = false;
    std::unique_ptr<platform::PrinterOutput> output =
        platform::PrinterService::current().openOutput(job, cancelled, error);
    // The cancelled flag from openOutput separates a cancel from a failure when no output is
    // opened.
    if (!output)
        return cancelled ? RunOutcome::Canceled : RunOutcome::Failed;
    // A printer prints on the page size of its setup, not on the letter's paper size.
    return printer.print(*output, setup.pageSize(), false, error);
}

}  // namespace

QString perRecordPdfName(const QString& folder, const QString& value, QSet<QString>& taken)
{
    QString base;
    for (const QChar c : value.trimmed()) {
        const bool bad = c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c);
        base += bad ? QLatin1Char('_') : c;
    }
    // Leading dots are removed, so "..." ends up empty and falls back to "letter".
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    base = base.left(120).trimmed();
    if (base.isEmpty())
        base = QStringLiteral("letter");
    const QDir dir(folder);
    QString name = base + QStringLiteral(".pdf");
    // A name is compared without regard to case against the names taken in this run, and checked
    // against the files already in the folder. Numbering starts at 2, giving "Smith.pdf", then
    // "Smith (2).pdf", then "Smith (3).pdf".
    for (int n = 2; taken.contains(name.toLower()) || QFileInfo::exists(dir.filePath(name)); ++n)
        name = base + QStringLiteral(" (%1).pdf").arg(n);
    taken.insert(name.toLower());
    return name;
}

LetterBatchResult runLetterBatch(const LetterBatchRequest& request)
{
    LetterBatchResult result;
    const auto failed = [&result](const QString& message) {
        result.message = message;
        return result;
    };
    // Only this printer name is refused, and only when no PDF file or folder is given.
    if (request.pdfFile.isEmpty() && request.pdfFolder.isEmpty()
        && request.printer.compare(platform::kPdfPrinterName, Qt::CaseInsensitive) == 0)
        return failed(
            QStringLiteral("The printer \"%1\" asks for its file in a window: give the PDF file's name instead.")
                .arg(platform::kPdfPrinterName));
    platform::RichTextDocument letter;
    if (const std::optional<QString> failure = loadLetter(request, letter))
        return failed(*failure);
    platform::DataTable table;
    data::configureAddressFields(table);
    if (const std::optional<QString> failure =
            platform::failureOf([&] { table.open(request.addressFile, xbase::OpenMode::ReadOnly); }))
        return failed(QStringLiteral("The address file \"%1\" cannot be opened: %2")
                          .arg(QDir::toNativeSeparators(request.addressFile), *failure));
    if (const std::optional<QString> failure = chooseRecords(request, table))
        return failed(*failure);
    if (!request.nameField.isEmpty() && !table.findField(request.nameField.toUpper()))
        return failed(QStringLiteral("The address file has no field %1.").arg(request.nameField.toUpper()));
    const int total = int(table.queryCount());
    // The run stops both when the count is 0 and when the table has no current record.
    if (total == 0 || table.eof())
        return failed(QStringLiteral("There are no records to print."));

    BatchPrinter printer{request, letter, table, total, result};
    const platform::PageLayoutTwips& page = letter.pageLayout();
    // There are 1440 twips to an inch, so a page of 12240 x 15840 twips gives a paper size of 8.5
    // x 11.
    const QSizeF letterPaper(page.paperWidth / 1440.0, page.paperHeight / 1440.0);
    QString error;
    RunOutcome outcome = RunOutcome::Failed;
    // A PDF folder takes precedence over a PDF file and a printer. mkpath also makes any missing
    // parent folders.
    if (!request.pdfFolder.isEmpty()) {
        if (!QDir().mkpath(request.pdfFolder))
            return failed(
                QStringLiteral("The folder \"%1\" cannot be made.").arg(QDir::toNativeSeparators(request.pdfFolder)));
        outcome = printEachRecord(printer, letterPaper, error);
    } else {
        outcome = printAllRecords(printer, letterPaper, error);
    }

    // Only Completed counts as ok. A cancel sets cancelled, while a failure leaves both flags
    // false.
    result.ok = outcome == RunOutcome::Completed;
    result.cancelled = outcome == RunOutcome::Canceled;
    const QString made = QStringLiteral("%1 letter(s), %2 page(s)").arg(result.records).arg(result.pages);
    if (result.ok && !request.pdfFolder.isEmpty())
        result.message = made + QStringLiteral(" written to %1 PDF file(s) in %2.")
                                    .arg(result.files.size())
                                    .arg(QDir::toNativeSeparators(request.pdfFolder));
    else if (result.ok && !request.pdfFile.isEmpty())
        result.message = made + QStringLiteral(" written to %1.").arg(QDir::toNativeSeparators(request.pdfFile));
    else if (result.ok)
        result.message = made + QStringLiteral(" sent to the printer \"%1\".").arg(request.printer);
    else
        result.message = outcomeText(outcome, error);
    // After a failed or cancelled per-record run, the message also says how many finished files
    // were left in the folder.
    if (!result.ok && !request.pdfFolder.isEmpty() && !result.files.isEmpty())
        result.message += QStringLiteral("\r\nThe %1 PDF file(s) finished before stay in %2.")
                              .arg(result.files.size())
                              .arg(QDir::toNativeSeparators(request.pdfFolder));
    return result;
}

}  // namespace letters
