/*
 * Single-line text object with optional shadow and highlight copies, rotation by quarter turns,
 * alignment, a background and menu commands. Setters store a value and mark layout_ dirty or
 * recompute the offsets. beforePaint refreshes the caption and, when needed, runs CalcTextLayout,
 * which resizes the object to its text and fills the main, shadow and highlight boxes and origins.
 * paintContent and PrintObject both draw from that layout in pixels and in inches: shadow first,
 * highlight second and main text last.
 */
#include "layout/Kpbasel.h"

#include "layout/LayoutSurface.h"
#include "layout/PropertyRows.h"
#include "layout/ScreenFont.h"
#include "platform/print/ReportCanvas.h"

#include <algorithm>

namespace layout {

namespace {

// The print clip boxes reach this far left of and above the text (inches),
// so that the first pixels of a glyph are never cut.
constexpr double kPrintClipMargin = 0.03;

// Parallel arrays: entry i names the menu item for value i, used both to build the Alignment
// submenu and to find its items by path.
const char* const kAlignmentItems[] = {"Left", "Center", "Right"};
constexpr TAlignment kAlignmentValues[] = {TAlignment::taLeftJustify, TAlignment::taCenter,
                                           TAlignment::taRightJustify};

bool isTurned(int angle)
{
    // Quarter turns that make the text run vertically, swapping the roles of width and height.
    return angle == 90 || angle == 270;
}

}  // namespace

TKBaseLabel::TKBaseLabel() : TKGraphicControl(142, 33)
{
    // Offsets are computed up front so the first layout already has them.
    computeOffsets();
}

const PropertyTable& TKBaseLabel::properties() const
{
    using T = TKBaseLabel;
    static const PropertyTable table(&TKGraphicControl::properties(),
        rows::join({
            {
                rows::enumeration<T, TAlignment>("Alignment", &T::alignment, &T::setAlignment, TAlignment::taLeftJustify),
                rows::integer<T>("DepthHighlight", &T::depthHighlight, &T::setDepthHighlight, 0, -1000, 1000),
                rows::integer<T>("DepthShadow", &T::depthShadow, &T::setDepthShadow, 0, -1000, 1000),
                rows::enumeration<T, THighlightDirection>("DirectionHighlight", &T::directionHighlight,
                                                          &T::setDirectionHighlight, THighlightDirection::hdUpLeft),
                rows::enumeration<T, TShadowDirection>("DirectionShadow", &T::directionShadow, &T::setDirectionShadow,
                                                       TShadowDirection::sdDownRight),
                rows::color<T>("colorHighlight", &T::colorHighlight, &T::setColorHighlight, clAqua),
                rows::color<T>("colorShadow", &T::colorShadow, &T::setColorShadow, clGray),
                rows::integer<T>("Angle", &T::angle, &T::setAngle, 0),
                rows::text<T>("Caption", &T::caption, &T::setCaption, true),
            },
            rows::font<T>(&T::font, &T::setFont),
            {
                rows::boolean<T>("Transparent", &T::transparent, &T::setTransparent, std::nullopt),
                rows::color<T>("BackColor", &T::backColor, &T::setBackColor, std::nullopt),
            },
        }));
    return table;
}

void TKBaseLabel::prepareForReading()
{
    // The caption is written only when it is not empty: a record that is
    // missing means an empty caption, not the "Text" of a new object.
    caption_.clear();
}

// ---- Setters ----

void TKBaseLabel::setAlignment(TAlignment alignment)
{
    // Alignment, caption, font, transparency and back colour call Changed themselves; the effects
    // setters and setAngle do not, so their callers must.
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    layoutDirty_ = true;
    repaint();
    Changed();
}

void TKBaseLabel::setDepthHighlight(int depth)
{
    if (depth == depthHighlight_)
        return;
    depthHighlight_ = depth;
    computeOffsets();
    repaint();
}

void TKBaseLabel::setDepthShadow(int depth)
{
    if (depth == depthShadow_)
        return;
    depthShadow_ = depth;
    computeOffsets();
    repaint();
}

void TKBaseLabel::setDirectionHighlight(THighlightDirection direction)
{
    if (direction == directionHighlight_)
        return;
    directionHighlight_ = direction;
    computeOffsets();
    repaint();
}

void TKBaseLabel::setDirectionShadow(TShadowDirection direction)
{
    if (direction == directionShadow_)
        return;
    directionShadow_ = direction;
    computeOffsets();
    repaint();
}

void TKBaseLabel::setColorHighlight(TColor color)
{
    if (color == colorHighlight_)
        return;
    colorHighlight_ = color;
    repaint();
}

void TKBaseLabel::setColorShadow(TColor color)
{
    if (color == colorShadow_)
        return;
    colorShadow_ = color;
    repaint();
}

void TKBaseLabel::setAngle(int angle)
{
    // Any angle other than a quarter turn is ignored without notice.
    if (angle != 0 && angle != 90 && angle != 180 && angle != 270)
        return;
    if (angle == angle_)
        return;
    angle_ = angle;
    layoutDirty_ = true;
    // A rotated label is always left-aligned; the field is set directly, so no Changed follows.
    if (angle != 0)
        alignment_ = TAlignment::taLeftJustify;
    // Outside reading, width and height swap when they disagree with the text's run: a 142 by 33
    // label turned to 90 becomes 33 by 142. Loaded bounds are kept as stored.
    if (!reading() && (isTurned(angle) ? height() < width() : width() < height()))
        setBounds(left(), top(), height(), width());
    repaint();
}

void TKBaseLabel::setCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    layoutDirty_ = true;
    repaint();
    Changed();
}

