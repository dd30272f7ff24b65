/*
 * Records drawing calls into a PageStream, with all coordinates in inches. Each drawing method
 * returns early unless recording, opens the page lazily through ensurePage() at the PrintSetup's
 * current page size, then appends an op. Pen, brush and font are interned into the stream's tables
 * once per change, held in the *Ref_ fields. A state op is written only when it differs from the
 * page's current one, held in the page* fields. A page model of margins, an optional section, a
 * baseline cursor and tab columns places text, and print() clips text to the current tab cell.
 * With a sink, each finished page is handed over at newPage() and endRecording(), and recording
 * goes on in a fresh stream.
 */
#include "platform/print/ReportCanvas.h"

#include "platform/print/FontCache.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace platform {

namespace {

// Lets a line whose bottom lands on the section bottom, give or take rounding, still count as
// fitting.
constexpr double kLineTolerance = 1e-6;  // inch

// Turns a percent of black into a grey. For example, 25 gives lround(255 * 75 / 100) =
// lround(191.25) = 191, so (191,191,191). Values are clamped, so 0 or less is white and 100 or
// more is black.
QColor ShadeColor(int percent)
{
    const int shade = std::clamp(percent, 0, 100);
    const int level = static_cast<int>(std::lround(255.0 * (100 - shade) / 100.0));
    return QColor(level, level, level);
}

}  // namespace

ReportCanvas::ReportCanvas(PrintSetup& setup) : setup_(setup) {}

// ---- Recording ----

void ReportCanvas::beginRecording(PageSink sink)
{
    // A new stream makes every old table index meaningless, so all interned and page-state refs
    // are reset below.
    stream_ = std::make_shared<PageStream>();
    pageSink_ = std::move(sink);
    pagesRecorded_ = 0;
    pageOpen_ = false;
    // pageNumber_ starts at 1 before any page exists; pagesRecorded_ counts only pages actually
    // added.
    pageNumber_ = 1;
    penRef_ = brushRef_ = fontRef_ = kNone;
    pagePen_ = pageBrush_ = pageFont_ = kNone;
    tabIndex_ = -1;
}

std::shared_ptr<PageStream> ReportCanvas::endRecording()
{
    // After a newPage() hand-over the fresh stream holds no page, so a job that draws nothing more
    // sends no empty trailing page.
    if (stream_ && pageSink_ && stream_->pageCount() > 0)
        handOverPage();
    pageSink_ = {};
    if (stream_)
        stream_->finishRecording();
    // With a sink, the stream returned here is the one started by the last hand-over, and it holds
    // no pages.
    return std::move(stream_);
}

// Gives the finished page to the sink and goes on in a fresh stream. Pens,
// brushes and fonts are interned again there: every page starts with no
// state, so a page plays alike alone or in a whole stream.
void ReportCanvas::handOverPage()
{
    // A fresh stream is swapped in before the sink runs, so the sink gets sole ownership of the
    // finished page.
    std::shared_ptr<PageStream> page = std::exchange(stream_, std::make_shared<PageStream>());
    page->finishRecording();
    // Only the interned refs are reset here; the page-state refs are reset by ensurePage() when
    // the next page opens.
    penRef_ = brushRef_ = fontRef_ = kNone;
    pageSink_(std::move(page));
}

// ---- Pages ----

double ReportCanvas::pageWidth() const
{
    // Before a page opens, the size follows the setup, so paper or orientation changes move the
    // section edges. Once the page is open, its recorded size is fixed.
    return pageOpen_ ? pageWidth_ : setup_.pageWidth();
}

double ReportCanvas::pageHeight() const
{
    return pageOpen_ ? pageHeight_ : setup_.pageHeight();
}

void ReportCanvas::newPage()
{
    // Outside a recording nothing happens, and the listener is not called either.
    if (!recording())
        return;
    // Two newPage() calls in a row therefore record one blank page between them.
    ensurePage();  // the page ends even when nothing was drawn on it
    // The page is closed and the cursor is homed. The next drawing call opens the next page at
    // whatever size the setup gives at that moment.
    pageOpen_ = false;
    ++pageNumber_;
    home();
    if (pageSink_)
        handOverPage();
    // The listener runs after the hand-over, so whatever the new-page handler draws lands on the
    // new page.
    if (newPageListener_)
        newPageListener_();
}

void ReportCanvas::ensurePage()
{
    if (pageOpen_)
        return;
    const QSizeF size = setup_.pageSize();
    pageWidth_ = size.width();
    pageHeight_ = size.height();
    stream_->addPage(pageWidth_, pageHeight_);
    ++pagesRecorded_;
    pageOpen_ = true;
    // The first drawing on every page writes its pen, brush and font ops anew, so each page
    // carries its own state.
    pagePen_ = pageBrush_ = pageFont_ = kNone;
}

