#pragma once
// Metafile: a placeable Windows metafile (WMF with its 22-byte placeable
// header) or an enhanced metafile (EMF), checked on reading and played by our
// own bounded player onto any QPainter, stretched into a rectangle. Qt reads
// neither format. What is read and played is listed in FORMAT.md beside this
// file.
//
// parse() checks the headers and walks every record once: each record's
// size must be whole and lie inside the data, and the walk must reach the
// end record. Playing walks the records again and draws what it knows,
// skipping the rest by their size; every count, index, string and bitmap is
// checked against its record before use, the object table and the saved
// states are bounded, and the bitmaps of one playing share one pixel budget,
// so that no metafile can make the player run long, grow without bound or
// read outside the data. A metafile value is cheap to copy.
#include "platform/picture/PictureError.h"

#include <QByteArray>
#include <QPainter>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <memory>

namespace platform {

class Metafile {
public:
    enum class Kind { Wmf, Emf };

    // Throws PictureError when the bytes are no placeable WMF or EMF, or are
    // damaged.
    static Metafile parse(const QByteArray& bytes);

    Kind kind() const { return header_->kind; }
    // The picture's size in pixels at 96 pixels per inch: the placeable
    // header's box and units, or the EMF's frame.
    QSize size() const { return header_->size; }
    const QByteArray& bytes() const { return header_->bytes; }
    int recordCount() const { return header_->records; }

    // Draws the picture stretched into `box` (the painter's own units),
    // clipped to it. The painter's state is restored afterwards.
    void play(QPainter& painter, const QRectF& box) const;

    // Whether `bytes` start like a placeable WMF or an EMF.
    static bool looksLikeMetafile(const QByteArray& bytes);

    struct Header {
        Kind kind = Kind::Wmf;
        QByteArray bytes;
        QSize size;
        qint64 firstRecord = 0;  // offset of the first record after the headers
        int records = 0;
        int objects = 0;         // object table size (WMF) or handles (EMF)
        QRectF deviceBox;        // what maps onto the target box, in device units of the metafile
        double deviceUnitsPerMm = 0;  // for the fixed map modes
    };

private:
    std::shared_ptr<const Header> header_;
};

}  // namespace platform
