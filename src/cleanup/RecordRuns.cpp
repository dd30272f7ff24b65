/*
 * Implements the helpers that the clean-up runs share: the percentage a walk reports, the guard
 * that puts back a table's order, query and delete-mark visibility, the final flush that folds its
 * failure into a run's result, the field lookup that throws, and ASCII upper-casing of a byte
 * string.
 */
#include "cleanup/RecordRuns.h"

#include <algorithm>

#include "platform/system/ExceptionText.h"
#include "xbase/Error.h"

namespace cleanup {

int percentOf(uint64_t done, uint64_t total)
{
    if (total == 0)
        return 0;
    // done is clamped to total, so the share never passes 100. For example, 7 of 9 gives 700 / 9 =
    // 77, and 12 of 9 gives 100.
    return static_cast<int>(std::min<uint64_t>(done, total) * 100 / total);
}

SavedView::SavedView(xbase::Table& table)
    : table_(table), order_(table.order()), query_(table.query()), showDeleted_(table.showDeleted())
{
}

SavedView::~SavedView()
{
    // Each step on its own: a failure of one (an order closed meanwhile)
    // leaves the others done. The saved query compiled before, so it does again.
    (void)platform::failureOf([this] { table_.setShowDeleted(showDeleted_); });
    (void)platform::failureOf([this] { table_.setQuery(query_); });
    (void)platform::failureOf([this] {
        // An order number above the table's current tag count is not set again, so the other two
        // restores still stand when a tag is gone.
        if (order_ <= table_.tagCount())
            table_.setOrder(order_);
    });
}

void finishRun(xbase::Table& table, RunResult& result)
{
    std::optional<QString> failure = platform::failureOf([&table] { table.flush(); });
    // The run's first failure is kept, and a flush failure only fills an empty slot. The flush
    // runs even after a failure, so changes posted before it are still written.
    if (failure && !result.failure)
        result.failure = std::move(failure);
}

int requiredField(const xbase::Table& table, std::string_view name)
{
    const int index = table.fieldIndex(name);
    if (index < 0)
        throw xbase::Error(xbase::ErrorKind::InvalidArgument, "The file has no field " + std::string(name), table.path());
    return index;
}

std::string upperAscii(std::string_view text)
{
    std::string upper(text);
    for (char& c : upper)
        c = upperAscii(c);
    return upper;
}

}  // namespace cleanup
