#pragma once
// FieldCodec: the one place that turns a stored field's bytes into values
// and values into stored bytes, for every field type (FORMAT.md, "DBF
// table", types and their stored form). Table's getters and setters, the
// expression program's field instructions and the index keys use it, so a
// field reads the same whichever way it is read.
//
// Decoders never read past the bytes they are given: a binary value shorter
// than its type reads as empty. Encoders throw Error(InvalidArgument) naming
// the field when a value does not fit, before they write anything; they
// never cut or alter a value.
#include <cstdint>
#include <string>
#include <string_view>

#include "xbase/Field.h"

namespace xbase::FieldCodec {

// The width a field type must have in a file of the given kind (Visual
// FoxPro or not), or 0 when any width from 1 up is readable.
int requiredWidth(char type, bool visualFoxPro);

// --- Dates ------------------------------------------------------------------
// Julian day numbers (day 2,440,588 is 1970-01-01) and the Gregorian calendar.
// A day outside the years 1 to 9999 has no date: false, out untouched.
bool julianToDate(int64_t day, char out[8]);
// The Julian day of a YYYYMMDD text; 0 for a blank or invalid one.
int64_t dateToJulian(std::string_view yyyymmdd);

// --- Decoding the bytes of a non-memo field --------------------------------
// The value as text: character fields without trailing blanks, numbers
// trimmed, logicals "T"/"F", dates YYYYMMDD or empty, date-times
// YYYYMMDDhhmmss or empty.
std::string text(const Field& field, std::string_view bytes);
// The value as a number: 0 for text that is not one, for an empty value and
// for types that are not numbers.
double number(const Field& field, std::string_view bytes);
bool logical(std::string_view bytes);
// A date-time field as YYYYMMDDhhmmss; false for an empty or impossible one
// (a day outside the years 1 to 9999, milliseconds outside the day).
bool dateTime(std::string_view bytes, char out[14]);

// --- Memo pointers -----------------------------------------------------------
// The memo block a memo field's bytes point at (0: none): 4 bytes binary,
// else digits with blanks. False when the digits are not a number.
bool memoBlock(std::string_view bytes, uint32_t& block);
void putMemoBlock(char* bytes, uint16_t width, uint32_t block);

// --- Encoding ------------------------------------------------------------------
// Writes value, as text, into the field's bytes (C, L, D, N, F).
void encodeText(const Field& field, std::string_view value, char* bytes);
// Writes a number into a numeric field (N, F), rounded half away from zero
// to the field's decimals.
void encodeNumber(const Field& field, double value, char* bytes);

}  // namespace xbase::FieldCodec
