#pragma once
// TKImage: a picture — bitmap, metafile or icon ("Clip Art" tool). With
// Stretch the picture fills the object; with AutoSize the object takes the
// picture's own size at zoom 100 %. The two exclude each other when set one
// at a time. Bitmaps and metafiles print stretched into the object's box;
// icons print nothing.
#include "layout/KGraphc.h"
#include "platform/picture/Picture.h"

namespace layout {

class TKImage : public TKGraphicControl {
public:
    TKImage() : TKGraphicControl(105, 105) {}
    QByteArray className() const override { return "TKImage"; }
    const PropertyTable& properties() const override;

    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    bool stretch() const { return stretch_; }
    void setStretch(bool on);
    const platform::Picture& picture() const { return picture_; }
    // A new picture takes AutoSize (at any zoom) and repaints.
    void setPicture(const platform::Picture& picture);

    void UpdateMenuChecks() override;
    void PrintObject(platform::ReportCanvas& canvas, double X, double Y) override;
    // "Load Image From Disk": the picture browser; a file that cannot be
    // loaded is reported ("Error loading file!") and the old picture stays.
    void loadImageFromDisk();

    // The stored form of a picture ("Picture.Data"): the class name as a
    // short string, then the picture's bytes (see FORMAT.md). Throws
    // StreamError / PictureError on a damaged value.
    static QByteArray pictureData(const platform::Picture& picture);
    static platform::Picture pictureFromData(const QByteArray& data);

protected:
    void beforePaint() override;
    void paintContent(QPainter& painter) override;
    void buildMenu(MenuItem& menu) override;

private:
    void applyAutoSize();

    bool autoSize_ = false;
    platform::Picture picture_;
    bool stretch_ = true;
};

}  // namespace layout
