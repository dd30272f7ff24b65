#include "bulkmail/Ziprep.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "bulkmail/core/ZipReport.h"
#include "platform/ui/CancelFlag.h"
#include "platform/ui/DisplayText.h"
#include "platform/ui/Messages.h"

namespace bulkmail {

TZipReport::TZipReport(const QStringList& lines, bool preview, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), lines_(lines), preview_(preview)
{
    setObjectName(QStringLiteral("ZipReport"));
    setWindowTitle(preview ? QStringLiteral("Preview Status") : QStringLiteral("Print Status"));
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    Label1 = new QLabel(panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->addWidget(Label1);
    CancelButton = new QPushButton(preview ? QStringLiteral("Stop") : QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    setFixedSize(364, 130);
    connect(CancelButton, &QPushButton::clicked, this, &TZipReport::CancelButtonClick);
}

void TZipReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        QTimer::singleShot(0, this, &TZipReport::FormActivate);
    }
}

void TZipReport::FormActivate()
{
    running_ = true;
    job_.setOutput(preview_ ? platform::JobOutput::Stream : platform::JobOutput::Printer);
    setUpZipReportJob(job_, lines_, [this] {
        platform::processPendingEvents();
        return !stopped_;
    });
    job_.setStatusLabel(Label1);
    outcome_ = job_.execute();
    if (preview_ && outcome_ == platform::JobOutcome::Completed)
        stream_ = job_.takeStream();
    running_ = false;
    finished_ = true;
    CancelButton->setText(QStringLiteral("Ok"));
    Label1->setText(platform::toDisplayText(QStringLiteral("\r") + outcomeText()));
}

QString TZipReport::outcomeText() const
{
    switch (outcome_) {
    case platform::JobOutcome::Completed:
        if (!preview_)
            return QStringLiteral("Print Completed!");
        return stopped_ ? QStringLiteral("Preview Stopped at page %1!").arg(job_.canvas().currentPage())
                        : QStringLiteral("Preview Ready!");
    case platform::JobOutcome::Aborted:
        return preview_ ? QStringLiteral("Preview Canceled!") : QStringLiteral("Print Canceled!");
    case platform::JobOutcome::Failed:
        break;
    }
    return (preview_ ? QStringLiteral("Preview Failed!") : QStringLiteral("Print Failed!")) + QStringLiteral("\r\n")
           + job_.errorText();
}

void TZipReport::CancelButtonClick()
{
    if (finished_) {
        accept();
    } else if (preview_) {
        stopped_ = true;
    } else if (running_ && platform::AskYesNo(QStringLiteral("Cancel Printing?"), QStringLiteral("CANCEL"))) {
        job_.abort();
    }
}

void TZipReport::reject()
{
    if (finished_)
        QDialog::reject();
    else
        CancelButtonClick();
}

void TZipReport::closeEvent(QCloseEvent* event)
{
    if (running_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

}  // namespace bulkmail
