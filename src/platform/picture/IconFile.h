#pragma once
// IconFile: ICO files checked by our own rules (directory, every entry's
// place and size, the first image's DIB or PNG) before Qt's icon reader
// decodes the first image. Throws PictureError with the reason.
#include <QByteArrayView>
#include <QImage>
#include <QSize>

namespace platform {

struct IconImage {
    QImage image;  // the directory's first image
    QSize size;    // its size as the directory gives it (0 stands for 256)
};

IconImage decodeIconFile(QByteArrayView file);

}  // namespace platform
