#pragma once
// toDisplayText: the program's texts are written with CR LF line breaks (and a
// few with a lone CR); Qt breaks lines at LF only and would show a CR as a
// stray glyph. toDisplayText turns each CR LF, and each lone CR, into one LF.
#include <QString>

namespace platform {

QString toDisplayText(const QString& text);

}  // namespace platform
