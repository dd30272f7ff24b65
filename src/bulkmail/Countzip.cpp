/*
 * Builds the "Count Zip Codes" dialog and runs its count. The first show queues FormActivate,
 * which runs DoTheSort inside runShowingError. DoTheSort swaps the button panel for a Cancel
 * button and a status label, and walks the table through countZipCodes with a readingProgress
 * callback tied to cancel_. It then restores the table's order and record, and either keeps the
 * report lines or closes the dialog. Print and Preview reuse lines_ once done_ is set, counting
 * again only when it is not, and DoThePrintJob passes the lines to TZipReport and any page stream
 * to the preview window. While busy_ is set, Esc and closing the window are held back.
 */
#include "bulkmail/Countzip.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "bulkmail/ReadingProgress.h"
#include "bulkmail/Ziprep.h"
#include "bulkmail/core/ZipCount.h"
#include "data/AddressBook.h"
#include "platform/db/DataTable.h"
#include "platform/help/Help.h"
#include "platform/print/CheckPrinters.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/DialogHelpers.h"
#include "platform/ui/FormPlacement.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ShowingErrors.h"
#include "reports/qpprevue.h"
#include "xbase/Table.h"

namespace bulkmail {

namespace {

constexpr int kHelpContext = 1002;
// Zoom percentage the preview window opens at.
constexpr int kPreviewZoom = 100;

}  // namespace

TCountZipCodes::TCountZipCodes(data::AddressBook& book, QWidget* parent) : QDialog(parent), book_(book)
{
    setObjectName(QStringLiteral("CountZipCodes"));
    setWindowTitle(QStringLiteral("Count Zip Codes"));
    WhatDoing = new QLabel(QStringLiteral("Counting the number of occurrences of each zip code:"), this);
    WhatDoing->setObjectName(QStringLiteral("WhatDoing"));
    StatusLabel = new QLabel(QStringLiteral("Status:"), this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    // Hidden until a count runs; DoTheSort shows it for the count and hides it again afterwards.
    StatusLabel->hide();
    platform::keepRoomWhenHidden(StatusLabel);
    CancelButton = platform::makeButton(this, "CancelButton", QStringLiteral("Cancel"),
                                        QStringLiteral("Click here to stop counting"));
    CancelButton->hide();
    platform::keepRoomWhenHidden(CancelButton);

    LivePanel = new QWidget(this);
    LivePanel->setObjectName(QStringLiteral("LivePanel"));
    Returnbutton = platform::makeButton(LivePanel, "Returnbutton", QStringLiteral("Ok"),
                                        QStringLiteral("Click here to close this window"), true);
    PrintButton = platform::makeButton(LivePanel, "PrintButton", QStringLiteral("Print"),
                                       QStringLiteral("Click here to print the Zip Code Count Report"));
    Previewbutton = platform::makeButton(LivePanel, "Previewbutton", QStringLiteral("Preview"),
                                         QStringLiteral("Click here to see the Zip Code Count Report on the screen"));
    PrinterSetup = platform::makeButton(LivePanel, "PrinterSetup", QStringLiteral("Printer Setup"),
                                        QStringLiteral("Click here to choose the printer and its paper"));
    Helpbutton = platform::makeButton(LivePanel, "Helpbutton", QStringLiteral("Help"),
                                      QStringLiteral("Click here for help on counting zip codes"));
    MouseHelpButton = platform::makeMouseHelpButton(LivePanel);
    auto* live = platform::makeButtonRow({Returnbutton, PrintButton, Previewbutton, PrinterSetup, Helpbutton},
                                         MouseHelpButton);
    live->setContentsMargins(0, 0, 0, 0);
    LivePanel->setLayout(live);
    // The whole row of live buttons is hidden as one panel while counting, so none of them can
    // start another action mid-count.
    platform::keepRoomWhenHidden(LivePanel);

    auto* cancelRow = new QHBoxLayout;
    cancelRow->addStretch();
    cancelRow->addWidget(CancelButton);
    cancelRow->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WhatDoing);
    layout->addWidget(StatusLabel);
    layout->addStretch();
    layout->addLayout(cancelRow);
    layout->addWidget(LivePanel);
    setMinimumSize(509, 221);
    platform::finishToolDialog(this);

    connect(CancelButton, &QPushButton::clicked, this, &TCountZipCodes::CancelButtonClick);
    connect(Returnbutton, &QPushButton::clicked, this, &QDialog::accept);
    // Print and Preview may count before printing, so they run inside runShowingError, as
    // FormActivate does; Printer Setup and Help are connected directly.
    connect(PrintButton, &QPushButton::clicked, this, [this] { platform::runShowingError([this] { PrintButtonClick(); }); });
    connect(Previewbutton, &QPushButton::clicked, this,
            [this] { platform::runShowingError([this] { PreviewbuttonClick(); }); });
    connect(PrinterSetup, &QPushButton::clicked, this, &TCountZipCodes::PrinterSetupClick);
    connect(Helpbutton, &QPushButton::clicked, this, [] { platform::ShowHelpTopic(kHelpContext); });
}

void TCountZipCodes::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // activated_ lets only the first show event start a count; the zero-delay timer starts it
    // after the show event has returned, with the window already on screen.
    if (!activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, &TCountZipCodes::FormActivate);
    }
}

