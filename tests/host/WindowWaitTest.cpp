#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/window/Window.h"

using namespace std::chrono_literals;

namespace {

// A wait long enough that a test ending early shows the wake, and which bounds a failure.
constexpr auto Long = 60s;

class WindowWait : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(window_.Create("wait", 64, 48, false, false));
        host::WindowEvent event;
        while (window_.PollEvent(event)) {
        }
    }
    host::Window window_;
};

}  // namespace

// SDL shows a pushed event to its watchers before it queues it. A watcher that takes its time
// holds the posting thread in that gap, where a wait woken too early looks at an empty queue.
int SDLCALL HoldBeforeQueueing(void*, SDL_Event* event) {
    if (event->type >= SDL_USEREVENT) std::this_thread::sleep_for(50ms);
    return 1;
}

// The second round also finds the marker that SDL's last poll left in the queue ahead of the
// event.
TEST_F(WindowWait, AnEventPushedFromAnotherThreadEndsTheWaitAndIsLeftForThePump) {
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held ? "held before queueing" : "queued at once");
        if (held) SDL_AddEventWatch(HoldBeforeQueueing, nullptr);
        std::thread poster([this] {
            std::this_thread::sleep_for(20ms);
            window_.PostToggleRequest();
        });
        const auto start = std::chrono::steady_clock::now();
        const bool woke = window_.WaitForEvent(Long);
        const auto waited = std::chrono::steady_clock::now() - start;
        poster.join();
        if (held) SDL_DelEventWatch(HoldBeforeQueueing, nullptr);
        EXPECT_TRUE(woke);
        EXPECT_LT(waited, Long);
        host::WindowEvent event;
        ASSERT_TRUE(window_.PollEvent(event));
        EXPECT_EQ(event.type, host::WindowEventType::ToggleRequest);
    }
}

TEST_F(WindowWait, ACloseSignalEndsTheWait) {
    std::thread raiser([] {
        std::this_thread::sleep_for(20ms);
        host::RaiseCloseSignal();
    });
    EXPECT_TRUE(window_.WaitForEvent(Long));
    raiser.join();
    host::WindowEvent event;
    ASSERT_TRUE(window_.PollEvent(event));
    EXPECT_EQ(event.type, host::WindowEventType::OutsideClose);
}

TEST_F(WindowWait, AnEventAlreadyQueuedReturnsAtOnceAndNothingSleepsTheWholeTimeout) {
    window_.PostToggleRequest();
    EXPECT_TRUE(window_.WaitForEvent(Long));
    host::WindowEvent event;
    ASSERT_TRUE(window_.PollEvent(event));
    EXPECT_FALSE(window_.PollEvent(event));
    // With nothing to come the wait sleeps at least its timeout and reports no event.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(window_.WaitForEvent(5ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 5ms);
}
