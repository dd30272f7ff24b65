#pragma once
// The small value types of the layout objects: the fixed layout resolution,
// colours as the stream stores them, the enumerations with their stored
// names, fonts, pens and brushes, and the integer rounding rules every
// layout algorithm uses.
//
// Geometry is integer pixels at LayoutPpi (96 per inch) on every machine, so
// that a stored layout prints the same everywhere; paper is inches.
#include <QByteArray>
#include <QByteArrayView>
#include <QColor>
#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>

namespace layout {

// Pixels per inch of layout geometry, whatever the screen.
inline constexpr int LayoutPpi = 96;

// ---- Rounding ----
// round() of the layout algorithms: to the nearest integer, ties to even,
// clamped to the int range (a hostile value never overflows).
int roundEven(double value);
// trunc(): toward zero, clamped likewise.
int truncate(double value);
// Windows MulDiv: a × b ÷ c rounded half away from zero; -1 when c is 0.
int mulDiv(int a, int b, int c);

// ---- Colours ----
// A colour as stored: $00BBGGRR, or a system colour from $80000000 on (held
// as the same 32 bits).
using TColor = std::int32_t;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clNone = 0x1FFFFFFF;

// The colour on the screen and on paper; system colours take the classic
// Windows defaults, so that every machine shows the same.
QColor toQColor(TColor color);
// The TColor of a QColor (alpha ignored).
TColor fromQColor(const QColor& color);
// The stored name of a colour ("clGray"), or nothing when it has none.
std::optional<QByteArray> colorName(TColor color);
// The colour a stored name stands for.
std::optional<TColor> colorFromName(QByteArrayView name);

// ---- Enumerations ----
// Each enumeration lists its values in stored order; names() gives the
// stored names, exactly as they are written ("hdright" included).
enum class TAlignment : std::uint8_t { taLeftJustify, taRightJustify, taCenter };
enum class THighlightDirection : std::uint8_t { hdNone, hdright, hdLeft, hdUpRight, hdUpLeft, hdUp };
enum class TShadowDirection : std::uint8_t { sdNone, sdRight, sdLeft, sdDownRight, sdDownLeft, sdDown };
enum class TLineStyle : std::uint8_t { stHorizontal, stVertical, stAngleSlopingUp, stAngleSlopingDown };
enum class TShapeType : std::uint8_t { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
enum class TKDateFormat : std::uint8_t { dtfDateNone, dtfDateShort, dtfDateLong };
enum class TKTimeFormat : std::uint8_t { dtfTimeNone, dtfTimeShort, dtfTimeLong };
enum class TZipFormatOptions : std::uint8_t { zoAfterState, zoBeforeCity, zoAfterCountry, zoBeforeCountry };
enum class TPenMode : std::uint8_t {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum class TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TBrushStyle : std::uint8_t {
    bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross
};
enum class TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };

template <class E>
struct EnumNames;

#define QP_ENUM_NAMES(Type, ...)                                                         \
    template <>                                                                          \
    struct EnumNames<Type> {                                                             \
        static constexpr std::string_view kNames[] = {__VA_ARGS__};                      \
    };
QP_ENUM_NAMES(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
QP_ENUM_NAMES(THighlightDirection, "hdNone", "hdright", "hdLeft", "hdUpRight", "hdUpLeft", "hdUp")
QP_ENUM_NAMES(TShadowDirection, "sdNone", "sdRight", "sdLeft", "sdDownRight", "sdDownLeft", "sdDown")
QP_ENUM_NAMES(TLineStyle, "stHorizontal", "stVertical", "stAngleSlopingUp", "stAngleSlopingDown")
QP_ENUM_NAMES(TShapeType, "stRectangle", "stSquare", "stRoundRect", "stRoundSquare", "stEllipse", "stCircle")
QP_ENUM_NAMES(TKDateFormat, "dtfDateNone", "dtfDateShort", "dtfDateLong")
QP_ENUM_NAMES(TKTimeFormat, "dtfTimeNone", "dtfTimeShort", "dtfTimeLong")
QP_ENUM_NAMES(TZipFormatOptions, "zoAfterState", "zoBeforeCity", "zoAfterCountry", "zoBeforeCountry")
QP_ENUM_NAMES(TPenMode, "pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
              "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask", "pmNotMask",
              "pmXor", "pmNotXor")
QP_ENUM_NAMES(TPenStyle, "psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear", "psInsideFrame")
QP_ENUM_NAMES(TBrushStyle, "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal",
              "bsCross", "bsDiagCross")
QP_ENUM_NAMES(TFontPitch, "fpDefault", "fpVariable", "fpFixed")
#undef QP_ENUM_NAMES

template <class E>
QByteArray enumName(E value)
{
    const std::string_view name = EnumNames<E>::kNames[static_cast<std::size_t>(value)];
    return QByteArray(name.data(), static_cast<qsizetype>(name.size()));
}

template <class E>
std::optional<E> enumFromName(QByteArrayView name)
{
    std::size_t index = 0;
    for (std::string_view candidate : EnumNames<E>::kNames) {
        if (QByteArrayView(candidate.data(), static_cast<qsizetype>(candidate.size())) == name)
            return static_cast<E>(index);
        ++index;
    }
    return std::nullopt;
}

// ---- Font, pen, brush ----
// A font as stored: its height is the Windows character height in pixels at
// LayoutPpi, negative (Arial 10 pt is -13); the size in points follows from it.
struct LayoutFont {
    TColor color = clBlack;
    int height = -13;
    QString name = QStringLiteral("Arial");
    TFontPitch pitch = TFontPitch::fpDefault;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;

    // The character height in pixels a drawing uses: a positive stored
    // height (a cell height) is taken as it stands and 0 as 10 points, so
    // that any stored value draws something sensible.
    int pixelHeight() const;
    // The size in points, from the height: -MulDiv(height, 72, LayoutPpi)
    // for a stored (negative) height, at least 1.
    int size() const;
    void setSize(int points);

    friend bool operator==(const LayoutFont&, const LayoutFont&) = default;
};

struct LayoutPen {
    TColor color = clBlack;
    TPenMode mode = TPenMode::pmCopy;
    TPenStyle style = TPenStyle::psSolid;
    int width = 1;

    friend bool operator==(const LayoutPen&, const LayoutPen&) = default;
};

struct LayoutBrush {
    TColor color = clWhite;
    TBrushStyle style = TBrushStyle::bsSolid;

    friend bool operator==(const LayoutBrush&, const LayoutBrush&) = default;
};

}  // namespace layout
