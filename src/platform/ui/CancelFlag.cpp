/*
 * Runs pending events for long loops on the program thread, at most once per interval if asked,
 * and reports the cancel flag after each pass.
 */
#include "platform/ui/CancelFlag.h"

#include <QCoreApplication>

namespace platform {

bool CancelFlag::keepResponsive()
{
    processPendingEvents();
    return cancelled_;
}

bool CancelFlag::keepResponsiveEvery(qint64 milliseconds, const std::function<void()>& beforeEvents)
{
    // An invalid timer, at the first call or after reset(), falls through, so the first call
    // always lets events through.
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < milliseconds)
        return cancelled_;
    if (beforeEvents)
        beforeEvents();
    sinceEvents_.start();
    return keepResponsive();
}

void processPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace platform
