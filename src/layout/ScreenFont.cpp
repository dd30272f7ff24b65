/*
 * Builds and caches the screen fonts that layout objects measure and draw with. get turns a layout
 * font and a zoom into a pixel height, then looks in a process-wide cache keyed on name, pixels
 * and style, building a kerning-free QFont only on a miss. Each ScreenFont works out its text
 * metrics once from QFontMetrics when it is constructed. It fills per-character advances for the
 * first 256 codes lazily, so width is a sum of whole-pixel advances.
 */
#include "layout/ScreenFont.h"

#include "platform/print/FontCache.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace layout {

namespace {

// Kerning is switched off so that the drawn text matches width(), which adds up the advances of
// single characters.
QFont makeFont(const LayoutFont& font, int pixels)
{
    QFont made(font.name);
    made.setPixelSize(pixels);
    made.setBold(font.bold);
    made.setItalic(font.italic);
    made.setUnderline(font.underline);
    made.setStrikeOut(font.strikeOut);
    made.setKerning(false);
    return made;
}

}  // namespace

ScreenFont::ScreenFont(const QFont& font) : font_(font), fontMetrics_(font)
{
    // advance() measures a slot the first time it finds -1 there, so construction measures
    // nothing.
    advances_.fill(-1);
    metrics_.ascent = fontMetrics_.ascent();
    metrics_.descent = fontMetrics_.descent();
    metrics_.height = metrics_.ascent + metrics_.descent;
    // The part of the cell beyond the pixel size, floored at 0: ascent 11 + descent 3 = 14 at
    // pixel size 12 gives 2.
    metrics_.internalLeading = std::max(0, metrics_.height - font.pixelSize());
    metrics_.externalLeading = std::max(0, fontMetrics_.leading());
    metrics_.lineHeight = metrics_.height + metrics_.externalLeading;
}

int ScreenFont::advance(QChar c) const
{
    const char16_t code = c.unicode();
    // Characters past the 256 cached slots are measured again on every call.
    if (code >= advances_.size())
        return fontMetrics_.horizontalAdvance(c);
    // A reference, so the measured advance is stored in the mutable cache.
    int& known = advances_[code];
    if (known < 0)
        known = fontMetrics_.horizontalAdvance(c);
    return known;
}

int ScreenFont::width(const QString& text) const
{
    int sum = 0;
    for (QChar c : text)
        sum += advance(c);
    return sum;
}

int ScreenFont::zoomedPixelHeight(const LayoutFont& font, float scale)
{
    if (scale == 1.0f)
        return font.pixelHeight();
    // In double, as the original's extended arithmetic: 10 x 0.7f is 6.99...,
    // so 6 points (in float it would round to 7).
    const int points = truncate(font.size() * static_cast<double>(scale));
    // Points go back to pixels at LayoutPpi, kept within 1..32767, so a very small scale never
    // gives a zero-height font.
    return std::clamp(mulDiv(points, LayoutPpi, 72), 1, 32767);
}

const ScreenFont& ScreenFont::get(const LayoutFont& font, float scale)
{
    // The print layer registers the Liberation fonts for Arial and its kin.
    static const bool substitutions = (platform::FontCache::instance(), true);
    (void)substitutions;
    // Keyed by the zoomed pixel height, not by the scale, so two zooms that round to the same
    // height share one ScreenFont. shared_ptr keeps each font's address fixed while the hash
    // grows, which the returned reference and `last` rely on.
    static QHash<QString, std::shared_ptr<ScreenFont>> cache;
    // Objects ask again and again for the same font.
    static LayoutFont lastFont;
    static float lastScale = 0;
    static const ScreenFont* last = nullptr;
    // The fast path compares the raw fields and the scale, which skips the zoom arithmetic and the
    // key string when the same font is asked for twice in a row.
    if (last && scale == lastScale && font.name == lastFont.name && font.height == lastFont.height
        && font.bold == lastFont.bold && font.italic == lastFont.italic && font.underline == lastFont.underline
        && font.strikeOut == lastFont.strikeOut)
        return *last;

    const int pixels = zoomedPixelHeight(font, scale);
    const QString key = font.name + QLatin1Char('|') + QString::number(pixels) + QLatin1Char('|')
        + QLatin1Char(font.bold ? 'b' : '-') + QLatin1Char(font.italic ? 'i' : '-')
        + QLatin1Char(font.underline ? 'u' : '-') + QLatin1Char(font.strikeOut ? 's' : '-');
    // operator[] inserts an empty slot on a miss; the next lines fill it.
    std::shared_ptr<ScreenFont>& slot = cache[key];
    if (!slot)
        slot = std::make_shared<ScreenFont>(makeFont(font, pixels));
    lastFont = font;
    lastScale = scale;
    last = slot.get();
    return *slot;
}

}  // namespace layout
