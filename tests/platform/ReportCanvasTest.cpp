// The report canvas read back from its page stream: positions, fonts, clip
// boxes and pen widths against values worked out by hand from the page model
// (inches from the paper's top-left corner, line height = size / 60 inch,
// Liberation Sans metrics in font units of 2048 per em).
#include "platform/print/ReportCanvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include <QImage>
#include <QPainter>

#include "PrintTestSupport.h"
#include "platform/print/PageItems.h"
#include "platform/print/PagePainter.h"
#include "platform/print/PrintJob.h"

using namespace platform;

namespace {

// The stream works at 600 device pixels per inch, so one pixel is 1/600 inch. Positions the canvas
// may snap to that grid are checked to within half a pixel, and widths it measures without hinting
// to within one.
constexpr double kPixel = 1.0 / 600;  // one device pixel of the stream
// Liberation Sans (Arial's metric twin): descender 434 units of 2048 per em.
constexpr double kArial10Descent = 434.0 / 2048 * 10 / 72;

// Returns the first Text item whose text is exactly `text`, or null when there is none, so callers
// assert the result before reading it. The pointer points into `items` and is only usable while
// that vector lives.
const PageItem* findText(const std::vector<PageItem>& items, const QString& text)
{
    for (const PageItem& item : items) {
        if (item.op == PageOp::Text && item.text == text)
            return &item;
    }
    return nullptr;
}

// `skip` counts matching items to pass over: the post-decrement compares before it decrements, so
// skip 0 gives the first match and skip 1 the second. Because of the short-circuit `&&`, items of
// another op never use up a skip.
const PageItem* findOp(const std::vector<PageItem>& items, PageOp op, int skip = 0)
{
    for (const PageItem& item : items) {
        if (item.op == op && skip-- == 0)
            return &item;
    }
    return nullptr;
}

using Draw = std::function<void(ReportCanvas&)>;

// The canvas as jobs use it: `Run` records one job that draws with `draw`.
class ReportCanvasTest : public ::testing::Test {
protected:
    // `world_` is declared before `job_`, so the printer world and its setup exist before the job
    // takes that setup. The Stream output is what lets `takeStream()` below hand the recorded
    // pages back.
    ReportCanvasTest() : job_(world_.setup()) { job_.setOutput(JobOutput::Stream); }

    // Makes `draw` the job's print handler, runs the job and returns the pages it recorded. A
    // failed run is only an EXPECT failure (with the job's error text), so the returned pointer
    // may still be null and callers check it.
    std::shared_ptr<PageStream> runJob(Draw draw)
    {
        // The handler is moved into the job and replaces any handler set by an earlier `runJob`.
        // This lets one fixture run several jobs in turn.
        job_.setOnPrint([draw = std::move(draw)](PrintJob& job) { draw(job.canvas()); });
        EXPECT_EQ(job_.execute(), JobOutcome::Completed) << job_.errorText().toStdString();
        return job_.takeStream();
    }

