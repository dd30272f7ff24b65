#include "cleanup/BulkDelete.h"

#include <vector>

#include "platform/system/ExceptionText.h"

namespace cleanup {

namespace {

// Reading the records to delete counts for this part of the progress, the
// deleting for the rest.
constexpr int kCollectPercent = 20;

// The delete mark first, then ISDEL; when ISDEL cannot be written the mark
// is taken back, so that the record is deleted in both ways or not at all.
void deleteBothWays(xbase::Table& table, int isdel)
{
    table.deleteRecord();
    try {
        changeRecord(table, [&] { table.setLogical(isdel, true); });
    } catch (...) {
        // When even that fails the record is hidden by its mark alone and
        // goes when the file is packed; the first failure is the one told.
        (void)platform::failureOf([&table] { table.recall(); });
        throw;
    }
}

}  // namespace

std::string deleteQuery(DeleteChoice choice, const std::string& filter)
{
    if (choice == DeleteChoice::NotMatchingFilter)
        return "(.not.(" + filter + ")).and. !ISDEL";
    return "(" + filter + ").and. !ISDEL";
}

RunResult zapRecords(xbase::Table& table)
{
    RunResult result;
    result.failure = platform::failureOf([&] {
        const uint32_t records = table.recordCount();
        table.zap();
        result.count = static_cast<int>(records);
    });
    return result;
}

RunResult deleteRecords(xbase::Table& table, const std::string& query, const RunProgress& progress)
{
    RunResult result;
    result.failure = platform::failureOf([&] {
        const int isdel = requiredField(table, "ISDEL");
        SavedView saved(table);
        table.setShowDeleted(false);
        table.setQuery(query);
        std::vector<uint32_t> chosen;
        visitInRecordOrder(table, result, progress, [&] { chosen.push_back(table.recno()); }, kCollectPercent);
        if (result.cancelled)
            return;

        table.setQuery({});
        table.setShowDeleted(true);
        for (size_t i = 0; i < chosen.size(); ++i) {
            if (!table.go(chosen[i]))
                continue;  // not there any more (cannot happen while the file is exclusive)
            deleteBothWays(table, isdel);
            ++result.count;
            const int percent = kCollectPercent + percentOf(i + 1, chosen.size()) * (100 - kCollectPercent) / 100;
            if (progress && progress(percent, result.count)) {
                result.cancelled = true;
                return;
            }
        }
    });
    finishRun(table, result);
    return result;
}

}  // namespace cleanup
