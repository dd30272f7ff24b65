/*
 * Plays a checked Metafile::Header onto a QPainter. The constructor maps the metafile's device box
 * onto the target box. play() sets up the painter and walks the records again through playWmf or
 * playEmf, handing each one to wmfRecord or emfRecord. Those decode the parameters and either
 * change state_ or call the drawing helpers. state_ holds colours, modes, the window and viewport,
 * the world transform, the selected pen, brush and font, and the current position. applyTransform,
 * applyPen, applyBrush and applyRasterOp copy it into the painter. saved_ and the painter's own
 * save stack are pushed and popped together. objects_ holds created pens, brushes and fonts. Path
 * records collect into path_ while inPath_ is set, and every bitmap draws on one pixel budget
 * through spendPixels.
 */
#include "platform/picture/MetafilePlayer.h"

#include "platform/picture/BitmapFile.h"
#include "platform/picture/ByteReader.h"
#include "xbase/CodePage1252.h"

#include <QFontMetricsF>
#include <QPaintEngine>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace platform {

namespace {

// ---- WMF record functions ----
enum WmfFunction : int {
    // Compared with the 16-bit function word at byte 4 of each WMF record. Any function not listed
    // reaches the default case and is skipped by its size.
    kWmfEof = 0x0000,
    kWmfSaveDc = 0x001E,
    kWmfCreatePalette = 0x00F7,
    kWmfSetBkMode = 0x0102,
    kWmfSetMapMode = 0x0103,
    kWmfSetRop2 = 0x0104,
    kWmfSetPolyFillMode = 0x0106,
    kWmfRestoreDc = 0x0127,
    kWmfSelectObject = 0x012D,
    kWmfSetTextAlign = 0x012E,
    kWmfDibCreatePatternBrush = 0x0142,
    kWmfDeleteObject = 0x01F0,
    kWmfCreatePatternBrush = 0x01F9,
    kWmfSetBkColor = 0x0201,
    kWmfSetTextColor = 0x0209,
    kWmfSetWindowOrg = 0x020B,
    kWmfSetWindowExt = 0x020C,
    kWmfSetViewportOrg = 0x020D,
    kWmfSetViewportExt = 0x020E,
    kWmfOffsetWindowOrg = 0x020F,
    kWmfOffsetViewportOrg = 0x0211,
    kWmfLineTo = 0x0213,
    kWmfMoveTo = 0x0214,
    kWmfCreatePenIndirect = 0x02FA,
    kWmfCreateFontIndirect = 0x02FB,
    kWmfCreateBrushIndirect = 0x02FC,
    kWmfPolygon = 0x0324,
    kWmfPolyline = 0x0325,
    kWmfScaleWindowExt = 0x0410,
    kWmfScaleViewportExt = 0x0412,
    kWmfExcludeClipRect = 0x0415,
    kWmfIntersectClipRect = 0x0416,
    kWmfEllipse = 0x0418,
    kWmfRectangle = 0x041B,
    kWmfSetPixel = 0x041F,
    kWmfTextOut = 0x0521,
    kWmfPolyPolygon = 0x0538,
    kWmfRoundRect = 0x061C,
    kWmfPatBlt = 0x061D,
    kWmfCreateRegion = 0x06FF,
    kWmfArc = 0x0817,
    kWmfPie = 0x081A,
    kWmfChord = 0x0830,
    kWmfDibBitBlt = 0x0940,
    kWmfExtTextOut = 0x0A32,
    kWmfDibStretchBlt = 0x0B41,
    kWmfStretchDib = 0x0F43,
};

// ---- EMF record types ----
enum EmfType : quint32 {
    kEmrPolyBezier = 2,
    kEmrPolygon = 3,
    kEmrPolyline = 4,
    kEmrPolyBezierTo = 5,
    kEmrPolylineTo = 6,
    kEmrPolyPolyline = 7,
    kEmrPolyPolygon = 8,
    kEmrSetWindowExtEx = 9,
    kEmrSetWindowOrgEx = 10,
    kEmrSetViewportExtEx = 11,
    kEmrSetViewportOrgEx = 12,
    kEmrEof = 14,
    kEmrSetPixelV = 15,
    kEmrSetMapMode = 17,
    kEmrSetBkMode = 18,
    kEmrSetPolyFillMode = 19,
    kEmrSetRop2 = 20,
    kEmrSetTextAlign = 22,
    kEmrSetTextColor = 24,
    kEmrSetBkColor = 25,
    kEmrMoveToEx = 27,
    kEmrIntersectClipRect = 30,
    kEmrSaveDc = 33,
    kEmrRestoreDc = 34,
    kEmrSetWorldTransform = 35,
    kEmrModifyWorldTransform = 36,
    kEmrSelectObject = 37,
    kEmrCreatePen = 38,
    kEmrCreateBrushIndirect = 39,
    kEmrDeleteObject = 40,
    kEmrEllipse = 42,
    kEmrRectangle = 43,
    kEmrRoundRect = 44,
    kEmrArc = 45,
    kEmrChord = 46,
    kEmrPie = 47,
    kEmrCreatePalette = 49,
    kEmrLineTo = 54,
    kEmrBeginPath = 59,
    kEmrEndPath = 60,
    kEmrCloseFigure = 61,
    kEmrFillPath = 62,
    kEmrStrokeAndFillPath = 63,
    kEmrStrokePath = 64,
    kEmrAbortPath = 68,
    kEmrExtSelectClipRgn = 75,
    kEmrBitBlt = 76,
    kEmrStretchBlt = 77,
    kEmrStretchDiBits = 81,
    kEmrExtCreateFontIndirectW = 82,
    kEmrExtTextOutA = 83,
    kEmrExtTextOutW = 84,
    kEmrPolyBezier16 = 85,
    kEmrPolygon16 = 86,
    kEmrPolyline16 = 87,
    kEmrPolyBezierTo16 = 88,
    kEmrPolylineTo16 = 89,
    kEmrPolyPolyline16 = 90,
    kEmrPolyPolygon16 = 91,
    kEmrCreateMonoBrush = 93,
    kEmrCreateDibPatternBrushPt = 94,
    kEmrExtCreatePen = 95,
};

// Raster operations of the bitmap and pattern records.
constexpr quint32 kSrcCopy = 0x00CC0020;
// patternFill acts on only these three operations and kSrcCopy. A bitmap record with any other
// operation still draws its bitmap, but a pattern operation outside these draws nothing.
constexpr quint32 kPatCopy = 0x00F00021;
constexpr quint32 kBlackness = 0x00000042;
constexpr quint32 kWhiteness = 0x00FF0062;

constexpr int kPsNull = 5;
constexpr int kBsNull = 1;
constexpr int kBsHatched = 2;
constexpr int kTaUpdateCp = 1;
constexpr int kTaRight = 2;
// kTaCenter includes the kTaRight bit, and kTaBaseline includes the kTaBottom bit. text()
// therefore tests the wider value first.
constexpr int kTaCenter = 6;
constexpr int kTaBottom = 8;
constexpr int kTaBaseline = 24;
constexpr int kEtoOpaque = 2;
constexpr int kEtoClipped = 4;

// The low byte is red, the next green and the next blue; the high byte is ignored. For example,
// 0x0000FF is pure red.
QColor colorRef(quint32 value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// Coordinates far outside any picture make Qt's rasteriser slow; nothing
// visible lies there.
double bounded(double value)
{
    // Values beyond 1e7 in either direction are clamped. NaN and infinities become 0, so later
    // transforms never see a non-finite number.
    constexpr double kLimit = 1.0e7;
    return std::isfinite(value) ? std::clamp(value, -kLimit, kLimit) : 0.0;
}

QPointF point(double x, double y)
{
    return QPointF(bounded(x), bounded(y));
}

// Normalised, so corners given in reverse order still make a rectangle with positive width and
// height.
QRectF box(double left, double top, double right, double bottom)
{
    return QRectF(point(left, top), point(right, bottom)).normalized();
}

// WMF parameters are 16-bit words after the 6-byte record header.
struct WmfParams {
    const ByteReader& in;
    qint64 at;
    qint64 words;
    int value(qint64 index) const { return in.int16(at + 6 + 2 * index, "a record's parameters"); }
    int unsignedValue(qint64 index) const { return in.uint16(at + 6 + 2 * index, "a record's parameters"); }
    // Two parameter words read as one little-endian 32-bit value, low word first. Colours are read
    // this way.
    quint32 uint32(qint64 index) const { return in.uint32(at + 6 + 2 * index, "a record's parameters"); }
    // Points stored x, y from word `index` on.
    std::vector<QPointF> points(qint64 index, qint64 count) const
    {
        // The whole run is checked once before reserve, so a count larger than the record throws
        // before any memory is set aside.
        in.need(at + 6 + 2 * index, count * 4, "a record's points");
        std::vector<QPointF> result;
        result.reserve(static_cast<std::size_t>(count));
        for (qint64 i = 0; i < count; ++i)
            result.push_back(point(value(index + 2 * i), value(index + 2 * i + 1)));
        return result;
    }
    // A rectangle stored bottom, right, top, left from word `index` on.
    QRectF reversedBox(qint64 index) const
    {
        // Word index holds bottom, index + 1 right, index + 2 top and index + 3 left, which is the
        // order box() wants reversed.
        return box(value(index + 3), value(index + 2), value(index + 1), value(index));
    }
};

// EMF parameters: 32-bit values at byte offsets from the record's start.
struct EmfParams {
    const ByteReader& in;
    qint64 at;
    qint64 size;
    qint32 value(qint64 offset) const { return in.int32(at + offset, "a record's parameters"); }
    quint32 uint32(qint64 offset) const { return in.uint32(at + offset, "a record's parameters"); }
    // Reinterprets the 32 bits as an IEEE float. A NaN or infinite value becomes 0.
    float real(qint64 offset) const
    {
        const quint32 bits = uint32(offset);
        float result;
        std::memcpy(&result, &bits, sizeof result);
        return std::isfinite(result) ? result : 0.0f;
    }
    QPointF pointAt(qint64 offset) const { return point(value(offset), value(offset + 4)); }
    QRectF boxAt(qint64 offset) const
    {
        return box(value(offset), value(offset + 4), value(offset + 8), value(offset + 12));
    }
    // `count` points of 32-bit (or 16-bit) x, y pairs from `offset` on, all
    // inside the record.
    std::vector<QPointF> points(qint64 offset, qint64 count, bool small) const
    {
        const qint64 each = small ? 4 : 8;
        // The count is compared with the room left divided by the point size, so count * each
        // cannot overflow. For example, a 48-byte record with points from offset 28 holds at most
        // two 8-byte points.
        if (count < 0 || offset > size || count > (size - offset) / each)
            throw PictureError(QStringLiteral("EMF: a record's points run past the record"));
        std::vector<QPointF> result;
        result.reserve(static_cast<std::size_t>(count));
        for (qint64 i = 0; i < count; ++i) {
            const qint64 p = at + offset + i * each;
            if (small)
                result.push_back(point(in.int16(p, "a point"), in.int16(p + 2, "a point")));
            else
                result.push_back(point(in.int32(p, "a point"), in.int32(p + 4, "a point")));
        }
        return result;
    }
};

Qt::PenStyle penStyle(int style)
{
    // Only the low four bits choose a dash style. Style 5 (no pen) is handled in applyPen before
    // this is called, and unknown values draw solid.
    switch (style & 0x0F) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

Qt::BrushStyle hatchStyle(int hatch)
{
    // Hatch indices 0 to 5 map to Qt's line patterns. Any other index fills solid.
    switch (hatch) {
    case 0: return Qt::HorPattern;
    case 1: return Qt::VerPattern;
    case 2: return Qt::FDiagPattern;
    case 3: return Qt::BDiagPattern;
    case 4: return Qt::CrossPattern;
    case 5: return Qt::DiagCrossPattern;
    default: return Qt::SolidPattern;
    }
}

// The parametric angle, in degrees counter-clockwise, of the point of the
// ellipse inside `box` that lies on the ray from its centre through `p`.
double ellipseAngle(const QRectF& box, QPointF p)
{
    const QPointF centre = box.center();
    const double rx = box.width() / 2;
    const double ry = box.height() / 2;
    if (rx <= 0 || ry <= 0)
        return 0;
    return std::atan2(-(p.y() - centre.y()) / ry, (p.x() - centre.x()) / rx) * 180.0 / std::numbers::pi;
}

}  // namespace

MetafilePlayer::MetafilePlayer(const Metafile::Header& header, QPainter& painter, const QRectF& box)
    : header_(header), painter_(painter), box_(box)
{
    const QRectF& device = header.deviceBox;
    // Moves the device box's corner to the origin, scales it to the target box, then moves it to
    // the box's corner. For example, device box (0,0)-(1440,720) into a box at (10,20) of 720 x
    // 360 maps (1440,720) to (730,380). parse has already refused empty boxes, so the divisors are
    // positive.
    deviceToBox_ = QTransform::fromTranslate(-device.left(), -device.top())
        * QTransform::fromScale(box.width() / device.width(), box.height() / device.height())
        * QTransform::fromTranslate(box.left(), box.top());
    // applyRasterOp changes the composition mode only when the engine reports raster operation
    // support.
    rasterOps_ = painter.paintEngine() && painter.paintEngine()->hasFeature(QPaintEngine::RasterOpModes);
    // The table size comes from the header but is capped at kMaxObjects, so a header cannot make
    // the table grow without bound.
    objects_.resize(static_cast<std::size_t>(std::min(header.objects, kMaxObjects)));
    if (header.kind == Metafile::Kind::Wmf) {
        // A placeable metafile's logical units are its box's until it maps
        // them itself.
        state_.windowOrg = state_.viewportOrg = device.topLeft();
        // With window and viewport equal, pageTransform is the identity in MM_TEXT and in the
        // ratio modes.
        state_.windowExt = state_.viewportExt = QPointF(device.width(), device.height());
    }
}

void MetafilePlayer::play()
{
    // base_ is the caller's transform, taken after Metafile::play has set the clip. Each later
    // transform is composed onto it.
    base_ = painter_.transform();
    painter_.setRenderHint(QPainter::Antialiasing, false);
    painter_.setBackgroundMode(Qt::TransparentMode);
    // Pushes the initial state into the painter before the first record runs, so records that draw
    // before selecting anything use the state's defaults.
    applyTransform();
    applyPen();
    applyBrush();
    if (header_.kind == Metafile::Kind::Wmf)
        playWmf();
    else
        playEmf();
    // States left saved at the end are popped together with painter restores, so the painter's
    // save stack returns to the depth it had when play() began.
    while (!saved_.empty()) {
        saved_.pop_back();
        painter_.restore();
    }
}

// ---- Walking the records ----

void MetafilePlayer::playWmf()
{
    const ByteReader in(header_.bytes, QStringLiteral("WMF"));
    qint64 at = header_.firstRecord;
    // The loop is bounded by the record count parse found, and parse already framed every record
    // of these same bytes, so the header reads here stay inside the data.
    for (int i = 0; i < header_.records; ++i) {
        const qint64 words = in.uint32(at, "a record");
        const int function = in.uint16(at + 4, "a record");
        if (function == kWmfEof)
            return;
        // parse() framed every record; one whose parameters do not fit it,
        // or whose bitmap is refused, is left out like an unknown one.
        try {
            wmfRecord(function, in, at, words * 2);
        } catch (const PictureError&) {
        }
        at += words * 2;
    }
}

void MetafilePlayer::playEmf()
{
    const ByteReader in(header_.bytes, QStringLiteral("EMF"));
    qint64 at = header_.firstRecord;
    // Starts at 1 because the header record was counted and firstRecord already lies past it.
    for (int i = 1; i < header_.records; ++i) {
        const quint32 type = in.uint32(at, "a record");
        const qint64 size = in.uint32(at + 4, "a record");
        if (type == kEmrEof)
            return;
        // Parameters are read only inside the record; a record whose
        // parameters do not fit it, or whose bitmap is refused, is left out.
        const ByteReader record(in.bytes(0, at + size, "a record"), QStringLiteral("EMF"));
        try {
            emfRecord(type, record, at, size);
        } catch (const PictureError&) {
        }
        at += size;
    }
}

void MetafilePlayer::wmfRecord(int function, const ByteReader& whole, qint64 at, qint64 size)
{
    const ByteReader in(whole.bytes(0, at + size, "a record"), QStringLiteral("WMF"));
    // The parameter word count: the record's bytes minus the 6-byte record header, halved.
    const WmfParams p{in, at, (size - 6) / 2};
    switch (function) {
    case kWmfSaveDc: saveState(); break;
    // The value is signed: negative counts back from the newest saved state, positive names a
    // state. restoreState resolves both.
    case kWmfRestoreDc: restoreState(p.value(0)); break;
    case kWmfSetBkColor: state_.backColor = colorRef(p.uint32(0)); break;
    // Mode 2 makes text backgrounds opaque; any other value makes them transparent.
    case kWmfSetBkMode: state_.opaqueBackground = p.value(0) == 2; break;
    case kWmfSetTextColor: state_.textColor = colorRef(p.uint32(0)); break;
    case kWmfSetTextAlign: state_.textAlign = p.unsignedValue(0); break;
    case kWmfSetPolyFillMode: state_.fillRule = p.value(0) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
    case kWmfSetRop2: state_.rop2 = p.value(0); applyRasterOp(); break;
    case kWmfSetMapMode: state_.mapMode = p.value(0); applyTransform(); break;
    // WMF stores y before x, so word 1 is x and word 0 is y in this and the following point
    // records.
    case kWmfSetWindowOrg: state_.windowOrg = point(p.value(1), p.value(0)); applyTransform(); break;
    case kWmfSetWindowExt: state_.windowExt = point(p.value(1), p.value(0)); applyTransform(); break;
    case kWmfSetViewportOrg: state_.viewportOrg = point(p.value(1), p.value(0)); applyTransform(); break;
    case kWmfSetViewportExt: state_.viewportExt = point(p.value(1), p.value(0)); applyTransform(); break;
    case kWmfOffsetWindowOrg:
        state_.windowOrg += point(p.value(1), p.value(0));
        applyTransform();
        break;
    case kWmfOffsetViewportOrg:
        state_.viewportOrg += point(p.value(1), p.value(0));
        applyTransform();
        break;
    case kWmfScaleWindowExt:
    case kWmfScaleViewportExt: {
        // Each extent is multiplied by its numerator and divided by its denominator, and a zero
        // denominator leaves the extent alone. For example, (1000,500) scaled by 1/2 and 3/1
        // becomes (500,1500).
        const int xNum = p.value(3), xDenom = p.value(2), yNum = p.value(1), yDenom = p.value(0);
        if (xDenom == 0 || yDenom == 0)
            break;
        QPointF& ext = function == kWmfScaleWindowExt ? state_.windowExt : state_.viewportExt;
        ext = point(ext.x() * xNum / xDenom, ext.y() * yNum / yDenom);
        applyTransform();
        break;
    }
    case kWmfMoveTo: moveTo(point(p.value(1), p.value(0))); break;
    case kWmfLineTo: lineTo(point(p.value(1), p.value(0))); break;
    case kWmfRectangle: rectangle(p.reversedBox(0)); break;
    case kWmfEllipse: ellipse(p.reversedBox(0)); break;
    case kWmfRoundRect: roundRect(p.reversedBox(2), QSizeF(p.value(1), p.value(0))); break;
    case kWmfArc:
    case kWmfPie:
    case kWmfChord:
        arc(p.reversedBox(4), point(p.value(3), p.value(2)), point(p.value(1), p.value(0)),
            function == kWmfArc ? ArcKind::Arc : function == kWmfPie ? ArcKind::Pie : ArcKind::Chord);
        break;
    case kWmfSetPixel: {
        // The colour is in words 0 and 1, y in word 2 and x in word 3. One logical unit square is
        // filled, with no pen.
        painter_.fillRect(QRectF(point(p.value(3), p.value(2)), QSizeF(1, 1)), colorRef(p.uint32(0)));
        break;
    }
    case kWmfPolygon:
    case kWmfPolyline: {
        // Word 0 holds the point count, and the points follow from word 1.
        const std::vector<QPointF> points = p.points(1, p.unsignedValue(0));
        if (function == kWmfPolygon)
            polygon(points);
        else
            polyline(points, false);
        break;
    }
    case kWmfPolyPolygon: {
        const int count = p.unsignedValue(0);
        std::vector<std::vector<QPointF>> polygons;
        // Word 0 holds the polygon count, then one point count per polygon, then all the points.
        // For example, two polygons of 3 and 4 points start at words 3 and 3 + 6 = 9.
        qint64 next = 1 + count;
        for (int i = 0; i < count; ++i) {
            const int points = p.unsignedValue(1 + i);
            polygons.push_back(p.points(next, points));
            next += 2 * static_cast<qint64>(points);
        }
        polyPolygon(polygons);
        break;
    }
    case kWmfTextOut: {
        const int count = p.unsignedValue(0);
        const QByteArrayView bytes = in.bytes(at + 8, count, "a text");
        // The string starts at byte 8 and is padded to whole words, so the y and x words come
        // after it. For example, 5 characters fill words 1 to 3, so y is word 4 and x is word 5.
        const qint64 after = 1 + (count + 1) / 2;
        QString string;
        for (char c : bytes)
            string.append(QChar(xbase::cp1252ToUnicode(static_cast<unsigned char>(c))));
        text(point(p.value(after + 1), p.value(after)), string, std::nullopt, false);
        break;
    }
    case kWmfExtTextOut: {
        const QPointF origin = point(p.value(1), p.value(0));
        const int count = p.unsignedValue(2);
        const int options = p.unsignedValue(3);
        qint64 next = 4;
        std::optional<QRectF> rect;
        // The clipping or opaque rectangle (left, top, right, bottom) is present only when either
        // option is set. Otherwise the string starts at word 4.
        if (options & (kEtoOpaque | kEtoClipped)) {
            rect = box(p.value(4), p.value(5), p.value(6), p.value(7));
            next = 8;
        }
        const QByteArrayView bytes = in.bytes(at + 6 + 2 * next, count, "a text");
        QString string;
        for (char c : bytes)
            string.append(QChar(xbase::cp1252ToUnicode(static_cast<unsigned char>(c))));
        text(origin, string, (options & kEtoOpaque) ? rect : std::nullopt,
             (options & kEtoClipped) != 0 && rect.has_value());
        break;
    }
    // The style is word 0, the x width word 1, and the colour words 3 and 4. The y width in word 2
    // is not used.
    case kWmfCreatePenIndirect: {
        LogPen pen;
        pen.style = p.unsignedValue(0);
        pen.width = std::abs(p.value(1));
        pen.color = colorRef(p.uint32(3));
        createObject(pen);
        break;
    }
    case kWmfCreateBrushIndirect: {
        LogBrush brush;
        brush.style = p.unsignedValue(0);
        brush.color = colorRef(p.uint32(1));
        brush.hatch = p.unsignedValue(3);
        createObject(brush);
        break;
    }
    // Word 0 is height, word 2 escapement, word 4 weight. The italic, underline and strike-out
    // bytes are at parameter bytes 10 to 12, and the face name starts at byte 18. The name is read
    // up to 32 bytes, never past the record, and stops at its first zero byte.
    case kWmfCreateFontIndirect: {
        LogFont font;
        font.height = p.value(0);
        font.escapement = p.value(2);
        font.weight = p.value(4);
        const QByteArrayView flags = in.bytes(at + 6 + 10, 3, "a font");
        font.italic = flags[0] != 0;
        font.underline = flags[1] != 0;
        font.strikeOut = flags[2] != 0;
        const qint64 faceAt = at + 6 + 18;
        const QByteArrayView face = in.bytes(faceAt, std::min<qint64>(32, at + size - faceAt), "a font");
        for (char c : face) {
            if (c == 0)
                break;
            font.face.append(QChar(xbase::cp1252ToUnicode(static_cast<unsigned char>(c))));
        }
        createObject(font);
        break;
    }
    case kWmfCreatePalette:
    case kWmfCreatePatternBrush:
    case kWmfCreateRegion:
        // These objects are never drawn but still take a slot. WMF objects take the lowest free
        // slot, so without this every later selection by index would point at the wrong object.
        createObject(OtherObject{});
        break;
    case kWmfDibCreatePatternBrush: {
        // A pattern of the bitmap's; drawn as a solid grey.
        LogBrush brush;
        brush.color = QColor(128, 128, 128);
        createObject(brush);
        break;
    }
    case kWmfSelectObject: selectObject(p.unsignedValue(0)); break;
    case kWmfDeleteObject: deleteObject(p.unsignedValue(0)); break;
    case kWmfIntersectClipRect:
        if (!inPath_)
            painter_.setClipRect(p.reversedBox(0), Qt::IntersectClip);
        break;
    // The operation is in words 0 and 1, then height, width, y and x. The box runs from (x, y) to
    // (x + width, y + height).
    case kWmfPatBlt:
        patternFill(box(p.value(5), p.value(4), p.value(5) + p.value(3), p.value(4) + p.value(2)), p.uint32(0));
        break;
    case kWmfStretchDib:
    case kWmfDibStretchBlt:
    case kWmfDibBitBlt: {
        // rop, [usage], source and target geometry, then the packed DIB.
        const quint32 rop = p.uint32(0);
        // StretchDib has one more word (the colour usage) after the two-word operation, so its
        // geometry starts at word 3 instead of word 2.
        qint64 next = 2 + (function == kWmfStretchDib ? 1 : 0);
        QRectF source;
        // DibBitBlt gives the source as y, x, height, width, and its target as y, x with the
        // source's size. The stretch records give the source and target each as height, width, y,
        // x.
        if (function == kWmfDibBitBlt) {
            const QPointF from = point(p.value(next + 1), p.value(next));
            const int height = p.value(next + 2), width = p.value(next + 3);
            source = QRectF(from, QSizeF(width, height));
            next += 4;
        } else {
            const int height = p.value(next), width = p.value(next + 1);
            const QPointF from = point(p.value(next + 3), p.value(next + 2));
            source = QRectF(from, QSizeF(width, height));
            next += 4;
        }
        QRectF target;
        if (function == kWmfDibBitBlt) {
            target = QRectF(point(p.value(next + 1), p.value(next)), source.size());
            next += 2;
        } else {
            const int height = p.value(next), width = p.value(next + 1);
            target = QRectF(point(p.value(next + 3), p.value(next + 2)), QSizeF(width, height)).normalized();
            next += 4;
        }
        const qint64 dibAt = at + 6 + 2 * next;
        // When no bytes follow the geometry there is no bitmap, and the operation acts as a
        // pattern fill of the target.
        if (dibAt >= at + size) {
            patternFill(target, rop);  // no bitmap: a pattern operation
            break;
        }
        const QByteArrayView dib = in.bytes(dibAt, at + size - dibAt, "a bitmap");
        // The header is checked first so the pixel count is known before any decoding. A bitmap
        // that does not fit the remaining budget is skipped without drawing.
        const DibInfo info = checkDibHeader(dib);
        if (!spendPixels(static_cast<qint64>(info.width) * std::abs(info.height)))
            break;
        const QImage image = decodeDib(dib);
        if (info.height > 0)  // a bottom-up DIB counts source rows from the bottom
            source.moveTop(image.height() - source.top() - source.height());
        bitmap(target, source, image);
        break;
    }
    default:
        break;  // skipped by its size
    }
}

void MetafilePlayer::emfRecord(quint32 type, const ByteReader& in, qint64 at, qint64 size)
{
    // EMF parameters start at byte 8, after the 32-bit type and size. The reader from playEmf ends
    // at this record.
    const EmfParams p{in, at, size};
    switch (type) {
    case kEmrSaveDc: saveState(); break;
    case kEmrRestoreDc: restoreState(p.value(8)); break;
    case kEmrSetBkColor: state_.backColor = colorRef(p.uint32(8)); break;
    case kEmrSetBkMode: state_.opaqueBackground = p.uint32(8) == 2; break;
    case kEmrSetTextColor: state_.textColor = colorRef(p.uint32(8)); break;
    case kEmrSetTextAlign: state_.textAlign = static_cast<int>(p.uint32(8)); break;
    case kEmrSetPolyFillMode: state_.fillRule = p.uint32(8) == 2 ? Qt::WindingFill : Qt::OddEvenFill; break;
    case kEmrSetRop2: state_.rop2 = p.value(8); applyRasterOp(); break;
    case kEmrSetMapMode: state_.mapMode = p.value(8); applyTransform(); break;
    case kEmrSetWindowOrgEx: state_.windowOrg = p.pointAt(8); applyTransform(); break;
    case kEmrSetWindowExtEx: state_.windowExt = p.pointAt(8); applyTransform(); break;
    case kEmrSetViewportOrgEx: state_.viewportOrg = p.pointAt(8); applyTransform(); break;
    case kEmrSetViewportExtEx: state_.viewportExt = p.pointAt(8); applyTransform(); break;
    case kEmrSetWorldTransform:
    case kEmrModifyWorldTransform: {
        // The six floats at 8 to 28 are the matrix in Qt's order: m11, m12, m21, m22, dx, dy. Only
        // the translation is bounded.
        const QTransform given(p.real(8), p.real(12), p.real(16), p.real(20), bounded(p.real(24)), bounded(p.real(28)));
        // SetWorldTransform always replaces the transform. For ModifyWorldTransform, mode 1 resets
        // it, mode 2 applies the given matrix before the current one, mode 3 after it, and mode 4
        // replaces it. Any other mode leaves it unchanged.
        const quint32 mode = type == kEmrSetWorldTransform ? 4 : p.uint32(32);
        if (mode == 1)
            state_.world = QTransform();
        else if (mode == 2)
            state_.world = given * state_.world;
        else if (mode == 3)
            state_.world = state_.world * given;
        else if (mode == 4)
            state_.world = given;
        applyTransform();
        break;
    }
    case kEmrMoveToEx:
        moveTo(p.pointAt(8));
        // Inside a path, the new position also starts a new figure there.
        if (inPath_)
            path_.moveTo(state_.position);
        break;
    case kEmrLineTo: lineTo(p.pointAt(8)); break;
    // The point is at 8 and the colour at 16. As with WMF, one logical unit square is filled.
    case kEmrSetPixelV: painter_.fillRect(QRectF(p.pointAt(8), QSizeF(1, 1)), colorRef(p.uint32(16))); break;
    case kEmrRectangle: rectangle(p.boxAt(8)); break;
    case kEmrEllipse: ellipse(p.boxAt(8)); break;
    // The corner ellipse's width and height are at 24 and 28. roundRect halves them into radii.
    case kEmrRoundRect: roundRect(p.boxAt(8), QSizeF(p.value(24), p.value(28))); break;
    case kEmrArc:
    case kEmrChord:
    case kEmrPie:
        arc(p.boxAt(8), p.pointAt(24), p.pointAt(32),
            type == kEmrArc ? ArcKind::Arc : type == kEmrPie ? ArcKind::Pie : ArcKind::Chord);
        break;
    case kEmrPolygon:
    case kEmrPolyline:
    case kEmrPolyBezier:
    case kEmrPolyBezierTo:
    case kEmrPolylineTo:
    case kEmrPolygon16:
    case kEmrPolyline16:
    case kEmrPolyBezier16:
    case kEmrPolyBezierTo16:
    case kEmrPolylineTo16: {
        const bool small = type >= kEmrPolyBezier16;
        // The 16-byte bounds at 8 are not used. The point count is at 24 and the points start at
        // 28.
        const std::vector<QPointF> points = p.points(28, p.uint32(24), small);
        // Maps a 16-bit type onto its 32-bit twin by subtracting 83. For example, Polygon16 (86)
        // becomes Polygon (3).
        switch (small ? type - (kEmrPolyBezier16 - kEmrPolyBezier) : type) {
        case kEmrPolygon: polygon(points); break;
        case kEmrPolyline: polyline(points, false); break;
        case kEmrPolylineTo: polyline(points, true); break;
        case kEmrPolyBezier: bezier(points, false); break;
        case kEmrPolyBezierTo: bezier(points, true); break;
        default: break;
        }
        break;
    }
    case kEmrPolyPolygon:
    case kEmrPolyPolyline:
    case kEmrPolyPolygon16:
    case kEmrPolyPolyline16: {
        const bool small = type == kEmrPolyPolygon16 || type == kEmrPolyPolyline16;
        const quint32 count = p.uint32(24);
        const quint32 total = p.uint32(28);
        // Keeps 4 * count within the record's size before the count table is read. A table that
        // still runs past the record makes points() throw and drops the record.
        if (count > static_cast<quint64>(size) / 4)
            break;
        const qint64 pointsAt = 32 + 4 * static_cast<qint64>(count);
        const std::vector<QPointF> all = p.points(pointsAt, total, small);
        std::vector<std::vector<QPointF>> polygons;
        std::size_t next = 0;
        for (quint32 i = 0; i < count; ++i) {
            const quint32 points = p.uint32(32 + 4 * static_cast<qint64>(i));
            // The polygons are cut from the points in order, and cutting stops at the first count
            // larger than what is left. For example, with 10 points and counts 4, 4, 5, two
            // polygons are drawn.
            if (points > all.size() - next)
                break;
            polygons.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(next),
                                  all.begin() + static_cast<std::ptrdiff_t>(next + points));
            next += points;
        }
        // Polygons go into one path so the fill rule decides their holes, while polylines are
        // stroked one by one.
        if (type == kEmrPolyPolygon || type == kEmrPolyPolygon16) {
            polyPolygon(polygons);
        } else {
            for (const std::vector<QPointF>& line : polygons)
                polyline(line, false);
        }
        break;
    }
    // The slot is at 8, the style at 12, the x width at 16 and the colour at 24.
    case kEmrCreatePen: {
        LogPen pen;
        pen.style = static_cast<int>(p.uint32(12));
        pen.width = std::abs(p.value(16));
        pen.color = colorRef(p.uint32(24));
        createObject(pen, p.uint32(8));
        break;
    }
    case kEmrExtCreatePen: {
        LogPen pen;
        pen.style = static_cast<int>(p.uint32(28));
        // A width above the signed 32-bit range becomes 0, which applyPen draws as a thin cosmetic
        // pen. A null brush (at 36) turns the pen into no pen.
        pen.width = p.uint32(32) > 0x7FFFFFFF ? 0 : p.uint32(32);
        pen.color = colorRef(p.uint32(40));
        if (p.uint32(36) == kBsNull)
            pen.style = kPsNull;
        createObject(pen, p.uint32(8));
        break;
    }
    case kEmrCreateBrushIndirect: {
        LogBrush brush;
        brush.style = static_cast<int>(p.uint32(12));
        brush.color = colorRef(p.uint32(16));
        brush.hatch = static_cast<int>(p.uint32(20));
        createObject(brush, p.uint32(8));
        break;
    }
    case kEmrCreateMonoBrush:
    // Pattern brushes are not decoded; they fill solid grey and keep their slot.
    case kEmrCreateDibPatternBrushPt: {
        LogBrush brush;
        brush.color = QColor(128, 128, 128);
        createObject(brush, p.uint32(8));
        break;
    }
    case kEmrCreatePalette: createObject(OtherObject{}, p.uint32(8)); break;
    // Height is at 12, escapement at 20 and weight at 28. The style bytes are at 32 to 34, and the
    // face is UTF-16 from 40, read up to 32 units or the first zero.
    case kEmrExtCreateFontIndirectW: {
        LogFont font;
        font.height = p.value(12);
        font.escapement = p.value(20);
        font.weight = p.value(28);
        const QByteArrayView flags = in.bytes(at + 32, 3, "a font");
        font.italic = flags[0] != 0;
        font.underline = flags[1] != 0;
        font.strikeOut = flags[2] != 0;
        for (qint64 i = 0; i < 32; ++i) {
            const char16_t unit = in.uint16(at + 40 + 2 * i, "a font");
            if (unit == 0)
                break;
            font.face.append(QChar(unit));
        }
        createObject(font, p.uint32(8));
        break;
    }
    case kEmrSelectObject: {
        const quint32 index = p.uint32(8);
        // A set high bit names a stock object by the remaining bits instead of a table slot.
        if (index & 0x80000000u)
            selectStockObject(index & 0x7FFFFFFFu);
        else
            selectObject(index);
        break;
    }
    case kEmrDeleteObject: deleteObject(p.uint32(8)); break;
    case kEmrBeginPath:
        inPath_ = true;
        path_ = QPainterPath();
        // Each path starts empty with the fill rule in force now. The fill and stroke records set
        // the rule again when they draw.
        path_.setFillRule(state_.fillRule);
        break;
    case kEmrEndPath: inPath_ = false; break;
    case kEmrCloseFigure:
        if (inPath_)
            path_.closeSubpath();
        break;
    case kEmrAbortPath:
        inPath_ = false;
        path_ = QPainterPath();
        break;
    case kEmrFillPath:
    case kEmrStrokeAndFillPath:
    case kEmrStrokePath: {
        // These records end path collection and draw path_ with the painter's current brush and
        // pen. StrokeAndFill fills first, then strokes. The path is emptied afterwards.
        inPath_ = false;
        path_.setFillRule(state_.fillRule);
        if (type != kEmrStrokePath)
            painter_.fillPath(path_, painter_.brush());
        if (type != kEmrFillPath)
            painter_.strokePath(path_, painter_.pen());
        path_ = QPainterPath();
        break;
    }
    case kEmrIntersectClipRect:
        painter_.setClipRect(p.boxAt(8), Qt::IntersectClip);
        break;
    case kEmrExtSelectClipRgn:
        // Only "no clip region" is followed: the picture's box again.
        if (p.uint32(8) == 0 && p.uint32(12) == 5) {
            painter_.setTransform(base_);
            painter_.setClipRect(box_);
            applyTransform();
        }
        break;
    case kEmrExtTextOutA:
    case kEmrExtTextOutW: {
        // The reference point is at 36, the character count at 44, the string's offset from the
        // record start at 48, the options at 52 and the rectangle at 56.
        const QPointF origin = p.pointAt(36);
        const quint32 count = p.uint32(44);
        const quint32 offset = p.uint32(48);
        const quint32 options = p.uint32(52);
        const QRectF rect = p.boxAt(56);
        const bool wide = type == kEmrExtTextOutW;
        // Both values are limited to the record size before multiplying, so the request stays
        // small. bytes() then checks the string against the record's end.
        if (count > static_cast<quint64>(size) || offset > static_cast<quint64>(size))
            break;
        const QByteArrayView bytes = in.bytes(at + offset, static_cast<qint64>(count) * (wide ? 2 : 1), "a text");
        QString string;
        for (qint64 i = 0; i < static_cast<qint64>(count); ++i) {
            // W strings are UTF-16 little-endian, two bytes per unit. A strings are single bytes
            // decoded as code page 1252.
            if (wide)
                string.append(QChar(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[2 * i])
                                                          | static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8)));
            else
                string.append(QChar(xbase::cp1252ToUnicode(static_cast<unsigned char>(bytes[i]))));
        }
        text(origin, string, (options & kEtoOpaque) ? std::optional<QRectF>(rect) : std::nullopt,
             (options & kEtoClipped) != 0);
        break;
    }
    case kEmrBitBlt:
    case kEmrStretchBlt:
    case kEmrStretchDiBits: {
        QRectF target;
        QRectF source;
        quint32 rop = kSrcCopy;
        quint32 headerAt = 0, headerBytes = 0, pixelsAt = 0, pixelBytes = 0;
        // StretchDIBits has the target origin at 24 and size at 72 and 76, the source origin at 32
        // and size at 40 and 44, the bitmap offsets and sizes at 48 to 60, and the operation at
        // 68. BitBlt and StretchBlt have the target at 24 to 36, the operation at 40, the source
        // origin at 44 and the bitmap fields at 84 to 96. Only StretchBlt has a source size, at
        // 100 and 104.
        if (type == kEmrStretchDiBits) {
            target = QRectF(p.pointAt(24), QSizeF(p.value(72), p.value(76)));
            source = QRectF(p.pointAt(32), QSizeF(p.value(40), p.value(44)));
            headerAt = p.uint32(48);
            headerBytes = p.uint32(52);
            pixelsAt = p.uint32(56);
            pixelBytes = p.uint32(60);
            rop = p.uint32(68);
        } else {
            target = QRectF(p.pointAt(24), QSizeF(p.value(32), p.value(36)));
            rop = p.uint32(40);
            const QPointF from = p.pointAt(44);
            headerAt = p.uint32(84);
            headerBytes = p.uint32(88);
            pixelsAt = p.uint32(92);
            pixelBytes = p.uint32(96);
            const QSizeF sourceSize = type == kEmrStretchBlt ? QSizeF(p.value(100), p.value(104)) : target.size();
            source = QRectF(from, sourceSize);
        }
        target = target.normalized();
        // With no bitmap header the record is a pattern operation on the target.
        if (headerBytes == 0) {
            patternFill(target, rop);
            break;
        }
        // The offsets count from the record's start, and the reader cut at the record's end
        // refuses a header or pixels that lie outside it.
        const QByteArrayView header = in.bytes(at + headerAt, headerBytes, "a bitmap header");
        const QByteArrayView pixels = in.bytes(at + pixelsAt, pixelBytes, "a bitmap");
        const DibInfo info = checkDibHeader(header);
        if (!spendPixels(static_cast<qint64>(info.width) * std::abs(info.height)))
            break;
        const QImage image = decodeDib(header, pixels);
        if (info.height > 0)
            source.moveTop(image.height() - source.top() - source.height());
        bitmap(target, source, image);
        break;
    }
    default:
        break;  // skipped by its size
    }
}

