/*
 * Looks up, writes and lists a table's rows together with its base table's rows. find checks its
 * own rows before the base chain, while write and names put the base's rows first, then its own.
 */
#include "layout/PropertyTable.h"

namespace layout {

const PropertyTable::Row* PropertyTable::find(QByteArrayView name) const
{
    for (const Row& row : rows_) {
        if (row.name == name)
            return &row;
    }
    return base_ ? base_->find(name) : nullptr;
}

void PropertyTable::write(const TKGraphicControl& object, StreamWriter& writer) const
{
    if (base_)
        base_->write(object, writer);
    for (const Row& row : rows_)
        row.write(object, writer);
}

QList<QByteArray> PropertyTable::names() const
{
    QList<QByteArray> list = base_ ? base_->names() : QList<QByteArray>();
    for (const Row& row : rows_)
        list.append(row.name);
    return list;
}

}  // namespace layout
