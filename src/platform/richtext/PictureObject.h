#pragma once
// PictureObject: inline pictures in a rich-text document. A picture is one
// object character whose format (kPictureObjectType) carries the picture's
// bytes as its RTF text held them and its size in twips (RichTextFormats.h),
// so that writing the document gives the same picture back. PNG and JPEG
// pictures are decoded once, when read, within limits (kMaxPicturePixels);
// metafiles are handed to a MetafileSink when the page is recorded, else
// drawn as a grey frame, as is a picture that could not be decoded.
#include "platform/richtext/RichTextFormats.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSizeF>
#include <QTextObjectInterface>

#include <optional>

namespace platform {



inline constexpr qint64 kMaxPicturePixels = 40'000'000;

// Decodes PNG or JPEG bytes; nothing when they are damaged, of another
// format, or larger than kMaxPicturePixels.
std::optional<QImage> decodePicture(const QByteArray& bytes);

// A placeable metafile (the file form: a 22-byte header before the records)
// from the bare WMF records RTF holds, sized `widthTwips` x `heightTwips`.
QByteArray placeableMetafile(const QByteArray& records, int widthTwips, int heightTwips);

// Draws and sizes picture objects; installed on each document's layout.
class PictureObjectHandler : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    using QObject::QObject;
    QSizeF intrinsicSize(QTextDocument* document, int position, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int position,
                    const QTextFormat& format) override;

    // The size a picture is shown at, in twips: the goal size times the
    // scale, or the picture's own size at 96 pixels per inch when the goal is
    // not given.
    static QSizeF pictureSize(const QTextFormat& format);
};

}  // namespace platform
