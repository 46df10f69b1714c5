// The software mixer: microseconds to mix one device period (1,024 frames) with N playing
// buffers (half at the output rate, half resampled from 22,050 Hz), N = 1, 8 and 32, and the
// share of the period's 23.2 ms that takes. The baseline, measured in the same run, is a plain
// loop summing N stereo sample arrays with clipping; the ratio to it shows the cost of
// positions, resampling, gain and notifications.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "host/audio/AudioDevice.h"
#include "host/audio/AudioMixer.h"
#include "host/audio/SoundBuffer.h"

namespace {

constexpr int PeriodFrames = 1024;

// Microseconds a period for the plain loop over n sources.
double PlainSumMicros(int n, int periods) {
    std::vector<std::vector<std::int16_t>> sources(
        n, std::vector<std::int16_t>(PeriodFrames * 2, 1234));
    std::vector<std::int16_t> out(PeriodFrames * 2);
    auto start = std::chrono::steady_clock::now();
    for (int p = 0; p < periods; ++p) {
        for (int i = 0; i < PeriodFrames * 2; ++i) {
            float acc = 0;
            for (int s = 0; s < n; ++s) acc += sources[s][i] * 0.5f;
            out[i] = static_cast<std::int16_t>(std::clamp(acc, -32768.0f, 32767.0f));
        }
        benchmark::DoNotOptimize(out.data());
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
               .count() /
           periods;
}

void BM_Mixer(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    host::AudioDevice device;
    if (device.Open() != 0) {
        state.SkipWithError("no audio");
        return;
    }
    host::AudioMixer::SetManualStepping(true);
    std::vector<std::unique_ptr<host::SoundBuffer>> buffers;
    std::vector<std::uint8_t> bytes(88200, 0x11);
    for (int i = 0; i < n; ++i) {
        auto b = std::make_unique<host::SoundBuffer>();
        b->Create({2, i % 2 ? 22050 : 44100}, static_cast<std::uint32_t>(bytes.size()));
        b->Write(0, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        b->SetVolume(-600);
        b->Play(true);
        buffers.push_back(std::move(b));
    }
    std::vector<std::int16_t> out(PeriodFrames * 2);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        host::AudioMixer::MixForTest(out.data(), PeriodFrames);
        benchmark::DoNotOptimize(out.data());
    }
    double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    double baseline = PlainSumMicros(n, 200);
    state.counters["us_per_period"] = micros;
    state.counters["plain_sum_us"] = baseline;
    state.counters["ratio_to_plain_sum"] = baseline > 0 ? micros / baseline : 0;
    // A period lasts 1,024 / 44,100 s: the share of it the mixer takes.
    state.counters["share_of_period"] = micros / (PeriodFrames * 1e6 / 44100.0);
    buffers.clear();
    host::AudioMixer::SetManualStepping(false);
}

BENCHMARK(BM_Mixer)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
