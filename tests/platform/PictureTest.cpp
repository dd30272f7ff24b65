// Pictures: BMP and ICO files checked before they are decoded, placeable WMF
// and EMF files checked and played by our own player, damaged ones of each
// kind refused with their reason, and metafiles on printed pages.
#include "platform/picture/Picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include "MetafileSamples.h"
#include "PrintTestSupport.h"
#include "platform/picture/BitmapFile.h"
#include "platform/picture/MetafileOnPages.h"
#include "platform/print/PagePainter.h"
#include "platform/print/ReportCanvas.h"

using namespace platform;
using namespace metafiles;

namespace {

// Encodes with Qt's image writer into memory; the test fails if the format cannot be written.
QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format));
    return bytes;
}

// A 7 x 5 gradient whose pixels all differ, so a flipped or shifted decode shows at the corners
// the tests check.
QImage sample(QImage::Format format)
{
    QImage image(7, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel(x, y, qRgb(x * 30, y * 50, 200));
    return image.convertToFormat(format);
}

// A BMP file by hand: the file header, a 40-byte DIB header and the rest.
QByteArray bmp(int width, int height, int bits, quint32 compression, const QByteArray& table, const QByteArray& pixels,
               int planes = 1)
{
    // File header: "BM", the total size, a reserved zero, and the pixel offset past the 14 + 40
    // header bytes and the colour table.
    QByteArray file("BM");
    put32(file, 14 + 40 + table.size() + pixels.size());
    put32(file, 0);
    put32(file, 14 + 40 + table.size());
    // The 40-byte info header: its size, width, height, planes, bits per pixel, compression and
    // pixel byte count.
    put32(file, 40);
    put32(file, width);
    put32(file, height);
    put16(file, planes);
    put16(file, bits);
    put32(file, compression);
    put32(file, pixels.size());
    // Both resolutions are 2835 pixels a metre; the colours-used and colours-important counts are
    // 0.
    put32(file, 2835);
    put32(file, 2835);
    put32(file, 0);
    put32(file, 0);
    return file + table + pixels;
}

// Returns the reason of the PictureError thrown, or "(read)" when the bytes were accepted, so a
// failing expectation shows which happened.
std::string refusal(const QByteArray& bytes, Picture (*make)(const QByteArray&))
{
    try {
        make(bytes);
    } catch (const PictureError& error) {
        return error.reason().toStdString();
    }
    return "(read)";
}

TEST(Bitmaps, TheKindsOfBmpAreRead)
{
    // The comparison goes through RGB32, so the indexed and mono images compare as colours.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_Indexed8,
                                        QImage::Format_Mono}) {
        const QImage image = sample(format);
        const Picture picture = Picture::fromBitmapFile(encoded(image, "BMP"));
        EXPECT_EQ(picture.kind(), PictureKind::Bitmap);
        EXPECT_EQ(picture.size(), QSize(7, 5));
        EXPECT_EQ(picture.image().pixel(6, 4), image.convertToFormat(QImage::Format_RGB32).pixel(6, 4)) << format;
        // bytes() keeps the file exactly as given.
        EXPECT_EQ(picture.bytes(), encoded(image, "BMP"));
    }
    // 4 bits a pixel, 16 colours: one row of two pixels, padded to 4 bytes.
    QByteArray table;
    for (int i = 0; i < 16; ++i)
        put32(table, i == 3 ? 0x00FF0000 : 0);
    // In 0x30 the high nibble is pixel 0 with index 3 and the low nibble pixel 1 with index 0;
    // three zero bytes pad the row to 4 bytes.
    const Picture four = Picture::fromBitmapFile(bmp(2, 1, 4, 0, table, QByteArray::fromHex("30000000")));
    EXPECT_EQ(four.image().pixel(0, 0), qRgb(255, 0, 0));
    // Run-length encoded: three pixels of colour 1, end of line, end of bitmap.
    QByteArray palette;
    put32(palette, 0);
    put32(palette, 0x000000FF);
    // Compression 1 with an 8-bit table of 256 entries, entry 1 being blue; "03 01" is a run of
    // three pixels of index 1, "00 00" ends the line and "00 01" ends the bitmap.
    const Picture rle = Picture::fromBitmapFile(bmp(3, 1, 8, 1, palette + QByteArray(254 * 4, '\0'),
                                                     QByteArray::fromHex("03010000" "0001")));
    EXPECT_EQ(rle.image().pixel(2, 0), qRgb(0, 0, 255));
}

