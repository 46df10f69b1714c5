/*
 * Tests the millisecond clock, whose 32-bit count wraps to zero, and the events that threads wait
 * on. The manual clock is global, so tests that use it switch back to the real one.
 */
#include <gtest/gtest.h>

#include <thread>

#include "host/os/Clock.h"
#include "host/os/Thread.h"

TEST(Clock, ManualClockMovesOnlyByHandAndWraps) {
    host::UseManualClock(0xfffffff0u);
    EXPECT_EQ(host::NowMs(), 0xfffffff0u);
    host::SleepMs(2);
    EXPECT_EQ(host::NowMs(), 0xfffffff0u);
    host::AdvanceManualClock(0x20);
    // 0xfffffff0 + 0x20 passes 32 bits and leaves 0x10.
    EXPECT_EQ(host::NowMs(), 0x10u);
    host::UseRealClock();
    EXPECT_NE(host::NowMs(), 0u);
}

TEST(Clock, TimeUntilAMillisecondNeverEndsBeforeItAndWraps) {
    using std::chrono::milliseconds;
    host::UseManualClock(0xfffffffeu);
    // From 0xfffffffe to 3 is five steps across the wrap; a time already past gives zero.
    EXPECT_EQ(host::TimeUntilMs(3), milliseconds(5));
    EXPECT_EQ(host::TimeUntilMs(0xfffffff0u), milliseconds(0));

    host::UseRealClock();
    for (std::uint32_t ahead : {1u, 2u, 16u}) {
        const std::uint32_t due = host::NowMs() + ahead;
        const auto left = host::TimeUntilMs(due);
        EXPECT_LE(left, milliseconds(ahead));
        std::this_thread::sleep_for(left);
        // The signed difference stays correct when the count wraps between the two readings.
        EXPECT_GE(static_cast<std::int32_t>(host::NowMs() - due), 0) << ahead << " ms ahead";
    }
    EXPECT_EQ(host::TimeUntilMs(host::NowMs()), milliseconds(0));
}

TEST(Events, WaitReturnsTheLowestSignalledAndClearsOnlyIt) {
    host::Event a, b, c;
    host::Event* events[] = {&a, &b, &c};
    c.Set();
    b.Set();
    // b wins by its place in the array, although c was set first.
    EXPECT_EQ(host::WaitForAnyEvent(events, 3, 0), 1);
    EXPECT_EQ(host::WaitForAnyEvent(events, 3, 0), 2);
    EXPECT_EQ(host::WaitForAnyEvent(events, 3, 5), host::WaitTimedOut);

    host::Thread t;
    t.Start([&] {
        host::SleepMs(5);
        a.Set();
    });
    EXPECT_EQ(host::WaitForAnyEvent(events, 3, host::WaitForever), 0);
    t.Join();
}