void TCountZipCodes::FormActivate()
{
    // When done_ is already set, the counts exist and no second count is made.
    if (!done_)
        platform::runShowingError([this] { DoTheSort(); });
}

void TCountZipCodes::SetStatusLabel(const QString& text)
{
    StatusLabel->setText(text);
    // Lets pending events through so the new text can be painted before the next long step starts.
    platform::processPendingEvents();
}

void TCountZipCodes::DoTheSort()
{
    LivePanel->hide();
    CancelButton->show();
    StatusLabel->clear();
    StatusLabel->show();
    // busy_ makes Esc act as Cancel and blocks closing until the count ends.
    busy_ = true;
    done_ = false;
    // Clearing lines_ and resetting cancel_ keeps an earlier count's lines or an earlier Cancel
    // from carrying over into this run.
    lines_.clear();
    cancel_.reset();
    platform::DataTable& table = book_.TableQPW();
    xbase::Table& engine = *table.engine();
    // The walk leaves the table in record order, so the current order and record are saved here
    // and put back below; record 0 stands for an empty table, which then gets no goTo.
    const int order = engine.order();
    const uint32_t record = table.isEmpty() ? 0 : table.recNo();

    SetStatusLabel(QStringLiteral("Reading database records..."));
    // readingProgress updates StatusLabel and lets the Cancel click through during the read; the
    // run reports cancellation and failure in its fields.
    const ZipCountRun run = countZipCodes(engine, readingProgress(cancel_, StatusLabel));
    if (!run.cancelled && !run.failure) {
        SetStatusLabel(QStringLiteral("Sorting Zip Codes..."));
        // Only a complete count fills lines_ and sets done_; after a cancel or failure done_ stays
        // false, so Print or Preview would count again.
        lines_ = zipReportLines(run.counts);
        done_ = true;
    }

    // The panels and the table are restored whatever the outcome, before any message is shown.
    LivePanel->show();
    CancelButton->hide();
    StatusLabel->hide();
    engine.setOrder(order);
    table.resync();
    if (record > 0)
        table.goTo(record);
    busy_ = false;

    if (run.failure) {
        platform::ShowInformation(QStringLiteral("The zip codes could not be counted:\r\n") + *run.failure);
        // The dialog closes through closeLater, not done() directly, because DoTheSort is still
        // running inside the timer or a button's handler; the queued call runs once that returns.
        closeLater();
    } else if (run.cancelled) {
        closeLater();
    } else {
        QApplication::beep();
        WhatDoing->setText(QStringLiteral("Finished counting. Press Print or Preview for the report"));
    }
}

void TCountZipCodes::closeLater()
{
    // Queued, so done(Rejected) runs only after the current handler has returned to the event
    // loop.
    QMetaObject::invokeMethod(this, [this] { done(QDialog::Rejected); }, Qt::QueuedConnection);
}

void TCountZipCodes::CancelButtonClick()
{
    // This click arrives through the event processing of the reading loop; once confirmed, the
    // progress callback sees cancel_ at its next check and stops the walk.
    if (busy_ && platform::AskYesNo(QStringLiteral("Cancel Count?"), QStringLiteral("CANCEL")))
        cancel_.cancel();
}

void TCountZipCodes::PrintButtonClick()
{
    // preview_ tells DoThePrintJob whether TZipReport prints or previews; the second test of done_
    // skips the job when the count run just before was cancelled or failed.
    preview_ = false;
    if (!done_)
        DoTheSort();
    if (done_)
        DoThePrintJob();
}

void TCountZipCodes::PreviewbuttonClick()
{
    preview_ = true;
    if (!done_)
        DoTheSort();
    if (done_)
        DoThePrintJob();
}

void TCountZipCodes::DoThePrintJob()
{
    // Without a usable printer, nothing is run.
    if (!platform::CheckPrinters())
        return;
    std::shared_ptr<platform::PageStream> stream;
    {
        TZipReport report(lines_, preview_, this);
        platform::CenterOnMainWindow(&report);
        report.exec();
        stream = report.takeStream();
    }
    // No stream means there are no pages to preview.
    if (!stream)
        return;
    TPreviewForm preview(stream, this);
    preview.setWindowTitle(QStringLiteral("Preview Zipcode Count"));
    preview.setInitialZoom(kPreviewZoom);
    preview.exec();
}

void TCountZipCodes::PrinterSetupClick()
{
    // With no printers installed, a message is shown instead of the setup dialog.
    if (platform::PrinterService::current().printerNames().isEmpty())
        platform::ShowInformation(QStringLiteral("There are no printers installed"));
    else
        platform::PrintSetup::shared().showSetupDialog(this);
}

void TCountZipCodes::reject()
{
    // Esc while counting is Cancel; the window cannot be closed meanwhile.
    if (busy_)
        CancelButtonClick();
    else
        QDialog::reject();
}

void TCountZipCodes::closeEvent(QCloseEvent* event)
{
    // While counting, close requests are ignored; Cancel is the only way to stop.
    if (busy_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

}  // namespace bulkmail
