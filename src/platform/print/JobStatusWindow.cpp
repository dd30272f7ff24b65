/*
 * Implements the status dialog base. The constructor builds the sunken label and the centred
 * button, fixes the window size and sends the job to the printer or to a stream. The first show
 * queues FormActivate, and runJob runs the job with running_ set, then sets finished_. The button,
 * Esc and closing all check running_ and finished_: a running job blocks closing, and a finished
 * one lets the button or Esc close the dialog.
 */
#include "platform/print/JobStatusWindow.h"

#include "platform/ui/DisplayText.h"
#include "platform/ui/Messages.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace platform {

JobStatusWindow::JobStatusWindow(bool print, const QString& labelName, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), print_(print)
{
    setWindowTitle(print ? QStringLiteral("Print Status") : QStringLiteral("Preview Status"));
    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    statusLabel_ = new QLabel(panel);
    statusLabel_->setObjectName(labelName);
    statusLabel_->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(panel))->addWidget(statusLabel_);
    CancelButton = new QPushButton(print ? QStringLiteral("Cancel") : QStringLiteral("Stop"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    setFixedSize(364, 130);
    connect(CancelButton, &QPushButton::clicked, this, &JobStatusWindow::CancelButtonClick);
    job_.setOutput(print ? JobOutput::Printer : JobOutput::Stream);
}

void JobStatusWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // activated_ keeps a later show, such as one after the window was hidden, from starting the
    // job again.
    if (!activated_) {
        activated_ = true;
        // A zero-delay timer runs FormActivate after the show event returns, so the window can
        // appear before the job starts.
        QTimer::singleShot(0, this, &JobStatusWindow::FormActivate);
    }
}

void JobStatusWindow::runJob()
{
    job_.setStatusLabel(statusLabel_);
    running_ = true;
    outcome_ = job_.execute();
    // Only a completed preview keeps its pages; after an abort or a failure stream_ stays empty,
    // and takeStream returns null.
    if (!print_ && outcome_ == JobOutcome::Completed)
        stream_ = job_.takeStream();
    running_ = false;
    finished_ = true;
    // From now on finished_ makes the button, now "Ok", accept the dialog.
    CancelButton->setText(QStringLiteral("Ok"));
}

QString JobStatusWindow::outcomeText(const QString& prefix, const QString& completed) const
{
    // With a prefix of "Label ", an aborted print gives "Label Print Canceled!".
    const QString job = prefix + (print_ ? QStringLiteral("Print") : QStringLiteral("Preview"));
    switch (outcome_) {
    case JobOutcome::Completed:
        return completed;
    case JobOutcome::Aborted:
        return job + QStringLiteral(" Canceled!");
    case JobOutcome::Failed:
        // Failed leaves the switch, so the reason from the job follows on a new line.
        break;
    }
    return job + QStringLiteral(" Failed!\r\n") + job_.errorText();
}

void JobStatusWindow::showStatus(const QString& text)
{
    statusLabel_->setText(toDisplayText(QStringLiteral("\r") + text));
}

void JobStatusWindow::CancelButtonClick()
{
    // The order matters: once the job has finished, the click closes the dialog; a preview stops
    // without asking; a print asks only while running, and No leaves it running.
    if (finished_)
        accept();
    else if (!print_)
        stopPreview();
    else if (running_ && AskYesNo(cancelQuestion(), QStringLiteral("CANCEL")))
        job_.abort();
}

void JobStatusWindow::reject()
{
    // Esc reaches reject. Until the job has finished it acts like the button, so Esc never closes
    // the dialog directly.
    if (finished_)
        QDialog::reject();
    else
        CancelButtonClick();
}

void JobStatusWindow::closeEvent(QCloseEvent* event)
{
    // The close is ignored only while the job runs.
    if (running_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

}  // namespace platform