// ---- State ----

void MetafilePlayer::createObject(GdiObject object, std::optional<quint32> slot)
{
    // EMF records name their slot. Slot 0 and slots past the table are ignored, and an occupied
    // slot is overwritten.
    if (slot) {
        // EMF: the record names the slot; 0 is the metafile itself.
        if (*slot == 0 || *slot >= objects_.size())
            return;
        objects_[*slot] = std::move(object);
        return;
    }
    // WMF: the lowest free slot; when the table is full the object is lost,
    // as GDI loses it. Every slot below firstFree_ is taken.
    for (std::size_t i = firstFree_; i < objects_.size(); ++i) {
        if (!objects_[i]) {
            objects_[i] = std::move(object);
            firstFree_ = i + 1;
            return;
        }
    }
    firstFree_ = objects_.size();
}

void MetafilePlayer::selectObject(quint32 index)
{
    // An empty or out-of-range slot selects nothing, and a placeholder object changes nothing.
    if (index >= objects_.size() || !objects_[index])
        return;
    const GdiObject& object = *objects_[index];
    if (const LogPen* pen = std::get_if<LogPen>(&object)) {
        state_.pen = *pen;
        applyPen();
    } else if (const LogBrush* brush = std::get_if<LogBrush>(&object)) {
        state_.brush = *brush;
        applyBrush();
    } else if (const LogFont* font = std::get_if<LogFont>(&object)) {
        state_.font = *font;
    }
}

