/*
 * Builds the "Zip Code Count Report" by installing three handlers on a print job: before printing,
 * one sets up the canvas's margins, section and font; on printing, one runs the rows; on each new
 * page, one draws the heading. printRows fills a column of the section from top to bottom, then
 * returns to the top one column over. After the fourth column it draws the frame and starts a new
 * page. Each row sets its own three tab cells at its column's offset, so a page needs no layout
 * beyond these cell widths.
 */
#include "bulkmail/core/ZipReport.h"

#include "platform/print/PrintJob.h"

namespace bulkmail {

namespace {

constexpr int kColumns = 4;
// Three cells of 0.625 inch make one column of 1.875 inch, and four columns span 7.5 inches.
constexpr double kColumnWidth = 1.875;
constexpr double kCellWidth = 0.625;
constexpr double kCellMargin = 0.05;
constexpr int kShade = 5;
constexpr double kTitleAboveSection = 0.25;

// The title and page number of a page; the cursor is left on the first line.
void drawHeading(platform::ReportCanvas& canvas)
{
    canvas.setBold(true);
    canvas.gotoXY(canvas.leftMargin(), canvas.sectionTop() - kTitleAboveSection);
    canvas.print(QLatin1String(kZipReportTitle));
    canvas.setBold(false);
    // "Page n" on the line just below the frame.
    canvas.gotoXY(canvas.leftMargin(), canvas.sectionBottom() + canvas.lineHeight() - canvas.fontDescent());
    canvas.print(QStringLiteral("Page ") + QString::number(canvas.currentPage()));
    canvas.home();
}

// The frame around the section and the lines between its columns, drawn
// when the page's rows are done so that no shaded row covers them.
void drawFrame(platform::ReportCanvas& canvas)
{
    canvas.setPen(Qt::black, platform::PenStyle::Solid, platform::PenWidth::devicePixels(1));
    canvas.setBrush(Qt::white, platform::BrushStyle::Clear);
    canvas.rectangle(canvas.sectionLeft(), canvas.sectionTop(), canvas.sectionRight(), canvas.sectionBottom());
    for (int column = 1; column < kColumns; ++column) {
        // The columns start at sectionLeft + 1.875, 3.75 and 5.625 inches, so the lines are drawn
        // for columns 1 to 3 and column 0 starts at the frame's left edge.
        const double x = canvas.sectionLeft() + column * kColumnWidth;
        canvas.line(x, canvas.sectionTop(), x, canvas.sectionBottom());
    }
}

void setRowCells(platform::ReportCanvas& canvas, int column, bool shaded)
{
    // For column 2 the cells start 3.75, 4.375 and 5.0 inches from the section's left edge.
    const double left = canvas.sectionLeft() + column * kColumnWidth;
    // A shade of 0 leaves the cell unshaded.
    const int shade = shaded ? kShade : 0;
    canvas.clearTabs();
    canvas.addTab({left, kCellWidth, platform::Justify::Left, kCellMargin, platform::kBoxNone, shade});
    canvas.addTab({left + kCellWidth, kCellWidth, platform::Justify::Right, kCellMargin, platform::kBoxNone, shade});
    canvas.addTab({left + 2 * kCellWidth, kCellWidth, platform::Justify::Left, kCellMargin, platform::kBoxNone, shade});
}

void printRows(platform::PrintJob& job, const QStringList& lines, const std::function<bool()>& afterRow)
{
    platform::ReportCanvas& canvas = job.canvas();
    // This draws the heading of the first page only; later pages get theirs from the new-page
    // handler.
    drawHeading(canvas);
    int column = 0;
    int row = 0;
    for (const QString& line : lines) {
        // No line left means the column is full. row restarts at 0, so every column opens with a
        // shaded row.
        if (canvas.linesLeft() < 1) {
            row = 0;
            // When column 3 is full, the increment reaches 4. That page gets its frame before
            // newPage, and the next row goes to column 0.
            if (++column == kColumns) {
                column = 0;
                drawFrame(canvas);
                canvas.newPage();  // the new-page handler draws the heading
            } else {
                // This returns the cursor to the section's first line; setRowCells moves the cells
                // into the new column.
                canvas.home();
            }
        }
        setRowCells(canvas, column, row % 2 == 0);
        canvas.tab();
        // The key is padded to ten characters, so only its first five are shown; "BLANK" and "K1A
        // 0" fit exactly.
        canvas.print(line.left(5));
        canvas.tab();
        // The whole count, however long (a ten-character key precedes it).
        canvas.print(line.mid(10).trimmed());
        canvas.tab();
        canvas.newLine();
        ++row;
        if ((afterRow && !afterRow()) || job.aborted())
            break;
    }
    // This also runs after a break, so the last page always gets its frame.
    drawFrame(canvas);
}

}  // namespace

void setUpZipReportJob(platform::PrintJob& job, const QStringList& lines, std::function<bool()> afterRow)
{
    job.setTitle(QStringLiteral("Quillpost"));
    job.setOrientation(platform::Orientation::Portrait);
    job.setBeforePrint([](platform::PrintJob& report) {
        platform::ReportCanvas& canvas = report.canvas();
        canvas.reset();
        canvas.setMargins(0.5, 1.0, 0.5, 1.0);
        canvas.resetSection();
        canvas.setFont(platform::ReportFont{QStringLiteral("Arial"), 10});
        report.setStatusFormat(QStringLiteral("Printing Page %p\r%0\r%1"));
    });
    // lines is copied into the handler and afterRow is moved into it, so the caller's list need
    // not outlive this call.
    job.setOnPrint([lines, afterRow = std::move(afterRow)](platform::PrintJob& report) {
        printRows(report, lines, afterRow);
    });
    job.setOnNewPage([](platform::PrintJob& report) { drawHeading(report.canvas()); });
}

}  // namespace bulkmail
