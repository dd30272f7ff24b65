// The picture decoders: BMP and ICO files checked by our own rules before
// QImage decodes them. The input's first byte picks the reader (BMP file,
// packed DIB, ICO file), the rest is the file. Rules checked on any input
// that reads: the image has the size the picture reports, within the pixel
// limit, and a BMP keeps its bytes. A damaged input must end with a
// PictureError, nothing else.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "GuiSupport.h"
#include "platform/picture/BitmapFile.h"
#include "platform/picture/Picture.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startGui();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    try {
        switch (data[0] % 3) {
        case 0: {
            const platform::Picture picture = platform::Picture::fromBitmapFile(bytes);
            if (picture.bytes() != bytes || picture.image().size() != picture.size())
                fuzz::fail("a bitmap lost its bytes or its size");
            break;
        }
        case 1: {
            const QImage image = platform::decodeDib(bytes);
            if (qint64(image.width()) * image.height() > platform::kMaxPicturePixels)
                fuzz::fail("a DIB larger than allowed was decoded");
            break;
        }
        default: {
            const platform::Picture picture = platform::Picture::fromIconFile(bytes);
            if (picture.image().isNull())
                fuzz::fail("an icon read without an image");
            break;
        }
        }
    } catch (const platform::PictureError&) {
    }
    return 0;
}
