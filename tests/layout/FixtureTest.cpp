// The reference layout files, written by Free Pascal's own stream writer:
// each loads into exactly the objects its text form shows (our text of what
// we write again equals the reference text) and saves back to the same bytes.
#include "LayoutTestSupport.h"

#include "layout/LayoutDocument.h"
#include "layout/Kplabel.h"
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
    for (const char* name : {"example.L", "pictures.L", "empty.L", "empty.R"}) {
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

// fresh.L holds one object of each of the fifteen classes; the two barcode
// classes are registered by the barcode objects, not here. Its first thirteen
// objects, cut out as a layout of their own, load and save back byte for
// byte; the whole file stops at the first barcode object with the format's
// words.
TEST(LayoutFixtures, TheFreshObjectsOfThisFolderRoundTrip)
{
    const QByteArray bytes = readBytes(fixture(QStringLiteral("fresh.L")));
    const qint64 barcodeAt = 0x08AB;  // "// object 14 at offset 0x08AB"
    const QByteArray thirteen = bytes.left(barcodeAt) + QByteArray(1, '\0');
    const auto surface = surfaceFrom(thirteen);
    ASSERT_EQ(surface->count(), 13);
    EXPECT_EQ(surfaceBytes(*surface), thirteen);

    const QString reference = referenceText(QStringLiteral("fresh.L"));
    const qsizetype from = reference.indexOf(QStringLiteral("// object 1 "));
    const qsizetype to = reference.indexOf(QStringLiteral("// object 14 "));
    const StreamTextResult ours = streamText(surfaceBytes(*surface), QStringLiteral("fresh.L"), LayoutFileKind::Layout);
    EXPECT_TRUE(ours.text.endsWith(reference.mid(from, to - from)));

    try {
        surfaceFrom(bytes);
        ADD_FAILURE() << "the barcode classes are not registered here";
    } catch (const StreamError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("Class TKPostNetBarCode not found"));
        EXPECT_EQ(error.offset(), barcodeAt + 4);
    }
}

TEST(LayoutFixtures, ObjectsReadKeepTheirValuesOfANewObject)
{
    // What a new object has and the stream leaves out comes back the same.
    const QByteArray bytes = readBytes(fixture(QStringLiteral("fresh.L"))).left(0x08AB) + QByteArray(1, '\0');
    const auto surface = surfaceFrom(bytes);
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