// ---- Page model ----

void ReportCanvas::reset()
{
    // Puts back the defaults: half-inch margins, no section, no tabs and no saved tab sets, with
    // the cursor on the first line.
    setMargins(0.5, 0.5, 0.5, 0.5);
    sectionSet_ = false;
    clearTabs();
    savedTabs_.clear();
    home();
}

void ReportCanvas::setMargins(double left, double top, double right, double bottom)
{
    margins_[0] = left;
    margins_[1] = top;
    margins_[2] = right;
    margins_[3] = bottom;
}

void ReportCanvas::setSection(double left, double top, double right, double bottom)
{
    section_[0] = left;
    section_[1] = top;
    section_[2] = right;
    section_[3] = bottom;
    sectionSet_ = true;
}

void ReportCanvas::setSectionLeft(double x)
{
    // The other three edges are read back from the current values, which come from the margins
    // when no section is set. The first single-edge call therefore fixes all four edges.
    setSection(x, sectionTop(), sectionRight(), sectionBottom());
}

void ReportCanvas::setSectionTop(double y)
{
    setSection(sectionLeft(), y, sectionRight(), sectionBottom());
}

void ReportCanvas::setSectionRight(double x)
{
    setSection(sectionLeft(), sectionTop(), x, sectionBottom());
}

void ReportCanvas::setSectionBottom(double y)
{
    setSection(sectionLeft(), sectionTop(), sectionRight(), y);
}

double ReportCanvas::sectionLeft() const
{
    return sectionSet_ ? section_[0] : margins_[0];
}

double ReportCanvas::sectionTop() const
{
    return sectionSet_ ? section_[1] : margins_[1];
}

double ReportCanvas::sectionRight() const
{
    // Without a section, the right and bottom edges follow the page size, and so the paper and
    // orientation.
    return sectionSet_ ? section_[2] : pageWidth() - margins_[2];
}

double ReportCanvas::sectionBottom() const
{
    return sectionSet_ ? section_[3] : pageHeight() - margins_[3];
}

// ---- Font ----

void ReportCanvas::setFont(const ReportFont& font)
{
    const int rotation = font_.rotation;
    font_ = font;
    // A rotation other than 0, 90, 180 or 270 keeps the previous rotation while every other field
    // of the new font is taken. For example, 45 leaves the old angle.
    if (font.rotation % 90 != 0 || font.rotation < 0 || font.rotation > 270)
        font_.rotation = rotation;
    // Dropping the ref makes the next text call intern the changed font.
    fontRef_ = kNone;
}

void ReportCanvas::setFontName(const QString& name)
{
    font_.name = name;
    fontRef_ = kNone;
}

void ReportCanvas::setFontSize(double points)
{
    font_.size = points;
    fontRef_ = kNone;
}

void ReportCanvas::setBold(bool on)
{
    font_.bold = on;
    fontRef_ = kNone;
}

void ReportCanvas::setItalic(bool on)
{
    font_.italic = on;
    fontRef_ = kNone;
}

void ReportCanvas::setUnderline(bool on)
{
    font_.underline = on;
    fontRef_ = kNone;
}

void ReportCanvas::setFontColor(const QColor& color)
{
    font_.color = color;
    fontRef_ = kNone;
}

void ReportCanvas::setFontRotation(int degrees)
{
    if (degrees != 0 && degrees != 90 && degrees != 180 && degrees != 270)
        return;
    font_.rotation = degrees;
    fontRef_ = kNone;
}

double ReportCanvas::fontAscent() const
{
    return FontCache::instance().entry(font_).ascent;
}

double ReportCanvas::fontDescent() const
{
    return FontCache::instance().entry(font_).descent;
}

double ReportCanvas::textWidth(const QString& text) const
{
    return FontCache::instance().textWidth(font_, text);
}

// ---- Cursor and lines ----

void ReportCanvas::gotoXY(double x, double y)
{
    x_ = x;
    y_ = y;
}

void ReportCanvas::home()
{
    x_ = sectionLeft();
    // The cursor is a baseline: placed at lineHeight() less the descent below the section top, the
    // first line's descent ends one line height down.
    y_ = sectionTop() + lineHeight() - fontDescent();
    tabIndex_ = -1;
}

void ReportCanvas::newLine()
{
    y_ += lineHeight();
    x_ = sectionLeft();
    tabIndex_ = -1;
}

