/*
 * Implements the base layout object. Every change of position or size goes through setBounds,
 * which clamps the values and stores the rectangle. Unless the object is being read, setBounds
 * then runs BoundsChanged and repaint. BoundsChanged reports a rectangle only when it differs from
 * the one last reported, and passes it on to Changed and to the surface. Changed and repaint reach
 * the surface only when there is one, it is not printing and the object is not reading. The popup
 * menu is built by setUp, base items first and class items after, and its actions call back into
 * the object and its surface.
 */
#include "layout/KGraphc.h"

#include "layout/LayoutSurface.h"
#include "layout/PropertyRows.h"
#include "layout/TKLabelObjectFiler.h"

#include <algorithm>

namespace layout {

namespace {

// Far beyond any page (a 100-inch layout is 9,600 pixels), small enough that
// sums and zooms of positions and sizes stay inside int.
constexpr int kMaxCoordinate = 1 << 24;

// Clamps each coordinate to ±kMaxCoordinate, so 20,000,000 becomes 16,777,216 and -20,000,000
// becomes -16,777,216.
int bounded(int value)
{
    return std::clamp(value, -kMaxCoordinate, kMaxCoordinate);
}

}  // namespace

// The object starts at (0, 0) with no surface, so its name is registered with no owner until
// setSurface runs.
TKGraphicControl::TKGraphicControl(int width, int height) : bounds_(0, 0, width, height) {}

TKGraphicControl::~TKGraphicControl()
{
    // The name is only registered while the object is on a surface, so only then is there a name
    // to remove.
    if (surface_)
        surface_->owner().removeName(name_);
}

const PropertyTable& TKGraphicControl::properties() const
{
    using T = TKGraphicControl;
    // Built once, on the first call, and shared by every instance. Left and Top accept -32767 to
    // 32767; Width and Height accept 0 to 32767.
    static const PropertyTable table(nullptr, {
        rows::integer<T>("Tag", &T::tag, &T::setTag, 0),
        rows::integer<T>("Left", &T::left, &T::setLeft, std::nullopt, -32767, 32767),
        rows::integer<T>("Top", &T::top, &T::setTop, std::nullopt, -32767, 32767),
        rows::integer<T>("Width", &T::width, &T::setWidth, std::nullopt, 0, 32767),
        rows::integer<T>("Height", &T::height, &T::setHeight, std::nullopt, 0, 32767),
        rows::integer<T>("Cursor", &T::cursor, &T::setCursor, 0),
        rows::text<T>("Hint", &T::hint, &T::setHint, true),
        rows::boolean<T>("Locked", &T::locked, &T::setLocked, std::nullopt),
        rows::boolean<T>("Unselectable", &T::unselectable, &T::setUnselectable, std::nullopt),
    });
    return table;
}

void TKGraphicControl::setName(const QString& name)
{
    // An unchanged name returns at once, so the owner's names are not removed and added again.
    if (name == name_)
        return;
    // The old name is removed before the new one is added, so the owner holds only the current
    // name.
    if (surface_) {
        surface_->owner().removeName(name_);
        surface_->owner().addName(name);
    }
    name_ = name;
}

void TKGraphicControl::setSurface(LayoutSurface* surface)
{
    // The name is unregistered from the old surface's owner before the pointer moves, so it never
    // stays listed with two owners. A null surface leaves it registered nowhere.
    if (surface_)
        surface_->owner().removeName(name_);
    surface_ = surface;
    if (surface_)
        surface_->owner().addName(name_);
}

void TKGraphicControl::setBounds(int left, int top, int width, int height)
{
    // Each of the four values is clamped on its own before comparing.
    const QRect wanted(bounded(left), bounded(top), bounded(width), bounded(height));
    // Setting the same rectangle again returns before any notification, so it never marks the
    // layout changed.
    if (wanted == bounds_)
        return;
    bounds_ = wanted;
    // While reading, the rectangle is stored but neither BoundsChanged nor repaint runs.
    if (reading_)
        return;
    BoundsChanged();
    repaint();
}

void TKGraphicControl::setLocked(bool locked)
{
    if (locked == locked_)
        return;
    locked_ = locked;
    // Keeps the menu's check mark in step with the value, whoever sets it.
    if (lockedItem_)
        lockedItem_->checked = locked_;
}

void TKGraphicControl::setUnselectable(bool unselectable)
{
    unselectable_ = unselectable;
}

void TKGraphicControl::BoundsChanged()
{
    // The first call only seeds lastBounds_ with the current rectangle, so that call reports
    // nothing. Later calls report only a rectangle that differs from the last one reported.
    if (!hasLastBounds_) {
        lastBounds_ = bounds_;
        hasLastBounds_ = true;
    }
    if (bounds_ == lastBounds_)
        return;
    // Changed runs before lastBounds_ moves on. The surface hears of the new rectangle last.
    Changed();
    lastBounds_ = bounds_;
    if (surface_)
        surface_->objectBoundsChanged(*this);
}

void TKGraphicControl::Changed()
{
    if (surface_ && !surface_->printing() && !reading_)
        surface_->NotifyChanged();
}

void TKGraphicControl::SetScale(float newScale)
{
    // A zero or negative zoom would divide by zero or turn the layout over.
    if (!(newScale > 0.0f) || newScale == scale_)
        return;
    // The factor is relative to the current zoom. Going from 1.0 to 1.5 turns a left of 15 into
    // 22.5, rounded to even, which is 22; a width of 10 becomes 15.
    const float f = newScale / scale_;
    const double factor = static_cast<double>(f);
    setBounds(roundEven(left() * factor), roundEven(top() * factor), roundEven(width() * factor),
              roundEven(height() * factor));
    // scale_ changes only after the bounds, so setBounds sees the old scale while it runs.
    scale_ = newScale;
}

void TKGraphicControl::DrawSelectionMarks(QPainter& painter) const
{
    if (!surface_ || !surface_->isSelected(this))
        return;
    const QColor color = surface_->selectionColor();
    // The marks sit on a frame 2 pixels outside the object. An object at (10, 10) that is 20 × 10
    // gives l = 8, t = 8, r = 32, b = 22.
    const int l = left() - 2, t = top() - 2, r = left() + width() + 2, b = top() + height() + 2;
    auto mark = [&](int x1, int y1, int x2, int y2) { painter.fillRect(QRect(x1, y1, x2 - x1, y2 - y1), color); };
    // Four 5 × 5 squares, one in each corner, inside the enlarged frame.
    mark(l, t, l + 5, t + 5);
    mark(r - 5, t, r, t + 5);
    mark(r - 5, b - 5, r, b);
    mark(l, b - 5, l + 5, b);
    // The mid-edge marks are drawn only when exactly one object is selected.
    if (surface_->selection().size() != 1)
        return;
    // Half the frame width, truncated. With r − l = 24, tx = 12, so the top mark spans l + 10 to l
    // + 15.
    const int tx = truncate((r - l) * 0.5);
    const int uy = truncate((b - t) * 0.5);
    mark(l + tx - 2, t, l + tx + 3, t + 5);
    mark(l + tx - 2, b - 5, l + tx + 3, b);
    mark(l, t + uy - 2, l + 5, t + uy + 3);
    mark(r - 5, t + uy - 2, r, t + uy + 3);
}

void TKGraphicControl::paint(QPainter& painter)
{
    // beforePaint runs before the translation and clip are taken from the rectangle, so it can
    // still change that rectangle.
    beforePaint();
    painter.save();
    painter.translate(left(), top());
    painter.setClipRect(QRect(0, 0, width(), height()), Qt::IntersectClip);
    paintContent(painter);
    // The restore removes the translation and the clip, so the selection marks are drawn in
    // surface coordinates and may fall outside the object.
    painter.restore();
    afterPaint();
    DrawSelectionMarks(painter);
}

void TKGraphicControl::repaint()
{
    if (surface_ && !surface_->printing() && !reading_)
        surface_->repaintObject(*this);
}

ObjectDialogs* TKGraphicControl::dialogs() const
{
    return surface_ ? surface_->dialogs() : nullptr;
}

void TKGraphicControl::addLineThickness(MenuItem& menu, std::function<void(int)> setWidth)
{
    MenuItem& thickness = menu.addSubmenu(QStringLiteral("Line Thickness"));
    for (int width = 1; width <= 10; ++width) {
        // width and setWidth are captured by value, so each of the ten items keeps its own width
        // after the loop ends.
        thickness.addCheck(QStringLiteral("%1 Point").arg(width), [this, setWidth, width] {
            setWidth(width);
            Changed();
        });
    }
}

void TKGraphicControl::checkLineThickness(int width)
{
    for (int n = 1; n <= 10; ++n) {
        // The path joins the submenu caption and the item caption built by addLineThickness. On an
        // object without that submenu, find returns nothing and no item changes.
        if (MenuItem* item = menu_.find(QStringLiteral("Line Thickness/%1 Point").arg(n)))
            item->checked = n == width;
    }
}

bool TKGraphicControl::printing() const
{
    return surface_ && surface_->printing();
}

bool TKGraphicControl::displayDataValues() const
{
    return surface_ && surface_->DisplayDataValues();
}

// ---- Popup menu ----

void TKGraphicControl::setUp()
{
    // The menu and lockedItem_ are reset first, so a rebuild leaves no pointer into the old items.
    menu_.clear();
    lockedItem_ = nullptr;
    // Base items come first and class items after them.
    buildBaseMenu(menu_.root());
    buildMenu(menu_.root());
    // Check items hold pointers into the menu: it is built once and not changed.
    lockedItem_ = menu_.find(u"Locked");
    if (lockedItem_)
        lockedItem_->checked = locked_;
}

ObjectMenu& TKGraphicControl::popupMenu()
{
    // Check marks are refreshed each time the menu is handed out, so they show the current values.
    UpdateMenuChecks();
    return menu_;
}

void TKGraphicControl::buildMenu(MenuItem&) {}

void TKGraphicControl::buildBaseMenu(MenuItem& menu)
{
    // Each of these items calls Changed before acting on the surface.
    menu.add(QStringLiteral("Bring To Front"), [this] {
        Changed();
        if (surface_)
            surface_->bringToFront(this);
    });
    menu.add(QStringLiteral("Send To Back"), [this] {
        Changed();
        if (surface_) {
            surface_->sendToBack(this);
            surface_->clearSelection();
        }
    });
    // Changed runs first because, after cutObjects, this object may be gone.
    menu.add(QStringLiteral("Cut"), [this] {
        Changed();
        if (surface_)
            surface_->cutObjects(*this);  // may delete this object: nothing follows
    });
    // Copy does not alter the layout, so it does not call Changed.
    menu.add(QStringLiteral("Copy"), [this] {
        if (surface_)
            surface_->copyObjects(*this);
    });
    menu.add(QStringLiteral("Delete"), [this] {
        Changed();
        if (surface_)
            surface_->deleteObjects(*this);  // deletes this object: nothing follows
    });
    menu.add(QStringLiteral("Clone"), [this] { clone(); });
    menu.addSeparator();
    menu.addCheck(QStringLiteral("Locked"), [this] {
        setLocked(!locked_);
        Changed();
    });
    // This item only marks the object unselectable, never the reverse. An object that is already
    // unselectable is left alone. Otherwise it is also removed from the selection.
    menu.add(QStringLiteral("Unselectable"), [this] {
        if (unselectable_)
            return;
        setUnselectable(true);
        Changed();
        if (surface_)
            surface_->deselect(this);
    });
    menu.addSeparator();
    menu.add(QStringLiteral("Center Vertically"), [this] {
        if (!surface_)
            return;
        // With a surface height of 100 and an object height of 15, the new top is 50 − 7 = 43.
        setTop(surface_->height() / 2 - height() / 2);
        Changed();
    });
    menu.add(QStringLiteral("Center Horizontally"), [this] {
        if (!surface_)
            return;
        setLeft(surface_->width() / 2 - width() / 2);
        Changed();
    });
}

void TKGraphicControl::clone()
{
    if (!surface_)
        return;
    LayoutSurface& surface = *surface_;
    // The copy is made through the layout filer onto the same surface; this function then looks
    // for it on the surface.
    TKLabelObjectFiler().CloneObject(*this, surface);
    // The clone is the topmost object of this class.
    TKGraphicControl* copy = nullptr;
    for (int i = surface.count() - 1; i >= 0 && !copy; --i) {
        if (surface.object(i)->className() == className() && surface.object(i) != this)
            copy = surface.object(i);
    }
    // If no other object of this class is found, nothing more happens.
    if (!copy)
        return;
    // The copy lands 25 pixels lower and is brought to the front. The selection moves from the
    // original to the copy only if the original was selected.
    copy->setTop(top() + 25);
    surface.bringToFront(copy);
    surface.RefreshData();
    if (surface.isSelected(this)) {
        surface.deselect(this);
        surface.select(copy);
    }
    // Tells the surface that objects were added; the panel's model answers by hooking its objects.
    surface.objectsAdded();
    Changed();
}

}  // namespace layout
