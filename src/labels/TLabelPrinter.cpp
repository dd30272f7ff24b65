#include "labels/TLabelPrinter.h"

#include "platform/ui/CancelFlag.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace labels {

TLabelPrinter::TLabelPrinter(LabelPrinter& printer, bool print, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), printer_(printer), print_(print)
{
    setObjectName(QStringLiteral("LabelPrinter"));
    setWindowTitle(print ? QStringLiteral("Print Status") : QStringLiteral("Preview Status"));
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    RStatusLabel = new QLabel(panel);
    RStatusLabel->setObjectName(QStringLiteral("RStatusLabel"));
    RStatusLabel->setAlignment(Qt::AlignCenter);
    QFont bold = RStatusLabel->font();
    bold.setBold(true);
    RStatusLabel->setFont(bold);
    (new QVBoxLayout(panel))->addWidget(RStatusLabel);
    CancelButton = new QPushButton(print ? QStringLiteral("Cancel") : QStringLiteral("Stop"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setFont(bold);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    setFixedSize(364, 130);
    connect(CancelButton, &QPushButton::clicked, this, &TLabelPrinter::CancelButtonClick);

    job_.setTitle(QStringLiteral("Quillpost"));
    job_.setOutput(print ? platform::JobOutput::Printer : platform::JobOutput::Stream);
    job_.canvas().setMargins(0.5, 0.5, 0.5, 0.5);
    job_.setBeforePrint([this](platform::PrintJob& job) { BeforePrintLabels(job); });
    job_.setOnPrint([this](platform::PrintJob& job) { printer_.PrintLabels(job); });
    printer_.setBetweenRecords([] { platform::processPendingEvents(); });
}

void TLabelPrinter::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, &TLabelPrinter::FormActivate);
    }
}

void TLabelPrinter::FormActivate()
{
    setWindowTitle(print_ ? QStringLiteral("Print Status ") : QStringLiteral("Preview Status"));
    job_.setStatusLabel(RStatusLabel);
    running_ = true;
    outcome_ = job_.execute();
    if (!print_ && outcome_ == platform::JobOutcome::Completed)
        stream_ = job_.takeStream();
    running_ = false;
    finished_ = true;
    CancelButton->setText(QStringLiteral("Ok"));
    if (!print_ && outcome_ == platform::JobOutcome::Completed && !printer_.stopRequested()) {
        // A preview that ran to its end keeps its last status and closes.
        job_.refreshStatus();
        QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
        return;
    }
    RStatusLabel->setText(platform::toDisplayText(QStringLiteral("\r") + statusText()));
}

QString TLabelPrinter::statusText() const
{
    switch (outcome_) {
    case platform::JobOutcome::Completed:
        if (print_)
            return QStringLiteral("Label Print Completed!");
        return printer_.stopRequested()
                   ? QStringLiteral("Preview Stopped at page %1!").arg(job_.canvas().currentPage())
                   : job_.statusText();
    case platform::JobOutcome::Aborted:
        return print_ ? QStringLiteral("Label Print Canceled!") : QStringLiteral("Label Preview Canceled!");
    case platform::JobOutcome::Failed:
        break;
    }
    return (print_ ? QStringLiteral("Label Print Failed!") : QStringLiteral("Label Preview Failed!")) +
           QStringLiteral("\r\n") + job_.errorText();
}

void TLabelPrinter::BeforePrintLabels(platform::PrintJob& job)
{
    job.setStatusFormat((print_ ? QStringLiteral("Printing Page %p") : QStringLiteral("Preparing Preview Page %p")) +
                        QStringLiteral("\r%0\r%1"));
    job.clearStatusLines();
}

void TLabelPrinter::CancelButtonClick()
{
    if (finished_) {
        accept();
    } else if (!print_) {
        printer_.stop();
    } else if (running_ && platform::AskYesNo(QStringLiteral("Cancel Label Printing?"), QStringLiteral("CANCEL"))) {
        job_.abort();
    }
}

void TLabelPrinter::reject()
{
    if (finished_)
        QDialog::reject();
    else
        CancelButtonClick();
}

void TLabelPrinter::closeEvent(QCloseEvent* event)
{
    if (running_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

}  // namespace labels
