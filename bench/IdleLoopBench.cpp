// The main loop idling for a second on the real clock with nothing to render: the processor
// time it takes per second of wall time (goal: under 0.02). The loop sleeps until the next step
// is due; the baseline is the same loop yielding to the next millisecond on every pass that did
// not step, measured in the same run.
#include <benchmark/benchmark.h>

#include <ctime>

#include "engine/TaskScheduler.h"
#include "engine/platform/GameWindow.h"
#include "game/GameState.h"
#include "host/os/Clock.h"
#include "host/os/MessageBox.h"

namespace {

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Runs the loop for one wall second; returns processor seconds spent.
double IdleSecond(bool sleepToStep, int& steps) {
    host::UseRealClock();
    // Without data or a device the start-up reports what is missing: record the boxes.
    host::RecordMessageBoxes(true);
    gameState.StartUp();
    gameState.InitEngine();
    steps = 0;
    const double cpuStart = CpuSeconds();
    const std::uint32_t start = host::NowMs();
    while (host::NowMs() - start < 1000) {
        if (sleepToStep) {
            gameState.WaitForNextStep();
        } else if (!gameState.SteppedLastFrame()) {
            host::YieldToNextTick();
        }
        gameState.RunFrame();
        if (gameState.SteppedLastFrame()) ++steps;
        gameWindow.PumpMessages();
    }
    const double cpu = CpuSeconds() - cpuStart;
    gameState.Shutdown();
    host::TakeRecordedBoxes();
    return cpu;
}

void BM_IdleLoopSecond(benchmark::State& state) {
    double cpu = 0, baseline = 0;
    int steps = 0, baselineSteps = 0;
    for (auto _ : state) {
        baseline = IdleSecond(false, baselineSteps);
        cpu = IdleSecond(true, steps);
    }
    state.counters["cpu_per_wall_s"] = cpu;
    state.counters["baseline_cpu_per_wall_s"] = baseline;
    state.counters["steps"] = steps;
    state.counters["baseline_steps"] = baselineSteps;
}
BENCHMARK(BM_IdleLoopSecond)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
