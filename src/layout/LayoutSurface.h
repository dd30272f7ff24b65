#pragma once
// LayoutSurface: the surface layout objects live on, as a model with no
// widget — the ordered list of objects (z-order: first is the bottom, and the
// order they are stored in), the selection, the zoom, the flags that steer
// what objects show (DisplayDataValues, Printing), the current record's table
// (DataSet), and the surface's part of the objects' popup menus. Printing
// uses it as the invisible surface a stored layout is loaded onto; the
// design surface's widget is built on it and overrides the notification
// hooks to repaint and tell its window.
//
// Ownership: the surface owns its objects; the ComponentOwner (the window)
// and the DataTable are not owned and must outlive the surface. One thread.
#include "layout/ComponentOwner.h"
#include "layout/KGraphc.h"

#include <QColor>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class DataTable;
class ReportCanvas;
}

namespace layout {

class ObjectDialogs;

class LayoutSurface {
public:
    // With no owner the surface is its own (a print surface).
    explicit LayoutSurface(ComponentOwner* owner = nullptr);
    virtual ~LayoutSurface();
    LayoutSurface(const LayoutSurface&) = delete;
    LayoutSurface& operator=(const LayoutSurface&) = delete;

    ComponentOwner& owner() { return *owner_; }

    // ---- Objects, bottom first ----
    int count() const { return static_cast<int>(objects_.size()); }
    TKGraphicControl* object(int index) const { return objects_[static_cast<std::size_t>(index)].get(); }
    int indexOf(const TKGraphicControl* object) const;
    // Puts the object on top, gives it this surface and its scale (without
    // rescaling), and registers its name with the owner.
    TKGraphicControl* add(std::unique_ptr<TKGraphicControl> object);
    // Takes the object off the surface (and out of the selection).
    std::unique_ptr<TKGraphicControl> take(TKGraphicControl* object);
    void remove(TKGraphicControl* object) { take(object); }
    // Removes every object.
    void ClearObjects();
    void bringToFront(TKGraphicControl* object);
    void sendToBack(TKGraphicControl* object);

    // ---- Size, zoom and flags ----
    int width() const { return width_; }
    int height() const { return height_; }
    void setSize(int width, int height);
    float scale() const { return scale_; }
    // Zooms every object (SetScale). Ignored for zero or below.
    void setScale(float scale);
    bool zooming() const { return zooming_; }
    bool printing() const { return printing_; }
    void setPrinting(bool printing) { printing_ = printing; }
    bool DisplayDataValues() const { return displayDataValues_; }
    void setDisplayDataValues(bool values) { displayDataValues_ = values; }
    platform::DataTable* DataSet() const { return dataSet_; }
    void setDataSet(platform::DataTable* table) { dataSet_ = table; }
    ObjectDialogs* dialogs() const { return dialogs_; }
    void setDialogs(ObjectDialogs* dialogs) { dialogs_ = dialogs; }

    // ---- Selection ----
    const std::vector<TKGraphicControl*>& selection() const { return selection_; }
    bool isSelected(const TKGraphicControl* object) const;
    void select(TKGraphicControl* object);
    void deselect(TKGraphicControl* object);
    void clearSelection();
    // The fill of the selection marks: black for one object, grey for several.
    QColor selectionColor() const { return selection_.size() == 1 ? QColor(Qt::black) : QColor(0x80, 0x80, 0x80); }

    // ---- Record data, printing, files ----
    // DisplayData on every object.
    void RefreshData();
    // PrintObject on every object, bottom first, at the origin (X, Y) inches.
    void PrintObjects(platform::ReportCanvas& canvas, double X, double Y);
    // Paints every object (surface coordinates).
    void paint(QPainter& painter);
    // Writes the layout at zoom 100 %, without record values, then shows
    // them and the zoom again. Throws on failure (nothing is lost: the file
    // is replaced only when written whole).
    void SaveObjectsToFile(const QString& path);
    // Loads the layout stored in `path` on top of the objects there are (a
    // missing file loads nothing), gives every object the surface's scale
    // and refreshes the data. Throws StreamError when the file is damaged;
    // then nothing is added.
    void LoadObjectsFromFile(const QString& path);

    // ---- Notifications (the widget overrides them) ----
    // An object changed: the window's change event, unless printing or zooming.
    virtual void NotifyChanged();
    // An object wants to be repainted.
    virtual void repaintObject(TKGraphicControl&) {}
    // An object's bounds changed (the selection frame is fitted again later).
    virtual void objectBoundsChanged(TKGraphicControl&) {}
    // Objects left the selection (deselected, taken off, or all cleared).
    virtual void selectionReduced() {}
    // Called by NotifyChanged.
    void setChangeListener(std::function<void()> listener) { changeListener_ = std::move(listener); }

    // ---- The surface's part of the objects' menus ----
    // "Cut", "Copy", "Delete": the selection when `object` is part of it,
    // else the object alone. Copy writes the design clipboard file.
    virtual void cutObjects(TKGraphicControl& object);
    virtual void copyObjects(TKGraphicControl& object);
    virtual void deleteObjects(TKGraphicControl& object);
    // After a clone was added: the surface hooks the new objects and gives
    // them its scale.
    virtual void objectsAdded() {}
    // The design clipboard file: ProgramDir + "Clipbrd.tmp".
    static QString clipboardPath();

private:
    std::vector<TKGraphicControl*> objectsToActOn(TKGraphicControl& object) const;

    std::unique_ptr<ComponentOwner> ownOwner_;
    ComponentOwner* owner_;
    std::vector<std::unique_ptr<TKGraphicControl>> objects_;
    std::vector<TKGraphicControl*> selection_;
    int width_ = 0;
    int height_ = 0;
    float scale_ = 1.0f;
    bool zooming_ = false;
    bool printing_ = false;
    bool displayDataValues_ = true;
    platform::DataTable* dataSet_ = nullptr;
    ObjectDialogs* dialogs_ = nullptr;
    std::function<void()> changeListener_;
};

}  // namespace layout
