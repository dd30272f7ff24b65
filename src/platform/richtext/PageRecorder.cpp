/*
 * Records one page of a laid-out rich-text document into a PageStream by letting Qt's document
 * layout paint onto RecordingDevice, whose engine turns each draw call into stream commands.
 * Coordinates arrive in twips of the document; recordPage() shifts them so the page's top is at
 * zero, and the engine drops or clamps anything outside the page's height and scales the rest into
 * the target box in inches. Font, pen and brush are interned in the stream, and a state command is
 * emitted only when the interned reference changes. Justified lines are split into words using
 * widths from AdvanceCache, a static cache shared across pages. drawPage() records into a
 * temporary one-page stream and plays it at once through PagePainter.
 */
#include "platform/richtext/PageRecorder.h"

#include "platform/print/PagePainter.h"
#include "platform/print/PageStream.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/TwipsDevice.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace platform {
namespace {

// The paint engine of a RecordingDevice: turns what the document layout
// paints (text items, rectangles, lines, pictures) into page stream
// commands. Coordinates arrive in twips relative to the page's text area.
class RecordingEngine : public QPaintEngine {
public:
    // The scale maps text-area twips onto the box. For example, a text width of 8640 twips drawn
    // into a 6-inch box gives 6 / 8640 = 1/1440 inch per twip.
    RecordingEngine(PageStream& stream, const QRectF& box, double textWidth, double textHeight)
        : QPaintEngine(QPaintEngine::AllFeatures), stream_(stream), box_(box), textHeight_(textHeight),
          scaleX_(box.width() / textWidth), scaleY_(box.height() / textHeight)
    {
    }

    // The engine keeps no device state, so beginning and ending always succeed.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // Only the transform, pen and brush are tracked. Clipping is handled by the bounds checks in
    // each draw method, and each text item carries its own font.
    void updateState(const QPaintEngineState& changed) override
    {
        const DirtyFlags dirty = changed.state();
        if (dirty & DirtyTransform)
            transform_ = changed.transform();
        if (dirty & DirtyPen)
            pen_ = changed.pen();
        if (dirty & DirtyBrush)
            brush_ = changed.brush();
    }

    void drawTextItem(const QPointF& origin, const QTextItem& item) override;
    void drawRects(const QRectF* rects, int count) override;
    void drawLines(const QLineF* lines, int count) override;
    void drawEllipse(const QRectF& rect) override;
    void drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source) override;
    void drawImage(const QRectF& rect, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override;
    void drawPath(const QPainterPath&) override {}  // no path comes from the layouts we draw
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}

    void drawMetafile(const QRectF& deviceBox, const QByteArray& bytes);

private:
    double inchX(double twips) const { return box_.left() + twips * scaleX_; }
    double inchY(double twips) const { return box_.top() + twips * scaleY_; }
    // The part of a box (page twips) that lies on this page, in inches;
    // empty when none does.
    QRectF onPage(const QRectF& twips) const;
    void useFont(const ReportFont& font);
    void usePen();
    void useBrush(const ReportBrush& brush);
    void emitText(const QString& text, double x, double y, double width, const ReportFont& font);

    PageStream& stream_;
    QRectF box_;
    double textHeight_;
    double scaleX_;
    double scaleY_;
    QTransform transform_;
    QPen pen_;
    QBrush brush_;
    // kNone is a reference no intern call returns here, so the first use of a font, pen or brush
    // on a page always emits its command.
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t font_ = kNone;
    std::uint32_t penRef_ = kNone;
    std::uint32_t brushRef_ = kNone;
};

class RecordingDevice : public TwipsDevice, public MetafileSink {
public:
    RecordingDevice(PageStream& stream, const QRectF& box, double textWidth, double textHeight)
        : engine_(stream, box, textWidth, textHeight)
    {
    }
    QPaintEngine* paintEngine() const override { return const_cast<RecordingEngine*>(&engine_); }
    void drawMetafile(const QRectF& box, const QByteArray& metafile) override { engine_.drawMetafile(box, metafile); }

private:
    RecordingEngine engine_;
};

// For example, a box from -200 to 300 twips on a 10000-twip page is cut to 0..300. A box wholly
// off the page with positive height gives a null rectangle. A zero-height box is not rejected; its
// bottom is raised to its top.
QRectF RecordingEngine::onPage(const QRectF& twips) const
{
    const double top = std::max(twips.top(), 0.0);
    const double bottom = std::min(twips.bottom(), textHeight_);
    if (bottom <= top && twips.height() > 0)
        return QRectF();
    return QRectF(QPointF(inchX(twips.left()), inchY(top)), QPointF(inchX(twips.right()), inchY(std::max(bottom, top))));
}

