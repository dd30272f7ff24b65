// The layout stream at the byte level: value encodings, the record of each
// kind of property, the golden example the format gives, and objects of
// every class written, read back and written again.
#include "LayoutTestSupport.h"
#include "LayoutSamples.h"

#include "layout/Kplabel.h"
#include "layout/LayoutStream.h"
#include "layout/PropertyRows.h"

#include <climits>

using namespace layout;
using namespace layouttest;

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// The bytes of one property record: the short-string name, then the value.
QByteArray record(const QByteArray& name, const QByteArray& value)
{
    return QByteArray(1, static_cast<char>(name.size())) + name + value;
}

TEST(LayoutStream, IntegersTakeTheirSmallestType)
{
    const struct {
        qint32 value;
        const char* bytes;
    } cases[] = {
        {0, "0200"},           {127, "027f"},         {-128, "0280"},         {128, "038000"},
        {-129, "037fff"},      {32767, "03ff7f"},     {-32768, "030080"},     {32768, "0400800000"},
        {-32769, "04ff7fffff"}, {INT_MAX, "04ffffff7f"}, {INT_MIN, "0400000080"},
    };
    for (const auto& c : cases) {
        StreamWriter writer;
        writer.writeInteger(c.value);
        EXPECT_EQ(writer.bytes(), hex(c.bytes)) << c.value;
        StreamReader reader(writer.bytes());
        const StreamValue read = reader.readValue();
        EXPECT_EQ(read.integer, c.value);
        EXPECT_TRUE(reader.atEnd());
    }
}

TEST(LayoutStream, ColoursAreNamedOnlyWhenTheTableNamesThem)
{
    const struct {
        TColor color;
        QByteArray bytes;
    } cases[] = {
        {0x808080, hex("07") + "\x06" "clGray"},
        {0xC0C0C0, hex("07") + "\x08" "clSilver"},
        {0xFFFF00, hex("07") + "\x06" "clAqua"},
        {TColor(0x80000005), hex("07") + "\x08" "clWindow"},
        {TColor(0x80000018), hex("07") + "\x08" "clInfoBk"},
        {clNone, hex("07") + "\x06" "clNone"},
        {0x123456, hex("0456341200")},
        {0x000064, hex("0264")},
        {TColor(0x80000019), hex("0419000080")},
    };
    for (const auto& c : cases) {
        StreamWriter writer;
        writeColor(writer, c.color);
        EXPECT_EQ(writer.bytes(), c.bytes) << c.color;
        StreamReader reader(writer.bytes());
        EXPECT_EQ(readColor(reader.readValue(), "Color"), c.color);
    }
}

TEST(LayoutStream, StringsSwitchToLongStringsAt256Bytes)
{
    for (const int length : {0, 1, 255, 256, 70000}) {
        const QByteArray text(length, 'x');
        StreamWriter writer;
        writer.writeString(text);
        const char type = length < 256 ? 0x06 : 0x0C;
        EXPECT_EQ(writer.bytes().at(0), type) << length;
        EXPECT_EQ(writer.bytes().size(), length + (length < 256 ? 2 : 5));
        StreamReader reader(writer.bytes());
        EXPECT_EQ(reader.readValue().bytes, text);
    }
}

TEST(LayoutStream, TextIsStoredInWindows1252)
{
    TKPLabel label;
    label.setName(QStringLiteral("Special1"));
    label.setCaption(QStringLiteral("Caf\u00e9 \u20ac5"));
    const QByteArray bytes = layoutBytes({&label});
    EXPECT_TRUE(bytes.contains(QByteArray("\x07" "Caption" "\x06\x07" "Caf\xe9 \x80" "5")));
    const auto surface = surfaceFrom(bytes);
    EXPECT_EQ(static_cast<TKPLabel*>(surface->object(0))->caption(), label.caption());
}

// The example the format gives, byte for byte: a TKPLabel named Special1
// at 10,5 of 142 x 22 with the caption 'Hello', otherwise new.
TEST(LayoutStream, TheGoldenTextObject)
{
    TKPLabel label;
    label.setName(QStringLiteral("Special1"));
    label.setBounds(10, 5, 142, 22);
    label.setCaption(QStringLiteral("Hello"));
    QByteArray expected = hex("01") + "TPF0" + "\x08" "TKPLabel" + "\x08" "Special1";
    expected += record("Left", hex("020a")) + record("Top", hex("0205")) + record("Width", hex("038e00"))
        + record("Height", hex("0216")) + record("Locked", hex("08")) + record("Unselectable", hex("08"))
        + record("Caption", hex("0605") + "Hello") + record("Font.Color", hex("0707") + "clBlack")
        + record("Font.Height", hex("02f3")) + record("Font.Name", hex("0605") + "Arial")
        + record("Font.Style", hex("0b00")) + record("Transparent", hex("09"))
        + record("BackColor", hex("0707") + "clWhite") + hex("0000") + hex("00");
    EXPECT_EQ(layoutBytes({&label}), expected);
    EXPECT_EQ(expected, readBytes(fixture(QStringLiteral("example.L"))));
}

TEST(LayoutStream, AnEmptySurfaceIsTwoBytes)
{
    EXPECT_EQ(layoutBytes({}), hex("0100"));
    EXPECT_EQ(surfaceFrom(hex("0100"))->count(), 0);
}

TEST(LayoutStream, FontStylesAreWrittenInTheirOrder)
{
    TKPLabel label;
    LayoutFont font = label.font();
    font.underline = true;
    font.bold = true;
    font.strikeOut = true;
    label.setFont(font);
    const QByteArray bytes = layoutBytes({&label});
    const QByteArray set = QByteArray("\x0a" "Font.Style" "\x0b\x06" "fsBold" "\x0b" "fsUnderline" "\x0b" "fsStrikeOut")
        + QByteArray(1, '\0');
    EXPECT_TRUE(bytes.contains(set));
}

// Every class, with values other than a new object's, read back into the
// same values: written again, the bytes are the same.
TEST(LayoutStream, EveryClassRoundTripsItsValues)
{
    const std::vector<std::unique_ptr<TKGraphicControl>> objects = objectsOfEveryClass();
    std::vector<const TKGraphicControl*> list;
    for (const auto& object : objects)
        list.push_back(object.get());
    const QByteArray bytes = layoutBytes(list);
    const auto surface = surfaceFrom(bytes);
    ASSERT_EQ(surface->count(), static_cast<int>(objects.size()));
    EXPECT_EQ(surfaceBytes(*surface), bytes);
    for (int i = 0; i < surface->count(); ++i) {
        EXPECT_EQ(surface->object(i)->className(), objects[static_cast<std::size_t>(i)]->className());
        EXPECT_EQ(surface->object(i)->name(), objects[static_cast<std::size_t>(i)]->name());
    }
}

}  // namespace

namespace {

// A text the user emptied is stored without a Caption record and must come
// back empty, not as the "Text" of a new object; a symbol likewise.
TEST(LayoutStream, AnEmptiedTextStaysEmpty)
{
    TKPLabel text;
    text.setName(QStringLiteral("Special1"));
    text.setCaption(QString());
    const QByteArray bytes = layoutBytes({&text});
    EXPECT_FALSE(bytes.contains("Caption"));
    const auto surface = surfaceFrom(bytes);
    EXPECT_EQ(static_cast<TKPLabel*>(surface->object(0))->caption(), QString());
    EXPECT_EQ(surfaceBytes(*surface), bytes);
}

}  // namespace
