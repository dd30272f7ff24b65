/*
 * Makes the read-only table model's cells editable. flags marks a cell editable only when the
 * table can be modified and the field is neither calculated, Memo nor Other. setData writes the
 * text into the field. When the table is browsing, setData goes to the row's record, edits, writes
 * and posts it itself, and cancels on any failure. When the table is already editing that same
 * record, it writes into the open edit and leaves posting to whoever opened it. Failures become
 * lastError_ and editRefused, not exceptions.
 */
#include "platform/db/EditableTableModel.h"

#include <optional>

#include "platform/system/ExceptionText.h"
#include "xbase/Error.h"

namespace platform {

EditableTableModel::EditableTableModel(DataSource* source, QObject* parent) : DataTableModel(source, parent) {}

Qt::ItemFlags EditableTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = DataTableModel::flags(index);
    DataField* f = fieldAt(index.column());
    DataTable* t = table();
    if (f && t && t->canModify() && !f->isCalculated() && f->dataType() != FieldDataType::Memo &&
        f->dataType() != FieldDataType::Other)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool EditableTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    DataTable* t = table();
    DataField* f = fieldAt(index.column());
    const std::optional<QString> failure = failureOf([&] {
        const uint32_t recno = recordAt(index.row());
        // recordAt gives 0 for a row it cannot read now; that passes only while the table edits a
        // record whose number is also 0.
        if (recno == 0 && !(t->isEditing() && t->recNo() == recno))
            throw xbase::Error(xbase::ErrorKind::InvalidArgument, "The row cannot be read now");
        const bool ownEdit = !t->isEditing();
        if (!ownEdit && t->recNo() != recno)
            throw xbase::Error(xbase::ErrorKind::InvalidArgument, "Post or cancel the edit of the current record first");
        if (ownEdit) {
            if (t->recNo() != recno && !t->goTo(recno))
                throw xbase::Error(xbase::ErrorKind::InvalidArgument, "The record of this row is no longer in the view");
            t->edit();
        }
        try {
            f->setAsString(value.toString());
            if (ownEdit)
                t->post();
        } catch (...) {
            if (ownEdit)
                t->cancel();
            throw;
        }
    });
    lastError_ = failure.value_or(QString());
    if (failure)
        emit editRefused(lastError_);
    return !failure;
}

}  // namespace platform
