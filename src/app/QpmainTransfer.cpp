// TAddressMain: import and export — the hand-offs of the ASCII, DBF and
// vCard imports (the main table closed, the import run on a table of its
// own, the file opened again), of the older address files (the main table
// lent) and of the export.
#include <QPointer>

#include "app/Qpmain.h"
#include "data/AddressFile.h"
#include "platform/db/DataField.h"
#include "platform/db/DataTable.h"
#include "platform/ui/Messages.h"
#include "transfer/TAsciiImport.h"
#include "transfer/TCopyOut.h"
#include "transfer/TDBFImport.h"
#include "transfer/TImportOlder.h"
#include "transfer/TVCardImport.h"

namespace app {
namespace {

// The message shared by both import paths when no file is open.
const QString kNoFileOpen = QStringLiteral("You need to have a database file open first");

// The display labels and visibility of the main table's stored fields.
void copyFieldLooks(const platform::DataTable& from, platform::DataTable& to)
{
    // Only stored fields are copied, and only to fields of the same name in the destination;
    // calculated fields and names missing from the destination are skipped.
    for (int i = 0; i < from.fieldCount(); ++i) {
        const platform::DataField* field = from.field(i);
        if (field->isCalculated())
            continue;
        if (platform::DataField* twin = to.findField(field->fieldName())) {
            twin->setDisplayLabel(field->displayLabel());
            twin->setVisible(field->isVisible());
        }
    }
}

}  // namespace

void TAddressMain::mnuImportASCIIClick()
{
    importWithOwnTable(OwnTableImport::Ascii);
}

void TAddressMain::mnuImportDBFClick()
{
    importWithOwnTable(OwnTableImport::Dbf);
}

void TAddressMain::mnuImportVCardClick()
{
    importWithOwnTable(OwnTableImport::VCard);
}

void TAddressMain::importWithOwnTable(OwnTableImport kind)
{
    // Without an open file there is nothing to import into, so the user is told and nothing else
    // happens.
    if (!TableQPW_->isActive()) {
        platform::ShowInformation(kNoFileOpen);
        return;
    }
    // The file name and order are copied before the main table is closed, so that the same file
    // can be opened again and its order set back afterwards.
    const QString file = CurrentFileName_;
    const QString order = CurrentOrder_;
    // Nothing is restored by the hand-off, because the main table is closed inside it and reopened
    // below.
    runHandedOff({.suspendDisplay = true, .eventsOff = true, .restoreQuery = false, .restoreRecord = false,
                  .restoreOrder = false},
                 [this, kind, &file] {
                     // The import gets a table of its own, set up with the address fields and the
                     // main table's labels and visibility, and living only for this lambda.
                     platform::DataTable destination;
                     data::configureAddressFields(destination);
                     copyFieldLooks(*TableQPW_, destination);
                     // The main table is closed before the same file is opened again in the
                     // destination table.
                     TableQPW_->close();
                     if (!data::OpenDBFTable(file, destination)) {
                         platform::ShowInformation(QStringLiteral("Unknown error. Unable to do ")
                                                   + (kind == OwnTableImport::Ascii ? QStringLiteral("ASCII")
                                                      : kind == OwnTableImport::Dbf ? QStringLiteral("DBF")
                                                                                    : QStringLiteral("vCard"))
                                                   + QStringLiteral(" import at this time"));
                         // On a failed open the lambda returns without running the import, but the
                         // code below still tries to reopen the file.
                         return;
                     }
                     switch (kind) {
                     case OwnTableImport::Ascii: {
                         transfer::TAsciiImport window(destination, this);
                         window.exec();
                         break;
                     }
                     case OwnTableImport::Dbf: {
                         transfer::TDBFImport window(destination, this);
                         window.exec();
                         break;
                     }
                     case OwnTableImport::VCard: {
                         transfer::TVCardImport window(destination, this);
                         window.exec();
                         break;
                     }
                     }
                     // The destination is closed before the main table reopens the same file.
                     destination.close();
                 });
    // When the file cannot be opened again, the order and the filter are not set back.
    if (!OpenQPWDBF(file))
        return;
    SetCurrentOrder(order);
    ApplyFilter();
    // Only the ASCII import moves to the first record afterwards.
    if (kind == OwnTableImport::Ascii)
        TableQPW_->first();
}

void TAddressMain::ImportfromClick()
{
    importOlderFile(false);
}

void TAddressMain::mnuImportFromQuillpost2xFileClick()
{
    importOlderFile(true);
}

void TAddressMain::importOlderFile(bool version2)
{
    if (!TableQPW_->isActive()) {
        platform::ShowInformation(kNoFileOpen);
        return;
    }
    runHandedOff({.suspendDisplay = true, .eventsOff = true, .restoreQuery = false, .restoreRecord = false,
                  .restoreOrder = true},
                 [this, version2] {
                     // The query is cleared so that the import sees the whole table; the order is
                     // restored by the hand-off, the query by ApplyFilter below.
                     TableQPW_->setQuery(QString());
                     transfer::TImportOlder window(
                         *TableQPW_, version2 ? transfer::OlderVersion::Version2 : transfer::OlderVersion::Version1, this);
                     window.exec();
                 });
    // The import may have changed the table, so the index is checked again before the filter is
    // reapplied.
    IndexValid_ = data::CheckValidIndex(*TableQPW_->engine());
    ApplyFilter();
}

void TAddressMain::CopyRecordsOutMnuClick()
{
    // Export needs an open table and at least one record in the current filter.
    if (!TableQPW_->isActive() || TableQPW_->queryCount() == 0) {
        platform::ShowInformation(QStringLiteral("No active records for current filter. Nothing to copy"));
        return;
    }
    // The current record and order are restored after the export; the query is left alone.
    runHandedOff({.suspendDisplay = true, .eventsOff = true, .restoreQuery = false, .restoreRecord = true,
                  .restoreOrder = true},
                 [this] {
                     transfer::TCopyOut window(*TableQPW_, this);
                     window.exec();
                 });
}

}  // namespace app
