#pragma once
// ReportCanvas: the drawing surface every printed thing is drawn on (labels,
// envelopes, reports, the printed record, the ZIP count); a layout object's
// PrintObject draws on it. All lengths are inches from the paper's top-left
// corner, y down.
//
// Between beginRecording() and endRecording() everything drawn is recorded
// into a PageStream (commands in inches per page); outside them drawing is
// ignored while the page model still answers. Recording with a page sink
// hands each finished page over alone in its own stream and keeps only the
// page being drawn, so a job of any length holds one page at a time. Pages
// start lazily: a recording that draws nothing has no page. A page takes the paper and orientation the
// PrintSetup has when it starts. A PrintJob (PrintJob.h) owns a canvas and
// drives it through a job; a canvas may also record on its own.
//
// The page model: margins from each paper edge (0.5 inch after reset()); the
// section, an absolute rectangle that is the page inside the margins unless
// set; a font whose line height is size / 60 inch; a cursor (X, Y) whose Y is
// the baseline of the current line, the line box spanning from
// Y - lineHeight + descent to Y + descent; tab columns; a pen and a brush.
// Text is measured at kStreamDpi (600) without hinting, whatever the output.
//
// Ownership: the canvas owns the stream it records until endRecording(); the
// PrintSetup is not owned and must outlive the canvas. Not copyable.
#include "platform/print/PageStream.h"
#include "platform/print/PrintSetup.h"
#include "platform/print/PrintTypes.h"

#include <QRectF>
#include <QString>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// A tab column as placed on the page: its left and right edges in inches.
struct TabCell {
    double left = 0;
    double right = 0;
    double margin = 0;
    Justify justify = Justify::Left;
};

class ReportCanvas {
public:
    explicit ReportCanvas(PrintSetup& setup = PrintSetup::shared());
    ReportCanvas(const ReportCanvas&) = delete;
    ReportCanvas& operator=(const ReportCanvas&) = delete;

    // ---- Recording ----
    // Gets each finished page, the only page of its stream. It may stop the
    // recording (discardRecording()).
    using PageSink = std::function<void(std::shared_ptr<PageStream> page)>;

    // Starts a fresh stream on page 1, outside any tab column. Margins,
    // section, font, pen, brush, tabs and the cursor position stay as they
    // are (home() puts the cursor on the first line). With a sink, every page
    // goes to it once finished: at newPage(), and the last at endRecording().
    void beginRecording(PageSink sink = {});
    // Finishes the stream and lets go of it; null when not recording. With a
    // sink, the open page goes to the sink and the stream given back is empty.
    std::shared_ptr<PageStream> endRecording();
    // Stops recording and drops what was recorded (an aborted job).
    void discardRecording() { stream_.reset(); }
    bool recording() const { return stream_ != nullptr; }
    // Pages recorded since beginRecording(), those handed to a sink included
    // (a page counts once something is drawn on it).
    int pagesRecorded() const { return pagesRecorded_; }

    // ---- Pages ----
    // The page as it stands: the page being drawn, else the printer
    // selection's.
    double pageWidth() const;
    double pageHeight() const;
    // Ends the current page (it is recorded even when empty), counts it, puts
    // the cursor on the first line and calls the new-page listener. Margins,
    // section, font, pen, brush and tabs stay. Nothing happens when not
    // recording.
    void newPage();
    // Called at the end of each newPage(): the job's new-page event.
    void setNewPageListener(std::function<void()> listener) { newPageListener_ = std::move(listener); }
    // The number of the page being drawn (1 for the first).
    int currentPage() const { return pageNumber_; }
    // The device resolution of the canvas (pixels per inch): kStreamDpi.
    double xdpi() const { return kStreamDpi; }
    double ydpi() const { return kStreamDpi; }

    // ---- Page model ----
    // Margins 0.5 inch, section = margins, no tabs, cursor on the first line.
    void reset();
    void setMargins(double left, double top, double right, double bottom);
    void setLeftMargin(double inches) { margins_[0] = inches; }
    void setTopMargin(double inches) { margins_[1] = inches; }
    void setRightMargin(double inches) { margins_[2] = inches; }
    void setBottomMargin(double inches) { margins_[3] = inches; }
    double leftMargin() const { return margins_[0]; }
    double topMargin() const { return margins_[1]; }
    double rightMargin() const { return margins_[2]; }
    double bottomMargin() const { return margins_[3]; }
    // The section as an absolute rectangle (right and bottom are positions,
    // not distances from the edges).
    void setSection(double left, double top, double right, double bottom);
    void setSectionLeft(double x);
    void setSectionTop(double y);
    void setSectionRight(double x);
    void setSectionBottom(double y);
    // Section := the page inside the margins (following later margin changes).
    void resetSection() { sectionSet_ = false; }
    double sectionLeft() const;
    double sectionTop() const;
    double sectionRight() const;
    double sectionBottom() const;

