/*
 * Shows the view of a DataTable, reached through a DataSource, as a Qt table model: the columns
 * are the visible fields, and rows are read on demand in blocks of kBlockRows records through
 * DataTable::Walk, so the table's cursor and display signals stay untouched. Row numbers are tied
 * to records by two maps: anchors_ (row to recno) and knownRows_ (recno to row). A block is
 * reached by walking from the nearest anchor, from the last row of an exactly counted view, or
 * from the first row. The row count begins as a guess and is corrected as walks meet the end;
 * these corrections and renumberings reach the views through the event loop. When the current
 * record cannot be placed by a short walk, its row is estimated from the engine's order fraction,
 * and the numbering then "floats" until a walk meets an edge and shifts it. Any change to the data
 * set or to the fields goes through reload, which drops every cache.
 */
#include "platform/db/DataTableModel.h"

#include <QMetaObject>
#include <QScopedValueRollback>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <optional>
#include <utility>

#include "platform/system/ExceptionText.h"

namespace platform {

namespace {

// knownRows_ is rebuilt from the cache when it grows past this.
constexpr size_t kMaxKnownRows = 200'000;

}  // namespace

// Data set and field changes reset the model, and value changes refresh one row. The source's
// destruction also runs reload, so the caches built from it are dropped.
DataTableModel::DataTableModel(DataSource* source, QObject* parent) : QAbstractTableModel(parent), source_(source)
{
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &DataTableModel::reload);
        connect(source, &DataSource::fieldsChanged, this, &DataTableModel::fieldsChanged);
        connect(source, &DataSource::dataChanged, this, &DataTableModel::recordDataChanged);
        connect(source, &DataSource::stateChanged, this, &DataTableModel::stateChanged);
        connect(source, &QObject::destroyed, this, &DataTableModel::reload);
    }
    reload();
}

// ---------------------------------------------------------------------------
// Reacting to the table

void DataTableModel::reload()
{
    beginResetModel();
    // While resetting_ is set, learnCount (called by block(0) below) writes rowCount_ directly
    // instead of queueing row insertions or removals, which must not happen inside a reset.
    resetting_ = true;
    blocks_.clear();
    anchors_.clear();
    knownRows_.clear();
    learnedCount_ = -1;
    missed_ = false;
    floating_ = false;
    // Bumping frame_ makes a block read that started before this reset throw its result away.
    ++frame_;
    renumberQueued_ = false;
    // Clearing the flag makes a renumber that is already queued return at once from applyRenumber.
    pendingShift_.reset();
    columns_.clear();
    DataTable* t = table();
    if (t) {
        for (int i = 0; i < t->fieldCount(); ++i) {
            if (t->field(i)->isVisible())
                columns_.push_back(t->field(i));
        }
    }
    if (!t || !t->isActive() || t->isEmpty()) {
        rowCount_ = 0;
        exact_ = true;
    } else {
        const std::optional<uint32_t> kept = t->keptQueryCount();
        // Without a kept count, recordCount() (deleted and hidden records included) serves as an
        // upper guess, so exact_ stays false. For example, with 5000 records and a query matching
        // 30, rowCount_ starts at 5000. block(0) then walks off the end after 30 records, and
        // learnCount(30) sets rowCount_ to 30 before endResetModel.
        rowCount_ = static_cast<int>(std::min<uint32_t>(kept.value_or(t->recordCount()), INT_MAX));
        exact_ = kept.has_value();
        if (rowCount_ > 0)
            block(0);  // the first screen; finds the exact count of a short view
    }
    resetting_ = false;
    endResetModel();
}

void DataTableModel::fieldsChanged()
{
    // A fieldsChanged that comes while moveColumns moves a field is ignored, because moveColumns
    // reorders columns_ and the cached cells itself.
    if (!movingColumns_)
        reload();
}

