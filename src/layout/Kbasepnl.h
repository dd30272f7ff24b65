#pragma once
// TKBasePanel: the design surface widget every layout designer is built
// around. It shows a LayoutSurface (the objects, in z-order, and the
// selection) and lets the user draw, select, move, resize, nudge, cut, copy,
// paste, restack, align, lock and zoom them with the mouse and the keyboard.
// TKDataPanel (Kdatapnl.h) adds the current record, TKLabelPanel (Klpanel.h)
// the drawing tools.
//
// Painting goes to an off-screen image of the surface's size: white, the
// background pictures and the grid clipped to the surface's shape, the
// outline, the objects, and the outlines of a rubber band, a drag or a nudge.
// renderTo() paints the same image without a screen.
//
// The selection frame (TKHandle) is not a widget: presses inside it go to
// the handle, other presses to the object under the pointer or the surface.
// Times (a quick click, the start of a drag, the paste guard) come from
// platform::Clock, so tests script them.
//
// Popup menus are ObjectMenu models; the menu presenter shows them (a QMenu
// by default; tests record them instead). Failures of menu commands and keys
// are shown in the error box and never leave an event handler.
#include "layout/KHandle.h"
#include "layout/LayoutSurface.h"
#include "layout/ObjectMenu.h"
#include "layout/SurfaceHistory.h"
#include "platform/picture/Picture.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

namespace layout {

enum class TLabelShapeType { lsRectangle, lsRoundRect, lsEllipse };
enum class TGridSize { gs4x4, gs8x8 };

class TKBasePanel : public QWidget {
    Q_OBJECT

public:
    // `owner` names the objects (a report designer shares one among its
    // panels); null: the panel names its own.
    explicit TKBasePanel(ComponentOwner* owner = nullptr, QWidget* parent = nullptr);
    ~TKBasePanel() override;

    LayoutSurface& surface() { return *surface_; }
    const LayoutSurface& surface() const { return *surface_; }
    TKHandle& handle() { return handle_; }

    // ---- Size and zoom ----
    // The surface's size in pixels at the current zoom (the widget's too).
    void setSurfaceSize(int width, int height);
    float Scale() const { return surface_->scale(); }
    // Zooms the surface and its objects; zero or below is ignored. Silent:
    // no LabelChangedEvent.
    void SetScale(float scale);

    // ---- Look ----
    bool Pointing() const { return pointing_; }
    void setPointing(bool pointing);
    bool DrawOutline() const { return drawOutline_; }
    void setDrawOutline(bool on);
    const platform::Picture& Picture() const { return picture_; }
    void setPicture(const platform::Picture& picture);
    const platform::Picture& ColorPicture() const { return colorPicture_; }
    void setColorPicture(const platform::Picture& picture);
    TLabelShapeType Shape() const { return shape_; }
    void SetShape(TLabelShapeType shape);
    TGridSize GridSize() const { return gridSize_; }
    void SetGridSize(TGridSize size);
    bool ShowGrid() const { return showGrid_; }
    void SetShowGrid(bool on);
    bool SnapToGrid() const { return snapToGrid_; }
    void SetSnapToGrid(bool on);
    bool Printing() const { return surface_->printing(); }
    void setPrinting(bool printing) { surface_->setPrinting(printing); }
    // The font new text objects get and the bulk "Font" command starts from.
    const LayoutFont& layoutFont() const { return font_; }
    void setLayoutFont(const LayoutFont& font) { font_ = font; }

    // ---- Objects ----
    // Creates an object with the active tool in `rect` (nothing here).
    virtual void CreateObject(const QRect& rect);
    // Puts a new object on the surface at `rect` (at least 10 x 15), named
    // "Special<n>", at the surface's zoom; NotifyChanged.
    TKGraphicControl* AddObject(std::unique_ptr<TKGraphicControl> object, const QRect& rect);
    QString UniqueObjectName() const;
    void ClearObjects();
    virtual void RefreshData();
    void KeepObjectsInside();
    void RemoveStrayObjects();
    void SaveObjectsToFile(const QString& path);
    // Throws StreamError when the file is damaged (nothing is added then).
    void LoadObjectsFromFile(const QString& path);
    void NotifyChanged();

