/*
 * Keeps the dialog open while running_ is set: reject and closeEvent do nothing then, and
 * setRunning turns the start button and the two groups of controls over in step with the flag.
 */
#include "app/RunningToolDialog.h"

#include <QCloseEvent>

#include <utility>

#include "platform/ui/DialogHelpers.h"
#include "platform/ui/WhatsThis.h"

namespace app {

void RunningToolDialog::reject()
{
    if (!running_)
        QDialog::reject();
}

void RunningToolDialog::closeEvent(QCloseEvent* event)
{
    if (running_)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void RunningToolDialog::setRunningControls(QWidget* start, std::vector<QWidget*> idleOnly,
                                           std::vector<QWidget*> runningOnly)
{
    start_ = start;
    idleOnly_ = std::move(idleOnly);
    runningOnly_ = std::move(runningOnly);
    for (QWidget* widget : runningOnly_) {
        platform::keepRoomWhenHidden(widget);
        // Running-only controls start hidden but keep their room, so showing them does not move
        // the rest of the layout.
        widget->hide();
    }
}

void RunningToolDialog::setRunning(bool running)
{
    running_ = running;
    // start_ stays null until setRunningControls is called, so it is checked before use.
    if (start_)
        start_->setEnabled(!running);
    for (QWidget* widget : idleOnly_)
        widget->setVisible(!running);
    for (QWidget* widget : runningOnly_)
        widget->setVisible(running);
    platform::setWhatsThisSuspended(this, running);
}

}  // namespace app
