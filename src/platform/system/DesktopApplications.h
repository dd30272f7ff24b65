#pragma once
// What the desktop offers for a kind of link: whether an application is
// installed that opens "tel:" links (the desktop's telephone application),
// "mailto:" links and the like. Qt can hand a link to the desktop but, on
// Linux, does not say whether anything will take it: the desktop's opener
// starts either way.
//
// On freedesktop.org desktops (Linux, BSD) the answer follows the desktop
// entries and MIME-application lists: an application is installed for the
// scheme when a desktop file in $XDG_DATA_HOME or $XDG_DATA_DIRS
// ("applications/", subfolders included, not Hidden) lists
// "x-scheme-handler/<scheme>" in its MimeType, or when a mimeapps.list in
// the XDG config or data folders names an installed desktop file for it
// under "Default Applications" or "Added Associations". Files that are too
// large or unreadable are passed over. Elsewhere the desktop itself reports
// a missing application when the link is opened, and this says true.
#include <QString>

namespace platform {

bool hasSchemeHandler(const QString& scheme);

}  // namespace platform
