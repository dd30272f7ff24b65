/*
 * Counts records per ZIP key and walks a table's records to read their ZIP fields. Keys of five
 * ASCII digits index a vector of 100000 counters by their number; any other key goes into a hash
 * map. distinct_ tracks how many keys were seen at least once, which lets sorted() reserve its
 * vector and lets empty() answer without scanning.
 */
#include "bulkmail/core/ZipTally.h"

#include <algorithm>

#include "platform/system/ExceptionText.h"
#include "xbase/Table.h"

namespace bulkmail {

namespace {

constexpr size_t kFiveDigitKeys = 100000;

// The number of a key of five ASCII digits, or -1.
int fiveDigitNumber(std::string_view key)
{
    if (key.size() != 5)
        return -1;
    int number = 0;
    for (const char c : key) {
        if (c < '0' || c > '9')
            return -1;
        // "04210" gives 0, 4, 42, 421, then 4210.
        number = number * 10 + (c - '0');
    }
    return number;
}

}  // namespace

ZipTally::ZipTally() : fiveDigits_(kFiveDigitKeys, 0) {}

void ZipTally::add(std::string_view key)
{
    const int number = fiveDigitNumber(key);
    // The map's operator[] inserts a zero count for a new key, so the first add of any key sees 0
    // and counts it as distinct.
    int32_t& count = number >= 0 ? fiveDigits_[static_cast<size_t>(number)] : others_[std::string(key)];
    if (count++ == 0)
        ++distinct_;
}

std::vector<ZipCount> ZipTally::sorted() const
{
    std::vector<ZipCount> counts;
    counts.reserve(distinct_);
    for (size_t number = 0; number < fiveDigits_.size(); ++number) {
        if (fiveDigits_[number] == 0)
            continue;
        std::string key(5, '0');
        // The digits are written from the right: 42 gives "00042", with the leading zeros kept
        // from the initial string.
        for (size_t at = 5, rest = number; at-- > 0; rest /= 10)
            key[at] = static_cast<char>('0' + rest % 10);
        counts.push_back({std::move(key), fiveDigits_[number]});
    }
    if (others_.empty())
        return counts;  // already ascending
    for (const auto& [key, count] : others_)
        counts.push_back({key, count});
    // The map has no order, so mixed keys need a full sort: "1234" sorts before "12345", and "K1A
    // 0" sorts after every digit key.
    std::sort(counts.begin(), counts.end(), [](const ZipCount& a, const ZipCount& b) { return a.zip < b.zip; });
    return counts;
}

WalkResult walkZipFields(xbase::Table& table, const std::function<void(std::string_view zip)>& visit,
                         const RecordProgress& progress)
{
    WalkResult result;
    result.failure = platform::failureOf([&] {
        const int zip = table.fieldIndex("ZIP");
        if (zip < 0)
            throw std::runtime_error("The address file has no field ZIP.");
        table.setOrder(0);
        const uint64_t total = table.recordCount();
        for (bool more = table.first(); more; more = table.next()) {
            visit(table.getString(zip));
            const uint32_t recno = table.recno();
            // The percent follows the record number, not the records visited: record 50 of 200
            // gives 25, even when the query hides most records.
            if (progress && progress(recno, total == 0 ? 0 : static_cast<int>(recno * 100 / total))) {
                result.cancelled = true;
                return;
            }
        }
    });
    return result;
}

}  // namespace bulkmail
