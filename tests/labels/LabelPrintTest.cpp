// The record walk of a label job, read back from the page stream: where each
// label lands on the sheet, copies, new pages, counters, separator labels of
// a presort, Stop, and the address table put back afterwards.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "LabelTestSupport.h"
#include "data/AddressFile.h"
#include "data/NewFieldLengths.h"
#include "labels/TLabelPrinter.h"
#include "labels/core/LabelPrinter.h"
#include "layout/Kpclabel.h"
#include "layout/Kpdlabel.h"
#include "layout/LayoutSurface.h"
#include "platform/db/DataTable.h"
#include "platform/print/PageItems.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrintSetup.h"
#include "xbase/Table.h"

namespace {

using labels::LabelPrinter;
using labels::LabelRun;
using labels::LabelSheet;

// One printed label as the page stream shows it.
struct Placed {
    int page;
    QString name;     // the record's last name, or a separator's text
    double x, y;      // where its text starts
    QString counter;  // the counter's value beside it
};

LabelSheet sheet(int across, int down, double midX = 0, double midY = 0)
{
    // A Letter sheet with a 0.25 inch left margin and a 0.5 inch top margin. Without gaps, row 1,
    // column 2 starts at 0.25 + 2 × 2.75 = 5.75 across and 0.5 + 1.0 = 1.5 down.
    LabelSheet s;
    s.across = across;
    s.down = down;
    s.leftMargin = 0.25;
    s.topMargin = 0.5;
    s.horizPitch = 2.75;
    s.vertPitch = 1.0;
    s.midExtraX = midX;
    s.midExtraY = midY;
    s.sheetWidth = 8.5;
    s.sheetDepth = 11;
    s.paperSize = QStringLiteral("LTR");
    return s;
}

class LabelPrintTest : public ::testing::Test {
protected:
    // An address file whose records have these ZIPs; last names R01, R02, ...
    void makeAddresses(const std::vector<std::string>& zips)
    {
        // The table is closed before its file is deleted and recreated, so each case starts with
        // only its own records.
        table_.close();
        const QString path = dir_.filePath(QStringLiteral("ADDR.DBF"));
        QFile::remove(path);
        ASSERT_TRUE(data::CreateAddressFile(path, data::NewFieldLengths()).ok());
        {
            // This inner scope closes the xbase table before OpenDBFTable reopens the same file.
            auto file = xbase::Table::open(QFile::encodeName(path).toStdString());
            int n = 0;
            for (const std::string& zip : zips) {
                file->append();
                // Zero-padded to two digits: record 1 becomes R01. A name thus gives its record
                // number and is never all digits, unlike a counter.
                file->setString(file->fieldIndex("LNAME"), QStringLiteral("R%1").arg(++n, 2, 10, QLatin1Char('0')).toStdString());
                file->setString(file->fieldIndex("ZIP"), zip);
                file->post();
            }
        }
        ASSERT_TRUE(data::OpenDBFTable(path, table_).ok());
        // Hides deleted records from the walk.
        table_.setQuery(QStringLiteral("!ISDEL"));
    }
    void makeAddresses(int count) { makeAddresses(std::vector<std::string>(static_cast<size_t>(count), "12345")); }

    // The layout every label prints: the last name at the top left, a
    // counter below it.
    QString layoutFile()
    {
        layout::LayoutSurface design;
        design.add(labeltest::lastNameObject());
        auto counter = std::make_unique<layout::TKCounterLabel>();
        counter->setName(QStringLiteral("Count"));
        // The counter sits 40 pixels below the name, so on the page it follows the name and
        // placed() attaches it to that label.
        counter->setBounds(0, 40, 60, 18);
        design.add(std::move(counter));
        const QString path = dir_.filePath(QStringLiteral("BIN00001.L"));
        design.SaveObjectsToFile(path);
        return path;
    }

