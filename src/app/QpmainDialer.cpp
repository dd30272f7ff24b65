// TAddressMain: the phone dialer's hand-off — "Dial Phone &1" and
// "Dial Phone &2" open "Dial Phone Number" with the record's PHONE or PHONE2.
#include "app/Qpmain.h"
#include "dialer/qpdial.h"
#include "platform/db/DataTable.h"

namespace app {
namespace {

// The dialer only reads a number, which the caller hands it: the table is
// neither lent nor held.
constexpr data::HandOffOptions kDialHandOff{.suspendDisplay = false,
                                            .eventsOff = false,
                                            .restoreQuery = false,
                                            .restoreRecord = false,
                                            .restoreOrder = false};

}  // namespace

void TAddressMain::DialButtonClick(const QString& phoneField)
{
    if (!hasCurrentRecord())
        return;
    const QString number = TableQPW_->fieldByName(phoneField)->asString();
    runHandedOff(kDialHandOff, [this, &number] {
        dialer::TQPDialer window(this);
        window.setNumber(number);
        window.exec();
    });
}

}  // namespace app
