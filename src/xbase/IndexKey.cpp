/*
 * Turns numeric, date and logical values into byte keys whose byte-by-byte order matches their
 * value order. indexNumberKey and indexNumberFromKey are inverses over eight big-endian bytes.
 * indexKeyOfText parses blank-trimmed text of an order's key type into such a key.
 */
#include "xbase/IndexKey.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "xbase/FieldCodec.h"

namespace xbase {

std::string indexNumberKey(double value)
{
    if (value == 0.0)
        value = 0.0;  // -0 and +0 are one key
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Setting the sign bit lifts values >= 0 above every negative, and inverting negatives
    // reverses their order. Example: 1.0 (0x3FF0…) becomes BF F0 00…, while -1.0 (0xBFF0…) becomes
    // 40 0F FF…, which sorts lower.
    bits = (bits & 0x8000000000000000ull) != 0 ? ~bits : bits | 0x8000000000000000ull;
    std::string key(kIndexNumberKeyLength, '\0');
    for (int i = 0; i < kIndexNumberKeyLength; ++i)
        key[static_cast<size_t>(i)] = static_cast<char>(bits >> (56 - 8 * i));
    return key;
}

double indexNumberFromKey(std::string_view key)
{
    uint64_t bits = 0;
    for (int i = 0; i < kIndexNumberKeyLength; ++i)
        bits = (bits << 8) | static_cast<unsigned char>(key[static_cast<size_t>(i)]);
    // A set top bit marks a value >= 0, so only that bit is cleared; any other key was inverted
    // whole.
    bits = (bits & 0x8000000000000000ull) != 0 ? bits & ~0x8000000000000000ull : ~bits;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::optional<std::string> indexKeyOfText(char keyType, std::string_view text)
{
    const size_t begin = text.find_first_not_of(' ');
    const std::string_view trimmed =
        begin == std::string_view::npos ? std::string_view() : text.substr(begin, text.find_last_not_of(' ') - begin + 1);
    switch (keyType) {
    case 'D': {
        const int64_t day = FieldCodec::dateToJulian(trimmed);
        // Only non-blank text that yields day 0 is rejected; blank text keys as whatever day it
        // gives.
        if (day == 0 && !trimmed.empty())
            return std::nullopt;
        return indexNumberKey(static_cast<double>(day));
    }
    case 'N': {
        double value = 0;
        const auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
        // The whole trimmed text must parse as a finite number, so "1.5x", "inf" and "nan" give
        // nothing.
        if (trimmed.empty() || ec != std::errc() || end != trimmed.data() + trimmed.size() || !std::isfinite(value))
            return std::nullopt;
        return indexNumberKey(value);
    }
    case 'L':
        if (trimmed.empty())
            return std::nullopt;
        // Only the first character decides, so "Yes" keys as "T".
        if (std::strchr("TtYy", trimmed.front()))
            return std::string("T");
        if (std::strchr("FfNn", trimmed.front()))
            return std::string("F");
        return std::nullopt;
    default: return std::nullopt;
    }
}

}  // namespace xbase
