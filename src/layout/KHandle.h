#pragma once
// TKHandle: the selection of a design surface and the frame drawn around it.
// The selected objects themselves are kept by the LayoutSurface in the order
// they were selected; the handle keeps the frame's bounds, the snap steps,
// the lock, and the state of a mouse drag or a keyboard nudge. Setting the
// frame's bounds moves or resizes the selected objects by the same amounts.
//
// Frame geometry: after selecting, the union of the objects' rectangles
// enlarged by 2 pixels left and top and 3 right and bottom; after refit()
// (an object's bounds changed) one pixel more to the right and bottom.
// A handle with nothing selected is 24 x 24 at the surface's top-left corner.
#include <QPoint>
#include <QRect>

namespace layout {

class LayoutSurface;
class TKGraphicControl;

class TKHandle {
public:
    explicit TKHandle(LayoutSurface& surface) : surface_(surface) {}

    // ---- Selection ----
    void AddToSelection(TKGraphicControl* object);
    void RemoveFromSelection(TKGraphicControl* object);
    void ClearSelection();
    int IndexOf(const TKGraphicControl* object) const;
    int count() const;
    TKGraphicControl* at(int index) const;
    bool visible() const { return count() > 0; }
    void BringSelectionToFront();
    void SendSelectionToBack();
    // The frame over the selection, one pixel wider and taller than after
    // selecting.
    void Refit();
    // Called when objects left the selection some other way.
    void selectionReduced();

    // ---- Frame ----
    QRect bounds() const { return bounds_; }
    // Moves and resizes every selected object that is not locked by the
    // change of the frame, then takes the new frame. No object becomes
    // narrower or lower than one pixel.
    void setBounds(const QRect& bounds);

    // ---- Lock and snap ----
    bool Locked() const { return locked_; }
    void setLocked(bool locked) { locked_ = locked; }
    int GridX() const { return gridX_; }
    int GridY() const { return gridY_; }
    void setGridX(int step);
    void setGridY(int step);
    bool SnapToGrid() const { return gridX_ > 1 || gridY_ > 1; }
    void setSnapToGrid(bool on);

    // ---- Geometry of a drag (handle coordinates) ----
    // The resize zone under `point` of a frame of `size`: 0 move, 1 top-left,
    // 2 top-right, 3 bottom-left, 4 bottom-right, 5 top, 6 left, 7 bottom,
    // 8 right. Later tests win over earlier ones.
    static int hitZone(QPoint point, int width, int height);
    // Snaps toward zero: step × (value div step).
    static int snap(int value, int step) { return step * (value / step); }
    // The frame a drag from `origin` to `pointer` in `zone` gives.
    QRect draggedBounds(int zone, QPoint pointer, QPoint origin) const;

    // ---- Mouse and keyboard state ----
    qint64 pressTime = 0;  // of the last press (Clock::tickCount), 0: none
    QPoint dragOrigin;
    bool dragging = false;
    int zone = 0;
    bool doubleClicked = false;
    bool nudging = false;
    QRect nudgeBox;  // left, top, right, bottom as the nudge counts them (inclusive)
    QRect outline;   // the drag outline shown, empty when none

private:
    static QRect frameOf(const QRect& object) { return object.adjusted(-2, -2, 3, 3); }

    LayoutSurface& surface_;
    QRect bounds_{0, 0, 24, 24};
    bool locked_ = false;
    int gridX_ = 1;
    int gridY_ = 1;
    int rememberedX_ = 8;
    int rememberedY_ = 8;
};

}  // namespace layout
