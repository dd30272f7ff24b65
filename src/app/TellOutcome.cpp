/*
 * Shows the text of a failed outcome, when it has any, through ShowInformation and returns whether
 * the outcome succeeded.
 */
#include "app/TellOutcome.h"

#include "platform/ui/Messages.h"

namespace app {

bool tellOutcome(const data::Outcome& outcome)
{
    if (!outcome && !outcome.text().isEmpty())
        platform::ShowInformation(outcome.text());
    return outcome.ok();
}

}  // namespace app
