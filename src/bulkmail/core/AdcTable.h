#pragma once
// The area distribution centres (ADC) of the bulk-mail presort: 96 rows in
// the order the presort list takes them, each a centre's name as its group
// header shows it and the three-digit ZIP prefixes it serves, as one text of
// three-digit numbers separated by single blanks. No prefix is in two rows.
// The names are kept as the Postal Service's list had them, blanks and
// spellings included ("FARGO ND  580").
#include <array>
#include <string_view>

namespace bulkmail {

struct AdcRow {
    std::string_view name;
    std::string_view prefixes;
};

extern const std::array<AdcRow, 96> kAdcTable;

// The row that serves a three-digit prefix, or -1. Only three digits make a
// prefix: "12", "1 2" or "12A" is served by no row.
int adcRowOf(std::string_view prefix);

}  // namespace bulkmail
