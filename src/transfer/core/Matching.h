#pragma once
// Matching: which address fields an import may fill, and how the fields of
// a source are paired with them — the targets of the ASCII and DBF match
// grids, the DBF import's proposal by name and its type rule, and the fixed
// pairs of the older address files.
//
// Destinations are read from the window's (or the batch tool's) table:
// its stored fields with their display labels and visibility, the engine's
// field numbers. Requires: the table is open.
#include <QString>

#include <optional>
#include <vector>

#include "transfer/core/AsciiSource.h"
#include "transfer/core/DbfFeed.h"

namespace platform {
class DataTable;
}

namespace transfer {

// ASCII import: the visible character fields, and DATE (its text read as a
// date), by display label in field order.
std::vector<AsciiTarget> asciiTargets(const platform::DataTable& destination);

// DBF import: every stored field but ISDEL and TAG, in field order; the
// memo is listed as "Memo".
struct DbfTarget {
    int field = -1;
    QString label;
    QString fieldName;
    bool memo = false;
    bool date = false;
};
std::vector<DbfTarget> dbfTargets(const platform::DataTable& destination);
// Whether a source field may fill a target: a memo only the memo, a date
// only DATE (which also takes text read as a date), anything else any other
// field.
bool suits(const SourceField& source, const DbfTarget& target);
// The first proposal: for each source field in order, the memo target for
// a memo, else the first target whose label or field name is the source
// field's name (ignoring case) — each target taken once. By source field,
// the index into `targets` or -1.
std::vector<int> proposeDbfMatch(const std::vector<SourceField>& sources, const std::vector<DbfTarget>& targets);
// The transfers of a match (by source field, the index into `targets` or -1).
std::vector<FieldTransfer> dbfTransfers(const std::vector<SourceField>& sources, const std::vector<DbfTarget>& targets,
                                        const std::vector<int>& match);

// Older address files.
enum class OlderVersion { Version1, Version2 };
// The fields a file of that version has; the first one the source lacks,
// or nothing when it has them all.
std::optional<QString> missingOlderField(const DbfSource& source, OlderVersion version);
// The fixed pairs of that version (source and address fields by name).
std::vector<FieldTransfer> olderTransfers(const DbfSource& source, const platform::DataTable& destination,
                                          OlderVersion version);

// The display label of every engine field of the destination (for the
// reasons of refused records).
std::vector<QString> fieldLabels(const platform::DataTable& destination);

}  // namespace transfer
