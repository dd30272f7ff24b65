/*
 * Records the surface's changes as whole-layout snapshots on a QUndoStack. changed marks a change
 * as pending and hands recordPending to the caller's `later`. recordPending compares a fresh
 * capture with current_ and pushes a LayoutChange holding both. current_ follows the layout last
 * recorded or restored, so each step's before is the previous step's after. restore rebuilds the
 * surface from a snapshot, with restoring_ set so that the surface's own change reports during the
 * rebuild are not recorded.
 */
#include "layout/SurfaceHistory.h"

#include "layout/KGraphc.h"
#include "layout/LayoutSurface.h"
#include "layout/ComponentOwner.h"
#include "layout/TKLabelObjectFiler.h"
#include "platform/system/ExceptionText.h"
#include "platform/ui/Messages.h"

#include <QUndoCommand>

namespace layout {

// One step: the layout before and after a change.
class LayoutChange : public QUndoCommand {
public:
    LayoutChange(SurfaceHistory& history, SurfaceHistory::Snapshot before, SurfaceHistory::Snapshot after)
        : history_(history), before_(std::move(before)), after_(std::move(after))
    {
    }
    void undo() override { history_.restore(before_); }
    void redo() override
    {
        // Pushed after the change happened: the first redo has nothing to do.
        if (pushed_)
            history_.restore(after_);
        pushed_ = true;
    }

private:
    SurfaceHistory& history_;
    SurfaceHistory::Snapshot before_;
    SurfaceHistory::Snapshot after_;
    bool pushed_ = false;
};

SurfaceHistory::SurfaceHistory(LayoutSurface& surface, std::function<void()> restored)
    : surface_(surface), restored_(std::move(restored))
{
    // Past this many steps, QUndoStack drops the oldest ones.
    stack_.setUndoLimit(kUndoLimit);
    // The first recorded change needs a before, so the layout is captured as it stands now.
    current_ = capture();
}

SurfaceHistory::Snapshot SurfaceHistory::capture() const
{
    std::vector<const TKGraphicControl*> objects;
    // The objects are written in index order as one object list, with the surface scale kept
    // beside the bytes.
    objects.reserve(static_cast<std::size_t>(surface_.count()));
    for (int i = 0; i < surface_.count(); ++i)
        objects.push_back(surface_.object(i));
    return Snapshot{TKLabelObjectFiler::objectListBytes(objects), surface_.scale()};
}

void SurfaceHistory::changed(const std::function<void(std::function<void()>)>& later)
{
    // While a restore runs, or while a change is already waiting, further reports join the waiting
    // step, so a drag of many objects makes one step.
    if (restoring_ || pending_)
        return;
    pending_ = true;
    later([this] { recordPending(); });
}

void SurfaceHistory::recordPending()
{
    if (!pending_)
        return;
    pending_ = false;
    Snapshot now = capture();
    // A change that leaves the bytes and the scale as they were, such as a move and a move back
    // before the callback runs, records nothing.
    if (now.bytes == current_.bytes && now.scale == current_.scale)
        return;
    Snapshot before = current_;
    current_ = now;
    // push calls redo at once, which LayoutChange skips the first time. The stack owns the
    // command.
    stack_.push(new LayoutChange(*this, std::move(before), std::move(now)));
}

void SurfaceHistory::undo()
{
    // A waiting change is recorded first, so undo takes back that change and not the step before
    // it.
    recordPending();
    stack_.undo();
}

void SurfaceHistory::redo()
{
    recordPending();
    stack_.redo();
}

void SurfaceHistory::reset()
{
    // A waiting change is dropped, so it cannot become a step on the cleared stack.
    pending_ = false;
    stack_.clear();
    current_ = capture();
}

void SurfaceHistory::restore(const Snapshot& snapshot)
{
    // The layout is read whole before the present one goes: a layout the
    // stream cannot hold (objects beyond its coordinates) stays as it is.
    TKLabelObjectFiler::ObjectList objects;
    const std::optional<QString> failure = platform::failureOf([&] {
        StreamReader reader(snapshot.bytes);
        ComponentOwner names;
        objects = TKLabelObjectFiler::readObjectList(reader, names, false);
    });
    if (failure) {
        platform::showError(QStringLiteral("The layout cannot be put back as it was: ") + *failure);
        return;
    }
    // changed() ignores every report raised while the objects are cleared and placed.
    restoring_ = true;
    surface_.ClearObjects();
    TKLabelObjectFiler::placeObjects(surface_, std::move(objects));
    const float scale = surface_.scale();
    for (int i = 0; i < surface_.count(); ++i) {
        TKGraphicControl* object = surface_.object(i);
        object->setReading(true);  // a zoom, not a change
        // Each object takes the snapshot's scale and is then zoomed to the surface's present
        // scale.
        object->takeScale(snapshot.scale);
        object->SetScale(scale);
        object->setReading(false);
    }
    surface_.objectsAdded();
    surface_.RefreshData();
    // Recaptured rather than copied, so current_ holds the layout as placed at the present zoom.
    current_ = capture();
    restoring_ = false;
    if (restored_)
        restored_();
}

}  // namespace layout
