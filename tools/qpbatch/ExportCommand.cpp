// qpbatch export: the records of an address file (all, or those of a saved
// filter or a query) copied to comma-separated text or a new DBF file, with
// the rules of "Copy Records Out".
#include <QFile>
#include <QFileInfo>

#include "BatchCommands.h"
#include "data/FilterQuery.h"
#include "data/Preferences.h"
#include "platform/system/ExceptionText.h"
#include "transfer/core/ExportRun.h"
#include "transfer/core/SameFile.h"
#include "xbase/Table.h"

namespace qpbatch {

// Checks the arguments, opens the address file read-only, selects records by a saved filter, a
// query or neither, and has exportRecords copy them to the target. The ExportEnd it returns
// decides both the message and the exit status.
int exportCommand(const QStringList& list)
{
    using namespace transfer;
    const Arguments arguments(list);
    // The first list names options that take a value and the second names bare flags; anything
    // else ends the command as misuse.
    if (const auto unknown = arguments.unknown({QStringLiteral("--file"), QStringLiteral("--csv"), QStringLiteral("--dbf"),
                                                QStringLiteral("--filter"), QStringLiteral("--query")},
                                               {QStringLiteral("--utf8"), QStringLiteral("--overwrite")})) {
        printError(QStringLiteral("export: unknown argument ") + *unknown);
        return kMisuse;
    }
    const std::optional<QString> file = arguments.value(QStringLiteral("--file"));
    const std::optional<QString> csv = arguments.value(QStringLiteral("--csv"));
    const std::optional<QString> dbf = arguments.value(QStringLiteral("--dbf"));
    const std::optional<QString> filter = arguments.value(QStringLiteral("--filter"));
    const std::optional<QString> query = arguments.value(QStringLiteral("--query"));
    // Comparing the two has_value() results rejects both "--csv a --dbf b" and giving neither of
    // them.
    if (!file || csv.has_value() == dbf.has_value() || (filter && query)) {
        printError(QStringLiteral("export: give --file, one of --csv and --dbf, and at most one of --filter and --query"));
        return kMisuse;
    }
    const QString target = csv ? *csv : *dbf;
    // Only a DBF target is checked. "out.dbf" passes because the suffix is compared in upper case,
    // while "out.txt" and a bare "out" with an empty suffix are refused.
    if (dbf && QFileInfo(target).suffix().toUpper() != QLatin1String("DBF")) {
        printError(QStringLiteral("Must have a .DBF extension"));
        return kMisuse;
    }
    // The target must not be the address file or a file that goes with it, since that file is
    // being read while the target is written.
    if (isAddressFileOrCompanion(target, *file)) {
        printError(QStringLiteral("Cannot copy a file to itself!"));
        return kFailed;
    }
    // This check comes before the table is opened, so a job that would be refused does no work.
    if (QFileInfo::exists(target) && !arguments.flag(QStringLiteral("--overwrite"))) {
        printError(target + QStringLiteral(" already exists (--overwrite replaces it)"));
        return kFailed;
    }

    std::unique_ptr<xbase::Table> table;
    // failureOf runs the lambda and returns the failure text when it fails; the table pointer is
    // only set when it returns nothing.
    if (const auto failure = platform::failureOf([&] {
            table = xbase::Table::open(QFile::encodeName(*file).toStdString(), xbase::OpenMode::ReadOnly);
        })) {
        printError(QStringLiteral("Unable to open ") + *file + QStringLiteral(": ") + *failure);
        return kFailed;
    }
    if (filter) {
        data::FilterState state;
        if (!data::RestoreFilterFrom(state, *filter)) {
            printError(QStringLiteral("Unable to read ") + *filter);
            return kFailed;
        }
        // Only TooComplex stops the export here. The global tag id comes from the stored
        // preferences.
        const data::FilterOutcome outcome = data::applyFilterTo(*table, state, data::LoadPreferences().globalTagId);
        if (outcome.result == data::FilterResult::TooComplex) {
            printError(QStringLiteral("Sorry - filter is too complex.Please simplify it."));
            return kFailed;
        }
    } else {
        // The query is wrapped in parentheses so that a condition containing ".or." cannot bypass
        // the deleted-record test. For example, "A .or. B" becomes "(A .or. B).and. !ISDEL".
        const QString expression = query ? QStringLiteral("(") + *query + QStringLiteral(").and. !ISDEL")
                                         : QLatin1String(data::kNoFilterQuery);
        // A query the table rejects is reported as misuse of --query rather than as a failed
        // export.
        if (const auto failure = platform::failureOf([&] { table->setQuery(expression.toStdString()); })) {
            printError(QStringLiteral("--query: ") + *failure);
            return kMisuse;
        }
    }
    // When no record matches, the command stops before exportRecords is called.
    if (table->queryCount() == 0) {
        printError(QStringLiteral("No active records for current filter. Nothing to copy"));
        return kFailed;
    }

    // catchInterrupt must run before the copy starts so that interrupted(), which the cancelled
    // hook polls, can report an interrupt.
    catchInterrupt();
    ExportHooks hooks;
    hooks.progress = [](int percent) { showProgress(QStringLiteral("Copying records"), percent); };
    hooks.cancelled = [] { return interrupted(); };
    // --utf8 only chooses between the two text formats; with --dbf it has no effect.
    const ExportFormat format = dbf ? ExportFormat::Dbf
                                : arguments.flag(QStringLiteral("--utf8")) ? ExportFormat::TextUtf8
                                                                           : ExportFormat::Text;
    const ExportResult result = exportRecords(*table, target, format, hooks);
    // Failed breaks out of the switch so that it is handled by the shared error message below.
    switch (result.end) {
    case ExportEnd::Complete:
        printLine(QStringLiteral("Copied ") + QString::number(result.copied) + QStringLiteral(" records to ") + target);
        return kSuccess;
    case ExportEnd::Cancelled:
        printError(QStringLiteral("Copy cancelled after ") + QString::number(result.copied) + QStringLiteral(" records."));
        return kCancelled;
    case ExportEnd::Failed:
        break;
    }
    printError(QStringLiteral("There was an error copying after ") + QString::number(result.copied)
               + QStringLiteral(" records: ") + result.failure);
    return kFailed;
}

}  // namespace qpbatch
