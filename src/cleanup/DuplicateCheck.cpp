#include "cleanup/DuplicateCheck.h"

#include <vector>

#include "platform/system/ExceptionText.h"
#include "xbase/Error.h"

namespace cleanup {

namespace {

// Walking the tag counts for this part of the progress, adding the keys of
// the records found for the rest.
constexpr int kWalkPercent = 80;

// Goes to a record of the walk, which is there: the file is open exclusively.
void goTo(xbase::Table& table, uint32_t recno)
{
    if (!table.go(recno))
        throw xbase::Error(xbase::ErrorKind::Corrupt, "Record " + std::to_string(recno) + " cannot be found in its index",
                           table.path());
}

// The comparison key of the current record; empty when it takes no part.
class ComparisonKey {
public:
    ComparisonKey(const xbase::Table& table, DuplicateKind kind, int streetChars)
        : kind_(kind), streetChars_(static_cast<size_t>(streetChars))
    {
        if (kind == DuplicateKind::Street) {
            street_ = requiredField(table, "STREET");
        } else {
            last_ = requiredField(table, "LNAME");
            first_ = requiredField(table, "FNAME");
        }
    }

    std::string of(const xbase::Table& table) const
    {
        if (kind_ == DuplicateKind::Street)
            return table.getString(street_).substr(0, streetChars_);
        std::string key = table.getString(last_);
        if (key.empty())
            return key;
        const std::string first = table.getString(first_);
        key += kind_ == DuplicateKind::LastAndFirst ? first : first.substr(0, 1);
        return key;
    }

private:
    DuplicateKind kind_;
    size_t streetChars_;
    int street_ = -1;
    int last_ = -1;
    int first_ = -1;
};

}  // namespace

const char* duplicateIndexKey(DuplicateKind kind)
{
    return kind == DuplicateKind::Street ? "upper(STREET)" : "upper(LNAME-FNAME)";
}

const char* duplicateScanTag(DuplicateKind kind)
{
    return kind == DuplicateKind::Street ? "STREET" : "NAME";
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i]))
            return false;
    return true;
}

RunResult checkDuplicates(xbase::Table& table, DuplicateKind kind, int streetChars, FoundRecordsIndex& found,
                          const RunProgress& progress)
{
    RunResult result;
    // The walk only reads and notes the records found; their keys go in
    // afterwards in record order, so that the walk's cursor never has to find
    // its place again and the records are read one after the other.
    std::vector<bool> flagged(table.recordCount() + 1);
    size_t flaggedCount = 0;
    auto flag = [&](uint32_t recno) {
        if (!flagged[recno]) {
            flagged[recno] = true;
            ++flaggedCount;
        }
    };
    result.failure = platform::failureOf([&] {
        const ComparisonKey keyOf(table, kind, streetChars);
        SavedView saved(table);
        table.setOrder(duplicateScanTag(kind));
        // The view's records are at most all of the file's: the bar may end
        // short of the end when many are hidden, never beyond it.
        const uint32_t total = table.recordCount();
        std::string previous;
        uint32_t previousRecno = 0;
        uint32_t visited = 0;
        for (bool more = table.first(); more; more = table.next()) {
            const uint32_t recno = table.recno();
            std::string key = keyOf.of(table);
            if (!key.empty() && previousRecno != 0 && equalIgnoringCase(key, previous)) {
                flag(previousRecno);
                flag(recno);
                ++result.count;
            }
            previous = std::move(key);
            previousRecno = recno;
            if (progress && progress(percentOf(++visited, total) * kWalkPercent / 100, result.count)) {
                result.cancelled = true;
                break;
            }
        }
    });
    // What was found is found, also when the walk stopped early: its keys go
    // in. This part is short and not cancelled; the window still answers.
    const std::optional<QString> adding = platform::failureOf([&] {
        SavedView saved(table);
        table.setOrder(0);
        table.setQuery({});
        size_t added = 0;
        for (uint32_t recno = 1; recno < flagged.size() && added < flaggedCount; ++recno) {
            if (!flagged[recno])
                continue;
            goTo(table, recno);
            found.add();
            ++added;
            if (progress)
                (void)progress(kWalkPercent + percentOf(added, flaggedCount) * (100 - kWalkPercent) / 100, result.count);
        }
    });
    if (adding && !result.failure)
        result.failure = adding;
    finishRun(table, result);
    return result;
}

}  // namespace cleanup