// GDI draws a bitmap opaque whatever its fourth byte says.
TEST(Bitmaps, AlphaIsIgnored)
{
    QImage image(2, 2, QImage::Format_ARGB32);
    // Every pixel is transparent red; the picture must still come out opaque, with no alpha
    // channel.
    image.fill(qRgba(255, 0, 0, 0));
    const Picture picture = Picture::fromBitmapFile(encoded(image, "BMP"));
    EXPECT_FALSE(picture.image().hasAlphaChannel());
}

TEST(Bitmaps, DamagedBitmapsAreRefusedWithTheirReason)
{
    const QByteArray good = encoded(sample(QImage::Format_RGB888), "BMP");
    // Overwrites bytes at an offset in a copy of the good file.
    auto patched = [&](int at, const QByteArray& with) { return QByteArray(good).replace(at, with.size(), with); };
    // Offsets in the good file: 10 is the pixel data offset, 14 the info header size, 18 the width
    // and 22 the height; 30000 x 30000 is 900 million pixels.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"truncated", good.left(good.size() - 5), "the pixel data runs past the end of the file"},
        {"header only", good.left(40), "the data ends inside"},
        {"no BM", patched(0, "XM"), "does not start with \"BM\""},
        {"pixels past the end", patched(10, longs({0x7FFFFFF0})), "pixel data offset"},
        {"no width", patched(18, longs({0})), "width 0 is out of range"},
        {"too wide", patched(18, longs({40000})), "width 40000 is out of range"},
        {"no height", patched(22, longs({0})), "size 7 x 0 is out of range"},
        {"a billion pixels", bmp(30000, 30000, 24, 0, {}, {}), "larger than allowed"},
        {"two planes", bmp(1, 1, 24, 0, {}, QByteArray(4, '\0'), 2), "more than one plane"},
        {"seven bits", bmp(1, 1, 7, 0, {}, QByteArray(4, '\0')), "7 bits per pixel"},
        {"JPEG inside", bmp(1, 1, 24, 4, {}, QByteArray(4, '\0')), "compression 4 is not read"},
        {"colour table past the end", bmp(1, 1, 8, 0, QByteArray(16, '\0'), {}), "colour table"},
        {"unknown header", patched(14, longs({20})), "unknown bitmap header size 20"},
    };
    for (const auto& c : cases) {
        const std::string reason = refusal(c.bytes, &Picture::fromBitmapFile);
        // Each reason is matched as a substring of the full message.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

TEST(Icons, AreReadAndTheirDamageRefused)
{
    const QByteArray icon = encoded(sample(QImage::Format_ARGB32), "ICO");
    const Picture picture = Picture::fromIconFile(icon);
    EXPECT_EQ(picture.kind(), PictureKind::Icon);
    EXPECT_EQ(picture.size(), QSize(7, 5));
    EXPECT_EQ(picture.bytes(), icon);
    // fromFileBytes tells the kind from the first bytes.
    EXPECT_EQ(Picture::fromFileBytes(icon).kind(), PictureKind::Icon);

    auto patched = [&](int at, const QByteArray& with) { return QByteArray(icon).replace(at, with.size(), with); };
    // Offsets in the icon directory: 2 is the type, 4 the image count and 18 the first entry's
    // image offset (6 header bytes plus 12 into the 16-byte entry).
    const struct {
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"no image", patched(4, words({0})), "holds no image"},
        {"a cursor", patched(2, words({2})), "icon directory"},
        {"image outside", patched(18, longs({0x10000})), "lies outside the file"},
        {"truncated", icon.left(icon.size() - 8), "lies outside the file"},
        {"directory cut", icon.left(10), "the data ends inside the icon directory"},
    };
    for (const auto& c : cases) {
        const std::string reason = refusal(c.bytes, &Picture::fromIconFile);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

// ---- Metafiles ----

QImage played(const Picture& picture, QSize size = {100, 100})
{
    QImage image(size, QImage::Format_RGB32);
    // White, so anything the picture leaves unpainted reads as white.
    image.fill(Qt::white);
    QPainter painter(&image);
    // Drawn into the whole image, so the picture is scaled to fill it.
    picture.draw(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

TEST(Metafiles, APlaceableWmfIsPlayedIntoItsBox)
{
    // 1000 units an inch, a 2 x 1 inch picture: a red left half, a blue
    // ellipse inside the right half.
    WmfBuilder wmf(QRect(0, 0, 2000, 1000), 1000);
    wmf.nullPen(0).solidBrush(1, 0xFF0000).rectangle(0, 0, 1000, 1000);
    // The ellipse parameters run bottom, right, top, left as in rectangle(): the box from 1000, 0
    // to 2000, 1000.
    wmf.solidBrush(2, 0x0000FF).record(kEllipse, {1000, 2000, 0, 1000});
    const Picture picture = Picture::fromMetafile(wmf.finish());
    EXPECT_EQ(picture.kind(), PictureKind::Metafile);
    // 2 x 1 inch at 96 pixels an inch gives 192 x 96.
    EXPECT_EQ(picture.size(), QSize(192, 96));
    const QImage image = played(picture, {200, 100});
    EXPECT_EQ(image.pixel(50, 50), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(150, 50), qRgb(0, 0, 255));
    // (102, 2) lies near the corner of the right half, outside the ellipse.
    EXPECT_EQ(image.pixel(102, 2), qRgb(255, 255, 255));
}

TEST(Metafiles, WindowMappingSavedStatesAndLines)
{
    // The metafile maps its own window (0, 0)-(10, 10) onto the box.
    WmfBuilder wmf(QRect(0, 0, 100, 100), 100);
    // The window of 10 x 10 onto 100 x 100 pixels scales by 10, so the rectangle from 5 to 10
    // covers pixels 50 to 100.
    wmf.record(kSetMapMode, {8}).record(kSetWindowOrg, {0, 0}).record(kSetWindowExt, {10, 10});
    wmf.record(kSaveDc, QByteArray()).nullPen(0).solidBrush(1, 0x00FF00).rectangle(5, 5, 10, 10);
    // The rectangle already drawn stays after the restore.
    wmf.record(kRestoreDc, {-1});
    // The pen's colour long is 0, black; it is selected as object 2.
    wmf.record(kCreatePen, words({0, 0, 0}) + longs({0})).record(kSelectObject, {2});
    wmf.record(kMoveTo, {1, 0}).record(kLineTo, {1, 10});  // y, x: a line across at y = 1
    const QImage image = played(Picture::fromMetafile(wmf.finish()));
    EXPECT_EQ(image.pixel(75, 75), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(25, 75), qRgb(255, 255, 255));
    // Window y = 1 maps to pixel row 10.
    EXPECT_EQ(image.pixel(50, 10), qRgb(0, 0, 0));
}

TEST(Metafiles, AnEnhancedMetafileIsPlayedIntoItsFrame)
{
    // A frame of 1 x 1 inch; the reference device has 1000 pixels on 254 mm,
    // so the frame is 100 device pixels wide.
    EmfBuilder emf(QRect(0, 0, 2540, 2540));
    // EMF rectangles run left, top, right, bottom; 50 to 100 of the 100-pixel frame is its lower
    // right quarter.
    emf.nullPen().solidBrush(1, 0x0000FF).rectangle(50, 50, 100, 100);
    // Four zero longs of bounds, a count of 3 and the points (0, 0), (40, 0), (0, 40): a triangle
    // covering (5, 5) but not (45, 45).
    emf.record(kEmrPolygon, longs({0, 0, 0, 0, 3, 0, 0, 40, 0, 0, 40}));
    const Picture picture = Picture::fromMetafile(emf.finish());
    // 2540 hundredths of a millimetre is one inch, 96 pixels.
    EXPECT_EQ(picture.size(), QSize(96, 96));
    const QImage image = played(picture);
    EXPECT_EQ(image.pixel(75, 75), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(45, 45), qRgb(255, 255, 255));
}

TEST(Metafiles, BitmapsAndTextInAMetafile)
{
    const QByteArray file = encoded(sample(QImage::Format_RGB888), "BMP");
    // A DIB is the BMP file without its 14-byte file header.
    const QByteArray dib = file.mid(14);
    WmfBuilder wmf(QRect(0, 0, 100, 100), 100);
    // A raster operation long, then words last to first: usage 0, a source of height 5 and width 7
    // at 0, 0, a destination of 100 x 100 at 0, 0, then the DIB.
    wmf.record(kStretchDib, longs({0x00CC0020}) + words({0, 5, 7, 0, 0, 100, 100, 0, 0}) + dib);
    wmf.record(kSetTextColor, longs({0}));
    // A count of 2, the two characters and two position words; only the bitmap is checked below.
    wmf.record(kTextOut, words({2}) + QByteArray("Hi") + words({60, 10}));
    const QImage image = played(Picture::fromMetafile(wmf.finish()));
    // The 7 x 5 bitmap is stretched over 100 x 100, so (95, 95) falls in source pixel (6, 4) and
    // (2, 2) in (0, 0).
    EXPECT_EQ(image.pixel(95, 95), sample(QImage::Format_RGB32).pixel(6, 4));
    EXPECT_EQ(image.pixel(2, 2), sample(QImage::Format_RGB32).pixel(0, 0));
}

TEST(Metafiles, DamagedMetafilesAreRefusedWithTheirReason)
{
    WmfBuilder good(QRect(0, 0, 100, 100), 100);
    good.rectangle(0, 0, 50, 50);
    const QByteArray wmf = good.finish();
    const QByteArray emf = EmfBuilder(QRect(0, 0, 2540, 2540)).rectangle(0, 0, 5, 5).finish();
    // Takes the bytes by value, so each case edits its own copy.
    auto patched = [](QByteArray bytes, int at, const QByteArray& with) { return bytes.replace(at, with.size(), with); };
    const struct {
        // WMF offsets: 40 is the first record's size (22-byte placeable header plus 18-byte
        // standard header), 6 the box, 10 its right edge, 14 the units per inch, 22 the start of
        // the standard header and 24 its header-size word; the last 6 bytes are the end record.
        // EMF: 88 is the first record after the header, 92 its size, 32 the frame's right edge,
        // and the last 20 bytes the end record.
        const char* what;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"record of no size", patched(wmf, 40, longs({0})), "bad size (0 words)"},
        {"record past the end", patched(wmf, 40, longs({100000})), "bad size (100000 words)"},
        {"no end record", wmf.left(wmf.size() - 6), "the data ends inside a record"},
        {"empty box", patched(wmf, 6, words({0, 0, 0, 0})), "is empty"},
        {"no units", patched(wmf, 14, words({0})), "no units per inch"},
        {"too large", patched(patched(wmf, 10, words({30000})), 14, words({1})), "larger than allowed"},
        {"not placeable", wmf.mid(22), "neither a placeable"},
        {"damaged header", patched(wmf, 24, words({7})), "metafile header is damaged"},
        {"EMF record of odd size", patched(emf, 92, longs({9})), "bad size (9 bytes)"},
        {"EMF second header", patched(emf, 88, longs({1})), "a second header record"},
        {"EMF empty frame", patched(emf, 32, longs({0})), "frame is empty"},
        {"EMF no end", emf.left(emf.size() - 20), "the data ends inside a record"},
    };
    for (const auto& c : cases) {
        const std::string reason = refusal(c.bytes, &Picture::fromMetafile);
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
}

// Hostile records that the headers do not give away: counts past their
// record, a bitmap of a billion pixels, thousands of saved states and
// objects. Playing them ends soon and draws what came before.
TEST(Metafiles, HostileRecordsAreBounded)
{
    // The header allows 65535 objects; the records then push past that with 70000 pens, add 5000
    // saved states, a 40-byte DIB header promising 30000 x 30000 pixels at 24 bits with no pixels
    // after it, and a polygon short of its points.
    WmfBuilder wmf(QRect(0, 0, 100, 100), 100, 65535);
    wmf.nullPen(0).solidBrush(1, 0xFF0000).rectangle(0, 0, 50, 50);
    for (int i = 0; i < 5000; ++i)
        wmf.record(kSaveDc, QByteArray());
    for (int i = 0; i < 70000; ++i)
        wmf.record(kCreatePen, words({0, 1, 0, 0, 0}));
    QByteArray hugeDib;
    put32(hugeDib, 40);
    put32(hugeDib, 30000);
    put32(hugeDib, 30000);
    put16(hugeDib, 1);
    put16(hugeDib, 24);
    hugeDib.append(QByteArray(24, '\0'));
    wmf.record(kStretchDib, longs({0x00CC0020}) + words({0, 1, 1, 0, 0, 100, 100, 0, 0}) + hugeDib);
    wmf.record(kPolygon, words({30000, 1, 1}));  // 30,000 points promised, one given
    const Picture picture = Picture::fromMetafile(wmf.finish());
    QElapsedTimer timer;
    timer.start();
    const QImage image = played(picture);
    // Playing must finish within 5 seconds.
    EXPECT_LT(timer.elapsed(), 5000);
    // The red rectangle drawn before the hostile records is still there.
    EXPECT_EQ(image.pixel(25, 25), qRgb(255, 0, 0));
}

TEST(Metafiles, FilesOfEachKindAreToldByTheirFirstBytes)
{
    WmfBuilder wmf(QRect(0, 0, 100, 100), 100);
    // With no records, finish() still gives a valid file holding only the end record.
    EXPECT_EQ(Picture::fromFileBytes(wmf.finish()).kind(), PictureKind::Metafile);
    EXPECT_EQ(Picture::fromFileBytes(EmfBuilder(QRect(0, 0, 100, 100)).finish()).kind(), PictureKind::Metafile);
    EXPECT_EQ(Picture::fromFileBytes(encoded(sample(QImage::Format_RGB32), "BMP")).kind(), PictureKind::Bitmap);
    // A GIF header is refused, and the reason names the kinds that are accepted.
    EXPECT_NE(refusal("GIF89a", &Picture::fromFileBytes).find("no BMP, ICO, placeable WMF or EMF"), std::string::npos);
}

// A metafile on a printed page is played by every player of the page
// stream, once the picture layer is installed.
TEST(Metafiles, OnPrintedPages)
{
    // Must run before the page is painted, so the page stream's players can draw metafiles.
    installMetafilePlayer();
    WmfBuilder wmf(QRect(0, 0, 100, 100), 100);
    wmf.nullPen(0).solidBrush(1, 0x00FF00).rectangle(0, 0, 100, 100);
    PrintWorld world;
    ReportCanvas canvas(world.setup());
    canvas.beginRecording();
    canvas.stretchMetafile(QRectF(QPointF(1, 1), QPointF(2, 2)), wmf.finish());
    const std::shared_ptr<PageStream> stream = canvas.endRecording();
    QImage page(300, 300, QImage::Format_RGB32);
    page.fill(Qt::white);
    // 3780 dots a metre is 96 an inch, matching the 96 given to PagePainter.
    page.setDotsPerMeterX(3780);
    page.setDotsPerMeterY(3780);
    QPainter painter(&page);
    // Page 0 is the only page recorded.
    PagePainter(*stream, painter, 96).paintPage(0);
    painter.end();
    // The expected pixels treat the rectangle as inches: (144, 144) is 1.5 inches in, inside it,
    // and (90, 90) falls short of 1 inch, outside it.
    EXPECT_EQ(page.pixel(144, 144), qRgb(0, 255, 0));
    EXPECT_EQ(page.pixel(90, 90), qRgb(255, 255, 255));
}

}  // namespace
