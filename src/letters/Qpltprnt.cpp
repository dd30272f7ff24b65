/*
 * Drives one letter print run inside a modal status dialog. The constructor builds the label and
 * button and resets the run flags. The first show queues FormActivate, which opens printer output,
 * runs LetterPrintRun with the chosen copies, record scope and observer, and then reports the
 * outcome on the label. During the run, afterRecord is called after each record: it pumps pending
 * events so that a Cancel click can set stopRequested_, and then it asks whether to stop.
 * Afterwards the same button reads OK, so CancelButtonClick tells a stop request from a close by
 * its caption; closeEvent refuses to close while running_ is set.
 */
#include "letters/Qpltprnt.h"

#include "data/AddressBook.h"
#include "platform/db/DataTable.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/PrinterService.h"
#include "platform/ui/CancelFlag.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>

namespace letters {
namespace {

const QString kCaption = QStringLiteral("Print Status Screen");

}  // namespace

TLetterPrint::TLetterPrint(data::AddressBook& book, QWidget* parent) : QDialog(parent), book_(book)
{
    setObjectName(QStringLiteral("LetterPrint"));
    setWindowTitle(kCaption);
    // There is no close button in the title bar, so the window is left only through the button or
    // through Esc, which reject routes to the button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setFrameShape(QFrame::Panel);
    StatusLabel->setFrameShadow(QFrame::Sunken);
    StatusLabel->setAlignment(Qt::AlignCenter);
    StatusLabel->setWordWrap(true);
    QFont bold = StatusLabel->font();
    bold.setBold(true);
    StatusLabel->setFont(bold);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    // This is the default button, so Enter acts like a click: it requests a stop while running and
    // closes the dialog once the run has ended.
    CancelButton->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StatusLabel, 1);
    layout->addWidget(CancelButton, 0, Qt::AlignHCenter);
    setFixedSize(364, 130);
    connect(CancelButton, &QPushButton::clicked, this, &TLetterPrint::CancelButtonClick);
    FormCreate();
}

void TLetterPrint::FormCreate()
{
    stopRequested_ = false;
    cancelled_ = false;
    pagesPrinted_ = 0;
}

void TLetterPrint::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first show starts the run; any later show only redisplays the last status.
    if (!activated_) {
        activated_ = true;
        // The zero delay lets the dialog appear and enter its modal loop before the run starts,
        // since the run works in this thread and pumps events itself.
        QTimer::singleShot(0, this, [this] { FormActivate(); });
    }
}

void TLetterPrint::FormActivate()
{
    running_ = true;
    // The guard clears running_ on every way out of this method, an exception from the run
    // included, so closeEvent stops refusing the close.
    const auto idle = qScopeGuard([this] { running_ = false; });
    platform::processPendingEvents();

    platform::PrintSetup& setup = platform::PrintSetup::shared();
    const platform::OutputRequest request = setup.outputRequest(QStringLiteral("Quillpost letters"));
    bool declined = false;
    QString error;
    std::unique_ptr<platform::PrinterOutput> output =
        request.printer.isEmpty() ? nullptr : platform::PrinterService::current().openOutput(request, declined, error);
    QString text;
    if (!output) {
        outcome_ = declined ? RunOutcome::Canceled : RunOutcome::Failed;
        if (request.printer.isEmpty())
            error = QStringLiteral("There are no installed printers.");
    } else {
        // The run works on the book's TableQPW table at the page size of the shared print setup.
        LetterPrintRun run(Template_, book_.TableQPW(), *output, setup.pageSize());
        run.setCopies(copies_);
        run.setOnlyCurrentRecord(onlyCurrent_);
        run.setPageObserver(observer_);
        // When afterRecord returns false, the run stops.
        run.setAfterRecord([this](int pages) { return afterRecord(pages); });
        outcome_ = run.run();
        pagesPrinted_ = run.pagesPrinted();
        error = run.errorText();
    }
    switch (outcome_) {
    case RunOutcome::Completed: text = QStringLiteral("Letter Print Completed!"); break;
    case RunOutcome::Canceled: text = QStringLiteral("Letter Print Canceled!"); break;
    // The reason goes on a new line; the label wraps words so the text fits the fixed-size window.
    case RunOutcome::Failed: text = QStringLiteral("Letter Print Failed!") + QStringLiteral("\r\n") + error; break;
    }
    StatusLabel->setText(platform::toDisplayText(text));
    // From here on the button closes the dialog, because CancelButtonClick accepts on any caption
    // other than CANCEL or STOP.
    CancelButton->setText(QStringLiteral("OK"));
}

bool TLetterPrint::afterRecord(int pagesPrinted)
{
    pagesPrinted_ = pagesPrinted;
    StatusLabel->setText(QStringLiteral("Printing page ") + QString::number(pagesPrinted));
    platform::processPendingEvents();  // a click on Cancel is seen here
    // Answering No clears the request, so printing goes on until Cancel is pressed again.
    if (stopRequested_) {
        if (platform::AskYesNo(QStringLiteral("Cancel print job?"), kCaption)) {
            cancelled_ = true;
            return false;
        }
        stopRequested_ = false;
    }
    return true;
}

void TLetterPrint::CancelButtonClick()
{
    // The caption is compared upper-cased, so its case does not matter.
    const QString caption = CancelButton->text().toUpper();
    if (caption == QLatin1String("CANCEL") || caption == QLatin1String("STOP"))
        stopRequested_ = true;
    else
        accept();
}

void TLetterPrint::reject()
{
    // Esc is the Cancel button; the run never ends by closing the window.
    CancelButtonClick();
}

void TLetterPrint::closeEvent(QCloseEvent* event)
{
    // While the run is still in progress, the close is ignored.
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace letters