void MetafilePlayer::selectStockObject(quint32 index)
{
    // Indices 0 to 4 are brushes from white to black through the kGrey steps, and 5 is no brush. 6
    // and 7 are white and black pens, and 8 is no pen. Indices 10 to 17 except 15 reset the font
    // to the default LogFont. Every other index is ignored.
    static const int kGrey[] = {255, 192, 128, 64, 0};
    if (index <= 5) {
        LogBrush brush;
        if (index == 5)
            brush.style = kBsNull;
        else
            brush.color = QColor(kGrey[index], kGrey[index], kGrey[index]);
        state_.brush = brush;
        applyBrush();
    } else if (index <= 8) {
        LogPen pen;
        pen.color = index == 6 ? QColor(Qt::white) : QColor(Qt::black);
        if (index == 8)
            pen.style = kPsNull;
        state_.pen = pen;
        applyPen();
    } else if (index >= 10 && index <= 17 && index != 15) {
        state_.font = LogFont{};
    }
}

void MetafilePlayer::deleteObject(quint32 index)
{
    if (index >= objects_.size())
        return;
    objects_[index].reset();
    // Lowers firstFree_ so the next WMF object reuses the freed slot, which keeps every slot below
    // firstFree_ taken.
    firstFree_ = std::min<std::size_t>(firstFree_, index);
}