// Same as setCaption but without the Changed call.
void TKBaseLabel::showCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    layoutDirty_ = true;
    repaint();
}

void TKBaseLabel::setFont(const LayoutFont& font)
{
    if (font == font_)
        return;
    font_ = font;
    layoutDirty_ = true;
    repaint();
    Changed();
}

void TKBaseLabel::setTransparent(bool transparent)
{
    if (transparent == transparent_)
        return;
    transparent_ = transparent;
    repaint();
    Changed();
}

void TKBaseLabel::setBackColor(TColor color)
{
    if (color == backColor_)
        return;
    backColor_ = color;
    repaint();
    Changed();
}

Effects3D TKBaseLabel::effects() const
{
    return {depthHighlight_, depthShadow_, directionHighlight_, directionShadow_, colorHighlight_, colorShadow_,
            font_.color};
}

void TKBaseLabel::setEffects(const Effects3D& effects)
{
    setDepthHighlight(effects.depthHighlight);
    setDepthShadow(effects.depthShadow);
    setDirectionHighlight(effects.directionHighlight);
    setDirectionShadow(effects.directionShadow);
    setColorHighlight(effects.colorHighlight);
    setColorShadow(effects.colorShadow);
    // The font colour is optional in the effects; it replaces the font's colour only when given
    // and different.
    if (effects.fontColor && *effects.fontColor != font_.color) {
        LayoutFont font = font_;
        font.color = *effects.fontColor;
        setFont(font);
    }
}

// ---- Text layout ----

void TKBaseLabel::computeOffsets()
{
    const int d = depthShadow_;
    // Steps are indexed by the direction's enum value, and index 0 gives no offset; shadows step
    // down (positive y), highlights up. A step of (1, 1) at depth 3 gives an offset of (3, 3).
    static const QPoint shadowSteps[] = {{0, 0}, {1, 0}, {-1, 0}, {1, 1}, {-1, 1}, {0, 1}};
    layout_.shadowOffset = shadowSteps[static_cast<int>(directionShadow_)] * d;
    const int e = depthHighlight_;
    static const QPoint highlightSteps[] = {{0, 0}, {1, 0}, {-1, 0}, {1, -1}, {-1, -1}, {0, -1}};
    layout_.highlightOffset = highlightSteps[static_cast<int>(directionHighlight_)] * e;
    layoutDirty_ = true;
}

const ScreenFont& TKBaseLabel::zoomedFont() const
{
    return ScreenFont::get(font_, scale());
}

