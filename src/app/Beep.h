#pragma once
// The program's beep for "nothing to do here" (the end of the file, no
// current record, nothing found). Counted, so that tests can tell that a
// window beeped without hearing it.
// Requires: a QApplication exists.
namespace app {

void beep();
// Beeps since the process started.
int beepCount();

}  // namespace app