void DataTableModel::recordDataChanged(DataField*)
{
    // The current record's values were read again or changed: refresh its
    // row if it is cached. The current record is read in place, no walk.
    DataTable* t = table();
    if (!t || !t->isActive() || t->isEmpty() || columns_.empty())
        return;
    // A row is refreshed only when its block holds this very record at that slot; an anchor
    // outside any cached block is left alone.
    auto known = knownRows_.find(t->recNo());
    if (known == knownRows_.end())
        return;
    int row = known->second;
    auto it = blocks_.find(row / kBlockRows);
    if (it == blocks_.end())
        return;
    size_t i = static_cast<size_t>(row % kBlockRows);
    if (i >= it->second.recnos.size() || it->second.recnos[i] != t->recNo())
        return;
    it->second.cells[i] = readCells();
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void DataTableModel::stateChanged()
{
    // missed_ marks a read that was refused while the table could not walk, or that failed. Once
    // browsing resumes, every row is announced as changed so the views ask for it again.
    if (missed_ && canWalk() && rowCount_ > 0 && !columns_.empty()) {
        missed_ = false;
        emit dataChanged(index(0, 0), index(rowCount_ - 1, columnCount() - 1));
    }
}

// ---------------------------------------------------------------------------
// Reading rows

bool DataTableModel::canWalk() const
{
    DataTable* t = table();
    // Walk requires the Browse state, and walks are also held off while the controls are disabled.
    return t && t->isActive() && t->state() == DataState::Browse && !t->controlsDisabled();
}

int DataTableModel::effectiveCount() const
{
    // A learned count that is not applied yet still bounds the walks, so they do not run past an
    // end already found.
    return learnedCount_ >= 0 ? learnedCount_ : rowCount_;
}

// Several counts learned before applyCount runs collapse into one: only the last is applied, and
// only one call is queued.
void DataTableModel::learnCount(int count) const
{
    exact_ = true;
    auto* self = const_cast<DataTableModel*>(this);
    if (resetting_) {
        self->rowCount_ = count;
        return;
    }
    if (count == rowCount_)
        return;
    bool queued = learnedCount_ >= 0;
    learnedCount_ = count;
    // Views must not see rows vanish while they paint: apply it later.
    if (!queued)
        QMetaObject::invokeMethod(self, [self] { self->applyCount(); }, Qt::QueuedConnection);
}

void DataTableModel::applyCount()
{
    // For example, rowCount_ 5000 and a learned count of 30 remove rows 30 to 4999; a larger count
    // inserts the rows between.
    int count = std::exchange(learnedCount_, -1);
    if (count < 0 || count == rowCount_)
        return;
    if (count < rowCount_) {
        beginRemoveRows(QModelIndex(), count, rowCount_ - 1);
        rowCount_ = count;
        endRemoveRows();
    } else {
        beginInsertRows(QModelIndex(), rowCount_, count - 1);
        rowCount_ = count;
        endInsertRows();
    }
}

void DataTableModel::addKnown(int row, uint32_t recno, bool anchor) const
{
    if (anchor)
        anchors_[row] = recno;
    knownRows_[recno] = row;
}

// After forgetWalks only block boundaries found by later walks are anchored. If rows were
// floating, the numbering restarts from the first row, and a queued layout change with no shift
// makes the views repaint.
void DataTableModel::forgetWalks() const
{
    // The rows moved under the cache (a walk did not find what it knew):
    // nothing learned so far can be trusted.
    anchors_.clear();
    blocks_.clear();
    knownRows_.clear();
    if (floating_) {
        floating_ = false;
        ++frame_;
        queueRenumber(std::nullopt);
    }
}

// Moves every anchor by delta and drops those that leave 0..count-1. For example, a floating
// record at row 500 whose walk back reaches the first record at row 20 gets shiftRows(-20), and
// the anchor becomes row 480. Blocks are dropped and knownRows_ is rebuilt from the remaining
// anchors.
void DataTableModel::shiftRows(int delta) const
{
    floating_ = false;
    if (delta == 0)
        return;
    ++frame_;
    const int count = effectiveCount();
    std::map<int, uint32_t> moved;
    for (const auto& [row, recno] : anchors_) {
        const long long to = static_cast<long long>(row) + delta;
        if (to >= 0 && to < count)
            moved.emplace(static_cast<int>(to), recno);
    }
    anchors_.swap(moved);
    blocks_.clear();  // their rows no longer start at block boundaries
    pruneKnown();
    queueRenumber(delta);
}

void DataTableModel::queueRenumber(std::optional<int> shift) const
{
    // Shifts queued before the event loop runs add up, for example +3 then -1 give +2; once a
    // renumber without a shift is merged in, no persistent index is moved.
    if (renumberQueued_) {
        if (pendingShift_ && shift)
            *pendingShift_ += *shift;
        else
            pendingShift_.reset();
        return;
    }
    renumberQueued_ = true;
    pendingShift_ = shift;
    // Not from inside data(): the views hear it from the event loop.
    auto* self = const_cast<DataTableModel*>(this);
    QMetaObject::invokeMethod(self, [self] { self->applyRenumber(); }, Qt::QueuedConnection);
}

void DataTableModel::applyRenumber()
{
    if (!std::exchange(renumberQueued_, false))
        return;
    const std::optional<int> shift = std::exchange(pendingShift_, std::nullopt);
    const bool moved = shift && *shift != 0;
    emit layoutAboutToBeChanged();
    if (moved) {
        // Persistent indexes such as the selection move by the shift, clamped to existing rows, so
        // they stay on the same records; rowsShifted then tells the views how far the rows moved.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        for (const QModelIndex& i : before)
            after.append(index(std::clamp(i.row() + *shift, 0, std::max(rowCount_ - 1, 0)), i.column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged();
    if (moved)
        emit rowsShifted(*shift);
}

void DataTableModel::pruneKnown() const
{
    // knownRows_ is rebuilt from the anchors and cached blocks only, which drops every entry
    // learned by walks elsewhere.
    knownRows_.clear();
    for (const auto& [row, recno] : anchors_)
        knownRows_[recno] = row;
    for (const auto& [b, blk] : blocks_) {
        for (size_t i = 0; i < blk.recnos.size(); ++i)
            knownRows_[blk.recnos[i]] = b * kBlockRows + static_cast<int>(i);
    }
}

QStringList DataTableModel::readCells() const
{
    QStringList cells;
    cells.reserve(static_cast<qsizetype>(columns_.size()));
    for (DataField* f : columns_) {
        // One unreadable value (a damaged memo) leaves its cell empty.
        cells.append(valueOr([f] { return f->displayText(); }, QString()));
    }
    return cells;
}

// Returns the cached block, or walks to row index*kBlockRows and reads it. It returns nullptr when
// walking is not allowed (missed_ is set), when the row lies past the count, when the walk lost
// its place, or when the numbering moved during the read.
const DataTableModel::Block* DataTableModel::block(int index) const
{
    auto found = blocks_.find(index);
    if (found != blocks_.end())
        return &found->second;
    if (!canWalk()) {
        missed_ = true;
        return nullptr;
    }
    const int target = index * kBlockRows;
    const int count = effectiveCount();
    if (target >= count)
        return nullptr;
    // A floating numbering with no anchor has nothing to be measured from.
    if (floating_ && anchors_.empty())
        forgetWalks();  // nothing left to walk from: number from the first row
    try {
        DataTable::Walk walk(*table());
        if (!walkToRow(walk, nearestKnownRow(target, count), target, count))
            return nullptr;
        const uint64_t frame = frame_;
        Block blk = readBlock(walk, target);
        // shiftRows or forgetWalks during the read bump frame_, and the block's row numbers are
        // then stale.
        if (frame_ != frame)
            return nullptr;  // the rows were moved under the read: the views read again
        makeRoomForBlock(index);
        return &blocks_.emplace(index, std::move(blk)).first->second;
    } catch (const std::exception&) {
        missed_ = true;  // a failed read shows empty cells; the walk put the cursor back
        return nullptr;
    }
}

DataTableModel::WalkStart DataTableModel::nearestKnownRow(int target, int count) const
{
    WalkStart start;
    // Floating rows are reached from their own anchors only.
    int best = floating_ ? INT_MAX : target;  // the distance from the first row
    auto consider = [&](WalkStart::From kind, int row, uint32_t recno) {
        int distance = std::abs(target - row);
        if (distance < best) {
            best = distance;
            start = {kind, row, recno};
        }
    };
    // Only the anchors on either side of target are considered. For example, for target 160 with
    // anchors at rows 100 and 180, row 180 is 20 away, closer than row 100 (60) or the first row
    // (160), so the walk starts at 180 and goes back.
    auto above = anchors_.lower_bound(target);
    if (above != anchors_.end())
        consider(WalkStart::Anchor, above->first, above->second);
    if (above != anchors_.begin()) {
        auto below = std::prev(above);
        consider(WalkStart::Anchor, below->first, below->second);
    }
    // The last row is a start only when the count is exact.
    if (exact_ && !floating_)
        consider(WalkStart::Last, count - 1, 0);
    return start;
}

bool DataTableModel::walkToRow(DataTable::Walk& walk, const WalkStart& start, int target, int count) const
{
    int row = 0;
    bool placed = false;
    if (start.from == WalkStart::Anchor) {
        placed = walk.go(start.recno);
        row = start.row;
        // The anchored record is no longer in the view, so the anchors are dropped and the walk
        // starts from the first row.
        if (!placed)
            forgetWalks();  // the view changed under the anchors
    } else if (start.from == WalkStart::Last) {
        placed = walk.last();
        row = count - 1;
    }
    if (!placed) {
        row = 0;
        if (!walk.first()) {
            // An empty view leaves nothing to read and is learned as zero rows.
            learnCount(0);
            return false;
        }
    }
    while (row < target) {
        if (!walk.next()) {
            // Reaching the end before the target means the view is shorter. Floating rows shift so
            // this record becomes the last row; otherwise the count is learned.
            if (floating_)
                shiftRows(count - 1 - row);  // this record is the last
            else
                learnCount(row + 1);
            return false;
        }
        ++row;
        if (row % kBlockRows == 0)
            addKnown(row, walk.recno(), true);
    }
    while (row > target) {
        if (!walk.prior()) {
            if (floating_)
                shiftRows(-row);  // this record is the first
            else
                forgetWalks();
            return false;
        }
        --row;
        if (row % kBlockRows == 0)
            addKnown(row, walk.recno(), true);
    }
    // A floating row 0 or last row may not really be an edge, and settleAtEdge checks this.
    if (floating_ && (row == 0 || row == count - 1))
        return settleAtEdge(walk, row);
    return true;
}

bool DataTableModel::settleAtEdge(DataTable::Walk& walk, int row) const
{
    const uint32_t here = walk.recno();
    int beyond = 0;  // records past the edge the floating rows gave
    // Counts the records past the supposed edge and shifts by that many. For example, if 7 records
    // still come before floating row 0, every row moves down 7 and the read is abandoned (false),
    // because its numbers are now stale.
    if (row == 0) {
        while (walk.prior())
            ++beyond;
        shiftRows(beyond);
    } else {
        while (walk.next())
            ++beyond;
        shiftRows(-beyond);
    }
    if (beyond > 0)
        return false;
    if (row != 0)
        walk.go(here);  // back from past the end
    return true;
}

DataTableModel::Block DataTableModel::readBlock(DataTable::Walk& walk, int target) const
{
    Block blk;
    for (int i = 0; i < kBlockRows; ++i) {
        blk.recnos.push_back(walk.recno());
        blk.cells.push_back(readCells());
        addKnown(target + i, walk.recno(), i == 0);
        // In an exactly counted view, the read stops at the last row without trying another
        // next().
        if (exact_ && target + i + 1 >= effectiveCount()) {
            if (floating_)
                settleAtEdge(walk, target + i);  // a move shows in frame_
            break;
        }
        if (!walk.next()) {
            if (floating_)
                shiftRows(effectiveCount() - 1 - (target + i));
            else
                learnCount(target + i + 1);
            break;
        }
    }
    return blk;
}

void DataTableModel::makeRoomForBlock(int index) const
{
    // The blocks farthest from the one being added are evicted first.
    while (blocks_.size() >= static_cast<size_t>(kMaxBlocks)) {
        auto far = std::max_element(blocks_.begin(), blocks_.end(), [index](const auto& a, const auto& b) {
            return std::abs(a.first - index) < std::abs(b.first - index);
        });
        blocks_.erase(far);
    }
    if (knownRows_.size() > kMaxKnownRows)
        pruneKnown();
}

// ---------------------------------------------------------------------------
// The model interface

int DataTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rowCount_;
}

int DataTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

DataField* DataTableModel::fieldAt(int column) const
{
    if (column < 0 || column >= static_cast<int>(columns_.size()))
        return nullptr;
    return columns_[static_cast<size_t>(column)];
}

int DataTableModel::columnOf(const DataField* field) const
{
    auto it = std::find(columns_.begin(), columns_.end(), field);
    return it == columns_.end() ? -1 : static_cast<int>(it - columns_.begin());
}

QVariant DataTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount_ || index.column() >= columnCount())
        return {};
    DataField* f = fieldAt(index.column());
    if (role == Qt::TextAlignmentRole) {
        // Numbers are aligned right; other types use the view's default alignment.
        if (f->dataType() == FieldDataType::Number)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // Nothing may leave data(); an unreadable cell is empty.
    return valueOr([&]() -> QVariant {
        const Block* blk = block(index.row() / kBlockRows);
        size_t i = static_cast<size_t>(index.row() % kBlockRows);
        if (!blk || i >= blk->recnos.size())
            return {};
        DataTable* t = table();
        // The record being edited shows what is typed, not what was read.
        if (t->isEditing() && t->recNo() == blk->recnos[i])
            return role == Qt::EditRole ? f->asString() : f->displayText();
        return blk->cells[i].at(index.column());
    }, QVariant());
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        if (DataField* f = fieldAt(section))
            return f->displayLabel();
        return {};
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DataTableModel::moveColumns(const QModelIndex& sourceParent, int sourceColumn, int count,
                                 const QModelIndex& destinationParent, int destinationChild)
{
    const int columns = columnCount();
    // Only one column is moved, and a destination that leaves it in place is refused.
    // destinationChild is the column before which it lands, as Qt counts it.
    if (sourceParent.isValid() || destinationParent.isValid() || count != 1 || sourceColumn < 0 ||
        sourceColumn >= columns || destinationChild < 0 || destinationChild > columns ||
        destinationChild == sourceColumn || destinationChild == sourceColumn + 1)
        return false;
    DataTable* t = table();
    if (!t)
        return false;
    // For example, moving column 1 to destinationChild 4 puts it at index 3, because removing it
    // shifts the later columns left.
    const int targetColumn = destinationChild > sourceColumn ? destinationChild - 1 : destinationChild;
    DataField* moved = columns_[static_cast<size_t>(sourceColumn)];
    DataField* target = columns_[static_cast<size_t>(targetColumn)];
    if (!beginMoveColumns(QModelIndex(), sourceColumn, sourceColumn, QModelIndex(), destinationChild))
        return false;
    std::optional<QString> failure;
    {
        QScopedValueRollback moving(movingColumns_, true);
        // The moved field takes the table position of the field now in its target column.
        failure = failureOf([&] { t->moveField(moved, target->index()); });
    }
    if (failure) {
        endMoveColumns();
        reload();  // cannot happen for the table's own fields; start over if it does
        return false;
    }
    auto move = [&](auto& list) {
        auto item = std::move(list[sourceColumn]);
        list.erase(list.begin() + sourceColumn);
        list.insert(list.begin() + targetColumn, std::move(item));
    };
    move(columns_);
    // The cached cells are reordered in place instead of read again.
    for (auto& [b, blk] : blocks_) {
        for (QStringList& cells : blk.cells)
            cells.move(sourceColumn, targetColumn);
    }
    endMoveColumns();
    return true;
}

uint32_t DataTableModel::recordAt(int row) const
{
    // 0 means no record: the row is out of range, or its block could not be read.
    if (row < 0 || row >= rowCount_)
        return 0;
    const Block* blk = block(row / kBlockRows);
    size_t i = static_cast<size_t>(row % kBlockRows);
    return blk && i < blk->recnos.size() ? blk->recnos[i] : 0;
}

int DataTableModel::currentRow() const
{
    DataTable* t = table();
    if (!t || !t->isActive() || t->isEmpty())
        return -1;
    const uint32_t recno = t->recNo();
    auto known = knownRows_.find(recno);
    if (known != knownRows_.end())
        return known->second;
    if (!canWalk())
        return -1;
    // A failed read leaves the row unknown; the walk puts the cursor back.
    return valueOr([&] {
        int after = -1;
        const int row = findRowNearby(recno, after);
        if (row == -1)
            return estimateRow(recno, after);
        return std::max(row, -1);
    }, -1);
}

int DataTableModel::findRowNearby(uint32_t recno, int& after) const
{
    DataTable::Walk walk(*table());
    if (!walk.go(recno))
        return -2;  // the current record is not in the view
    // Ahead: a known row, or the end of an exactly counted view.
    for (int steps = 1; steps <= kProbeRows; ++steps) {
        if (!walk.next()) {
            after = steps - 1;
            if (!exact_)
                break;  // its row is known once the view is counted
            const int row = effectiveCount() - steps;
            if (floating_)
                forgetWalks();  // this row is exact
            addKnown(row, recno, true);
            return row;
        }
        auto k = knownRows_.find(walk.recno());
        if (k != knownRows_.end()) {
            // A known row closer to the top than the steps taken contradicts the numbering, so the
            // search goes backward instead.
            if (k->second < steps)
                break;
            addKnown(k->second - steps, recno, true);
            return k->second - steps;
        }
    }
    // Behind, up to the walk limit: a known row or the first row.
    if (!walk.go(recno))
        return -2;
    std::vector<uint32_t> passed;
    int row = -1;
    int steps = 0;
    while (row < 0) {
        if (!walk.prior()) {
            if (floating_)
                forgetWalks();  // this row is exact
            row = steps;
            break;
        }
        ++steps;
        auto k = knownRows_.find(walk.recno());
        if (k != knownRows_.end())
            row = k->second + steps;
        else if (steps >= walkLimit_)
            return -1;
        else if (steps % kBlockRows == 0)
            passed.push_back(walk.recno());
    }
    // passed[i] lay (i+1)*kBlockRows rows above the record, so it becomes an anchor at that row.
    for (size_t i = 0; i < passed.size(); ++i)
        addKnown(row - static_cast<int>(i + 1) * kBlockRows, passed[i], true);
    addKnown(row, recno, true);
    return row;
}

int DataTableModel::estimateRow(uint32_t recno, int after) const
{
    DataTable* t = table();
    // queryCount scans the view once, and the table keeps the result.
    if (!exact_)
        learnCount(static_cast<int>(std::min<uint32_t>(t->queryCount(), INT_MAX)));  // kept by the table
    const int count = effectiveCount();
    if (count <= 0)
        return -1;
    // The forward probe met the end of an uncounted view, so the row is exact once the count is
    // known.
    if (after >= 0 && after < count) {
        // Near the end of a view that was not counted: exact now.
        if (floating_)
            forgetWalks();
        addKnown(count - 1 - after, recno, true);
        return count - 1 - after;
    }
    const double fraction = t->engine()->orderFraction();
    // The walks found at least walkLimit_ rows before it and kProbeRows after it.
    const int low = std::min(walkLimit_, count - 1);
    const int high = std::max(count - 1 - kProbeRows, low);
    // For example, with 10000 rows and an order fraction of 0.5, llround(0.5*9999) gives row 5000,
    // kept between low and high.
    const int row = std::clamp(static_cast<int>(std::llround(fraction * (count - 1))), low, high);
    forgetWalks();
    // From here the rows are numbered from this estimate until a walk meets an edge and shifts
    // them.
    floating_ = true;
    ++frame_;
    queueRenumber(std::nullopt);
    addKnown(row, recno, true);
    return row;
}

bool DataTableModel::goToRow(int row)
{
    // recordAt may read the row's block first.
    uint32_t recno = recordAt(row);
    DataTable* t = table();
    if (recno == 0 || !t)
        return false;
    if (t->recNo() == recno && !t->isEmpty())
        return true;
    return t->goTo(recno);
}

}  // namespace platform
