// The reference layout files, written by Free Pascal's own stream writer:
// each loads into exactly the objects its text form shows (our text of what
// we write again equals the reference text) and saves back to the same bytes.
#include "LayoutTestSupport.h"

#include "layout/LayoutDocument.h"
#include "layout/Kfimbar.h"
#include "layout/Kplabel.h"
#include "layout/Kpnbar.h"
#include "layout/StreamText.h"

using namespace layout;
using namespace layouttest;

namespace {

// The reference text shows each file as "out/<name>".
QString referenceText(const QString& name)
{
    return QString::fromUtf8(readBytes(fixture(QStringLiteral("text/") + name + QStringLiteral(".txt"))));
}

TEST(LayoutFixtures, EachLoadsAndSavesBackByteForByte)
{
    for (const char* name : {"example.L", "fresh.L", "pictures.L", "empty.L", "empty.R"}) {
        SCOPED_TRACE(name);
        const QString file = QString::fromLatin1(name);
        const QByteArray bytes = readBytes(fixture(file));
        const std::unique_ptr<LayoutDocument> document = LayoutDocument::fromBytes(bytes, layoutFileKind(file));
        const QByteArray written = document->bytes();
        EXPECT_EQ(written, bytes);
        const StreamTextResult text = streamText(written, QStringLiteral("out/") + file, layoutFileKind(file));
        EXPECT_FALSE(text.error.has_value());
        // The reference has no text of the empty layout: it is its header and list.
        const QString expected = file == QLatin1String("empty.L")
            ? QStringLiteral("// out/empty.L: layout, 1 object list, 0 object(s), 2 bytes\n// list 1\n// (no objects)\n")
            : referenceText(file);
        EXPECT_EQ(text.text, expected);
    }
}

TEST(LayoutFixtures, TheExampleIsTheObjectItsTextShows)
{
    const auto surface = surfaceFrom(readBytes(fixture(QStringLiteral("example.L"))));
    ASSERT_EQ(surface->count(), 1);
    const auto* label = dynamic_cast<const TKPLabel*>(surface->object(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->name(), QStringLiteral("Special1"));
    EXPECT_EQ(label->bounds(), QRect(10, 5, 142, 22));
    EXPECT_EQ(label->caption(), QStringLiteral("Hello"));
    EXPECT_EQ(label->font().name, QStringLiteral("Arial"));
    EXPECT_EQ(label->font().height, -13);
    EXPECT_EQ(label->font().size(), 10);
    EXPECT_TRUE(label->transparent());
    EXPECT_EQ(label->backColor(), clWhite);
}

// fresh.L holds one object of each of the fifteen classes, the two barcodes
// last, with the values of a new object.
TEST(LayoutFixtures, TheFreshObjectsOfEveryClassLoadWhole)
{
    const QByteArray bytes = readBytes(fixture(QStringLiteral("fresh.L")));
    const auto surface = surfaceFrom(bytes);
    ASSERT_EQ(surface->count(), 15);
    EXPECT_EQ(surfaceBytes(*surface), bytes);

    const auto* postnet = dynamic_cast<const TKPostNetBarCode*>(surface->object(13));
    ASSERT_NE(postnet, nullptr);
    EXPECT_EQ(postnet->bounds(), QRect(10, 525, 249, 12));
    EXPECT_EQ(postnet->barCodeType(), TPostNetBarCodeType::pnbc11Digit);
    EXPECT_TRUE(postnet->zipCodeField().isEmpty());
    EXPECT_TRUE(postnet->addressField().isEmpty());
    const auto* fim = dynamic_cast<const TKFIMBarCode*>(surface->object(14));
    ASSERT_NE(fim, nullptr);
    EXPECT_EQ(fim->bounds(), QRect(10, 565, 60, 54));
    EXPECT_EQ(fim->fimType(), TFIMBarCodeType::fimTypeA);

    // New objects of the two classes write what the reference holds.
    TKPostNetBarCode freshPostnet;
    freshPostnet.setName(QStringLiteral("Special14"));
    freshPostnet.setBounds(10, 525, freshPostnet.width(), freshPostnet.height());
    TKFIMBarCode freshFim;
    freshFim.setName(QStringLiteral("Special15"));
    freshFim.setBounds(10, 565, freshFim.width(), freshFim.height());
    const qint64 barcodesAt = 0x08AB;  // "// object 14 at offset 0x08AB"
    EXPECT_EQ(layoutBytes({&freshPostnet, &freshFim}).mid(1), bytes.mid(barcodesAt));
}

TEST(LayoutFixtures, ObjectsReadKeepTheirValuesOfANewObject)
{
    // What a new object has and the stream leaves out comes back the same.
    const auto surface = surfaceFrom(readBytes(fixture(QStringLiteral("fresh.L"))));
    const auto* text = dynamic_cast<const TKPLabel*>(surface->object(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->alignment(), TAlignment::taLeftJustify);
    EXPECT_EQ(text->colorHighlight(), clAqua);
    EXPECT_EQ(text->colorShadow(), clGray);
    EXPECT_EQ(text->directionShadow(), TShadowDirection::sdDownRight);
    EXPECT_EQ(text->directionHighlight(), THighlightDirection::hdUpLeft);
    EXPECT_EQ(text->angle(), 0);
}

}  // namespace
