/*
 * Implements a QWidget design surface. It owns a LayoutSurface subclass whose notifications come
 * back to the widget, a TKHandle for the selection frame and a SurfaceHistory for undo. A press
 * inside the visible frame goes to the handle; otherwise it goes to the topmost object under the
 * pointer or to the bare surface. On the bare surface, a left drag draws a rubber band that either
 * selects objects or creates one, and capture_ sends the moves and release that follow to the same
 * place. Drags and arrow-key nudges show an outline and apply it through the handle's setBounds on
 * release. Each paint renders the whole surface into an image.
 */
#include "layout/Kbasepnl.h"

#include "layout/TKLabelObjectFiler.h"
#include "layout/ObjectDialogs.h"
#include "platform/system/Clock.h"
#include "platform/system/ProgramDir.h"
#include "platform/ui/ShowingErrors.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace layout {

// The surface model of a panel: its notifications reach the widget.
class TKBasePanel::Model : public LayoutSurface {
public:
    Model(TKBasePanel& panel, ComponentOwner* owner) : LayoutSurface(owner), panel_(panel) {}

    void NotifyChanged() override
    {
        // While printing or zooming, changes reach neither the widget nor the base class.
        // Otherwise the panel records the change and emits its event before the base notification
        // runs.
        if (printing() || zooming())
            return;
        panel_.layoutChanged();
        LayoutSurface::NotifyChanged();
    }
    // Any object's repaint redraws the whole widget.
    void repaintObject(TKGraphicControl&) override { panel_.update(); }
    // Several bounds changes in one operation lead to a single refit later.
    void objectBoundsChanged(TKGraphicControl&) override { panel_.scheduleRefit(); }
    void selectionReduced() override { panel_.selectionReduced(); }
    void cutObjects(TKGraphicControl& object) override
    {
        // Cutting or deleting a selected object acts on the whole selection through the panel. An
        // unselected object is handled by the base class alone.
        if (isSelected(&object))
            panel_.cutSelection();
        else
            LayoutSurface::cutObjects(object);
    }
    void deleteObjects(TKGraphicControl& object) override
    {
        if (isSelected(&object))
            panel_.deleteSelection();
        else
            LayoutSurface::deleteObjects(object);
    }
    void objectsAdded() override { panel_.hookObjects(); }

private:
    TKBasePanel& panel_;
};

namespace {

// How long, in milliseconds, a press must last before movement counts as a drag.
constexpr qint64 kDragStartMs = 10;
// A release within this many milliseconds of the press moves nothing.
constexpr qint64 kQuickClickMs = 150;
// A second paste within this many milliseconds of the last one is ignored.
constexpr qint64 kPasteGuardMs = 1000;

// The 8 x 8 grid patterns, top row first, leftmost pixel in the highest bit;
// a 0 bit is a grid dot.
constexpr unsigned char kGrid4[8] = {0xFF, 0xFF, 0xDD, 0xFF, 0xFF, 0xFF, 0xDD, 0xFF};
constexpr unsigned char kGrid8[8] = {0xFF, 0xFF, 0xDF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// Builds an 8 × 8 tile from the rows: a set bit gives a white pixel and a clear bit gives a green
// one. paintGrid uses it as a repeating brush.
QImage gridPattern(TGridSize size)
{
    const unsigned char* rows = size == TGridSize::gs4x4 ? kGrid4 : kGrid8;
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool dot = !(rows[y] & (0x80 >> x));
            pattern.setPixel(x, y, dot ? qRgb(0, 0x80, 0) : qRgb(0xFF, 0xFF, 0xFF));
        }
    }
    return pattern;
}

// A rectangle from two corners in any order, right and bottom exclusive.
QRect bandBetween(QPoint a, QPoint b)
{
    // The corners (50, 40) and (10, 20) give QRect(10, 20, 40, 20).
    const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    return QRect(left, top, right - left, bottom - top);
}

// Mirrors an ObjectMenu into a QMenu, recursing into submenus. Each action is recorded with its
// slash-joined caption path, such as "Line Thickness/3 Point", so the chosen action can be passed
// back to ObjectMenu::trigger. Separators and submenus get no entry.
void addMenuItems(QMenu& qmenu, const MenuItem& parent, const QString& prefix, std::vector<std::pair<QAction*, QString>>& paths)
{
    for (const MenuItem& item : parent.items) {
        const QString path = prefix.isEmpty() ? item.caption : prefix + QLatin1Char('/') + item.caption;
        switch (item.kind) {
        case MenuItem::Kind::Separator:
            qmenu.addSeparator();
            break;
        case MenuItem::Kind::Submenu: {
            QMenu* sub = qmenu.addMenu(item.caption);
            sub->setEnabled(item.enabled);
            addMenuItems(*sub, item, path, paths);
            break;
        }
        case MenuItem::Kind::Action:
        case MenuItem::Kind::Check: {
            QAction* action = qmenu.addAction(item.caption);
            action->setEnabled(item.enabled);
            if (item.kind == MenuItem::Kind::Check) {
                action->setCheckable(true);
                action->setChecked(item.checked);
            }
            paths.emplace_back(action, path);
            break;
        }
        }
    }
}

}  // namespace