    PrintWorld world_;
    PrintJob job_;
    // A reference to the job's own canvas. It is bound after `job_` is built, so tests can set the
    // canvas up before or outside `runJob`.
    ReportCanvas& canvas_ = job_.canvas();
};

TEST_F(ReportCanvasTest, ReferenceJobMatchesThePageModel)
{
    // The -1 starts mean that a handler which never ran, or stopped early, fails the line-count
    // cases and is not taken for a correct count.
    int linesAtTop = -1, linesOnLastLine = -1, linesBelow = -1;
    double tabLineTop = 0, tabLineBottom = 0;
    auto stream = runJob([&](ReportCanvas& c) {
        c.reset();
        c.setFont(ReportFont{QStringLiteral("Arial"), 10});
        c.home();
        c.print(QStringLiteral("First line"));

        // A section 9 inches high holds 54 lines of Arial 10 (1/6 inch each).
        c.setSection(0.5, 1.0, 8.0, 10.0);
        // `home()` after `setSection` puts the current line at the section's top (1.0 inch). At
        // 10/60 = 1/6 inch per line, 9 inches hold exactly 54 lines.
        c.home();
        linesAtTop = c.linesLeft();
        for (int i = 0; i < 53; ++i)
            c.newLine();
        linesOnLastLine = c.linesLeft();
        c.newLine();
        linesBelow = c.linesLeft();

        // The third line of the page: a right-aligned, 5 % shaded column with
        // a bottom line drawn with a 0.01-inch pen.
        c.resetSection();
        // On the page section the first line starts at 0.5 inch. Two new lines make the third line
        // the current one, with top 0.5 + 2/6 ≈ 0.833 and bottom 0.5 + 3/6 = 1.0.
        c.home();
        c.newLine();
        c.newLine();
        c.setPen(Qt::black, PenStyle::Solid, PenWidth::Hundredths(1));
        // The column runs from 2.0 to 3.5 inch. The 0.05 is the gap between text and column edge,
        // so right-aligned text anchors at 3.5 − 0.05 = 3.45. The 5 is the shade in percent: 255 ×
        // 0.95 = 242.25, which gives grey 242.
        c.addTab(TabColumn{2.0, 1.5, Justify::Right, 0.05, kBoxBottom, 5});
        c.tab();
        // These are read after `tab()` and before `print()`. That shows the column takes the
        // current line's box as its height.
        tabLineTop = c.lineTop();
        tabLineBottom = c.lineBottom();
        c.print(QStringLiteral("1,234"));

        // The rotation is set before `textRect`, so only the turned text uses it. The rectangle
        // runs from (1, 4) to (1.5, 6), and the text is given its origin at its bottom-left corner
        // (1, 6).
        c.setFontRotation(90);
        c.textRect(QRectF(QPointF(1.0, 4.0), QPointF(1.5, 6.0)), 1.0, 6.0, QStringLiteral("Turned"));
    });
    ASSERT_EQ(stream->pageCount(), 1);
    // The default printer's page is 8.5 × 11 inches, and every expected position below is measured
    // from its top-left corner.
    EXPECT_EQ(stream->page(0).width(), 8.5);
    EXPECT_EQ(stream->page(0).height(), 11.0);
    const std::vector<PageItem> items = PageItems(*stream, 0);
    const PageItem* first = findText(items, QStringLiteral("First line"));
    const PageItem* number = findText(items, QStringLiteral("1,234"));
    const PageItem* turned = findText(items, QStringLiteral("Turned"));
    const PageItem* shade = findOp(items, PageOp::Fill);
    const PageItem* rule = findOp(items, PageOp::Line);
    ASSERT_TRUE(first && number && turned && shade && rule);

    // 1.0 inch. This is the bottom of the tab line, where the shade ends and the bottom box line
    // is drawn.
    const double third = 0.5 + 3.0 / 6;  // bottom of the third line box
    struct Case {
        const char* what;
        double actual;
        double expected;
        double tolerance;
    } cases[] = {
        {"first-line baseline", first->y, 0.5 + 10.0 / 60 - kArial10Descent, kPixel / 2},
        {"first-line left", first->x, 0.5, 0},
        {"first-line font size", first->font.size, 10, 0},
        {"lines left on a 9-inch section", double(linesAtTop), 54, 0},
        {"lines left on its last line", double(linesOnLastLine), 1, 0},
        {"lines left below it", double(linesBelow), 0, 0},
        {"tab line top", tabLineTop, 0.5 + 2.0 / 6, 1e-12},
        {"tab line bottom", tabLineBottom, third, 1e-12},
        {"right tab text anchor", number->x, 3.45, 1e-12},
        {"right tab text justified right", double(number->align == Justify::Right), 1, 0},
        {"right tab text width (unhinted, 600 dpi)", number->width, (4 * 1139.0 + 569) / 2048 * 10 / 72, kPixel},
        {"right tab clip left", number->x1, 2.0, 0},
        {"right tab clip right", number->x2, 3.5, 1e-12},
        {"right tab clip top", number->y1, 0.5 + 2.0 / 6, 1e-12},
        {"right tab clip bottom", number->y2, third, 1e-12},
        {"shade left", shade->x1, 2.0, 0},
        {"shade right", shade->x2, 3.5, 1e-12},
        {"shade top", shade->y1, 0.5 + 2.0 / 6, 1e-12},
        {"shade bottom", shade->y2, third, 1e-12},
        {"5 % shade grey", double(shade->fill.red()), 242, 0},
        {"shade is neutral grey", double(shade->fill.green() - shade->fill.blue()), 0, 0},
        {"box line y", rule->y1, third, 1e-12},
        {"box line spans the cell", rule->x2 - rule->x1, 1.5, 1e-12},
        {"0.01-inch pen", rule->pen.width, 0.01, 0},
        {"rotated text angle", double(turned->font.rotation), 90, 0},
        {"rotated text origin x", turned->x, 1.0, 0},
        {"rotated text origin y", turned->y, 6.0, 0},
        {"rotated text anchored at its top", double(turned->anchor == TextAnchor::Top), 1, 0},
        {"rotated text clip bottom", turned->y2, 6.0, 1e-12},
    };
    // A tolerance of 0 makes EXPECT_NEAR demand exact equality. The `what` text names the failing
    // case, since all cases share one assertion.
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual, c.expected, c.tolerance) << c.what;
    // Text printed into a tab column is clipped to the column's box. Text printed plainly on a
    // line is not.
    EXPECT_TRUE(number->clipped);
    EXPECT_FALSE(first->clipped);
    EXPECT_EQ(first->font.name, QStringLiteral("Arial"));
}

