/*
 * Builds MessageRequests for the common boxes and hands them to the current UserInterface, whether
 * the real Qt one or a scripted one in tests.
 */
#include "platform/ui/Messages.h"

#include "platform/ui/UserInterface.h"

namespace platform {

namespace {

bool askYesNoWithDefault(const QString& text, const QString& title, MessageAnswer defaultAnswer)
{
    MessageRequest request;
    request.icon = MessageIcon::Question;
    request.title = title;
    request.text = text;
    request.buttons = MessageButtons::YesNo;
    request.defaultAnswer = defaultAnswer;
    // Any answer other than Yes, including a box closed without a choice, counts as No.
    return UserInterface::current().showMessage(request) == MessageAnswer::Yes;
}

}  // namespace

void ShowInformation(const QString& text)
{
    MessageRequest request;
    request.icon = MessageIcon::Information;
    request.title = QStringLiteral("Information");
    request.text = text;
    UserInterface::current().showMessage(request);
}

bool AskYesNo(const QString& text, const QString& title)
{
    // AskYesNo and AskYesNoDefaultNo differ only in which button is the default, the one Enter
    // presses.
    return askYesNoWithDefault(text, title, MessageAnswer::Yes);
}

bool AskYesNoDefaultNo(const QString& text, const QString& title)
{
    return askYesNoWithDefault(text, title, MessageAnswer::No);
}

void showError(const QString& text)
{
    MessageRequest request;
    request.icon = MessageIcon::Error;
    request.title = QStringLiteral("Error");
    request.text = text;
    UserInterface::current().showMessage(request);
}

}  // namespace platform