void MetafilePlayer::saveState()
{
    // Past kMaxSavedStates, neither stack is pushed, so saved_ and the painter's save stack stay
    // the same depth.
    if (saved_.size() >= kMaxSavedStates)
        return;
    saved_.push_back(state_);
    painter_.save();
}

void MetafilePlayer::restoreState(int which)
{
    // Negative: that many states back; positive: the state with that number.
    const int count = static_cast<int>(saved_.size());
    // For example, with three saved states, -1 restores the newest, -2 drops the newest and
    // restores the middle one, and 1 restores the oldest, leaving none. An index outside the saved
    // states does nothing.
    const int target = which < 0 ? count + which : which - 1;
    if (target < 0 || target >= count)
        return;
    // Each state dropped from saved_ is paired with one painter restore, so the two stacks stay
    // the same depth.
    while (static_cast<int>(saved_.size()) > target + 1) {
        saved_.pop_back();
        painter_.restore();
    }
    state_ = saved_.back();
    saved_.pop_back();
    painter_.restore();
    // The painter is set from the restored state again so the painter and state_ agree.
    applyTransform();
    applyPen();
    applyBrush();
    applyRasterOp();
}

QTransform MetafilePlayer::pageTransform() const
{
    const State& s = state_;
    // Maps logical to device units in three steps: subtract the window origin, scale, then add the
    // viewport origin.
    QTransform page = QTransform::fromTranslate(-s.windowOrg.x(), -s.windowOrg.y());
    double sx = 1, sy = 1;
    auto ratio = [](double viewport, double window) { return window == 0 ? 1.0 : viewport / window; };
    switch (s.mapMode) {
    case 1:  // MM_TEXT
        break;
    // The fixed modes scale by millimetres per unit times deviceUnitsPerMm, with y pointing up.
    // For example, at about 3.78 units per millimetre, 1000 MM_HIMETRIC units (10 mm) become about
    // 37.8, upward.
    case 2: sx = 0.1 * header_.deviceUnitsPerMm; sy = -sx; break;         // MM_LOMETRIC
    case 3: sx = 0.01 * header_.deviceUnitsPerMm; sy = -sx; break;        // MM_HIMETRIC
    case 4: sx = 0.254 * header_.deviceUnitsPerMm; sy = -sx; break;       // MM_LOENGLISH
    case 5: sx = 0.0254 * header_.deviceUnitsPerMm; sy = -sx; break;      // MM_HIENGLISH
    case 6: sx = 25.4 / 1440 * header_.deviceUnitsPerMm; sy = -sx; break; // MM_TWIPS
    case 7: {  // MM_ISOTROPIC: one scale, each axis keeping its sign
        // For example, viewport (100, -200) over window (1000, 1000) gives 0.1 and -0.2. The
        // smaller magnitude is kept, so the scale is (0.1, -0.1).
        sx = ratio(s.viewportExt.x(), s.windowExt.x());
        sy = ratio(s.viewportExt.y(), s.windowExt.y());
        const double least = std::min(std::abs(sx), std::abs(sy));
        sx = std::copysign(least, sx);
        sy = std::copysign(least, sy);
        break;
    }
    default:  // MM_ANISOTROPIC
        // A zero window extent gives a ratio of 1, so no division by zero takes place.
        sx = ratio(s.viewportExt.x(), s.windowExt.x());
        sy = ratio(s.viewportExt.y(), s.windowExt.y());
        break;
    }
    return page * QTransform::fromScale(bounded(sx), bounded(sy))
        * QTransform::fromTranslate(s.viewportOrg.x(), s.viewportOrg.y());
}

