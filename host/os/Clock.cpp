/*
 * Supplies wrapping 32-bit milliseconds from either the steady clock or a hand-driven counter. An
 * atomic flag picks the source on each NowMs and TimeUntilMs call, so one thread may switch or
 * advance the clock while others read it; the sleeping functions ignore the flag.
 */
#include "host/os/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace host {
namespace {

std::atomic<bool> manual{false};
std::atomic<std::uint32_t> manualNow{0};

// Far from 0 and close enough to the wrap that a long run sees it.
constexpr std::uint32_t RealClockOffset = 0x7ff00000u;

}  // namespace

std::uint32_t NowMs() {
    if (manual.load()) return manualNow.load();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    return static_cast<std::uint32_t>(ms) + RealClockOffset;
}

void UseManualClock(std::uint32_t startMs) {
    // Stored before the flag, so a thread that sees the manual clock on also sees this start
    // value.
    manualNow.store(startMs);
    manual.store(true);
}

void UseRealClock() {
    manual.store(false);
}

bool IsManualClock() {
    return manual.load();
}

void AdvanceManualClock(std::uint32_t ms) {
    manualNow.fetch_add(ms);
}

void SleepMs(std::uint32_t ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::chrono::microseconds TimeUntilMs(std::uint32_t dueMs) {
    if (manual.load()) {
        // The signed difference holds across the wrap: due 5 at now 0xfffffffb gives 10, and a
        // time just passed gives a negative number.
        const auto ahead = static_cast<std::int32_t>(dueMs - manualNow.load());
        return std::chrono::milliseconds(ahead > 0 ? ahead : 0);
    }
    // One reading of the steady clock gives both the millisecond NowMs() reads and how far
    // into it the clock is.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    const auto tick = std::chrono::floor<std::chrono::milliseconds>(now);
    const auto nowMs = static_cast<std::uint32_t>(tick.count()) + RealClockOffset;
    const auto ahead = static_cast<std::int32_t>(dueMs - nowMs);
    if (ahead <= 0) return std::chrono::microseconds(0);
    // Due in 2 ms, at 0.3 ms into the current one, leaves 1700 us; rounding up avoids waking
    // early.
    return std::chrono::ceil<std::chrono::microseconds>(std::chrono::milliseconds(ahead) -
                                                        (now - tick));
}

void YieldToNextTick() {
    auto now = std::chrono::steady_clock::now();
    // The added microsecond makes a clock standing exactly on a tick wait for the next one.
    auto next = std::chrono::ceil<std::chrono::milliseconds>(now + std::chrono::microseconds(1));
    std::this_thread::sleep_until(next);
}

}  // namespace host
