#pragma once
// DataTableModel: a read-only table model over a data source's table. Rows
// are the records the table's cursor visits — its current order under its
// query and delete mark — and columns its visible fields in field-list order,
// titled with their display labels. Moving a column (moveColumns, which a
// DbGrid calls when a header section is dragged) moves the field in the
// table's field list.
//
// Nothing is copied up front: rows are read on demand, kBlockRows at a time,
// by walking the cursor (DataTable::Walk, which leaves the current record
// where it was) from the nearest row whose record is known — the first or
// last row, or an anchor kept from earlier walks — never from the start for
// each row. At most kMaxBlocks blocks are kept.
//
// The row count is the table's kept count of the view when it has one;
// otherwise first an estimate: the file's record count, an upper bound
// (deleted and filtered records are in it), exact when every record is
// visible. It becomes exact as soon as a walk reaches the end of the view;
// the rows past it are then removed (from the event loop, not from inside
// data()). So the first screen costs one block's walk, never a scan of the
// file; scrolling to the far end costs one walk through the rows between.
//
// The current record's row: found by walking to a known row or an end of
// the view when one is near (walkLimit() rows). A record farther from both
// is placed at the row its place in the order suggests (the index's
// estimate, scaled to the exact count) and the rows around it are numbered
// from there: the rows are then "floating", right among themselves but
// perhaps off by some rows as a whole. The first walk from them that reaches
// an end of the view learns the true offset and moves them to it (the views
// hear layoutChanged with their persistent indexes moved, and rowsShifted);
// a record found at an exact row near an end drops the floating rows. So the
// first screen around a record deep in a large view, and the scrolling near
// it, cost a screen's walk, and the ends are always reached exactly.
//
// While the table is editing or its controls are disabled, the model reads
// nothing new: cached rows are shown, others are empty until the table is
// back in browse state. The current record's row always shows the record's
// live values. The model does not own the data source.
#include <QAbstractTableModel>
#include <QPointer>

#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/db/DataTable.h"

#include "platform/db/DataSource.h"

namespace platform {

class DataTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int kBlockRows = 64;
    static constexpr int kMaxBlocks = 64;
    // How far ahead the current record's row is looked for: a screen or two.
    static constexpr int kProbeRows = 2 * kBlockRows;
    // How far back the current record's row is looked for before it is
    // placed at an estimated row (about 15 ms of walking).
    static constexpr int kWalkLimit = 4096;

    explicit DataTableModel(DataSource* source, QObject* parent = nullptr);

    DataSource* dataSource() const { return source_; }
    DataTable* table() const { return source_ ? source_->dataSet() : nullptr; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // One column at a time; moves the field in the table's field list.
    bool moveColumns(const QModelIndex& sourceParent, int sourceColumn, int count,
                     const QModelIndex& destinationParent, int destinationChild) override;

    DataField* fieldAt(int column) const;
    int columnOf(const DataField* field) const;
    bool rowCountIsExact() const { return exact_; }
    // The record number shown in row, read on demand; 0 when there is none
    // or it cannot be read now.
    uint32_t recordAt(int row) const;
    // The row of the table's current record, or -1 (no record, not in the
    // view, or not readable now): from a known row or an end of the view
    // when one is near, else an estimated row (see above).
    int currentRow() const;
    // Makes the record of row current. False when the row cannot be read.
    // Throws xbase::Error when the table refuses to move (editing).
    bool goToRow(int row);
    // Whether the rows are floating (see above).
    bool rowsFloat() const { return floating_; }
    int walkLimit() const { return walkLimit_; }
    // For tests on small tables: how far back to walk before estimating.
    void setWalkLimit(int rows) { walkLimit_ = std::max(rows, 1); }

signals:
    // The floating rows were moved by delta rows to their true place (after
    // layoutChanged): a view keeps showing the same records by scrolling as far.
    void rowsShifted(int delta);

private:
    struct Block {
        std::vector<uint32_t> recnos;
        std::vector<QStringList> cells;  // display texts of the columns
    };

    void reload();
    void fieldsChanged();
    void recordDataChanged(DataField* field);
    void stateChanged();
    // Where a walk to a row starts: the first row, a row whose record is
    // known (an anchor), or the last row when the count is exact.
    struct WalkStart {
        enum From { First, Anchor, Last } from = First;
        int row = 0;
        uint32_t recno = 0;
    };

    bool canWalk() const;
    // The block of rows index * kBlockRows..., read on first use: find the
    // nearest known row, walk to the block's first row, read its rows, make
    // room among the kept blocks.
    const Block* block(int index) const;
    WalkStart nearestKnownRow(int target, int count) const;
    // False when the row is not there (the count is learnt) or the view
    // changed under the walk.
    bool walkToRow(DataTable::Walk& walk, const WalkStart& start, int target, int count) const;
    Block readBlock(DataTable::Walk& walk, int target) const;
    void makeRoomForBlock(int index) const;
    QStringList readCells() const;
    int effectiveCount() const;
    void learnCount(int count) const;
    void applyCount();
    void addKnown(int row, uint32_t recno, bool anchor) const;
    void forgetWalks() const;
    void pruneKnown() const;
    // The row of record recno when a known row or an end of the view is
    // near; -1 when not (estimateRow then places it), -2 when it is not in
    // the view. `after`: how many records follow it when the end of the
    // view was seen, else -1.
    int findRowNearby(uint32_t recno, int& after) const;
    int estimateRow(uint32_t recno, int after) const;
    // A walk on floating rows is on row 0 or the last row: walks on to the
    // true end and moves the rows there. True when they were already right
    // (the walk is then back on its record).
    bool settleAtEdge(DataTable::Walk& walk, int row) const;
    // The floating rows are off by delta: moves what is known by it; the
    // rows are exact from then on.
    void shiftRows(int delta) const;
    // Tells the views, from the event loop, that the rows were renumbered.
    void queueRenumber(std::optional<int> shift) const;
    void applyRenumber();

    QPointer<DataSource> source_;
    std::vector<DataField*> columns_;
    int rowCount_ = 0;       // what the views were told
    mutable bool exact_ = true;
    mutable int learnedCount_ = -1;  // exact count found by a walk, not yet applied
    mutable bool missed_ = false;    // a row could not be read (editing, suspended)
    mutable bool floating_ = false;  // the known rows may be off by some rows as a whole
    mutable uint64_t frame_ = 0;     // changes when the known rows are renumbered or dropped
    mutable bool renumberQueued_ = false;
    mutable std::optional<int> pendingShift_;  // what the queued renumbering moves; nothing: not known
    int walkLimit_ = kWalkLimit;
    bool resetting_ = false;
    bool movingColumns_ = false;
    mutable std::map<int, Block> blocks_;
    mutable std::map<int, uint32_t> anchors_;              // row -> record
    mutable std::unordered_map<uint32_t, int> knownRows_;  // record -> row (anchors and cached rows)
};

}  // namespace platform
