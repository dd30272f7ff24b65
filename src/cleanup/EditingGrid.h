#pragma once
// EditingGrid: an editable DbGrid that edits its table one record at a time
// the way a data-aware grid does. Typing into a cell (or opening its editor)
// puts the row's record into edit mode; the values typed go into that edit;
// moving to another row posts it first, and a record the table refuses to
// post keeps the grid on its row (the failure is shown). The window posts or
// cancels the edit with its own buttons (commitEdit, or the table's cancel).
// Requires: a QApplication exists.
#include "platform/dbcontrols/DbGrid.h"

namespace cleanup {

class EditingGrid : public platform::DbGrid {
    Q_OBJECT
public:
    explicit EditingGrid(QWidget* parent = nullptr);

    platform::DataTable* table() const;
    // Posts the table's edit, if it has one: true when nothing is left
    // unposted. A failure is shown to the user and leaves the edit open.
    bool commitEdit();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

}  // namespace cleanup
