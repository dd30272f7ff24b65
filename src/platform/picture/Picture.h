#pragma once
// Picture: the picture of a layout's picture object — a bitmap (BMP), an
// icon (ICO) or a metafile (placeable WMF or EMF), or none. It keeps the
// bytes it was made from, unchanged, so that a picture is saved back byte
// for byte, and what was decoded from them: the image of a bitmap or icon,
// the checked metafile. A picture value is cheap to copy and never changes.
//
// Every factory checks the bytes before decoding anything (BitmapFile.h,
// IconFile.h, Metafile.h) and throws PictureError with the reason when they
// are refused. What is read is described in FORMAT.md beside this file.
#include "platform/picture/Metafile.h"
#include "platform/picture/PictureError.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>

#include <memory>

namespace platform {

enum class PictureKind { None, Bitmap, Metafile, Icon };

class Picture {
public:
    Picture() = default;  // no picture

    // A whole BMP file.
    static Picture fromBitmapFile(const QByteArray& bytes);
    // A placeable WMF or an EMF.
    static Picture fromMetafile(const QByteArray& bytes);
    // A whole ICO file.
    static Picture fromIconFile(const QByteArray& bytes);
    // A file's bytes of any of the three kinds, told by their first bytes.
    static Picture fromFileBytes(const QByteArray& bytes);
    // Reads the file (at most kMaxPictureFileBytes) and makes its picture.
    // Throws PictureError when it cannot be read or is refused.
    static Picture fromFile(const QString& path);

    PictureKind kind() const { return data_ ? data_->kind : PictureKind::None; }
    bool isNull() const { return !data_; }
    // The bytes the picture was made from.
    QByteArray bytes() const { return data_ ? data_->bytes : QByteArray(); }
    // The size in pixels: the image's, or the metafile's at 96 pixels per
    // inch; empty for no picture.
    QSize size() const { return data_ ? data_->size : QSize(); }
    // The decoded image of a bitmap or an icon; null otherwise.
    QImage image() const { return data_ ? data_->image : QImage(); }
    // Requires: kind() == PictureKind::Metafile.
    const Metafile& metafile() const { return data_->metafile; }

    // Draws the picture stretched into `box` (the painter's units).
    void draw(QPainter& painter, const QRectF& box) const;

    friend bool operator==(const Picture& a, const Picture& b)
    {
        return a.kind() == b.kind() && a.bytes() == b.bytes();
    }

private:
    struct Data {
        PictureKind kind = PictureKind::None;
        QByteArray bytes;
        QSize size;
        QImage image;
        Metafile metafile;
    };
    std::shared_ptr<const Data> data_;
};

// The largest picture file read.
inline constexpr qint64 kMaxPictureFileBytes = 64 * 1024 * 1024;

}  // namespace platform
