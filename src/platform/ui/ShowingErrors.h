#pragma once
// runShowingError: the guard for a slot or event handler at Qt's edge whose
// failures the user is told of in the error box. It runs the handler's work
// and catches everything, so that no exception crosses the event loop; a
// failure is shown with showError (Messages.h), in the words of
// exceptionText (ExceptionText.h).
//
//     void DbNavigator::run(Button which)
//     {
//         runShowingError([&] { table->next(); });
//         updateButtons();
//     }
//
// A handler that tells the user in other words, or later, or not at all,
// takes the failure's text with failureOf() and decides itself.
// Requires: a QApplication exists (the box is shown through UserInterface).
#include <utility>

#include "platform/system/ExceptionText.h"
#include "platform/ui/Messages.h"

namespace platform {

// Runs `work`; when it throws, shows the failure's text in the error box and
// returns false. True when `work` finished.
template <class Work>
bool runShowingError(Work&& work)
{
    const std::optional<QString> failure = failureOf(std::forward<Work>(work));
    if (failure)
        showError(*failure);
    return !failure;
}

}  // namespace platform