void MetafilePlayer::applyTransform()
{
    // With QTransform multiplication, the left matrix applies first: world, then page, then device
    // box to target box, then the caller's transform.
    painter_.setTransform(state_.world * pageTransform() * deviceToBox_ * base_);
}

void MetafilePlayer::applyPen()
{
    const LogPen& wanted = state_.pen;
    // Only the low four bits hold the style, so style flags in higher bits do not stop a null pen.
    if ((wanted.style & 0x0F) == kPsNull) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    QPen pen(wanted.color);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    // Pens of width 1 or less become cosmetic, one device pixel wide at any scale, and keep their
    // dash style. Wider pens are drawn solid, with a width in logical units that scales with the
    // transform.
    if (wanted.width <= 1) {
        pen.setCosmetic(true);
        pen.setWidth(0);
        pen.setStyle(penStyle(wanted.style));  // styles show only on thin pens
    } else {
        pen.setWidthF(bounded(wanted.width));
    }
    painter_.setPen(pen);
}

void MetafilePlayer::applyBrush()
{
    const LogBrush& wanted = state_.brush;
    // Style 1 draws no fill and style 2 is hatched. Every other style, pattern styles included,
    // fills solid in the brush's colour.
    if (wanted.style == kBsNull)
        painter_.setBrush(Qt::NoBrush);
    else if (wanted.style == kBsHatched)
        painter_.setBrush(QBrush(wanted.color, hatchStyle(wanted.hatch)));
    else
        painter_.setBrush(QBrush(wanted.color));
}

