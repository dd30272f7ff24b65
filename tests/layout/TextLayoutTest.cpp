// The screen side of the layout objects: the text metrics the algorithms
// call for (pinned on the Liberation fonts), the text layout at the four
// angles with 3-D effects, the zoom, the edit box's line wrapping, and what
// a paint puts into pixels.
#include "LayoutTestSupport.h"

#include "layout/EditWrap.h"
#include "layout/Klines.h"
#include "layout/Klshapes.h"
#include "layout/Kplabel.h"
#include "layout/Kpslabel.h"
#include "layout/ScreenFont.h"

#include <QImage>

using namespace layout;
using namespace layouttest;

namespace {

// Only the height is set; every other field keeps the LayoutFont default, and callers that need
// another face set `name` afterwards. Heights follow the Windows rule: a negative value is the
// character height in pixels without the internal leading.
LayoutFont arial(int height)
{
    LayoutFont font;
    font.height = height;
    return font;
}

// Arial is drawn by Liberation Sans; these are the metrics the layout of
// every text object stands on.
TEST(ScreenFonts, MetricsOfTheLiberationFonts)
{
    // Each row keeps two sums that the numbers bear out: the height is ascent + descent, checked
    // at the next lines, and the line height adds the external leading. For Arial -16 that is 14 +
    // 3 = 17, plus 1, giving 18. The internal leading is the height minus the asked-for size, so
    // Arial -20 gives 22 - 20 = 2.
    const struct {
        const char* name;
        int height;
        int ascent, descent, internalLeading, externalLeading, lineHeight;
    } cases[] = {
        {"Arial", -11, 10, 2, 1, 0, 12},
        {"Arial", -13, 12, 3, 2, 0, 15},
        {"Arial", -16, 14, 3, 1, 1, 18},
        {"Arial", -20, 18, 4, 2, 1, 23},
        {"Arial", -32, 29, 7, 4, 1, 37},
        {"Times New Roman", -13, 12, 3, 2, 1, 16},
        {"Courier New", -13, 11, 4, 2, 0, 15},
    };
    for (const auto& c : cases) {
        // Labels any failure with the face and the height, so a broken row can be told apart from
        // the others.
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.height));
        // The Arial rows name Arial again, so every row sets its face the same way.
        LayoutFont font = arial(c.height);
        font.name = QString::fromLatin1(c.name);
        // Reads the metrics through the reference that ScreenFont::get returns for the font.
        const WinTextMetrics& m = ScreenFont::get(font).metrics();
        EXPECT_EQ(m.ascent, c.ascent);
        EXPECT_EQ(m.descent, c.descent);
        EXPECT_EQ(m.height, c.ascent + c.descent);
        EXPECT_EQ(m.internalLeading, c.internalLeading);
        EXPECT_EQ(m.externalLeading, c.externalLeading);
        EXPECT_EQ(m.lineHeight, c.lineHeight);
    }
    // Arial -13 is the size the text-layout cases below call Arial 10, with the 30-pixel "Text ".
    const ScreenFont& ten = ScreenFont::get(arial(-13));
    // Advances add up without kerning, as Windows measures text.
    EXPECT_EQ(ten.width(QStringLiteral("Text ")), 30);
    // Three 9-pixel X glyphs add up to 27.
    EXPECT_EQ(ten.width(QStringLiteral("XXX")), 27);
    // "Te" is a pair that kerning would tighten, so this checks that a string's width is the plain
    // sum of its advances.
    EXPECT_EQ(ten.width(QStringLiteral("Te")), ten.width(QStringLiteral("T")) + ten.width(QStringLiteral("e")));
}

