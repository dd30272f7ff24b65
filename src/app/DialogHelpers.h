#pragma once
// The dialog helpers moved to platform/ui so every subsystem's windows share
// them; this header keeps windows written against the old place building
// until they include the new one.
#include "platform/ui/DialogHelpers.h"

namespace app {
using platform::enterMovesFocus;
using platform::finishToolDialog;
using platform::keepRoomWhenHidden;
using platform::makeButton;
using platform::makeButtonRow;
using platform::makeMouseHelpButton;
}  // namespace app
