#pragma once
// bringToFront: shows a window to the user again — restored when minimised,
// raised above the others and made active. The single-instance guard's
// activation request ends here.
#include <QWidget>

namespace platform {

void bringToFront(QWidget* window);

}  // namespace platform