// The advances of texts measured on the layout device, kept from page to
// page: a letter printed for thousands of records measures the same words
// again and again. Bounded: it starts afresh when it has grown large. Used
// from the GUI thread only, as all drawing of documents is.
class AdvanceCache {
public:
    // Makes `font` the font measured in.
    void use(const QFont& font)
    {
        // Switching fonts rebuilds the metrics on the layout device, so measured widths match what
        // the layout used for line breaking.
        if (current_ && font == font_)
            return;
        font_ = font;
        metrics_.emplace(font, &TwipsDevice::layoutDevice());
        current_ = &fonts_[font];
    }
    double advance(const QString& text)
    {
        const auto found = current_->widths.constFind(text);
        if (found != current_->widths.cend())
            return *found;
        // entries_ counts widths stored across all fonts; cache hits are not counted. Past the
        // limit every font's widths are dropped. current_ is then re-pointed because clear()
        // destroyed the entry it pointed at, and the count restarts at 1 for the width about to be
        // stored.
        if (++entries_ > kMaxEntries) {
            fonts_.clear();
            entries_ = 1;
            current_ = &fonts_[font_];
        }
        const double width = metrics_->horizontalAdvance(text);
        current_->widths.insert(text, width);
        return width;
    }
    double space()
    {
        // The space width is measured once per font, when first asked for, and then kept.
        if (!current_->space)
            current_->space = metrics_->horizontalAdvance(QLatin1Char(' '));
        return *current_->space;
    }

private:
    struct Widths {
        QHash<QString, double> widths;
        std::optional<double> space;
    };
    static constexpr int kMaxEntries = 4096;
    QHash<QFont, Widths> fonts_;
    QFont font_;
    Widths* current_ = nullptr;  // fonts_[font_]
    std::optional<QFontMetricsF> metrics_;
    int entries_ = 0;
};

// A single cache is shared by every page and every document, and it is created on first use.
AdvanceCache& advances()
{
    static AdvanceCache cache;
    return cache;
}

void RecordingEngine::useFont(const ReportFont& font)
{
    // The stream interns the font into a reference. The Font command is emitted only when that
    // reference differs from the last one this engine sent.
    const std::uint32_t ref = stream_.internFont(font);
    if (ref != font_) {
        stream_.add(PageOp::Font, ref, 0, 0, 0, 0);
        font_ = ref;
    }
}

void RecordingEngine::usePen()
{
    ReportPen pen;
    pen.color = pen_.color();
    pen.style = pen_.style() == Qt::NoPen ? PenStyle::Clear : PenStyle::Solid;
    // The pen width is scaled from twips to inches like vertical distances. It is never thinner
    // than one stream dot, so a cosmetic pen of width 0 still shows.
    pen.width = std::max(pen_.widthF() * scaleY_, 1.0 / kStreamDpi);
    const std::uint32_t ref = stream_.internPen(pen);
    if (ref != penRef_) {
        stream_.add(PageOp::Pen, ref, 0, 0, 0, 0);
        penRef_ = ref;
    }
}

void RecordingEngine::useBrush(const ReportBrush& brush)
{
    const std::uint32_t ref = stream_.internBrush(brush);
    if (ref != brushRef_) {
        stream_.add(PageOp::Brush, ref, 0, 0, 0, 0);
        brushRef_ = ref;
    }
}

// Text is anchored at its baseline and left-aligned; its position in text-area twips is converted
// to inches on the paper.
void RecordingEngine::emitText(const QString& text, double x, double y, double width, const ReportFont& font)
{
    useFont(font);
    TextRun run;
    run.text = stream_.internText(text);
    run.anchor = TextAnchor::Baseline;
    run.align = Justify::Left;
    run.x = inchX(x);
    run.y = inchY(y);
    run.width = width * scaleX_;
    stream_.add(PageOp::Text, stream_.addRun(run), 0, 0, 0, 0);
}

