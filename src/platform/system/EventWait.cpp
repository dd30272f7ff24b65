#include "platform/system/EventWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

#include "platform/system/Clock.h"

namespace platform {

namespace {

// How often the condition is asked, and how far a fixed Clock moves at a time.
constexpr qint64 kStepMilliseconds = 10;

bool waitOnFixedClock(qint64 deadline, const std::function<bool()>& done)
{
    for (;;) {
        QCoreApplication::processEvents();
        if (done())
            return true;
        const qint64 left = deadline - Clock::tickCount();
        if (left <= 0)
            return false;
        Clock::advance(std::min(left, kStepMilliseconds));
    }
}

bool waitOnSystemClock(qint64 deadline, const std::function<bool()>& done)
{
    // An event loop of its own sleeps until something happens, instead of
    // spinning; the timer asks the condition and watches the time.
    QEventLoop loop;
    QTimer step;
    step.setInterval(int(kStepMilliseconds));
    bool finished = false;
    QObject::connect(&step, &QTimer::timeout, &loop, [&] {
        finished = done();
        if (finished || Clock::tickCount() >= deadline)
            loop.quit();
    });
    step.start();
    loop.exec();
    return finished;
}

}  // namespace

void waitServingEvents(qint64 milliseconds)
{
    waitServingEventsUntil(milliseconds, [] { return false; });
}

bool waitServingEventsUntil(qint64 milliseconds, const std::function<bool()>& done)
{
    if (done())
        return true;
    const qint64 deadline = Clock::tickCount() + std::max<qint64>(milliseconds, 0);
    return Clock::isFixed() ? waitOnFixedClock(deadline, done) : waitOnSystemClock(deadline, done);
}

}  // namespace platform
