#pragma once
// TKBaseLabel: single-line text with a font, a 3-D shadow and highlight
// (two offset copies of the text in their own colours), rotation by 0, 90,
// 180 or 270 degrees, horizontal alignment and an optional background.
//
// The text layout (CalcTextLayout) sizes the object to its text and places
// three boxes and text origins — shadow, highlight, main — in object
// pixels. It runs when LayoutDirty is set (any change of text, font, size,
// angle, alignment or 3-D settings) before a paint, and always before a print,
// with the screen font at LayoutPpi and the object's zoom. A box is
// left-top inclusive, right-bottom exclusive, as GDI has it.
#include "layout/KGraphc.h"
#include "layout/ObjectDialogs.h"

#include <QPoint>

namespace layout {

class ScreenFont;

// A rectangle as GDI gives it: right and bottom exclusive.
struct PixelBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    PixelBox moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    QRect rect() const { return QRect(left, top, right - left, bottom - top); }
    friend bool operator==(const PixelBox&, const PixelBox&) = default;
};

// What CalcTextLayout worked out.
struct TextLayout {
    int lineHeight = 0;
    int textWidth = 0;  // Caption + one blank
    QPoint shadowOffset;
    QPoint highlightOffset;
    int marginLeft = 0;
    int marginTop = 0;
    PixelBox shadow, highlight, main;
    QPoint shadowOrigin, highlightOrigin, mainOrigin;
};

class TKBaseLabel : public TKGraphicControl {
public:
    TKBaseLabel();
    const PropertyTable& properties() const override;
    void prepareForReading() override;

    TAlignment alignment() const { return alignment_; }
    void setAlignment(TAlignment alignment);
    int depthHighlight() const { return depthHighlight_; }
    void setDepthHighlight(int depth);
    int depthShadow() const { return depthShadow_; }
    void setDepthShadow(int depth);
    THighlightDirection directionHighlight() const { return directionHighlight_; }
    void setDirectionHighlight(THighlightDirection direction);
    TShadowDirection directionShadow() const { return directionShadow_; }
    void setDirectionShadow(TShadowDirection direction);
    TColor colorHighlight() const { return colorHighlight_; }
    void setColorHighlight(TColor color);
    TColor colorShadow() const { return colorShadow_; }
    void setColorShadow(TColor color);
    int angle() const { return angle_; }
    // Only 0, 90, 180 and 270 are taken; see the class comment of the file.
    void setAngle(int angle);
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    LayoutFont font() const { return font_; }
    void setFont(const LayoutFont& font);
    bool transparent() const { return transparent_; }
    void setTransparent(bool transparent);
    TColor backColor() const { return backColor_; }
    void setBackColor(TColor color);

    // The six 3-D properties together, as the 3-D effects dialog edits them.
    Effects3D effects() const;
    void setEffects(const Effects3D& effects);

    bool layoutDirty() const { return layoutDirty_; }
    void setLayoutDirty() { layoutDirty_ = true; }
    // The layout as last worked out.
    const TextLayout& textLayout() const { return layout_; }

    // ---- Operations ----
    void BoundsChanged() override;
    void UpdateMenuChecks() override;
    void ApplyFont(const LayoutFont& font) override;
    void PrintObject(platform::ReportCanvas& canvas, double X, double Y) override;
    // The font dialog; on OK the font is taken (afterFontEdited follows).
    virtual void EditFont();
    void CalcTextLayout();
    // Grows the object (never shrinks it) to hold its caption; angle 0 only.
    void FitToText();

protected:
    void beforePaint() override;
    void paintContent(QPainter& painter) override;
    void buildMenu(MenuItem& menu) override;
    // The symbol object has no "Font" and "Alignment" items.
    virtual bool offersFontAndAlignment() const { return true; }
    virtual void afterFontEdited() {}
    // The caption as it is drawn now (a counter or a date builds it first),
    // on the screen and on paper.
    virtual void refreshCaption() {}
    virtual void refreshPrintCaption(platform::ReportCanvas&) { refreshCaption(); }
    const ScreenFont& zoomedFont() const;
    // The caption as data or the clock gives it: no change of the layout,
    // so the surface is not told.
    void showCaption(const QString& caption);
    // "Rotation" with its four angles, for the classes that offer it.
    void addRotationMenu(MenuItem& menu);

private:
    void computeOffsets();

    TAlignment alignment_ = TAlignment::taLeftJustify;
    int depthHighlight_ = 0;
    int depthShadow_ = 0;
    THighlightDirection directionHighlight_ = THighlightDirection::hdUpLeft;
    TShadowDirection directionShadow_ = TShadowDirection::sdDownRight;
    TColor colorHighlight_ = clAqua;
    TColor colorShadow_ = clGray;
    int angle_ = 0;
    QString caption_ = QStringLiteral("Text");
    LayoutFont font_;
    bool transparent_ = true;
    TColor backColor_ = clWhite;

    bool layoutDirty_ = true;
    TextLayout layout_;
};

}  // namespace layout
