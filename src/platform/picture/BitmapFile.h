#pragma once
// BitmapFile: BMP files and device-independent bitmaps (DIBs) checked by our
// own rules before QImage decodes them. QImage shows a truncated BMP as
// garbage and trusts sizes it reads; here every header field, palette and
// the pixel data are checked against the bytes there are, and the picture
// against kMaxPicturePixels, first. See FORMAT.md beside this file.
//
// All functions throw PictureError with the reason when the data is refused.
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

namespace platform {

// Checks a whole BMP file ("BM", file header, DIB) and decodes it. The image
// is opaque (RGB32 or indexed): GDI ignores a bitmap's alpha.
QImage decodeBmpFile(QByteArrayView file);

// Checks a packed DIB (BITMAPINFO followed by the pixels) and decodes it.
QImage decodeDib(QByteArrayView dib);

// A DIB whose header (with its colour table) and pixels are stored apart, as
// in a metafile's bitmap records.
QImage decodeDib(QByteArrayView header, QByteArrayView pixels);

// The size a DIB header gives, after the header checks; for icons.
struct DibInfo {
    int width = 0;
    int height = 0;         // as stored (an icon's DIB holds twice the height)
    int bitCount = 0;
    qint64 headerBytes = 0; // the header, the colour masks and the colour table
    qint64 pixelBytes = 0;  // uncompressed pixel rows; 0 for compressed data
};
DibInfo checkDibHeader(QByteArrayView dib);

}  // namespace platform
