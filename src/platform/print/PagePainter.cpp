#include "platform/print/PagePainter.h"

#include "platform/print/FontCache.h"

#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextLayout>

#include <algorithm>

namespace platform {

namespace {

PagePainter::MetafileRenderer& metafileRenderer()
{
    static PagePainter::MetafileRenderer renderer;
    return renderer;
}

// Dash patterns as lengths in 1/96 inch (on, off, ...), so that a dotted line
// looks alike on the screen and on a 1200-dpi page.
QList<qreal> dashLengths(PenStyle style)
{
    switch (style) {
    case PenStyle::Dash: return {18, 6};
    case PenStyle::Dot: return {3, 3};
    case PenStyle::DashDot: return {9, 6, 3, 6};
    case PenStyle::DashDotDot: return {9, 3, 3, 3, 3, 3};
    default: return {};
    }
}

// The shaped glyphs of a text run in a font on a device. The same words
// come back page after page (every letter of a mail merge, every label),
// and shaping them again was the larger part of drawing a page.
struct ShapedText {
    QList<QGlyphRun> runs;
    qreal ascent = 0;
};

// The cache key's part for a font on a device: a short number for each
// font and resolution met (QFont::key() formats every property of the font,
// and a long key would be hashed again for every word).
QString shapeKeyOf(const QFont& font, const QPaintDevice* device)
{
    static QHash<QString, QString> numbers;
    const QString key = font.key() + QLatin1Char('|') + QString::number(device ? device->logicalDpiY() : 0);
    auto found = numbers.constFind(key);
    if (found == numbers.cend())
        found = numbers.insert(key, QString::number(numbers.size()) + QLatin1Char('|'));
    return *found;
}

const ShapedText& shapedText(const QFont& font, const QString& fontKey, const QPaintDevice* device, const QString& text)
{
    static QHash<QString, ShapedText> cache;
    constexpr qsizetype kMostEntries = 8192;  // a few megabytes at the most
    const QString key = fontKey + text;
    auto found = cache.constFind(key);
    if (found != cache.cend())
        return *found;
    if (cache.size() >= kMostEntries)
        cache.clear();
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setNumColumns(static_cast<int>(text.size()));
    layout.endLayout();
    ShapedText shaped;
    shaped.runs = layout.glyphRuns();
    shaped.ascent = line.isValid() ? line.ascent() : 0;
    return *cache.insert(key, std::move(shaped));
}

bool drawsWithPen(PageOp op)
{
    switch (op) {
    case PageOp::Line:
    case PageOp::Rectangle:
    case PageOp::Ellipse:
    case PageOp::RoundRect:
    case PageOp::Metafile:
    case PageOp::Drawing: return true;
    default: return false;
    }
}

// Text the glyph cache draws as QPainter::drawText would: one line, no tabs.
bool plainLine(const QString& text)
{
    return std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c == u'\n' || c == u'\r' || c == u'\t'; });
}