TEST_F(ReportCanvasTest, PenWidthsAreInchesAndNeverBelowOneDevicePixel)
{
    struct Case {
        const char* what;
        PenWidth width;
        double inches;
    } cases[] = {
        {"one hundredth", PenWidth::Hundredths(1), 0.01},
        {"three device pixels", PenWidth::devicePixels(3), 3.0 / 600},
        {"-1 device pixel is 1/100 inch", PenWidth::devicePixels(-1), 0.01},
        {"zero is one pixel", PenWidth::devicePixels(0), 1.0 / 600},
        {"a thousandth is one pixel", PenWidth::Hundredths(0.1), 1.0 / 600},
        {"zero hundredths is one pixel", PenWidth::Hundredths(0), 1.0 / 600},
    };
    // Each `setPenWidth` replaces the last width on the same canvas, and `pen()` reads back the
    // width now in force.
    for (const Case& c : cases) {
        canvas_.setPenWidth(c.width);
        EXPECT_DOUBLE_EQ(canvas_.pen().width, c.inches) << c.what;
    }
}

// A page exists only once something is drawn on it. `newPage()` ends the current page even when
// that page is empty: "new page first" gives an empty page 1 plus page 2, while a `newPage()`
// after the last drawing adds no page.
TEST_F(ReportCanvasTest, PagesStartLazilyAndNewPageEndsEvenAnEmptyOne)
{
    struct Case {
        const char* what;
        Draw job;
        int pages;
    } cases[] = {
        {"nothing drawn", [](ReportCanvas& c) { c.home(); }, 0},
        {"one text", [](ReportCanvas& c) { c.print(QStringLiteral("x")); }, 1},
        {"text then new page", [](ReportCanvas& c) { c.print(QStringLiteral("x")); c.newPage(); }, 1},
        {"new page first", [](ReportCanvas& c) { c.newPage(); c.print(QStringLiteral("x")); }, 2},
        {"three pages", [](ReportCanvas& c) {
             // `newPage()` is called only between pages. A call after the third line would end
             // page 3 and add no fourth page.
             for (int i = 0; i < 3; ++i) {
                 if (i > 0)
                     c.newPage();
                 c.line(1, 1, 2, 2);
             }
         }, 3},
    };
    // Every case runs on the same fixture job, and `runJob` installs the new case's drawing before
    // each run.
    for (Case& c : cases) {
        auto stream = runJob(c.job);
        ASSERT_TRUE(stream) << c.what;
        EXPECT_EQ(stream->pageCount(), c.pages) << c.what;
    }
}

