// The title menu drawn by the real GL device in a headless window from the demo data set that
// the build made, written to a PNG to look at.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "frontend/TitleMenu.h"
#include "game/GameState.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/gpu/PixelFormat.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "support/DrawingLayer.h"
#include "support/PngWriter.h"
#include "support/Process.h"

namespace {

TEST(TitleGl, TheTitleShowsItsBackdropAndMenu) {
    host::RecordMessageBoxes(true);
    ArchiveManager archives;
    ASSERT_EQ(archives.Open(BuildFolder().c_str()), 0) << "the demo data set next to the program";
    archiveManager = &archives;
    host::Window window;
    ASSERT_TRUE(window.Create("title", 640, 480, false, true));
    auto driver = host::gpu::CreateGlDriver();
    host::gpu::PresentParameters p;
    auto device = driver->CreateDevice(&window, p, false);
    ASSERT_NE(device, nullptr);
    StartDrawingLayer(device.get());
    gameState.ChooseTextureFormat(32);
    pictureCache.SetGameFormat(host::gpu::FormatA8R8G8B8);

    StartTitleScene();
    auto* menu = static_cast<TitleMenu*>(taskScheduler.GetData(0));
    for (int i = 0; i < 40; ++i) taskScheduler.RunFrame();
    // The game object's fade-in is not stepped here.
    modelLayer.Hide(ModelLayer::FadeNode);
    modelLayer.Show(menu->mainHighlight[0]);
    modelLayer.RenderFrame();
    std::vector<std::uint32_t> frame(640 * 480);
    renderDevice->ReadBackBuffer(frame.data());
    WriteFramePng("/tmp/zerithl-title.png", 640, 480, frame.data());

    // The backdrop's gradient, and bright caption pixels where the entries stand.
    const std::uint32_t sky = frame[10 * 640 + 320] & 0xFFFFFF;
    EXPECT_GT(sky & 0xFF, (sky >> 16) & 0xFF) << "a blue sky at the top";
    int bright = 0;
    for (int y = 269; y < 452; ++y)
        for (int x = 59; x < 165; ++x)
            if ((frame[static_cast<size_t>(y) * 640 + x] & 0xFF) > 0xC0) ++bright;
    EXPECT_GT(bright, 200) << "the entries' captions";

    StopDrawingLayer();
    device.reset();
    window.Destroy();
    archiveManager = nullptr;
    host::TakeRecordedBoxes();
}

}  // namespace