    // ---- Font ----
    void setFont(const ReportFont& font);
    const ReportFont& font() const { return font_; }
    void setFontName(const QString& name);
    void setFontSize(double points);
    void setBold(bool on);
    void setItalic(bool on);
    void setUnderline(bool on);
    void setFontColor(const QColor& color);
    // 0, 90, 180 or 270 degrees counter-clockwise; other values are ignored.
    void setFontRotation(int degrees);
    double lineHeight() const { return font_.size / 60.0; }
    double fontAscent() const;
    double fontDescent() const;
    // The width of `text` in the current font, in inches.
    double textWidth(const QString& text) const;

    // ---- Cursor and lines ----
    double x() const { return x_; }
    double y() const { return y_; }
    void setX(double x) { x_ = x; }
    void setY(double y) { y_ = y; }
    void gotoXY(double x, double y);
    // The first line of the section: its line box starts at the section top.
    void home();
    // One line height down and back to the section's left edge; never starts
    // a page by itself.
    void newLine();
    // The whole lines, the current one included, that still fit above the
    // section bottom (within 1e-6 inch); never negative.
    int linesLeft() const;
    double lineTop() const { return y_ - lineHeight() + fontDescent(); }
    double lineBottom() const { return y_ + fontDescent(); }

    // ---- Tabs ----
    void clearTabs();
    void addTab(const TabColumn& column);
    // Moves to the next column: paints its cell on the current line box (the
    // shade, then the box lines with the current pen) and puts X inside it.
    // Past the last column nothing is painted, X stays and text prints at X.
    void tab();
    // The column the cursor is in after tab(), if any.
    std::optional<TabCell> currentTab() const;
    void saveTabs();
    // Takes back the last saved column set; nothing happens when none is saved.
    void restoreTabs();
    int tabCount() const { return static_cast<int>(tabs_.size()); }

    // ---- Pen and brush ----
    void setPen(const QColor& color, PenStyle style, PenWidth width, PenMode mode = PenMode::Copy);
    void setPenColor(const QColor& color);
    void setPenStyle(PenStyle style);
    void setPenWidth(PenWidth width);
    void setPenMode(PenMode mode);
    const ReportPen& pen() const { return pen_; }
    void setBrush(const QColor& color, BrushStyle style);
    void setBrushColor(const QColor& color);
    void setBrushStyle(BrushStyle style);
    const ReportBrush& brush() const { return brush_; }

    // ---- Drawing ----
    void moveTo(double x, double y);
    void lineTo(double x, double y);
    void line(double x1, double y1, double x2, double y2);
    void rectangle(double x1, double y1, double x2, double y2);
    // cornerWidth and cornerHeight are the size of the ellipse that rounds
    // each corner.
    void roundRect(double x1, double y1, double x2, double y2, double cornerWidth, double cornerHeight);
    void ellipse(double x1, double y1, double x2, double y2);
    // Fills a box with a colour, without outline and without touching the
    // pen or brush.
    void fillRect(const QRectF& box, const QColor& color);

    // Text at the cursor (baseline Y): at X, or placed in the current tab
    // column by its justification and clipped to the cell. X moves past it.
    void print(const QString& text);
    // print, then newLine.
    void printLn(const QString& text);
    // Right end (centre) of the text at x, on the current line. X := x.
    void printRight(const QString& text, double x);
    void printCenter(const QString& text, double x);
    // Text with its top-left corner at (x, y), clipped to `clip`, no
    // background. The cursor does not move. A rotated font turns the text
    // about (x, y).
    void textRect(const QRectF& clip, double x, double y, const QString& text);

    void stretchBitmap(const QRectF& box, const QImage& image);
    void stretchMetafile(const QRectF& box, const QByteArray& metafile);
    void drawing(const QRectF& box, std::shared_ptr<const PageDrawing> drawing);

private:
    void ensurePage();
    void handOverPage();
    void usePen();
    void useBrush();
    void useFont();
    void recordText(const QString& text, TextAnchor anchor, Justify align, double x, double y,
                    const QRectF* clip);
    void recordShape(PageOp op, double x1, double y1, double x2, double y2, std::uint32_t ref = 0);
    std::vector<TabCell> placeTabs() const;

    PrintSetup& setup_;
    std::shared_ptr<PageStream> stream_;  // null: not recording
    std::function<void()> newPageListener_;
    PageSink pageSink_;
    int pagesRecorded_ = 0;
    bool pageOpen_ = false;
    int pageNumber_ = 1;
    double pageWidth_ = 0;
    double pageHeight_ = 0;

    double margins_[4] = {0.5, 0.5, 0.5, 0.5};
    bool sectionSet_ = false;
    double section_[4] = {0, 0, 0, 0};

    ReportFont font_;
    ReportPen pen_;
    ReportBrush brush_;
    static constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();
    std::uint32_t penRef_ = kNone;    // pen_ in the stream's table; kNone: not interned yet
    std::uint32_t brushRef_ = kNone;
    std::uint32_t fontRef_ = kNone;
    std::uint32_t pagePen_ = kNone;   // the state the open page has
    std::uint32_t pageBrush_ = kNone;
    std::uint32_t pageFont_ = kNone;

    double x_ = 0;
    double y_ = 0;
    double penX_ = 0;
    double penY_ = 0;

    std::vector<TabColumn> tabs_;
    int tabIndex_ = -1;
    std::vector<std::vector<TabColumn>> savedTabs_;
};

}  // namespace platform
