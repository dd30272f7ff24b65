#pragma once
// SurfaceHistory: undo and redo of every change of a design surface's layout.
// Each change the surface reports (NotifyChanged) is recorded, after the
// events of the moment have run, as the layout before and after it, written
// as a layout stream; changes that come together (a drag moving fifty
// objects, a cut of a selection) make one step. Undo and redo put the whole
// layout back, at the surface's zoom of the moment; the selection is cleared.
// A layout the stream cannot hold (an object beyond its coordinates) is not
// put back: the error box says so and the surface stays as it is.
#include <QByteArray>
#include <QUndoStack>

#include <functional>

namespace layout {

class LayoutSurface;

class SurfaceHistory {
public:
    struct Snapshot {
        QByteArray bytes;
        float scale = 1.0f;
    };

    // `restored` runs after undo or redo put a layout back.
    SurfaceHistory(LayoutSurface& surface, std::function<void()> restored);

    QUndoStack& stack() { return stack_; }
    // A change was reported; it is recorded later (or at the next undo).
    void changed(const std::function<void(std::function<void()>)>& later);
    // Records a reported change now.
    void recordPending();
    void undo();
    void redo();
    // Forgets every step: the layout as it is now is the start.
    void reset();

    static constexpr int kUndoLimit = 100;

private:
    Snapshot capture() const;
    void restore(const Snapshot& snapshot);

    friend class LayoutChange;
    LayoutSurface& surface_;
    std::function<void()> restored_;
    QUndoStack stack_;
    Snapshot current_;
    bool pending_ = false;
    bool restoring_ = false;
};

}  // namespace layout
