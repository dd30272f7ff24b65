#pragma once
// The state and ZIP check: the state/province table's ranges (CSZ.DBF) and
// the walk that flags the address records whose state is unknown or whose
// ZIP lies outside the state's range.
#include <string>
#include <string_view>
#include <unordered_map>

#include "cleanup/FoundRecordsIndex.h"
#include "cleanup/RecordRuns.h"

namespace cleanup {

// Key of the temporary index the check's records are sorted by.
inline constexpr char kStateZipIndexKey[] = "upper(LNAME)+upper(FNAME)";
// Its file name, in the address file's folder.
inline constexpr char kStateZipIndexName[] = "_chksz.idx";

struct ZipRange {
    std::string low;   // lowest valid code
    std::string high;  // highest valid code
};

// The ranges of the state/province table by abbreviation.
class StateZipRanges {
public:
    // Reads the rows of the table in the order of its tag "STATE"
    // (UPPER(state)), which it must have; the first row of each abbreviation
    // counts. Delete-marked rows and rows without an abbreviation are left
    // out. Throws xbase::Error when the tag is missing or a row cannot be read.
    static StateZipRanges read(xbase::Table& table);

    // The range of a state as an address record holds it: its text must be
    // the row's upper-cased abbreviation exactly (so "ny" is not "NY").
    const ZipRange* find(std::string_view state) const;
    size_t size() const { return ranges_.size(); }

private:
    std::unordered_map<std::string, ZipRange> ranges_;
};

// Whether a record with this STATE and ZIP (texts without trailing blanks)
// is questionable: with a blank state or ZIP it is not checked unless
// includeBlanks; otherwise it is when the state is not in the table, or the
// ZIP sorts before the range's low or after its high code, comparing the
// whole texts byte by byte ("14999-1234" is after "14999").
bool isQuestionable(std::string_view state, std::string_view zip, const StateZipRanges& ranges, bool includeBlanks);

// Walks the records of the table's query (delete-marked ones hidden) in
// record order and adds every questionable one to `found`; count is their
// number. A record that cannot be read stops the walk (failure); what was
// found stays found. The table's order is put back; the current record is
// undefined.
RunResult checkStateZip(xbase::Table& table, const StateZipRanges& ranges, bool includeBlanks,
                        FoundRecordsIndex& found, const RunProgress& progress = {});

}  // namespace cleanup
