/*
 * Counts each beep in a process-wide counter, then sounds Qt's beep.
 */
#include "app/Beep.h"

#include <QApplication>

namespace app {

namespace {
int g_beeps = 0;
}  // namespace

void beep()
{
    ++g_beeps;
    QApplication::beep();
}

int beepCount()
{
    return g_beeps;
}

}  // namespace app
