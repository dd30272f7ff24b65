// Where each object prints, read back from the page stream in inches: every
// pixel p of an object at the origin (X, Y) prints at X + p / 96 inches.
#include "LayoutTestSupport.h"

#include "layout/Kdtlabel.h"
#include "layout/Kimage.h"
#include "layout/Klines.h"
#include "layout/Klshapes.h"
#include "layout/Kplabel.h"
#include "layout/Kpmlabel.h"
#include "layout/Kpnlabel.h"

#include <cmath>

using namespace layout;
using namespace layouttest;
using platform::PageItem;
using platform::PageOp;

namespace {

// Every object prints at this origin in inches, so a pixel offset p lands at the origin plus p /
// 96.
constexpr double X = 1.25;
constexpr double Y = 2.5;
constexpr double kPixel = 1.0 / 96;
// A tight tolerance, because each position is checked against the same arithmetic done in doubles.
constexpr double kExact = 1e-12;

// For example, at(1.25, 10) = 1.25 + 10 / 96, about 1.354 inches.
double at(double origin, double pixels)
{
    return origin + pixels / 96;
}

class PrintPositions : public ::testing::Test {
protected:
    std::vector<PageItem> print(TKGraphicControl& object)
    {
        // The lambda takes the object by reference and runs inside the recorder's print, which
        // returns the page items drawn by that one call.
        return recorder_.print([&](platform::ReportCanvas& canvas) { object.PrintObject(canvas, X, Y); });
    }

