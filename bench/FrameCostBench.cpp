// What a frame of the game costs on the GL device (llvmpipe when headless): the demo game's
// title, a story click wait and the strategy map, each stepped a fixed number of times on the
// manual clock, in processor time per step (the rasteriser's threads included), against a bare
// frame measured in the same run that clears and draws one 640 x 480 textured quad. Also the
// pixels a drawn frame shades, in screens (640 x 480), where the driver counts them, and the
// share of steps that drew at all. Last, the options screen with the title's music playing,
// left unchanged for a few seconds under the main loop on the real clock: the whole process's
// processor time over wall time (goal: at most 0.02 of a core), and per step against the bare
// frame.
//
// The demo data set is read from $ZERITHL_BUILD_DIR/DATA, else from the folder above the
// benchmark's own.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

#include "app/ProgramWiring.h"
#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "engine/platform/Application.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/GameWindow.h"
#include "engine/platform/GraphicsDevice.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/audio/AudioMixer.h"
#include "host/gpu/GlDevice.h"
#include "host/gpu/PixelFormat.h"
#include "host/os/Clock.h"
#include "host/os/MessageBox.h"
#include "host/window/Keyboard.h"

namespace {

namespace fs = std::filesystem;

constexpr int Steps = 240;
constexpr double ScreenPixels = 640.0 * 480.0;

double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

fs::path DataFolder() {
    if (const char* dir = std::getenv("ZERITHL_BUILD_DIR")) return fs::path(dir) / "DATA";
    std::error_code ec;
    return fs::read_symlink("/proc/self/exe", ec).parent_path().parent_path() / "DATA";
}

host::gpu::GlDevice* Gl() {
    return graphicsDevice ? dynamic_cast<host::gpu::GlDevice*>(graphicsDevice->Device()) : nullptr;
}

// Every drawn frame is waited for, so that its cost lands in the step that drew it.
void FinishFrame() {
    if (host::gpu::GlDevice* gl = Gl()) gl->Finish();
}

int pointerX = 320, pointerY = 240;
int ReadPointer(int& x, int& y) {
    x = pointerX;
    y = pointerY;
    return 0;
}

void Step(int count = 1) {
    for (int i = 0; i < count; ++i) {
        host::AdvanceManualClock(16);
        gameState.RunFrame();
        gameWindow.PumpMessages();
    }
}

void Click(int x, int y) {
    pointerX = x;
    pointerY = y;
    Step();
    host::HoldTestKey(DikToVkTable[KeyMouseLeft], true);
    Step();
    host::HoldTestKey(DikToVkTable[KeyMouseLeft], false);
    Step();
}

struct Cost {
    double microsPerStep = 0;
    double microsPerIdleStep = 0;  // the steps that drew nothing: the idle loop
    double screensPerDrawnFrame = 0;
    double drawnShare = 0;
};

// Steps the game as it stands and measures.
Cost MeasureSteps() {
    host::gpu::GlDevice* gl = Gl();
    if (gl) gl->CountPixels(true);
    int drawn = 0;
    double idle = 0;
    const double start = CpuSeconds();
    for (int i = 0; i < Steps; ++i) {
        const double before = CpuSeconds();
        Step();
        if (modelLayer.DrewLastFrame()) {
            ++drawn;
        } else {
            idle += CpuSeconds() - before;
        }
    }
    Cost cost;
    cost.microsPerStep = (CpuSeconds() - start) * 1e6 / Steps;
    if (drawn < Steps) cost.microsPerIdleStep = idle * 1e6 / (Steps - drawn);
    cost.drawnShare = static_cast<double>(drawn) / Steps;
    if (gl && drawn > 0) cost.screensPerDrawnFrame = gl->PixelsCounted() / ScreenPixels / drawn;
    if (gl) gl->CountPixels(false);
    return cost;
}

// The bare frame: a clear and one textured quad over the whole image, presented.
Cost MeasureBareFrames(host::gpu::Device& device) {
    using namespace host::gpu;
    TextureHandle system = device.CreateTexture(640, 480, FormatX8R8G8B8, PoolSystem);
    int pitch = 0;
    std::uint8_t* p = device.LockTexture(system, pitch);
    for (int y = 0; p && y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            WritePixel(FormatX8R8G8B8, 0xFF000000u | ((x << 8) ^ (y << 1)),
                       p + static_cast<size_t>(y) * pitch + x * 4);
    device.UnlockTexture(system);
    TextureHandle texture = device.CreateTexture(640, 480, FormatX8R8G8B8, PoolVideo);
    device.CopyRect(texture, 0, 0, system, {0, 0, 640, 480});
    device.ReleaseTexture(system);
    struct V {
        float x, y, z, rhw;
        std::uint32_t c;
        float u, v;
    };
    VertexBufferHandle vb = device.CreateVertexBuffer(4, VertexScreen);
    auto* v = static_cast<V*>(device.LockVertexBuffer(vb));
    v[0] = {-0.5f, 479.5f, 0, 1, 0xFFFFFFFF, 0, 1};
    v[1] = {-0.5f, -0.5f, 0, 1, 0xFFFFFFFF, 0, 0};
    v[2] = {639.5f, 479.5f, 0, 1, 0xFFFFFFFF, 1, 1};
    v[3] = {639.5f, -0.5f, 0, 1, 0xFFFFFFFF, 1, 0};
    device.UnlockVertexBuffer(vb);
    IndexBufferHandle ib = device.CreateIndexBuffer(6);
    std::uint16_t* i = device.LockIndexBuffer(ib);
    const std::uint16_t order[6] = {0, 1, 2, 2, 1, 3};
    for (int k = 0; k < 6; ++k) i[k] = order[k];
    device.UnlockIndexBuffer(ib);

    // The same frame every time, drawn whole every time, as a program that draws it would.
    host::gpu::GlDevice* gl = Gl();
    if (gl) {
        gl->CountPixels(true);
        gl->SaveDrawing(false);
    }
    const double start = CpuSeconds();
    for (int f = 0; f < Steps; ++f) {
        device.SetViewport({0, 0, 640, 480, 0, 1});
        device.Clear(0xFF000000);
        device.SetBlendMode(BlendOpaque);
        device.SetColorOp(ColorOpTexture);
        device.SetTexture(texture);
        device.SetVertexBuffer(vb);
        device.SetIndexBuffer(ib);
        device.DrawIndexedTriangles(4, 2);
        device.Present();
        FinishFrame();
    }
    Cost cost;
    cost.microsPerStep = (CpuSeconds() - start) * 1e6 / Steps;
    cost.drawnShare = 1;
    if (gl) {
        cost.screensPerDrawnFrame = gl->PixelsCounted() / ScreenPixels / Steps;
        gl->CountPixels(false);
        gl->SaveDrawing(true);
    }
    device.ReleaseTexture(texture);
    device.ReleaseVertexBuffer(vb);
    device.ReleaseIndexBuffer(ib);
    return cost;
}

struct IdleShare {
    double cpuPerWall = 0;
    double microsPerStep = 0;
    int voicesPlaying = 0;
};

// The program's main loop on the real clock for a few wall seconds, the screen left as it is.
IdleShare MeasureUnchangedScreen() {
    constexpr double Seconds = 3;
    host::UseRealClock();
    // As in the program: nothing waits for the frames.
    gameState.renderHook = nullptr;
    int steps = 0;
    const auto wallStart = std::chrono::steady_clock::now();
    const double start = CpuSeconds();
    std::chrono::duration<double> wall{};
    while (wall.count() < Seconds) {
        gameState.WaitForNextStep();
        gameState.RunFrame();
        if (gameState.SteppedLastFrame()) ++steps;
        gameWindow.PumpMessages();
        wall = std::chrono::steady_clock::now() - wallStart;
    }
    IdleShare share;
    const double cpu = CpuSeconds() - start;
    share.cpuPerWall = cpu / wall.count();
    share.microsPerStep = steps > 0 ? cpu * 1e6 / steps : 0;
    share.voicesPlaying = host::AudioMixer::PlayingCount();
    gameState.renderHook = FinishFrame;
    host::UseManualClock(1000);
    return share;
}

void Report(benchmark::State& state, const char* name, const Cost& cost, const Cost& bare) {
    const std::string n = name;
    state.counters[n + "_us_per_step"] = cost.microsPerStep;
    state.counters[n + "_ratio_to_bare"] =
        bare.microsPerStep > 0 ? cost.microsPerStep / bare.microsPerStep : 0;
    state.counters[n + "_screens_per_frame"] = cost.screensPerDrawnFrame;
    state.counters[n + "_drawn_share"] = cost.drawnShare;
    std::printf("%-10s %9.1f us/step  %5.2fx bare  %5.2f screens/frame  %3.0f%% of steps drawn\n",
                name, cost.microsPerStep,
                bare.microsPerStep > 0 ? cost.microsPerStep / bare.microsPerStep : 0.0,
                cost.screensPerDrawnFrame, cost.drawnShare * 100);
}

void BM_FrameCost(benchmark::State& state) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const fs::path data = DataFolder();
    if (!fs::is_directory(data)) {
        state.SkipWithError("no demo data set (DATA) beside the benchmark");
        return;
    }
    // A working folder of its own, seeing the data set through a link, as the game's saves go
    // there.
    char pattern[] = "/tmp/zframebench-XXXXXX";
    if (!mkdtemp(pattern)) {
        state.SkipWithError("no working folder");
        return;
    }
    const fs::path work = pattern;
    std::error_code ec;
    fs::create_directory_symlink(data, work / "DATA", ec);

    host::RecordMessageBoxes(true);
    host::UseManualClock(1000);
    ArchiveManager archives;
    if (archives.Open(work.string().c_str()) != 0) {
        state.SkipWithError("the data set cannot be opened");
        fs::remove_all(work, ec);
        return;
    }
    archiveManager = &archives;
    application.subsystemFlags &= ~SubsystemArchives;
    application.SetScreenMode(640, 480, 1);
    if (application.Initialize() && Gl()) {
        renderDevice = graphicsDevice->Device();
        WireUpperLayers();
        gameState.cursorHook = ReadPointer;
        gameState.renderHook = FinishFrame;
        gameState.StartUp();
        gameState.InitEngine();
        for (auto _ : state) {
            const Cost bare = MeasureBareFrames(*renderDevice);
            gameState.RequestScene(SceneTitle, 0);
            Step(90);
            const Cost title = MeasureSteps();
            // The title's first entry starts the story; its first message then waits for a
            // click.
            Click(110, 285);
            Step(150);
            const Cost story = MeasureSteps();
            gameState.RequestScene(SceneStrategyMap, 0);
            Step(120);
            const Cost map = MeasureSteps();
            // The title starts its music; the options screen keeps it.
            gameState.RequestScene(SceneTitle, 0);
            Step(90);
            gameState.RequestScene(SceneOptions, 0);
            Step(90);
            const IdleShare options = MeasureUnchangedScreen();
            std::printf("bare frame %9.1f us/frame %5.2f screens/frame\n", bare.microsPerStep,
                        bare.screensPerDrawnFrame);
            state.counters["bare_us_per_frame"] = bare.microsPerStep;
            state.counters["bare_screens_per_frame"] = bare.screensPerDrawnFrame;
            // The title's steps between its animation's frames draw nothing: the idle loop.
            std::printf("idle loop %9.1f us/step\n", title.microsPerIdleStep);
            state.counters["idle_us_per_step"] = title.microsPerIdleStep;
            Report(state, "title", title, bare);
            Report(state, "story", story, bare);
            Report(state, "map", map, bare);
            const double optionsRatio =
                bare.microsPerStep > 0 ? options.microsPerStep / bare.microsPerStep : 0;
            std::printf(
                "options %9.1f us/step  %5.2fx bare  %5.2f%% of a core, %d voices playing\n",
                options.microsPerStep, optionsRatio, options.cpuPerWall * 100,
                options.voicesPlaying);
            state.counters["options_cpu_per_wall_s"] = options.cpuPerWall;
            state.counters["options_us_per_step"] = options.microsPerStep;
            state.counters["options_ratio_to_bare"] = optionsRatio;
            state.counters["options_voices_playing"] = options.voicesPlaying;
        }
        gameState.Shutdown();
        gameState.renderHook = nullptr;
        gameState.cursorHook = nullptr;
    } else {
        state.SkipWithError("the game cannot start here (no GL window)");
    }
    host::UseRealClock();
    application.Shutdown();
    archiveManager = nullptr;
    host::TakeRecordedBoxes();
    fs::remove_all(work, ec);
}
BENCHMARK(BM_FrameCost)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
