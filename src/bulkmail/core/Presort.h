#pragma once
// The bulk-mail presort: the records to be mailed counted by ZIP5 and put
// into the groups of bulk mail, in the order they are to be printed:
//   1. 5-digit groups: every ZIP5 of 10 or more records, alone;
//   2. 3-digit groups: of what is left, every run of ZIP5s sharing their
//      first three characters whose records add up to 10 or more;
//   3. ADC groups: of what is left, the ZIP5s each area distribution centre
//      serves (AdcTable.h), centre by centre in the table's order;
//   4. "** Unknown": the rest.
// Inside a group the ZIP5s ascend byte by byte, and so do the 5-digit and
// 3-digit groups. The groups become the presort list PRESORT.PSL
// (PresortFile.h), which label printing walks: a separator label for each
// group's header, then the records of each of its ZIP5s.
//
//     const PresortRun run = presortRecords(table, progress);   // the records of the table's view
//     if (!run.cancelled && !run.failure) writePresortFile(path, run.groups);
#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bulkmail/core/ZipTally.h"

namespace bulkmail {

// A group of the presort list: its header ("** 5-digit 12345", "** 3-digit
// 123", "** ADC ALBANY NY 120", "** Unknown") and its ZIP5s.
struct PresortGroup {
    std::string header;
    std::vector<std::string> zips;

    friend bool operator==(const PresortGroup&, const PresortGroup&) = default;
};

// Whether a record with this ZIP5 takes part: it starts with a digit, is not
// below "00000" byte by byte (so "0" and "0000" are out, "1234" is in), and
// holds neither '*' nor a control character, which would make its line in
// the list a header or split it.
bool isPresortZip(std::string_view zip5);

// The groups of a tally (keys ascending, every key a presort ZIP5).
std::vector<PresortGroup> presortGroups(const std::vector<ZipCount>& tally);

// The lines of the presort list: each group's header, then its ZIP5s.
std::vector<std::string> presortLines(const std::vector<PresortGroup>& groups);

struct PresortRun {
    std::vector<PresortGroup> groups;
    uint32_t counted = 0;            // records that take part
    bool cancelled = false;          // stopped by the user: no groups
    std::optional<QString> failure;  // what stopped the run: no groups
};

// Reads the ZIP field of every record of the table's view in record order
// (progress after each record) and groups what it counted. A Cancel seen
// by progress, or by `stopRequested` once the reading is done, ends the run
// with no groups. The table is left in record order.
PresortRun presortRecords(xbase::Table& table, const RecordProgress& progress,
                          const std::function<bool()>& stopRequested = {});

}  // namespace bulkmail
