/*
 * Turns an ascending tally of ZIP5 counts into presort groups, and runs the whole presort over a
 * table. presortGroups first takes the 5-digit groups, then looks in what is left for runs sharing
 * a three-character prefix, then files the remainder under the ADC row serving its prefix, or
 * under Unknown. presortLines flattens the groups into list lines. presortRecords tallies every
 * record whose ZIP5 passes isPresortZip, and groups the tally only when the walk was neither
 * cancelled nor failed.
 */
#include "bulkmail/core/Presort.h"

#include <array>

#include "bulkmail/core/AdcTable.h"

namespace bulkmail {

namespace {

// A group needs at least this many pieces.
constexpr int32_t kGroupMinimum = 10;

std::string_view prefixOf(std::string_view zip)
{
    // substr clips to the string's length: "12" gives "12", which no ADC row serves, so unless a
    // group takes it first it lands in Unknown.
    return zip.substr(0, 3);
}

}  // namespace

bool isPresortZip(std::string_view zip5)
{
    if (zip5.empty() || zip5[0] < '0' || zip5[0] > '9')
        return false;
    // The comparisons are byte by byte: "1234" passes because '1' > '0', "0000" fails as a prefix
    // of "00000", and "9999A" fails because 'A' sorts above '9'.
    if (zip5 < std::string_view("00000") || zip5 > std::string_view("99999-999"))
        return false;
    for (const char c : zip5)
        if (c == '*' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

std::vector<PresortGroup> presortGroups(const std::vector<ZipCount>& tally)
{
    std::vector<PresortGroup> fiveDigit;
    std::vector<PresortGroup> threeDigit;
    std::vector<const ZipCount*> rest;
    // rest keeps pointers into the tally in its ascending order, so ZIP5s sharing a prefix stay
    // next to each other for the run scan below.
    for (const ZipCount& entry : tally)
        if (entry.count >= kGroupMinimum)
            fiveDigit.push_back({"** 5-digit " + entry.zip, {entry.zip}});
        else
            rest.push_back(&entry);

    // Runs of the same first three characters among what the 5-digit level left.
    std::vector<const ZipCount*> remainder;
    // Example: rest holding 12301 (4), 12302 (7) and 12405 (3) yields "** 3-digit 123" with 12301
    // and 12302 (4 + 7 = 11), while 12405 (3) goes to remainder.
    for (size_t start = 0; start < rest.size();) {
        const std::string_view prefix = prefixOf(rest[start]->zip);
        size_t end = start;
        // Summed in 64 bits so that adding many 32-bit counts cannot overflow.
        int64_t pieces = 0;
        for (; end < rest.size() && prefixOf(rest[end]->zip) == prefix; ++end)
            pieces += rest[end]->count;
        if (pieces >= kGroupMinimum) {
            PresortGroup group{"** 3-digit " + std::string(prefix), {}};
            for (size_t i = start; i < end; ++i)
                group.zips.push_back(rest[i]->zip);
            threeDigit.push_back(std::move(group));
        } else {
            remainder.insert(remainder.end(), rest.begin() + static_cast<std::ptrdiff_t>(start),
                             rest.begin() + static_cast<std::ptrdiff_t>(end));
        }
        start = end;
    }

    // The centres in table order, each with the ZIP5s it serves.
    std::array<std::vector<std::string>, kAdcTable.size()> served;
    std::vector<std::string> unknown;
    for (const ZipCount* entry : remainder) {
        const int row = adcRowOf(prefixOf(entry->zip));
        (row < 0 ? unknown : served[static_cast<size_t>(row)]).push_back(entry->zip);
    }

    std::vector<PresortGroup> groups = std::move(fiveDigit);
    groups.insert(groups.end(), std::make_move_iterator(threeDigit.begin()), std::make_move_iterator(threeDigit.end()));
    for (size_t row = 0; row < kAdcTable.size(); ++row)
        if (!served[row].empty())
            groups.push_back({"** ADC " + std::string(kAdcTable[row].name), std::move(served[row])});
    if (!unknown.empty())
        groups.push_back({"** Unknown", std::move(unknown)});
    return groups;
}

std::vector<std::string> presortLines(const std::vector<PresortGroup>& groups)
{
    std::vector<std::string> lines;
    for (const PresortGroup& group : groups) {
        lines.push_back(group.header);
        lines.insert(lines.end(), group.zips.begin(), group.zips.end());
    }
    return lines;
}

PresortRun presortRecords(xbase::Table& table, const RecordProgress& progress, const std::function<bool()>& stopRequested)
{
    PresortRun run;
    ZipTally tally;
    const WalkResult walk = walkZipFields(
        table,
        [&](std::string_view zip) {
            const std::string_view zip5 = zip5Of(zip);
            if (isPresortZip(zip5)) {
                tally.add(zip5);
                ++run.counted;
            }
        },
        progress);
    // stopRequested is called after every walk that was not already cancelled, failed ones
    // included, and only when it is set.
    run.cancelled = walk.cancelled || (stopRequested && stopRequested());
    run.failure = walk.failure;
    if (run.cancelled || run.failure)
        return run;
    run.groups = presortGroups(tally.sorted());
    return run;
}

}  // namespace bulkmail
