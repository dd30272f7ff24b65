/*
 * Decodes embedded pictures within limits, wraps raw WMF records in a placeable header, and sizes
 * and draws picture objects inside the text layout. pictureSize() works out the size in twips from
 * the format's goal size, its own size and its scale. drawObject() draws a decoded image if there
 * is one, hands metafiles to a device that can record them (MetafileSink), and otherwise draws a
 * grey box with a cross to mark the picture's place.
 */
#include "platform/richtext/PictureObject.h"

#include "platform/richtext/TwipsDevice.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

#include <algorithm>

namespace platform {

std::optional<QImage> decodePicture(const QByteArray& bytes)
{
    // QBuffer needs a non-const byte array, hence the local copy.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format().toLower();
    // The format is detected from the bytes themselves; only PNG and JPEG are accepted.
    if (format != "png" && format != "jpeg" && format != "jpg")
        return std::nullopt;
    // The size is read from the header before decoding, so a picture with too many pixels is
    // refused before any image memory is allocated.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || qint64(size.width()) * size.height() > kMaxPicturePixels)
        return std::nullopt;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return std::nullopt;
    return image;
}

QByteArray placeableMetafile(const QByteArray& records, int widthTwips, int heightTwips)
{
    // Aldus placeable header: key, handle, bounding box in units of
    // 1/1440 inch (so the box is the size in twips), units per inch, reserved
    // and the checksum (XOR of the ten 16-bit words before it).
    QByteArray header(22, '\0');
    auto put16 = [&](int offset, quint16 value) { qToLittleEndian(value, header.data() + offset); };
    qToLittleEndian<quint32>(0x9AC6CDD7u, header.data());
    put16(6, 0);
    put16(8, 0);
    // The box fields are 16-bit, so sizes are clamped into 1..32767 twips; for example, 40000
    // becomes 32767. The left and top fields are zero, so right and bottom carry the size.
    put16(10, quint16(std::clamp(widthTwips, 1, 32767)));
    put16(12, quint16(std::clamp(heightTwips, 1, 32767)));
    put16(14, 1440);
    quint16 checksum = 0;
    for (int offset = 0; offset < 20; offset += 2)
        checksum ^= qFromLittleEndian<quint16>(header.constData() + offset);
    put16(20, checksum);
    return header + records;
}

QSizeF PictureObjectHandler::pictureSize(const QTextFormat& format)
{
    // Scales are percentages, 100 when absent.
    const int scaleX = format.hasProperty(kPicScaleX) ? format.intProperty(kPicScaleX) : 100;
    const int scaleY = format.hasProperty(kPicScaleY) ? format.intProperty(kPicScaleY) : 100;
    double width = format.intProperty(kPicGoalWidth);
    double height = format.intProperty(kPicGoalHeight);
    const auto kind = static_cast<PictureKind>(format.intProperty(kPictureKind));
    const bool metafile = kind == PictureKind::Wmf || kind == PictureKind::Emf;
    if (width <= 0)  // own size: pixels at 96 per inch, or HIMETRIC (0.01 mm) for metafiles
        width = metafile ? format.intProperty(kPicWidth) * 1440.0 / 2540.0 : format.intProperty(kPicWidth) * 15.0;
    if (height <= 0)
        height = metafile ? format.intProperty(kPicHeight) * 1440.0 / 2540.0 : format.intProperty(kPicHeight) * 15.0;
    // If no usable size is recorded, the decoded image's pixel size is used at 15 twips per pixel.
    if (width <= 0 || height <= 0) {
        const QImage image = format.property(kPictureImage).value<QImage>();
        width = image.width() * 15.0;
        height = image.height() * 15.0;
    }
    // No picture is larger than a page can be, nor smaller than a twip.
    const double limit = 200.0 * 1440.0;
    // Scales are clamped to 1..10000 percent. For example, a goal of 2880 twips at scale 50 gives
    // 1440 twips.
    return QSizeF(std::clamp(width * std::clamp(scaleX, 1, 10000) / 100.0, 1.0, limit),
                  std::clamp(height * std::clamp(scaleY, 1, 10000) / 100.0, 1.0, limit));
}

QSizeF PictureObjectHandler::intrinsicSize(QTextDocument*, int, const QTextFormat& format)
{
    return pictureSize(format);
}

void PictureObjectHandler::drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                                      const QTextFormat& format)
{
    const auto kind = static_cast<PictureKind>(format.intProperty(kPictureKind));
    const QImage image = format.property(kPictureImage).value<QImage>();
    // A decoded image takes precedence over metafile data for every kind of picture.
    if (!image.isNull()) {
        painter->drawImage(rect, image);
        return;
    }
    if (kind == PictureKind::Wmf || kind == PictureKind::Emf) {
        // Only a device that records metafiles (RecordingDevice) receives them; other devices get
        // the placeholder.
        if (auto* sink = dynamic_cast<MetafileSink*>(painter->device())) {
            QByteArray bytes = format.property(kPictureData).toByteArray();
            if (kind == PictureKind::Wmf)
                bytes = placeableMetafile(bytes, int(rect.width()), int(rect.height()));
            // The rectangle is mapped to device coordinates here because the sink does not apply
            // the painter's transform.
            sink->drawMetafile(painter->transform().mapRect(rect), bytes);
            return;
        }
    }
    // Nothing to show: mark the picture's place.
    painter->save();
    // A pen width of 0 is cosmetic, so the marker keeps a fixed thin line at any scale. save() and
    // restore() leave the caller's pen and brush unchanged.
    painter->setPen(QPen(QColor(128, 128, 128), 0));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(rect);
    painter->drawLine(rect.topLeft(), rect.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomLeft());
    painter->restore();
}

}  // namespace platform
