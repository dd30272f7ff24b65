/*
 * A table view bound to a data source. It builds a DataTableModel, or an EditableTableModel unless
 * read-only, and keeps the view's current row and the table's current record in step both ways. A
 * record change from the source or a model reset moves the selection to the model's currentRow();
 * a row the user picks becomes current through goToRow. syncing_ stops each direction from echoing
 * into the other. A dragged column moves the field in the table, and rowsShifted scrolls so the
 * same records stay on screen.
 */
#include "platform/dbcontrols/DbGrid.h"

#include <QApplication>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

#include "platform/db/DataTableModel.h"
#include "platform/db/EditableTableModel.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/Messages.h"

namespace platform {

DbGrid::DbGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Fixed row heights: a view of a million rows must never measure them.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &DbGrid::userMovedSection);
}

DbGrid::~DbGrid()
{
    // The view must let go of the model before the model goes.
    setModel(nullptr);
}

void DbGrid::setDataSource(DataSource* source)
{
    if (source_ == source)
        return;
    disconnect(sourceConnection_);
    source_ = source;
    if (source)
        sourceConnection_ = connect(source, &DataSource::dataChanged, this, &DbGrid::recordChanged);
    rebuildModel();
}

void DbGrid::setReadOnly(bool readOnly)
{
    if (readOnly_ == readOnly)
        return;
    readOnly_ = readOnly;
    rebuildModel();
}

void DbGrid::rebuildModel()
{
    std::unique_ptr<DataTableModel> model;
    if (source_) {
        if (readOnly_) {
            model = std::make_unique<DataTableModel>(source_);
        } else {
            auto editable = std::make_unique<EditableTableModel>(source_);
            connect(editable.get(), &EditableTableModel::editRefused, this, &DbGrid::showRefusal);
            model = std::move(editable);
        }
    }
    // The view takes the new model before the old one is released by the move into model_, so it
    // never points at a deleted model.
    setModel(model.get());
    model_ = std::move(model);
    setEditTriggers(readOnly_ ? QAbstractItemView::NoEditTriggers
                              : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
    if (!model_)
        return;
    connect(model_.get(), &QAbstractItemModel::modelReset, this, [this] {
        applyColumnWidths();
        followCurrentRecord();
    });
    connect(model_.get(), &DataTableModel::rowsShifted, this, &DbGrid::keepRowsInPlace);
    // selectionModel() is the one setModel just made, so this connection is made anew for each
    // model.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &DbGrid::userMovedToRow);
    applyColumnWidths();
    followCurrentRecord();
}

void DbGrid::applyColumnWidths()
{
    if (!model_)
        return;
    const QFontMetrics metrics = fontMetrics();
    const QFontMetrics titleMetrics = horizontalHeader()->fontMetrics();
    const int digit = metrics.horizontalAdvance(QLatin1Char('0'));
    // Width is the field's display width in digits or its title, whichever is wider, plus twice
    // the focus frame margin and 6 pixels. For example, 10 digits of 7 pixels with a 2-pixel
    // margin give 70 + 10 = 80.
    const int margin = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 6;
    for (int c = 0; c < model_->columnCount(); ++c) {
        DataField* f = model_->fieldAt(c);
        int width = f->displayWidth() * digit + margin;
        int title = titleMetrics.horizontalAdvance(f->displayLabel()) + margin;
        setColumnWidth(c, std::max(width, title));
    }
}

void DbGrid::recordChanged(DataField* field)
{
    // Only a change signalled without a field moves the selection; changes to single fields leave
    // the current row alone.
    if (!field)
        followCurrentRecord();
}

void DbGrid::followCurrentRecord()
{
    if (!model_ || syncing_)
        return;
    // Set while the selection moves, so userMovedToRow ignores it and does not move the table
    // back.
    QScopedValueRollback syncing(syncing_, true);
    int row = model_->currentRow();
    if (row >= 0) {
        // Keeps the current column, clamped into range; with no current index, column -1 becomes
        // 0.
        int column = std::max(currentIndex().column(), 0);
        QModelIndex target = model_->index(row, std::min(column, std::max(model_->columnCount() - 1, 0)));
        if (target.isValid()) {
            setCurrentIndex(target);
            scrollTo(target);
        }
    } else {
        // No row for the record (none, not in the view, or not readable now): no current row is
        // shown, rather than a wrong one.
        selectionModel()->clearCurrentIndex();
        clearSelection();
    }
}

void DbGrid::keepRowsInPlace(int delta)
{
    // The model's rows moved to their true numbers: scroll as far, so the
    // records on screen stay where they were.
    QScrollBar* bar = verticalScrollBar();
    // The scroll bar counts rows in per-item mode and pixels otherwise: 3 rows of 20 pixels move
    // it by 60.
    const int step = verticalScrollMode() == QAbstractItemView::ScrollPerItem ? 1 : verticalHeader()->defaultSectionSize();
    bar->setValue(bar->value() + delta * step);
}

void DbGrid::userMovedToRow(const QModelIndex& current, const QModelIndex& previous)
{
    if (syncing_ || !model_ || !current.isValid() || current.row() == previous.row())
        return;
    {
        QScopedValueRollback syncing(syncing_, true);
        // goToRow throws when the table refuses to move; failureOf turns that into a message that
        // is dropped for a beep.
        if (failureOf([this, &current] { model_->goToRow(current.row()); }))
            QApplication::beep();  // the table refuses to move (a record is being edited)
    }
    // Outside the syncing scope, since followCurrentRecord does nothing while syncing_ is set. It
    // puts the selection back on the record actually current, whether or not the move worked.
    followCurrentRecord();
}

void DbGrid::userMovedSection(int, int oldVisualIndex, int newVisualIndex)
{
    if (syncing_ || !model_)
        return;
    // The header's drag only changed how it shows the columns. Put the header
    // back and move the column in the model instead, which moves the field.
    QScopedValueRollback syncing(syncing_, true);
    horizontalHeader()->moveSection(newVisualIndex, oldVisualIndex);
    int from = horizontalHeader()->logicalIndex(oldVisualIndex);
    int to = horizontalHeader()->logicalIndex(newVisualIndex);
    // Qt inserts before destinationChild, so a move forward needs to + 1: moving column 1 to 3
    // passes 4.
    model_->moveColumn(QModelIndex(), from, QModelIndex(), to > from ? to + 1 : to);
}

void DbGrid::showRefusal(const QString& message)
{
    showError(message);
}

}  // namespace platform