int ReportCanvas::linesLeft() const
{
    const double height = lineHeight();
    if (height <= 0)
        return 0;
    // Counts whole lines between the current line's top and the section bottom. For example,
    // bottom 10.5, line top 10.0 and height 0.25 give floor(2.000004) = 2.
    const double lines = std::floor((sectionBottom() - lineTop() + kLineTolerance) / height);
    return lines > 0 ? static_cast<int>(lines) : 0;
}

// ---- Tabs ----

void ReportCanvas::clearTabs()
{
    tabs_.clear();
    tabIndex_ = -1;
}

void ReportCanvas::addTab(const TabColumn& column)
{
    tabs_.push_back(column);
}

std::vector<TabCell> ReportCanvas::placeTabs() const
{
    std::vector<TabCell> cells;
    cells.reserve(tabs_.size());
    // The first column that follows the previous one starts at the section's left edge.
    double previousRight = sectionLeft();
    for (const TabColumn& column : tabs_) {
        TabCell cell;
        // With the section left at 0.5 and chained widths 1 and 2, the cells are 0.5–1.5 and
        // 1.5–3.5. A column with an explicit position breaks the chain, and the next chained
        // column follows its right edge.
        cell.left = column.position == TabColumn::kAfterPrevious ? previousRight : column.position;
        cell.right = cell.left + column.width;
        cell.margin = column.margin;
        cell.justify = column.justify;
        cells.push_back(cell);
        previousRight = cell.right;
    }
    return cells;
}

void ReportCanvas::tab()
{
    // tabIndex_ becomes the column count here, so currentTab() returns nothing and x_ is left as
    // it was.
    if (tabIndex_ + 1 >= static_cast<int>(tabs_.size())) {
        // Past the last column: text goes at X again, unclipped.
        tabIndex_ = static_cast<int>(tabs_.size());
        return;
    }
    ++tabIndex_;
    const TabColumn& column = tabs_[static_cast<std::size_t>(tabIndex_)];
    const TabCell cell = placeTabs()[static_cast<std::size_t>(tabIndex_)];
    const double top = lineTop();
    const double bottom = lineBottom();
    // Shading and box lines are recorded only while recording, but the cursor still moves. The
    // shade is filled before the lines, so the lines stay on top; the lines use the current pen.
    if (recording()) {
        if (column.shade > 0)
            fillRect(QRectF(QPointF(cell.left, top), QPointF(cell.right, bottom)), ShadeColor(column.shade));
        if (column.boxLines & kBoxLeft)
            recordShape(PageOp::Line, cell.left, top, cell.left, bottom);
        if (column.boxLines & kBoxTop)
            recordShape(PageOp::Line, cell.left, top, cell.right, top);
        if (column.boxLines & kBoxRight)
            recordShape(PageOp::Line, cell.right, top, cell.right, bottom);
        if (column.boxLines & kBoxBottom)
            recordShape(PageOp::Line, cell.left, bottom, cell.right, bottom);
    }
    // The cursor goes to the inner left edge whatever the justification; print() places the text
    // itself by the cell's justification.
    x_ = cell.left + cell.margin;
}

std::optional<TabCell> ReportCanvas::currentTab() const
{
    // -1 means no tab() since the last home(), newLine(), clearTabs() or restoreTabs().
    if (tabIndex_ < 0 || tabIndex_ >= static_cast<int>(tabs_.size()))
        return std::nullopt;
    return placeTabs()[static_cast<std::size_t>(tabIndex_)];
}

void ReportCanvas::saveTabs()
{
    savedTabs_.push_back(tabs_);
}

void ReportCanvas::restoreTabs()
{
    // Restoring with nothing saved does nothing, and the current tabs stay.
    if (savedTabs_.empty())
        return;
    tabs_ = std::move(savedTabs_.back());
    savedTabs_.pop_back();
    tabIndex_ = -1;
}

// ---- Pen and brush ----

void ReportCanvas::setPen(const QColor& color, PenStyle style, PenWidth width, PenMode mode)
{
    // The width is turned into inches at the moment the pen is set, using the canvas's xdpi();
    // PenWidth::inches keeps it at one device pixel or more.
    pen_ = ReportPen{color, style, width.inches(xdpi()), mode};
    penRef_ = kNone;
}

void ReportCanvas::setPenColor(const QColor& color)
{
    pen_.color = color;
    penRef_ = kNone;
}

void ReportCanvas::setPenStyle(PenStyle style)
{
    pen_.style = style;
    penRef_ = kNone;
}

void ReportCanvas::setPenWidth(PenWidth width)
{
    pen_.width = width.inches(xdpi());
    penRef_ = kNone;
}

void ReportCanvas::setPenMode(PenMode mode)
{
    pen_.mode = mode;
    penRef_ = kNone;
}

