// TAddressMain: the labels command ("Print &Labels", the Labels button):
// the printer check, the hand-off of the address table to the label window
// (with the label designer installed for its New and Modify), and the
// printer put back afterwards.
#include <QMenu>
#include <QScopeGuard>
#include <QToolButton>

#include "app/Qpmain.h"
#include "labels/TLabelDesignScreen.h"
#include "labels/TLabelSetupScreen.h"
#include "platform/db/DataTable.h"
#include "platform/print/CheckPrinters.h"
#include "platform/print/PrintSetup.h"
#include "platform/ui/FormPlacement.h"

namespace app {

void TAddressMain::createLabelsCommands()
{
    labels::TLabelSetupScreen::setLabelDesigner(labels::runLabelDesigner);
    addMenuAction(PrintMenu, "mnuPrintLabels", QStringLiteral("Print &Labels"), [this] { LabelsButtonClick(); },
                  QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(LabelsButton, &QToolButton::clicked, this, [this] { runCommand([this] { LabelsButtonClick(); }); });
}

void TAddressMain::LabelsButtonClick()
{
    if (!platform::CheckPrinters())
        return;
    if (!TableQPW_->isActive() || TableQPW_->queryCount() == 0)
        return;
    platform::PrintSetup& printer = platform::PrintSetup::shared();
    const QString savedPrinter = printer.printerName();
    runHandedOff({.suspendDisplay = true, .eventsOff = true, .restoreQuery = true, .restoreRecord = true,
                  .restoreOrder = false},
                 [this] {
                     SetExtraFields(true);
                     const auto hideExtraFields = qScopeGuard([this] { SetExtraFields(false); });
                     labels::TLabelSetupScreen window(*this, this);
                     if (!window.OpenLabelTable())
                         return;
                     platform::CenterOnMainWindow(&window);
                     window.exec();
                 });
    // A printer chosen in the label window applies only while it is open.
    printer.release();
    printer.selectDefaultPrinter();
    printer.selectPrinter(savedPrinter);
}

}  // namespace app
