/*
 * Runs the pack and reindex of an open address file from a small dialog with a status line and a
 * progress bar. ReindexButtonClick wraps the run in a busy cursor and a Running object, sends the
 * engine's progress to Progress, and afterwards re-synchronises the table if it is active, even
 * after a failed rebuild. Progress changes the label when the first tag notification arrives and
 * passes the tag percentages through tagProgress_. setRunning also clears the bar, tagProgress_
 * and tagsStarted_ each time it is called. Only a fully successful run sets rebuilt_ and accepts.
 */
#include "app/TQPReindex.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "platform/ui/DialogHelpers.h"
#include "platform/db/DataTable.h"
#include "platform/help/Help.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/CancelFlag.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/Messages.h"

namespace app {

namespace {

constexpr int kHelpContext = 1040;

}  // namespace

TQPReindex::TQPReindex(platform::DataTable& table, QWidget* parent) : RunningToolDialog(parent), table_(table)
{
    createControls();
    layOutControls();
    connectControls();
    platform::finishToolDialog(this);
}

void TQPReindex::createControls()
{
    setObjectName(QStringLiteral("QPReindex"));
    setWindowTitle(QStringLiteral("Rebuild indexes for ") + QFileInfo(table_.path()).fileName());

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setTextFormat(Qt::PlainText);
    // Sized to the longer status text plus a 40-pixel margin, so changing to "Rebuilding indexes"
    // does not resize the window.
    StatusLabel->setMinimumWidth(StatusLabel->fontMetrics().horizontalAdvance(
                                     QStringLiteral("Cleaning out old deleted records"))
                                 + 40);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);

    ReindexButton = platform::makeButton(this, "ReindexButton", QStringLiteral("Reindex"),
                               QStringLiteral("Click here to remove the deleted records from this file and "
                                              "rebuild its indexes"),
                               true);
    HelpButton = platform::makeButton(this, "HelpButton", QStringLiteral("Help"),
                            QStringLiteral("Click here for help on rebuilding indexes"));
    CancelButton = platform::makeButton(this, "CancelButton", QStringLiteral("Cancel"),
                              QStringLiteral("Click here to close without rebuilding the indexes"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

void TQPReindex::layOutControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(StatusLabel);
    layout->addWidget(ProgressBar);
    layout->addLayout(platform::makeButtonRow({ReindexButton, HelpButton, CancelButton}, MouseHelpButton));
}

void TQPReindex::connectControls()
{
    setRunningControls(ReindexButton, {CancelButton, HelpButton, MouseHelpButton}, {StatusLabel, ProgressBar});

    connect(ReindexButton, &QPushButton::clicked, this, &TQPReindex::ReindexButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, &TQPReindex::HelpButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TQPReindex::reject);
}

void TQPReindex::setRunning(bool running)
{
    // Base class first, then the progress state is cleared, so a second attempt after a failure
    // starts with an empty bar and the pack stage.
    RunningToolDialog::setRunning(running);
    ProgressBar->setValue(0);
    tagProgress_.reset();
    tagsStarted_ = false;
}

void TQPReindex::Progress(ProgressMode mode, int percent)
{
    if (mode == ProgressMode::Pack) {
        // Pack percentages go straight to the bar, clamped so that an engine value of -1 or 120
        // shows as 0 or 100.
        ProgressBar->setValue(std::clamp(percent, 0, 100));
    } else {
        if (!tagsStarted_) {
            // The pack is over when the first tag reports.
            tagsStarted_ = true;
            StatusLabel->setText(QStringLiteral("Rebuilding indexes"));
        }
        ProgressBar->setValue(tagProgress_.notify(percent));
    }
    // Lets the bar and the label repaint during the long call.
    platform::processPendingEvents();
}

void TQPReindex::ReindexButtonClick()
{
    // Ignores a second click that reaches this slot while events are let through during a run.
    if (running())
        return;
    // The name is taken before the run, so the error message does not depend on the state of the
    // table afterwards.
    const QString fileName = QFileInfo(table_.path()).fileName();
    std::optional<QString> failure;
    {
        // The cursor and the running state last only to the closing brace, so the error box below
        // appears with the normal cursor and the controls back in their first state.
        platform::BusyCursor busy;
        Running runningState(*this);
        StatusLabel->setText(QStringLiteral("Cleaning out old deleted records"));
        // Paints the new status before the blocking work starts.
        platform::processPendingEvents();
        // Gets the message of an exception thrown inside the lambda, or nothing when the lambda
        // returns normally.
        failure = platform::failureOf([this] {
            xbase::Table* engine = table_.engine();
            if (!engine)
                throw std::runtime_error("The file is not open");
            // The rebuild deletes the index before it packs: a file that
            // cannot be written must be refused before that.
            if (engine->readOnly())
                throw std::runtime_error("The file is open read-only");
            data::rebuildAddressFile(
                *engine, [this](int percent) { Progress(ProgressMode::Pack, percent); },
                [this](int percent) { Progress(ProgressMode::Tags, percent); });
        });
        // The engine's cursor moved under the data-aware table, also when
        // the rebuild failed half-way; the rebuild's failure is the one told.
        const std::optional<QString> resyncFailure = platform::failureOf([this] {
            if (table_.isActive())
                table_.resync();
        });
        if (!failure)
            failure = resyncFailure;
    }
    if (failure) {
        platform::ShowInformation(QStringLiteral("Unable to rebuild the indexes for ") + fileName
                                  + QStringLiteral("\r\n\r\n") + *failure);
        return;
    }
    // Set only on full success and before accept, so a caller that reads rebuilt() after exec sees
    // true.
    rebuilt_ = true;
    accept();
}

void TQPReindex::HelpButtonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

}  // namespace app