    // ---- Selection and commands ----
    void ObjectMouseDown(TKGraphicControl* object, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                         QPoint point);
    void selectAll();
    void selectByRect(const QRect& band, bool toggle);
    // The clipboard commands. copy and cut throw when the clipboard file
    // cannot be written (cut then keeps the objects); paste throws when the
    // file is damaged (nothing is pasted then).
    void copySelection();
    void cutSelection();
    void deleteSelection();
    void paste();
    void bringSelectionToFront();
    void sendSelectionToBack();
    enum class Alignment { Left, Right, Tops, Bottoms };
    void align(Alignment alignment);
    void centerSelection(bool vertically);
    void lockAll(bool locked);
    void markAllUnselectable(bool unselectable);
    // The font dialog over the surface's font, applied to the selection.
    void fontForSelection();

    // ---- Undo ----
    // Every change of the layout can be undone and redone (Ctrl+Z, Ctrl+Y);
    // the designers put the stack's actions in their menus. Undo and redo
    // put new objects on the surface: pointers to the old ones are void.
    QUndoStack& undoStack() { return history_->stack(); }
    void undo();
    void redo();
    // The layout as it is now is where undoing stops (after loading, clearing).
    void resetUndo() { history_->reset(); }

    // ---- Menus ----
    // The surface menu with its items enabled for the present state.
    ObjectMenu& surfacePopupMenu();
    using MenuPresenter = std::function<void(ObjectMenu& menu, QPoint globalPos)>;
    void setMenuPresenter(MenuPresenter presenter) { presenter_ = std::move(presenter); }
    // Runs a menu item's action; a failure is shown in the error box.
    static void runMenuItem(ObjectMenu& menu, QStringView path);

    // Paints the whole surface as it shows on the screen.
    QImage renderTo() const;

    // The design clipboard file and the scratch file, both in ProgramDir.
    static QString clipboardPath() { return LayoutSurface::clipboardPath(); }
    static QString scratchPath();

Q_SIGNALS:
    void LabelChangedEvent(TKBasePanel* sender);
    // A tool created an object in `r`.
    void DroppedObjectEvent(const QRect& r);
    // A double click on the empty surface.
    void surfaceDoubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

    // Called after objects came onto the surface (pasted, loaded, cloned).
    virtual void hookObjects() {}

private:
    class Model;
    friend class Model;
    enum class Capture { None, Band, Handle };

    void paintSurface(QPainter& painter) const;
    void paintGrid(QPainter& painter, const QPainterPath& region) const;
    QPainterPath shapeRegion() const;
    TKGraphicControl* objectAt(QPoint point) const;
    void showMenu(ObjectMenu& menu, QPoint point);
    void showObjectMenu(TKGraphicControl& object, QPoint point);
    void buildSurfaceMenu();
    void scheduleRefit();
    void setShapeCursor(Qt::CursorShape shape);

    void surfacePress(Qt::MouseButton button, QPoint point);
    void surfaceMove(QPoint point);
    void surfaceRelease(QPoint point, Qt::KeyboardModifiers modifiers);
    void handlePress(QMouseEvent* event);
    void handleMove(QMouseEvent* event);
    void handleRelease(QMouseEvent* event);
    QPoint keptInside(QPoint handlePoint) const;
    void nudgeKey(int key, bool shift);
    void applyNudge();
    bool runCommand(const std::function<void()>& command);
    void selectionReduced();
    void layoutChanged();
    void layoutRestored();

    std::unique_ptr<LayoutSurface> surface_;  // a Model
    TKHandle handle_;
    std::unique_ptr<SurfaceHistory> history_;
    bool pointing_ = true;
    bool drawOutline_ = false;
    platform::Picture picture_;
    platform::Picture colorPicture_;
    TLabelShapeType shape_ = TLabelShapeType::lsRoundRect;
    TGridSize gridSize_ = TGridSize::gs4x4;
    bool showGrid_ = false;
    bool snapToGrid_ = false;
    LayoutFont font_;
    Capture capture_ = Capture::None;
    bool banding_ = false;
    QPoint bandStart_;
    QRect band_;
    qint64 lastPaste_ = 0;
    bool refitPending_ = false;
    ObjectMenu surfaceMenu_;
    MenuPresenter presenter_;
};

}  // namespace layout