    // Runs the job from the table's first record; the labels in print order.
    std::vector<Placed> print(LabelRun run, const std::function<void(LabelPrinter&)>& between = {})
    {
        surface_.setDataSet(&table_);
        // nullopt means the layout loaded without a problem. The walk then starts at the table's
        // first record.
        EXPECT_EQ(labels::loadLabelLayout(surface_, layoutFile()), std::nullopt);
        surface_.setPrinting(true);
        table_.first();
        LabelPrinter printer(surface_, table_, std::move(run));
        // Wrapped so the caller's callback gets the printer and can stop it between records.
        if (between)
            printer.setBetweenRecords([&] { between(printer); });
        platform::PrintJob job(setup_);
        // Stream output keeps the pages in memory, where placed() reads them back.
        job.setOutput(platform::JobOutput::Stream);
        job.setOnPrint([&](platform::PrintJob& j) { printer.PrintLabels(j); });
        outcome_ = job.execute();
        error_ = job.errorText();
        stream_ = job.takeStream();
        return placed();
    }

    std::vector<Placed> placed() const
    {
        std::vector<Placed> labels;
        if (!stream_)
            return labels;
        static const QRegularExpression number(QStringLiteral("^\\d+$"));
        for (int page = 0; page < stream_->pageCount(); ++page)
            for (const platform::PageItem& item : platform::PageItems(*stream_, page)) {
                if (item.op != platform::PageOp::Text)
                    continue;
                // A text made only of digits is the counter of the label just started. Any other
                // text, a name or a separator, starts a new label, and a counter seen before any
                // label is dropped.
                if (number.match(item.text).hasMatch() && !labels.empty())
                    labels.back().counter = item.text;
                else
                    labels.push_back({page, item.text, item.x, item.y, {}});
            }
        return labels;
    }