TEST_F(ReportCanvasTest, NewPageKeepsTheModelAndRestartsAtTheFirstLine)
{
    std::vector<int> headers;
    double headerX = 0;
    // The handler runs only when a page after the first opens, which is why `headers` ends as {2}.
    // It reads `x()` before printing, and it right-aligns the page number at the section's right
    // edge: 8.5 − 1 = 7.5.
    job_.setOnNewPage([&](PrintJob& job) {
        ReportCanvas& c = job.canvas();
        headers.push_back(c.currentPage());
        headerX = c.x();
        c.printRight(QStringLiteral("Page ") + QString::number(c.currentPage()), c.sectionRight());
    });
    double firstLineY = 0;
    auto stream = runJob([&](ReportCanvas& c) {
        // `resetSection()` makes the section follow the 1-inch margins just set. Without it the
        // tab column and the header would still use the old section's edges.
        c.setMargins(1, 1, 1, 1);
        c.resetSection();
        c.setFont(ReportFont{QStringLiteral("Times New Roman"), 12, true});
        c.setPen(Qt::red, PenStyle::Dash, PenWidth::Hundredths(2));
        // kAfterPrevious on the first column means it starts at the section's left edge (1.0). Its
        // 0.02 gap puts the text at 1.02.
        c.addTab(TabColumn{TabColumn::kAfterPrevious, 2.0, Justify::Left, 0.02, kBoxNone, 0});
        c.home();
        firstLineY = c.y();
        c.newLine();
        c.newLine();
        c.print(QStringLiteral("page one"));
        c.newPage();
        // `newPage()` puts the current line back at the first line, and the header printed by the
        // handler does not move it down.
        EXPECT_DOUBLE_EQ(c.y(), firstLineY);
        c.tab();
        c.print(QStringLiteral("page two"));
        c.line(1, 5, 7.5, 5);
    });
    ASSERT_EQ(stream->pageCount(), 2);
    EXPECT_EQ(headers, std::vector<int>{2});
    EXPECT_DOUBLE_EQ(headerX, 1.0);  // the handler starts on the first line at the left edge
    const std::vector<PageItem> second = PageItems(*stream, 1);
    const PageItem* header = findText(second, QStringLiteral("Page 2"));
    const PageItem* text = findText(second, QStringLiteral("page two"));
    const PageItem* rule = findOp(second, PageOp::Line);
    ASSERT_TRUE(header && text && rule);
    // Each page carries its own state: font and pen set on page one hold here.
    EXPECT_EQ(text->font.name, QStringLiteral("Times New Roman"));
    EXPECT_TRUE(text->font.bold);
    EXPECT_EQ(text->font.size, 12);
    EXPECT_DOUBLE_EQ(text->x, 1.02);  // the tab column at the section's left edge + margin
    EXPECT_DOUBLE_EQ(text->y, firstLineY);
    EXPECT_EQ(header->align, Justify::Right);
    EXPECT_DOUBLE_EQ(header->x, 7.5);
    EXPECT_EQ(rule->pen.color, QColor(Qt::red));
    EXPECT_EQ(rule->pen.style, PenStyle::Dash);
    EXPECT_DOUBLE_EQ(rule->pen.width, 0.02);
}

