// The metafile reader and player. The input is a placeable WMF or an EMF.
// Any input that parse() takes is played into two boxes of an image; the
// player must finish (the run's timeout catches a loop) within the memory
// limit, whatever the records say. A damaged input must end with a
// PictureError, nothing else.
#include <cstddef>
#include <cstdint>

#include <QImage>
#include <QPainter>

#include "FuzzSupport.h"
#include "GuiSupport.h"
#include "platform/picture/Metafile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::startGui();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    platform::Metafile metafile;
    try {
        metafile = platform::Metafile::parse(bytes);
    } catch (const platform::PictureError&) {
        return 0;
    }
    if (metafile.size().isEmpty())
        fuzz::fail("a metafile read without a size");
    QImage image(160, 120, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    metafile.play(painter, QRectF(0, 0, 160, 120));
    metafile.play(painter, QRectF(10, 10, 17, 9));
    return 0;
}
