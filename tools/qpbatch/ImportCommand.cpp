// qpbatch import: comma-separated text, any DBF or vCards appended to an
// address file, with the rules of the import windows.
#include <QFileInfo>

#include <memory>

#include "BatchCommands.h"
#include "data/AddressFile.h"
#include "platform/db/DataTable.h"
#include "transfer/core/AsciiSource.h"
#include "transfer/core/DbfFeed.h"
#include "transfer/core/Matching.h"
#include "transfer/core/SameFile.h"
#include "transfer/core/VCardReader.h"

namespace qpbatch {
namespace {

using namespace transfer;

// The --map options on the columns: FIELD is an address field's name or
// display label, COLUMN a number from 1 or a column's name.
bool applyMap(const QStringList& maps, std::vector<TAsciiFieldInfo>& fields, const std::vector<AsciiTarget>& targets,
              bool names)
{
    // Handles each "FIELD=COLUMN" in turn. A later map can take an address field away from the
    // column an earlier map gave it.
    for (const QString& map : maps) {
        // Without an '=', equals is -1, so left() and mid() both return the whole text; the check
        // below then rejects that map.
        const qsizetype equals = map.indexOf(QLatin1Char('='));
        const QString field = map.left(equals).trimmed();
        const QString column = map.mid(equals + 1).trimmed();
        const AsciiTarget* target = nullptr;
        // The loop does not break, so when several targets match by name or label, the last one
        // wins.
        for (const AsciiTarget& candidate : targets)
            if (candidate.fieldName.compare(field, Qt::CaseInsensitive) == 0
                || candidate.label.compare(field, Qt::CaseInsensitive) == 0)
                target = &candidate;
        if (equals < 0 || !target) {
            printError(QStringLiteral("--map %1: no address field \"%2\" can be filled from text").arg(map, field));
            return false;
        }
        bool number = false;
        // Columns are counted from 1, so "3" gives index 2 and "0" gives -1, which is refused
        // below.
        int index = column.toInt(&number) - 1;
        if (!number) {
            index = -1;
            // A column name is only looked up when the first line holds names; otherwise index
            // stays -1 and the map is refused.
            for (size_t n = 0; names && n < fields.size(); ++n)
                if (fields[n].Name.compare(column, Qt::CaseInsensitive) == 0)
                    index = static_cast<int>(n);
        }
        if (index < 0 || index >= static_cast<int>(fields.size())) {
            printError(QStringLiteral("--map %1: the file has no column \"%2\"").arg(map, column));
            return false;
        }
        // First the label is cleared from every other column, so that each address field is filled
        // from at most one column.
        for (TAsciiFieldInfo& info : fields)
            if (info.MatchedLabel == target->label)
                info.MatchedLabel.clear();
        fields[static_cast<size_t>(index)].MatchedLabel = target->label;
    }
    return true;
}

// Turns the import result into the message text and the exit status. A complete import that could
// not build its tags still fails, and only a success is printed to standard output.
int report(const ImportResult& result)
{
    const QString count = QString::number(result.imported);
    QString text;
    int status = kSuccess;
    switch (result.end) {
    case ImportEnd::Complete:
        text = QStringLiteral("Import complete. Imported ") + count + QStringLiteral(" records.");
        break;
    case ImportEnd::Cancelled:
        text = QStringLiteral("Import cancelled after importing ") + count + QStringLiteral(" records.");
        status = kCancelled;
        break;
    case ImportEnd::ReadError:
    case ImportEnd::WriteError:
        // Both error ends share one text and differ only in naming the side that failed; the
        // failure text follows on a new line.
        text = (result.end == ImportEnd::ReadError ? QStringLiteral("Error reading the source")
                                                   : QStringLiteral("Error writing to the address file"))
               + QStringLiteral(" after importing ") + count + QStringLiteral(" records.\r\n") + result.failure;
        status = kFailed;
        break;
    }
    text += importNotes(result);
    // The rejects-file line is only added when nothing was rejected.
    if (result.rejected == 0)
        text += QStringLiteral("\r\n0 records went to a rejects file.");
    // Unbuilt tags add their notes and make the status kFailed, whatever the import itself
    // returned.
    if (!result.tagsBuilt) {
        text += QStringLiteral("\r\n") + tagNotes(result);
        status = kFailed;
    }
    if (status == kSuccess)
        printLine(text);
    else
        printError(text);
    return status;
}

}  // namespace

// Picks exactly one source, opens the address file, builds the RecordFeed for that kind of source,
// and passes it to runImport with progress and interrupt hooks. The report of the result becomes
// the exit status.
int importCommand(const QStringList& list)
{
    const Arguments arguments(list);
    if (const auto unknown = arguments.unknown(
            {QStringLiteral("--file"), QStringLiteral("--csv"), QStringLiteral("--dbf"), QStringLiteral("--vcard"),
             QStringLiteral("--map")},
            {QStringLiteral("--names"), QStringLiteral("--no-names")})) {
        printError(QStringLiteral("import: unknown argument ") + *unknown);
        return kMisuse;
    }
    const std::optional<QString> file = arguments.value(QStringLiteral("--file"));
    const std::optional<QString> csv = arguments.value(QStringLiteral("--csv"));
    const std::optional<QString> dbf = arguments.value(QStringLiteral("--dbf"));
    const std::optional<QString> vcard = arguments.value(QStringLiteral("--vcard"));
    // Adding the three has_value() results requires exactly one source; for example, --csv with
    // --vcard gives 2 and is refused.
    if (!file || int(csv.has_value()) + int(dbf.has_value()) + int(vcard.has_value()) != 1) {
        printError(QStringLiteral("import: give --file and one of --csv, --dbf, --vcard"));
        return kMisuse;
    }
    const QString source = csv ? *csv : dbf ? *dbf : *vcard;
    if (isAddressFileOrCompanion(source, *file)) {
        printError(QStringLiteral("Cannot import a file to itself"));
        return kFailed;
    }

    platform::DataTable destination;
    // The address fields are configured on the table before it is opened.
    data::configureAddressFields(destination);
    if (const data::Outcome opened = data::OpenDBFTable(*file, destination); !opened) {
        // When the open gives no text of its own, a general reason is printed instead.
        printError(opened.text().isEmpty() ? QStringLiteral("Unable to open ") + *file
                                                 + QStringLiteral(": it is no address file, or it is in use")
                                           : opened.text());
        return kFailed;
    }

    // feed is declared after destination and dbfSource, so it is destroyed before the table and
    // the source it reads from.
    std::unique_ptr<RecordFeed> feed;
    std::optional<AsciiScan> scan;
    std::vector<TAsciiFieldInfo> fields;
    std::unique_ptr<DbfSource> dbfSource;
    QString why;
    if (csv) {
        scan = ScanAsciiFile(*csv, &why);
        if (!scan) {
            printError(QStringLiteral("Unable to import from ") + *csv + QStringLiteral(": ") + why);
            return kFailed;
        }
        // The line-of-names setting changes only when one of the flags is given. If both are
        // given, flag("--names") is true, so names win; with neither flag, the scan's own value
        // stands.
        if (arguments.flag(QStringLiteral("--names")) || arguments.flag(QStringLiteral("--no-names")))
            setFirstLineNames(*scan, arguments.flag(QStringLiteral("--names")));
        fields = scan->fields;
        const std::vector<AsciiTarget> targets = asciiTargets(destination);
        const QStringList maps = arguments.values(QStringLiteral("--map"));
        // Automatic matching by name is used only when no --map is given and the first line holds
        // names.
        if (maps.isEmpty() && scan->firstLineNames)
            proposeMatchByName(fields, targets);
        if (!applyMap(maps, fields, targets, scan->firstLineNames))
            return kMisuse;
        // At least one column must fill an address field, or the import would add records with
        // nothing taken from the file.
        if (std::none_of(fields.begin(), fields.end(), [](const TAsciiFieldInfo& f) { return !f.MatchedLabel.isEmpty(); })) {
            printError(QStringLiteral("No column fills an address field: give --map FIELD=COLUMN"));
            return kMisuse;
        }
        auto ascii = std::make_unique<AsciiFeed>(*scan, fields, targets);
        if (!ascii->open(&why)) {
            printError(QStringLiteral("Unable to import from ") + *csv + QStringLiteral(": ") + why);
            return kFailed;
        }
        feed = std::move(ascii);
    } else if (dbf) {
        try {
            // DbfSource::open reports failure by throwing DbfSourceError, whose text goes into the
            // message.
            dbfSource = DbfSource::open(*dbf);
        } catch (const DbfSourceError& error) {
            printError(QStringLiteral("Unable to open the file ") + *dbf + QStringLiteral(": ") + error.text());
            return kFailed;
        }
        if (dbfSource->recordCount() == 0) {
            printError(QStringLiteral("There are no records in ") + *dbf);
            return kFailed;
        }
        // A missing memo file and a truncation note are only printed; the import goes on.
        if (dbfSource->memoMissing())
            printLine(QStringLiteral("The memo file of ") + *dbf + QStringLiteral(" is missing: its memos are not imported."));
        if (!dbfSource->truncation().isEmpty())
            printLine(dbfSource->truncation());
        const std::vector<DbfTarget> targets = dbfTargets(destination);
        // DBF fields are always matched automatically, because --map is only used for text files.
        const std::vector<int> match = proposeDbfMatch(dbfSource->fields(), targets);
        feed = std::make_unique<DbfFeed>(*dbfSource, dbfTransfers(dbfSource->fields(), targets, match));
    } else {
        xbase::Table* table = destination.engine();
        // The vCard feed looks up field indexes through the destination's engine pointer, which
        // stays valid while destination is open.
        auto cards = std::make_unique<VCardFeed>(*vcard, [table](const char* name) { return table->fieldIndex(name); });
        if (!cards->open(&why)) {
            printError(QStringLiteral("Unable to import from ") + *vcard + QStringLiteral(": ") + why);
            return kFailed;
        }
        feed = std::move(cards);
    }

    // catchInterrupt has to run before runImport so that the cancelled hook can see an interrupt.
    catchInterrupt();
    ImportHooks hooks;
    hooks.fieldLabels = fieldLabels(destination);
    hooks.progress = [](int percent) { showProgress(QStringLiteral("Importing records"), percent); };
    hooks.rebuildProgress = [](int percent) { showProgress(QStringLiteral("Rebuilding indexes"), percent); };
    hooks.cancelled = [] { return interrupted(); };
    const ImportResult result = runImport(*destination.engine(), *feed, hooks);
    // The address file is closed before the report is printed.
    destination.close();
    return report(result);
}

}  // namespace qpbatch