TEST_F(ReportCanvasTest, TabColumnsFollowEachOtherAndSaveAndRestoreAsAStack)
{
    auto stream = runJob([](ReportCanvas& c) {
        // With kAfterPrevious each column starts where the previous one ends: [1.0, 2.75], then
        // [2.75, 4.9], then [4.9, 6.9].
        c.setSection(1.0, 1.0, 7.5, 10.0);
        c.home();
        c.addTab(TabColumn{TabColumn::kAfterPrevious, 1.75, Justify::Left, 0.02});
        c.addTab(TabColumn{TabColumn::kAfterPrevious, 2.15, Justify::Center, 0.02});
        c.addTab(TabColumn{TabColumn::kAfterPrevious, 2.0, Justify::Left, 0.02});
        // `saveTabs` pushes the three columns. `clearTabs` then leaves only the single memo
        // column, with a 10 % shade, in force until the restore.
        c.saveTabs();
        c.clearTabs();
        c.addTab(TabColumn{1.0, 6.5, Justify::Left, 0.02, kBoxNone, 10});
        c.tab();
        c.print(QStringLiteral("memo"));
        c.newLine();
        c.restoreTabs();
        // The stack held one saved set, and the first restore took it. With the stack empty, this
        // call keeps the three columns.
        c.restoreTabs();  // nothing saved any more: no change
        EXPECT_EQ(c.tabCount(), 3);
        for (const char* value : {"a", "b", "c"}) {
            c.tab();
            c.print(QString::fromLatin1(value));
        }
        c.tab();  // past the last column: nothing, X stays
        c.print(QStringLiteral("d"));
    });
    const std::vector<PageItem> items = PageItems(*stream, 0);
    const PageItem* a = findText(items, QStringLiteral("a"));
    const PageItem* b = findText(items, QStringLiteral("b"));
    const PageItem* c = findText(items, QStringLiteral("c"));
    const PageItem* d = findText(items, QStringLiteral("d"));
    const PageItem* memoShade = findOp(items, PageOp::Fill);
    ASSERT_TRUE(a && b && c && d && memoShade);
    EXPECT_DOUBLE_EQ(a->x, 1.02);
    EXPECT_EQ(b->align, Justify::Center);
    // Centred text anchors at the middle of its column: 2.75 + 2.15 / 2 = 3.825.
    EXPECT_DOUBLE_EQ(b->x, 1.0 + 1.75 + 2.15 / 2);
    EXPECT_DOUBLE_EQ(b->x1, 2.75);
    EXPECT_DOUBLE_EQ(b->x2, 4.9);
    EXPECT_DOUBLE_EQ(c->x, 4.92);
    // With no column left, `tab()` leaves X where "c" ended. So "d" starts right after it, without
    // a column box or clipping.
    EXPECT_DOUBLE_EQ(d->x, c->x + c->width);
    EXPECT_FALSE(d->clipped);
    // 255 × 0.9 = 229.5, which rounds to 230.
    EXPECT_EQ(memoShade->fill, QColor(230, 230, 230));  // 10 % of black
    EXPECT_EQ(findOp(items, PageOp::Fill, 1), nullptr);  // unshaded columns paint nothing
}

TEST_F(ReportCanvasTest, StateIsRecordedOnlyWhenItChanges)
{
    // Each label resets the same font, and the bars keep one pen and brush throughout. Only the
    // three first settings should reach the stream.
    auto stream = runJob([](ReportCanvas& c) {
        c.setFont(ReportFont{QStringLiteral("Arial"), 8});
        c.setPen(Qt::black, PenStyle::Solid, PenWidth::devicePixels(1));
        c.setBrush(Qt::black, BrushStyle::Solid);
        for (int label = 0; label < 30; ++label) {
            c.setFont(ReportFont{QStringLiteral("Arial"), 8});  // set again per label, as objects do
            c.textRect(QRectF(0, 0, 3, 1), 0.1, 0.1 + label * 0.3, QStringLiteral("Same text"));
            for (int bar = 0; bar < 62; ++bar)
                c.rectangle(bar * 0.046, 5, bar * 0.046 + 0.015, 5.125);
        }
    });
    int stateCommands = 0;
    for (const PageCommand& command : stream->page(0).commands()) {
        if (command.op == PageOp::Pen || command.op == PageOp::Brush || command.op == PageOp::Font)
            ++stateCommands;
    }
    // A font, pen or brush equal to the one in force records nothing. The total is those 3 plus 30
    // labels × (1 text + 62 bars) = 1893.
    EXPECT_EQ(stateCommands, 3);
    EXPECT_EQ(stream->page(0).commands().size(), 3u + 30 * 63);
    // All 30 labels use one entry in the stream's text list, at index 0.
    EXPECT_EQ(stream->text(0), QStringLiteral("Same text"));
}

