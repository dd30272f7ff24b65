#pragma once
// The desktop's telephone application (a softphone, or the program that
// drives a telephone linked to the computer): a number is handed to it as a
// "tel:" link, and it places the call.
// Requires: a QApplication exists (messages go through platform::UserInterface).
#include <QString>
#include <QUrl>

namespace dialer {

// The "tel:" link of a number as typed, blanks left out (a link has none).
QUrl telephoneLink(const QString& number);

// Hands the number to the telephone application. When it cannot — the
// number holds characters no telephone dials (isDialable), no application
// for "tel:" links is installed, or the desktop refuses the link — the user
// is told and false is returned.
bool callWithTelephoneApplication(const QString& number);

extern const QString kNoTelephoneApplication;
extern const QString kTelephoneApplicationFailed;

}  // namespace dialer