TKBasePanel::TKBasePanel(ComponentOwner* owner, QWidget* parent)
    : QWidget(parent), surface_(std::make_unique<Model>(*this, owner)), handle_(*surface_)
{
    setObjectName(QStringLiteral("TKBasePanel"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent covers the whole widget with the rendered image, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSurfaceSize(200, 100);
    buildSurfaceMenu();
    // The history is made last and is given a function that runs layoutRestored.
    history_ = std::make_unique<SurfaceHistory>(*surface_, [this] { layoutRestored(); });
}

TKBasePanel::~TKBasePanel()
{
    // The selection is emptied before the objects are destroyed.
    handle_.ClearSelection();
    surface_->ClearObjects();
    // The design clipboard lasts as long as the design surfaces.
    QFile::remove(clipboardPath());
    QFile::remove(scratchPath());
}

QString TKBasePanel::scratchPath()
{
    // The scratch file lives in the program's directory, like the design clipboard, and is removed
    // with the panel.
    return platform::ProgramDir() + QStringLiteral("TempFile.tmp");
}

// ---- Size and zoom ----

void TKBasePanel::setSurfaceSize(int width, int height)
{
    // Sizes below 1 become 1. The widget is fixed to the surface's size, so it only changes
    // through this function.
    width = std::max(1, width);
    height = std::max(1, height);
    surface_->setSize(width, height);
    setFixedSize(width, height);
    update();
}

void TKBasePanel::SetScale(float scale)
{
    // The widget's size follows the zoom. Going from 1.0 to 1.5 turns a 200 × 100 surface into 300
    // × 150.
    if (!(scale > 0.0f) || scale == surface_->scale())
        return;
    const float f = scale / surface_->scale();
    const int width = roundEven(surface_->width() * static_cast<double>(f));
    const int height = roundEven(surface_->height() * static_cast<double>(f));
    surface_->setScale(scale);
    setSurfaceSize(width, height);
    // The frame is rebuilt from the objects' current rectangles after the resize.
    handle_.Refit();
}

// ---- Look ----

void TKBasePanel::setPointing(bool pointing)
{
    // While pointing, presses select and drag. Otherwise a band on the surface creates an object.
    pointing_ = pointing;
}

void TKBasePanel::setDrawOutline(bool on)
{
    drawOutline_ = on;
    update();
}

void TKBasePanel::setPicture(const platform::Picture& picture)
{
    picture_ = picture;
    update();
}

void TKBasePanel::setColorPicture(const platform::Picture& picture)
{
    colorPicture_ = picture;
    update();
}

void TKBasePanel::SetShape(TLabelShapeType shape)
{
    // An unchanged value skips the repaint.
    if (shape == shape_)
        return;
    shape_ = shape;
    update();
}

void TKBasePanel::SetShowGrid(bool on)
{
    if (on == showGrid_)
        return;
    showGrid_ = on;
    update();
}

void TKBasePanel::SetGridSize(TGridSize size)
{
    if (size == gridSize_)
        return;
    gridSize_ = size;
    // The step (4 for gs4x4, 8 otherwise) reaches the handle only while snapping is on, so
    // changing the visible grid alone does not change how drags snap.
    if (snapToGrid_) {
        const int step = size == TGridSize::gs4x4 ? 4 : 8;
        handle_.setGridX(step);
        handle_.setGridY(step);
    }
    update();
}

void TKBasePanel::SetSnapToGrid(bool on)
{
    if (on == snapToGrid_)
        return;
    snapToGrid_ = on;
    // Turning snapping on restores the remembered steps, which are then set to the current grid's
    // step. Turning it off leaves a step of 1.
    handle_.setSnapToGrid(on);
    if (on) {
        const int step = gridSize_ == TGridSize::gs4x4 ? 4 : 8;
        handle_.setGridX(step);
        handle_.setGridY(step);
    }
}

// ---- Objects ----

void TKBasePanel::CreateObject(const QRect&) {}

TKGraphicControl* TKBasePanel::AddObject(std::unique_ptr<TKGraphicControl> object, const QRect& rect)
{
    // Each new object gets a fresh name and a size of at least 10 × 15, so a 3 × 3 band gives a 10
    // × 15 object.
    object->setName(UniqueObjectName());
    object->setBounds(rect.left(), rect.top(), std::max(10, rect.width()), std::max(15, rect.height()));
    // The surface takes ownership and returns the object's pointer. The menu is built after that,
    // then the objects are hooked and the change is reported.
    TKGraphicControl* added = surface_->add(std::move(object));
    added->setUp();
    hookObjects();
    NotifyChanged();
    update();
    return added;
}

QString TKBasePanel::UniqueObjectName() const
{
    return surface_->owner().uniqueName(QStringLiteral("Special"), 1);
}

void TKBasePanel::ClearObjects()
{
    // The history is reset, so undo cannot bring back the cleared objects.
    handle_.ClearSelection();
    surface_->ClearObjects();
    history_->reset();
    update();
}

void TKBasePanel::RefreshData() {}

void TKBasePanel::KeepObjectsInside()
{
    // The selection is cleared first, so the frame does not stay on the old positions.
    handle_.ClearSelection();
    const int width = surface_->width(), height = surface_->height();
    // On a 200 × 100 surface, a top of 95 becomes 90 and a left of 190 becomes 180.
    for (int i = surface_->count() - 1; i >= 0; --i) {
        TKGraphicControl* object = surface_->object(i);
        if (object->top() > height - 10)
            object->setTop(height - 10);
        if (object->left() > width - 20)
            object->setLeft(width - 20);
    }
}

void TKBasePanel::RemoveStrayObjects()
{
    handle_.ClearSelection();
    const int width = surface_->width(), height = surface_->height();
    // Walking from the end means removing an object does not shift the indices still to be
    // visited.
    for (int i = surface_->count() - 1; i >= 0; --i) {
        TKGraphicControl* object = surface_->object(i);
        if (object->top() > height - 10 || object->left() > width - 10 || object->width() < 1 ||
            object->height() < 1)
            surface_->remove(object);
    }
}

void TKBasePanel::SaveObjectsToFile(const QString& path)
{
    surface_->SaveObjectsToFile(path);
}

void TKBasePanel::LoadObjectsFromFile(const QString& path)
{
    surface_->LoadObjectsFromFile(path);
    RefreshData();
    // After loading, the history is reset, so undo cannot return to the layout from before the
    // load.
    history_->reset();
    update();
}

void TKBasePanel::NotifyChanged()
{
    surface_->NotifyChanged();
}

// ---- Selection and commands ----

void TKBasePanel::ObjectMouseDown(TKGraphicControl* object, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                                  QPoint point)
{
    // When not pointing, or on an unselectable object, the press is handled as a press on the bare
    // surface.
    if (!pointing_ || object->unselectable()) {
        surfacePress(button, point);
        return;
    }
    // Without Shift the selection is replaced; with Shift the object is added to it.
    if (!(modifiers & Qt::ShiftModifier))
        handle_.ClearSelection();
    handle_.AddToSelection(object);
    capture_ = Capture::Handle;
    setShapeCursor(Qt::ClosedHandCursor);
    update();
    // A right press with a single selected object opens that object's menu. Capture is dropped, so
    // the release is not taken as the end of a drag.
    if (handle_.count() == 1 && button == Qt::RightButton) {
        capture_ = Capture::None;
        showObjectMenu(*object, point);
    }
}

void TKBasePanel::selectAll()
{
    handle_.ClearSelection();
    // AddToSelection skips unselectable objects, so they are never selected here.
    for (int i = 0; i < surface_->count(); ++i)
        handle_.AddToSelection(surface_->object(i));
    update();
}

void TKBasePanel::selectByRect(const QRect& band, bool toggle)
{
    std::vector<TKGraphicControl*> chosen;
    // With toggle, the current selection is the starting point and each object inside the band
    // flips. If A is selected and the band covers A and B, only B ends up selected.
    if (toggle)
        chosen = surface_->selection();
    handle_.ClearSelection();
    // An empty band adds nothing. With toggle the current selection is kept; without toggle the
    // selection ends empty.
    if (!band.isEmpty()) {
        for (int i = surface_->count() - 1; i >= 0; --i) {
            TKGraphicControl* object = surface_->object(i);
            if (!band.intersects(object->bounds()))
                continue;
            const auto found = std::find(chosen.begin(), chosen.end(), object);
            if (toggle && found != chosen.end())
                chosen.erase(found);
            else
                chosen.push_back(object);
        }
    }
    for (TKGraphicControl* object : chosen)
        handle_.AddToSelection(object);
    update();
}

void TKBasePanel::copySelection()
{
    TKLabelObjectFiler().SaveSelection(surface_->selection(), clipboardPath());
}

void TKBasePanel::cutSelection()
{
    if (surface_->selection().empty())
        return;
    // The objects go only once the clipboard file holds them (a failure throws).
    copySelection();
    deleteSelection();
}

void TKBasePanel::deleteSelection()
{
    // Objects are removed starting with the last one selected. Each is deselected before it is
    // removed, so the selection never holds a removed object.
    while (handle_.count() > 0) {
        TKGraphicControl* object = handle_.at(handle_.count() - 1);
        handle_.RemoveFromSelection(object);
        surface_->remove(object);
        NotifyChanged();
    }
    update();
}

void TKBasePanel::paste()
{
    const qint64 now = platform::Clock::tickCount();
    // A Ctrl+V that reaches the surface twice, or a held one, pastes once.
    if (lastPaste_ != 0 && now - lastPaste_ < kPasteGuardMs)
        return;
    // Without a clipboard file there is nothing to paste.
    if (!QFile::exists(clipboardPath()))
        return;
    TKLabelObjectFiler().PasteObjects(*surface_, clipboardPath());
    hookObjects();
    RefreshData();
    NotifyChanged();
    update();
    // A tick count of 0 is stored as 1, because 0 means that nothing has been pasted yet.
    lastPaste_ = now == 0 ? 1 : now;
}

void TKBasePanel::bringSelectionToFront()
{
    handle_.BringSelectionToFront();
    NotifyChanged();
    update();
}

void TKBasePanel::sendSelectionToBack()
{
    handle_.SendSelectionToBack();
    // The selection is cleared after sending to back, as the object menu's item does.
    handle_.ClearSelection();
    NotifyChanged();
    update();
}

void TKBasePanel::align(Alignment alignment)
{
    NotifyChanged();
    // A copy is used because each object's move notifies the surface while the loop runs.
    const std::vector<TKGraphicControl*> selection = surface_->selection();
    int edge = 0;
    switch (alignment) {
    case Alignment::Left:
        // Left starts from the surface width and takes the smallest left. Right starts from 0 and
        // takes the largest right edge. With lefts 10 and 30 and widths 20 and 5, Right gives an
        // edge of 35, so the lefts become 15 and 30.
        edge = surface_->width();
        for (TKGraphicControl* object : selection)
            edge = std::min(edge, object->left());
        for (TKGraphicControl* object : selection)
            object->setLeft(edge);
        break;
    case Alignment::Right:
        for (TKGraphicControl* object : selection)
            edge = std::max(edge, object->left() + object->width());
        for (TKGraphicControl* object : selection)
            object->setLeft(edge - object->width());
        break;
    case Alignment::Tops:
        edge = surface_->height();
        for (TKGraphicControl* object : selection)
            edge = std::min(edge, object->top());
        for (TKGraphicControl* object : selection)
            object->setTop(edge);
        break;
    case Alignment::Bottoms:
        for (TKGraphicControl* object : selection)
            edge = std::max(edge, object->top() + object->height());
        for (TKGraphicControl* object : selection)
            object->setTop(edge - object->height());
        break;
    }
    update();
}

void TKBasePanel::centerSelection(bool vertically)
{
    const QString item = vertically ? QStringLiteral("Center Vertically") : QStringLiteral("Center Horizontally");
    const std::vector<TKGraphicControl*> selection = surface_->selection();
    for (TKGraphicControl* object : selection)
        object->menu().trigger(item);
    update();
}

void TKBasePanel::lockAll(bool locked)
{
    // Every object on the surface is changed, not only the selected ones.
    for (int i = 0; i < surface_->count(); ++i)
        surface_->object(i)->setLocked(locked);
    // Locked is stored with the layout: a change the window must save.
    NotifyChanged();
}

void TKBasePanel::markAllUnselectable(bool unselectable)
{
    for (int i = 0; i < surface_->count(); ++i) {
        TKGraphicControl* object = surface_->object(i);
        object->setUnselectable(unselectable);
        // Objects made unselectable also leave the selection.
        if (unselectable)
            handle_.RemoveFromSelection(object);
    }
    NotifyChanged();
    update();
}

void TKBasePanel::fontForSelection()
{
    ObjectDialogs* dialogs = surface_->dialogs();
    if (!dialogs || surface_->selection().empty())
        return;
    // The dialog opens with font_. Cancelling it changes nothing.
    const std::optional<LayoutFont> chosen = dialogs->chooseFont(font_);
    if (!chosen)
        return;
    const std::vector<TKGraphicControl*> selection = surface_->selection();
    for (TKGraphicControl* object : selection)
        object->ApplyFont(*chosen);
    // The fonts are stored with the layout: a change the window must save.
    NotifyChanged();
    update();
}

// ---- Undo ----

void TKBasePanel::layoutChanged()
{
    // history_ is made last in the constructor, so a change reported before then is not recorded.
    if (history_) {
        history_->changed([this](std::function<void()> record) {
            // Whatever the history passes in is queued to run later on this widget's thread, after
            // the current event has finished.
            QMetaObject::invokeMethod(this, std::move(record), Qt::QueuedConnection);
        });
    }
    Q_EMIT LabelChangedEvent(this);
}

void TKBasePanel::layoutRestored()
{
    // After a restore, the selection is cleared and the objects are hooked and refreshed again.
    handle_.ClearSelection();
    hookObjects();
    RefreshData();
    update();
    Q_EMIT LabelChangedEvent(this);
}

void TKBasePanel::undo()
{
    history_->undo();
}

void TKBasePanel::redo()
{
    history_->redo();
}

// ---- Menus ----

void TKBasePanel::buildSurfaceMenu()
{
    // The captions here are the ones surfacePopupMenu tests to enable or disable items.
    MenuItem& menu = surfaceMenu_.root();
    menu.add(QStringLiteral("Bring To Front"), [this] { bringSelectionToFront(); });
    menu.add(QStringLiteral("Send To Back"), [this] { sendSelectionToBack(); });
    menu.addSeparator();
    menu.add(QStringLiteral("Cut"), [this] { cutSelection(); });
    menu.add(QStringLiteral("Copy"), [this] { copySelection(); });
    menu.add(QStringLiteral("Paste"), [this] { paste(); });
    menu.addSeparator();
    menu.add(QStringLiteral("Delete"), [this] { deleteSelection(); });
    menu.addSeparator();
    menu.add(QStringLiteral("Align Left"), [this] { align(Alignment::Left); });
    menu.add(QStringLiteral("Align Right"), [this] { align(Alignment::Right); });
    menu.add(QStringLiteral("Align Tops"), [this] { align(Alignment::Tops); });
    menu.add(QStringLiteral("Align Bottoms"), [this] { align(Alignment::Bottoms); });
    menu.addSeparator();
    menu.add(QStringLiteral("Center Vertically"), [this] { centerSelection(true); });
    menu.add(QStringLiteral("Center Horizontally"), [this] { centerSelection(false); });
    menu.addSeparator();
    menu.add(QStringLiteral("Lock All"), [this] { lockAll(true); });
    menu.add(QStringLiteral("Unlock All"), [this] { lockAll(false); });
    menu.addSeparator();
    menu.add(QStringLiteral("Mark All Selectable"), [this] { markAllUnselectable(false); });
    menu.add(QStringLiteral("Mark All Unselectable"), [this] { markAllUnselectable(true); });
    menu.add(QStringLiteral("Select All"), [this] { selectAll(); });
    menu.addSeparator();
    menu.add(QStringLiteral("Font"), [this] { fontForSelection(); });
}

ObjectMenu& TKBasePanel::surfacePopupMenu()
{
    const bool selected = !surface_->selection().empty();
    const bool hasObjects = surface_->count() > 0;
    // Only top-level items are looked at. Paste needs the clipboard file; Lock All and Unlock All
    // need objects; Mark All and Select All are always enabled; everything else needs a selection.
    for (MenuItem& item : surfaceMenu_.root().items) {
        const QString& caption = item.caption;
        if (caption == QLatin1String("Paste"))
            item.enabled = QFile::exists(clipboardPath());
        else if (caption == QLatin1String("Lock All") || caption == QLatin1String("Unlock All"))
            item.enabled = hasObjects;
        else if (caption.startsWith(QLatin1String("Mark All")) || caption == QLatin1String("Select All"))
            item.enabled = true;
        else
            item.enabled = selected;
    }
    return surfaceMenu_;
}

void TKBasePanel::runMenuItem(ObjectMenu& menu, QStringView path)
{
    // An error thrown by the item is shown to the user instead of leaving the menu handler.
    platform::runShowingError([&] { menu.trigger(path); });
}

void TKBasePanel::showMenu(ObjectMenu& menu, QPoint point)
{
    const QPoint global = mapToGlobal(point);
    // A presenter, when one is set, shows the menu in place of a QMenu.
    if (presenter_) {
        presenter_(menu, global);
        return;
    }
    QMenu qmenu(this);
    std::vector<std::pair<QAction*, QString>> paths;
    addMenuItems(qmenu, menu.root(), QString(), paths);
    // exec returns null when the menu is dismissed, which matches no action, so nothing runs. A
    // chosen item runs only after the menu has closed.
    QAction* chosen = qmenu.exec(global);
    for (const auto& [action, path] : paths) {
        if (action == chosen) {
            runMenuItem(menu, path);
            break;
        }
    }
    update();
}

void TKBasePanel::showObjectMenu(TKGraphicControl& object, QPoint point)
{
    showMenu(object.popupMenu(), point);
}

// ---- Painting ----

QPainterPath TKBasePanel::shapeRegion() const
{
    // The box is one pixel larger than the surface in each direction. The rounded corners have a
    // radius of 12.
    const QRectF box(0, 0, surface_->width() + 1, surface_->height() + 1);
    QPainterPath path;
    switch (shape_) {
    case TLabelShapeType::lsRectangle:
        path.addRect(box);
        break;
    case TLabelShapeType::lsRoundRect:
        path.addRoundedRect(box, 12, 12);
        break;
    case TLabelShapeType::lsEllipse:
        path.addEllipse(box);
        break;
    }
    return path;
}

void TKBasePanel::paintGrid(QPainter& painter, const QPainterPath& region) const
{
    painter.save();
    painter.setClipPath(region);
    painter.setBrushOrigin(0, 0);
    // The dots darken what lies below; the white rest leaves it as it is.
    painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    // The brush origin is (0, 0), so the tiles line up with the surface's corner whatever the
    // clip.
    painter.fillRect(QRect(0, 0, surface_->width(), surface_->height()), QBrush(gridPattern(gridSize_)));
    painter.restore();
}

void TKBasePanel::paintSurface(QPainter& painter) const
{
    const int width = surface_->width(), height = surface_->height();
    const QRect whole(0, 0, width, height);
    // The drawing order is: white background, both pictures clipped to the label shape, the dotted
    // outline, the grid, the objects, then the XOR outlines.
    painter.fillRect(whole, Qt::white);
    const QPainterPath region = shapeRegion();
    for (const platform::Picture* picture : {&picture_, &colorPicture_}) {
        if (picture->isNull())
            continue;
        painter.save();
        painter.setClipPath(region);
        picture->draw(painter, QRectF(whole));
        painter.restore();
    }
    if (drawOutline_) {
        painter.save();
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The right and bottom are one pixel in, so the 1-pixel pen stays inside the widget.
        const QRect outline(0, 0, width - 1, height - 1);
        if (shape_ == TLabelShapeType::lsRectangle)
            painter.drawRect(outline);
        else if (shape_ == TLabelShapeType::lsRoundRect)
            painter.drawRoundedRect(outline, 12, 12);
        else
            painter.drawEllipse(outline);
        painter.restore();
    }
    if (showGrid_)
        paintGrid(painter, region);
    surface_->paint(painter);

    // The outlines of a rubber band, a drag and a nudge.
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    if (banding_ && !band_.isEmpty())
        painter.drawRect(band_);
    if (!handle_.outline.isNull())
        painter.drawRect(handle_.outline);
    // The nudge box is normalized before it is drawn.
    if (handle_.nudging)
        painter.drawRect(handle_.nudgeBox.normalized());
    painter.restore();
}

QImage TKBasePanel::renderTo() const
{
    QImage image(surface_->width(), surface_->height(), QImage::Format_RGB32);
    QPainter painter(&image);
    paintSurface(painter);
    return image;
}

void TKBasePanel::paintEvent(QPaintEvent*)
{
    const QImage image = renderTo();
    // The whole surface is rendered on every paint, whatever region was asked for.
    QPainter(this).drawImage(0, 0, image);
}

// ---- Mouse ----

TKGraphicControl* TKBasePanel::objectAt(QPoint point) const
{
    // Searching from the last object back means the last one in the surface's order wins where
    // objects overlap.
    for (int i = surface_->count() - 1; i >= 0; --i) {
        TKGraphicControl* object = surface_->object(i);
        if (object->bounds().contains(point))
            return object;
    }
    return nullptr;
}

void TKBasePanel::setShapeCursor(Qt::CursorShape shape)
{
    // The cursor is set only when its shape actually changes.
    if (cursor().shape() != shape)
        setCursor(shape);
}

void TKBasePanel::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint point = event->position().toPoint();
    // A press inside the visible frame goes to the handle even when it falls on another object.
    if (handle_.visible() && handle_.bounds().contains(point)) {
        handlePress(event);
        return;
    }
    TKGraphicControl* object = objectAt(point);
    if (object)
        ObjectMouseDown(object, event->button(), event->modifiers(), point);
    else
        surfacePress(event->button(), point);
}

void TKBasePanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Moves go to the handle while it holds the capture, or when nothing is captured and the
    // pointer is over the frame. A band capture sends them to the rubber band.
    if (capture_ == Capture::Handle || (capture_ == Capture::None && handle_.visible() &&
                                        handle_.bounds().contains(point))) {
        handleMove(event);
        return;
    }
    if (capture_ == Capture::Band) {
        surfaceMove(point);
        return;
    }
    setShapeCursor(pointing_ ? Qt::ArrowCursor : Qt::DragMoveCursor);
}

