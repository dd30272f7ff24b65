#pragma once
// CancelFlag: how a long loop on the one program thread stays responsive and
// stoppable. After each record the loop calls keepResponsive(), which lets
// pending events through — progress bars repaint, the Cancel button's click
// is served — and then tells whether cancel() was called meanwhile.
//
//     CancelFlag cancel_;                      // member of the window
//     void CancelButtonClick() { if (AskYesNo(...)) cancel_.cancel(); }
//     for (...) { work(); if (cancel_.keepResponsive()) break; }
//
// Requires: a QCoreApplication exists. The window must keep itself from
// being closed while its loop runs (the loop's objects live in it).
#include <QElapsedTimer>

#include <functional>

namespace platform {

class CancelFlag {
public:
    void cancel() { cancelled_ = true; }
    void reset()
    {
        cancelled_ = false;
        sinceEvents_.invalidate();
    }
    bool isCancelled() const { return cancelled_; }

    // Processes the pending events, then returns isCancelled().
    bool keepResponsive();
    // For loops whose records take microseconds: lets the pending events
    // through only when `milliseconds` have passed since it last did (and at
    // its first call), running `beforeEvents` first; then tells whether
    // cancel() was called.
    bool keepResponsiveEvery(qint64 milliseconds, const std::function<void()>& beforeEvents = {});

private:
    bool cancelled_ = false;
    QElapsedTimer sinceEvents_;
};

// Lets the pending events through once (repaints, clicks, timers).
void processPendingEvents();

}  // namespace platform