void TKBaseLabel::CalcTextLayout()
{
    const ScreenFont& screen = zoomedFont();
    TextLayout& t = layout_;
    t.lineHeight = screen.metrics().lineHeight;
    // The measured width includes one trailing space.
    t.textWidth = screen.width(caption_ + QLatin1Char(' '));
    const int sx = t.shadowOffset.x(), sy = t.shadowOffset.y();
    const int hx = t.highlightOffset.x(), hy = t.highlightOffset.y();
    // Margins make room for copies offset to the left or top: a highlight at (-2, -2) gives
    // margins of 2.
    t.marginLeft = std::max({0, -sx, -hx});
    t.marginTop = std::max({0, -sy, -hy});

    // Size the object to its text.
    const int f = t.lineHeight + sy - hy;
    const double g = 1.2 * f;
    int w = width(), h = height();
    if (isTurned(angle_)) {
        if (1.2 * t.textWidth < h)
            h = truncate(1.2 * t.textWidth);
        if (h < 5)
            h = t.textWidth;
        if (g < w)
            w = truncate(g);
        if (w < f)
            w = f;
    } else {
        // Unrotated text keeps its width except in two cases. At 180 degrees it is cut to twice
        // the text width when wider than that. At 5 or less it takes the text width.
        if (angle_ == 180 && 2 * t.textWidth < w)
            w = 2 * t.textWidth;
        if (w <= 5)
            w = t.textWidth;
        if (g < h)
            h = truncate(g);
        if (h < f)
            h = f;
    }
    if (w != width() || h != height())
        setBounds(left(), top(), w, h);
    w = width();
    h = height();

    // The main box, turned with the text.
    const int ml = t.marginLeft, mt = t.marginTop;
    // The box is one line tall across the run of the text; for a turned angle its axes swap.
    PixelBox m = isTurned(angle_) ? PixelBox{mt, ml, mt + t.lineHeight, h - mt}
                                  : PixelBox{ml, mt, w, mt + t.lineHeight};
    // At 90 the box is pushed to the bottom, shifted further by the highlight's x offset; at 180
    // it is pushed to the right, less the shadow's y offset.
    if (angle_ == 90)
        m = m.moved(0, h - (m.bottom - m.top + 1) + hx);
    else if (angle_ == 180)
        m = m.moved(w - (m.right - m.left + 1) - sy, 0);
    // Rotates an offset with the text so the copies keep their side relative to the glyphs: at 90
    // an offset of (2, 1) becomes (1, -2).
    auto turned = [this](QPoint offset) {
        switch (angle_) {
        case 90: return QPoint(offset.y(), -offset.x());
        case 180: return -offset;
        case 270: return QPoint(-offset.y(), offset.x());
        default: return offset;
        }
    };
    const QPoint s = turned(t.shadowOffset), hl = turned(t.highlightOffset);
    t.main = m;
    t.shadow = m.moved(s.x(), s.y());
    t.highlight = m.moved(hl.x(), hl.y());

    // Picks the corner where rotated text starts. The painter turns by -angle, so 90-degree text
    // reads upward from the bottom-left and 270-degree text downward from the top-right.
    auto origin = [this](const PixelBox& box) {
        switch (angle_) {
        case 90: return QPoint(box.left, box.bottom);
        case 180: return QPoint(box.right, box.bottom);
        case 270: return QPoint(box.right, box.top);
        default: return QPoint(box.left, box.top);
        }
    };
    t.mainOrigin = origin(t.main);
    t.shadowOrigin = origin(t.shadow);
    t.highlightOrigin = origin(t.highlight);
    // Alignment applies only unrotated and moves x alone: in a box from 0 to 140, a 60-wide text
    // is centred at 40 and right-aligned at 80.
    if (angle_ == 0) {
        int x0 = m.left;
        if (alignment_ == TAlignment::taRightJustify)
            x0 = m.right - t.textWidth;
        else if (alignment_ == TAlignment::taCenter)
            x0 = (m.right - m.left) / 2 - t.textWidth / 2;
        t.mainOrigin.setX(x0);
        t.highlightOrigin.setX(x0 + hx);
        t.shadowOrigin.setX(x0 + sx);
    }
    layoutDirty_ = false;
}

void TKBaseLabel::FitToText()
{
    // Rotated labels are never fitted.
    if (angle_ != 0)
        return;
    const TextLayout& t = layout_;
    const ScreenFont& screen = zoomedFont();
    const int textLeft = std::max({t.main.left, t.shadow.left, t.highlight.left});
    const int textTop = std::max({t.main.top, t.shadow.top, t.highlight.top});
    // Leaves five spaces of room after the caption. The fit only grows the object, since each side
    // takes the larger of its current and wanted size.
    const int wanted = textLeft + screen.width(caption_ + QStringLiteral("     "));
    const int tall = textTop + screen.metrics().height;
    setBounds(left(), top(), std::max(width(), wanted), std::max(height(), tall));
    layoutDirty_ = true;
    repaint();
}