Qt::BrushStyle toQt(BrushStyle style)
{
    switch (style) {
    case BrushStyle::Solid: return Qt::SolidPattern;
    case BrushStyle::Clear: return Qt::NoBrush;
    case BrushStyle::Horizontal: return Qt::HorPattern;
    case BrushStyle::Vertical: return Qt::VerPattern;
    case BrushStyle::ForwardDiagonal: return Qt::FDiagPattern;
    case BrushStyle::BackwardDiagonal: return Qt::BDiagPattern;
    case BrushStyle::Cross: return Qt::CrossPattern;
    case BrushStyle::DiagonalCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

QPainter::CompositionMode toQt(PenMode mode)
{
    switch (mode) {
    case PenMode::Copy: return QPainter::CompositionMode_SourceOver;
    case PenMode::Xor: return QPainter::RasterOp_SourceXorDestination;
    case PenMode::NotXor: return QPainter::RasterOp_NotSourceXorDestination;
    case PenMode::Not: return QPainter::RasterOp_NotDestination;
    }
    return QPainter::CompositionMode_SourceOver;
}

}  // namespace

PagePainter::PagePainter(const PageStream& stream, QPainter& painter, double pixelsPerInch)
    : stream_(stream), painter_(painter), pixelsPerInch_(pixelsPerInch)
{
    const QPaintDevice* device = painter.device();
    // Devices here have square pixels; the vertical resolution is the one
    // fonts are sized with.
    unitsPerInch_ = device ? device->logicalDpiY() : 96.0;
    rasterOps_ = painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
}

void PagePainter::setMetafileRenderer(MetafileRenderer renderer)
{
    metafileRenderer() = std::move(renderer);
}

QRectF PagePainter::box(const PageCommand& command) const
{
    const double u = unitsPerInch_;
    return QRectF(QPointF(command.a * u, command.b * u), QPointF(command.c * u, command.d * u)).normalized();
}

void PagePainter::applyPen(const ReportPen& wanted)
{
    if (wanted.style == PenStyle::Clear) {
        pen_ = QPen(Qt::NoPen);
        painter_.setPen(pen_);
        return;
    }
    // One device pixel is the thinnest line any device shows.
    const double width = std::max(wanted.width * unitsPerInch_, unitsPerInch_ / pixelsPerInch_);
    QPen pen(wanted.color, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
    const QList<qreal> lengths = dashLengths(wanted.style);
    if (!lengths.isEmpty()) {
        QList<qreal> pattern;
        for (qreal length : lengths)
            pattern.append(length / 96.0 * unitsPerInch_ / width);
        pen.setDashPattern(pattern);
        pen.setCapStyle(Qt::FlatCap);
    }
    pen_ = pen;
    painter_.setPen(pen);
    if (rasterOps_)
        painter_.setCompositionMode(toQt(wanted.mode));
}

void PagePainter::paintPage(int index)
{
    if (index < 0 || index >= stream_.pageCount())
        return;
    const PageStream::Page& page = stream_.page(index);
    const double scale = pixelsPerInch_ / unitsPerInch_;
    painter_.save();
    painter_.scale(scale, scale);
    // Hatches follow the page's transform instead of the device's pixels.
    painter_.setRenderHint(QPainter::NonCosmeticBrushPatterns);
    pen_ = QPen(Qt::NoPen);
    painter_.setPen(pen_);
    painter_.setBrush(Qt::NoBrush);
    fontKey_ = shapeKeyOf(painter_.font(), painter_.device());

    const std::vector<PageCommand>& commands = page.commands();
    for (std::size_t at = 0; at < commands.size(); ++at) {
        const PageCommand& command = commands[at];
        // Text leaves its colour as the pen; shapes draw with the stream's
        // pen. Setting the pen only where it changes spares the PDF writer a
        // graphics state for every word.
        if (drawsWithPen(command.op))
            painter_.setPen(pen_);
        switch (command.op) {
        case PageOp::Pen:
            applyPen(stream_.pen(command.ref));
            break;
        case PageOp::Brush: {
            const ReportBrush& wanted = stream_.brush(command.ref);
            QBrush brush(wanted.color, toQt(wanted.style));
            // A hatch cell is 8 pattern units: make them 1/96 inch each, so
            // a hatch looks alike on the screen and on a 1200-dpi page.
            brush.setTransform(QTransform::fromScale(unitsPerInch_ / 96.0, unitsPerInch_ / 96.0));
            painter_.setBrush(brush);
            break;
        }
        case PageOp::Font:
            font_ = stream_.font(command.ref);
            painter_.setFont(FontCache::instance().entry(font_).font);
            fontKey_ = shapeKeyOf(painter_.font(), painter_.device());
            break;
        case PageOp::Line:
            painter_.drawLine(QPointF(command.a * unitsPerInch_, command.b * unitsPerInch_),
                              QPointF(command.c * unitsPerInch_, command.d * unitsPerInch_));
            break;
        case PageOp::Rectangle:
            painter_.drawRect(box(command));
            break;
        case PageOp::Ellipse:
            painter_.drawEllipse(box(command));
            break;
        case PageOp::RoundRect:
            painter_.drawRoundedRect(box(command), page.extra(command.ref) * unitsPerInch_ / 2,
                                     page.extra(command.ref + 1) * unitsPerInch_ / 2);
            break;
        case PageOp::Fill:
            painter_.fillRect(box(command), QColor::fromRgba(command.ref));
            break;
        case PageOp::Text:
            at = drawTextLine(page, at) - 1;
            break;
        case PageOp::Bitmap:
            painter_.drawImage(box(command), stream_.image(command.ref));
            break;
        case PageOp::Metafile:
            drawMetafile(box(command), stream_.metafile(command.ref));
            break;
        case PageOp::Drawing:
            painter_.save();
            stream_.drawing(command.ref).draw(painter_, box(command), unitsPerInch_);
            painter_.restore();
            break;
        }
    }
    painter_.restore();
}

bool PagePainter::joinableGlyphs(const PageStream::Page& page, const PageCommand& command, QGlyphRun& glyphs,
                                 QPointF& origin)
{
    const TextRun& run = page.run(command.ref);
    const QString& text = stream_.text(run.text);
    if ((command.flags & kClipped) || font_.rotation != 0 || run.align != Justify::Left
        || run.anchor != TextAnchor::Baseline || !plainLine(text))
        return false;
    // A copy: looking up the next word may clear the cache or move its entries.
    const ShapedText& shaped = shapedText(painter_.font(), fontKey_, painter_.device(), text);
    if (shaped.runs.size() != 1)
        return false;
    glyphs = shaped.runs.front();
    if (glyphs.overline() || glyphs.underline() || glyphs.strikeOut() || glyphs.isRightToLeft())
        return false;
    origin = QPointF(run.x * unitsPerInch_, run.y * unitsPerInch_ - shaped.ascent);
    return true;
}

std::size_t PagePainter::drawTextLine(const PageStream::Page& page, std::size_t first)
{
    const std::vector<PageCommand>& commands = page.commands();
    QGlyphRun glyphs;
    QPointF origin;
    if (!joinableGlyphs(page, commands[first], glyphs, origin)) {
        drawText(page, commands[first]);
        return first + 1;
    }
    painter_.setPen(QPen(font_.color));
    QList<quint32> indexes;
    QList<QPointF> positions;
    std::size_t next = first + 1;
    for (; next < commands.size() && commands[next].op == PageOp::Text; ++next) {
        QGlyphRun more;
        QPointF at;
        if (!joinableGlyphs(page, commands[next], more, at) || at.y() != origin.y()
            || more.rawFont() != glyphs.rawFont())
            break;
        if (indexes.isEmpty()) {
            indexes = glyphs.glyphIndexes();
            positions = glyphs.positions();
        }
        indexes.append(more.glyphIndexes());
        const QPointF shift(at.x() - origin.x(), 0);
        for (const QPointF& position : more.positions())
            positions.append(position + shift);
    }
    if (!indexes.isEmpty()) {
        glyphs.setGlyphIndexes(indexes);
        glyphs.setPositions(positions);
        glyphs.setBoundingRect(QRectF());
    }
    painter_.drawGlyphRun(origin, glyphs);
    return next;
}

void PagePainter::drawText(const PageStream::Page& page, const PageCommand& command)
{
    const TextRun& run = page.run(command.ref);
    const QString& text = stream_.text(run.text);
    const double u = unitsPerInch_;
    double dx = 0;
    if (run.align == Justify::Right)
        dx = -run.width;
    else if (run.align == Justify::Center)
        dx = -run.width / 2;
    const double dy = run.anchor == TextAnchor::Top ? FontCache::instance().entry(font_).ascent : 0.0;

    // Text that was measured to lie inside its box needs no clip; clipping
    // each of thousands of label lines would slow a PDF down by half.
    const bool clip = (command.flags & kClipped) && !(command.flags & kFitsClip);
    if (clip)
        painter_.setClipRect(box(command));
    painter_.setPen(QPen(font_.color));
    if (font_.rotation == 0 && plainLine(text)) {
        const ShapedText& shaped = shapedText(painter_.font(), fontKey_, painter_.device(), text);
        const QPointF origin((run.x + dx) * u, (run.y + dy) * u - shaped.ascent);
        for (const QGlyphRun& glyphs : shaped.runs)
            painter_.drawGlyphRun(origin, glyphs);
    } else if (font_.rotation == 0) {
        painter_.drawText(QPointF((run.x + dx) * u, (run.y + dy) * u), text);
    } else {
        painter_.save();
        painter_.translate(run.x * u, run.y * u);
        painter_.rotate(-font_.rotation);
        painter_.drawText(QPointF(dx * u, dy * u), text);
        painter_.restore();
    }
    if (clip)
        painter_.setClipping(false);
}

void PagePainter::drawMetafile(const QRectF& box, const QByteArray& bytes)
{
    painter_.save();
    const bool drawn = metafileRenderer() && metafileRenderer()(painter_, box, bytes);
    painter_.restore();
    if (drawn)
        return;
    // No picture layer reads metafiles yet: mark the picture's place with a
    // grey frame and its diagonals, kept inside the box.
    painter_.save();
    painter_.setClipRect(box, Qt::IntersectClip);
    QPen frame(QColor(128, 128, 128), unitsPerInch_ / pixelsPerInch_);
    painter_.setPen(frame);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawRect(box);
    painter_.drawLine(box.topLeft(), box.bottomRight());
    painter_.drawLine(box.topRight(), box.bottomLeft());
    painter_.restore();
    painter_.setClipping(false);
}

}  // namespace platform
