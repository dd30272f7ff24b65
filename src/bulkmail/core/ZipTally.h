#pragma once
// What the presort and the ZIP count share: the ZIP5 of a record (the first
// five characters of its ZIP field, as the engine gives the field: without
// trailing blanks), the tally of records by key, and the walk over the
// records of a table's view that reads them.
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xbase {
class Table;
}

namespace bulkmail {

inline std::string_view zip5Of(std::string_view zip)
{
    return zip.substr(0, 5);
}

struct ZipCount {
    std::string zip;
    int32_t count = 0;

    friend bool operator==(const ZipCount&, const ZipCount&) = default;
};

// One count per distinct key. Keys of five ASCII digits, the usual ones,
// are counted in a table by number; any other key in a hash map.
class ZipTally {
public:
    ZipTally();
    void add(std::string_view key);
    // Every key with its count, keys ascending byte by byte.
    std::vector<ZipCount> sorted() const;
    bool empty() const { return distinct_ == 0; }

private:
    std::vector<int32_t> fiveDigits_;
    std::unordered_map<std::string, int32_t> others_;
    size_t distinct_ = 0;
};

// Called after each record with its record number and how far the walk has
// come (0..100); true when the user has asked to stop.
using RecordProgress = std::function<bool(uint32_t recno, int percent)>;

struct WalkResult {
    bool cancelled = false;
    std::optional<QString> failure;  // what stopped the walk, when something failed
};

// Visits the records of the table's view (its query, delete-marked records
// hidden) in record order and hands `visit` the ZIP field of each (without
// trailing blanks). The table is left in record order. A failure to read is
// caught and returned.
WalkResult walkZipFields(xbase::Table& table, const std::function<void(std::string_view zip)>& visit,
                         const RecordProgress& progress);

}  // namespace bulkmail
