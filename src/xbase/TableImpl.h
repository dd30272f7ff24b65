#pragma once
// What Table keeps behind its header: the memo file, the index set and the
// orders a cursor walks, and the record source through which expressions
// and indexes read the current record. Included by the table's own sources
// only (Table.cpp, TableMaintenance.cpp).
#include <memory>
#include <optional>
#include <string>

#include "xbase/IndexSet.h"
#include "xbase/KeyCondition.h"
#include "xbase/MemoFile.h"
#include "xbase/Order.h"
#include "xbase/RecordSource.h"
#include "xbase/Table.h"

namespace xbase {

// The files a pack or an index rebuild writes beside the table at path, and
// the marker of their replacement (FileReplacement).
inline std::string packMarker(const std::string& path) { return path + ".pack"; }
inline std::string packedDbf(const std::string& path) { return path + ".pack-dbf"; }
inline std::string packedMemo(const std::string& path) { return path + ".pack-memo"; }
inline std::string packedCdx(const std::string& path) { return path + ".pack-cdx"; }

// Natural order: record numbers 1..N.
class NaturalOrder final : public Order {
public:
    explicit NaturalOrder(const DbfFile& dbf) : dbf_(dbf) {}
    bool first() override { return at(1); }
    bool last() override { return at(dbf_.recordCount()); }
    bool next() override { return at(pos_ + 1); }
    bool prev() override { return pos_ > 1 && at(pos_ - 1); }
    bool go(uint32_t recno) override { return at(recno); }
    uint32_t recno() const override { return pos_; }
    double fraction() override
    {
        const uint32_t count = dbf_.recordCount();
        return count > 1 ? static_cast<double>(pos_ - 1) / (count - 1) : 0.0;
    }

private:
    bool at(uint32_t recno)
    {
        if (recno == 0 || recno > dbf_.recordCount())
            return false;
        pos_ = recno;
        return true;
    }
    const DbfFile& dbf_;
    uint32_t pos_ = 0;
};

// The table's current record as expressions and indexes read it.
class Table::CurrentRecord final : public RecordSource {
public:
    explicit CurrentRecord(const Table& table) : table_(table) {}
    const std::vector<Field>& fields() const override { return table_.fields(); }
    int fieldIndex(std::string_view name) const override { return table_.fieldIndex(name); }
    std::string_view fieldBytes(int index) const override { return table_.fieldBytes(index); }
    bool fieldIsNull(int index) const override { return table_.fieldIsNull(index); }
    void memoText(int index, std::string& out) const override { table_.memoText(index, out); }
    uint32_t recno() const override { return table_.recno(); }
    bool isDeleted() const override { return table_.deleted(); }
    bool exactCompare() const override { return table_.exact(); }

private:
    const Table& table_;
};

struct Table::Impl {
    explicit Impl(const Table& table) : record(table), indexes(record) {}

    CurrentRecord record;
    std::optional<MemoFile> memo;
    IndexSet indexes;
    std::unique_ptr<Order> natural;
    std::unique_ptr<IndexOrder> indexOrder;  // the current order when it is an index
    Order* order = nullptr;                  // the current order
    // What the current index order's keys tell of the query: entries that
    // fail it are passed over without reading their records.
    KeyCondition keyCondition;
};

}  // namespace xbase
