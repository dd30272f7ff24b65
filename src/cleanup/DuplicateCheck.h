#pragma once
// The duplicate check: records that look like the same person or the same
// address. In the order of an index tag, a record is a possible duplicate
// when its comparison key equals that of the record before it, letter case
// aside (ASCII letters only); both records of such a pair are flagged.
#include <string>

#include "cleanup/FoundRecordsIndex.h"
#include "cleanup/RecordRuns.h"

namespace cleanup {

enum class DuplicateKind {
    LastAndFirst = 0,         // LNAME followed by FNAME, in the tag NAME
    LastAndFirstInitial = 1,  // LNAME followed by FNAME's first character, in NAME
    Street = 2,               // the first N characters of STREET, in the tag STREET
};

// Its file name, in the program folder.
inline constexpr char kDuplicateIndexName[] = "_chkdup.idx";
// Key of the temporary index the flagged records are sorted by.
const char* duplicateIndexKey(DuplicateKind kind);
// The tag the check walks.
const char* duplicateScanTag(DuplicateKind kind);

// ASCII case-insensitive equality ('a'..'z' equal 'A'..'Z'; nothing else folds).
bool equalIgnoringCase(std::string_view a, std::string_view b);

// Walks the records of the table's query (delete-marked ones hidden) in the
// kind's tag and adds every record whose comparison key equals that of the
// record before it, and that record, to `found`; count is the number of
// such matches, so a group of k equal records counts k - 1 and all k are
// found. A record with an empty key (no last name; the street's first
// `streetChars` characters empty) never matches, but is the one the next
// record is compared with. A record that cannot be read stops the walk
// (failure); what was found stays found. The table's order is put back; the
// current record is undefined.
RunResult checkDuplicates(xbase::Table& table, DuplicateKind kind, int streetChars, FoundRecordsIndex& found,
                          const RunProgress& progress = {});

}  // namespace cleanup
