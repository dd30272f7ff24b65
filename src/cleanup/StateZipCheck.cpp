/*
 * Loads the state/province table's ZIP ranges into a map keyed by the upper-cased abbreviation.
 * checkStateZip then walks the address table in record order and adds each record whose state has
 * no row, or whose ZIP falls outside the row's range, to the found-records index. The ranges must
 * be read first and passed in; the address table's view is restored by its own guard.
 */
#include "cleanup/StateZipCheck.h"

#include "platform/system/ExceptionText.h"
#include "xbase/Error.h"

namespace cleanup {

StateZipRanges StateZipRanges::read(xbase::Table& table)
{
    const int state = requiredField(table, "STATE");
    const int low = requiredField(table, "LOW_ZIP");
    const int high = requiredField(table, "HIGH_ZIP");
    // A tag ordinal of 0 means the tag is absent. This is checked before the guard exists, so the
    // error leaves the view untouched.
    if (table.tagOrdinal("STATE") == 0)
        throw xbase::Error(xbase::ErrorKind::InvalidArgument, "The index has no tag STATE", table.path());
    SavedView saved(table);
    table.setOrder("STATE");
    table.setShowDeleted(false);
    // An empty query shows every row, whatever condition the table had; the guard puts the old
    // query back.
    table.setQuery({});
    StateZipRanges ranges;
    for (bool more = table.first(); more; more = table.next()) {
        std::string abbreviation = upperAscii(table.getString(state));
        // try_emplace never overwrites, so when an abbreviation repeats, the first row in STATE
        // order keeps its range. Blank abbreviations are skipped.
        if (!abbreviation.empty())
            ranges.ranges_.try_emplace(std::move(abbreviation), ZipRange{table.getString(low), table.getString(high)});
    }
    return ranges;
}

const ZipRange* StateZipRanges::find(std::string_view state) const
{
    const auto it = ranges_.find(std::string(state));
    return it == ranges_.end() ? nullptr : &it->second;
}

bool isQuestionable(std::string_view state, std::string_view zip, const StateZipRanges& ranges, bool includeBlanks)
{
    if (!includeBlanks && (state.empty() || zip.empty()))
        return false;
    const ZipRange* range = ranges.find(state);
    // With includeBlanks, a blank state is looked up like any other; with no row for it, the
    // record is flagged.
    return !range || zip < range->low || zip > range->high;
}

RunResult checkStateZip(xbase::Table& table, const StateZipRanges& ranges, bool includeBlanks,
                        FoundRecordsIndex& found, const RunProgress& progress)
{
    RunResult result;
    result.failure = platform::failureOf([&] {
        const int state = requiredField(table, "STATE");
        const int zip = requiredField(table, "ZIP");
        SavedView saved(table);
        visitInRecordOrder(table, result, progress, [&] {
            if (isQuestionable(table.getString(state), table.getString(zip), ranges, includeBlanks)) {
                found.add();
                ++result.count;
            }
        });
    });
    finishRun(table, result);
    return result;
}

}  // namespace cleanup
