/*
 * Recognises and checks placeable WMF and EMF data and builds the shared Header that
 * MetafilePlayer plays. parse() chooses the kind by the first bytes. parseWmf and parseEmf then
 * read the picture's box, turn it into a size at 96 pixels per inch and a device box, and walk
 * every record once. The walk checks that each record's size fits the data, counts the records
 * against kMaxRecords and stops at the end record. A stream that runs out before the end record
 * throws from ByteReader. play() wraps MetafilePlayer in a painter save, a clip to the box and a
 * restore.
 */
#include "platform/picture/Metafile.h"

#include "platform/picture/ByteReader.h"
#include "platform/picture/MetafilePlayer.h"

namespace platform {

namespace {

constexpr quint32 kPlaceableKey = 0x9AC6CDD7;
constexpr qint64 kPlaceableBytes = 22;
// The WMF header is 9 words of 2 bytes, which matches the headerWords == 9 check below.
constexpr qint64 kWmfHeaderBytes = 18;
constexpr quint32 kEmfSignature = 0x464D4520;  // " EMF"
constexpr quint32 kEmrHeader = 1;
constexpr quint32 kEmrEof = 14;
// The most records one metafile may hold: a 1 MB metafile of the smallest
// records has some 170,000.
constexpr int kMaxRecords = 4 * 1024 * 1024;

[[noreturn]] void refuse(const char* kind, const QString& reason)
{
    throw PictureError(QLatin1String(kind) + QStringLiteral(": ") + reason);
}

// Fields are read from the 22-byte placeable header. The box is four signed 16-bit values at bytes
// 6 to 13, and the logical units per inch is an unsigned value at byte 14.
std::shared_ptr<Metafile::Header> parseWmf(const QByteArray& bytes)
{
    const ByteReader in(bytes, QStringLiteral("WMF"));
    auto header = std::make_shared<Metafile::Header>();
    header->kind = Metafile::Kind::Wmf;
    header->bytes = bytes;
    const int left = in.int16(6, "the placeable header");
    const int top = in.int16(8, "the placeable header");
    const int right = in.int16(10, "the placeable header");
    const int bottom = in.int16(12, "the placeable header");
    const int inch = in.uint16(14, "the placeable header");
    if (right <= left || bottom <= top)
        refuse("WMF", QStringLiteral("the picture's box (%1, %2)-(%3, %4) is empty").arg(left).arg(top).arg(right).arg(bottom));
    if (inch == 0)
        refuse("WMF", QStringLiteral("the picture has no units per inch"));
    // Converts to 96 pixels per inch, rounding half up. For example, a box 1440 units wide at 1440
    // units per inch gives (1440 * 96 + 720) / 1440 = 96 pixels.
    const qint64 width = (static_cast<qint64>(right - left) * 96 + inch / 2) / inch;
    const qint64 height = (static_cast<qint64>(bottom - top) * 96 + inch / 2) / inch;
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        refuse("WMF", QStringLiteral("the picture is %1 x %2 pixels, larger than allowed").arg(width).arg(height));
    // A box smaller than half a pixel rounds to 0, so each side is kept at no less than 1.
    header->size = QSize(static_cast<int>(qMax<qint64>(1, width)), static_cast<int>(qMax<qint64>(1, height)));
    header->deviceBox = QRectF(QPointF(left, top), QPointF(right, bottom));
    // The placeable box's own units per millimetre. At 1440 units per inch this is about 56.7.
    // pageTransform uses it for the fixed map modes.
    header->deviceUnitsPerMm = inch / 25.4;

    // The metafile header follows the placeable header. Its type must be 1 or 2 and its size
    // exactly 9 words, and its object-table size is at byte 10.
    const int type = in.uint16(kPlaceableBytes, "the metafile header");
    const int headerWords = in.uint16(kPlaceableBytes + 2, "the metafile header");
    if ((type != 1 && type != 2) || headerWords != 9)
        refuse("WMF", QStringLiteral("the metafile header is damaged"));
    header->objects = in.uint16(kPlaceableBytes + 10, "the metafile header");
    header->firstRecord = kPlaceableBytes + kWmfHeaderBytes;

    // Each record gives its size in words at byte 0 and its function at byte 4. Fewer than 3 words
    // cannot hold even that record header. The end record (function 0) is walked and counted like
    // the rest, and data that ends before it makes the reader throw.
    qint64 at = header->firstRecord;
    for (;;) {
        const quint32 words = in.uint32(at, "a record");
        const int function = in.uint16(at + 4, "a record");
        if (words < 3 || static_cast<qint64>(words) * 2 > in.size() - at)
            refuse("WMF", QStringLiteral("record %1 at offset %2 has a bad size (%3 words)")
                              .arg(header->records + 1)
                              .arg(at)
                              .arg(words));
        if (++header->records > kMaxRecords)
            refuse("WMF", QStringLiteral("more than %1 records").arg(kMaxRecords));
        at += static_cast<qint64>(words) * 2;
        if (function == 0)
            break;
    }
    return header;
}

// EMF header fields are read at fixed byte offsets of the first record. Its size must be at least
// 88, a multiple of 4, and within the data. The frame lies at bytes 24 to 39.
std::shared_ptr<Metafile::Header> parseEmf(const QByteArray& bytes)
{
    const ByteReader in(bytes, QStringLiteral("EMF"));
    auto header = std::make_shared<Metafile::Header>();
    header->kind = Metafile::Kind::Emf;
    header->bytes = bytes;
    const quint32 headerSize = in.uint32(4, "the header");
    if (headerSize < 88 || headerSize % 4 != 0 || headerSize > in.size())
        refuse("EMF", QStringLiteral("the header record has a bad size (%1 bytes)").arg(headerSize));
    const QRect frame(QPoint(in.int32(24, "the header"), in.int32(28, "the header")),
                      QPoint(in.int32(32, "the header"), in.int32(36, "the header")));
    const qint64 frameWidth = static_cast<qint64>(frame.right()) - frame.left();
    const qint64 frameHeight = static_cast<qint64>(frame.bottom()) - frame.top();
    if (frameWidth <= 0 || frameHeight <= 0)
        refuse("EMF", QStringLiteral("the picture's frame is empty"));
    // The frame is in hundredths of a millimetre.
    const qint64 width = (frameWidth * 96 + 1270) / 2540;
    const qint64 height = (frameHeight * 96 + 1270) / 2540;
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        refuse("EMF", QStringLiteral("the picture is %1 x %2 pixels, larger than allowed").arg(width).arg(height));
    header->size = QSize(static_cast<int>(qMax<qint64>(1, width)), static_cast<int>(qMax<qint64>(1, height)));
    header->objects = in.uint16(56, "the header");

    // The reference device's size in pixels and in millimetres gives the pixels per millimetre on
    // each axis. If any of the four values is not positive, 96 pixels per inch is assumed instead.
    const qint32 devicePixelsX = in.int32(72, "the header");
    const qint32 devicePixelsY = in.int32(76, "the header");
    const qint32 deviceMmX = in.int32(80, "the header");
    const qint32 deviceMmY = in.int32(84, "the header");
    const bool deviceKnown = devicePixelsX > 0 && devicePixelsY > 0 && deviceMmX > 0 && deviceMmY > 0;
    const double pixelsPerMmX = deviceKnown ? double(devicePixelsX) / deviceMmX : 96 / 25.4;
    const double pixelsPerMmY = deviceKnown ? double(devicePixelsY) / deviceMmY : 96 / 25.4;
    // Only the vertical factor is kept for the fixed map modes.
    header->deviceUnitsPerMm = pixelsPerMmY;
    // The frame is turned into the device units of the metafile: divide by 100 for millimetres,
    // then multiply by pixels per millimetre. A right edge of 2540 at 96 dpi becomes 25.4 mm times
    // about 3.78, which is 96.
    header->deviceBox = QRectF(QPointF(frame.left() / 100.0 * pixelsPerMmX, frame.top() / 100.0 * pixelsPerMmY),
                               QPointF(frame.right() / 100.0 * pixelsPerMmX, frame.bottom() / 100.0 * pixelsPerMmY));
    header->firstRecord = headerSize;
    // The header record is counted, so playEmf starts its count at 1 and any later header record
    // is refused.
    header->records = 1;

    qint64 at = headerSize;
    for (;;) {
        const quint32 type = in.uint32(at, "a record");
        const quint32 size = in.uint32(at + 4, "a record");
        // Sizes must be multiples of 4 and fit the rest of the data, so the walk always lands on a
        // 4-aligned offset inside the bytes.
        if (size < 8 || size % 4 != 0 || size > in.size() - at)
            refuse("EMF", QStringLiteral("record %1 at offset %2 has a bad size (%3 bytes)")
                              .arg(header->records + 1)
                              .arg(at)
                              .arg(size));
        if (type == kEmrHeader)
            refuse("EMF", QStringLiteral("a second header record at offset %1").arg(at));
        if (++header->records > kMaxRecords)
            refuse("EMF", QStringLiteral("more than %1 records").arg(kMaxRecords));
        at += size;
        if (type == kEmrEof)
            break;
    }
    return header;
}

}  // namespace

// Each read is guarded by a size test first, so the reader with no kind never throws.
bool Metafile::looksLikeMetafile(const QByteArray& bytes)
{
    const ByteReader in(bytes, QString());
    if (bytes.size() >= 4 && in.uint32(0, "") == kPlaceableKey)
        return true;
    return bytes.size() >= 44 && in.uint32(0, "") == kEmrHeader && in.uint32(40, "") == kEmfSignature;
}

// Uses the same two tests, in the same order, as looksLikeMetafile. A placeable key wins over the
// EMF test.
Metafile Metafile::parse(const QByteArray& bytes)
{
    const ByteReader in(bytes, QStringLiteral("Metafile"));
    Metafile metafile;
    if (bytes.size() >= 4 && in.uint32(0, "") == kPlaceableKey)
        metafile.header_ = parseWmf(bytes);
    else if (bytes.size() >= 44 && in.uint32(0, "") == kEmrHeader && in.uint32(40, "") == kEmfSignature)
        metafile.header_ = parseEmf(bytes);
    else
        refuse("Metafile", QStringLiteral("neither a placeable Windows metafile nor an enhanced metafile"));
    return metafile;
}

void Metafile::play(QPainter& painter, const QRectF& box) const
{
    // A default-constructed Metafile has no header. It, like an empty box, draws nothing.
    if (!header_ || box.isEmpty())
        return;
    painter.save();
    // The clip is intersected with any clip the caller already has, so the picture cannot spill
    // outside the box.
    painter.setClipRect(box, Qt::IntersectClip);
    MetafilePlayer player(*header_, painter, box);
    player.play();
    painter.restore();
}

}  // namespace platform
