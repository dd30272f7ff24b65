#pragma once
// NewFieldLengths: the widths given to the 18 adjustable character fields of
// a new address file, kept for the process and in the settings file section
// "NewFileFieldLengths". The fields, their keys and defaults are rows of
// kAddressFields (AddressFields.h).
#include <array>

#include <QString>

#include "data/AddressFields.h"

namespace data {

struct NewFieldLengths {
    std::array<int, kAdjustableFieldCount> widths;
    NewFieldLengths();  // the defaults

    int& operator[](int field) { return widths[static_cast<size_t>(field)]; }
    int operator[](int field) const { return widths[static_cast<size_t>(field)]; }
};

namespace detail {
template <class T, class Column>
constexpr std::array<T, kAdjustableFieldCount> adjustableColumn(Column column)
{
    std::array<T, kAdjustableFieldCount> values{};
    for (int field = 0; field < kAdjustableFieldCount; ++field)
        values[static_cast<std::size_t>(field)] = column(adjustableField(field));
    return values;
}
}  // namespace detail

// Field names without the "Field" prefix of their keys, in LengthField order.
inline constexpr std::array<const char*, kAdjustableFieldCount> kLengthFieldNames =
    detail::adjustableColumn<const char*>([](const AddressFieldDef& def) { return def.name; });
// Defaults of the settings (a missing or out-of-range key).
inline constexpr std::array<int, kAdjustableFieldCount> kDefaultFieldLengths =
    detail::adjustableColumn<int>([](const AddressFieldDef& def) { return def.defaultLength; });

// The settings key of a field: "Field" + its name ("FieldLNAME").
QString newFieldLengthKey(int field);

// The widths of this process (the dialogs read and change them).
NewFieldLengths& currentNewFieldLengths();
// Reads the 18 keys with their defaults, then clamps.
void ReadNewFieldLengths(NewFieldLengths& lengths);
// Clamps, then writes all 18 keys. False when the settings file could not
// be written (the widths in `lengths` are still the clamped ones).
bool WriteNewFieldLengths(NewFieldLengths& lengths);
// The Defaults button: the defaults, except FAX 30.
void ResetNewFieldLengths(NewFieldLengths& lengths);
// Any width below 5 or above 80 becomes the field's default.
void ClampNewFieldLengths(NewFieldLengths& lengths);

}  // namespace data
