#pragma once
// PropertyTable: the stored properties of one layout object class, one row
// each, in stored order, the base class's rows first. A row writes its record
// (name and value) when its condition holds and reads a value back through
// the object's setter, refusing a value of the wrong kind or out of range
// with StreamError("Invalid property value"). The writer and the reader of
// the layout stream are both made from these rows (PropertyRows.h builds
// them), so the two cannot drift apart.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <vector>

namespace layout {

class TKGraphicControl;
class StreamWriter;
struct StreamValue;

class PropertyTable {
public:
    struct Row {
        QByteArray name;
        std::function<void(const TKGraphicControl&, StreamWriter&)> write;
        std::function<void(TKGraphicControl&, const StreamValue&)> read;
    };

    PropertyTable(const PropertyTable* base, std::vector<Row> rows) : base_(base), rows_(std::move(rows)) {}

    // The row of that name, here or in a base table; null when none.
    const Row* find(QByteArrayView name) const;
    // Writes every record whose condition holds, in stored order.
    void write(const TKGraphicControl& object, StreamWriter& writer) const;
    QList<QByteArray> names() const;

private:
    const PropertyTable* base_;
    std::vector<Row> rows_;
};

}  // namespace layout
