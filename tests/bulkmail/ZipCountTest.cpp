// The ZIP code count on real address files, its report lines, and the
// report page as the page stream records it.
#include <QLocale>

#include <cmath>

#include "BulkMailTestSupport.h"
#include "bulkmail/core/ZipCount.h"
#include "bulkmail/core/ZipReport.h"
#include "platform/print/PageItems.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrinterService.h"
#include "platform/print/ScriptedPrinterService.h"

using namespace bulkmail;

namespace {

// US English locale used by every ZIP count check here, so grouped counts come out with commas, as
// in "1,234" in the expected report lines.
const QLocale kUnitedStates(QLocale::English, QLocale::UnitedStates);

// Counts every record of the table with an empty progress callback, checks that the run was
// neither cancelled nor failed, and gives the report lines formatted for US English.
QStringList countLines(xbase::Table& table)
{
    const ZipCountRun run = countZipCodes(table, {});
    EXPECT_FALSE(run.cancelled);
    EXPECT_FALSE(run.failure);
    return zipReportLines(run.counts, kUnitedStates);
}

// Page coordinates are in inches and come from sums such as 0.5 + 1.875 * i, which need not be
// exact in binary, so they are compared within 1e-6.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-6;
}

}  // namespace

using ZipCountFile = ZipFileTest;

// Each case gives the file's ZIP values with how many records hold each, and the report lines
// expected. In the first case "12345", "12345-6789" and "12345 " all count as 12345, giving 3;
// valid lines are sorted, so 02101 comes first. Each code is padded to 10 characters before its
// count.
TEST_F(ZipCountFile, CountsEachCodeIntoItsReportLine)
{
    // Each case holds its trace label, the ZIP values with their record counts, and the report
    // lines expected.
    const struct {
        const char* name;
        ZipDistribution zips;
        QStringList lines;
    } cases[] = {
        {"a ZIP+4 and a ZIP with a blank after it count as the ZIP5",
         {{"12345", 1}, {"12345-6789", 1}, {"12345 ", 1}, {"02101", 2}},
         {"02101     2", "12345     3", "", ""}},
        {"short and foreign codes come after two empty lines, then the blank ones",
         {{"", 2}, {"K1A 0B1", 1}, {"1234", 3}, {"90210", 1}, {" 1234", 1}, {"0", 1}},
         {"90210     1", "", "", " 1234     1", "0         1", "1234      3", "K1A 0     1", "BLANK     2"}},
        {"an address file without records", {}, {"", ""}},
        {"thousands", {{"60601", 1234}}, {"60601     1,234", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(countLines(makeFile(c.zips)), c.lines);
    }
}

// Only the first list's two 12345 records are counted. The second list's three 12345 records and
// its blank one are not, so no BLANK line is printed.
TEST_F(ZipCountFile, CountsOnlyTheRecordsOfTheTablesView)
{
    xbase::Table& table = makeFile({{"12345", 2}}, {{"12345", 3}, {"", 1}});
    EXPECT_EQ(countLines(table), (QStringList{"12345     2", "", ""}));
}

// The callback gets each record number and asks to stop by returning true, here at record 3.
// lastSeen staying at 3 shows that no later record is read, and the empty valid map shows that a
// partial count is thrown away.
TEST_F(ZipCountFile, CancelStopsAtOnceAndGivesNoCounts)
{
    xbase::Table& table = makeFile({{"12345", 30}});
    uint32_t lastSeen = 0;
    const ZipCountRun run = countZipCodes(table, [&](uint32_t recno, int) {
        lastSeen = recno;
        return recno == 3;
    });
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(lastSeen, 3u);
    EXPECT_TRUE(run.counts.valid.empty());
}

// The counts are built from the valid codes, the invalid ones and the blank count. "TOO LONG KEY"
// is cut to 10 characters, so its count follows with no gap: "TOO LONG K7". German groups with
// dots, and the C locale still groups with commas.
TEST(ZipReportLines, FormatCountsWithTheLocalesGroupSeparator)
{
    const ZipCounts counts{{{"12345", 1234567}}, {{"TOO LONG KEY", 7}}, 1000};
    EXPECT_EQ(zipReportLines(counts, kUnitedStates),
              (QStringList{"12345     1,234,567", "", "", "TOO LONG K7", "BLANK     1,000"}));
    EXPECT_EQ(zipReportLines(counts, QLocale(QLocale::German, QLocale::Germany)).first(), "12345     1.234.567");
    EXPECT_EQ(zipReportLines(counts, QLocale::c()).first(), "12345     1,234,567");
}

// Each report-page test runs against a scripted printer service holding a single default printer,
// "Office", with Letter paper (8.5 x 11 inches) and an "Auto" bin.
class ZipReportPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::PrinterInfo printer;
        printer.name = QStringLiteral("Office");
        printer.papers = {{QStringLiteral("Letter"), 1, QSizeF(8.5, 11)}};
        printer.bins = {QStringLiteral("Auto")};
        printers_.addPrinter(printer);
        printers_.setDefaultPrinter(printer.name);
        platform::PrinterService::setCurrent(&printers_);
    }
    // Clears the current printer service so that it no longer points at printers_ once the fixture
    // is gone.
    void TearDown() override { platform::PrinterService::setCurrent(nullptr); }

    // Prints the report lines to a page stream rather than a printer, with an optional afterRow
    // callback. A job that does not complete fails the test and shows its error text. The recorded
    // stream is returned for inspection.
    std::shared_ptr<platform::PageStream> record(const QStringList& lines, std::function<bool()> afterRow = {})
    {
        platform::PrintJob job(setup_);
        job.setOutput(platform::JobOutput::Stream);
        setUpZipReportJob(job, lines, std::move(afterRow));
        EXPECT_EQ(job.execute(), platform::JobOutcome::Completed) << job.errorText().toStdString();
        return job.takeStream();
    }

    platform::ScriptedPrinterService printers_;
    platform::PrintSetup setup_;
};

