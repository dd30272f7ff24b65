#pragma once
// TwipsDevice: the paint device every rich-text document is laid out
// against: 1440 dots per inch, so one layout unit is one twip, fonts are
// sized for it in points and lines break in the same places whatever the
// page is drawn on later (printer, PDF file, preview at any zoom). The
// shared instance is for layout only; a RecordingDevice (PageRecorder.h)
// adds a paint engine.
#include <QPaintDevice>

namespace platform {

class TwipsDevice : public QPaintDevice {
public:
    static constexpr int kDotsPerInch = 1440;

    // The device documents are laid out against; lives for the process.
    static TwipsDevice& layoutDevice();

    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    int metric(PaintDeviceMetric metric) const override;
};

// Where a picture object sends a metafile: a device that can keep a
// metafile's bytes (the page recorder) implements it; on any other device a
// metafile is drawn as a grey frame.
class MetafileSink {
public:
    virtual ~MetafileSink() = default;
    // `box` is in device units (twips of the page being recorded).
    virtual void drawMetafile(const QRectF& box, const QByteArray& metafile) = 0;
};

}  // namespace platform
