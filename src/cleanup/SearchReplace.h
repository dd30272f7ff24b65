#pragma once
// Search and replace of field values: the eighteen fields that can be
// searched, the criterion a record's field must meet, the replacement of the
// matching text, the question the window asks first, and the run that
// changes the records.
//
// The criterion is tested on the field's stored bytes directly, never
// through an expression built from the user's text, so that quotes,
// brackets or xBase operators typed into the value are searched for as
// typed. Its meaning is that of the xBase conditions
//     empty value:                      EMPTY(field)
//     contains, case sensitive:         value $ field
//     contains, not case sensitive:     UPPER(value) $ UPPER(field)
//     exactly equal, case sensitive:    LEFT(field, n) == value
//     exactly equal, not case sensitive LEFT(UPPER(field), n) == UPPER(value)
// on the field padded with blanks to its width (n: the value's length), so
// "exactly equal to" Jones also finds Jonesboro. Texts are code page 1252
// bytes; UPPER changes the ASCII letters only, as the engine's does.
#include <QString>

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "cleanup/RecordRuns.h"

namespace cleanup {

// A field the window offers: its name there and the address field.
struct SearchField {
    const char* shown;
    const char* field;
};
extern const std::array<SearchField, 18> kSearchFields;

struct ReplaceRequest {
    std::string field;         // the address field
    std::string findValue;     // as typed; empty: the field must be empty
    bool contains = false;     // false: "is exactly equal to"
    bool caseSensitive = true;
    bool replaceWhole = true;  // false: only the matching text is replaced
    std::string replaceValue;  // empty deletes
    std::string filter;        // an xBase condition the records must meet too; empty: none
};

class SearchCriterion {
public:
    explicit SearchCriterion(const ReplaceRequest& request);
    // Whether the field's stored bytes (its full width) meet the criterion.
    bool matches(std::string_view stored) const;

private:
    enum class Test { Empty, Contains, StartsWith } test_;
    bool caseSensitive_;
    std::string value_;  // upper-cased when the search is not case sensitive
    mutable std::string upper_;
};

// The most occurrences ReplaceText replaces in one text.
constexpr int kMaxReplacements = 50;

// Every occurrence of `find` in `text` replaced by `replacement`, searched
// from the start and each time after the last replacement (so a replacement
// is never searched again). Without case sensitivity upper-cased copies are
// compared; the parts not replaced keep their case. An empty `find` changes
// nothing. Nothing (no text) when `text` holds more than kMaxReplacements
// occurrences: the caller then leaves the field as it was.
std::optional<std::string> ReplaceText(std::string_view text, std::string_view find, std::string_view replacement,
                                       bool caseSensitive);

// The question asked before the replacement (lines separated by CR).
QString replaceQuestion(const QString& shownField, const QString& findValue, bool contains, bool caseSensitive,
                        bool replaceWhole, const QString& replaceValue);

struct ReplaceResult : RunResult {
    int tooLong = 0;  // records left as they were: the new text does not fit the field
    int tooMany = 0;  // records left as they were: more than kMaxReplacements occurrences
};

// Replaces the field's value in every record that is not delete-marked,
// meets request.filter (when given) and whose field meets the criterion;
// records are visited in record order. A record is written, and counted,
// only when its text changes; a new text longer than the field is never
// written or cut (that record is counted in tooLong). A filter the engine
// cannot read is a failure before anything changes; a record that cannot be
// written stops the run and keeps its old contents. The table's order,
// query and delete-mark visibility are put back.
// Requires: the table open for writing, in browse state.
ReplaceResult replaceValues(xbase::Table& table, const ReplaceRequest& request, const RunProgress& progress = {});

}  // namespace cleanup