void RecordingEngine::drawTextItem(const QPointF& origin, const QTextItem& item)
{
    QString text = item.text();
    // Trailing line or paragraph breaks are stripped, and inner line separators and tabs become
    // single spaces, so a run holds only printable text.
    while (!text.isEmpty() && (text.back() == QChar::LineSeparator || text.back() == QChar::ParagraphSeparator
                               || text.back() == QLatin1Char('\n')))
        text.chop(1);
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    if (text.trimmed().isEmpty())
        return;
    const QPointF at = transform_.map(origin);
    // A line is kept or dropped whole according to where its baseline falls relative to the page's
    // text height.
    if (at.y() < 0 || at.y() > textHeight_)
        return;  // a line of another page

    const QFont qfont = item.font();
    ReportFont font;
    font.name = qfont.family();
    // Point sizes scale with the box, rounded to hundredths. For example, 12 pt at scaleY 1/1440
    // stays 12 pt, while a box half the text area's height gives 6 pt.
    font.size = std::round(qfont.pointSizeF() * scaleY_ * 1440.0 * 100.0) / 100.0;
    font.bold = qfont.weight() >= QFont::DemiBold;
    font.italic = qfont.italic();
    font.color = pen_.color();

    // A justified line is wider than its text: its words are placed one by
    // one, the extra room shared out between the spaces as the layout did.
    AdvanceCache& measured = advances();
    measured.use(qfont);
    const double natural = measured.advance(text);
    const double extra = item.width() - natural;
    // firstWord and lastWord are the first and last non-space characters. Only spaces between them
    // count as gaps, so leading and trailing spaces receive no extra room.
    const qsizetype firstWord = std::distance(text.cbegin(), std::find_if(text.cbegin(), text.cend(), [](QChar c) {
                                                  return c != QLatin1Char(' ');
                                              }));
    const qsizetype lastWord = text.size() - 1
        - std::distance(text.crbegin(),
                        std::find_if(text.crbegin(), text.crend(), [](QChar c) { return c != QLatin1Char(' '); }));
    qsizetype gaps = 0;
    for (qsizetype i = firstWord; i <= lastWord; ++i)
        gaps += text[i] == QLatin1Char(' ');
    // Less than one twip of extra room, or a single word, is drawn as one run.
    if (extra < 1.0 || gaps == 0) {
        emitText(text, at.x(), at.y(), item.width(), font);
        return;
    }
    qsizetype seen = 0;
    qsizetype i = 0;
    double advance = 0;  // of the text before i, measured piece by piece
    const double space = measured.space();
    while (i < text.size()) {
        if (text[i] == QLatin1Char(' ')) {
            if (i > firstWord && i < lastWord)
                ++seen;
            advance += space;
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && text[end] != QLatin1Char(' '))
            ++end;
        const QString word = text.mid(i, end - i);
        const double width = measured.advance(word);
        // Each word is shifted by its share of the extra room. For example, "a b c" with 40 twips
        // extra and 2 gaps puts "b" 20 twips and "c" 40 twips beyond their natural places.
        emitText(word, at.x() + advance + extra * double(seen) / double(gaps), at.y(), width, font);
        advance += width;
        i = end;
    }
}

void RecordingEngine::drawRects(const QRectF* rects, int count)
{
    for (int i = 0; i < count; ++i) {
        const QRectF box = onPage(transform_.mapRect(rects[i]));
        if (box.isNull())
            continue;
        const bool filled = brush_.style() == Qt::SolidPattern;
        // A borderless solid fill becomes a Fill command carrying its colour directly, without
        // touching the pen or brush state.
        if (pen_.style() == Qt::NoPen && filled) {
            stream_.add(PageOp::Fill, brush_.color().rgba(), box.left(), box.top(), box.right(), box.bottom());
            continue;
        }
        usePen();
        // Any brush other than a solid pattern is recorded as clear, so patterned fills draw as
        // outlines only.
        useBrush(ReportBrush{brush_.color(), filled ? BrushStyle::Solid : BrushStyle::Clear});
        stream_.add(PageOp::Rectangle, 0, box.left(), box.top(), box.right(), box.bottom());
    }
}

void RecordingEngine::drawLines(const QLineF* lines, int count)
{
    if (pen_.style() == Qt::NoPen)
        return;
    for (int i = 0; i < count; ++i) {
        const QLineF line = transform_.map(lines[i]);
        const double top = std::min(line.y1(), line.y2());
        const double bottom = std::max(line.y1(), line.y2());
        // A line whose vertical extent lies wholly above or below the page is skipped. Otherwise
        // its y ends are clamped to the page and its x ends are left as they are.
        if (bottom < 0 || top > textHeight_)
            continue;
        usePen();
        const double y1 = std::clamp(line.y1(), 0.0, textHeight_);
        const double y2 = std::clamp(line.y2(), 0.0, textHeight_);
        stream_.add(PageOp::Line, 0, inchX(line.x1()), inchY(y1), inchX(line.x2()), inchY(y2));
    }
}

