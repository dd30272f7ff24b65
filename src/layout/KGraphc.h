#pragma once
// TKGraphicControl: the base of every layout object — a rectangle on a
// design surface (LayoutSurface) that paints itself at any zoom, takes its
// data from the surface's current record and prints itself on the report
// canvas in inches. Objects are plain objects painted by their surface, not
// widgets.
//
// Geometry (Left, Top, Width, Height) is integer pixels at LayoutPpi, already
// scaled by SetScale when the surface zooms; Scale is the zoom (1.0 at
// creation, never stored). Every change of position or size goes through
// setBounds() in one step and runs BoundsChanged, except while the object
// is being read from a stream (reading()), when notifications, bounds checks
// and the swaps of the angle setter are skipped.
//
// The virtual operations, in their slot order: BoundsChanged,
// UpdateMenuChecks, ApplyFont, DisplayData, ClearData, AdvanceCounter,
// ResetCounter, PrintObject. paint() draws the object onto the surface's
// painter (surface coordinates), clipped to its rectangle, and ends with
// DrawSelectionMarks.
//
// Ownership: the surface owns its objects (LayoutSurface::add); the object
// keeps a pointer to its surface (null while it is on none) and registers its
// name with the surface's owner. Each object owns its popup menu (built once
// by setUp()), fonts, pens, brushes, pictures and lines.
#include "layout/LayoutTypes.h"
#include "layout/ObjectMenu.h"

#include <QPainter>
#include <QRect>
#include <QString>

#include <functional>

namespace platform {
class ReportCanvas;
}

namespace layout {

class LayoutSurface;
class ObjectDialogs;
class PropertyTable;

class TKGraphicControl {
public:
    TKGraphicControl(int width, int height);
    virtual ~TKGraphicControl();
    TKGraphicControl(const TKGraphicControl&) = delete;
    TKGraphicControl& operator=(const TKGraphicControl&) = delete;

    // The class name as stored ("TKPLabel").
    virtual QByteArray className() const = 0;
    // The stored properties of the class, in stored order.
    virtual const PropertyTable& properties() const;

    // ---- Name ----
    const QString& name() const { return name_; }
    void setName(const QString& name);

    // ---- Stored properties every object has ----
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int left() const { return bounds_.left(); }
    int top() const { return bounds_.top(); }
    int width() const { return bounds_.width(); }
    int height() const { return bounds_.height(); }
    void setLeft(int left) { setBounds(left, top(), width(), height()); }
    void setTop(int top) { setBounds(left(), top, width(), height()); }
    void setWidth(int width) { setBounds(left(), top(), width, height()); }
    void setHeight(int height) { setBounds(left(), top(), width(), height); }
    QRect bounds() const { return bounds_; }
    // Changes position and size in one step, then BoundsChanged (unless
    // reading).
    void setBounds(int left, int top, int width, int height);
    int cursor() const { return cursor_; }
    void setCursor(int cursor) { cursor_ = cursor; }
    QString hint() const { return hint_; }
    void setHint(const QString& hint) { hint_ = hint; }
    bool locked() const { return locked_; }
    void setLocked(bool locked);
    bool unselectable() const { return unselectable_; }
    void setUnselectable(bool unselectable);

    // ---- Runtime state ----
    float scale() const { return scale_; }
    LayoutSurface* surface() const { return surface_; }
    // Set by LayoutSurface::add and take.
    void setSurface(LayoutSurface* surface);
    // True while the object is being read from a stream.
    bool reading() const { return reading_; }
    void setReading(bool reading) { reading_ = reading; }
    // Takes the surface's scale without rescaling (an object created,
    // pasted or loaded while the surface is zoomed).
    void takeScale(float scale) { if (scale > 0) scale_ = scale; }
    // Called before the object's properties are read from a stream: values
    // that a missing record must leave empty are emptied here.
    virtual void prepareForReading() {}

    // ---- Virtual operations, in slot order ----
    virtual void BoundsChanged();
    virtual void UpdateMenuChecks() {}
    virtual void ApplyFont(const LayoutFont&) {}
    virtual void DisplayData() {}
    virtual void ClearData() {}
    virtual void AdvanceCounter() {}
    virtual void ResetCounter() {}
    // Prints the object with its layout origin at (X, Y) inches.
    virtual void PrintObject(platform::ReportCanvas& canvas, double X, double Y) = 0;

    // ---- Other operations ----
    // Tells the surface of a change, unless it is printing or this object is
    // being read.
    void Changed();
    // The zoom: rescales position and size in one step (ties to even).
    // Ignored for a scale of zero or below, or the current one.
    void SetScale(float newScale);
    // Draws the selection marks of a selected object onto the surface's
    // painter (surface coordinates).
    void DrawSelectionMarks(QPainter& painter) const;

    // Paints the object onto the surface's painter (surface coordinates).
    void paint(QPainter& painter);

    // ---- Popup menu ----
    // Builds the popup menu; called once when the object is set up (by a
    // drawing tool or after being read from a stream).
    void setUp();
    ObjectMenu& menu() { return menu_; }
    // Updates the check marks and gives the menu, as it is shown.
    ObjectMenu& popupMenu();

protected:
    // Settles what a paint needs before the object's rectangle is fixed for
    // it: a text layout, a caption, an automatic size.
    virtual void beforePaint() {}
    // Paints the object in its own coordinates, clipped to (0, 0, W, H).
    virtual void paintContent(QPainter& painter) = 0;
    // Runs after the paint (a counter's BoundsChanged).
    virtual void afterPaint() {}
    // Appends the class's items to the menu (the base items are there).
    virtual void buildMenu(MenuItem& menu);

    // The surface's dialogs; null when the object is on no surface or the
    // surface shows none (a print surface).
    ObjectDialogs* dialogs() const;
    // "Line Thickness" with its ten widths (lines and shapes): `setWidth`
    // runs with the chosen one; checkLineThickness marks the current one.
    void addLineThickness(MenuItem& menu, std::function<void(int)> setWidth);
    void checkLineThickness(int width);

    // Asks the surface to repaint the object, unless it is printing.
    void repaint();
    bool printing() const;
    bool displayDataValues() const;
    // (X + p ÷ LayoutPpi): a pixel offset from an origin in inches.
    static double inches(double origin, double pixels) { return origin + pixels / LayoutPpi; }

private:
    void buildBaseMenu(MenuItem& menu);
    // "Clone": a copy through the layout stream, 25 pixels lower, on top.
    void clone();

    QString name_;
    int tag_ = 0;
    QRect bounds_;
    int cursor_ = 0;
    QString hint_;
    bool locked_ = false;
    bool unselectable_ = false;

    float scale_ = 1.0f;
    QRect lastBounds_;
    bool hasLastBounds_ = false;  // false until the first bounds change
    LayoutSurface* surface_ = nullptr;
    bool reading_ = false;
    ObjectMenu menu_;
    MenuItem* lockedItem_ = nullptr;
};

}  // namespace layout
