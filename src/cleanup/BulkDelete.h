#pragma once
// Deleting records in bulk: emptying the whole file, or deleting the records
// of a filter, or those outside it, the way the program deletes a record —
// ISDEL set to true and the engine's delete mark, both or neither. The space
// of deleted records comes back when the file is packed (Rebuild Indexes).
#include <string>

#include "cleanup/RecordRuns.h"

namespace cleanup {

enum class DeleteChoice { All, MatchingFilter, NotMatchingFilter };

// The query whose records a filter-based choice deletes: the filter's
// records, or those for which it is false, leaving out records deleted
// already. Requires: a filter-based choice and a filter.
std::string deleteQuery(DeleteChoice choice, const std::string& filter);

// Removes every record and memo of the table (the engine's zap); count is
// the number of records the file held, deleted ones included.
// Requires: the table open for writing, in browse state.
RunResult zapRecords(xbase::Table& table);

// Deletes every record `query` admits that carries no delete mark. Their
// numbers are collected first (in record order), then each record is
// deleted in turn, so that a record leaving the query as it is deleted
// cannot make the walk skip or repeat one. A record that cannot be deleted
// stops the run, and keeps neither mark when the delete mark can be taken
// back; count is the number of records deleted. The table's order, query
// and delete-mark visibility are put back; the current record is undefined.
// Requires: the table open for writing, in browse state.
RunResult deleteRecords(xbase::Table& table, const std::string& query, const RunProgress& progress = {});

}  // namespace cleanup
