#include "platform/ui/CancelFlag.h"

#include <QCoreApplication>

namespace platform {

bool CancelFlag::keepResponsive()
{
    processPendingEvents();
    return cancelled_;
}

void processPendingEvents()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace platform