void TKBasePanel::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (capture_ == Capture::Handle) {
        handleRelease(event);
        return;
    }
    // surfaceRelease does nothing unless a band is being drawn.
    capture_ = Capture::None;
    surfaceRelease(point, event->modifiers());
}

void TKBasePanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (handle_.visible() && handle_.bounds().contains(point)) {
        if (handle_.count() == 1) {
            // The flag cancels the drag that the first click began, at the next move (see
            // handleMove).
            handle_.doubleClicked = true;
            showObjectMenu(*handle_.at(0), point);
        }
        return;
    }
    if (TKGraphicControl* object = objectAt(point); object && pointing_ && !object->unselectable()) {
        handle_.doubleClicked = true;
        showObjectMenu(*object, point);
        return;
    }
    Q_EMIT surfaceDoubleClicked();
}

void TKBasePanel::surfacePress(Qt::MouseButton button, QPoint point)
{
    bandStart_ = point;
    band_ = QRect(point, QSize(0, 0));
    // Any button other than the left opens the surface menu; the left button starts a rubber band.
    if (button != Qt::LeftButton) {
        showMenu(surfacePopupMenu(), point);
        return;
    }
    banding_ = true;
    capture_ = Capture::Band;
    setShapeCursor(Qt::PointingHandCursor);
}

