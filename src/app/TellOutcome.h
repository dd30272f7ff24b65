#pragma once
// tellOutcome: the window's side of a data-layer routine. The data layer
// links no widgets and hands back what happened; the window tells the user.
#include "data/Outcome.h"

namespace app {

// Shows the words of a failed outcome with ShowInformation (none when it has
// none: its caller tells the failure itself). True when it succeeded.
bool tellOutcome(const data::Outcome& outcome);

}  // namespace app
