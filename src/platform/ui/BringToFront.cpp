/*
 * Restores a minimised window without dropping its other state flags, then shows, raises and
 * activates it; null is ignored.
 */
#include "platform/ui/BringToFront.h"

namespace platform {

void bringToFront(QWidget* window)
{
    if (!window)
        return;
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace platform