// ---- Operations ----

void TKBaseLabel::BoundsChanged()
{
    // A zero or negative size is raised to 1 before anything else runs.
    if (width() < 1 || height() < 1) {
        setBounds(left(), top(), std::max(1, width()), std::max(1, height()));
        return;  // that bounds change ran the rest
    }
    TKGraphicControl::BoundsChanged();
    layoutDirty_ = true;
}

void TKBaseLabel::ApplyFont(const LayoutFont& font)
{
    setFont(font);
    layoutDirty_ = true;
}

void TKBaseLabel::beforePaint()
{
    refreshCaption();
    // Objects under 5 pixels in either direction recalculate on every paint, even when nothing was
    // marked dirty.
    if (width() < 5 || height() < 5)
        layoutDirty_ = true;
    if (layoutDirty_)
        CalcTextLayout();
}

void TKBaseLabel::paintContent(QPainter& painter)
{
    if (!transparent_)
        painter.fillRect(QRect(0, 0, width(), height()), toQColor(backColor_));
    const ScreenFont& screen = zoomedFont();
    painter.setFont(screen.font());
    const int ascent = screen.metrics().ascent;
    // Each copy is clipped to its own box within the existing clip, moved to its origin and
    // turned; drawing at the ascent puts the origin at the top of the line.
    auto pass = [&](const PixelBox& box, QPoint origin, TColor color) {
        painter.save();
        painter.setClipRect(box.rect(), Qt::IntersectClip);
        painter.setPen(toQColor(color));
        painter.translate(origin);
        if (angle_ != 0)
            painter.rotate(-angle_);
        painter.drawText(QPoint(0, ascent), caption_);
        painter.restore();
    };
    // All three passes are drawn, shadow and highlight even at depth 0; a
    // copy lying exactly under the main text is left out, as the main pass
    // covers it (only smoothed glyph edges would show its colour).
    const TextLayout& t = layout_;
    if (t.shadow != t.main || t.shadowOrigin != t.mainOrigin)
        pass(t.shadow, t.shadowOrigin, colorShadow_);
    if (t.highlight != t.main || t.highlightOrigin != t.mainOrigin)
        pass(t.highlight, t.highlightOrigin, colorHighlight_);
    // The main text is drawn last so it lies over both copies.
    pass(t.main, t.mainOrigin, font_.color);
}

void TKBaseLabel::PrintObject(platform::ReportCanvas& canvas, double X, double Y)
{
    // The layout is rebuilt for each print after the print caption is refreshed, whatever the
    // dirty flag says.
    refreshPrintCaption(canvas);
    layoutDirty_ = true;
    CalcTextLayout();
    if (!transparent_) {
        // The background is filled without an outline; its far corner sits at width - 1 and height
        // - 1.
        canvas.setPen(Qt::black, platform::PenStyle::Clear, platform::PenWidth::devicePixels(0));
        canvas.setBrush(toQColor(backColor_), platform::BrushStyle::Solid);
        canvas.rectangle(inches(X, left()), inches(Y, top()), inches(X, left() + width() - 1),
                         inches(Y, top() + height() - 1));
    }
    platform::ReportFont font;
    font.name = font_.name;
    font.size = font_.size();
    font.bold = font_.bold;
    font.italic = font_.italic;
    font.underline = font_.underline;
    font.color = toQColor(font_.color);
    font.rotation = angle_;
    canvas.setFont(font);
    canvas.setBrushStyle(platform::BrushStyle::Clear);

    auto pass = [&](const PixelBox& box, QPoint origin, TColor color) {
        canvas.setFontColor(toQColor(color));
        // The clip maps a pixel box to inches from the origin X, Y, widened by kPrintClipMargin on
        // the left and top.
        const QRectF clip(QPointF(inches(X, left() + box.left) - kPrintClipMargin,
                                  inches(Y, top() + box.top) - kPrintClipMargin),
                          QPointF(inches(X, left() + box.right), inches(Y, top() + box.bottom)));
        canvas.textRect(clip, inches(X, left() + origin.x()), inches(Y, top() + origin.y()), caption_);
    };
    const TextLayout& t = layout_;
    // On paper a copy is printed only with a positive depth and a direction; the screen compares
    // boxes instead.
    if (depthShadow_ > 0 && directionShadow_ != TShadowDirection::sdNone)
        pass(t.shadow, t.shadowOrigin, colorShadow_);
    if (depthHighlight_ > 0 && directionHighlight_ != THighlightDirection::hdNone)
        pass(t.highlight, t.highlightOrigin, colorHighlight_);
    pass(t.main, t.mainOrigin, font_.color);
    // Resets the rotation for whatever prints next on the canvas.
    canvas.setFontRotation(0);
}

