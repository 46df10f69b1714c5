// The drawing layer's own cost a frame: RenderFrame over 200 and 2,000 visible 2D sprites on
// the recording device (the engine's CPU time; goal for 200: under 0.1 ms) and on GL. Half the
// sprites move every frame so their quads are rebuilt. The GL run reports its ratio to the
// recording device measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "engine/TaskScheduler.h"
#include "engine/render/Camera.h"
#include "engine/render/IndexBufferPool.h"
#include "engine/render/MeshManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/gpu/RecordingDevice.h"
#include "host/window/Window.h"
#include "support/DrawingLayer.h"

namespace {

double recordingMicros[2] = {0, 0};  // by node count index, for the GL ratio

void BuildScene(host::gpu::Device* device, int sprites) {
    StartDrawingLayer(device);
    std::int16_t textures[4];
    for (auto& t : textures) t = pictureCache.CreateBlankVram(32, 32, -1);
    for (int i = 0; i < sprites; ++i) {
        std::int16_t node = modelLayer.NewSpriteFromTexture(textures[i % 4]);
        modelLayer.SetBlendMode(node, i % 3 == 0 ? 1 : 2);
        modelLayer.SetPosition(node, static_cast<float>((i * 37) % 600),
                               static_cast<float>((i * 53) % 440), 0);
    }
}

double RunFrames(benchmark::State& state, int sprites) {
    int frame = 0;
    auto start = std::chrono::steady_clock::now();
    std::int64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < sprites; i += 2)
            modelLayer.MoveBy(static_cast<std::int16_t>(i), (frame & 1) ? 1.0f : -1.0f, 0, 0);
        modelLayer.RenderFrame();
        ++frame;
        ++frames;
    }
    auto us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    return frames ? us / frames : 0;
}

void BM_RenderFrameRecording(benchmark::State& state) {
    int sprites = static_cast<int>(state.range(0));
    host::gpu::RecordingDevice device;
    device.SetRecording(false);
    BuildScene(&device, sprites);
    double us = RunFrames(state, sprites);
    recordingMicros[sprites == 200 ? 0 : 1] = us;
    state.counters["us_per_frame"] = us;
    StopDrawingLayer();
}

void BM_RenderFrameGl(benchmark::State& state) {
    int sprites = static_cast<int>(state.range(0));
    host::Window window;
    if (!window.Create("bench", 640, 480, false, true)) {
        state.SkipWithError("no window");
        return;
    }
    auto driver = host::gpu::CreateGlDriver();
    auto device = driver->CreateDevice(&window, host::gpu::PresentParameters{}, false);
    if (!device) {
        state.SkipWithError("no GL device");
        return;
    }
    BuildScene(device.get(), sprites);
    double us = RunFrames(state, sprites);
    state.counters["us_per_frame"] = us;
    double base = recordingMicros[sprites == 200 ? 0 : 1];
    if (base > 0) state.counters["ratio_to_recording"] = us / base;
    StopDrawingLayer();
    device.reset();
    window.Destroy();
}

}  // namespace

BENCHMARK(BM_RenderFrameRecording)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RenderFrameGl)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
