#pragma once
// PictureError: a picture, icon or metafile that cannot be read — damaged,
// truncated, of a kind we do not read, or larger than we allow. what() names
// what was wrong ("BMP: the pixel data runs past the end of the file").
#include <QString>

#include <stdexcept>

namespace platform {

class PictureError : public std::runtime_error {
public:
    explicit PictureError(const QString& reason) : std::runtime_error(reason.toStdString()), reason_(reason) {}
    const QString& reason() const { return reason_; }

private:
    QString reason_;
};

// The most pixels a decoded picture may have (a letter page scanned at 300
// dpi has 8.4 million): 64 MB of 32-bit pixels, below Qt's own limit.
inline constexpr qint64 kMaxPicturePixels = 16 * 1024 * 1024;
// The widest or tallest picture, in pixels.
inline constexpr qint64 kMaxPictureSide = 32767;

}  // namespace platform
