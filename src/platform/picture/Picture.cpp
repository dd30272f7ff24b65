/*
 * Builds Picture values from a file's raw bytes and draws them. Each factory fills a fresh Data
 * with the kind, the unchanged bytes, the decoded result and the size, then moves it into an empty
 * Picture. fromFileBytes picks the factory from the first bytes, and fromFile first reads the file
 * within kMaxPictureFileBytes. draw chooses by kind: a bitmap or icon image is stretched into the
 * box, a metafile is played into it, and no picture draws nothing.
 */
#include "platform/picture/Picture.h"

#include "platform/picture/BitmapFile.h"
#include "platform/picture/IconFile.h"

#include <QFile>

namespace platform {

Picture Picture::fromBitmapFile(const QByteArray& bytes)
{
    auto data = std::make_shared<Data>();
    data->kind = PictureKind::Bitmap;
    data->bytes = bytes;
    data->image = decodeBmpFile(bytes);
    data->size = data->image.size();
    Picture picture;
    // Data is complete before it moves into the pointer to const, so every copy of this Picture
    // shares one Data that nothing can change.
    picture.data_ = std::move(data);
    return picture;
}

Picture Picture::fromMetafile(const QByteArray& bytes)
{
    auto data = std::make_shared<Data>();
    data->kind = PictureKind::Metafile;
    data->bytes = bytes;
    data->metafile = Metafile::parse(bytes);
    data->size = data->metafile.size();
    Picture picture;
    picture.data_ = std::move(data);
    return picture;
}

Picture Picture::fromIconFile(const QByteArray& bytes)
{
    auto data = std::make_shared<Data>();
    data->kind = PictureKind::Icon;
    data->bytes = bytes;
    IconImage icon = decodeIconFile(bytes);
    data->image = std::move(icon.image);
    // The size is the one the icon decoder reports, not read from the image.
    data->size = icon.size;
    Picture picture;
    picture.data_ = std::move(data);
    return picture;
}

Picture Picture::fromFileBytes(const QByteArray& bytes)
{
    // The tests run in this order and the first match wins; bytes that match none end in
    // PictureError.
    if (bytes.startsWith("BM"))
        return fromBitmapFile(bytes);
    if (Metafile::looksLikeMetafile(bytes))
        return fromMetafile(bytes);
    if (bytes.startsWith(QByteArray("\0\0\1\0", 4)))
        return fromIconFile(bytes);
    throw PictureError(QStringLiteral("the file is no BMP, ICO, placeable WMF or EMF picture"));
}

Picture Picture::fromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PictureError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    // The size is checked before anything is read. The read is still capped at the limit, so a
    // file that grows after the check is cut off there. `>> 20` turns bytes into megabytes, so the
    // 64 MiB limit prints as 64.
    if (file.size() > kMaxPictureFileBytes)
        throw PictureError(QStringLiteral("%1: the file is larger than %2 MB").arg(path).arg(kMaxPictureFileBytes >> 20));
    const QByteArray bytes = file.read(kMaxPictureFileBytes);
    if (file.error() != QFileDevice::NoError)
        throw PictureError(QStringLiteral("%1: %2").arg(path, file.errorString()));
    return fromFileBytes(bytes);
}

void Picture::draw(QPainter& painter, const QRectF& box) const
{
    // kind() is None when data_ is null, so the other cases only reach data_ when it is set.
    switch (kind()) {
    case PictureKind::None:
        break;
    case PictureKind::Bitmap:
    case PictureKind::Icon:
        painter.drawImage(box, data_->image);
        break;
    case PictureKind::Metafile:
        data_->metafile.play(painter, box);
        break;
    }
}

}  // namespace platform
