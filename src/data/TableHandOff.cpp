/*
 * Saves the address table's query text, current record number and sort order when constructed,
 * optionally holding the bound controls and switching the table events off, and puts them back in
 * restore(), which the destructor also calls. restore() does its work once only; each step runs
 * through platform::failureOf, so a failing step does not stop the ones after it, and only the
 * first failure's text is returned.
 */
#include "data/TableHandOff.h"

#include "data/AddressBook.h"
#include "platform/db/DataTable.h"
#include "platform/system/ExceptionText.h"

namespace data {

TableHandOff::TableHandOff(AddressBook& book, HandOffOptions options) : book_(book), options_(options)
{
    platform::DataTable& table = book_.TableQPW();
    if (table.isActive()) {
        query_ = table.query();
        // A table at both eof and bof saves 0, and restore() then skips the goTo because it
        // requires a number above 0.
        record_ = table.eof() && table.bof() ? 0 : table.recNo();
    }
    order_ = book_.CurrentOrder();
    if (options_.suspendDisplay)
        table.disableControls();
    if (options_.eventsOff)
        book_.setTableEventsEnabled(false);
}

TableHandOff::~TableHandOff()
{
    restore();
}

std::optional<QString> TableHandOff::restore()
{
    if (restored_)
        return std::nullopt;
    // Set before any step, so a second call, such as the destructor's after an explicit restore(),
    // returns nothing and does nothing.
    restored_ = true;
    std::optional<QString> first;
    auto step = [&first](auto&& work) {
        std::optional<QString> failure = platform::failureOf(work);
        if (failure && !first)
            first = failure;
    };
    platform::DataTable& table = book_.TableQPW();
    // A window may have closed the table (the imports reopen it themselves).
    const bool active = table.isActive();
    // An edit left open by the borrowing window is cancelled first, so that query, order and
    // record are set back on a table that is no longer editing.
    if (active && table.isEditing())
        step([&] { table.cancel(); });
    if (active && options_.restoreQuery)
        step([&] { table.setQuery(query_); });
    if (active && options_.restoreOrder)
        step([&] { book_.SetCurrentOrder(order_); });
    if (active && options_.restoreRecord && record_ > 0)
        step([&] { table.goTo(record_); });
    // Unlike the steps above, display and events are put back even when the table is no longer
    // active, undoing what the constructor did unconditionally.
    if (options_.suspendDisplay)
        table.enableControls();
    if (options_.eventsOff)
        book_.setTableEventsEnabled(true);
    return first;
}

}  // namespace data