void TKBasePanel::surfaceMove(QPoint point)
{
    if (!banding_)
        return;
    band_ = bandBetween(bandStart_, point);
    update();
}

void TKBasePanel::surfaceRelease(QPoint point, Qt::KeyboardModifiers modifiers)
{
    if (!banding_)
        return;
    // The band comes from the release point. While pointing it selects, with Shift toggling.
    // Otherwise it creates an object, and the signal is sent even if CreateObject fails.
    const QRect band = bandBetween(bandStart_, point);
    banding_ = false;
    band_ = QRect();
    update();
    if (pointing_) {
        selectByRect(band, modifiers & Qt::ShiftModifier);
        setShapeCursor(Qt::ArrowCursor);
        return;
    }
    platform::runShowingError([&] { CreateObject(band); });
    Q_EMIT DroppedObjectEvent(band);
}

void TKBasePanel::handlePress(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // The pointer in handle coordinates, relative to the frame's top-left corner.
    const QPoint local = point - handle_.bounds().topLeft();
    if (event->button() == Qt::LeftButton && pointing_ && handle_.count() > 0) {
        capture_ = Capture::Handle;
        handle_.pressTime = platform::Clock::tickCount();
        // Only a single selected object takes a resize zone from the press point.
        if (handle_.count() == 1)
            handle_.zone = TKHandle::hitZone(local, handle_.bounds().width(), handle_.bounds().height());
        // A locked handle takes the capture but never starts a drag.
        if (!handle_.Locked()) {
            handle_.dragOrigin = local;
            handle_.dragging = true;
        }
        // A Shift-press removes the selected objects under the pointer. If any were removed, the
        // drag is cancelled.
        if (event->modifiers() & Qt::ShiftModifier) {
            const std::vector<TKGraphicControl*> selection = surface_->selection();
            bool removed = false;
            for (TKGraphicControl* object : selection) {
                if (object->bounds().contains(point)) {
                    handle_.RemoveFromSelection(object);
                    removed = true;
                }
            }
            if (removed) {
                handle_.dragging = false;
                capture_ = Capture::None;
                update();
            }
        }
        return;
    }
    if (event->button() == Qt::RightButton && pointing_ && handle_.count() > 0) {
        capture_ = Capture::None;
        // The object's menu opens only when a single object is selected and the point lies within
        // 2 pixels of it; otherwise the surface menu opens.
        if (handle_.count() == 1 && handle_.at(0)->bounds().adjusted(-2, -2, 2, 2).contains(point))
            showObjectMenu(*handle_.at(0), point);
        else
            showMenu(surfacePopupMenu(), point);
        return;
    }
    setShapeCursor(Qt::ArrowCursor);
    surfacePress(event->button(), point);
}

