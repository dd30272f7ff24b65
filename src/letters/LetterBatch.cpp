#include "letters/LetterBatch.h"

#include "data/AddressFile.h"
#include "data/FilterQuery.h"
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
    if (!request.rtfFile.isEmpty()) {
        QFile file(request.rtfFile);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("The RTF file \"%1\" cannot be read: %2")
                .arg(QDir::toNativeSeparators(request.rtfFile), file.errorString());
        return platform::readRtf(file.readAll(), letter);
    }
    platform::DataTable letters;
    const data::Outcome opened = data::OpenLetterTable(letters, xbase::OpenMode::ReadOnly);
    if (!opened)
        return opened.text().isEmpty() ? data::systemTableFailureMessage(data::SystemTable::Letter) : opened.text();
    const QString wanted = request.letterDescription.trimmed();
    for (bool more = letters.first() && !letters.isEmpty(); more && !letters.eof(); more = letters.next()) {
        if (letters.fieldByName(QStringLiteral("DESCRIPT"))->asString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return loadLetterText(letters.fieldByName(QStringLiteral("RTF"))->asString(), letter);
    }
    return QStringLiteral("There is no letter \"%1\" in LETTER.DBF.").arg(request.letterDescription);
}

// Puts the table under the request's record set, on its first record.
std::optional<QString> chooseRecords(const LetterBatchRequest& request, platform::DataTable& table)
{
    if (!request.filterFile.isEmpty()) {
        data::FilterState filter;
        if (!data::RestoreFilterFrom(filter, request.filterFile))
            return QStringLiteral("The filter file \"%1\" cannot be read.").arg(QDir::toNativeSeparators(request.filterFile));
        const data::FilterOutcome outcome = data::applyFilterTo(*table.engine(), filter, QString());
        if (outcome.result == data::FilterResult::TooComplex)
            return QStringLiteral("The filter of \"%1\" is too complex.").arg(QDir::toNativeSeparators(request.filterFile));
        table.resync();
        if (outcome.result == data::FilterResult::NoMatches)
            table.setQuery(QStringLiteral(".F."));
    } else if (!request.query.isEmpty()) {
        table.setQuery(QStringLiteral("(") + request.query + QStringLiteral(") .AND. !ISDEL"));
    } else {
        table.setQuery(QString::fromLatin1(data::kNoFilterQuery));
    }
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
    return error;
}

}  // namespace

QString perRecordPdfName(const QString& folder, const QString& value, QSet<QString>& taken)
{
    QString base;
    for (const QChar c : value.trimmed()) {
        const bool bad = c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c);
        base += bad ? QLatin1Char('_') : c;
    }
    while (base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    base = base.left(120).trimmed();
    if (base.isEmpty())
        base = QStringLiteral("letter");
    const QDir dir(folder);
    QString name = base + QStringLiteral(".pdf");
    for (int n = 2; taken.contains(name.toLower()) || QFileInfo::exists(dir.filePath(name)); ++n)
        name = base + QStringLiteral(" (%1).pdf").arg(n);
    taken.insert(name.toLower());
    return name;
}

LetterBatchResult runLetterBatch(const LetterBatchRequest& request)
{
    LetterBatchResult result;
    platform::RichTextDocument letter;
    if (const std::optional<QString> failure = loadLetter(request, letter)) {
        result.message = *failure;
        return result;
    }
    platform::DataTable table;
    data::configureAddressFields(table);
    if (const std::optional<QString> failure = platform::failureOf([&] { table.open(request.addressFile, xbase::OpenMode::ReadOnly); })) {
        result.message = *failure;
        return result;
    }
    if (const std::optional<QString> failure = chooseRecords(request, table)) {
        result.message = *failure;
        return result;
    }
    const platform::PageLayoutTwips& page = letter.pageLayout();
    const QSizeF letterPaper(page.paperWidth / 1440.0, page.paperHeight / 1440.0);
    const auto runInto = [&](platform::PrinterOutput& output, const QSizeF& paper, bool onlyCurrent) {
        LetterPrintRun run(letter, table, output, paper);
        run.setCopies(request.copies);
        run.setOnlyCurrentRecord(onlyCurrent);
        run.setAfterRecord([&](int) {
            ++result.records;
            return true;
        });
        const RunOutcome outcome = run.run();
        result.pages += run.pagesPrinted();
        return outcomeText(outcome, run.errorText());
    };

    QString failure;
    if (!request.pdfFolder.isEmpty()) {
        if (!QDir().mkpath(request.pdfFolder)) {
            result.message = QStringLiteral("The folder \"%1\" cannot be made.").arg(QDir::toNativeSeparators(request.pdfFolder));
            return result;
        }
        QSet<QString> taken;
        const RecordValues record = recordValuesOf(table);
        for (bool more = !table.isEmpty(); more && failure.isEmpty(); more = table.next()) {
            const QString value = request.nameField.isEmpty() ? FullName(record)
                                                               : record(request.nameField.toLatin1().constData());
            const QString path = QDir(request.pdfFolder).filePath(perRecordPdfName(request.pdfFolder, value, taken));
            platform::PdfOutput output(path, QFileInfo(path).completeBaseName(), 1);
            failure = runInto(output, letterPaper, true);
            ++result.records;
            if (failure.isEmpty())
                result.files.append(path);
        }
    } else {
        std::unique_ptr<platform::PrinterOutput> output;
        QSizeF paper = letterPaper;
        if (!request.pdfFile.isEmpty()) {
            output = std::make_unique<platform::PdfOutput>(request.pdfFile, QStringLiteral("Letters"), 1);
        } else {
            platform::PrintSetup setup;
            if (!setup.selectPrinter(request.printer)) {
                result.message = QStringLiteral("There is no printer \"%1\".").arg(request.printer);
                return result;
            }
            platform::OutputRequest job;
            job.printer = setup.printerName();
            job.title = QStringLiteral("Quillpost letters");
            job.paper = setup.paper();
            job.bin = setup.binName();
            job.orientation = setup.orientation();
            paper = setup.pageSize();
            bool cancelled = false;
            QString error;
            output = platform::PrinterService::current().openOutput(job, cancelled, error);
            if (!output) {
                result.message = cancelled ? QStringLiteral("Letter Print Canceled!") : error;
                return result;
            }
        }
        failure = runInto(*output, paper, false);
        if (failure.isEmpty() && !request.pdfFile.isEmpty() && result.pages > 0)
            result.files.append(request.pdfFile);
    }
    result.ok = failure.isEmpty();
    result.message = result.ok ? QStringLiteral("%1 letter(s), %2 page(s) printed.").arg(result.records).arg(result.pages)
                               : failure;
    return result;
}

}  // namespace letters