void ReportCanvas::setBrush(const QColor& color, BrushStyle style)
{
    brush_ = ReportBrush{color, style};
    brushRef_ = kNone;
}

void ReportCanvas::setBrushColor(const QColor& color)
{
    brush_.color = color;
    brushRef_ = kNone;
}

void ReportCanvas::setBrushStyle(BrushStyle style)
{
    brush_.style = style;
    brushRef_ = kNone;
}

void ReportCanvas::usePen()
{
    // The pen is interned only on its first use after a change, and a Pen op is written only when
    // it differs from the page's current pen.
    if (penRef_ == kNone)
        penRef_ = stream_->internPen(pen_);
    if (pagePen_ != penRef_) {
        stream_->add(PageOp::Pen, penRef_, 0, 0, 0, 0);
        pagePen_ = penRef_;
    }
}

void ReportCanvas::useBrush()
{
    if (brushRef_ == kNone)
        brushRef_ = stream_->internBrush(brush_);
    if (pageBrush_ != brushRef_) {
        stream_->add(PageOp::Brush, brushRef_, 0, 0, 0, 0);
        pageBrush_ = brushRef_;
    }
}

void ReportCanvas::useFont()
{
    if (fontRef_ == kNone)
        fontRef_ = stream_->internFont(font_);
    if (pageFont_ != fontRef_) {
        stream_->add(PageOp::Font, fontRef_, 0, 0, 0, 0);
        pageFont_ = fontRef_;
    }
}

// ---- Drawing ----

void ReportCanvas::recordShape(PageOp op, double x1, double y1, double x2, double y2, std::uint32_t ref)
{
    if (!recording())
        return;
    ensurePage();
    usePen();
    // Lines use only the pen; closed shapes also select the brush.
    if (op != PageOp::Line) {
        useBrush();
        // For example, a pen of width 0.02 gives an inset of 0.01, so a box (1,1)-(3,2) becomes
        // (1.01,1.01)-(2.99,1.99). Reversed corners get a negative inset, so the box still
        // shrinks.
        if (pen_.style == PenStyle::InsideFrame) {
            // The outline lies inside the box instead of on its edges.
            const double inset = pen_.width / 2;
            const double dx = x1 <= x2 ? inset : -inset;
            const double dy = y1 <= y2 ? inset : -inset;
            x1 += dx;
            x2 -= dx;
            y1 += dy;
            y2 -= dy;
        }
    }
    stream_->add(op, ref, x1, y1, x2, y2);
}

void ReportCanvas::moveTo(double x, double y)
{
    penX_ = x;
    penY_ = y;
}

void ReportCanvas::lineTo(double x, double y)
{
    recordShape(PageOp::Line, penX_, penY_, x, y);
    penX_ = x;
    penY_ = y;
}

void ReportCanvas::line(double x1, double y1, double x2, double y2)
{
    recordShape(PageOp::Line, x1, y1, x2, y2);
    penX_ = x2;
    penY_ = y2;
}

void ReportCanvas::rectangle(double x1, double y1, double x2, double y2)
{
    recordShape(PageOp::Rectangle, x1, y1, x2, y2);
}

void ReportCanvas::roundRect(double x1, double y1, double x2, double y2, double cornerWidth, double cornerHeight)
{
    if (!recording())
        return;
    ensurePage();
    // The corner sizes go into the stream's extras table, and the op refers to them by the index
    // returned.
    recordShape(PageOp::RoundRect, x1, y1, x2, y2, stream_->addExtras(cornerWidth, cornerHeight));
}

void ReportCanvas::ellipse(double x1, double y1, double x2, double y2)
{
    recordShape(PageOp::Ellipse, x1, y1, x2, y2);
}

void ReportCanvas::fillRect(const QRectF& area, const QColor& color)
{
    if (!recording())
        return;
    ensurePage();
    // A fill carries its colour as RGBA in the ref field and sets no pen or brush. Tab shading
    // uses it.
    stream_->add(PageOp::Fill, color.rgba(), area.left(), area.top(), area.right(), area.bottom());
}

