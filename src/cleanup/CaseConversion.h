#pragma once
// Case conversion of address fields: the three conversions, the fifteen
// fields that can be converted, and the run that converts the chosen fields
// of the current record or of every record of a view.
//
// Texts are code page 1252 bytes. Only the 26 ASCII letters change case;
// accented letters and every other byte stay as they are, so a converted
// text is exactly as long as the original and every index key built with
// UPPER stays what it was.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cleanup/RecordRuns.h"

namespace cleanup {

enum class CaseConversion { Upper, Proper, Lower };

// 'a'..'z' become 'A'..'Z'.
std::string UpperCaseText(std::string_view text);
// 'A'..'Z' become 'a'..'z'.
std::string LowerCaseText(std::string_view text);
// The text in lower case, then every letter 'a'..'z' that starts the text or
// follows a blank in upper case: "JOHN o'NEIL" gives "John O'neil",
// "mary-jane" gives "Mary-jane", "new  york" gives "New  York".
std::string ProperCaseText(std::string_view text);
std::string convertText(CaseConversion conversion, std::string_view text);

// A field the window offers, in the order the fields are converted.
struct ConvertibleField {
    const char* box;      // objectName of its check box
    const char* caption;  // the check box's caption
    const char* field;    // the address field
};
extern const std::array<ConvertibleField, 15> kConvertibleFields;

// Converts `fields` (address field names) of records of the table:
// - with no query, the current record only;
// - with a query, every record that query admits (delete-marked records
//   hidden), visited in record order.
// A record is written only when a field changes; count is the number of
// records written. A record that cannot be written stops the run with the
// failure and keeps its old contents; the records written before keep their
// new case. The table's order and query are put back; with a query the
// current record is then undefined.
// Requires: the table open for writing, in browse state.
RunResult convertCase(xbase::Table& table, const std::optional<std::string>& query,
                      const std::vector<std::string>& fields, CaseConversion conversion,
                      const RunProgress& progress = {});

}  // namespace cleanup
