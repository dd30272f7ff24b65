/*
 * Builds the "Bulk Mail Presorting" dialog and runs the presort once, on first show. showEvent
 * queues FormActivate. DoTheSort then calls presortRecords with a readingProgress callback and a
 * stop check, writes the list with writePresortFile, and records the outcome in the hidden
 * DoneCheck and in groups_. finish queues done(), so the dialog closes itself and is Accepted only
 * when the list was written. While running_ is set, Cancel and Esc ask to stop and closing is
 * ignored; the window flags give it a title bar without the usual buttons.
 */
#include "bulkmail/Sortbm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "bulkmail/ReadingProgress.h"
#include "bulkmail/core/PresortFile.h"
#include "platform/system/ProgramDir.h"
#include "platform/ui/Messages.h"

namespace bulkmail {

TSortBulkMail::TSortBulkMail(xbase::Table& table, const QString& listPath, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      table_(table),
      listPath_(listPath.isEmpty() ? platform::ProgramDir() + QLatin1String(kPresortFileName) : listPath)
{
    setObjectName(QStringLiteral("SortBulkMail"));
    setWindowTitle(QStringLiteral("Bulk Mail Presorting"));
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(8);
    setFont(font);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold(QStringLiteral("Arial"));
    bold.setPointSize(10);
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    // Never shown; listWritten reads its check state as the outcome.
    DoneCheck = new QCheckBox(QStringLiteral("DoneCheck"), this);
    DoneCheck->setObjectName(QStringLiteral("DoneCheck"));
    DoneCheck->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CancelButton);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1, 1);
    layout->addLayout(buttons);
    setFixedSize(342, 124);
    connect(CancelButton, &QPushButton::clicked, this, &TSortBulkMail::CancelButtonClick);
}

bool TSortBulkMail::listWritten() const
{
    return DoneCheck->isChecked();
}

void TSortBulkMail::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!activated_) {
        activated_ = true;
        // The zero-delay timer starts the presort after the show event returns; activated_ keeps
        // later show events from running it again.
        QTimer::singleShot(0, this, &TSortBulkMail::FormActivate);
    }
}

void TSortBulkMail::FormActivate()
{
    DoTheSort();
}

void TSortBulkMail::SetLabel1(const QString& text)
{
    Label1->setText(text);
    // Lets pending events through so the label can be painted before the next long step.
    platform::processPendingEvents();
}

void TSortBulkMail::DoTheSort()
{
    running_ = true;
    cancel_.reset();
    SetLabel1(QStringLiteral("Reading database records..."));
    const PresortRun run = presortRecords(
        table_, readingProgress(cancel_, Label1),
        [&] {
            SetLabel1(QStringLiteral("Sorting Zip Codes..."));
            return cancel_.isCancelled();
        });
    bool written = false;
    // Read failures and write failures are both told to the user here; a cancel passes silently.
    if (run.failure) {
        platform::ShowInformation(QStringLiteral("The records could not be presorted:\r\n") + *run.failure);
    } else if (!run.cancelled) {
        if (const std::optional<QString> failure = writePresortFile(listPath_, run.groups))
            platform::ShowInformation(*failure);
        else
            written = true;
    }
    // groups_ changes only when the list was written, so it stays empty after a cancel or failure.
    if (written)
        groups_ = run.groups;
    finish(written);
}

// The outcome, then the window closes once the activation has returned.
void TSortBulkMail::finish(bool written)
{
    running_ = false;
    DoneCheck->setChecked(written);
    const int result = written ? QDialog::Accepted : QDialog::Rejected;
    // Queued so the dialog closes after DoTheSort has returned to the event loop, not from inside
    // the activation.
    QMetaObject::invokeMethod(this, [this, result] { done(result); }, Qt::QueuedConnection);
}

void TSortBulkMail::CancelButtonClick()
{
    if (running_ && platform::AskYesNo(QStringLiteral("Cancel PRESORT?"), QStringLiteral("Confirm")))
        cancel_.cancel();
}

void TSortBulkMail::reject()
{
    // Esc is Cancel; the window closes by itself when the presort ends.
    if (running_)
        CancelButtonClick();
}

void TSortBulkMail::closeEvent(QCloseEvent* event)
{
    // Close requests are ignored while the presort runs; Cancel is the only way to stop it.
    if (running_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

}  // namespace bulkmail