void MetafilePlayer::applyRasterOp()
{
    if (!rasterOps_)
        return;
    // The listed binary raster codes map to Qt's raster operations. Every other code draws
    // normally with SourceOver.
    switch (state_.rop2) {
    case 6: painter_.setCompositionMode(QPainter::RasterOp_NotDestination); break;
    case 7: painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case 9: painter_.setCompositionMode(QPainter::RasterOp_SourceAndDestination); break;
    case 10: painter_.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
    case 11: painter_.setCompositionMode(QPainter::CompositionMode_Destination); break;
    case 15: painter_.setCompositionMode(QPainter::RasterOp_SourceOrDestination); break;
    default: painter_.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    }
}

// ---- Drawing ----

void MetafilePlayer::lineTo(QPointF to)
{
    // Inside a path, a line into an empty path first starts a figure at the current position.
    if (inPath_) {
        if (path_.elementCount() == 0)
            path_.moveTo(state_.position);
        path_.lineTo(to);
    } else {
        painter_.drawLine(state_.position, to);
    }
    state_.position = to;
}

void MetafilePlayer::polyline(const std::vector<QPointF>& points, bool fromPosition)
{
    if (points.empty())
        return;
    QPolygonF line;
    // The To records start from the current position and move it to their last point. Inside a
    // path, they continue the current figure unless the path is still empty.
    if (fromPosition)
        line << state_.position;
    for (const QPointF& p : points)
        line << p;
    if (inPath_) {
        if (!fromPosition || path_.elementCount() == 0)
            path_.moveTo(line.first());
        for (qsizetype i = 1; i < line.size(); ++i)
            path_.lineTo(line[i]);
    } else {
        painter_.drawPolyline(line);
    }
    if (fromPosition)
        state_.position = points.back();
}