QPoint TKBasePanel::keptInside(QPoint local) const
{
    const QPoint origin = handle_.bounds().topLeft();
    // Clamps the pointer to the surface and returns it in handle coordinates. With the frame at
    // (8, 8), a local x of -20 is surface x -12, clamped to 0, which is local -8.
    const int x = std::clamp(local.x() + origin.x(), 0, surface_->width()) - origin.x();
    const int y = std::clamp(local.y() + origin.y(), 0, surface_->height()) - origin.y();
    return QPoint(x, y);
}

void TKBasePanel::handleMove(QMouseEvent* event)
{
    const QPoint local = event->position().toPoint() - handle_.bounds().topLeft();
    if (!pointing_) {
        setShapeCursor(Qt::DragMoveCursor);
        return;
    }
    // With no left button held, this is a hover: the capture is released and the cursor shows the
    // zone. kCursors is indexed by hitZone's range, 0 to 8.
    if (!(event->buttons() & Qt::LeftButton)) {
        capture_ = Capture::None;
        if (handle_.dragging)
            return;
        int zone = 0;
        if (handle_.count() == 1)
            zone = TKHandle::hitZone(local, handle_.bounds().width(), handle_.bounds().height());
        handle_.zone = zone;
        static constexpr Qt::CursorShape kCursors[] = {Qt::OpenHandCursor, Qt::SizeFDiagCursor, Qt::SizeBDiagCursor,
                                                       Qt::SizeBDiagCursor, Qt::SizeFDiagCursor, Qt::SizeVerCursor,
                                                       Qt::SizeHorCursor,  Qt::SizeVerCursor,   Qt::SizeHorCursor};
        setShapeCursor(handle_.Locked() ? Qt::ForbiddenCursor : kCursors[zone]);
        return;
    }
    // Before a drag begins, nothing happens until kDragStartMs after the press. The drag then
    // starts from the current point, so movement before that is dropped.
    if (!handle_.dragging) {
        // A press on an unselected object goes on to drag it a moment later.
        if (handle_.pressTime != 0 && !handle_.Locked() &&
            platform::Clock::tickCount() - handle_.pressTime > kDragStartMs) {
            handle_.dragOrigin = local;
            handle_.dragging = true;
        }
        return;
    }
    if (handle_.doubleClicked) {
        handle_.doubleClicked = false;
        handle_.dragging = false;
        handle_.outline = QRect();
        update();
        return;
    }
    const QRect bounds = handle_.draggedBounds(handle_.zone, keptInside(local), handle_.dragOrigin);
    // The outline is the dragged frame less 2 on the left and top and 3 on the right and bottom,
    // which is the objects' union. A frame of (20, 8, 25, 15) gives (22, 10) to (42, 20).
    handle_.outline = QRect(QPoint(bounds.left() + 2, bounds.top() + 2),
                            QPoint(bounds.left() + bounds.width() - 3, bounds.top() + bounds.height() - 3));
    update();
}

