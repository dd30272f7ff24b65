#pragma once
// LabelPrinter: the record walk of a label job, window-free so that the label
// window and qpbatch print the same pages.
//
// The layout is loaded once onto an invisible surface bound to the address
// table; for every record the surface shows the record (RefreshData) and
// prints its objects (PrintObjects) at the inch position of the next chosen
// place of the sheet, as many times as labels are asked for each record;
// counters step after every label. With presort groups the records are
// walked group by group in ZIP order, each group opened by a separator label
// carrying its header. A new page starts only when another label is due.
//
//     labels::TableKeeper keep(table);               // query, order, record back afterwards
//     labels::LabelPrinter printer(surface, table, run);
//     job.setOnPrint([&](platform::PrintJob& j) { printer.PrintLabels(j); });
//     job.execute();
//
// The surface and the table are not owned and must outlive the printer.
#include "bulkmail/core/Presort.h"

#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace layout {
class LayoutSurface;
}
namespace platform {
class DataTable;
class PrintJob;
}
namespace xbase {
class Table;
}

namespace labels {

// The most labels one sheet may have; the position choice holds this many.
inline constexpr int kSheetPositions = 200;
inline constexpr int kMaxCopiesPerRecord = 99;

// The geometry of a label sheet as printing reads it: a LABEL.DBF or
// LBLTPL.DBF row, lengths as doubles in inches.
struct LabelSheet {
    double labelHeight = 0;
    double labelWidth = 0;
    int across = 0;
    int down = 0;
    double topMargin = 0;
    double leftMargin = 0;
    double horizPitch = 0;
    double vertPitch = 0;
    double sheetWidth = 0;
    double sheetDepth = 0;
    double midExtraX = 0;
    double midExtraY = 0;
    QString paperSize;  // "LTR", "LTRL", "A4", "A4L", "A5", "USERP", "USERL"

    int positions() const { return across * down; }
    // The top-left corner, in inches from the paper's top-left corner, of
    // the label in row r and column c (from 0): the columns right of the
    // sheet's middle move by MIDEXTRAX, the rows below it by MIDEXTRAY.
    QPointF labelOrigin(int row, int column) const;
};

// The sheet of the table's current row (LABEL.DBF or LBLTPL.DBF; a
// catalogue row has no middle gaps). Blank numbers read as 0.
LabelSheet readSheet(const xbase::Table& table);

// Why a sheet cannot be printed: no position, or more than the position
// choice holds. Nothing when it can.
std::optional<QString> sheetPrintProblem(const LabelSheet& sheet);

// Why a layout file cannot be printed (missing, or damaged: the reason),
// after trying to load it onto the surface (which is cleared first). Nothing
// when it was loaded.
std::optional<QString> loadLabelLayout(layout::LayoutSurface& surface, const QString& path);

enum class RecordChoice { All, Filter, Current };

// Remembers the address table's query, order, exact matching and current
// record, and puts them back when it goes, whatever happened in between.
class TableKeeper {
public:
    explicit TableKeeper(platform::DataTable& table);
    ~TableKeeper();
    TableKeeper(const TableKeeper&) = delete;
    TableKeeper& operator=(const TableKeeper&) = delete;
    uint32_t recno() const { return recno_; }

private:
    platform::DataTable& table_;
    uint32_t recno_;
    QString query_;
    int order_;
    bool exact_;
};

// Narrows the table to the chosen records and goes to the first one, or to
// `current` when startFromCurrent. Returns false when the current record is
// not among them (the table is then on the first record).
bool chooseRecords(platform::DataTable& table, RecordChoice choice, uint32_t current, bool startFromCurrent);

// Puts the table in ZIP order with exact matching off, as the presort walk
// needs. Throws xbase::Error when the table has no ZIP order.
void useZipOrder(platform::DataTable& table);

// Sets the job's paper and orientation for the sheet and checks what the
// printer took. Returns the question to ask when the printer's page does not
// match the sheet within 0.05 inch.
std::optional<QString> setUpLabelPaper(platform::PrintJob& job, const LabelSheet& sheet);

struct LabelRun {
    LabelSheet sheet;
    // One flag per position of a sheet (row × across + column): print there.
    std::vector<bool> selected = std::vector<bool>(kSheetPositions, true);
    int copiesPerRecord = 1;
    // The position of the first sheet the run starts at (from 0), to use up
    // a sheet partly used before; the sheets after it start at the top.
    int startPosition = 0;
    // Groups to print in ZIP order, each after a separator label; with none
    // the table's records are printed in its current order.
    std::optional<std::vector<bulkmail::PresortGroup>> presort;
};

class LabelPrinter {
public:
    LabelPrinter(layout::LayoutSurface& surface, platform::DataTable& table, LabelRun run);

    // The job's print handler: prints from the table's current record on.
    // Throws InvalidArgument for a sheet no label can be placed on.
    void PrintLabels(platform::PrintJob& job);
    // Ends the walk before the next label.
    void stop() { stopRequested_ = true; }
    bool stopRequested() const { return stopRequested_; }
    // Runs after each record and each separator label (lets a window handle
    // its events, lets a terminal see Ctrl+C).
    void setBetweenRecords(std::function<void()> callback) { betweenRecords_ = std::move(callback); }

    int labelsPrinted() const { return labels_; }
    int recordsPrinted() const { return records_; }

private:
    bool running(const platform::PrintJob& job) const;
    QPointF nextPlace(platform::PrintJob& job);
    void printRecord(platform::PrintJob& job);
    void printSeparator(platform::PrintJob& job, const QString& header);
    void walkRecords(platform::PrintJob& job);
    void walkPresort(platform::PrintJob& job);

    layout::LayoutSurface& surface_;
    platform::DataTable& table_;
    LabelRun run_;
    std::function<void()> betweenRecords_;
    bool stopRequested_ = false;
    int column_ = -1;
    int row_ = 0;
    int labels_ = 0;
    int records_ = 0;
};

}  // namespace labels
