// TAddressMain: the bulk-mail commands: "Count &Zip Codes" of the
// "&Utilities" menu and its hand-off of the address table.
#include "app/Qpmain.h"
#include "bulkmail/Countzip.h"
#include "platform/db/DataTable.h"
#include "platform/print/CheckPrinters.h"
#include "platform/ui/FormPlacement.h"

namespace app {

void TAddressMain::CountZipCodes1Click()
{
    if (!platform::CheckPrinters())
        return;
    if (!TableQPW_->isActive())
        return;
    // The window puts back the order and record it counted from; the sort
    // order is put back here as well.
    runHandedOff({.suspendDisplay = true, .eventsOff = false, .restoreQuery = false, .restoreRecord = false,
                  .restoreOrder = true},
                 [this] {
                     bulkmail::TCountZipCodes window(*this, this);
                     platform::CenterOnMainWindow(&window);
                     window.exec();
                 });
}

}  // namespace app