    PrintRecorder recorder_;
};

TEST_F(PrintPositions, TextPrintsAtItsMainOriginWithTheClipWidenedUpAndLeft)
{
    TKPLabel label;
    label.setBounds(10, 5, 142, 33);
    const std::vector<PageItem> items = print(label);
    ASSERT_EQ(items.size(), 1u);  // transparent, no 3-D: one text, no background
    const PageItem& text = items[0];
    EXPECT_EQ(text.op, PageOp::Text);
    EXPECT_EQ(text.text, QStringLiteral("Text"));
    EXPECT_EQ(text.anchor, platform::TextAnchor::Top);
    EXPECT_NEAR(text.x, at(X, 10), kExact);
    EXPECT_NEAR(text.y, at(Y, 5), kExact);
    EXPECT_TRUE(text.clipped);
    // The clip starts 0.03 inch above and left of the text origin. It ends at the object's right
    // edge and 15 pixels below the top.
    EXPECT_NEAR(text.x1, at(X, 10) - 0.03, kExact);
    EXPECT_NEAR(text.y1, at(Y, 5) - 0.03, kExact);
    EXPECT_NEAR(text.x2, at(X, 10 + 142), kExact);
    EXPECT_NEAR(text.y2, at(Y, 5 + 15), kExact);
    EXPECT_EQ(text.font.name, QStringLiteral("Arial"));
    EXPECT_EQ(text.font.size, 10);
    EXPECT_EQ(text.font.rotation, 0);
    EXPECT_EQ(text.font.color, QColor(Qt::black));
    // Printing works out the layout with the screen's metrics: 142 x 18.
    EXPECT_EQ(label.bounds(), QRect(10, 5, 142, 18));
}

TEST_F(PrintPositions, BackgroundShadowAndHighlightPrintInOrder)
{
    TKPLabel label;
    label.setBounds(10, 5, 142, 33);
    label.setTransparent(false);
    // The colour's low byte is red, so 0x00FFFF reads as red 255, green 255, blue 0, the yellow
    // checked below.
    label.setBackColor(0x00FFFF);
    label.setEffects({2, 3, THighlightDirection::hdUpLeft, TShadowDirection::sdDownRight, clAqua, clGray, clBlack});
    const std::vector<PageItem> items = print(label);
    ASSERT_EQ(items.size(), 4u);
    // The background: (Left, Top)-(Left + Width - 1, Top + Height - 1), no outline.
    EXPECT_EQ(items[0].op, PageOp::Rectangle);
    EXPECT_EQ(items[0].pen.style, platform::PenStyle::Clear);
    EXPECT_EQ(items[0].brush.color, QColor(255, 255, 0));
    EXPECT_EQ(items[0].brush.style, platform::BrushStyle::Solid);
    EXPECT_EQ(label.height(), 24);  // f = 15 + 3 + 2, 1.2 f = 24
    EXPECT_NEAR(items[0].x1, at(X, 10), kExact);
    EXPECT_NEAR(items[0].y1, at(Y, 5), kExact);
    // The rectangle's corners are inclusive pixels, so a width of 142 ends at 10 + 141.
    EXPECT_NEAR(items[0].x2, at(X, 10 + 142 - 1), kExact);
    EXPECT_NEAR(items[0].y2, at(Y, 5 + 24 - 1), kExact);
    // Shadow (3 right and down of the text), highlight (2 up and left), main.
    const TextLayout& t = label.textLayout();
    EXPECT_EQ(items[1].font.color, QColor(0x80, 0x80, 0x80));
    EXPECT_NEAR(items[1].x, at(X, 10 + t.shadowOrigin.x()), kExact);
    EXPECT_NEAR(items[1].y, at(Y, 5 + t.shadowOrigin.y()), kExact);
    EXPECT_EQ(t.shadowOrigin - t.mainOrigin, QPoint(3, 3));
    EXPECT_EQ(items[2].font.color, QColor(0, 255, 255));
    EXPECT_EQ(t.highlightOrigin - t.mainOrigin, QPoint(-2, -2));
    EXPECT_EQ(items[3].font.color, QColor(Qt::black));
    // The highlight reaches 2 up and left, so the main text sits 2 pixels right and down of the
    // object's corner.
    EXPECT_NEAR(items[3].x, at(X, 10 + 2), kExact);
    EXPECT_NEAR(items[3].y, at(Y, 5 + 2), kExact);
}

TEST_F(PrintPositions, TurnedTextPrintsWithTheFontTurned)
{
    TKPLabel label;
    label.setBounds(10, 5, 142, 33);
    label.setAngle(90);  // 33 x 142, then 18 x 36 by the layout
    const std::vector<PageItem> items = print(label);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].font.rotation, 90);
    EXPECT_NEAR(items[0].x, at(X, 10), kExact);
    // The turned layout is 18 x 36, and the text's anchor is at Top + 36 - 1 = 5 + 35.
    EXPECT_NEAR(items[0].y, at(Y, 5 + 35), kExact);
    // The canvas is left unturned for the next object.
    EXPECT_EQ(recorder_.canvas().font().rotation, 0);
}

// Lines print their thickness in hundredths of an inch, shifted down by
// half of it in whole pixels.
TEST_F(PrintPositions, Lines)
{
    const struct {
        TLineStyle style;
        double x1, y1, x2, y2;  // pixels from the object's origin, Top + pw div 2 included
    } cases[] = {
        {TLineStyle::stHorizontal, 10, 21, 60, 21},
        {TLineStyle::stVertical, 10, 21, 10, 31},
        {TLineStyle::stAngleSlopingUp, 10, 31, 60, 21},
        {TLineStyle::stAngleSlopingDown, 10, 21, 60, 31},
    };
    for (const auto& c : cases) {
        TKLineShape line;
        // With a 3-pixel pen, pw div 2 = 1, so the top edge 20 prints at 21 and the bottom edge 30
        // at 31. The right end is 10 + 50 = 60.
        line.setBounds(10, 20, 50, 10);
        line.setLineStyle(c.style);
        line.setPen({0x0000FF, TPenMode::pmXor, TPenStyle::psDash, 3});
        const std::vector<PageItem> items = print(line);
        ASSERT_EQ(items.size(), 1u);
        const PageItem& drawn = items[0];
        EXPECT_EQ(drawn.op, PageOp::Line);
        EXPECT_NEAR(drawn.x1, at(X, c.x1), kExact);
        EXPECT_NEAR(drawn.y1, at(Y, c.y1), kExact);
        EXPECT_NEAR(drawn.x2, at(X, c.x2), kExact);
        EXPECT_NEAR(drawn.y2, at(Y, c.y2), kExact);
        EXPECT_NEAR(drawn.pen.width, 0.03, kExact);
        EXPECT_EQ(drawn.pen.color, QColor(255, 0, 0));
        EXPECT_EQ(drawn.pen.style, platform::PenStyle::Dash);
        // The Xor pen mode is printed as Copy, and the 3-pixel width becomes 0.03 inch.
        EXPECT_EQ(drawn.pen.mode, platform::PenMode::Copy);
    }
}