TEST_F(ReportCanvasTest, ShapesPicturesAndMetafilesAreRecordedInInches)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    auto stream = runJob([&](ReportCanvas& c) {
        // The inside-frame pen is 0.04 inch wide, so the rectangle's outline moves 0.02 inward on
        // each side: 1 → 1.02 and 2 → 1.98. The style change before `roundRect` touches only the
        // style.
        c.setPen(Qt::blue, PenStyle::InsideFrame, PenWidth::Hundredths(4));
        c.setBrush(Qt::yellow, BrushStyle::Cross);
        c.rectangle(1, 1, 2, 2);
        c.setPenStyle(PenStyle::Solid);
        c.roundRect(3, 1, 5, 2, 0.4, 0.2);
        c.ellipse(6, 1, 7, 3);
        // `moveTo`/`lineTo` record two lines, (1,4)–(2,5) and then (2,5)–(3,4). Each `lineTo`
        // starts where the previous one ended, which is why the second line begins at x = 2.
        c.moveTo(1, 4);
        c.lineTo(2, 5);
        c.lineTo(3, 4);
        c.stretchBitmap(QRectF(QPointF(1, 6), QPointF(2, 7)), image);
        c.stretchBitmap(QRectF(QPointF(3, 6), QPointF(4, 7)), image);  // the same picture is stored once
        c.stretchMetafile(QRectF(QPointF(5, 6), QPointF(6, 7)), QByteArray("\xd7\xcd\xc6\x9a", 4));
    });
    const std::vector<PageItem> items = PageItems(*stream, 0);
    const PageItem* frame = findOp(items, PageOp::Rectangle);
    const PageItem* round = findOp(items, PageOp::RoundRect);
    const PageItem* oval = findOp(items, PageOp::Ellipse);
    const PageItem* secondLine = findOp(items, PageOp::Line, 1);
    // Index 1 is the second picture's placement. It has its own box, even though it shows the one
    // stored image.
    const PageItem* bitmap = findOp(items, PageOp::Bitmap, 1);
    const PageItem* metafile = findOp(items, PageOp::Metafile);
    ASSERT_TRUE(frame && round && oval && secondLine && bitmap && metafile);
    // An inside-frame outline keeps within the box: half its width inwards.
    EXPECT_DOUBLE_EQ(frame->x1, 1.02);
    EXPECT_DOUBLE_EQ(frame->x2, 1.98);
    EXPECT_EQ(frame->brush.style, BrushStyle::Cross);
    EXPECT_EQ(frame->brush.color, QColor(Qt::yellow));
    EXPECT_EQ(round->cornerWidth, 0.4);
    EXPECT_EQ(round->cornerHeight, 0.2);
    EXPECT_EQ(round->x1, 3.0);
    EXPECT_EQ(oval->y2, 3.0);
    EXPECT_EQ(secondLine->x1, 2.0);
    EXPECT_EQ(secondLine->y1, 5.0);
    EXPECT_EQ(secondLine->x2, 3.0);
    EXPECT_EQ(bitmap->x1, 3.0);
    EXPECT_EQ(bitmap->image.pixel(0, 0), QColor(Qt::red).rgb());
    // The equal cache key shows that the stored image shares the source QImage's data rather than
    // holding a changed copy.
    EXPECT_EQ(stream->image(0).cacheKey(), image.cacheKey());
    EXPECT_EQ(metafile->x2, 6.0);
    // The metafile bytes are stored as given and are checked only by their count.
    EXPECT_EQ(stream->metafile(0).size(), 4);
}

