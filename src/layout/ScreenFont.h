#pragma once
// ScreenFont: a layout font as the layout algorithms measure and draw it on
// the screen — at LayoutPpi, at a zoom — with the Windows text metrics those
// algorithms were written for, computed from Qt's font metrics:
//
//   ascent, descent       the cell above and below the baseline
//   height                ascent + descent (tmHeight)
//   internalLeading       height - the character (em) height
//   externalLeading       the font's recommended gap between lines
//   lineHeight            height + externalLeading (the "lineH" of the text
//                         layout: external + internal leading + character height)
//
// A text's top-left corner is the top of its cell: draw it with the baseline
// at top + ascent. A text's width is the sum of its characters' advances in
// whole pixels, without kerning, as Windows measures text extents; fonts are
// drawn without kerning too, so that text takes the width it was given.
// Arial, Times New Roman and Courier New are drawn by the Liberation fonts.
//
// The zoomed font: at a scale of 1 the stored character height; otherwise
// trunc(size × scale) points turned back into pixels (MulDiv), at least 1.
//
// Fonts are shared from a process-wide cache; one thread.
// Requires: a QGuiApplication exists.
#include "layout/LayoutTypes.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <array>

namespace layout {

struct WinTextMetrics {
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int lineHeight = 0;
};

class ScreenFont {
public:
    // The font at `scale` (1.0: as stored).
    static const ScreenFont& get(const LayoutFont& font, float scale = 1.0f);
    // The character height in pixels of `font` at `scale`.
    static int zoomedPixelHeight(const LayoutFont& font, float scale);

    const QFont& font() const { return font_; }
    const WinTextMetrics& metrics() const { return metrics_; }
    int width(const QString& text) const;

    explicit ScreenFont(const QFont& font);

private:
    int advance(QChar c) const;

    QFont font_;
    QFontMetrics fontMetrics_;
    WinTextMetrics metrics_;
    mutable std::array<int, 256> advances_;  // of the first 256 characters; -1: not measured yet
};

}  // namespace layout
