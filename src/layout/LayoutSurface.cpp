/*
 * Owns the layout objects in objects_, whose order is the drawing and printing order, with later
 * objects on top. It keeps a selection of pointers into that vector. take() and deselect() keep
 * the selection free of objects that have left the surface. The zoom is applied to every object
 * through setScale. While zooming_ or printing_ is set, NotifyChanged does not reach the change
 * listener. Saving goes through TKLabelObjectFiler at scale 1 with record values cleared, and
 * copy, cut and delete act on the selection through a clipboard file in the program folder.
 */
#include "layout/LayoutSurface.h"

#include "layout/TKLabelObjectFiler.h"
#include "platform/system/ProgramDir.h"

#include <QFileInfo>

#include <algorithm>

namespace layout {

namespace {

// Restores the surface's zoom and record values however a save ends.
class SavingAtFullSize {
public:
    // The constructor drops the zoom to 1 and clears each object's record values, so the saved
    // objects carry neither. The destructor undoes both even if SaveObjects throws.
    explicit SavingAtFullSize(LayoutSurface& surface) : surface_(surface), scale_(surface.scale())
    {
        if (scale_ != 1.0f)
            surface_.setScale(1.0f);
        for (int i = 0; i < surface_.count(); ++i)
            surface_.object(i)->ClearData();
    }
    ~SavingAtFullSize()
    {
        // Record values are shown again before the old zoom is restored.
        surface_.RefreshData();
        if (scale_ != 1.0f)
            surface_.setScale(scale_);
    }
    SavingAtFullSize(const SavingAtFullSize&) = delete;
    SavingAtFullSize& operator=(const SavingAtFullSize&) = delete;

private:
    LayoutSurface& surface_;
    float scale_;
};

}  // namespace

// A private ComponentOwner is made only when none is given, and owner_ points at whichever one is
// in use.
LayoutSurface::LayoutSurface(ComponentOwner* owner)
    : ownOwner_(owner ? nullptr : std::make_unique<ComponentOwner>()), owner_(owner ? owner : ownOwner_.get())
{
}

LayoutSurface::~LayoutSurface()
{
    // Each object is taken off through take(), so it is deselected and unlinked from the surface
    // before it is destroyed.
    ClearObjects();
}

int LayoutSurface::indexOf(const TKGraphicControl* object) const
{
    for (std::size_t i = 0; i < objects_.size(); ++i) {
        if (objects_[i].get() == object)
            return static_cast<int>(i);
    }
    return -1;
}

TKGraphicControl* LayoutSurface::add(std::unique_ptr<TKGraphicControl> object)
{
    TKGraphicControl* added = object.get();
    objects_.push_back(std::move(object));
    added->setSurface(this);
    // A new object takes the current zoom so it matches the objects already on the surface.
    added->takeScale(scale_);
    repaintObject(*added);
    return added;
}

std::unique_ptr<TKGraphicControl> LayoutSurface::take(TKGraphicControl* object)
{
    const int index = indexOf(object);
    if (index < 0)
        return nullptr;
    // Deselected first, so the selection never holds an object that is no longer in objects_.
    deselect(object);
    repaintObject(*object);
    std::unique_ptr<TKGraphicControl> taken = std::move(objects_[static_cast<std::size_t>(index)]);
    objects_.erase(objects_.begin() + index);
    taken->setSurface(nullptr);
    return taken;
}

void LayoutSurface::ClearObjects()
{
    // The selection is emptied first, so take()'s deselect finds nothing and selectionReduced is
    // not called once per object.
    selection_.clear();
    while (!objects_.empty())
        take(objects_.back().get());
}

void LayoutSurface::bringToFront(TKGraphicControl* object)
{
    const int index = indexOf(object);
    if (index < 0)
        return;
    // Moves the object to the end, so it is painted last, while the rest keep their order: [A,B,C]
    // with B becomes [A,C,B].
    std::rotate(objects_.begin() + index, objects_.begin() + index + 1, objects_.end());
    repaintObject(*object);
}

void LayoutSurface::sendToBack(TKGraphicControl* object)
{
    const int index = indexOf(object);
    if (index < 0)
        return;
    // Moves the object to the front and shifts the ones before it back by one: [A,B,C] with C
    // becomes [C,A,B].
    std::rotate(objects_.begin(), objects_.begin() + index, objects_.begin() + index + 1);
    repaintObject(*object);
}

void LayoutSurface::setSize(int width, int height)
{
    width_ = width;
    height_ = height;
}

void LayoutSurface::setScale(float scale)
{
    // The negated test also rejects NaN. Zero, negative and unchanged scales do nothing.
    if (!(scale > 0.0f) || scale == scale_)
        return;
    // While zooming_ is set, each object's SetScale cannot reach the change listener through
    // NotifyChanged, so zooming does not mark the layout as changed.
    zooming_ = true;
    for (const auto& object : objects_)
        object->SetScale(scale);
    zooming_ = false;
    scale_ = scale;
}

bool LayoutSurface::isSelected(const TKGraphicControl* object) const
{
    return std::find(selection_.begin(), selection_.end(), object) != selection_.end();
}

void LayoutSurface::select(TKGraphicControl* object)
{
    // Only objects on this surface are added, and each one only once.
    if (object && !isSelected(object) && indexOf(object) >= 0)
        selection_.push_back(object);
}

void LayoutSurface::deselect(TKGraphicControl* object)
{
    // selectionReduced fires only when the object was actually selected.
    const auto end = std::remove(selection_.begin(), selection_.end(), object);
    if (end == selection_.end())
        return;
    selection_.erase(end, selection_.end());
    selectionReduced();
}

void LayoutSurface::clearSelection()
{
    if (selection_.empty())
        return;
    selection_.clear();
    selectionReduced();
}

void LayoutSurface::RefreshData()
{
    for (const auto& object : objects_)
        object->DisplayData();
}

void LayoutSurface::PrintObjects(platform::ReportCanvas& canvas, double X, double Y)
{
    for (const auto& object : objects_)
        object->PrintObject(canvas, X, Y);
}

void LayoutSurface::paint(QPainter& painter)
{
    for (const auto& object : objects_)
        object->paint(painter);
}

void LayoutSurface::SaveObjectsToFile(const QString& path)
{
    const SavingAtFullSize fullSize(*this);
    TKLabelObjectFiler().SaveObjects(*this, path);
}

void LayoutSurface::LoadObjectsFromFile(const QString& path)
{
    // A missing path, or a folder, leaves the surface as it is.
    if (!QFileInfo(path).isFile())
        return;
    TKLabelObjectFiler().LoadObjects(*this, path);
    // Record values are refreshed after objectsAdded, so the loaded objects show the current
    // record.
    objectsAdded();
    RefreshData();
}

void LayoutSurface::NotifyChanged()
{
    if (printing_ || zooming_)
        return;
    if (changeListener_)
        changeListener_();
}

std::vector<TKGraphicControl*> LayoutSurface::objectsToActOn(TKGraphicControl& object) const
{
    // A selected object stands for the whole selection, while an unselected one is acted on alone.
    if (isSelected(&object))
        return selection_;
    return {&object};
}

void LayoutSurface::copyObjects(TKGraphicControl& object)
{
    TKLabelObjectFiler().SaveSelection(objectsToActOn(object), clipboardPath());
}

void LayoutSurface::cutObjects(TKGraphicControl& object)
{
    // The objects go only when the clipboard file holds them.
    copyObjects(object);
    deleteObjects(object);
}

void LayoutSurface::deleteObjects(TKGraphicControl& object)
{
    // objectsToActOn returns a copy, so take() can shrink selection_ while this loop runs over the
    // copy.
    for (TKGraphicControl* doomed : objectsToActOn(object))
        take(doomed);
}

QString LayoutSurface::clipboardPath()
{
    // The clipboard is a file in the program folder, not the system clipboard.
    return platform::ProgramDir() + QStringLiteral("Clipbrd.tmp");
}

}  // namespace layout
