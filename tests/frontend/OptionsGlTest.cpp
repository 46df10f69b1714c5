// The options screen drawn by the real GL device in a headless window from the demo data set
// that the build made, written to a PNG to look at.
#include <gtest/gtest.h>

#include <vector>

#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/DisplayMode.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "frontend/OptionsScreen.h"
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

std::uint32_t Pixel(const std::vector<std::uint32_t>& frame, int x, int y) {
    return frame[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF;
}

TEST(OptionsGl, ThePanelSlidesInWithItsLampsKnobsAndAButtonGlow) {
    host::RecordMessageBoxes(true);
    const DisplayMode savedMode = displayMode;
    displayMode.colorDepth = 32;
    ArchiveManager archives;
    ASSERT_EQ(archives.Open(BuildFolder().c_str()), 0) << "the demo data set next to the program";
    archiveManager = &archives;
    host::Window window;
    ASSERT_TRUE(window.Create("options", 640, 480, false, true));
    auto driver = host::gpu::CreateGlDriver();
    host::gpu::PresentParameters p;
    auto device = driver->CreateDevice(&window, p, false);
    ASSERT_NE(device, nullptr);
    StartDrawingLayer(device.get());
    gameState.ChooseTextureFormat(32);
    pictureCache.SetGameFormat(host::gpu::FormatA8R8G8B8);
    gameState.SetBgmVolume(255);
    gameState.SetTextSpeed(15);

    StartOptionsScene();
    auto* screen = static_cast<OptionsScreen*>(taskScheduler.GetData(0));
    for (int i = 0; i < 40; ++i) taskScheduler.RunFrame();
    ASSERT_EQ(screen->state, OptionsScreen::StateLive);
    modelLayer.Hide(ModelLayer::FadeNode);
    ShowElement(&screen->buttonHighlights[OptionsScreen::ButtonOk], 1);
    modelLayer.RenderFrame();
    std::vector<std::uint32_t> frame(640 * 480);
    renderDevice->ReadBackBuffer(frame.data());
    WriteFramePng("/tmp/zerithl-options.png", 640, 480, frame.data());

    // The 32-bit lamp lit and the 16-bit one dark; the music knob at the right end, the text
    // speed knob at the left; the OK button brighter than the cancel button.
    const std::uint32_t lit = Pixel(frame, 218 + 4, 320 + 3), dark = Pixel(frame, 270 + 4, 320 + 3);
    EXPECT_GT((lit >> 16) & 0xFF, 0xB0) << "a warm lit lamp";
    EXPECT_LT((dark >> 16) & 0xFF, 0x80);
    EXPECT_GT(Pixel(frame, 247 + 275 + 4, 190 + 11) & 0xFF, 0xB0) << "the music knob";
    EXPECT_GT(Pixel(frame, 247 + 4, 110 + 11) & 0xFF, 0xB0) << "the text speed knob";
    EXPECT_GT(Pixel(frame, 370 + 5, 383 + 15) & 0xFF, Pixel(frame, 449 + 10, 383 + 15) & 0xFF);

    StopDrawingLayer();
    device.reset();
    window.Destroy();
    archiveManager = nullptr;
    displayMode = savedMode;
    host::TakeRecordedBoxes();
}

}  // namespace