// A zoomed font is trunc(size × scale) points, back in pixels by MulDiv.
TEST(ScreenFonts, ZoomedFontSizes)
{
    // Read the file's own comment against the 1.5 rows: Arial -13 gives 20 pixels and -11 gives
    // 16. A height of 0 and a positive 13 both come out as 13 at scale 1. The -1 at 0.5 row
    // expects 1 pixel rather than 0.
    const struct {
        int height;
        float scale;
        int pixels;
    } cases[] = {
        {-13, 0.5f, 7},  {-13, 0.7f, 8},   {-13, 0.75f, 9}, {-13, 1.0f, 13}, {-13, 1.2f, 16},
        {-13, 1.25f, 16}, {-13, 1.5f, 20}, {-11, 1.5f, 16}, {-32, 0.5f, 16}, {-1, 0.5f, 1},
        {0, 1.0f, 13},   {13, 1.0f, 13},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScreenFont::zoomedPixelHeight(arial(c.height), c.scale), c.pixels) << c.height << " at " << c.scale;
}

// One row of the layout table. PixelBox values read as left, top, right, bottom: the shadow box
// {3, 3, 145, 18} is the 142 x 15 main box moved 3 down and 3 to the right.
struct LayoutCase {
    const char* what;
    int angle;
    TAlignment alignment;
    Effects3D effects;
    QSize size;             // after the layout
    PixelBox main, shadow, highlight;
    QPoint mainOrigin, shadowOrigin, highlightOrigin;
};