TEST_F(ZipReportPage, DrawsTheFramedFourColumnPageWithShadedRows)
{
    // 54 rows fit a column (9 inches of 1/6-inch lines): four columns, then
    // one row on a second page.
    QStringList lines;
    // Builds 217 lines: codes 10000 and up, zero-padded to five digits and left-justified to 10,
    // each with the count 7. That is 4 x 54 rows to fill page 1, plus one row for page 2.
    for (int i = 0; i < 4 * 54 + 1; ++i)
        lines.append(QStringLiteral("%1").arg(10000 + i, 5, 10, QLatin1Char('0')).leftJustified(10) + QStringLiteral("7"));
    // The second row gets a seven-character count, to show that the count is drawn whole.
    lines[1] = QStringLiteral("12345     1,234,567");
    const auto stream = record(lines);
    ASSERT_EQ(stream->pageCount(), 2);

    for (int page = 0; page < 2; ++page) {
        SCOPED_TRACE(page + 1);
        const std::vector<platform::PageItem> items = platform::PageItems(*stream, page);
        int framed = 0;
        // Becomes false if any fill follows the frame in drawing order, because a shade drawn
        // later would cover the frame.
        bool framedOverShades = true;  // no shaded row covers the frame
        std::vector<double> dividers;
        bool title = false;
        bool pageNumber = false;
        for (const platform::PageItem& item : items) {
            if (item.op == platform::PageOp::Fill && framed > 0)
                framedOverShades = false;
            // The frame is the single clear-brush rectangle from (0.5, 1.0) to (8.0, 10.0).
            if (item.op == platform::PageOp::Rectangle && near(item.x1, 0.5) && near(item.y1, 1.0) && near(item.x2, 8.0)
                && near(item.y2, 10.0) && item.brush.style == platform::BrushStyle::Clear)
                ++framed;
            // Vertical lines that span the frame's full height are column dividers, so their x
            // positions are kept.
            if (item.op == platform::PageOp::Line && near(item.y1, 1.0) && near(item.y2, 10.0))
                dividers.push_back(item.x1);
            if (item.op == platform::PageOp::Text && item.text == "Zip Code Count Report") {
                title = item.font.bold && near(item.x, 0.5) && near(item.y, 0.75);
            }
            if (item.op == platform::PageOp::Text && item.text == QStringLiteral("Page %1").arg(page + 1))
                pageNumber = near(item.x, 0.5) && item.y > 10.0 && item.y < 10.5 && !item.font.bold;
        }
        EXPECT_EQ(framed, 1);
        EXPECT_TRUE(framedOverShades);
        EXPECT_EQ(dividers.size(), 3u);
        for (size_t i = 0; i < dividers.size() && i < 3; ++i)
            EXPECT_TRUE(near(dividers[i], 0.5 + 1.875 * static_cast<double>(i + 1))) << dividers[i];
        EXPECT_TRUE(title);
        EXPECT_TRUE(pageNumber);
    }

    // The rows of page 1: codes left in the first cell, counts right in the
    // second, in column order; odd rows of each column shaded 5 %.
    std::vector<platform::PageItem> codes;
    std::vector<platform::PageItem> counts;
    std::vector<platform::PageItem> shades;
    // On page 1, fills are the row shades. Clipped texts are the cells: left-aligned ones are
    // codes, and every other alignment counts as a count.
    for (const platform::PageItem& item : platform::PageItems(*stream, 0)) {
        if (item.op == platform::PageOp::Fill)
            shades.push_back(item);
        if (item.op == platform::PageOp::Text && item.clipped)
            (item.align == platform::Justify::Left ? codes : counts).push_back(item);
    }
    ASSERT_EQ(codes.size(), 4u * 54);
    ASSERT_EQ(counts.size(), 4u * 54);
    EXPECT_EQ(codes[0].text, "10000");
    EXPECT_EQ(counts[1].text, "1,234,567");  // the whole count, however long
    for (int column = 0; column < 4; ++column) {
        // For column 2, left = 0.5 + 3.75 = 4.25. The code cell is 4.25 to 4.875, and the count
        // cell is 4.875 to 5.5.
        const double left = 0.5 + 1.875 * column;
        const platform::PageItem& first = codes[static_cast<size_t>(column * 54)];
        EXPECT_TRUE(near(first.x1, left) && near(first.x2, left + 0.625)) << column;
        const platform::PageItem& count = counts[static_cast<size_t>(column * 54)];
        EXPECT_TRUE(near(count.x1, left + 0.625) && near(count.x2, left + 1.25)) << column;
        // The first row begins at the frame's top, within one 1/6-inch line, and row 54 ends no
        // lower than the frame's bottom.
        EXPECT_TRUE(first.y1 >= 1.0 - 1e-6 && first.y1 < 1.0 + 1.0 / 6) << first.y1;
        EXPECT_TRUE(codes[static_cast<size_t>(column * 54 + 53)].y2 <= 10.0 + 1e-6);
    }
    // Three cells of each shaded row: 27 rows a column.
    ASSERT_EQ(shades.size(), 4u * 27 * 3);
    // 242 is 95 % of 255, rounded: the 5 % shade.
    EXPECT_EQ(shades[0].fill, QColor(242, 242, 242));
    EXPECT_TRUE(near(shades[0].x1, 0.5) && near(shades[2].x2, 0.5 + 1.875));
    // Shaded rows lie two lines (2/6 inch) apart, with one plain row between them.
    EXPECT_TRUE(near(shades[3].y1, shades[0].y1 + 2.0 / 6));
    // Index 81 is the first shade of column 2, which starts level with column 1's first shade.
    EXPECT_TRUE(near(shades[27 * 3].y1, shades[0].y1));  // the count starts again in the next column
}

TEST_F(ZipReportPage, StopsAfterTheRowWhenAsked)
{
    int rows = 0;
    // afterRow runs after each row, and the run stops when it returns false. ++rows reaches 10 on
    // the tenth call, and 10 < 10 is false, so of the 300 lines only 10 are drawn, all on one
    // page.
    const auto stream = record(QStringList(300, QStringLiteral("12345     1")), [&] { return ++rows < 10; });
    ASSERT_EQ(stream->pageCount(), 1);
    int texts = 0;
    for (const platform::PageItem& item : platform::PageItems(*stream, 0))
        texts += item.op == platform::PageOp::Text && item.text == "12345";
    EXPECT_EQ(texts, 10);
}
