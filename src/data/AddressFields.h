#pragma once
// The stored fields of an address record, one row each: name and type in
// file order, the width rule (fixed, or adjustable for new files with its
// settings key, default and box in "Specify Field Lengths"), and how the
// browse grid shows it (label, place in the field list, display width,
// visibility). Everything that lists the address fields reads these rows:
// the record layout (AddressFile), the widths of new files
// (NewFieldLengths), the field-lengths dialog and the grid.
//
// Plain constexpr data, so that the lists made from it are fixed when the
// program is compiled and checked there.
#include <array>
#include <cstddef>

namespace data {

constexpr int kAdjustableFieldCount = 18;

// The adjustable fields in the order of their settings keys (which is their
// order in the file).
enum LengthField {
    lfLNAME, lfFNAME, lfPREFIX, lfTITLE, lfORG, lfSTREET, lfSTREET2, lfCITY, lfSTATE,
    lfZIP, lfCOUNTRY, lfPHONE, lfPHONE2, lfFAX, lfEMAIL, lfCODES, lfUSER1, lfUSER2,
};

// lengthField of a field whose width is fixed.
constexpr int kFixedWidth = -1;

struct AddressFieldDef {
    const char* name;
    char type;
    int fixedWidth;        // 0: the width comes from NewFieldLengths
    int lengthField;       // its LengthField, or kFixedWidth
    int defaultLength;     // adjustable: the width of new files without a setting
    const char* label;     // display label in the grid ("" for TAG and MEMO)
    int gridPosition;      // place in the grid's field list, among the calculated fields
    int displayWidth;      // characters the grid shows; 0: the field's own width
    bool visible;          // shown in the grid by default
    const char* lengthCaption;  // adjustable: caption of its box in "Specify Field Lengths"
    int lengthBoxPosition;      // adjustable: that box's place, down the first column, then the second
};

// clang-format off
inline constexpr std::array<AddressFieldDef, 23> kAddressFields = {{
//   name       type width length     default label              grid shown visible length caption  box
    {"LNAME",   'C', 0,  lfLNAME,     30, "Last Name",          4,  20, true,  "Last Name",    1},
    {"FNAME",   'C', 0,  lfFNAME,     30, "First Name",         5,  15, true,  "First Name",   0},
    {"MIDDLE",  'C', 1,  kFixedWidth, 0,  "Middle",             6,  0,  true,  "",             -1},
    {"PREFIX",  'C', 0,  lfPREFIX,    12, "Prefix",             7,  4,  true,  "Prefix",       2},
    {"TITLE",   'C', 0,  lfTITLE,     30, "Title",              8,  20, true,  "Title",        3},
    {"ORG",     'C', 0,  lfORG,       30, "Organization",       9,  20, true,  "Organization", 4},
    {"STREET",  'C', 0,  lfSTREET,    40, "Address 1",          10, 0,  true,  "Address #1",   5},
    {"STREET2", 'C', 0,  lfSTREET2,   40, "Address 2",          11, 20, true,  "Address #2",   6},
    {"CITY",    'C', 0,  lfCITY,      30, "City",               12, 15, true,  "City",         7},
    {"STATE",   'C', 0,  lfSTATE,     20, "State",              13, 5,  true,  "State",        8},
    {"ZIP",     'C', 0,  lfZIP,       10, "Zip/Postal Code",    14, 10, true,  "Zip/Postal",   9},
    {"COUNTRY", 'C', 0,  lfCOUNTRY,   30, "Country",            15, 15, true,  "Country",      10},
    {"DATE",    'C', 15, kFixedWidth, 0,  "Actual Date",        25, 0,  false, "",             -1},
    {"PHONE",   'C', 0,  lfPHONE,     30, "Phone 1",            16, 15, true,  "Phone #1",     11},
    {"PHONE2",  'C', 0,  lfPHONE2,    30, "Phone 2",            17, 15, true,  "Phone #2",     12},
    {"FAX",     'C', 0,  lfFAX,       40, "Fax",                18, 0,  true,  "Fax",          13},
    {"EMAIL",   'C', 0,  lfEMAIL,     40, "Email",              19, 0,  true,  "E-Mail",       14},
    {"CODES",   'C', 0,  lfCODES,     30, "Codes",              20, 0,  true,  "Codes",        15},
    {"USER1",   'C', 0,  lfUSER1,     40, "Comment 1",          21, 15, true,  "Comments #1",  16},
    {"USER2",   'C', 0,  lfUSER2,     40, "Comment 2",          22, 15, true,  "Comments #2",  17},
    {"ISDEL",   'L', 1,  kFixedWidth, 0,  "Deleted",            24, 0,  false, "",             -1},
    {"TAG",     'C', 8,  kFixedWidth, 0,  "",                   27, 0,  false, "",             -1},
    {"MEMO",    'M', 10, kFixedWidth, 0,  "",                   23, 0,  false, "",             -1},
}};
// clang-format on

// The row of an adjustable field.
constexpr const AddressFieldDef& adjustableField(int field)
{
    for (const AddressFieldDef& def : kAddressFields)
        if (def.lengthField == field)
            return def;
    throw "not an adjustable field";  // unreachable for a LengthField; a compile error in constant evaluation
}

namespace detail {
constexpr bool adjustableRowsAreSound()
{
    std::array<int, kAdjustableFieldCount> keys{}, boxes{};
    int previous = -1;
    for (const AddressFieldDef& def : kAddressFields) {
        if (def.lengthField == kFixedWidth) {
            if (def.fixedWidth <= 0 || def.lengthBoxPosition != -1)
                return false;
            continue;
        }
        // An adjustable field has no fixed width, and the keys follow the file order.
        if (def.fixedWidth != 0 || def.lengthField <= previous || def.lengthField >= kAdjustableFieldCount)
            return false;
        previous = def.lengthField;
        if (def.lengthBoxPosition < 0 || def.lengthBoxPosition >= kAdjustableFieldCount)
            return false;
        ++keys[static_cast<std::size_t>(def.lengthField)];
        ++boxes[static_cast<std::size_t>(def.lengthBoxPosition)];
    }
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (keys[i] != 1 || boxes[i] != 1)
            return false;
    return true;
}
}  // namespace detail
static_assert(detail::adjustableRowsAreSound(),
              "each adjustable field has one settings key and one box, in file order");

}  // namespace data
