/*
 * Converts between the raw bytes of record fields and values. It decodes numbers, logicals,
 * date-times and memo block numbers, renders fields as text, and encodes text or numbers back into
 * exactly a field's width. Date-times hold a Julian day and milliseconds since midnight, which
 * julianToDate and dateToJulian map to and from YYYYMMDD. Encoders throw Error(InvalidArgument)
 * for values that do not fit their field, and encodeText throws NotSupported for types it cannot
 * write.
 */
#include "xbase/FieldCodec.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "xbase/ByteOrder.h"
#include "xbase/Error.h"

namespace xbase::FieldCodec {
namespace {

constexpr int64_t kMillisPerDay = 86'400'000;
// Currency is stored as an integer count of ten-thousandths.
constexpr double kCurrencyScale = 10'000.0;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An all-blank text gives an empty view.
std::string_view trim(std::string_view s)
{
    const size_t begin = s.find_first_not_of(' ');
    if (begin == std::string_view::npos)
        return {};
    return s.substr(begin, s.find_last_not_of(' ') - begin + 1);
}

std::string_view trimRight(std::string_view s)
{
    const size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

const uint8_t* data(std::string_view bytes) { return reinterpret_cast<const uint8_t*>(bytes.data()); }

int64_t getLe64(const uint8_t* p)
{
    // The low 32 bits come from the first four bytes.
    return static_cast<int64_t>(uint64_t(getLe32(p)) | uint64_t(getLe32(p + 4)) << 32);
}

void putDigits(char* out, int64_t value, int count)
{
    // Writes exactly count digits from the right, zero-padding on the left and dropping higher
    // digits. Example: (7, 2) gives "07". The value is expected to be non-negative.
    for (int i = count - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
}

std::string formatFixed(double value, int decimals)
{
    char buffer[400];  // the widest double with up to 99 decimals fits
    const int n = std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    // n is what snprintf wanted to write. Capping it to the buffer keeps the copy within the bytes
    // actually written.
    return n < 0 ? std::string() : std::string(buffer, static_cast<size_t>(std::min<int>(n, sizeof buffer - 1)));
}

[[noreturn]] void refuse(const std::string& message)
{
    throw Error(ErrorKind::InvalidArgument, message);
}

}  // namespace

int requiredWidth(char type, bool visualFoxPro)
{
    // 0 means the type imposes no width of its own.
    switch (type) {
    case FieldType::Integer: return 4;
    case FieldType::Currency:
    case FieldType::DateTime: return 8;
    case FieldType::Double: return visualFoxPro ? 8 : 0;  // elsewhere a memo
    default: return 0;
    }
}

// Fliegel and Van Flandern's conversion, in 64-bit arithmetic throughout.
bool julianToDate(int64_t day, char out[8])
{
    // Nothing is written for a day outside the range. Example: day 2451545 gives "20000101".
    if (day < 1721426 || day > 5373484)  // 0001-01-01 .. 9999-12-31
        return false;
    int64_t l = day + 68569;
    const int64_t n = 4 * l / 146097;
    l -= (146097 * n + 3) / 4;
    const int64_t i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    const int64_t j = 80 * l / 2447;
    const int64_t d = l - 2447 * j / 80;
    l = j / 11;
    const int64_t m = j + 2 - 12 * l;
    const int64_t y = 100 * (n - 49) + i + l;
    putDigits(out, y, 4);
    putDigits(out + 4, m, 2);
    putDigits(out + 6, d, 2);
    return true;
}

int64_t dateToJulian(std::string_view date)
{
    // Returns 0 unless the first 8 bytes are digits. Example: "20000101" gives m 1, a 1, yy 6799,
    // mm 10, and so 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 = 2451545.
    if (date.size() < 8 || !std::all_of(date.begin(), date.begin() + 8, isDigit))
        return 0;
    auto digits = [&](size_t from, size_t count) {
        int64_t value = 0;
        for (size_t k = from; k < from + count; ++k)
            value = value * 10 + (date[k] - '0');
        return value;
    };
    const int64_t y = digits(0, 4), m = digits(4, 2), d = digits(6, 2);
    const int64_t a = (14 - m) / 12;
    const int64_t yy = y + 4800 - a;
    const int64_t mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

bool dateTime(std::string_view bytes, char out[14])
{
    if (bytes.size() < 8)
        return false;
    // Bytes 0..3 hold the Julian day and bytes 4..7 the milliseconds since midnight. Both checks
    // come before any write, so out is untouched on failure.
    const auto day = static_cast<int32_t>(getLe32(data(bytes)));
    const auto millis = static_cast<int32_t>(getLe32(data(bytes) + 4));
    if (millis < 0 || millis >= kMillisPerDay || !julianToDate(day, out))
        return false;
    // Sub-second milliseconds are dropped. Example: 45,296,000 ms is 45296 s, which gives 12, 34
    // and 56, that is "123456".
    const int64_t seconds = millis / 1000;
    putDigits(out + 8, seconds / 3600, 2);
    putDigits(out + 10, seconds / 60 % 60, 2);
    putDigits(out + 12, seconds % 60, 2);
    return true;
}

bool logical(std::string_view bytes)
{
    // Only the first byte counts. A blank, '?' or empty field is false.
    const char c = bytes.empty() ? ' ' : bytes.front();
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

std::string text(const Field& field, std::string_view bytes)
{
    switch (field.type) {
    case FieldType::Numeric:
    // Numeric text is trimmed on both sides. Character, date and the other types fall to the
    // default and lose only their trailing blanks.
    case FieldType::Float: return std::string(trim(bytes));
    case FieldType::Logical: return logical(bytes) ? "T" : "F";
    case FieldType::Integer:
        return bytes.size() < 4 ? std::string() : std::to_string(static_cast<int32_t>(getLe32(data(bytes))));
    case FieldType::Double:
    case FieldType::Currency:
        if (bytes.size() < 8)
            return {};
        // Currency always shows four decimals, and a double shows its field's decimals. Example: a
        // stored 123456 prints "12.3456".
        return formatFixed(number(field, bytes), field.type == FieldType::Currency ? 4 : field.decimals);
    case FieldType::DateTime: {
        char out[14];
        return dateTime(bytes, out) ? std::string(out, sizeof out) : std::string();
    }
    default: return std::string(trimRight(bytes));
    }
}

double number(const Field& field, std::string_view bytes)
{
    switch (field.type) {
    case FieldType::Integer: return bytes.size() < 4 ? 0 : static_cast<int32_t>(getLe32(data(bytes)));
    case FieldType::Currency: return bytes.size() < 8 ? 0 : static_cast<double>(getLe64(data(bytes))) / kCurrencyScale;
    case FieldType::Double: {
        // A dBase B field with the memo flag holds a block number, not a double, so it reads as 0.
        if (bytes.size() < 8 || field.memo)
            return 0;
        const int64_t bits = getLe64(data(bytes));
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    case FieldType::Numeric:
    case FieldType::Float: {
        const std::string_view digits = trim(bytes);
        double value = 0;
        // from_chars stops at the first byte it cannot read and leaves value at 0 when nothing
        // parses. So "12abc" is 12 and "abc" is 0.
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return value;
    }
    default: return 0;
    }
}

bool memoBlock(std::string_view bytes, uint32_t& block)
{
    block = 0;
    // A 4-byte field holds the block number in binary. Wider fields hold it as decimal text.
    if (bytes.size() == 4) {
        block = getLe32(data(bytes));
        return true;
    }
    const char* begin = bytes.data();
    const char* end = begin + bytes.size();
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && (end[-1] == ' ' || end[-1] == '\0'))
        --end;
    // A blank field means no memo: block 0, and success.
    if (begin == end)
        return true;
    const auto [stop, ec] = std::from_chars(begin, end, block);
    // Fails unless the whole text, without its blanks and trailing NUL bytes, is a decimal number
    // that fits in 32 bits.
    return ec == std::errc() && stop == end;
}

void putMemoBlock(char* bytes, uint16_t width, uint32_t block)
{
    if (width == 4) {
        putLe32(reinterpret_cast<uint8_t*>(bytes), block);
        return;
    }
    // Block 0 is written as all blanks. Other numbers are right-aligned in the field.
    const std::string digits = block == 0 ? std::string() : std::to_string(block);
    if (digits.size() > width)
        refuse("Memo block " + digits + " does not fit a memo field " + std::to_string(width) + " wide");
    std::memset(bytes, ' ', width);
    std::memcpy(bytes + width - digits.size(), digits.data(), digits.size());
}

void encodeNumber(const Field& field, double value, char* bytes)
{
    if (field.type != FieldType::Numeric && field.type != FieldType::Float)
        refuse("Field " + field.name + " is not numeric");
    // Halves round away from zero, as xBase stores them (42.25 -> 42.3).
    const double scale = std::pow(10.0, field.decimals);
    // Example: length 5 with 2 decimals turns 3.14159 into " 3.14".
    const double rounded = std::round(value * scale) / scale;
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", int(field.length), int(field.decimals), rounded);
    // "%*" pads to at least the field length, so passing the check means exactly length bytes.
    // Infinity and NaN are refused explicitly, because their short text would otherwise fit.
    if (n < 0 || n > field.length || !std::isfinite(value))
        refuse("The number does not fit field " + field.name + " (width " + std::to_string(field.length) + ")");
    std::memcpy(bytes, buffer, field.length);
}

void encodeText(const Field& field, std::string_view value, char* bytes)
{
    switch (field.type) {
    case FieldType::Character: {
        // Trailing blanks are dropped before the width check, so a value wider than the field only
        // in its trailing blanks still fits.
        const std::string_view kept = trimRight(value);
        if (kept.size() > field.length)
            refuse("The value does not fit field " + field.name + " (width " + std::to_string(field.length) + ")");
        std::copy(kept.begin(), kept.end(), bytes);
        std::memset(bytes + kept.size(), ' ', field.length - kept.size());
        return;
    }
    case FieldType::Logical: {
        const std::string_view t = trim(value);
        // Only the first byte decides, so "Yes" stores 'T' and "no" stores 'F'. An empty value
        // stores a blank.
        const bool truth = !t.empty() && std::strchr("TtYy", t.front()) != nullptr;
        if (!t.empty() && !truth && std::strchr("FfNn", t.front()) == nullptr)
            refuse("Field " + field.name + " takes T or F");
        bytes[0] = t.empty() ? ' ' : truth ? 'T' : 'F';
        return;
    }
    case FieldType::Date: {
        const std::string_view t = trim(value);
        // A non-empty date must be exactly 8 digits, and the field must be 8 wide.
        if (!t.empty() && (t.size() != 8 || !std::all_of(t.begin(), t.end(), isDigit) || field.length != 8))
            refuse("Field " + field.name + " takes a date as YYYYMMDD");
        if (t.empty())
            std::memset(bytes, ' ', field.length);
        else
            std::memcpy(bytes, t.data(), 8);
        return;
    }
    case FieldType::Numeric:
    case FieldType::Float: {
        const std::string_view t = trim(value);
        if (t.empty()) {
            std::memset(bytes, ' ', field.length);
            return;
        }
        double parsed = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), parsed);
        // The whole trimmed text must be one number. Otherwise the value is refused rather than
        // half-read.
        if (ec != std::errc() || end != t.data() + t.size())
            refuse("Field " + field.name + " takes a number");
        encodeNumber(field, parsed, bytes);
        return;
    }
    default:
        throw Error(ErrorKind::NotSupported,
                    "Field " + field.name + " of type " + std::string(1, field.type) + " cannot be written");
    }
}

}  // namespace xbase::FieldCodec
