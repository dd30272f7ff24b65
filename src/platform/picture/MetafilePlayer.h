#pragma once
// MetafilePlayer: plays the records of one checked metafile (Metafile.h) onto
// a painter, as GDI would play them into a device context whose picture box
// is `box`. Internal to Metafile::play; one player per playing.
//
// The device context is modelled as GDI has it: an object table, the
// selected pen, brush and font, text colour and alignment, background mode
// and colour, the fill mode, the map mode with the window and viewport
// origins and extents, the EMF world transform, the current position, a
// path being built (EMF), and a stack of saved states. Unknown records are
// skipped by their size.
#include "platform/picture/Metafile.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTransform>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace platform {

class ByteReader;

class MetafilePlayer {
public:
    MetafilePlayer(const Metafile::Header& header, QPainter& painter, const QRectF& box);
    void play();

    // The most states SaveDC may stack, objects the table may hold and
    // bitmap pixels one playing may decode.
    static constexpr int kMaxSavedStates = 64;
    static constexpr int kMaxObjects = 65535;
    static constexpr qint64 kMaxBitmapPixels = 64 * 1024 * 1024;

private:
    struct LogPen {
        int style = 0;      // PS_SOLID ... PS_INSIDEFRAME
        double width = 0;   // logical units; 0: one device pixel
        QColor color = Qt::black;
    };
    struct LogBrush {
        int style = 0;      // BS_SOLID, BS_NULL, BS_HATCHED, patterns
        QColor color = Qt::white;
        int hatch = 0;
    };
    struct LogFont {
        int height = 0;     // logical units; negative: character height
        int escapement = 0; // tenths of a degree
        int weight = 400;
        bool italic = false;
        bool underline = false;
        bool strikeOut = false;
        QString face;
    };
    struct OtherObject {};  // palettes, regions, pattern brushes: they only take a slot
    using GdiObject = std::variant<LogPen, LogBrush, LogFont, OtherObject>;

    struct State {
        LogPen pen;
        LogBrush brush;
        LogFont font;
        QColor textColor = Qt::black;
        QColor backColor = Qt::white;
        bool opaqueBackground = true;
        int textAlign = 0;
        Qt::FillRule fillRule = Qt::OddEvenFill;
        int rop2 = 13;  // R2_COPYPEN
        int mapMode = 1;  // MM_TEXT
        QPointF windowOrg, windowExt{1, 1}, viewportOrg, viewportExt{1, 1};
        QTransform world;
        QPointF position;
        std::optional<QRectF> clip;  // in device units of the metafile
    };

    void playWmf();
    void playEmf();
    void wmfRecord(int function, const ByteReader& in, qint64 at, qint64 size);
    void emfRecord(quint32 type, const ByteReader& in, qint64 at, qint64 size);

    // ---- State ----
    void createObject(GdiObject object, std::optional<quint32> slot = std::nullopt);
    void selectObject(quint32 index);
    void selectStockObject(quint32 index);
    void deleteObject(quint32 index);
    void saveState();
    void restoreState(int which);
    QTransform pageTransform() const;
    void applyTransform();
    void applyPen();
    void applyBrush();
    void applyRasterOp();

    // ---- Drawing (logical units) ----
    void moveTo(QPointF point) { state_.position = point; }
    void lineTo(QPointF point);
    void polyline(const std::vector<QPointF>& points, bool fromPosition);
    void polygon(const std::vector<QPointF>& points);
    void polyPolygon(const std::vector<std::vector<QPointF>>& polygons);
    void bezier(const std::vector<QPointF>& points, bool fromPosition);
    void rectangle(const QRectF& box);
    void roundRect(const QRectF& box, QSizeF corner);
    void ellipse(const QRectF& box);
    enum class ArcKind { Arc, Chord, Pie };
    void arc(const QRectF& box, QPointF start, QPointF end, ArcKind kind);
    void fillShape(const QPainterPath& path, bool outline);
    struct TextFont {
        QFont font;
        QFontMetricsF metrics;
    };
    const TextFont& fontFor(const LogFont& wanted, int pixels);
    void text(QPointF at, const QString& text, const std::optional<QRectF>& opaqueBox, bool clipToBox);
    void bitmap(const QRectF& target, const QRectF& source, const QImage& image);
    void patternFill(const QRectF& target, quint32 rop);
    bool spendPixels(qint64 pixels);

    const Metafile::Header& header_;
    QPainter& painter_;
    QRectF box_;
    QTransform deviceToBox_;
    QTransform base_;  // the painter's transform when the playing began
    bool rasterOps_ = false;
    State state_;
    std::vector<State> saved_;
    std::vector<std::optional<GdiObject>> objects_;
    std::size_t firstFree_ = 0;  // no free slot below it (WMF)
    bool inPath_ = false;
    QPainterPath path_;
    qint64 pixelsLeft_ = kMaxBitmapPixels;
    std::unique_ptr<TextFont> textFont_;  // the font of the last text
    LogFont textFontWanted_;
    int textFontPixels_ = 0;
};

}  // namespace platform