void MetafilePlayer::polygon(const std::vector<QPointF>& points)
{
    // Fewer than two points draw nothing. Inside a path the polygon is added as a closed figure.
    if (points.size() < 2)
        return;
    QPolygonF shape(points.begin(), points.end());
    if (inPath_) {
        path_.addPolygon(shape);
        path_.closeSubpath();
        return;
    }
    painter_.drawPolygon(shape, state_.fillRule);
}

void MetafilePlayer::polyPolygon(const std::vector<std::vector<QPointF>>& polygons)
{
    QPainterPath shape;
    shape.setFillRule(state_.fillRule);
    // Polygons with fewer than two points are left out. The rest share one path, so the fill rule
    // decides their overlaps.
    for (const std::vector<QPointF>& points : polygons) {
        if (points.size() < 2)
            continue;
        shape.addPolygon(QPolygonF(points.begin(), points.end()));
        shape.closeSubpath();
    }
    fillShape(shape, true);
}

void MetafilePlayer::bezier(const std::vector<QPointF>& points, bool fromPosition)
{
    std::size_t next = 0;
    QPointF start = state_.position;
    if (!fromPosition) {
        if (points.empty())
            return;
        start = points[0];
        next = 1;
    }
    QPainterPath curve(start);
    // Each cubic uses three points after the start, and a trailing group of fewer than three is
    // ignored. For example, seven points from point 0 make two curves.
    for (; next + 3 <= points.size(); next += 3)
        curve.cubicTo(points[next], points[next + 1], points[next + 2]);
    // The position moves to the end of the last complete curve, and stays put when there was none.
    if (fromPosition)
        state_.position = curve.currentPosition();
    if (inPath_) {
        if (!fromPosition || path_.elementCount() == 0)
            path_.moveTo(start);
        path_.connectPath(curve);
    } else {
        painter_.strokePath(curve, painter_.pen());
    }
}

