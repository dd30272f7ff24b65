/*
 * Checks BMP data before Qt decodes it, so that sizes, formats and offsets are checked against the
 * bytes that are really there. checkDibHeader reads a 12-byte core header or a 40, 64, 108 or
 * 124-byte header through a bounds-checked ByteReader. It returns the width, height and bit count,
 * the byte count of header, masks and colour table, and the pixel bytes of uncompressed data.
 * decodeBmpFile checks a whole file against that info; both forms of decodeDib put a 14-byte file
 * header in front and go through decodeBmpFile. Each refusal throws a PictureError prefixed "BMP:
 * ".
 */
#include "platform/picture/BitmapFile.h"

#include "platform/picture/ByteReader.h"
#include "platform/picture/PictureError.h"

#include <cstdlib>

namespace platform {

namespace {

// "BM" plus three 4-byte values: 2 + 4 + 4 + 4 = 14, which is what fileHeader builds.
constexpr qint64 kFileHeaderBytes = 14;

enum Compression : quint32 { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

[[noreturn]] void refuse(const QString& reason)
{
    throw PictureError(QStringLiteral("BMP: ") + reason);
}

QByteArray fileHeader(qint64 fileSize, qint64 pixelOffset)
{
    QByteArray header("BM");
    appendUInt32(header, static_cast<quint32>(fileSize));
    // The reserved field is written as zero.
    appendUInt32(header, 0);
    appendUInt32(header, static_cast<quint32>(pixelOffset));
    return header;
}

QImage decodeChecked(QByteArrayView file)
{
    QImage image;
    if (!image.loadFromData(file, "BMP"))
        refuse(QStringLiteral("the picture cannot be decoded"));
    // GDI draws bitmaps opaque, whatever their fourth byte says.
    if (image.hasAlphaChannel())
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

}  // namespace

DibInfo checkDibHeader(QByteArrayView dib)
{
    const ByteReader in(dib, QStringLiteral("BMP"));
    const quint32 headerSize = in.uint32(0, "the bitmap header size");
    DibInfo info;
    quint32 compression = kRgb;
    qint64 colours = 0;
    qint64 entryBytes = 4;
    qint64 masks = 0;
    qint64 height = 0;
    // A core header has unsigned 16-bit sizes, no compression field, and 3-byte colour entries.
    if (headerSize == 12) {
        info.width = in.uint16(4, "the bitmap header");
        height = in.uint16(6, "the bitmap header");
        if (in.uint16(8, "the bitmap header") != 1)
            refuse(QStringLiteral("the bitmap has more than one plane"));
        info.bitCount = in.uint16(10, "the bitmap header");
        entryBytes = 3;
    } else if (headerSize == 40 || headerSize == 64 || headerSize == 108 || headerSize == 124) {
        // The whole declared header must be present before fields such as the one at offset 32 are
        // read.
        in.need(0, headerSize, "the bitmap header");
        const qint32 width = in.int32(4, "the bitmap header");
        // A negative height marks rows stored top-down; only its absolute value is range-checked.
        height = in.int32(8, "the bitmap header");
        if (width <= 0 || width > kMaxPictureSide)
            refuse(QStringLiteral("width %1 is out of range").arg(width));
        info.width = width;
        if (in.uint16(12, "the bitmap header") != 1)
            refuse(QStringLiteral("the bitmap has more than one plane"));
        info.bitCount = in.uint16(14, "the bitmap header");
        compression = in.uint32(16, "the bitmap header");
        const quint32 used = in.uint32(32, "the bitmap header");
        // The table size is capped before it is multiplied into headerBytes.
        if (used > 65536)
            refuse(QStringLiteral("a colour table of %1 entries").arg(used));
        colours = used;
        // Three 4-byte masks follow only a 40-byte header; longer headers hold them inside.
        if (compression == kBitFields && headerSize == 40)
            masks = 12;
    } else {
        refuse(QStringLiteral("unknown bitmap header size %1").arg(headerSize));
    }

    // info.width == 0 catches a core header, whose width is not checked above.
    if (height == 0 || std::abs(height) > kMaxPictureSide || info.width == 0)
        refuse(QStringLiteral("size %1 x %2 is out of range").arg(info.width).arg(height));
    // The product is taken in 64 bits so that it cannot overflow before the comparison.
    if (static_cast<qint64>(info.width) * std::abs(height) > kMaxPicturePixels)
        refuse(QStringLiteral("%1 x %2 pixels is larger than allowed").arg(info.width).arg(std::abs(height)));
    info.height = static_cast<int>(height);

    const int bits = info.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        refuse(QStringLiteral("%1 bits per pixel").arg(bits));
    switch (compression) {
    case kRgb:
        break;
    case kRle8:
    case kRle4:
        // Run-length data must match its bit count (8 or 4) and be stored bottom-up.
        if (bits != (compression == kRle8 ? 8 : 4) || height < 0)
            refuse(QStringLiteral("run-length compression with %1 bits per pixel").arg(bits));
        break;
    case kBitFields:
        if (bits != 16 && bits != 32)
            refuse(QStringLiteral("colour masks with %1 bits per pixel").arg(bits));
        break;
    default:
        refuse(QStringLiteral("compression %1 is not read").arg(compression));
    }
    if (bits <= 8) {
        // For 4 bits, at most 16 entries; a count of 0 means the full table of 16.
        const qint64 most = qint64(1) << bits;
        if (colours > most)
            refuse(QStringLiteral("a colour table of %1 entries for %2 bits per pixel").arg(colours).arg(bits));
        if (colours == 0)
            colours = most;
    }
    // A 40-byte header with 8 bits and a used count of 0 gives 40 + 0 + 256 × 4 = 1064 bytes.
    info.headerBytes = headerSize + masks + colours * entryBytes;
    in.need(0, info.headerBytes, "the colour table");
    if (compression == kRgb || compression == kBitFields) {
        // Rows are padded to 4 bytes: width 10 at 24 bits gives (240 + 31) / 32 × 4 = 32 bytes,
        // not 30.
        const qint64 stride = (static_cast<qint64>(info.width) * bits + 31) / 32 * 4;
        info.pixelBytes = stride * std::abs(height);
    }
    return info;
}

QImage decodeBmpFile(QByteArrayView file)
{
    const ByteReader in(file, QStringLiteral("BMP"));
    in.need(0, kFileHeaderBytes, "the file header");
    // Indexing is within bounds because 14 bytes were required just above.
    if (file[0] != 'B' || file[1] != 'M')
        refuse(QStringLiteral("the file does not start with \"BM\""));
    const quint32 pixelOffset = in.uint32(10, "the file header");
    const DibInfo info = checkDibHeader(file.sliced(kFileHeaderBytes));
    // The pixel data may start neither inside the headers nor past the end of the file.
    if (pixelOffset < kFileHeaderBytes + info.headerBytes || pixelOffset > static_cast<quint64>(file.size()))
        refuse(QStringLiteral("the pixel data offset %1 is out of range").arg(pixelOffset));
    const qint64 available = file.size() - pixelOffset;
    // At least one byte of pixel data is required even when no size is expected, as with
    // run-length data.
    if (info.pixelBytes > available || available == 0)
        refuse(QStringLiteral("the pixel data runs past the end of the file (%1 bytes needed, %2 there)")
                   .arg(info.pixelBytes)
                   .arg(available));
    return decodeChecked(file);
}

QImage decodeDib(QByteArrayView dib)
{
    const DibInfo info = checkDibHeader(dib);
    // The pixels are taken to follow the header and colour table directly.
    const qint64 pixelOffset = kFileHeaderBytes + info.headerBytes;
    QByteArray file = fileHeader(kFileHeaderBytes + dib.size(), pixelOffset);
    file.append(dib);
    return decodeBmpFile(file);
}

QImage decodeDib(QByteArrayView header, QByteArrayView pixels)
{
    const DibInfo info = checkDibHeader(header);
    // Bytes of header beyond headerBytes are dropped, so the pixels start exactly at the offset
    // written.
    const QByteArrayView kept = header.first(info.headerBytes);
    QByteArray file = fileHeader(kFileHeaderBytes + kept.size() + pixels.size(), kFileHeaderBytes + kept.size());
    file.append(kept);
    file.append(pixels);
    return decodeBmpFile(file);
}

}  // namespace platform
