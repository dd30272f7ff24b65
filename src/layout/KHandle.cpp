/*
 * Keeps the frame of a surface's selection in step with the selected objects that the
 * LayoutSurface holds. Adding an object grows the frame by that object's enlarged rectangle.
 * Removing or clearing objects rebuilds the frame from what remains through selectionReduced, and
 * Refit rebuilds it from the objects' current rectangles. setBounds turns a new frame into the
 * same offsets and size changes for each unlocked selected object. hitZone and draggedBounds are
 * plain geometry for a mouse drag in handle coordinates, snapped to the steps kept by setGridX,
 * setGridY and setSnapToGrid.
 */
#include "layout/KHandle.h"

#include "layout/KGraphc.h"
#include "layout/LayoutSurface.h"
#include "platform/system/Clock.h"

#include <algorithm>
#include <cstdlib>

namespace layout {

void TKHandle::AddToSelection(TKGraphicControl* object)
{
    // A null or unselectable object is ignored, and the press time is left as it was.
    if (!object || object->unselectable())
        return;
    // The press time is recorded even for an object that is already selected; the panel's move
    // handler uses it to start a drag.
    pressTime = platform::Clock::tickCount();
    if (surface_.isSelected(object))
        return;
    const QRect frame = frameOf(object->bounds());
    // The first object replaces the idle 24 × 24 frame instead of joining it. An object at (10,
    // 10) that is 20 × 10 gives a frame at (8, 8) that is 25 × 15.
    bounds_ = count() == 0 ? frame : bounds_.united(frame);
    surface_.select(object);
    zone = 0;
}

void TKHandle::RemoveFromSelection(TKGraphicControl* object)
{
    surface_.deselect(object);  // selectionReduced() follows
}

void TKHandle::ClearSelection()
{
    surface_.clearSelection();
    // Resets the frame from what is left, which after clearing is the idle state.
    selectionReduced();
}

void TKHandle::selectionReduced()
{
    // With nothing selected, the lock, the frame, the outline and the drag and nudge state all
    // return to their starting values.
    if (count() == 0) {
        locked_ = false;
        bounds_ = QRect(0, 0, 24, 24);
        outline = QRect();
        dragging = false;
        nudging = false;
        return;
    }
    QRect frame;
    for (TKGraphicControl* object : surface_.selection())
        frame = frame.isNull() ? frameOf(object->bounds()) : frame.united(frameOf(object->bounds()));
    bounds_ = frame;
}

int TKHandle::IndexOf(const TKGraphicControl* object) const
{
    const auto& selection = surface_.selection();
    const auto found = std::find(selection.begin(), selection.end(), object);
    // Returns the position in selection order, or -1 when the object is not selected.
    return found == selection.end() ? -1 : static_cast<int>(found - selection.begin());
}

int TKHandle::count() const
{
    return static_cast<int>(surface_.selection().size());
}

TKGraphicControl* TKHandle::at(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return surface_.selection()[static_cast<std::size_t>(index)];
}

void TKHandle::BringSelectionToFront()
{
    // A locked frame does not reorder objects.
    if (locked_)
        return;
    for (TKGraphicControl* object : surface_.selection())
        surface_.bringToFront(object);
}

void TKHandle::SendSelectionToBack()
{
    if (locked_)
        return;
    for (TKGraphicControl* object : surface_.selection())
        surface_.sendToBack(object);
}

void TKHandle::Refit()
{
    if (count() == 0)
        return;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool first = true;
    for (TKGraphicControl* object : surface_.selection()) {
        const int r = object->left() + object->width();
        const int b = object->top() + object->height();
        left = first ? object->left() : std::min(left, object->left());
        top = first ? object->top() : std::min(top, object->top());
        right = first ? r : std::max(right, r);
        bottom = first ? b : std::max(bottom, b);
        first = false;
    }
    // An object at (10, 10) that is 20 × 10 gives right = 30 and bottom = 20, so the frame is (8,
    // 8, 26, 16). That is one pixel more each way than the 25 × 15 from frameOf.
    bounds_ = QRect(left - 2, top - 2, right - left + 6, bottom - top + 6);
}

void TKHandle::setBounds(const QRect& bounds)
{
    // The differences between the new frame and the old one. Going from (8, 8, 25, 15) to (18, 8,
    // 35, 15) moves each unlocked object 10 pixels right and makes it 10 pixels wider.
    const int dx = bounds.left() - bounds_.left();
    const int dy = bounds.top() - bounds_.top();
    const int dw = bounds.width() - bounds_.width();
    const int dh = bounds.height() - bounds_.height();
    // A copy: an object's bounds change may make the surface act on the selection.
    const std::vector<TKGraphicControl*> selection = surface_.selection();
    for (TKGraphicControl* object : selection) {
        if (object->locked())
            continue;
        // Locked objects are skipped, but the frame still takes the new bounds below.
        object->setBounds(object->left() + dx, object->top() + dy, std::max(1, object->width() + dw),
                          std::max(1, object->height() + dh));
    }
    bounds_ = bounds;
}

void TKHandle::setGridX(int step)
{
    // The step is kept between 1 and 32, so 40 becomes 32. It is also remembered for the next time
    // snapping is turned on.
    step = std::clamp(step, 1, 32);
    if (step != rememberedX_)
        rememberedX_ = step;
    gridX_ = step;
}

void TKHandle::setGridY(int step)
{
    step = std::clamp(step, 1, 32);
    if (step != rememberedY_)
        rememberedY_ = step;
    gridY_ = step;
}

void TKHandle::setSnapToGrid(bool on)
{
    // A step of 1 makes snap return the value unchanged. Turning snapping on restores the
    // remembered steps, which start at 8.
    gridX_ = on ? rememberedX_ : 1;
    gridY_ = on ? rememberedY_ : 1;
}

int TKHandle::hitZone(QPoint point, int width, int height)
{
    // A corner matches within 7 pixels on both axes. A mid-edge mark matches within 5 pixels along
    // its edge and 7 across it.
    const auto near = [](int a, int b, int tolerance) { return std::abs(a - b) < tolerance; };
    const int x = point.x(), y = point.y();
    int zone = 0;
    // On a 10 × 10 frame, the point (3, 3) first gets zone 1, then 5 from the top-middle test, and
    // ends as 6 from the left-middle test.
    if (near(x, 0, 8) && near(y, 0, 8))
        zone = 1;
    if (near(x, width, 8) && near(y, height, 8))
        zone = 4;
    if (near(x, width, 8) && near(y, 0, 8))
        zone = 2;
    if (near(x, 0, 8) && near(y, height, 8))
        zone = 3;
    if (near(x, width / 2, 6) && near(y, 0, 8))
        zone = 5;
    if (near(x, width / 2, 6) && near(y, height, 8))
        zone = 7;
    if (near(y, height / 2, 6) && near(x, 0, 8))
        zone = 6;
    if (near(y, height / 2, 6) && near(x, width, 8))
        zone = 8;
    return zone;
}

QRect TKHandle::draggedBounds(int dragZone, QPoint pointer, QPoint origin) const
{
    const int L = bounds_.left(), T = bounds_.top(), W = bounds_.width(), H = bounds_.height();
    const int X = pointer.x(), Y = pointer.y(), Ox = origin.x(), Oy = origin.y();
    // The edges the frame would have if moved by the pointer's offset, snapped toward zero. With L
    // = 8, origin x = 5, pointer x = 17 and a step of 1, movedLeft is 20; with a step of 8 it is
    // 16.
    const int movedLeft = snap(X + L - Ox, gridX_);
    const int movedTop = snap(Y + T - Oy, gridY_);
    const int draggedWidth = snap(X + W - Ox, gridX_) - 1;
    const int draggedHeight = snap(Y + H - Oy, gridY_) - 1;
    int left = L, top = T, width = W, height = H;
    // Zone 0 (move) and the zones on the left or top edge take the moved edge.
    const bool movesLeft = dragZone == 0 || dragZone == 1 || dragZone == 3 || dragZone == 6;
    const bool movesTop = dragZone == 0 || dragZone == 1 || dragZone == 2 || dragZone == 5;
    if (movesLeft)
        left = movedLeft;
    if (movesTop)
        top = movedTop;
    if (dragZone != 0) {
        // When the left or top edge moves, the opposite edge stays where it was. With L = 8, W =
        // 25 and a new left of 20, the width becomes 13.
        if (movesLeft)
            width = W + L - left;
        if (movesTop)
            height = H + T - top;
        // Zones on the right or bottom edge take the size from the pointer's offset, less one.
        if (dragZone == 2 || dragZone == 4 || dragZone == 8)
            width = draggedWidth;
        if (dragZone == 3 || dragZone == 4 || dragZone == 7)
            height = draggedHeight;
    }
    // Any width or height of 4 or less becomes 5.
    if (width <= 4)
        width = 5;
    if (height <= 4)
        height = 5;
    return QRect(left, top, width, height);
}

}  // namespace layout
