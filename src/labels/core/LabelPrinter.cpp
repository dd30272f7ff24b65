/*
 * Label-sheet printing support. readSheet takes a sheet's geometry from a catalogue record,
 * sheetPrintProblem and setUpLabelPaper check it and set the job's paper, and TableKeeper puts the
 * address table back as it was when it goes out of scope. chooseRecords and useZipOrder set the
 * table's query, order and starting record. LabelPrinter then walks the records, printing the
 * layout surface at successive selected sheet positions. Its row_ and column_ fields are a cursor
 * on the sheet that nextPlace advances, starting a new page each time the sheet is used up.
 */
#include "labels/core/LabelPrinter.h"

#include "layout/KGraphc.h"
#include "layout/LayoutSurface.h"
#include "platform/db/DataTable.h"
#include "platform/print/PrintJob.h"
#include "platform/print/PrinterService.h"
#include "platform/system/ExceptionText.h"
#include "xbase/Error.h"
#include "xbase/Table.h"

#include <QFileInfo>

#include <cmath>

namespace labels {

namespace {

const QString kLayoutRemoved = QStringLiteral("Label definition file has been removed from the sysdata directory");

// A missing field or a non-finite value reads as 0, so a bad catalogue entry gives zero sizes
// rather than NaN.
double number(const xbase::Table& table, const char* name)
{
    const int index = table.fieldIndex(name);
    if (index < 0)
        return 0;
    const double value = table.getNumber(index);
    return std::isfinite(value) ? value : 0;
}

QString text(const xbase::Table& table, const char* name)
{
    const int index = table.fieldIndex(name);
    // Returns the field's text decoded as Latin-1 and trimmed, or an empty string when the field
    // is missing.
    return index < 0 ? QString() : QString::fromLatin1(table.getString(index)).trimmed();
}

// Pen, brush and font every label starts from: black outline 1/100 inch,
// no fill, Arial 8.
void resetCanvas(platform::ReportCanvas& canvas)
{
    canvas.setBrush(Qt::black, platform::BrushStyle::Clear);
    canvas.setPen(Qt::black, platform::PenStyle::Solid, platform::PenWidth::Hundredths(1), platform::PenMode::Copy);
    platform::ReportFont font;
    font.name = QStringLiteral("Arial");
    font.size = 8;
    canvas.setFont(font);
}

double twoDecimals(double value)
{
    // Rounds to hundredths: 11.694 becomes 11.69 and 8.4999 becomes 8.5.
    return std::round(value * 100) / 100;
}

}  // namespace

QPointF LabelSheet::labelOrigin(int row, int column) const
{
    double x = column * horizPitch + leftMargin;
    double y = row * vertPitch + topMargin;
    // column + 1 > across / 2 is the same test as positionRect's column >= across / 2. With across
    // 2, only column 1 gets midExtraX.
    if (column + 1 > across / 2 && midExtraX > 0)
        x += midExtraX;
    if (row + 1 > down / 2 && midExtraY > 0)
        y += midExtraY;
    return {x, y};
}

LabelSheet readSheet(const xbase::Table& table)
{
    LabelSheet sheet;
    sheet.labelHeight = number(table, "LBLHEIGHT");
    sheet.labelWidth = number(table, "LBLWIDTH");
    // The count is clamped to 0..1000 before rounding, so a negative value becomes 0 and a huge
    // one is capped before the conversion to int.
    sheet.across = static_cast<int>(std::lround(std::clamp(number(table, "NBRACROSS"), 0.0, 1000.0)));
    sheet.down = static_cast<int>(std::lround(std::clamp(number(table, "NBRDOWN"), 0.0, 1000.0)));
    sheet.topMargin = number(table, "TOPMARG");
    sheet.leftMargin = number(table, "LEFTMARG");
    sheet.horizPitch = number(table, "HORIZPITCH");
    sheet.vertPitch = number(table, "VERTPITCH");
    sheet.sheetWidth = number(table, "SHEETWIDTH");
    sheet.sheetDepth = number(table, "SHEETDEPTH");
    sheet.midExtraX = number(table, "MIDEXTRAX");
    sheet.midExtraY = number(table, "MIDEXTRAY");
    // The paper code is upper-cased here, so setUpLabelPaper can compare it with exact upper-case
    // codes.
    sheet.paperSize = text(table, "PAPERSIZE").toUpper();
    return sheet;
}

std::optional<QString> sheetPrintProblem(const LabelSheet& sheet)
{
    // PrintLabels divides by across and takes positions() - 1, so both counts must be at least 1
    // before it runs.
    if (sheet.across < 1 || sheet.down < 1)
        return QStringLiteral("This label sheet has no label positions: it needs at least one label across and down.");
    // Selection vectors hold kSheetPositions entries, and nextPlace indexes them up to positions()
    // - 1.
    if (sheet.positions() > kSheetPositions)
        return QStringLiteral("This label sheet has %1 labels; at most %2 labels a sheet can be printed.")
            .arg(sheet.positions())
            .arg(kSheetPositions);
    return std::nullopt;
}

std::optional<QString> loadLabelLayout(layout::LayoutSurface& surface, const QString& path)
{
    // The surface is cleared first, so a missing or failing file leaves it with no objects.
    surface.ClearObjects();
    if (!QFileInfo(path).isFile())
        return kLayoutRemoved;
    // An exception thrown while loading is returned as its message instead of propagating.
    return platform::failureOf([&] { surface.LoadObjectsFromFile(path); });
}

// ---- The table ----

TableKeeper::TableKeeper(platform::DataTable& table)
    : table_(table), recno_(table.recNo()), query_(table.query()), order_(table.engine()->order()),
      exact_(table.engine()->exact())
{
}

// The record is restored last, because resetting the query and order moves the cursor. A saved
// record number of 0 means there was no record to return to.
TableKeeper::~TableKeeper()
{
    // Nothing may escape a destructor: each step is tried on its own.
    platform::failureOf([&] {
        if (table_.isEditing())
            table_.cancel();
    });
    platform::failureOf([&] { table_.setQuery(query_); });
    platform::failureOf([&] {
        table_.engine()->setOrder(order_);
        table_.engine()->setExact(exact_);
        table_.resyncCursor();
    });
    if (recno_ > 0)
        platform::failureOf([&] { table_.goTo(recno_); });
}

bool chooseRecords(platform::DataTable& table, RecordChoice choice, uint32_t current, bool startFromCurrent)
{
    switch (choice) {
    case RecordChoice::All:
        // Selects every record not marked deleted.
        table.setQuery(QStringLiteral("NOT ISDEL"));
        break;
    case RecordChoice::Current:
        // Selects the single record by number; for example, current 42 gives "Recno()=42".
        table.setQuery(QStringLiteral("Recno()=") + QString::number(current));
        break;
    // Filter keeps whatever query the table already has.
    case RecordChoice::Filter:
        break;
    }
    // Returns false when the current record is not reachable under the new query; the walk then
    // starts from the first record instead.
    if (startFromCurrent && current > 0) {
        if (table.goTo(current) && table.recNo() == current)
            return true;
        table.first();
        return false;
    }
    table.first();
    return true;
}

void useZipOrder(platform::DataTable& table)
{
    // Exact matching is turned off and the table put in ZIP order, so walkPresort's seek on a
    // five-digit code can land on a longer ZIP value. The cursor is then resynced to the engine.
    table.engine()->setExact(false);
    table.engine()->setOrder("ZIP");
    table.resyncCursor();
}

std::optional<QString> setUpLabelPaper(platform::PrintJob& job, const LabelSheet& sheet)
{
    const QString paper = sheet.paperSize;
    // Landscape codes swap the sheet's sides. For example, LTRL with a width of 11 and a depth of
    // 8.5 asks for 8.5 wide by 11 high.
    const bool landscape = paper == QLatin1String("LTRL") || paper == QLatin1String("A4L") || paper == QLatin1String("USERL");
    const double pw = twoDecimals(landscape ? sheet.sheetDepth : sheet.sheetWidth);
    const double ph = twoDecimals(landscape ? sheet.sheetWidth : sheet.sheetDepth);
    // Cleared only for a printer whose name contains HPFDJ on a non-standard paper; no custom size
    // is set for it, and the message below is always returned.
    bool checkable = true;
    if (paper == QLatin1String("LTR") || paper == QLatin1String("LTRL"))
        job.setPaper(1);
    else if (paper == QLatin1String("A4") || paper == QLatin1String("A4L"))
        job.setPaper(9);
    else if (paper == QLatin1String("A5"))
        job.setPaper(11);
    else if (job.setup().printerName().toUpper().contains(QLatin1String("HPFDJ")))
        checkable = false;
    else
        job.setCustomPaper(pw, ph);
    job.setOrientation(landscape ? platform::Orientation::Landscape : platform::Orientation::Portrait);

    if (checkable) {
        // The setup's page is turned back upright and compared with the request to within 5
        // hundredths of an inch. For example, 8.54 against 8.5 passes, while 8.56 fails.
        const double w = twoDecimals(job.setup().pageWidth());
        const double h = twoDecimals(job.setup().pageHeight());
        const double upright[2] = {landscape ? h : w, landscape ? w : h};
        const auto near = [](double a, double b) { return std::abs(a * 100 - b * 100) <= 5.0 + 1e-6; };
        if (near(upright[0], pw) && near(upright[1], ph))
            return std::nullopt;
    }
    // Returned whenever the size is not confirmed; the text asks the user whether to print anyway.
    return QStringLiteral("Unable to confirm that the paper size was set to\r\n\r\n") + QString::number(pw, 'f', 2) +
           QStringLiteral("\" by ") + QString::number(ph, 'f', 2) +
           QStringLiteral("\"\r\n\r\n(you may have the wrong printer selected)\r\n\r\nWould you like to try printing anyways?");
}

// ---- The walk ----

LabelPrinter::LabelPrinter(layout::LayoutSurface& surface, platform::DataTable& table, LabelRun run)
    : surface_(surface), table_(table), run_(std::move(run))
{
    // Copies are held between 1 and the maximum, a presorted run always makes one, and positions
    // that were not given are padded as off.
    run_.copiesPerRecord = std::clamp(run_.copiesPerRecord, 1, kMaxCopiesPerRecord);
    if (run_.presort)
        run_.copiesPerRecord = 1;
    run_.selected.resize(kSheetPositions, false);
}

bool LabelPrinter::running(const platform::PrintJob& job) const
{
    return !stopRequested_ && !job.aborted();
}

// The next chosen place of the sheet, starting a new page when the sheet is
// used up.
QPointF LabelPrinter::nextPlace(platform::PrintJob& job)
{
    const LabelSheet& sheet = run_.sheet;
    for (;;) {
        // column_ + 2 <= across means another column exists. With across 3, column 2 wraps to
        // column 0 of the next row, and passing the last row starts a new page at row 0.
        // Unselected positions are skipped by looping.
        if (column_ + 2 <= sheet.across) {
            ++column_;
        } else {
            ++row_;
            column_ = 0;
            if (row_ + 1 > sheet.down) {
                job.canvas().newPage();
                row_ = 0;
            }
        }
        if (run_.selected[static_cast<std::size_t>(row_ * sheet.across + column_)])
            return sheet.labelOrigin(row_, column_);
    }
}

void LabelPrinter::printRecord(platform::PrintJob& job)
{
    // Each copy takes its own position. The data is refreshed before printing, and each object's
    // counter is advanced once per label printed.
    for (int copy = 0; copy < run_.copiesPerRecord && running(job); ++copy) {
        const QPointF at = nextPlace(job);
        surface_.RefreshData();
        surface_.PrintObjects(job.canvas(), at.x(), at.y());
        for (int i = 0; i < surface_.count(); ++i)
            surface_.object(i)->AdvanceCounter();
        ++labels_;
    }
    // records_ counts the record even when a stop cuts its copies short. The between-records
    // callback runs after each record when one is set.
    ++records_;
    if (betweenRecords_)
        betweenRecords_();
}

void LabelPrinter::printSeparator(platform::PrintJob& job, const QString& header)
{
    // A separator takes a position like a label, and counts as a label but not as a record.
    const QPointF at = nextPlace(job);
    const LabelSheet& sheet = run_.sheet;
    platform::ReportCanvas& canvas = job.canvas();
    // The canvas is reset first, so the header uses Arial 8 whatever the layout left set. The text
    // starts 0.15 inch in and a third of the pitch down, clipped to one pitch cell.
    resetCanvas(canvas);
    const QRectF clip(at, QSizeF(sheet.horizPitch, sheet.vertPitch));
    canvas.textRect(clip, at.x() + 0.15, at.y() + sheet.vertPitch / 3, header);
    ++labels_;
    if (betweenRecords_)
        betweenRecords_();
}

void LabelPrinter::walkRecords(platform::PrintJob& job)
{
    while (!table_.eof() && running(job)) {
        printRecord(job);
        // A failing next() ends the walk, as reaching eof does.
        if (!table_.next())
            break;
    }
}

void LabelPrinter::walkPresort(platform::PrintJob& job)
{
    xbase::Table& engine = *table_.engine();
    const int zipField = engine.fieldIndex("ZIP");
    if (zipField < 0)
        throw xbase::Error(xbase::ErrorKind::InvalidArgument, "the address file has no ZIP field");
    // Groups are printed in their given order, each preceded by a separator label carrying its
    // header.
    for (const bulkmail::PresortGroup& group : *run_.presort) {
        if (!running(job))
            return;
        printSeparator(job, QString::fromLatin1(group.header));
        for (const std::string& zip : group.zips) {
            if (!running(job))
                return;
            // A ZIP code with no matching record is skipped. After a hit, the table's cursor is
            // resynced to the engine's position.
            if (!engine.seek(zip))
                continue;
            table_.resyncCursor();
            // Records are printed while the first five characters of their ZIP equal the group's
            // code, which relies on the engine's order keeping equal ZIPs together.
            while (!table_.eof() && running(job) && engine.getString(zipField).substr(0, 5) == zip) {
                printRecord(job);
                if (!table_.next())
                    break;
            }
        }
    }
}

void LabelPrinter::PrintLabels(platform::PrintJob& job)
{
    if (const auto problem = sheetPrintProblem(run_.sheet))
        throw xbase::Error(xbase::ErrorKind::InvalidArgument, problem->toStdString());
    const auto first = run_.selected.begin();
    if (std::find(first, first + run_.sheet.positions(), true) == first + run_.sheet.positions())
        throw xbase::Error(xbase::ErrorKind::InvalidArgument, "You must select at least one card to print");
    // column_ is set one before the start position so that the first nextPlace call lands on it.
    // For example, with across 3 and start 4: column_ = 0, row_ = 1, and the first label goes at
    // column 1, row 1.
    const int start = std::clamp(run_.startPosition, 0, run_.sheet.positions() - 1);
    column_ = start % run_.sheet.across - 1;
    row_ = start / run_.sheet.across;
    resetCanvas(job.canvas());
    // The table's controls stay disabled during the walk; Enable's destructor turns them back on
    // however the walk ends, including by exception.
    table_.disableControls();
    struct Enable {
        platform::DataTable& table;
        ~Enable() { table.enableControls(); }
    } enable{table_};
    if (run_.presort)
        walkPresort(job);
    else
        walkRecords(job);
}

}  // namespace labels
