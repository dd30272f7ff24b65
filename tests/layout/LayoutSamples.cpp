/*
 * Builds one object of each layout class, with its properties moved away from a new object's
 * values, for the layout tests to write and read back. A local lambda stamps the shared name,
 * geometry, tag, cursor, hint and lock on each object and then moves it into the list. Each
 * object's name and left edge therefore follow from its position in the vector. The picture object
 * takes its picture from the second object read out of the pictures fixture, so that fixture must
 * load with at least two objects.
 */
#include "LayoutSamples.h"

#include "LayoutTestSupport.h"
#include "layout/Kdtlabel.h"
#include "layout/Kimage.h"
#include "layout/Klines.h"
#include "layout/Klshapes.h"
#include "layout/Kpclabel.h"
#include "layout/Kpdlabel.h"
#include "layout/Kplabel.h"
#include "layout/Kpmdalab.h"
#include "layout/Kpmdlab.h"
#include "layout/Kpmlabel.h"
#include "layout/Kpnlabel.h"
#include "layout/Kpslabel.h"
#include "layout/Krpshape.h"

using namespace layout;

namespace layouttest {

std::vector<std::unique_ptr<TKGraphicControl>> objectsOfEveryClass()
{
    std::vector<std::unique_ptr<TKGraphicControl>> objects;
    // The name is set from objects.size() + 1 before the push, so the first object is Special1 and
    // the third is Special3.
    auto add = [&](std::unique_ptr<TKGraphicControl> object) {
        object->setName(QStringLiteral("Special%1").arg(objects.size() + 1));
        // The left edge is -20 plus the index, so it runs -20, -19, ... and stays negative for the
        // first twenty objects; the width 40000 % 30000 evaluates to 10000.
        object->setBounds(-20 + int(objects.size()), 300, 40000 % 30000, 129);
        object->setTag(-7);
        object->setCursor(-21);
        object->setHint(QStringLiteral("a hint"));
        object->setLocked(true);
        objects.push_back(std::move(object));
    };
    auto text = std::make_unique<TKPLabel>();
    text->setAlignment(TAlignment::taCenter);
    text->setEffects({2, 3, THighlightDirection::hdright, TShadowDirection::sdDown, 0x123456, clNone, clBlack});
    text->setAngle(270);
    // The font is copied out, changed and set back as a whole, because the label is only given a
    // font through setFont.
    LayoutFont font = text->font();
    font.name = QStringLiteral("Times New Roman");
    font.height = -40;
    font.color = 0x0000FF;
    font.pitch = TFontPitch::fpFixed;
    font.italic = true;
    text->setFont(font);
    text->setTransparent(false);
    text->setBackColor(TColor(0x8000000F));
    // At 300 characters the caption is past the 255 bytes a short string holds, so the writer has
    // to use the long-string type.
    text->setCaption(QString(300, QLatin1Char('w')));
    add(std::move(text));

    auto field = std::make_unique<TKPDLabel>();
    field->setDataFieldName(QStringLiteral("LNAME"));
    field->setDataFieldDescript(QStringLiteral("Last name"));
    field->setLengthOfText(-3);
    add(std::move(field));

    auto counter = std::make_unique<TKCounterLabel>();
    counter->setTextBefore(QStringLiteral("No. "));
    counter->setTextAfter(QStringLiteral(" \u00e9t\u00e9\r\n"));
    // -70000 lies below -32769, so the starting number needs the four-byte integer encoding rather
    // than a one- or two-byte one.
    counter->setStartingnumber(-70000);
    counter->setRepeatEach(3);
    counter->setLeadingZeros(5);
    add(std::move(counter));

    // The symbol label keeps its own defaults and differs from a new object only in the values the
    // lambda sets.
    add(std::make_unique<TKSymbolLabel>());

    auto date = std::make_unique<TKDateTimeLabel>();
    date->setDateFormat(TKDateFormat::dtfDateLong);
    date->setTimeFormat(TKTimeFormat::dtfTimeShort);
    add(std::move(date));
    add(std::make_unique<TKPageNumberLabel>());

    auto line = std::make_unique<TKLineShape>();
    line->setLineStyle(TLineStyle::stAngleSlopingDown);
    line->setPen({0x00FF00, TPenMode::pmXor, TPenStyle::psDashDot, 7});
    add(std::move(line));

    auto image = std::make_unique<TKImage>();
    image->setStretch(false);
    const auto pictures = surfaceFrom(readBytes(fixture(QStringLiteral("pictures.L"))));
    // The picture is read through the fixture surface's second object, so the fixture must hold a
    // TKImage at index 1.
    image->setPicture(static_cast<TKImage*>(pictures->object(1))->picture());
    add(std::move(image));

    // The loop makes two shapes with the same brush, pen and rounding: a TKLabelShapes drawn as a
    // round square, then a Trpshapes drawn as a circle.
    for (const bool report : {false, true}) {
        std::unique_ptr<TKLabelShapes> shape = report ? std::make_unique<Trpshapes>() : std::make_unique<TKLabelShapes>();
        shape->setTransparent(true);
        shape->setBrush({0x00FFFF, TBrushStyle::bsDiagCross});
        shape->setPen({clGray, TPenMode::pmNotXor, TPenStyle::psDot, 0});
        shape->setRoundPerc(60);
        shape->setShape(report ? TShapeType::stCircle : TShapeType::stRoundSquare);
        add(std::move(shape));
    }

    auto lines = std::make_unique<TKMultiLineLabel>();
    // The items cover an empty line, embedded quotes and a 260-character line that needs the
    // long-string encoding.
    lines->setItems({QStringLiteral("one"), QString(), QStringLiteral("it's \"three\""), QString(260, QLatin1Char('4'))});
    lines->setAutoSize(true);
    lines->setAlignment(TAlignment::taRightJustify);
    lines->setWordWrap(true);
    add(std::move(lines));

    auto memo = std::make_unique<TKDMultiLineLabel>();
    memo->setDataFieldName(QStringLiteral("MEMO"));
    memo->setDataFieldDescript(QStringLiteral("Notes"));
    memo->setWordWrap(true);
    memo->ClearData();  // as a layout is saved: no record's lines
    add(std::move(memo));

    auto address = std::make_unique<TKDMultiLineAddressLabel>();
    AddressSwitches switches;
    // Every switch that is set here differs from a default-constructed AddressSwitches.
    switches.useName = false;
    switches.usePhone = true;
    switches.zipOptions = TZipFormatOptions::zoBeforeCountry;
    switches.upperCase = true;
    address->setSwitches(switches);
    add(std::move(address));

    return objects;
}

}  // namespace layouttest
