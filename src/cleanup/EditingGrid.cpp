#include "cleanup/EditingGrid.h"

#include "platform/db/DataTable.h"
#include "platform/db/DataTableModel.h"
#include "platform/ui/ShowingErrors.h"

namespace cleanup {

EditingGrid::EditingGrid(QWidget* parent) : platform::DbGrid(parent)
{
    setReadOnly(false);
}

platform::DataTable* EditingGrid::table() const
{
    return dataSource() ? dataSource()->dataSet() : nullptr;
}

bool EditingGrid::commitEdit()
{
    platform::DataTable* t = table();
    if (!t || !t->isActive() || !t->isEditing())
        return true;
    return platform::runShowingError([t] { t->post(); });
}

bool EditingGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (!platform::DbGrid::edit(index, trigger, event))
        return false;
    // An editor is open on the current record's row: the record is edited
    // from now on, and what is typed waits for the post.
    platform::DataTable* t = table();
    if (t && t->state() == platform::DataState::Browse && tableModel()->recordAt(index.row()) == t->recNo())
        platform::runShowingError([t] { t->edit(); });
    return true;
}

void EditingGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The editor of the row left gives its value to the record first.
    platform::DbGrid::currentChanged(current, previous);
    platform::DataTable* t = table();
    if (!t || !t->isActive() || !t->isEditing() || !current.isValid() || !tableModel())
        return;
    // The grid following its record is no move; the user leaving the edited
    // record's row is, and posts it.
    const uint32_t recno = tableModel()->recordAt(current.row());
    if (recno == 0 || recno == t->recNo() || !commitEdit())
        return;
    // The post may have sorted the rows anew: the move goes to the record
    // the user chose, wherever its row is now.
    platform::runShowingError([t, recno] { t->goTo(recno); });
}

}  // namespace cleanup