// ---- Menu ----

void TKBaseLabel::EditFont()
{
    ObjectDialogs* dialogs = this->dialogs();
    if (!dialogs)
        return;
    if (const std::optional<LayoutFont> chosen = dialogs->chooseFont(font_)) {
        setFont(*chosen);
        layoutDirty_ = true;
        // afterFontEdited runs only when a font was chosen.
        afterFontEdited();
    }
}

void TKBaseLabel::buildMenu(MenuItem& menu)
{
    TKGraphicControl::buildMenu(menu);
    menu.addSeparator();
    // The Font and Alignment entries appear only where offersFontAndAlignment allows.
    if (offersFontAndAlignment())
        menu.add(QStringLiteral("Font"), [this] { EditFont(); });
    menu.add(QStringLiteral("3D Effects"), [this] {
        ObjectDialogs* dialogs = this->dialogs();
        if (!dialogs)
            return;
        // The dialog gets the current effects, font and caption; the result goes through
        // setEffects and is reported with one Changed.
        if (const std::optional<Effects3D> chosen = dialogs->edit3DEffects(effects(), font_, caption_)) {
            setEffects(*chosen);
            Changed();
        }
    });
    if (offersFontAndAlignment()) {
        MenuItem& alignment = menu.addSubmenu(QStringLiteral("Alignment"));
        for (int i = 0; i < 3; ++i) {
            const TAlignment value = kAlignmentValues[i];
            alignment.addCheck(QString::fromLatin1(kAlignmentItems[i]), [this, value] {
                setAlignment(value);
                Changed();
            });
        }
    }
    menu.add(QStringLiteral("Background Color"), [this] {
        ObjectDialogs* dialogs = this->dialogs();
        if (!dialogs)
            return;
        if (const std::optional<TColor> chosen = dialogs->chooseColor(backColor_)) {
            setBackColor(*chosen);
            // Picking a colour also makes the background opaque, so the colour shows.
            setTransparent(false);
        }
    });
    menu.addCheck(QStringLiteral("Transparent"), [this] {
        setTransparent(!transparent_);
        // The check mark is updated at once rather than waiting for UpdateMenuChecks.
        if (MenuItem* item = this->menu().find(u"Transparent"))
            item->checked = transparent_;
    });
}

void TKBaseLabel::UpdateMenuChecks()
{
    for (int i = 0; i < 3; ++i) {
        // Items are found by path, such as Alignment/Center; only the current alignment is
        // checked.
        if (MenuItem* item = menu().find(QStringLiteral("Alignment/%1").arg(QLatin1String(kAlignmentItems[i]))))
            item->checked = alignment_ == kAlignmentValues[i];
    }
    if (MenuItem* item = menu().find(u"Transparent"))
        item->checked = transparent_;
}

// Not called by buildMenu here; it adds a Rotation submenu of the four angles setAngle accepts.
void TKBaseLabel::addRotationMenu(MenuItem& menu)
{
    menu.addSeparator();
    MenuItem& rotation = menu.addSubmenu(QStringLiteral("Rotation"));
    const std::pair<const char*, int> angles[] = {
        {"No Rotation", 0}, {"90 Degrees", 90}, {"180 Degrees", 180}, {"270 Degrees", 270}};
    for (const auto& [caption, value] : angles)
        rotation.add(QString::fromLatin1(caption), [this, value = value] { setAngle(value); });
}

}  // namespace layout