// Shapes print their outline trunc(width / 96 x 100) hundredths of an inch
// wide; the rounded corner follows the longer side.
TEST_F(PrintPositions, Shapes)
{
    const struct {
        TShapeType shape;
        int width, height, pen;
        PageOp op;
        double penInches, corner;
    } cases[] = {
        {TShapeType::stRectangle, 96, 48, 3, PageOp::Rectangle, 0.03, 0},
        {TShapeType::stSquare, 96, 48, 10, PageOp::Rectangle, 0.10, 0},
        {TShapeType::stRoundRect, 96, 48, 1, PageOp::RoundRect, 0.01, 0.25},
        {TShapeType::stRoundSquare, 48, 96, 1, PageOp::RoundRect, 0.01, 0.25},
        {TShapeType::stEllipse, 96, 48, 0, PageOp::Ellipse, 1.0 / 600, 0},
        {TShapeType::stCircle, 96, 96, 2, PageOp::Ellipse, 0.02, 0},
    };
    for (const auto& c : cases) {
        TKLabelShapes shape;
        shape.setBounds(48, 24, c.width, c.height);
        shape.setShape(c.shape);
        shape.setPen({clBlack, TPenMode::pmCopy, TPenStyle::psSolid, c.pen});
        shape.setBrush({0x00FF00, TBrushStyle::bsCross});
        const std::vector<PageItem> items = print(shape);
        ASSERT_EQ(items.size(), 1u);
        const PageItem& drawn = items[0];
        EXPECT_EQ(drawn.op, c.op);
        // The origin of 48, 24 pixels is exactly 0.5 and 0.25 inch. Square and circle keep the
        // box's own width and height.
        EXPECT_NEAR(drawn.x1, X + 0.5, kExact);
        EXPECT_NEAR(drawn.y1, Y + 0.25, kExact);
        EXPECT_NEAR(drawn.x2, X + 0.5 + c.width * kPixel, kExact);
        EXPECT_NEAR(drawn.y2, Y + 0.25 + c.height * kPixel, kExact);
        EXPECT_NEAR(drawn.pen.width, c.penInches, kExact);
        EXPECT_NEAR(drawn.cornerWidth, c.corner, kExact);
        EXPECT_NEAR(drawn.cornerHeight, c.corner, kExact);
        EXPECT_EQ(drawn.brush.color, QColor(0, 255, 0));
        EXPECT_EQ(drawn.brush.style, platform::BrushStyle::Cross);
    }
}

TEST_F(PrintPositions, PicturesPrintStretchedIntoTheirBoxAndIconsNot)
{
    const auto pictures = surfaceFrom(readBytes(fixture(QStringLiteral("pictures.L"))));
    // The middle entry is a placeholder, because the icon at index 1 prints nothing and its op is
    // never compared.
    const PageOp ops[] = {PageOp::Bitmap, PageOp::Line /* none */, PageOp::Metafile};
    for (int i = 0; i < 3; ++i) {
        TKGraphicControl& image = *pictures->object(i);
        image.setBounds(96, 48, 192, 96);
        const std::vector<PageItem> items = print(image);
        if (i == 1) {
            EXPECT_TRUE(items.empty());  // an icon prints nothing
            continue;
        }
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].op, ops[i]);
        // 96, 48 pixels with a size of 192 x 96 spans 1 to 3 inches across and 0.5 to 1.5 inches
        // down.
        EXPECT_NEAR(items[0].x1, X + 1, kExact);
        EXPECT_NEAR(items[0].y1, Y + 0.5, kExact);
        EXPECT_NEAR(items[0].x2, X + 3, kExact);
        EXPECT_NEAR(items[0].y2, Y + 1.5, kExact);
    }
    TKImage empty;
    EXPECT_TRUE(print(empty).empty());
}

