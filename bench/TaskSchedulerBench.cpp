// One walk over a full tree of 256 tasks, against plain calls of 256 procedures through a
// table as the baseline measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>

#include "engine/TaskScheduler.h"

namespace {

int calls = 0;
void CountingProc() {
    benchmark::DoNotOptimize(++calls);
}

TaskProc table[TaskScheduler::Capacity];

double PlainCallsNs() {
    for (TaskProc& p : table) p = &CountingProc;
    constexpr int Rounds = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < Rounds; ++r) {
        for (TaskProc p : table) p();
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    return took.count() / Rounds;
}

// Builds 16 tasks under the root, each with 15 children: 256 in all, with data blocks.
void BuildTree() {
    taskScheduler.Init();
    taskScheduler.RemoveAll();
    taskScheduler.Reset();
    for (int i = 0; i < 16; ++i) {
        taskScheduler.CreateTask<int>([] {
            // Each parent makes its 15 children on its first visit.
            int* made = taskScheduler.CurrentData<int>();
            if (*made) return;
            *made = 1;
            for (int c = 0; c < 15; ++c) taskScheduler.Create(&CountingProc, 32);
        });
    }
    taskScheduler.RunFrame();
}

void BM_TaskWalk256(benchmark::State& state) {
    const double baselineNs = PlainCallsNs();
    BuildTree();
    if (taskScheduler.NodeCount() != TaskScheduler::Capacity) {
        state.SkipWithError("tree not full");
        return;
    }
    for (auto _ : state) {
        taskScheduler.RunFrame();
        benchmark::ClobberMemory();
    }
    constexpr int Rounds = 20000;
    const auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < Rounds; ++r) taskScheduler.RunFrame();
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    const double walkNs = took.count() / Rounds;
    state.counters["plain_calls_ns"] = baselineNs;
    state.counters["walk_ns"] = walkNs;
    state.counters["walk_vs_plain"] = walkNs / baselineNs;
    taskScheduler.RemoveAll();
    taskScheduler.Reset();
}
BENCHMARK(BM_TaskWalk256);

}  // namespace