// Without a job: the canvas draws only between beginRecording() and
// endRecording(), tells its listener of each new page, and starts every
// recording afresh — a second stream carries its own font, page 1 again.
TEST(ReportCanvasAlone, RecordsOnlyBetweenBeginAndEndAndStartsEachRecordingAfresh)
{
    PrintWorld world;
    ReportCanvas canvas(world.setup());
    int newPages = 0;
    canvas.setNewPageListener([&] { ++newPages; });
    canvas.setFont(ReportFont{QStringLiteral("Times New Roman"), 12});
    // There is no recording yet, so this text, the page break and the listener call are all
    // dropped, and the page number stays 1. The font, though, is kept on the canvas.
    canvas.print(QStringLiteral("before"));
    canvas.newPage();
    EXPECT_FALSE(canvas.recording());
    EXPECT_EQ(canvas.currentPage(), 1);
    EXPECT_EQ(newPages, 0);

    canvas.beginRecording();
    canvas.home();
    canvas.print(QStringLiteral("one"));
    canvas.newPage();
    canvas.print(QStringLiteral("two"));
    EXPECT_EQ(canvas.pagesRecorded(), 2);
    // `endRecording` hands over the recorded stream. Afterwards the canvas is back to not
    // recording, so "after" is dropped, and a second `endRecording` has nothing to return.
    const std::shared_ptr<PageStream> first = canvas.endRecording();
    canvas.print(QStringLiteral("after"));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->pageCount(), 2);
    // The listener is called once, when page 2 opens. Opening the first page of a recording does
    // not call it.
    EXPECT_EQ(newPages, 1);
    // Nothing from before or after the recording.
    const std::vector<PageItem> pageOne = PageItems(*first, 0);
    const std::vector<PageItem> pageTwo = PageItems(*first, 1);
    ASSERT_EQ(pageOne.size(), 1u);
    ASSERT_EQ(pageTwo.size(), 1u);
    EXPECT_EQ(pageOne[0].text, QStringLiteral("one"));
    EXPECT_EQ(pageTwo[0].text, QStringLiteral("two"));
    EXPECT_EQ(canvas.endRecording(), nullptr);

    canvas.beginRecording();
    // A new recording starts again at page 1. The font kept on the canvas must be written into the
    // new stream once more, since the earlier stream is not shared.
    EXPECT_EQ(canvas.currentPage(), 1);
    canvas.print(QStringLiteral("again"));  // same font: interned into the new stream
    const std::shared_ptr<PageStream> second = canvas.endRecording();
    ASSERT_TRUE(second);
    ASSERT_EQ(second->pageCount(), 1);
    const PageItem* again = findText(PageItems(*second, 0), QStringLiteral("again"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->font.name, QStringLiteral("Times New Roman"));
    EXPECT_EQ(again->font.size, 12);

    canvas.beginRecording();
    canvas.print(QStringLiteral("dropped"));
    // Discarding throws the recorded pages away and stops the recording, so `endRecording` then
    // returns null.
    canvas.discardRecording();
    EXPECT_FALSE(canvas.recording());
    EXPECT_EQ(canvas.endRecording(), nullptr);
}

}  // namespace