// Multi-line text prints in device units (600 per inch): lines of size / 60
// inch (100 units for 10 points), the last one cut at the object's bottom,
// the rest left out.
TEST_F(PrintPositions, MultiLineTextInDeviceUnits)
{
    TKMultiLineLabel lines;
    lines.setBounds(10, 10, 190, 33);  // device box 62.5 -> 62, 1250, 62.5 -> 62, 268.75 -> 269
    lines.setItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("four")});
    // The origin here is 0, 0, so device units come straight from pixels: 10 x 600 / 96 = 62.5,
    // kept as 62.
    std::vector<PageItem> items = recorder_.print([&](platform::ReportCanvas& canvas) { lines.PrintObject(canvas, 0, 0); });
    ASSERT_EQ(items.size(), 3u);
    const double tops[] = {62, 162, 262};
    // Each line is 100 units tall: 62, 162 and 262. The third is cut at the box bottom 269, and
    // "four" is left out.
    const double bottoms[] = {162, 262, 269};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(items[i].y, tops[i] / 600, kExact);
        EXPECT_NEAR(items[i].y1, tops[i] / 600, kExact);
        EXPECT_NEAR(items[i].y2, bottoms[i] / 600, kExact);
        EXPECT_NEAR(items[i].x1, 62.0 / 600, kExact);
        EXPECT_NEAR(items[i].x2, 1250.0 / 600, kExact);
        EXPECT_NEAR(items[i].x, 10.0 / 96, kExact);
        EXPECT_EQ(items[i].font.size, 10);
        EXPECT_FALSE(items[i].font.underline);
    }

    lines.setAlignment(TAlignment::taRightJustify);
    items = recorder_.print([&](platform::ReportCanvas& canvas) { lines.PrintObject(canvas, 0, 0); });
    ASSERT_FALSE(items.empty());
    const int w = static_cast<int>(std::nearbyint(items[0].width * 600));
    // w is the first line's width rounded to device units. Right alignment places it at the box's
    // inner width 1188, less w, less 6 units.
    EXPECT_NEAR(items[0].x, 10.0 / 96 + ((1250 - 62) - w - 6) / 600.0, kExact);

    lines.setAlignment(TAlignment::taCenter);
    items = recorder_.print([&](platform::ReportCanvas& canvas) { lines.PrintObject(canvas, 0, 0); });
    // Centring uses half of 1188, plus 6, less half of w, in integer units.
    EXPECT_NEAR(items[0].x, 10.0 / 96 + ((1250 - 62) / 2 + 6 - w / 2) / 600.0, kExact);

    // No line, no placeholder.
    lines.setItems({});
    EXPECT_TRUE(recorder_.print([&](platform::ReportCanvas& canvas) { lines.PrintObject(canvas, 0, 0); }).empty());
}

TEST_F(PrintPositions, PageNumbersPrintTheCanvasPage)
{
    TKPageNumberLabel number;
    recorder_.print([&](platform::ReportCanvas& canvas) {
        // Two new pages before printing make the label's page the third one. PageItems takes a
        // 0-based index, hence 2.
        canvas.newPage();
        canvas.newPage();
        number.PrintObject(canvas, 0, 0);
    });
    ASSERT_EQ(recorder_.stream()->pageCount(), 3);
    const std::vector<PageItem> third = platform::PageItems(*recorder_.stream(), 2);
    ASSERT_EQ(third.size(), 1u);
    EXPECT_EQ(third[0].text, QStringLiteral("3"));
}

}  // namespace
