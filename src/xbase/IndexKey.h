#pragma once
// IndexKey: the byte forms of non-character index keys, so that comparing
// keys byte by byte orders them by value. Numeric and date keys are 8 bytes:
// the IEEE double, big-endian, with the sign bit set for values >= 0 and all
// bits inverted for values < 0 (a date key holds its Julian day number).
// Logical keys are one byte, 'T' or 'F'. Character keys are the text padded
// with blanks to the key length and need no help here.
#include <optional>
#include <string>
#include <string_view>

namespace xbase {

constexpr int kIndexNumberKeyLength = 8;

std::string indexNumberKey(double value);
// Requires: key.size() == 8.
double indexNumberFromKey(std::string_view key);
// The key of a value typed as text, for an order of keyType 'D' (a date as
// YYYYMMDD; blank: the empty date), 'N' (a number) or 'L' (T, F, Y or N).
// Nothing when the text is no value of that type, or the type is another.
std::optional<std::string> indexKeyOfText(char keyType, std::string_view text);

}  // namespace xbase
