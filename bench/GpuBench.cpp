// N textured screen quads a frame (each with its own vertex buffer and the shared one-quad
// index buffer, as 2D nodes draw), N = 100 and 1,000: microseconds a frame on the recording
// device and on GL (llvmpipe when headless). The GL run also reports its ratio to the recording
// device measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/gpu/PixelFormat.h"
#include "host/gpu/RecordingDevice.h"
#include "host/window/Window.h"

namespace {

using namespace host::gpu;

// The handles belong to the device that Build was given, so a Scene can only be drawn on that same
// device.
struct Scene {
    std::vector<VertexBufferHandle> quads;
    IndexBufferHandle indices = 0;
    TextureHandle textures[4] = {};
};

Scene Build(Device& device, int n) {
    Scene s;
    s.indices = device.CreateIndexBuffer(6);
    std::uint16_t* i = device.LockIndexBuffer(s.indices);
    // The two triangles, 0-1-2 and 2-1-3, share the edge between vertices 1 and 2, so the vertices
    // must be written bottom left, top left, bottom right, top right.
    const std::uint16_t order[6] = {0, 1, 2, 2, 1, 3};
    for (int k = 0; k < 6; ++k) i[k] = order[k];
    device.UnlockIndexBuffer(s.indices);
    for (TextureHandle& t : s.textures) {
        // Pixels are written to a texture in the system pool and copied to one in the video pool;
        // the system one is released right after the copy.
        TextureHandle sys = device.CreateTexture(32, 32, FormatA8R8G8B8, PoolSystem);
        int pitch = 0;
        std::uint8_t* p = device.LockTexture(sys, pitch);
        // The largest product, 1023 * 997 = 1,019,931, stays below 2^24, so the alpha byte is 0xC0
        // throughout and blending has partly transparent pixels to work on.
        for (int k = 0; k < 32 * 32; ++k)
            WritePixel(FormatA8R8G8B8, 0xC0000000u | (k * 997), p + k * 4);
        device.UnlockTexture(sys);
        t = device.CreateTexture(32, 32, FormatA8R8G8B8, PoolVideo);
        device.CopyRect(t, 0, 0, sys, {0, 0, 32, 32});
        device.ReleaseTexture(sys);
    }
    struct V {
        float x, y, z, rhw;
        std::uint32_t c;
        float u, v;
    };
    for (int q = 0; q < n; ++q) {
        VertexBufferHandle vb = device.CreateVertexBuffer(4, VertexScreen);
        V* v = static_cast<V*>(device.LockVertexBuffer(vb));
        // The moduli keep quads inside the 640 by 480 window: the right edge reaches at most 599 -
        // 0.5 + 32 = 630.5 and the bottom 470.5. Quad 17 gets 629 % 600 = 29, so x is 28.5.
        float x = static_cast<float>((q * 37) % 600) - 0.5f,
              y = static_cast<float>((q * 53) % 440) - 0.5f;
        v[0] = {x, y + 32, 0, 1, 0xFFFFFFFF, 0.001f, 0.999f};
        v[1] = {x, y, 0, 1, 0xFFFFFFFF, 0.001f, 0.001f};
        v[2] = {x + 32, y + 32, 0, 1, 0xFFFFFFFF, 0.999f, 0.999f};
        v[3] = {x + 32, y, 0, 1, 0xFFFFFFFF, 0.999f, 0.001f};
        device.UnlockVertexBuffer(vb);
        s.quads.push_back(vb);
    }
    return s;
}

// One frame; textures change every 16 quads as neighbouring nodes often share one.
void Frame(Device& device, const Scene& s) {
    device.Clear(0xFF000000);
    device.BeginScene();
    device.SetBlendMode(BlendAlpha);
    device.SetColorOp(3);
    device.SetFilter(FilterPoint);
    device.SetIndexBuffer(s.indices);
    for (size_t q = 0; q < s.quads.size(); ++q) {
        // Quads 0 to 15 use texture 0 and quads 64 to 79 use it again; 100 quads make 7 texture
        // changes and 1,000 make 63.
        if (q % 16 == 0) device.SetTexture(s.textures[(q / 16) % 4]);
        device.SetVertexBuffer(s.quads[q]);
        device.DrawIndexedTriangles(4, 2);
    }
    device.EndScene();
    device.Present();
}

// Gives BM_GlQuads its baseline. The scene is built before the clock starts, so only the frames
// count.
double RecordingMicrosPerFrame(int n, int frames) {
    RecordingDevice device;
    Scene s = Build(device, n);
    auto start = std::chrono::steady_clock::now();
    for (int f = 0; f < frames; ++f) {
        device.ClearRecord();
        Frame(device, s);
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
               .count() /
           frames;
}

void BM_RecordingQuads(benchmark::State& state) {
    int n = static_cast<int>(state.range(0));
    RecordingDevice device;
    Scene s = Build(device, n);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        device.ClearRecord();
        Frame(device, s);
    }
    // The floor of 1 keeps the division defined if no iteration ran.
    state.counters["us_per_frame"] =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_GlQuads(benchmark::State& state) {
    // SDL reads this when the window is set up, so it must come first. The last argument, 0,
    // leaves a driver already chosen in the environment alone.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    int n = static_cast<int>(state.range(0));
    host::Window window;
    std::unique_ptr<Driver> driver = CreateGlDriver();
    std::unique_ptr<Device> device;
    // If the window fails, device stays null, so the one check below covers both failures.
    if (window.Create("bench", 640, 480, false, true))
        device = driver->CreateDevice(&window, {}, false);
    if (!device) {
        state.SkipWithError("no GL 3.3 core context");
        return;
    }
    Scene s = Build(*device, n);
    std::vector<std::uint32_t> pixels(640 * 480);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        Frame(*device, s);
        // Wait for the frame to be drawn so that the time is the whole frame's.
        device->ReadBackBuffer(pixels.data());
        benchmark::DoNotOptimize(pixels[0]);
    }
    double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count() /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    // Runs after micros is computed, so the baseline's time does not leak into the GL figure.
    double baseline = RecordingMicrosPerFrame(n, 200);
    state.counters["us_per_frame"] = micros;
    state.counters["recording_us_per_frame"] = baseline;
    state.counters["ratio_to_recording"] = baseline > 0 ? micros / baseline : 0;
    // The device was created on the window, so it goes first.
    device.reset();
    window.Destroy();
}

}  // namespace

BENCHMARK(BM_RecordingQuads)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
// Real time is used because waiting for the frame may not show up as processor time of this
// thread.
BENCHMARK(BM_GlQuads)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond)->UseRealTime();
