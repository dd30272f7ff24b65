/*
 * Rebuilds the system tables one after another from a modal dialog, then closes it.
 * ReindexButtonClick walks data::kSystemReindexSteps: it puts each step's text in the status label
 * and passes showProgress as the progress callback to data::rebuildSystemIndex. Both of these pump
 * pending events so the label and the bar repaint during the work. The running state from
 * RunningToolDialog brackets the walk, and setRunning empties the bar at its start and at its end.
 */
#include "app/TSystemReindex.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/ui/DialogHelpers.h"
#include "data/SystemTables.h"
#include "platform/help/Help.h"
#include "platform/ui/BusyCursor.h"
#include "platform/ui/CancelFlag.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/WhatsThis.h"

namespace app {

namespace {

constexpr int kHelpContext = 1039;

}  // namespace

TSystemReindex::TSystemReindex(QWidget* parent) : RunningToolDialog(parent)
{
    createControls();
    layOutControls();
    connectControls();
    platform::finishToolDialog(this);
}

void TSystemReindex::createControls()
{
    setObjectName(QStringLiteral("SystemReindex"));
    setWindowTitle(QStringLiteral("Rebuild System Indexes"));

    InfoLabel = new QLabel(QStringLiteral("Rebuilds the indexes of the letter, label, envelope and report files, "
                                          "the label templates and the state/province file, and removes "
                                          "their deleted records."),
                           this);
    InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
    InfoLabel->setTextFormat(Qt::PlainText);
    InfoLabel->setWordWrap(true);
    InfoLabel->setMinimumWidth(340);

    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    platform::setWhatsThisText(ProgressBar, QStringLiteral("Shows how far the rebuild of the current file has come"));

    StatusLabel = new QLabel(this);
    StatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    StatusLabel->setTextFormat(Qt::PlainText);
    // The status label starts empty but keeps room for one line, so the first step's text needs no
    // extra height.
    StatusLabel->setMinimumHeight(StatusLabel->fontMetrics().height());

    ReindexButton = platform::makeButton(this, "ReindexButton", QStringLiteral("Reindex"),
                               QStringLiteral("Click here to rebuild the indexes of the system files"), true);
    HelpButton = platform::makeButton(this, "HelpButton", QStringLiteral("Help"),
                            QStringLiteral("Click here for help on rebuilding the system indexes"));
    CancelButton = platform::makeButton(this, "CancelButton", QStringLiteral("Cancel"),
                              QStringLiteral("Click here to close without rebuilding the indexes"));
    MouseHelpButton = platform::makeMouseHelpButton(this);
}

void TSystemReindex::layOutControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(InfoLabel);
    layout->addWidget(ProgressBar);
    layout->addWidget(StatusLabel);
    layout->addLayout(platform::makeButtonRow({ReindexButton, HelpButton, CancelButton}, MouseHelpButton));
}

void TSystemReindex::connectControls()
{
    // Cancel, Help and pointer help make up the group that is hidden while the rebuild runs.
    setRunningControls(ReindexButton, {CancelButton, HelpButton, MouseHelpButton}, {ProgressBar, StatusLabel});

    connect(ReindexButton, &QPushButton::clicked, this, &TSystemReindex::ReindexButtonClick);
    connect(HelpButton, &QPushButton::clicked, this, &TSystemReindex::HelpButtonClick);
    connect(CancelButton, &QPushButton::clicked, this, &TSystemReindex::reject);
}

void TSystemReindex::setRunning(bool running)
{
    RunningToolDialog::setRunning(running);
    // Runs at both start and end, so each rebuild starts from an empty bar and the bar does not
    // keep the last table's percentage.
    ProgressBar->setValue(0);
}

void TSystemReindex::ReindexButtonClick()
{
    // Pumping events during the rebuild can deliver a second click on Reindex; this guard keeps
    // the walk from being entered again.
    if (running())
        return;
    {
        // The inner braces end runningState and the busy cursor before accept(), because the
        // dialog refuses to close while it is marked running.
        Running runningState(*this);
        platform::BusyCursor busy;
        // Every step keeps its own failures; this only keeps anything else
        // from crossing the event loop. The dialog is restored and closed.
        (void)platform::failureOf([this] {
            for (const data::SystemReindexStep& step : data::kSystemReindexSteps) {
                StatusLabel->setText(QString::fromLatin1(step.statusText));
                // Lets the new step name be painted before the rebuild, which runs on this thread,
                // holds up the event loop.
                platform::processPendingEvents();
                // A table that cannot be rebuilt is skipped without a word:
                // its opener repairs the index when it next opens it.
                data::rebuildSystemIndex(step, [this](int percent) { showProgress(percent); });
            }
        });
    }
    // Reached however the steps end, including after a caught failure, so the dialog always closes
    // as accepted.
    accept();
}

void TSystemReindex::showProgress(int percent)
{
    ProgressBar->setValue(percent);
    // Called from inside the rebuild; without it the bar would repaint only after the step
    // returns.
    platform::processPendingEvents();
}

void TSystemReindex::HelpButtonClick()
{
    platform::ShowHelpTopic(kHelpContext);
}

void ShowSystemReindex(QWidget* parent)
{
    TSystemReindex dialog(parent);
    dialog.exec();
}

}  // namespace app
