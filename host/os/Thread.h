#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

// A thread that joins itself when it goes away.
class Thread {
  public:
    Thread() = default;
    ~Thread() { Join(); }
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    bool Start(std::function<void()> body);
    void Join();
    bool IsRunning() const { return thread_.joinable(); }

  private:
    std::thread thread_;
};

// A lock that the owning thread may take again (the game's critical sections nest on one
// thread in a few places of the sound code).
class Lock {
  public:
    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }

  private:
    std::recursive_mutex mutex_;
};

class LockGuard {
  public:
    explicit LockGuard(Lock& lock) : lock_(lock) { lock_.Enter(); }
    ~LockGuard() { lock_.Leave(); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

  private:
    Lock& lock_;
};

// An auto-reset event: Set wakes one waiter, which clears it.
class Event {
  public:
    void Set();
    void Reset();
    bool IsSet() const;

  private:
    friend int WaitForAnyEvent(Event* const* events, int count, std::uint32_t timeoutMs);
    bool signalled_ = false;
};

constexpr std::uint32_t WaitForever = 0xffffffffu;
constexpr int WaitTimedOut = -1;

// Waits until one of the events is set and returns the lowest index of a set one (clearing
// only that one), or WaitTimedOut.
int WaitForAnyEvent(Event* const* events, int count, std::uint32_t timeoutMs);

}  // namespace host
