/*
 * Checks the waits that keep serving Qt events. On a fixed clock a wait takes no real time, yet it
 * still runs pending timers and moves the clock's tick count on by exactly the time waited. On the
 * system clock it takes real time and runs timers meanwhile. A conditional wait returns true once
 * its predicate holds, and false after the whole timeout.
 */
#include "platform/system/EventWait.h"

#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include "platform/system/Clock.h"

using platform::Clock;

namespace {

class EventWaitTest : public ::testing::Test {
protected:
    // Going back to the system clock after each test keeps a fixed clock from carrying into later
    // tests that measure real time.
    void TearDown() override { Clock::useSystemTime(); }
};

// On a fixed clock the wait takes no real time, yet serves events and moves
// the clock by exactly the time waited.
TEST_F(EventWaitTest, AFixedClockMovesOnByTheWait)
{
    Clock::setFixed(QDateTime(QDate(1997, 4, 28), QTime(14, 5, 9)));
    bool served = false;
    QTimer::singleShot(0, [&served] { served = true; });
    const qint64 before = Clock::tickCount();
    platform::waitServingEvents(1500);
    EXPECT_EQ(Clock::tickCount() - before, 1500);
    EXPECT_TRUE(served);
}

TEST_F(EventWaitTest, WaitingForAConditionEndsWhenItHolds)
{
    Clock::setFixed(QDateTime(QDate(1997, 4, 28), QTime(14, 5, 9)));
    const qint64 before = Clock::tickCount();
    // The predicate holds only once the fixed clock has moved 300 ms, and the next check shows the
    // wait moves it no further than that.
    EXPECT_TRUE(platform::waitServingEventsUntil(2000, [before] { return Clock::tickCount() - before >= 300; }));
    EXPECT_EQ(Clock::tickCount() - before, 300);

    const qint64 start = Clock::tickCount();
    EXPECT_FALSE(platform::waitServingEventsUntil(2000, [] { return false; }));
    EXPECT_EQ(Clock::tickCount() - start, 2000);

    const qint64 ready = Clock::tickCount();
    EXPECT_TRUE(platform::waitServingEventsUntil(2000, [] { return true; }));
    EXPECT_EQ(Clock::tickCount(), ready) << "no wait when it holds already";
}

TEST_F(EventWaitTest, OnTheSystemClockTheWaitServesEventsMeanwhile)
{
    bool served = false;
    QTimer::singleShot(20, [&served] { served = true; });
    QElapsedTimer elapsed;
    elapsed.start();
    // The 20 ms timer can only fire if the wait runs the event loop, so returning true well inside
    // 5000 ms shows events were served.
    EXPECT_TRUE(platform::waitServingEventsUntil(5000, [&served] { return served; }));
    EXPECT_LT(elapsed.elapsed(), 5000);

    elapsed.restart();
    platform::waitServingEvents(50);
    EXPECT_GE(elapsed.elapsed(), 50);
}

}  // namespace
