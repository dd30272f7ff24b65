/*
 * Checks an ICO file before handing it to Qt's icon reader. The directory must start with the
 * words 0 and 1 and hold at least one entry. Every entry's offset and byte count must lie after
 * the directory and inside the file. The first entry's image is then checked on its own by
 * checkImage, as a PNG or as a DIB. Only then is the whole file copied into a QBuffer for
 * QImageReader, and the decoded image is checked once more against kMaxPicturePixels. Each refusal
 * throws PictureError, with the reason prefixed by "ICO: ".
 */
#include "platform/picture/IconFile.h"

#include "platform/picture/BitmapFile.h"
#include "platform/picture/ByteReader.h"

#include <QBuffer>
#include <QImageReader>

#include <cstdlib>

namespace platform {

namespace {

constexpr qint64 kDirectoryBytes = 6;
constexpr qint64 kEntryBytes = 16;

[[noreturn]] void refuse(const QString& reason)
{
    throw PictureError(QStringLiteral("ICO: ") + reason);
}

// An icon image is a PNG or a DIB of twice the icon's height: the colour
// rows, then the one-bit transparency mask.
void checkImage(QByteArrayView image)
{
    // A PNG is recognised by the first four bytes of its signature. Its width and height are
    // big-endian 32-bit values at bytes 16 and 20, which is why at least 24 bytes are required.
    if (image.startsWith("\x89PNG")) {
        // Qt's PNG reader checks its own chunks; the size comes first (IHDR).
        if (image.size() < 24)
            refuse(QStringLiteral("the first image is a truncated PNG"));
        auto bigEndian = [&](qint64 at) {
            qint64 value = 0;
            for (int i = 0; i < 4; ++i)
                value = value << 8 | static_cast<std::uint8_t>(image[at + i]);
            return value;
        };
        const qint64 width = bigEndian(16);
        const qint64 height = bigEndian(20);
        if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide
            || width * height > kMaxPicturePixels)
            refuse(QStringLiteral("the first image's size %1 x %2 is out of range").arg(width).arg(height));
        return;
    }
    DibInfo info;
    try {
        info = checkDibHeader(image);
    } catch (const PictureError& error) {
        refuse(QStringLiteral("the first image: ") + error.reason());
    }
    // The DIB stores the colour rows and then the mask rows, so the icon has half the stored
    // height. For example, a 32 x 32 icon stores height 64, giving 32 rows and a mask stride of
    // (32 + 31) / 32 * 4 = 4 bytes.
    const qint64 rows = std::abs(info.height) / 2;
    const qint64 maskStride = (static_cast<qint64>(info.width) + 31) / 32 * 4;
    if (info.pixelBytes == 0)
        refuse(QStringLiteral("the first image is compressed"));
    // pixelBytes covers every stored row. Dividing it by the stored height gives one colour row,
    // and multiplying by the icon's rows gives the colour part alone, which leaves room for the
    // mask that follows it.
    const qint64 colourBytes = info.pixelBytes / std::abs(info.height) * rows;
    if (info.headerBytes + colourBytes + maskStride * rows > image.size())
        refuse(QStringLiteral("the first image runs past its entry"));
}

}  // namespace

IconImage decodeIconFile(QByteArrayView file)
{
    const ByteReader in(file, QStringLiteral("ICO"));
    if (in.uint16(0, "the icon directory") != 0 || in.uint16(2, "the icon directory") != 1)
        refuse(QStringLiteral("the file does not start with an icon directory"));
    const int count = in.uint16(4, "the icon directory");
    if (count == 0)
        refuse(QStringLiteral("the icon holds no image"));
    // All entries are needed at once: 6 + 16 * count bytes. A count larger than the file therefore
    // fails here, before any entry is read.
    in.need(kDirectoryBytes, count * kEntryBytes, "the icon directory");
    for (int i = 0; i < count; ++i) {
        const qint64 entry = kDirectoryBytes + i * kEntryBytes;
        const quint32 bytes = in.uint32(entry + 8, "an icon entry");
        const quint32 offset = in.uint32(entry + 12, "an icon entry");
        // An image may not start inside the directory and may not be empty. With two entries, for
        // example, an offset must be at least 6 + 2 * 16 = 38.
        if (offset < kDirectoryBytes + count * kEntryBytes || bytes == 0
            || static_cast<qint64>(offset) + bytes > file.size())
            refuse(QStringLiteral("image %1 lies outside the file").arg(i + 1));
    }
    IconImage icon;
    // Only the first entry's size is taken. A stored 0 means 256.
    const int width = in.uint8(kDirectoryBytes, "an icon entry");
    const int height = in.uint8(kDirectoryBytes + 1, "an icon entry");
    icon.size = QSize(width == 0 ? 256 : width, height == 0 ? 256 : height);
    const quint32 bytes = in.uint32(kDirectoryBytes + 8, "an icon entry");
    const quint32 offset = in.uint32(kDirectoryBytes + 12, "an icon entry");
    // The slice stays inside the file because the loop above has already checked entry 0's offset
    // and byte count.
    checkImage(file.sliced(offset, bytes));

    // QBuffer needs a QByteArray it can point at, so the view is copied. A fresh reader reads its
    // first image, which is the image checked above.
    QByteArray copy = file.toByteArray();
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "ICO");
    if (!reader.read(&icon.image) || icon.image.isNull())
        refuse(QStringLiteral("the picture cannot be decoded: ") + reader.errorString());
    if (static_cast<qint64>(icon.image.width()) * icon.image.height() > kMaxPicturePixels)
        refuse(QStringLiteral("the picture is larger than allowed"));
    return icon;
}

}  // namespace platform
