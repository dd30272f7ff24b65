// TAddressMain: the form letters command ("Print Le&tters", the Letters
// button): the printer check, the hand-off of the address table to the
// letters window, and the printer put back afterwards. The letter editor
// behind the window's New and Modify is installed with the command.
#include <QMenu>
#include <QToolButton>

#include "app/Qpmain.h"
#include "letters/Qpletr.h"
#include "letters/Qpletrd.h"
#include "platform/db/DataTable.h"
#include "platform/print/CheckPrinters.h"
#include "platform/print/PrintSetup.h"
#include "platform/ui/FormPlacement.h"

namespace app {

void TAddressMain::createLettersCommands()
{
    addMenuAction(PrintMenu, "mnuPrintLetters", QStringLiteral("Print Le&tters"), [this] { LettersButtonClick(); },
                  QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(LettersButton, &QToolButton::clicked, this, [this] { runCommand([this] { LettersButtonClick(); }); });
    letters::installLetterDesign(*this, this);
}

void TAddressMain::LettersButtonClick()
{
    if (!platform::CheckPrinters())
        return;
    if (!TableQPW_->isActive() || TableQPW_->isEmpty())
        return;
    platform::PrintSetup& printer = platform::PrintSetup::shared();
    const QString savedPrinter = printer.printerName();
    // The letters window puts the filter and record of a print run back
    // itself; the preview leaves the main window on the record it reached.
    runHandedOff({.suspendDisplay = true, .eventsOff = true, .restoreQuery = false, .restoreRecord = false,
                  .restoreOrder = false},
                 [this] {
                     letters::TqPLetters window(*this, this);
                     if (!window.OpenLetterTable())
                         return;
                     platform::CenterOnMainWindow(&window);
                     window.exec();
                 });
    // A printer chosen in the letters window applies only while it is open.
    printer.release();
    printer.selectDefaultPrinter();
    printer.selectPrinter(savedPrinter);
}

}  // namespace app
