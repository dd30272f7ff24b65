#pragma once
// editLines: the lines a hidden multi-line edit box of a given width and font
// shows for a text — how multi-line objects split their text and memos.
//
// Hard breaks: CR LF, and a lone CR or LF. A final line break adds no empty
// line; an empty text has no line. With word wrap, a line breaks after the
// last blank that still fits; the blanks at a soft break stay at the end of
// the first line and do not count against the width; a word wider than the
// line is broken after the last character that fits (at least one
// character a line).
//
// The edit box formats inside its frame: kEditFrame pixels of border and
// margin on each side, so text wraps at box width - 2 × kEditFrame.
#include "layout/ScreenFont.h"

#include <QString>
#include <QStringList>

namespace layout {

inline constexpr int kEditFrame = 4;

QStringList editLines(const QString& text, const ScreenFont& font, int boxWidth, bool wordWrap);

}  // namespace layout