    QTemporaryDir dir_;
    platform::DataTable table_;
    layout::LayoutSurface surface_;
    platform::PrintSetup setup_;
    std::shared_ptr<platform::PageStream> stream_;
    platform::JobOutcome outcome_ = platform::JobOutcome::Failed;
    QString error_;
};

// Where a record's name lands relative to its label's corner: the same for
// every label, so positions are compared against the first label's.
constexpr double kTolerance = 1e-6;

struct PlacementCase {
    const char* what;
    LabelSheet sheet;
    int records;
    int copies;
    std::vector<int> unselected;
    // Each label: page, row, column, record number.
    std::vector<std::array<int, 4>> expected;
};

TEST_F(LabelPrintTest, LabelsLandOnTheChosenPositionsOfEachSheet)
{
    // First case: 8 records on 6 positions, so page 1 holds R07 and R08. Third case: 3 positions
    // and 2 copies each, so R02's second copy starts page 1.
    const std::vector<PlacementCase> cases = {
        {"full 3 x 2 sheets, the last one part used, no empty page after it", sheet(3, 2), 8, 1, {},
         {{{0, 0, 0, 1}}, {{0, 0, 1, 2}}, {{0, 0, 2, 3}}, {{0, 1, 0, 4}}, {{0, 1, 1, 5}}, {{0, 1, 2, 6}},
          {{1, 0, 0, 7}}, {{1, 0, 1, 8}}}},
        {"the first two positions of every sheet left empty", sheet(3, 2), 5, 1, {0, 1},
         {{{0, 0, 2, 1}}, {{0, 1, 0, 2}}, {{0, 1, 1, 3}}, {{0, 1, 2, 4}}, {{1, 0, 2, 5}}}},
        {"two labels a record, the second spilling onto the next sheet", sheet(3, 1), 2, 2, {},
         {{{0, 0, 0, 1}}, {{0, 0, 1, 1}}, {{0, 0, 2, 2}}, {{1, 0, 0, 2}}}},
        {"middle gaps move the columns and rows past the middle", sheet(3, 2, 0.25, 0.5), 6, 1, {},
         {{{0, 0, 0, 1}}, {{0, 0, 1, 2}}, {{0, 0, 2, 3}}, {{0, 1, 0, 4}}, {{0, 1, 1, 5}}, {{0, 1, 2, 6}}}},
        {"a one-across sheet: its single column takes the gap", sheet(1, 2, 0.25), 2, 1, {},
         {{{0, 0, 0, 1}}, {{0, 1, 0, 2}}}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        makeAddresses(c.records);
        LabelRun run;
        run.sheet = c.sheet;
        run.copiesPerRecord = c.copies;
        for (int p : c.unselected)
            run.selected[static_cast<size_t>(p)] = false;
        const std::vector<Placed> labels = print(run);
        ASSERT_EQ(outcome_, platform::JobOutcome::Completed) << error_.toStdString();
        ASSERT_EQ(labels.size(), c.expected.size());
        const int lastPage = c.expected.back()[0];
        // The page count is the last expected page plus one, so no empty page follows.
        EXPECT_EQ(stream_->pageCount(), lastPage + 1);
        // The name's offset inside its label, from a label whose corner is known.
        const QPointF firstCorner = c.sheet.labelOrigin(c.expected[0][1], c.expected[0][2]);
        const double dx = labels[0].x - firstCorner.x();
        const double dy = labels[0].y - firstCorner.y();
        for (size_t i = 0; i < labels.size(); ++i) {
            const auto [page, row, column, record] = c.expected[i];
            SCOPED_TRACE(i);
            EXPECT_EQ(labels[i].page, page);
            EXPECT_EQ(labels[i].name, QStringLiteral("R%1").arg(record, 2, 10, QLatin1Char('0')));
            // The corner by hand: margins, pitches, and the gaps past the middle.
            double x = 0.25 + column * 2.75 + (column + 1 > c.sheet.across / 2 ? c.sheet.midExtraX : 0);
            double y = 0.5 + row * 1.0 + (row + 1 > c.sheet.down / 2 ? c.sheet.midExtraY : 0);
            EXPECT_NEAR(labels[i].x - dx, x, kTolerance);
            EXPECT_NEAR(labels[i].y - dy, y, kTolerance);
        }
    }
}

TEST_F(LabelPrintTest, CountersStepOnEveryLabelNotEveryRecord)
{
    makeAddresses(3);
    LabelRun run;
    run.sheet = sheet(3, 10);
    run.copiesPerRecord = 2;
    const std::vector<Placed> labels = print(run);
    // 3 records × 2 copies = 6 labels numbered 1 to 6, so the counter steps on each copy.
    ASSERT_EQ(labels.size(), 6u);
    for (size_t i = 0; i < labels.size(); ++i)
        EXPECT_EQ(labels[i].counter, QString::number(i + 1)) << i;
}

TEST_F(LabelPrintTest, PresortPrintsASeparatorBeforeEachGroupAndItsRecordsInZipOrder)
{
    // R01..R05 in record order; the groups ask for 12345 (a 9-digit ZIP
    // included, after the plain one in ZIP order) first, then 20001 and a
    // ZIP nobody has.
    makeAddresses({"20001", "12345-6789", "30000", "12345", "20001"});
    labels::useZipOrder(table_);
    LabelRun run;
    run.sheet = sheet(3, 2);
    run.copiesPerRecord = 5;  // a presort makes one label a record
    run.presort = std::vector<bulkmail::PresortGroup>{
        {"** 5-digit 12345", {"12345"}},
        {"** Unknown", {"20001", "55555"}},
    };
    const std::vector<Placed> labels = print(run);
    ASSERT_EQ(outcome_, platform::JobOutcome::Completed) << error_.toStdString();
    QStringList names;
    for (const Placed& p : labels)
        names << p.name;
    // R03 (30000) is in no group and is not printed, and 55555 adds no record. Six labels fill the
    // six positions of one page.
    EXPECT_EQ(names, (QStringList{"** 5-digit 12345", "R04", "R02", "** Unknown", "R01", "R05"}));
    EXPECT_EQ(stream_->pageCount(), 1);
    // The separator's text: Arial 8 at (x + 0.15, y + pitch / 3) of its place.
    const auto items = platform::PageItems(*stream_, 0);
    const auto separator = std::find_if(items.begin(), items.end(),
                                        [](const platform::PageItem& i) { return i.text == "** Unknown"; });
    ASSERT_NE(separator, items.end());
    EXPECT_EQ(separator->font.name, QStringLiteral("Arial"));
    EXPECT_EQ(separator->font.size, 8.0);
    EXPECT_NEAR(separator->x, 0.25 + 0.15, kTolerance);
    EXPECT_NEAR(separator->y, 1.5 + 1.0 / 3, kTolerance);
    EXPECT_TRUE(separator->clipped);
    EXPECT_NEAR(separator->x2, 0.25 + 2.75, kTolerance);
}

TEST_F(LabelPrintTest, StopEndsTheWalkBeforeTheNextLabel)
{
    makeAddresses(10);
    LabelRun run;
    run.sheet = sheet(3, 10);
    run.copiesPerRecord = 3;
    int records = 0;
    // Stop comes on the callback's second call. Six labels means two records of three copies each,
    // so the third record is never started.
    const auto labels = print(run, [&](LabelPrinter& printer) {
        if (++records == 2)
            printer.stop();
    });
    EXPECT_EQ(labels.size(), 6u);
}

TEST_F(LabelPrintTest, ASheetWithNoChosenPositionFailsTheJobInsteadOfLoopingForever)
{
    makeAddresses(2);
    LabelRun run;
    run.sheet = sheet(2, 1);
    run.selected[0] = run.selected[1] = false;
    run.selected[2] = true;  // beyond the sheet: does not count
    // No position on the sheet could ever take a label, so the job fails with this message and no
    // labels.
    EXPECT_TRUE(print(run).empty());
    EXPECT_EQ(outcome_, platform::JobOutcome::Failed);
    EXPECT_EQ(error_, QStringLiteral("You must select at least one card to print"));
}

TEST(LabelSheetTest, SheetsWithoutPositionsOrWithMoreThanTheChoiceHoldsAreRefused)
{
    // Zero across, zero down, or 10 × 21 = 210 positions (over 200) are refused. 10 × 20 = 200 and
    // 1 × 1 pass.
    EXPECT_NE(labels::sheetPrintProblem(sheet(0, 10)), std::nullopt);
    EXPECT_NE(labels::sheetPrintProblem(sheet(3, 0)), std::nullopt);
    EXPECT_NE(labels::sheetPrintProblem(sheet(10, 21)), std::nullopt);
    EXPECT_EQ(labels::sheetPrintProblem(sheet(10, 20)), std::nullopt);
    EXPECT_EQ(labels::sheetPrintProblem(sheet(1, 1)), std::nullopt);
}

TEST_F(LabelPrintTest, AMissingOrDamagedLayoutIsToldAndLoadsNothing)
{
    layout::LayoutSurface surface;
    EXPECT_EQ(labels::loadLabelLayout(surface, dir_.filePath(QStringLiteral("NONE.L"))),
              QStringLiteral("Label definition file has been removed from the sysdata directory"));
    // A file that exists but holds garbage also returns a message, which must not be empty, and
    // loads no objects.
    const QString damaged = dir_.filePath(QStringLiteral("BAD.L"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a layout at all");
    file.close();
    const auto problem = labels::loadLabelLayout(surface, damaged);
    ASSERT_NE(problem, std::nullopt);
    EXPECT_FALSE(problem->isEmpty());
    EXPECT_EQ(surface.count(), 0);
}

TEST_F(LabelPrintTest, TheRecordChoicesNarrowTheTableAndTheKeeperPutsItBack)
{
    makeAddresses({"1", "2", "3", "4"});
    table_.setQuery(QStringLiteral("ZIP > \"1\""));  // the user's filter: records 2..4
    // Record 3 is current and inside the filter.
    table_.goTo(3);
    const QString query = table_.query();
    const int order = table_.engine()->order();
    struct Case {
        labels::RecordChoice choice;
        uint32_t current;
        bool fromCurrent;
        bool inRange;
        std::vector<uint32_t> records;
    };
    // All ignores the user's filter, and Filter keeps it. With fromCurrent the walk starts at
    // current record 3, but record 1 lies outside the filter, so chooseRecords returns false and
    // walks the whole filter. Current gives record 3 alone.
    const std::vector<Case> cases = {
        {labels::RecordChoice::All, 3, false, true, {1, 2, 3, 4}},
        {labels::RecordChoice::Filter, 3, false, true, {2, 3, 4}},
        {labels::RecordChoice::Filter, 3, true, true, {3, 4}},
        {labels::RecordChoice::Filter, 1, true, false, {2, 3, 4}},
        {labels::RecordChoice::Current, 3, false, true, {3}},
    };
    for (const Case& c : cases) {
        {
            labels::TableKeeper keep(table_);
            EXPECT_EQ(labels::chooseRecords(table_, c.choice, c.current, c.fromCurrent), c.inRange);
            std::vector<uint32_t> seen;
            // Walks from wherever chooseRecords left the table, ending when eof is reached or next
            // fails.
            while (!table_.eof()) {
                seen.push_back(table_.recNo());
                if (!table_.next())
                    break;
            }
            EXPECT_EQ(seen, c.records);
            // Changing the order inside the keeper's scope shows that the keeper puts the order
            // back too.
            labels::useZipOrder(table_);
        }
        // After each scope the filter, the order and record 3 are all back.
        EXPECT_EQ(table_.query(), query);
        EXPECT_EQ(table_.engine()->order(), order);
        EXPECT_EQ(table_.recNo(), 3u);
    }
    // Also when the job between fails.
    try {
        // The keeper's destructor runs while the exception unwinds, so the table is restored even
        // when the job throws.
        labels::TableKeeper keep(table_);
        labels::chooseRecords(table_, labels::RecordChoice::All, 3, false);
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(table_.query(), query);
    EXPECT_EQ(table_.recNo(), 3u);
}

}  // namespace

// ---- The status window ----


namespace {

TEST_F(LabelPrintTest, TheStatusWindowTellsHowTheRunEndedAndKeepsPagesOnlyOfARunThatDidNotFail)
{
    struct Case {
        const char* what;
        bool failing;  // a sheet with no chosen position: the walk throws
        bool stop;     // Stop pressed after the first record
        QString status;
        bool pages;
    };
    const Case cases[] = {
        {"failed", true, false,
         QStringLiteral("Label Preview Failed!\r\nYou must select at least one card to print"), false},
        {"stopped", false, true, QStringLiteral("Preview Stopped at page 1!"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        makeAddresses(5);
        surface_.setDataSet(&table_);
        ASSERT_EQ(labels::loadLabelLayout(surface_, layoutFile()), std::nullopt);
        table_.first();
        LabelRun run;
        run.sheet = sheet(3, 10);
        if (c.failing)
            std::fill(run.selected.begin(), run.selected.end(), false);
        LabelPrinter printer(surface_, table_, run);
        labels::TLabelPrinter window(printer, false);
        QString shown;
        if (c.stop)  // as the window's Stop does
            printer.setBetweenRecords([&] { printer.stop(); });
        // exec() blocks, and this single shot fires inside its loop after 200 ms. It reads the
        // status and presses the button, whose caption reads "Ok".
        QTimer::singleShot(200, &window, [&] {
            shown = window.statusText();
            window.findChild<QPushButton*>(QStringLiteral("CancelButton"))->click();  // "Ok"
        });
        window.exec();
        EXPECT_EQ(shown, c.status);
        EXPECT_EQ(window.findChild<QPushButton*>(QStringLiteral("CancelButton"))->text(), QStringLiteral("Ok"));
        // A failed run leaves no stream; a stopped run keeps the pages printed before Stop.
        EXPECT_EQ(window.takeStream() != nullptr, c.pages);
    }
}

}  // namespace
