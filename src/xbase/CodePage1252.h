#pragma once
// Windows-1252, the code page of the text in the DBF files this engine
// writes: the Unicode of every byte and the byte of every character it has.
// The five bytes 1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand
// for the C1 control of the same number, as Windows does, so that every byte
// sequence survives a round trip.
namespace xbase {

namespace detail {
// Unicode of the bytes 0x80..0x9F; below and above, a byte is its own code.
inline constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};
}  // namespace detail

constexpr char16_t cp1252ToUnicode(unsigned char byte)
{
    return byte >= 0x80 && byte < 0xA0 ? detail::kCp1252High[byte - 0x80] : char16_t(byte);
}

// The byte of a UTF-16 unit, or -1 when the code page has none.
constexpr int unicodeToCp1252(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return unit;
    for (int i = 0; i < 32; ++i) {
        if (detail::kCp1252High[i] == unit)
            return 0x80 + i;
    }
    return -1;
}

}  // namespace xbase