namespace {

// Three pages whose state (pen, brush, font, a picture) is set on one page
// and used again on the next without being set there.
void drawSamplePages(ReportCanvas& canvas, PrintSetup& setup)
{
    // The picture is shown on two pages, the font and pen are set only on page 1, and the
    // orientation changes before the third page. All of these test whether a page handed over on
    // its own still carries that state.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    canvas.setFont(ReportFont{QStringLiteral("Arial"), 14, true});
    canvas.home();
    canvas.setPen(Qt::red, PenStyle::Dash, PenWidth::devicePixels(3));
    canvas.setBrush(Qt::green, BrushStyle::Cross);
    canvas.print(QStringLiteral("first page"));
    canvas.rectangle(1, 1, 3, 2);
    canvas.stretchBitmap(QRectF(4, 1, 1, 1), picture);
    canvas.newPage();
    canvas.print(QStringLiteral("second page, the same font"));
    canvas.ellipse(1, 3, 3, 4);
    canvas.stretchBitmap(QRectF(4, 3, 1, 1), picture);
    setup.setOrientation(Orientation::Landscape);
    canvas.newPage();
    canvas.line(0.5, 0.5, 10, 7);
    canvas.setFont(ReportFont{QStringLiteral("Times New Roman"), 30});
    canvas.textRect(QRectF(2, 2, 2, 1), 2, 2, QStringLiteral("clipped to its box"));
    // Putting the orientation back makes each call of this function start from the same portrait
    // setup.
    setup.setOrientation(Orientation::Portrait);
}

QImage pageImage(const PageStream& stream, int index)
{
    // At 40 dpi a Letter page becomes 340 × 440 pixels. The dots-per-metre value, 40 / 0.0254 ≈
    // 1575, gives the image the same resolution, and the white fill gives every pixel a defined
    // value before painting.
    constexpr int dpi = 40;
    const PageStream::Page& page = stream.page(index);
    QImage image(int(page.width() * dpi), int(page.height() * dpi), QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    PagePainter(stream, painter, dpi).paintPage(index);
    // Painting is ended before the image is returned, so the returned image holds every stroke.
    painter.end();
    return image;
}

}  // namespace

// Recording with a sink hands over each page alone as soon as it ends and
// keeps nothing of it; the pages draw exactly as the whole stream's do.
TEST(ReportCanvasSinkTest, HandsOverEachPageAloneAndDrawsItAsTheWholeStreamDoes)
{
    PrintWorld world;
    ReportCanvas canvas(world.setup());
    // A plain recording of the same pages serves as the reference that each handed-over page is
    // compared with.
    canvas.beginRecording();
    drawSamplePages(canvas, world.setup());
    const std::shared_ptr<PageStream> whole = canvas.endRecording();
    ASSERT_EQ(whole->pageCount(), 3);

    std::vector<std::shared_ptr<PageStream>> handed;
    std::vector<int> pageWhenHanded;
    canvas.beginRecording([&](std::shared_ptr<PageStream> page) {
        // The sink reads the page number the canvas is on when a page is handed over. Pages 1 and
        // 2 are handed over when the next page opens (2, 3); page 3 is handed over at
        // `endRecording`, still on page 3.
        pageWhenHanded.push_back(canvas.currentPage());
        handed.push_back(std::move(page));
    });
    drawSamplePages(canvas, world.setup());
    EXPECT_EQ(handed.size(), 2u);  // the last page is still being drawn
    EXPECT_EQ(canvas.pagesRecorded(), 3);
    const std::shared_ptr<PageStream> rest = canvas.endRecording();
    ASSERT_TRUE(rest);
    // With a sink, `endRecording` returns an empty stream, not null. `pagesRecorded` still counts
    // all three pages.
    EXPECT_EQ(rest->pageCount(), 0);
    EXPECT_EQ(canvas.pagesRecorded(), 3);
    EXPECT_EQ(pageWhenHanded, (std::vector<int>{2, 3, 3}));

    ASSERT_EQ(handed.size(), 3u);
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(index);
        ASSERT_EQ(handed[index]->pageCount(), 1);
        EXPECT_EQ(handed[index]->page(0).width(), whole->page(index).width());
        EXPECT_EQ(handed[index]->page(0).height(), whole->page(index).height());
        // Identical pixels show that each lone page carries the pen, brush, font and picture it
        // inherits from earlier pages.
        EXPECT_EQ(pageImage(*handed[index], 0), pageImage(*whole, index));
    }

    // A sink that stops the recording: nothing more is drawn nor handed over.
    int pagesHanded = 0;
    canvas.beginRecording([&](std::shared_ptr<PageStream>) {
        ++pagesHanded;
        // Discarding from inside the sink stops the recording at the first handover. The rest of
        // the drawing is dropped, no more pages are handed over, and `endRecording` returns null.
        canvas.discardRecording();
    });
    drawSamplePages(canvas, world.setup());
    EXPECT_EQ(canvas.endRecording(), nullptr);
    EXPECT_EQ(pagesHanded, 1);
}