// The text layout of a new Text object (142 x 33, Arial 10, "Text": line
// height 15, "Text " 30 pixels wide), pinned in pixels.
TEST(TextLayout, AtEachAngleWithThreeDEffects)
{
    // Going by the case names and the boxes, the first two Effects3D values are the highlight
    // depth and the shadow depth, followed by their directions and three colours.
    const Effects3D plain;
    const Effects3D shadow3{0, 3, THighlightDirection::hdUpLeft, TShadowDirection::sdDownRight, clAqua, clGray, clBlack};
    const Effects3D highlight2{2, 0, THighlightDirection::hdUpLeft, TShadowDirection::sdDownRight, clAqua, clGray, clBlack};
    const Effects3D both{2, 2, THighlightDirection::hdUpLeft, TShadowDirection::sdDownRight, clAqua, clGray, clBlack};
    // At 0 degrees the object keeps its width of 142 and gets a height of 1.2 line heights, 18 =
    // 1.2 x 15. A shadow of 3 adds 3 (21), a highlight of 2 adds 2 (20), and both add 4 (22).
    // Right justified, the origin is 142 - 30 = 112. At 90 degrees the origin sits at the bottom
    // (0, 35), at 270 at the top right (15, 0), and at 180 at the bottom right (59, 15), as
    // rotated text is drawn from its baseline start.
    const LayoutCase cases[] = {
        {"new", 0, TAlignment::taLeftJustify, plain, {142, 18}, {0, 0, 142, 15}, {0, 0, 142, 15}, {0, 0, 142, 15},
         {0, 0}, {0, 0}, {0, 0}},
        {"shadow 3 down right", 0, TAlignment::taLeftJustify, shadow3, {142, 21}, {0, 0, 142, 15}, {3, 3, 145, 18},
         {0, 0, 142, 15}, {0, 0}, {3, 3}, {0, 0}},
        {"highlight 2 up left", 0, TAlignment::taLeftJustify, highlight2, {142, 20}, {2, 2, 142, 17},
         {2, 2, 142, 17}, {0, 0, 140, 15}, {2, 2}, {2, 2}, {0, 0}},
        {"right", 0, TAlignment::taRightJustify, plain, {142, 18}, {0, 0, 142, 15}, {0, 0, 142, 15},
         {0, 0, 142, 15}, {112, 0}, {112, 0}, {112, 0}},
        {"centre with effects", 0, TAlignment::taCenter, both, {142, 22}, {2, 2, 142, 17}, {4, 4, 144, 19},
         {0, 0, 140, 15}, {55, 2}, {57, 4}, {53, 0}},
        {"90", 90, TAlignment::taLeftJustify, plain, {18, 36}, {0, -1, 15, 35}, {0, -1, 15, 35}, {0, -1, 15, 35},
         {0, 35}, {0, 35}, {0, 35}},
        {"180", 180, TAlignment::taLeftJustify, plain, {60, 18}, {-1, 0, 59, 15}, {-1, 0, 59, 15}, {-1, 0, 59, 15},
         {59, 15}, {59, 15}, {59, 15}},
        {"270", 270, TAlignment::taLeftJustify, plain, {18, 36}, {0, 0, 15, 36}, {0, 0, 15, 36}, {0, 0, 15, 36},
         {15, 0}, {15, 0}, {15, 0}},
        {"270 with effects", 270, TAlignment::taLeftJustify, both, {22, 36}, {2, 2, 17, 34}, {0, 4, 15, 36},
         {4, 0, 19, 32}, {17, 2}, {15, 4}, {19, 0}},
        {"90 with effects", 90, TAlignment::taLeftJustify, both, {22, 36}, {2, 3, 17, 35}, {4, 1, 19, 33},
         {0, 5, 15, 37}, {2, 35}, {4, 33}, {0, 37}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        TKPLabel label;
        label.setAngle(c.angle);
        label.setAlignment(c.alignment);
        label.setEffects(c.effects);
        // The bounds and the layout are only read after CalcTextLayout has run.
        label.CalcTextLayout();
        const TextLayout& t = label.textLayout();
        EXPECT_EQ(label.bounds().size(), c.size);
        EXPECT_EQ(t.main, c.main);
        EXPECT_EQ(t.shadow, c.shadow);
        EXPECT_EQ(t.highlight, c.highlight);
        EXPECT_EQ(t.mainOrigin, c.mainOrigin);
        EXPECT_EQ(t.shadowOrigin, c.shadowOrigin);
        EXPECT_EQ(t.highlightOrigin, c.highlightOrigin);
        // After CalcTextLayout the label no longer reports its layout as dirty.
        EXPECT_FALSE(label.layoutDirty());
    }
}

// For every size, the height of a new Text object after layout is pinned between one and 1.2 line
// heights, and the width stays at 142.
TEST(TextLayout, TheHeightOfANewTextObjectLiesBetweenOneAndOnePointTwoLines)
{
    for (const int height : {-11, -13, -16, -20, -32}) {
        TKPLabel label;
        label.setFont(arial(height));
        label.CalcTextLayout();
        const int lineHeight = label.textLayout().lineHeight;
        EXPECT_GE(label.height(), lineHeight);
        EXPECT_LE(label.height(), 1.2 * lineHeight);
        EXPECT_EQ(label.width(), 142);
    }
}

// 45 degrees is refused outright: the angle stays 0, and size and alignment stay as they were. A
// quarter turn swaps width and height (142 x 33 becomes 33 x 142) and resets the alignment to left
// justify. 180 swaps them back.
TEST(TextLayout, OnlyQuarterTurnsAreTaken)
{
    TKPLabel label;
    label.setAlignment(TAlignment::taCenter);
    label.setAngle(45);
    EXPECT_EQ(label.angle(), 0);
    EXPECT_EQ(label.bounds().size(), QSize(142, 33));
    EXPECT_EQ(label.alignment(), TAlignment::taCenter);
    label.setAngle(90);
    EXPECT_EQ(label.angle(), 90);
    EXPECT_EQ(label.bounds().size(), QSize(33, 142));
    EXPECT_EQ(label.alignment(), TAlignment::taLeftJustify);
    label.setAngle(180);
    EXPECT_EQ(label.bounds().size(), QSize(142, 33));
}

// Starting from 10 x 4, FitToText widens the object to "Hello" plus five blanks as the font
// measures it, and raises the height to at least the font height. A later call on a 300 x 40
// object leaves it at 300 x 40.
TEST(TextLayout, FitToTextGrowsButNeverShrinks)
{
    TKPLabel label;
    label.setCaption(QStringLiteral("Hello"));
    label.setBounds(0, 0, 10, 4);
    label.CalcTextLayout();
    label.FitToText();
    const ScreenFont& font = ScreenFont::get(label.font());
    EXPECT_EQ(label.width(), font.width(QStringLiteral("Hello     ")));
    EXPECT_GE(label.height(), font.metrics().height);
    label.setBounds(0, 0, 300, 40);
    label.FitToText();
    EXPECT_EQ(label.bounds().size(), QSize(300, 40));
}

// Zoom: positions and sizes scale in one step, rounded to the nearest
// integer with ties to even.
TEST(Zoom, PositionsAndSizesRoundTiesToEven)
{
    // The third row needs no tie: 142 x 1.2 = 170.4 rounds to 170, 33 x 1.2 = 39.6 rounds to 40,
    // and 10 and 25 scale exactly to 12 and 30.
    const struct {
        float scale;
        QRect from, to;
    } cases[] = {
        {1.5f, {5, 3, 142, 33}, {8, 4, 213, 50}},   // 7.5 -> 8, 4.5 -> 4, 49.5 -> 50
        {0.5f, {5, 7, 143, 33}, {2, 4, 72, 16}},     // 2.5 -> 2, 3.5 -> 4, 71.5 -> 72, 16.5 -> 16
        {1.2f, {142, 10, 33, 25}, {170, 12, 40, 30}},
        {1.25f, {10, 33, 2, 6}, {12, 41, 2, 8}},     // 12.5 -> 12, 41.25, 2.5 -> 2, 7.5 -> 8
        {0.75f, {10, -5, 2, 6}, {8, -4, 2, 4}},      // 7.5 -> 8, -3.75, 1.5 -> 2, 4.5 -> 4
    };
    for (const auto& c : cases) {
        TKLineShape line;
        line.setBounds(c.from.x(), c.from.y(), c.from.width(), c.from.height());
        // A single SetScale from 1.0 moves the position and the size together, and each is rounded
        // on its own.
        line.SetScale(c.scale);
        EXPECT_EQ(line.bounds(), c.to) << c.scale;
        // scale() reports the scale asked for, not a ratio taken from the rounded bounds.
        EXPECT_EQ(line.scale(), c.scale);
    }
}

// Each zoom rounds what the last one gave: to 150 % and back is exact here,
// to 50 % and back loses the halves.
TEST(Zoom, ThereAndBackAgain)
{
    // The way back multiplies the rounded bounds by 1 / scale. At 1.5, (3, 5, 142, 33) becomes (4,
    // 8, 213, 50), and the way back gives 2.67 -> 3, 5.33 -> 5, 142, 33.3 -> 33. At 0.5 it becomes
    // (2, 2, 71, 16) with ties to even, and doubling gives (4, 4, 142, 32).
    const struct {
        float scale;
        QRect back;
    } cases[] = {
        {1.5f, {3, 5, 142, 33}},
        {0.5f, {4, 4, 142, 32}},
    };
    for (const auto& c : cases) {
        TKLineShape line;
        line.setBounds(3, 5, 142, 33);
        line.SetScale(c.scale);
        line.SetScale(1.0f);
        EXPECT_EQ(line.bounds(), c.back) << c.scale;
    }
}

// Zero, minus one and negative zero all leave both the bounds and the recorded scale of 1 alone.
TEST(Zoom, ZeroOrNegativeScalesAreIgnored)
{
    TKLineShape line;
    line.setBounds(3, 5, 10, 10);
    for (const float scale : {0.0f, -1.0f, -0.0f}) {
        line.SetScale(scale);
        EXPECT_EQ(line.bounds(), QRect(3, 5, 10, 10));
        EXPECT_EQ(line.scale(), 1.0f);
    }
}

// The lines a multi-line edit box of a width shows for a text.
TEST(EditWrap, HardAndSoftLineBreaks)
{
    LayoutFont courier = arial(-13);
    courier.name = QStringLiteral("Courier New");  // one width for every character
    const ScreenFont& font = ScreenFont::get(courier);
    // The width of a box that just holds the given text: the text's width plus the edit frame on
    // both sides.
    auto box = [&](const char* fits) { return font.width(QString::fromLatin1(fits)) + 2 * kEditFrame; };
    // The wrap cases show these rules. No text gives no lines, not one empty line. CR LF, a lone
    // LF and a lone CR each end a line. With wrap off, a width of 10 breaks nothing. An empty line
    // between two breaks is kept. A break at the very end adds no line. A soft break goes after
    // the last blank that fits, and that blank stays at the end of the first line, even several
    // blanks. A word longer than the box is cut at the width. Each line takes at least one
    // character, even at width 1.
    const struct {
        const char* what;
        QString text;
        int width;
        bool wrap;
        QStringList lines;
    } cases[] = {
        {"empty", QString(), 100, true, {}},
        {"breaks only", QStringLiteral("one\r\ntwo\nthree\rfour"), 10, false,
         {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")}},
        {"empty line kept", QStringLiteral("a\r\n\r\nb"), 100, false, {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"final break adds no line", QStringLiteral("a\r\n"), 100, true, {QStringLiteral("a")}},
        {"fits", QStringLiteral("alpha beta"), box("alpha beta"), true, {QStringLiteral("alpha beta")}},
        {"after the last blank that fits", QStringLiteral("alpha beta gamma"), box("alpha beta g"), true,
         {QStringLiteral("alpha beta "), QStringLiteral("gamma")}},
        {"blanks stay at the end", QStringLiteral("alpha   beta"), box("alpha"), true,
         {QStringLiteral("alpha   "), QStringLiteral("beta")}},
        {"a long word is broken", QStringLiteral("abcdefghij"), box("abcd"), true,
         {QStringLiteral("abcd"), QStringLiteral("efgh"), QStringLiteral("ij")}},
        {"at least a character a line", QStringLiteral("WW"), 1, true, {QStringLiteral("W"), QStringLiteral("W")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(editLines(c.text, font, c.width, c.wrap), c.lines) << c.what;
}

// ---- Pixels ----

QImage paintOf(LayoutSurface& surface, QSize size)
{
    // The image starts white, so any pixel that is not white is ink from the paint.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    surface.paint(painter);
    return image;
}

// Counts the pixels in one column that are not white, which for a horizontal line is its thickness
// in pixels.
int inkRows(const QImage& image, int column)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += image.pixel(column, y) != qRgb(255, 255, 255);
    return rows;
}

// A 50 x 12 line drawn with pens of width 1, 3 and 10 should show exactly that many ink rows at
// column 25. The pen is held inside the object: the last black pixel is at x 49, x 50 is white,
// and the row checked is width / 2 (1 for width 3).
TEST(ScreenPaint, ALineOfThicknessThreeIsThreePixelsWide)
{
    for (const int width : {1, 3, 10}) {
        LayoutSurface surface;
        TKLineShape* line = addObject<TKLineShape>(surface);
        line->setBounds(0, 0, 50, 12);
        LayoutPen pen = line->pen();
        pen.width = width;
        line->setPen(pen);
        const QImage image = paintOf(surface, {60, 20});
        EXPECT_EQ(inkRows(image, 25), std::min(width, 12)) << width;
        EXPECT_EQ(image.pixel(49, width / 2), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(50, width / 2), qRgb(255, 255, 255));
    }
}

// Each square variant is expected to paint the same pixels as its plain shape in the same 60 x 25
// bounds, so a square type does not force equal sides.
TEST(ScreenPaint, SquareShapesAreDrawnLikeTheOthers)
{
    const std::pair<TShapeType, TShapeType> pairs[] = {{TShapeType::stRectangle, TShapeType::stSquare},
                                                       {TShapeType::stRoundRect, TShapeType::stRoundSquare},
                                                       {TShapeType::stEllipse, TShapeType::stCircle}};
    for (const auto& [shape, square] : pairs) {
        QImage images[2];
        for (int i = 0; i < 2; ++i) {
            LayoutSurface surface;
            TKLabelShapes* object = addObject<TKLabelShapes>(surface);
            object->setBounds(2, 3, 60, 25);
            object->setShape(i == 0 ? shape : square);
            images[i] = paintOf(surface, {70, 40});
        }
        EXPECT_EQ(images[0], images[1]);
    }
}

// A 20 x 10 rectangle at (5, 5) covers (5, 5) to (24, 14). Column 25, row 15 and column 4 stay
// white, so the outline does not spill past the bounds.
TEST(ScreenPaint, ARectangleFillsItsObjectExactly)
{
    LayoutSurface surface;
    TKLabelShapes* shape = addObject<TKLabelShapes>(surface);
    shape->setBounds(5, 5, 20, 10);
    const QImage image = paintOf(surface, {40, 30});
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(24, 14), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(25, 14), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(24, 15), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(4, 5), qRgb(255, 255, 255));
}

// Selection marks: four corner squares of 5 x 5 around the object, grey for
// several objects; with one object black, and four more on the sides.
TEST(ScreenPaint, SelectionMarks)
{
    LayoutSurface surface;
    TKLineShape* line = addObject<TKLineShape>(surface);
    line->setBounds(10, 10, 40, 20);  // marks around (8, 8)-(52, 32)
    LayoutPen pen = line->pen();
    // A white pen keeps the line itself from leaving black ink that could be taken for a selection
    // mark.
    pen.color = clWhite;
    line->setPen(pen);
    surface.select(line);
    QImage image = paintOf(surface, {60, 40});
    const QRgb black = qRgb(0, 0, 0);
    // The corner squares are 5 x 5: (8, 8) to (12, 12) at the top left, and 47 to 51 across at the
    // top right. (13, 13) lies just outside the square.
    for (const QPoint corner : {QPoint(8, 8), QPoint(12, 12), QPoint(51, 8), QPoint(47, 12), QPoint(51, 31),
                                QPoint(8, 31)})
        EXPECT_EQ(image.pixel(corner), black) << corner.x() << "," << corner.y();
    EXPECT_NE(image.pixel(13, 13), black);
    EXPECT_EQ(image.pixel(28, 8), black);  // the middle of the top side: t = 22, 8 + 22 - 2 .. 8 + 22 + 3
    EXPECT_EQ(image.pixel(8, 20), black);

    // The second object lies outside the 60 x 40 image, so only the first object's marks can be
    // seen. With two objects selected the corners turn grey and the side marks go.
    TKLineShape* other = addObject<TKLineShape>(surface);
    other->setBounds(100, 100, 5, 5);
    surface.select(other);
    image = paintOf(surface, {60, 40});
    EXPECT_EQ(image.pixel(8, 8), qRgb(0x80, 0x80, 0x80));
    EXPECT_EQ(image.pixel(28, 8), qRgb(255, 255, 255));
}

// A symbol object keeps the size of its glyph plus 10 %, and an empty
// caption cannot make it shrink to nothing and back for ever.
TEST(ScreenPaint, SymbolsKeepTheirGlyphSize)
{
    // Bounds of 300 x 300 are overridden by the glyph size plus 10 %, truncated to whole pixels.
    // With an empty caption and zero bounds, the width stops at 1 and the height keeps its
    // glyph-based value.
    LayoutSurface surface;
    TKSymbolLabel* symbol = addObject<TKSymbolLabel>(surface);
    const ScreenFont& font = ScreenFont::get(symbol->font());
    symbol->setBounds(0, 0, 300, 300);
    EXPECT_EQ(symbol->width(), static_cast<int>(1.1 * font.width(QStringLiteral("["))));
    EXPECT_EQ(symbol->height(), static_cast<int>(1.1 * font.metrics().height));
    symbol->setCaption(QString());
    symbol->setBounds(0, 0, 0, 0);
    EXPECT_EQ(symbol->bounds(), QRect(0, 0, 1, static_cast<int>(1.1 * font.metrics().height)));
}

}  // namespace
