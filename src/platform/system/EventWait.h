#pragma once
// Waiting without freezing the window: the program goes on serving its
// events (repaints, clicks, timers, device notifications) while it waits a
// time measured on the Clock (Clock.h).
//
// With the system time the wait takes that long in real time. With a fixed
// Clock (tests) it takes no real time: pending events are served, then the
// Clock is moved on in small steps until the time is up, events being
// served after each step. So a test sees exactly how long the program
// waited, as Clock::tickCount() moved on, without waiting itself.
//
// The caller must keep the window from starting the same work again while
// it waits (disable its buttons), as user input is served too.
// Requires: a QCoreApplication exists.
#include <QtGlobal>

#include <functional>

namespace platform {

// Waits `milliseconds` serving events.
void waitServingEvents(qint64 milliseconds);

// Waits until `done` gives true, or at most `milliseconds`, serving events;
// `done` is asked before the first wait and after every event batch. True
// when `done` gave true.
bool waitServingEventsUntil(qint64 milliseconds, const std::function<bool()>& done);

}  // namespace platform
