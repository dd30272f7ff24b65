#pragma once
// The pieces every clean-up run over the address table shares: how a run
// tells its window how far it has come and learns of a Cancel, what it
// hands back, the engine view it puts back, and the change of one record
// that is written whole or not at all.
//
// The runs work on the engine table (xbase::Table) under a data-aware
// table: the window holds the table's display meanwhile and resyncs it
// afterwards (DataTable::resync). Runs that change records walk in record
// order: a change of a key never moves a record past or back under the
// cursor there, so every record of the view is visited exactly once.
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "xbase/Table.h"

namespace cleanup {

// Called after each record with how far the run has come (0..100) and its
// count so far (records found, changed or deleted); true when the user has
// asked to stop, and the run then stops after that record.
using RunProgress = std::function<bool(int percent, int count)>;

struct RunResult {
    int count = 0;                   // records found, changed or deleted
    bool cancelled = false;          // stopped by the user
    std::optional<QString> failure;  // what stopped the run, when something failed
};

// trunc(done / total * 100), 0 when total is 0.
int percentOf(uint64_t done, uint64_t total);

// The engine's view of a table — its order, query and whether delete-marked
// records are shown — for a scope; put back when the scope ends, also when an
// exception leaves it. The current record is the caller's to put back.
// Requires: the table outlives the guard and is in browse state at its end.
class SavedView {
public:
    explicit SavedView(xbase::Table& table);
    ~SavedView();
    SavedView(const SavedView&) = delete;
    SavedView& operator=(const SavedView&) = delete;

private:
    xbase::Table& table_;
    int order_;
    std::string query_;
    bool showDeleted_;
};

// Writes a change into the current record: edit, change(), post. When
// anything throws, an edit still open is cancelled, so the record keeps its
// old contents, and the exception goes on to the caller.
template <class Change>
void changeRecord(xbase::Table& table, Change&& change)
{
    table.edit();
    try {
        change();
        table.post();
    } catch (...) {
        if (table.state() != xbase::EditState::Browse)
            table.cancel();
        throw;
    }
}

// Visits the records of the table's view — its query, delete-marked records
// hidden — in record order: `visit` on each, then `progress`, which reports
// the share of the file walked, scaled to 0..`percentShare`. Stops when
// progress says so, setting result.cancelled. The order is left at record
// order (the caller's SavedView puts it back).
template <class Visit>
void visitInRecordOrder(xbase::Table& table, RunResult& result, const RunProgress& progress, Visit&& visit,
                        int percentShare = 100)
{
    table.setOrder(0);
    const uint32_t total = table.recordCount();
    for (bool more = table.first(); more; more = table.next()) {
        visit();
        if (progress && progress(percentOf(table.recno(), total) * percentShare / 100, result.count)) {
            result.cancelled = true;
            return;
        }
    }
}

// Writes the changes the engine still holds (a failure becomes the run's,
// unless it already has one).
void finishRun(xbase::Table& table, RunResult& result);

// The number of the table's field of that name; throws xbase::Error
// (InvalidArgument) when the file has no such field.
int requiredField(const xbase::Table& table, std::string_view name);

// ASCII upper case of code page 1252 bytes, as the engine's UPPER has it:
// 'a'..'z' become 'A'..'Z', every other byte stays.
inline char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string upperAscii(std::string_view text);

}  // namespace cleanup
