// TAddressMain: the "&Utilities" menu and the hand-offs of the data clean-up
// tools (src/cleanup): the state and ZIP check, the duplicate check, case
// conversion, search and replace, bulk delete.
#include <QAction>
#include <QFile>
#include <QMenu>

#include "app/Qpmain.h"
#include "cleanup/DuplicateCheck.h"
#include "cleanup/Qpdelr.h"
#include "cleanup/Qpsnr.h"
#include "cleanup/qpcvtupp.h"
#include "cleanup/qpdups.h"
#include "cleanup/qpszc.h"
#include "data/FilterQuery.h"
#include "data/SystemTables.h"
#include "platform/db/DataTable.h"
#include "platform/system/FileNoCase.h"
#include "platform/system/ProgramDir.h"
#include "platform/ui/Messages.h"

namespace app {

namespace {

// The tools that change records hand the table over under the filter's own
// condition, and take the filter back afterwards.
constexpr data::HandOffOptions kLendForChanges{.suspendDisplay = true,
                                               .eventsOff = true,
                                               .restoreQuery = false,
                                               .restoreRecord = false,
                                               .restoreOrder = true};

}  // namespace

// Fills UtilitiesMenu, which must exist already: createPrintAndUtilityMenus makes it just before
// calling this. The order of the calls is the order of the items, and the separators group them.
// Each item goes through addMenuAction, so its handler runs under runCommand.
void TAddressMain::createUtilitiesMenu()
{
    addMenuAction(UtilitiesMenu, "CountZipCodes1", QStringLiteral("Count &Zip Codes"), [this] { CountZipCodes1Click(); });
    UtilitiesMenu->addSeparator();
    // A doubled ampersand shows as one literal '&' in the caption, while a single one before a
    // letter marks the mnemonic.
    addMenuAction(UtilitiesMenu, "CheckState1", QStringLiteral("Check && Repair &State and Zip Codes"),
                  [this] { CheckState1Click(); });
    addMenuAction(UtilitiesMenu, "DuplicatesReport1", QStringLiteral("Check && Repair &Duplicates"),
                  [this] { DuplicatesReport1Click(); });
    UtilitiesMenu->addSeparator();
    addMenuAction(UtilitiesMenu, "CaseConversion1", QStringLiteral("Con&vert Case"), [this] { CaseConversion1Click(); });
    addMenuAction(UtilitiesMenu, "DeleteRecords1", QStringLiteral("Delete &Records"), [this] { DeleteRecords1Click(); });
    UtilitiesMenu->addSeparator();
    addMenuAction(UtilitiesMenu, "SearchReplaceFieldValues1", QStringLiteral("&Search && Replace Field Values"),
                  [this] { SearchReplaceFieldValues1Click(); });
}

// The data file is checked before the hand-off starts, so nothing is lent when CSZ.DBF is absent.
// findFileNoCase yields an empty string when no file of that name exists in any letter case. This
// is the only tool in this file whose hand-off sets restoreQuery, and no ApplyFilter follows it.
void TAddressMain::CheckState1Click()
{
    if (!TableQPW_->isActive())
        return;
    if (platform::findFileNoCase(data::sysdataDir() + QStringLiteral("CSZ.DBF")).isEmpty()) {
        platform::ShowInformation(
            QStringLiteral("The file CSZ.DBF has been removed from the SYSDATA directory. Unable to continue."));
        return;
    }
    runHandedOff({.suspendDisplay = true, .eventsOff = true, .restoreQuery = true, .restoreRecord = false,
                  .restoreOrder = true},
                 [this] {
                     // This is set inside the hand-off, so the check window sees every record of
                     // the table rather than only the filtered ones.
                     TableQPW_->setQuery(QLatin1String(data::kNoFilterQuery));
                     cleanup::TStateZipCheck window(*this, this);
                     window.exec();
                 });
}

void TAddressMain::DuplicatesReport1Click()
{
    if (!TableQPW_->isActive())
        return;
    runHandedOff({.suspendDisplay = true, .eventsOff = true, .restoreQuery = false, .restoreRecord = false,
                  .restoreOrder = true},
                 [this] {
                     TableQPW_->setQuery(QLatin1String(data::kNoFilterQuery));
                     cleanup::TDupCheck window(*this, this);
                     window.exec();
                 });
    // The hand-off has ended by this point. With restoreQuery off, the table still has the
    // unfiltered query, so ApplyFilter rebuilds the view from filter_.
    ApplyFilter();
    // The window deletes its index; one left by a failure goes here.
    QFile::remove(platform::ProgramDir() + QLatin1String(cleanup::kDuplicateIndexName));
}

// There is no setQuery here, so the window works on the table under whatever query it already has.
// The hand-off is asked to restore the record rather than the order.
void TAddressMain::CaseConversion1Click()
{
    if (!TableQPW_->isActive())
        return;
    runHandedOff({.suspendDisplay = true, .eventsOff = true, .restoreQuery = false, .restoreRecord = true,
                  .restoreOrder = false},
                 [this] {
                     cleanup::TConvertToUpper window(*this, this);
                     window.exec();
                 });
}

void TAddressMain::DeleteRecords1Click()
{
    if (!TableQPW_->isActive())
        return;
    runHandedOff(kLendForChanges, [this] {
        TableQPW_->setQuery(filter_.FilterExpression);
        cleanup::TDeleteRecords window(*this, this);
        window.exec();
    });
    // kLendForChanges leaves restoreQuery off, so the filtered view is rebuilt from filter_ and
    // then starts again at its first record.
    ApplyFilter();
    TableQPW_->first();
}

void TAddressMain::SearchReplaceFieldValues1Click()
{
    if (!TableQPW_->isActive())
        return;
    runHandedOff(kLendForChanges, [this] {
        TableQPW_->setQuery(filter_.FilterExpression);
        cleanup::TSearchAndReplace window(*this, this);
        window.exec();
    });
    // This is the same follow-up as after Delete Records: re-filter, then move to the first
    // record.
    ApplyFilter();
    TableQPW_->first();
}

}  // namespace app