void ReportCanvas::recordText(const QString& text, TextAnchor anchor, Justify align, double x, double y,
                              const QRectF* clip)
{
    // Empty text records nothing; print() still moves the cursor by the zero width.
    if (!recording() || text.isEmpty())
        return;
    ensurePage();
    useFont();
    FontCache& fonts = FontCache::instance();
    const double width = fonts.textWidth(font_, text);
    // The run stores its width as measured at recording time, so players can justify and clip at
    // the same places.
    const std::uint32_t ref = stream_->addRun(TextRun{stream_->internText(text), anchor, align, x, y, width});
    if (!clip) {
        stream_->add(PageOp::Text, ref, 0, 0, 0, 0);
        return;
    }
    std::uint8_t flags = kClipped;
    // Only unrotated text can be marked as fitting; rotated text that is clipped never gets
    // kFitsClip.
    if (font_.rotation == 0) {
        const FontCache::Entry& metrics = fonts.entry(font_);
        double left = x;
        if (align == Justify::Right)
            left -= width;
        else if (align == Justify::Center)
            left -= width / 2;
        // An italic glyph may lean out of its advance by about a quarter of
        // its height; count that in before trusting the text to fit.
        const double lean = font_.italic ? metrics.ascent / 4 : 0.0;
        const double top = anchor == TextAnchor::Top ? y : y - metrics.ascent;
        const double bottom = top + metrics.ascent + metrics.descent;
        // The text fits when its left edge, its advance plus the italic lean, and its
        // ascent-to-descent box all lie inside the clip. For example, text 1.0 wide at left 2.0
        // fits a clip that runs from 2.0 to 3.0 only when it is upright.
        if (left >= clip->left() && left + width + lean <= clip->right() && top >= clip->top()
            && bottom <= clip->bottom())
            flags |= kFitsClip;
    }
    stream_->add(PageOp::Text, ref, clip->left(), clip->top(), clip->right(), clip->bottom(), flags);
}

void ReportCanvas::print(const QString& text)
{
    const double width = textWidth(text);
    if (const std::optional<TabCell> cell = currentTab()) {
        // The clip is the whole cell, from the current line's top to its bottom; the cell's margin
        // moves only the anchor.
        const QRectF clip(QPointF(cell->left, lineTop()), QPointF(cell->right, lineBottom()));
        const double innerLeft = cell->left + cell->margin;
        const double innerRight = cell->right - cell->margin;
        switch (cell->justify) {
        case Justify::Left:
            recordText(text, TextAnchor::Baseline, Justify::Left, innerLeft, y_, &clip);
            x_ = innerLeft + width;
            break;
        case Justify::Right:
            recordText(text, TextAnchor::Baseline, Justify::Right, innerRight, y_, &clip);
            // Right-justified text leaves the cursor at the inner right edge rather than after the
            // text.
            x_ = innerRight;
            break;
        case Justify::Center: {
            const double middle = (innerLeft + innerRight) / 2;
            recordText(text, TextAnchor::Baseline, Justify::Center, middle, y_, &clip);
            x_ = middle + width / 2;
            break;
        }
        }
        return;
    }
    // Outside a tab cell, text goes at the cursor unclipped, and the cursor moves right by its
    // width.
    recordText(text, TextAnchor::Baseline, Justify::Left, x_, y_, nullptr);
    x_ += width;
}

void ReportCanvas::printLn(const QString& text)
{
    print(text);
    newLine();
}

void ReportCanvas::printRight(const QString& text, double x)
{
    // x is the text's right edge, and the cursor moves to x.
    recordText(text, TextAnchor::Baseline, Justify::Right, x, y_, nullptr);
    x_ = x;
}

void ReportCanvas::printCenter(const QString& text, double x)
{
    recordText(text, TextAnchor::Baseline, Justify::Center, x, y_, nullptr);
    x_ = x;
}

void ReportCanvas::textRect(const QRectF& clip, double x, double y, const QString& text)
{
    // Here y is the top of the text, not its baseline, and the cursor does not move.
    recordText(text, TextAnchor::Top, Justify::Left, x, y, &clip);
}

void ReportCanvas::stretchBitmap(const QRectF& area, const QImage& image)
{
    // A null image records nothing.
    if (!recording() || image.isNull())
        return;
    ensurePage();
    stream_->add(PageOp::Bitmap, stream_->internImage(image), area.left(), area.top(), area.right(), area.bottom());
}

void ReportCanvas::stretchMetafile(const QRectF& area, const QByteArray& metafile)
{
    if (!recording() || metafile.isEmpty())
        return;
    ensurePage();
    stream_->add(PageOp::Metafile, stream_->internMetafile(metafile), area.left(), area.top(), area.right(),
                 area.bottom());
}

void ReportCanvas::drawing(const QRectF& area, std::shared_ptr<const PageDrawing> picture)
{
    // A null picture records nothing; the stream keeps its own shared reference to the drawing.
    if (!recording() || !picture)
        return;
    ensurePage();
    stream_->add(PageOp::Drawing, stream_->addDrawing(std::move(picture)), area.left(), area.top(), area.right(),
                 area.bottom());
}

}  // namespace platform
