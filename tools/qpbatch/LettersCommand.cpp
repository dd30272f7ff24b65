// qpbatch letters: a stored letter or an RTF file merged with the records of
// an address file (all, or those of a saved filter or a query; in record
// order or a sort order of the address window) and printed as the Print
// Letters window prints it: to one PDF file, to one PDF file per record, or
// to a printer.
#include <algorithm>
#include <initializer_list>

#include "BatchCommands.h"
#include "letters/LetterBatch.h"
#include "transfer/core/SameFile.h"

namespace qpbatch {
namespace {

constexpr int kMaxCopies = 999;  // as the Print Letters window allows

// The request the arguments give; the reason (for the usage) when they do
// not make one.
std::optional<QString> readRequest(const Arguments& arguments, letters::LetterBatchRequest& request)
{
    const auto given = [&](const char* option) { return arguments.value(QLatin1String(option)); };
    const auto count = [](std::initializer_list<std::optional<QString>> options) {
        return std::count_if(options.begin(), options.end(), [](const auto& option) { return option.has_value(); });
    };
    const std::optional<QString> file = given("--file"), letter = given("--letter"), rtf = given("--rtf");
    const std::optional<QString> filter = given("--filter"), query = given("--query"), order = given("--order");
    const std::optional<QString> copies = given("--copies"), pdf = given("--pdf"), each = given("--pdf-each");
    const std::optional<QString> nameField = given("--name-field"), printer = given("--printer");
    if (!file || count({letter, rtf}) != 1 || count({filter, query}) > 1 || count({pdf, each, printer}) != 1)
        return QStringLiteral("give --file, one of --letter and --rtf, at most one of --filter and --query, "
                              "and one of --pdf, --pdf-each and --printer");
    if (nameField && !each)
        return QStringLiteral("--name-field goes with --pdf-each");
    for (const std::optional<QString>& value : {file, letter, rtf, filter, query, order, pdf, each, nameField, printer})
        if (value && value->trimmed().isEmpty())
            return QStringLiteral("an option is given an empty value");
    request.addressFile = *file;
    request.letterDescription = letter.value_or(QString());
    request.rtfFile = rtf.value_or(QString());
    request.filterFile = filter.value_or(QString());
    request.query = query.value_or(QString());
    request.order = order.value_or(QString());
    request.pdfFile = pdf.value_or(QString());
    request.pdfFolder = each.value_or(QString());
    request.nameField = nameField.value_or(QString());
    request.printer = printer.value_or(QString());
    if (copies) {
        bool number = false;
        request.copies = copies->toInt(&number);
        if (!number || request.copies < 1 || request.copies > kMaxCopies)
            return QStringLiteral("--copies takes a number from 1 to %1").arg(kMaxCopies);
    }
    return std::nullopt;
}

}  // namespace

int lettersCommand(const QStringList& list)
{
    const Arguments arguments(list);
    QStringList options;
    for (const char* option : {"--file", "--letter", "--rtf", "--filter", "--query", "--order", "--copies", "--pdf",
                               "--pdf-each", "--name-field", "--printer"})
        options.append(QLatin1String(option));
    if (const auto unknown = arguments.unknown(options, {})) {
        printError(QStringLiteral("letters: unknown argument ") + *unknown);
        return kMisuse;
    }
    letters::LetterBatchRequest request;
    if (const std::optional<QString> misuse = readRequest(arguments, request)) {
        printError(QStringLiteral("letters: ") + *misuse);
        return kMisuse;
    }
    // The PDF replaces a file of that name, but never one the job reads.
    if (!request.pdfFile.isEmpty()
        && (transfer::isAddressFileOrCompanion(request.pdfFile, request.addressFile)
            || (!request.rtfFile.isEmpty() && transfer::sameFile(request.pdfFile, request.rtfFile))
            || (!request.filterFile.isEmpty() && transfer::sameFile(request.pdfFile, request.filterFile)))) {
        printError(QStringLiteral("The PDF file cannot replace a file the letters are made from."));
        return kMisuse;
    }

    catchInterrupt();
    request.afterRecord = [](int done, int total) {
        showProgress(QStringLiteral("Printing letters"), int(qint64(done) * 100 / std::max(total, 1)));
        return !interrupted();
    };
    const letters::LetterBatchResult result = letters::runLetterBatch(request);
    if (result.ok) {
        printLine(result.message);
        return kSuccess;
    }
    printError(result.message);
    return result.cancelled ? kCancelled : kFailed;
}

}  // namespace qpbatch