void RecordingEngine::drawEllipse(const QRectF& rect)
{
    const QRectF box = onPage(transform_.mapRect(rect));
    if (box.isNull())
        return;
    usePen();
    useBrush(ReportBrush{brush_.color(), brush_.style() == Qt::SolidPattern ? BrushStyle::Solid : BrushStyle::Clear});
    stream_.add(PageOp::Ellipse, 0, box.left(), box.top(), box.right(), box.bottom());
}

void RecordingEngine::drawPixmap(const QRectF& rect, const QPixmap& pixmap, const QRectF& source)
{
    // Pixmaps take the image path, so both kinds are interned as images.
    drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
}

void RecordingEngine::drawImage(const QRectF& rect, const QImage& image, const QRectF& source, Qt::ImageConversionFlags)
{
    const QRectF twips = transform_.mapRect(rect);
    // Pictures are not clipped: a picture that overlaps the page at all is recorded whole.
    if (twips.bottom() <= 0 || twips.top() >= textHeight_)
        return;
    const QRectF box(QPointF(inchX(twips.left()), inchY(twips.top())), QPointF(inchX(twips.right()), inchY(twips.bottom())));
    // When the source covers the whole image, the image is used as is; otherwise the shown part is
    // copied out first.
    const QImage part = source.toAlignedRect() == image.rect() ? image : image.copy(source.toAlignedRect());
    stream_.add(PageOp::Bitmap, stream_.internImage(part), box.left(), box.top(), box.right(), box.bottom());
}

void RecordingEngine::drawMetafile(const QRectF& twips, const QByteArray& bytes)
{
    // Unlike drawImage(), the box here is not mapped through the transform, because drawObject()
    // passes it already mapped.
    if (twips.bottom() <= 0 || twips.top() >= textHeight_)
        return;
    const QRectF box(QPointF(inchX(twips.left()), inchY(twips.top())), QPointF(inchX(twips.right()), inchY(twips.bottom())));
    stream_.add(PageOp::Metafile, stream_.internMetafile(bytes), box.left(), box.top(), box.right(), box.bottom());
}

}  // namespace

// Returns 0 for a page outside the document, without drawing.
int recordPage(const RichTextDocument& document, int page, const QRectF& box, PageStream& stream)
{
    const int pages = document.pageCount();
    if (page < 0 || page >= pages)
        return 0;
    const PageLayoutTwips& layout = document.pageLayout();
    const double width = layout.textWidth();
    const double height = layout.textHeight();
    // An empty text area or an empty box records nothing, but the following page number is still
    // returned.
    if (width > 0 && height > 0 && box.width() > 0 && box.height() > 0) {
        RecordingDevice device(stream, box, width, height);
        QPainter painter(&device);
        const double top = document.pageTop(page);
        // Shifting up by the page's top puts that page's text area at y = 0, which is the
        // coordinate system every engine bounds check assumes.
        painter.translate(0, -top);
        QAbstractTextDocumentLayout::PaintContext context;
        // The clip limits the layout to this page's slice of the document, in unshifted document
        // coordinates.
        context.clip = QRectF(0, top, width, height);
        context.palette.setColor(QPalette::Text, Qt::black);
        document.document().documentLayout()->draw(&painter, context);
    }
    return page + 1 < pages ? page + 1 : 0;
}

int drawPage(const RichTextDocument& document, int page, QPainter& painter, const QRectF& box, double pixelsPerInch)
{
    PageStream stream;
    const PageLayoutTwips& layout = document.pageLayout();
    // The single page is the paper's size in inches; for example, 12240 x 15840 twips gives 8.5 x
    // 11.
    stream.addPage(layout.paperWidth / 1440.0, layout.paperHeight / 1440.0);
    const QRectF inches(box.left() / pixelsPerInch, box.top() / pixelsPerInch, box.width() / pixelsPerInch,
                        box.height() / pixelsPerInch);
    const int next = recordPage(document, page, inches, stream);
    // Recording is finished before the page is painted, and the stream is discarded when this
    // function returns.
    stream.finishRecording();
    PagePainter(stream, painter, pixelsPerInch).paintPage(0);
    return next;
}

}  // namespace platform
