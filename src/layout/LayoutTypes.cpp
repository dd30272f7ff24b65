/*
 * Implements the layout's rounding helpers, colour conversion and naming, and the font's
 * point-size arithmetic. roundEven, truncate and mulDiv all clamp into the int range, so a NaN,
 * infinite or huge value gives 0 or an int limit. LayoutFont's size and setSize both go through
 * mulDiv at LayoutPpi, so 10 points store as -13 and read back as 10.
 */
#include "layout/LayoutTypes.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace layout {

namespace {

struct NamedColor {
    TColor value;
    const char* name;
};

// In stored order: the first name of a value is the one written.
constexpr NamedColor kColorNames[] = {
    {0x000000, "clBlack"},  {0x000080, "clMaroon"}, {0x008000, "clGreen"},   {0x008080, "clOlive"},
    {0x800000, "clNavy"},   {0x800080, "clPurple"}, {0x808000, "clTeal"},    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"}, {0x0000FF, "clRed"},    {0x00FF00, "clLime"},    {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},   {0xFF00FF, "clFuchsia"}, {0xFFFF00, "clAqua"},   {0xFFFFFF, "clWhite"},
    {TColor(0x80000000), "clScrollBar"},         {TColor(0x80000001), "clBackground"},
    {TColor(0x80000002), "clActiveCaption"},     {TColor(0x80000003), "clInactiveCaption"},
    {TColor(0x80000004), "clMenu"},              {TColor(0x80000005), "clWindow"},
    {TColor(0x80000006), "clWindowFrame"},       {TColor(0x80000007), "clMenuText"},
    {TColor(0x80000008), "clWindowText"},        {TColor(0x80000009), "clCaptionText"},
    {TColor(0x8000000A), "clActiveBorder"},      {TColor(0x8000000B), "clInactiveBorder"},
    {TColor(0x8000000C), "clAppWorkSpace"},      {TColor(0x8000000D), "clHighlight"},
    {TColor(0x8000000E), "clHighlightText"},     {TColor(0x8000000F), "clBtnFace"},
    {TColor(0x80000010), "clBtnShadow"},         {TColor(0x80000011), "clGrayText"},
    {TColor(0x80000012), "clBtnText"},           {TColor(0x80000013), "clInactiveCaptionText"},
    {TColor(0x80000014), "clBtnHighlight"},      {TColor(0x80000015), "cl3DDkShadow"},
    {TColor(0x80000016), "cl3DLight"},           {TColor(0x80000017), "clInfoText"},
    {TColor(0x80000018), "clInfoBk"},            {clNone, "clNone"},
};

// The classic Windows scheme, as RGB, for the 25 system colours.
constexpr QRgb kSystemColors[25] = {
    0xC0C0C0, 0x008080, 0x000080, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x000000, 0x000000, 0x000000,
    0xFFFFFF, 0xC0C0C0, 0xC0C0C0, 0x808080, 0x000080, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x808080,
    0x000000, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xC0C0C0, 0x000000, 0xFFFFE1,
};

// Casting a NaN or an out-of-range double to int is undefined, so non-finite values become 0 and
// the rest are clamped before the cast.
int clampToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

}  // namespace

// nearbyint follows the current rounding mode, which by default rounds ties to even: 2.5 gives 2,
// 3.5 gives 4 and -2.5 gives -2.
int roundEven(double value)
{
    return clampToInt(std::nearbyint(value));
}

int truncate(double value)
{
    return clampToInt(std::trunc(value));
}

int mulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, so it cannot overflow; division truncates toward zero and
    // the remainder decides the outward step. Example: 13 × 72 ÷ 96 is 936 ÷ 96 = 9 remainder 72,
    // and 144 ≥ 96 gives 10; with -13 the result is -10.
    const long long product = static_cast<long long>(a) * b;
    long long quotient = product / c;
    const long long remainder = product % c;
    // Half away from zero: |remainder| * 2 >= |c| moves one step outward.
    if (remainder != 0 && 2 * std::llabs(remainder) >= std::llabs(static_cast<long long>(c)))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    return static_cast<int>(std::clamp<long long>(quotient, INT_MIN, INT_MAX));
}

QColor toQColor(TColor color)
{
    const auto bits = static_cast<std::uint32_t>(color);
    // Only the low byte of a system colour picks the entry, so 0x80000018 uses entry 24, and an
    // index of 25 or more shows black.
    if (bits >= 0x80000000u) {
        const std::uint32_t index = bits & 0xFFu;
        return QColor::fromRgb(index < 25 ? kSystemColors[index] : 0x000000);
    }
    // Red is in the low byte and blue in the third; the top byte is dropped, so clNone
    // (0x1FFFFFFF) draws as white.
    return QColor(bits & 0xFF, (bits >> 8) & 0xFF, (bits >> 16) & 0xFF);
}

TColor fromQColor(const QColor& color)
{
    return static_cast<TColor>(color.red() | color.green() << 8 | color.blue() << 16);
}

std::optional<QByteArray> colorName(TColor color)
{
    for (const NamedColor& named : kColorNames) {
        if (named.value == color)
            return QByteArray(named.name);
    }
    return std::nullopt;
}

std::optional<TColor> colorFromName(QByteArrayView name)
{
    for (const NamedColor& named : kColorNames) {
        if (name == QByteArrayView(named.name))
            return named.value;
    }
    return std::nullopt;
}

int LayoutFont::pixelHeight() const
{
    if (height == 0)
        return 13;
    // Clamping before abs keeps abs away from INT_MIN; a stored -13 and a stored 13 both give 13
    // pixels.
    return std::abs(std::clamp(height, -32767, 32767));
}

int LayoutFont::size() const
{
    return std::max(1, mulDiv(pixelHeight(), 72, LayoutPpi));
}

void LayoutFont::setSize(int points)
{
    // Stored as a negative height: 12 points give 1152 ÷ 72 = 16, stored as -16.
    height = -mulDiv(points, LayoutPpi, 72);
}

}  // namespace layout
