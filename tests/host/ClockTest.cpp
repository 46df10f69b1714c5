#include <gtest/gtest.h>

#include "host/os/Clock.h"
#include "host/os/Thread.h"

TEST(Clock, ManualClockMovesOnlyByHandAndWraps) {
    host::UseManualClock(0xfffffff0u);
    EXPECT_EQ(host::NowMs(), 0xfffffff0u);
    host::SleepMs(2);
    EXPECT_EQ(host::NowMs(), 0xfffffff0u);
    host::AdvanceManualClock(0x20);
    EXPECT_EQ(host::NowMs(), 0x10u);
    host::UseRealClock();
    EXPECT_NE(host::NowMs(), 0u);
}

TEST(Events, WaitReturnsTheLowestSignalledAndClearsOnlyIt) {
    host::Event a, b, c;
    host::Event* events[] = {&a, &b, &c};
    c.Set();
    b.Set();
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
