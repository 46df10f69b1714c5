/*
 * Wraps std::thread and builds auto-reset events on one shared mutex and condition. Set raises a
 * flag and wakes the waiters; WaitForAnyEvent rescans its list and consumes the first flag it
 * finds.
 */
#include "host/os/Thread.h"

#include <chrono>

namespace host {
namespace {

// One lock and one condition for all events: the game has a handful of them and waits on
// several at once, which a per-event condition cannot express.
std::mutex& EventMutex() {
    static std::mutex m;
    return m;
}
std::condition_variable& EventCondition() {
    static std::condition_variable c;
    return c;
}

}  // namespace

bool Thread::Start(std::function<void()> body) {
    // A finished body still leaves the thread joinable, so Join must come before another Start.
    if (thread_.joinable()) return false;
    try {
        thread_ = std::thread(std::move(body));
    } catch (...) {
        return false;
    }
    return true;
}

void Thread::Join() {
    // A thread cannot join itself; when the body gets here it is detached instead, since
    // destroying a joinable std::thread terminates the program.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
    if (thread_.joinable()) thread_.detach();
}

void Event::Set() {
    {
        std::lock_guard<std::mutex> g(EventMutex());
        signalled_ = true;
    }
    // Wakes all, because a single wake could reach a waiter that does not watch this event.
    EventCondition().notify_all();
}

void Event::Reset() {
    std::lock_guard<std::mutex> g(EventMutex());
    signalled_ = false;
}

bool Event::IsSet() const {
    std::lock_guard<std::mutex> g(EventMutex());
    return signalled_;
}

int WaitForAnyEvent(Event* const* events, int count, std::uint32_t timeoutMs) {
    std::unique_lock<std::mutex> g(EventMutex());
    // Fixed once, so wakes for other events do not lengthen the wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (int i = 0; i < count; ++i) {
            if (events[i] && events[i]->signalled_) {
                events[i]->signalled_ = false;
                return i;
            }
        }
        if (timeoutMs == WaitForever) {
            EventCondition().wait(g);
        } else if (EventCondition().wait_until(g, deadline) == std::cv_status::timeout) {
            // A Set may have slipped in before the mutex was retaken at the timeout.
            for (int i = 0; i < count; ++i) {
                if (events[i] && events[i]->signalled_) {
                    events[i]->signalled_ = false;
                    return i;
                }
            }
            return WaitTimedOut;
        }
    }
}

}  // namespace host
