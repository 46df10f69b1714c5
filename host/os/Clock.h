#pragma once
#include <chrono>
#include <cstdint>

namespace host {

// Milliseconds on a 32-bit counter that wraps, like the system timer the game paces itself on.
// The real clock starts far from 0 so that code which assumes "0 means never" is caught early.
std::uint32_t NowMs();

// Tests drive time by hand: NowMs() then returns the manual value until UseRealClock().
void UseManualClock(std::uint32_t startMs);
void UseRealClock();
bool IsManualClock();
void AdvanceManualClock(std::uint32_t ms);

// Real sleeps, whatever clock is in use.
void SleepMs(std::uint32_t ms);
// How long until NowMs() reads dueMs (zero when it has, or when dueMs lies behind), to the
// microsecond on the real clock.
std::chrono::microseconds TimeUntilMs(std::uint32_t dueMs);
// Gives up the processor until the next millisecond tick, so a loop that polls the clock does
// not keep a core busy.
void YieldToNextTick();

}  // namespace host