void TKBasePanel::handleRelease(QMouseEvent* event)
{
    capture_ = Capture::None;
    // A release that is not the left button, or that comes when no drag is under way, ends any
    // rubber band instead.
    if (event->button() != Qt::LeftButton || !handle_.dragging) {
        surfaceRelease(event->position().toPoint(), event->modifiers());
        return;
    }
    QPoint local = keptInside(event->position().toPoint() - handle_.bounds().topLeft());
    // A quick click moves nothing, even when the pointer moved a little.
    if (platform::Clock::tickCount() - handle_.pressTime < kQuickClickMs)
        handle_.dragOrigin = local;
    // Clearing the press time stops a later move without a press from starting a drag.
    handle_.pressTime = 0;
    // A release back at the origin applies nothing.
    if (local != handle_.dragOrigin)
        handle_.setBounds(handle_.draggedBounds(handle_.zone, local, handle_.dragOrigin));
    handle_.outline = QRect();
    handle_.dragging = false;
    setShapeCursor(Qt::ArrowCursor);
    update();
}

// ---- Keys ----

bool TKBasePanel::event(QEvent* event)
{
    // The surface wants every key, Tab included.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Returning true keeps QWidget from using Tab and Backtab to move the focus.
            keyPressEvent(key);
            return true;
        }
    }
    return QWidget::event(event);
}

