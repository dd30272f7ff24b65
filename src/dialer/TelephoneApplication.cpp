/*
 * Hands a number to the desktop's handler for "tel:" links. The number is checked with isDialable,
 * the presence of a handler is checked, and the link is opened through QDesktopServices; each
 * failure shows its own message and returns false.
 */
#include "dialer/TelephoneApplication.h"

#include <QDesktopServices>

#include "dialer/Dialer.h"
#include "platform/system/DesktopApplications.h"
#include "platform/ui/Messages.h"

namespace dialer {

const QString kNoTelephoneApplication =
    QStringLiteral("There is no telephone application installed.\r\n") + kUnableToDial;
const QString kTelephoneApplicationFailed =
    QStringLiteral("The telephone application could not be started.\r\n") + kUnableToDial;

namespace {

const QString kTelScheme = QStringLiteral("tel");

}  // namespace

QUrl telephoneLink(const QString& number)
{
    QString digits = number;
    // Only spaces are removed; hyphens and parentheses stay: "555 123-4567" gives tel:555123-4567.
    digits.remove(QLatin1Char(' '));
    QUrl link;
    link.setScheme(kTelScheme);
    // Decoded: a '#' or '?' of a number is part of it, not of the link.
    link.setPath(digits, QUrl::DecodedMode);
    return link;
}

bool callWithTelephoneApplication(const QString& number)
{
    if (!isDialable(number)) {
        platform::showError(kUnableToDial);
        return false;
    }
    // Checked before opening, so a missing handler gets its own message instead of the one for a
    // refused link.
    if (!platform::hasSchemeHandler(kTelScheme)) {
        platform::showError(kNoTelephoneApplication);
        return false;
    }
    if (!QDesktopServices::openUrl(telephoneLink(number))) {
        platform::showError(kTelephoneApplicationFailed);
        return false;
    }
    return true;
}

}  // namespace dialer