void MetafilePlayer::fillShape(const QPainterPath& shape, bool outline)
{
    // Inside a path the shape is only collected. Otherwise it is filled with the current brush
    // and, when asked, stroked with the current pen.
    if (inPath_) {
        path_.addPath(shape);
        return;
    }
    painter_.fillPath(shape, painter_.brush());
    if (outline)
        painter_.strokePath(shape, painter_.pen());
}

void MetafilePlayer::rectangle(const QRectF& rect)
{
    if (inPath_) {
        path_.addRect(rect);
        return;
    }
    painter_.drawRect(rect);
}

void MetafilePlayer::roundRect(const QRectF& rect, QSizeF corner)
{
    // The record gives the corner ellipse's full width and height, while Qt wants radii. For
    // example, a corner of (20, 10) gives rx 10 and ry 5.
    const double rx = std::abs(bounded(corner.width())) / 2, ry = std::abs(bounded(corner.height())) / 2;
    if (inPath_) {
        path_.addRoundedRect(rect, rx, ry);
        return;
    }
    painter_.drawRoundedRect(rect, rx, ry);
}

void MetafilePlayer::ellipse(const QRectF& rect)
{
    if (inPath_) {
        path_.addEllipse(rect);
        return;
    }
    painter_.drawEllipse(rect);
}

void MetafilePlayer::arc(const QRectF& rect, QPointF start, QPointF end, ArcKind kind)
{
    const double from = ellipseAngle(rect, start);
    double span = ellipseAngle(rect, end) - from;
    // For example, a start at 90 degrees and an end at 0 gives -90, which becomes a 270-degree
    // counter-clockwise sweep.
    if (span <= 0)
        span += 360;  // GDI draws counter-clockwise; equal radials draw the whole ellipse
    QPainterPath shape;
    // A pie starts at the centre, so closing it returns there. A chord starts on the arc, so
    // closing it joins the two ends.
    if (kind == ArcKind::Pie)
        shape.moveTo(rect.center());
    else
        shape.arcMoveTo(rect, from);
    shape.arcTo(rect, from, span);
    if (kind == ArcKind::Arc) {
        if (inPath_)
            path_.addPath(shape);
        else
            painter_.strokePath(shape, painter_.pen());
        return;
    }
    shape.closeSubpath();
    fillShape(shape, true);
}

void MetafilePlayer::text(QPointF at, const QString& string, const std::optional<QRectF>& opaqueBox, bool clipToBox)
{
    // The opaque rectangle is filled even when the string is empty or a path is being collected.
    if (opaqueBox)
        painter_.fillRect(*opaqueBox, state_.backColor);
    if (string.isEmpty() || inPath_)
        return;
    const bool updatePosition = state_.textAlign & kTaUpdateCp;
    if (updatePosition)
        at = state_.position;

    // Text stays upright whatever the mapping: its place and its height go
    // through the transform, the glyphs are drawn unmirrored.
    const QTransform full = painter_.transform();
    const QPointF place = full.map(at);
    // The length of the transformed vertical unit gives logical-to-device height. For example, a
    // font height of -24 under a scale of 0.5 gives 12 pixels. A height of 0 is taken as 12
    // logical units.
    const double heightScale = std::hypot(full.m21(), full.m22());
    const LogFont& wanted = state_.font;
    const double logicalHeight = wanted.height == 0 ? 12 : std::abs(wanted.height);
    const int pixels = std::clamp(static_cast<int>(std::lround(bounded(logicalHeight * heightScale))), 1, 4096);
    const TextFont& textFont = fontFor(wanted, pixels);
    const QFont& font = textFont.font;
    const QFontMetricsF& metrics = textFont.metrics;
    const double width = metrics.horizontalAdvance(string);

    double dx = 0;
    // Centre (6) is tested before right (2) because it contains the right bit. Baseline (24) is
    // tested before bottom (8) for the same reason.
    if ((state_.textAlign & kTaCenter) == kTaCenter)
        dx = -width / 2;
    else if (state_.textAlign & kTaRight)
        dx = -width;
    double baseline = metrics.ascent();  // TA_TOP
    if ((state_.textAlign & kTaBaseline) == kTaBaseline)
        baseline = 0;
    else if (state_.textAlign & kTaBottom)
        baseline = -metrics.descent();

    painter_.save();
    if (clipToBox && opaqueBox)
        painter_.setClipRect(*opaqueBox, Qt::IntersectClip);
    // The glyphs are placed in device space at the mapped point. Escapement is in tenths of a
    // degree counter-clockwise, hence the negative rotation: 900 turns the text up by 90 degrees.
    QTransform glyphs = QTransform::fromTranslate(place.x(), place.y());
    glyphs.rotate(-wanted.escapement / 10.0);
    painter_.setTransform(glyphs);
    painter_.setFont(font);
    // An opaque background box is drawn behind the text only when no opaque rectangle was given,
    // since that rectangle was already filled.
    if (state_.opaqueBackground && !opaqueBox)
        painter_.fillRect(QRectF(dx, baseline - metrics.ascent(), width, metrics.height()), state_.backColor);
    painter_.setPen(state_.textColor);
    painter_.drawText(QPointF(dx, baseline), string);
    painter_.restore();

    if (updatePosition)
        state_.position = full.inverted().map(place + QPointF(width, 0));
}

const MetafilePlayer::TextFont& MetafilePlayer::fontFor(const LogFont& wanted, int pixels)
{
    // Metafiles select few fonts and draw many texts in each: the font of
    // the last text is kept.
    if (textFont_ && textFontPixels_ == pixels && textFontWanted_.face == wanted.face
        && textFontWanted_.weight == wanted.weight && textFontWanted_.italic == wanted.italic
        && textFontWanted_.underline == wanted.underline && textFontWanted_.strikeOut == wanted.strikeOut)
        return *textFont_;
    QFont font(wanted.face.isEmpty() ? QStringLiteral("Arial") : wanted.face);
    font.setPixelSize(pixels);
    // A weight of 0 means 400, and the result is kept within QFont's 100 to 900 range.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(wanted.weight == 0 ? 400 : wanted.weight, 100, 900)));
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    font.setStrikeOut(wanted.strikeOut);
    textFont_ = std::make_unique<TextFont>(TextFont{font, QFontMetricsF(font)});
    textFontWanted_ = wanted;
    textFontPixels_ = pixels;
    return *textFont_;
}

void MetafilePlayer::bitmap(const QRectF& target, const QRectF& source, const QImage& image)
{
    if (image.isNull() || target.isEmpty())
        return;
    // An empty source rectangle means the whole image. drawImage scales the source part to fill
    // the target.
    const QRectF from = source.isEmpty() ? QRectF(image.rect()) : source.normalized();
    painter_.drawImage(target, image, from);
}

void MetafilePlayer::patternFill(const QRectF& target, quint32 rop)
{
    // Only the black and white fills and a pattern copy with a brush draw anything. Other
    // operations leave the target untouched.
    if (rop == kBlackness)
        painter_.fillRect(target, Qt::black);
    else if (rop == kWhiteness)
        painter_.fillRect(target, Qt::white);
    else if (rop == kPatCopy && painter_.brush().style() != Qt::NoBrush)
        painter_.fillRect(target, painter_.brush());
}

bool MetafilePlayer::spendPixels(qint64 pixels)
{
    // All or nothing: a refused bitmap leaves the budget as it was, so a smaller bitmap later in
    // the same playing may still fit.
    if (pixels > pixelsLeft_)
        return false;
    pixelsLeft_ -= pixels;
    return true;
}

}  // namespace platform
