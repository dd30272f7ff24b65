/*
 * Measures report text in inches. Fonts are measured against a 1×1 image whose resolution is set
 * to kStreamDpi, so a measure in pixels divided by kStreamDpi gives inches. entry finds or builds
 * one Entry per name, size and style. It keeps the last request so that asking for the same font
 * again skips building the key, and textWidth measures through it.
 */
#include "platform/print/FontCache.h"

#include <cmath>

namespace platform {

namespace {

// The substitutions hold for every QFont in the process; the singleton's constructor registers
// them before any font is built.
void registerSubstitutions()
{
    // Stored layouts name the Windows core fonts; the Liberation fonts have
    // the same metrics, so text breaks and aligns as it did there.
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Helvetica"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Times"), QStringLiteral("Liberation Serif"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
}

// These are the five fields that make up the key in entry, so a match here returns the entry the
// key would find.
bool sameMetricsFont(const ReportFont& a, const ReportFont& b)
{
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline
        && a.name == b.name;
}

}  // namespace

FontCache& FontCache::instance()
{
    static FontCache cache;
    return cache;
}

FontCache::FontCache() : device_(1, 1, QImage::Format_RGB32)
{
    registerSubstitutions();
    // For example, at 600 dpi: 600 / 0.0254 ≈ 23622.05, rounded to 23622 dots per meter.
    const int dotsPerMeter = static_cast<int>(std::lround(kStreamDpi / 0.0254));
    device_.setDotsPerMeterX(dotsPerMeter);
    device_.setDotsPerMeterY(dotsPerMeter);
}

const FontCache::Entry& FontCache::entry(const ReportFont& wanted)
{
    if (last_ && sameMetricsFont(wanted, lastFont_))
        return *last_;
    // 17 significant digits keep sizes that differ in any bit apart, while a whole size stays
    // short: Arial at 10 pt bold gives "Arial|10|b--".
    const QString key = wanted.name + QLatin1Char('|') + QString::number(wanted.size, 'g', 17)
        + QLatin1Char('|') + QLatin1Char(wanted.bold ? 'b' : '-') + QLatin1Char(wanted.italic ? 'i' : '-')
        + QLatin1Char(wanted.underline ? 'u' : '-');
    // operator[] inserts an empty pointer on a miss, so the null test below builds each entry only
    // once.
    std::shared_ptr<Entry>& slot = entries_[key];
    if (!slot) {
        slot = std::make_shared<Entry>();
        QFont font(wanted.name);
        // A size of zero or less is replaced by 1 pt, because QFont does not take it.
        font.setPointSizeF(wanted.size > 0 ? wanted.size : 1.0);
        font.setBold(wanted.bold);
        font.setItalic(wanted.italic);
        font.setUnderline(wanted.underline);
        // Unhinted outlines scale linearly, so a width measured here holds
        // at any printer or screen resolution.
        font.setHintingPreference(QFont::PreferNoHinting);
        slot->font = font;
        slot->metrics = std::make_unique<QFontMetricsF>(font, &device_);
        slot->ascent = slot->metrics->ascent() / kStreamDpi;
        slot->descent = slot->metrics->descent() / kStreamDpi;
    }
    // last_ points at the Entry on the heap, not at the map's slot, so it stays valid when the map
    // grows.
    last_ = slot.get();
    lastFont_ = wanted;
    return *last_;
}

double FontCache::textWidth(const ReportFont& wanted, const QString& text)
{
    // Empty text returns 0 without looking up or creating an entry.
    if (text.isEmpty())
        return 0.0;
    return entry(wanted).metrics->horizontalAdvance(text) / kStreamDpi;
}

}  // namespace platform