bool TKBasePanel::runCommand(const std::function<void()>& command)
{
    return platform::runShowingError(command);
}

void TKBasePanel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // The arrows nudge only while a selection is showing. Shift resizes instead of moving.
    if (arrow && handle_.visible()) {
        nudgeKey(key, event->modifiers() & Qt::ShiftModifier);
        return;
    }
    // Ctrl+Y counts as redo only with Control alone.
    const bool control = event->modifiers() == Qt::ControlModifier;
    if (event->matches(QKeySequence::Undo))
        runCommand([this] { undo(); });
    else if (event->matches(QKeySequence::Redo) || (control && key == Qt::Key_Y))
        runCommand([this] { redo(); });
    else if (event->matches(QKeySequence::Copy))
        runCommand([this] { copySelection(); });
    else if (event->matches(QKeySequence::Paste))
        runCommand([this] { paste(); });
    else if (event->matches(QKeySequence::Cut))
        runCommand([this] { cutSelection(); });
    else if (key == Qt::Key_Delete && event->modifiers() == Qt::NoModifier)
        runCommand([this] { deleteSelection(); });
    else
        QWidget::keyPressEvent(event);
}

void TKBasePanel::keyReleaseEvent(QKeyEvent* event)
{
    // The release of any key that is not auto-repeated ends the nudge. Holding an arrow therefore
    // keeps nudging, and the change is applied once.
    if (!event->isAutoRepeat() && handle_.nudging) {
        applyNudge();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TKBasePanel::nudgeKey(int key, bool shift)
{
    // The first arrow press starts the box as the objects' union inside the frame, with inclusive
    // corners.
    if (!handle_.nudging) {
        const QRect frame = handle_.bounds();
        handle_.nudging = true;
        handle_.nudgeBox = QRect(QPoint(frame.left() + 2, frame.top() + 2),
                                 QPoint(frame.left() + frame.width() - 3, frame.top() + frame.height() - 3));
    }
    QRect& box = handle_.nudgeBox;
    const int w = box.right() - box.left() + 1;
    const int h = box.bottom() - box.top() + 1;
    // Only a single object resizes with Shift; with several objects, Shift moves them.
    const bool resize = shift && handle_.count() == 1;
    const int width = surface_->width(), height = surface_->height();
    switch (key) {
    case Qt::Key_Left:
        // Resizing shrinks the right edge while the width is above 10. Moving stops at a left of
        // 0.
        if (resize && w > 10)
            box.setRight(box.right() - 1);
        else if (!resize && box.left() > 0)
            box.translate(-1, 0);
        break;
    case Qt::Key_Up:
        if (resize && h > 10)
            box.setBottom(box.bottom() - 1);
        else if (!resize && box.top() > 0)
            box.translate(0, -1);
        break;
    case Qt::Key_Right:
        // On a 200-pixel surface, a box with left 180 and width 20 may move once, to left 181.
        // After that the test 200 >= 201 fails.
        if (width >= w + box.left()) {
            if (resize)
                box.setRight(box.right() + 1);
            else
                box.translate(1, 0);
        }
        break;
    case Qt::Key_Down:
        if (height >= h + box.top()) {
            if (resize)
                box.setBottom(box.bottom() + 1);
            else
                box.translate(0, 1);
        }
        break;
    default:
        break;
    }
    update();
}

void TKBasePanel::applyNudge()
{
    const QRect box = handle_.nudgeBox;
    handle_.nudging = false;
    // The inclusive box becomes a frame again. The box (10, 10)–(29, 19) gives (8, 8, 25, 15), the
    // same shape frameOf gives, and the handle moves the objects.
    handle_.setBounds(QRect(box.left() - 2, box.top() - 2, box.right() - box.left() + 5,
                            box.bottom() - box.top() + 5));
    update();
}

// ---- Selection frame ----

void TKBasePanel::selectionReduced()
{
    handle_.selectionReduced();
    update();
}

void TKBasePanel::scheduleRefit()
{
    // One refit is queued however many bounds changes come before it runs.
    if (refitPending_)
        return;
    refitPending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            refitPending_ = false;
            handle_.Refit();
            update();
        },
        Qt::QueuedConnection);
}

}  // namespace layout
