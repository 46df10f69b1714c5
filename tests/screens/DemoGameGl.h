#pragma once
// The game object on a new game of the demo data set that the build made, drawing through the
// real GL device in a headless 640 × 480 window: the fixture of the screens' read-backs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/ArchiveManager.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "game/RecordingSoundManager.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/gpu/PixelFormat.h"
#include "host/os/File.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "support/DrawingLayer.h"
#include "support/GameHarness.h"
#include "support/PngWriter.h"
#include "support/Process.h"

class DemoGameGl : public ::testing::Test {
  protected:
    explicit DemoGameGl(const char* caption) : caption_(caption) {}

    void SetUp() override {
        host::RecordMessageBoxes(true);
        // Taken before the harness moves into a folder of its own.
        std::string build = BuildFolder();
        if (build.empty() || build[0] != '/') build = host::WorkingFolder() + "/" + build;
        ASSERT_EQ(archives_.Open(build.c_str()), 0) << "the demo data set next to the program";
        savedArchive_ = archiveManager;
        savedSound_ = soundManager;
        archiveManager = &archives_;
        soundManager = &sound_;
        ASSERT_TRUE(window_.Create(caption_, 640, 480, false, true));
        driver_ = host::gpu::CreateGlDriver();
        host::gpu::PresentParameters p;
        device_ = driver_->CreateDevice(&window_, p, false);
        ASSERT_NE(device_, nullptr);
        StartDrawingLayer(device_.get());
        gameState.ChooseTextureFormat(32);
        pictureCache.SetGameFormat(host::gpu::FormatA8R8G8B8);
        game_ = std::make_unique<GameHarness>();
        // The game's own folder gets the demo data, and the game object starts again on it.
        const std::string data = build + "/DATA";
        const std::string link = host::WorkingFolder() + "/DATA";
        ASSERT_EQ(symlink(data.c_str(), link.c_str()), 0);
        gameState.StartUp();
        gameState.ChooseTextureFormat(32);
        gameState.NewGame();
        host::TakeRecordedBoxes();
    }
    void TearDown() override {
        game_.reset();
        taskScheduler.RemoveAll();
        if (device_) StopDrawingLayer();
        device_.reset();
        window_.Destroy();
        archiveManager = savedArchive_;
        soundManager = savedSound_;
        for (const auto& box : host::TakeRecordedBoxes())
            ADD_FAILURE() << box.caption << ": " << box.text;
    }

    // Draws a frame without the fade and writes it as `png` in the test's picture folder.
    std::vector<std::uint32_t> Render(const std::string& png) {
        modelLayer.Hide(ModelLayer::FadeNode);
        modelLayer.RenderFrame();
        std::vector<std::uint32_t> frame(640 * 480);
        renderDevice->ReadBackBuffer(frame.data());
        WriteFramePng(TestPicturePath(png), 640, 480, frame.data());
        return frame;
    }
    // Light text pixels in a rectangle of the frame: blue above 0xD0, and green too when
    // `greenToo` (white and light yellow, not light blue).
    static int Bright(const std::vector<std::uint32_t>& frame, int x0, int y0, int x1, int y1,
                      bool greenToo = false) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const std::uint32_t p = frame[static_cast<size_t>(y) * 640 + x];
                if ((p & 0xFF) > 0xD0 && (!greenToo || ((p >> 8) & 0xFF) > 0xD0)) ++n;
            }
        return n;
    }

    ArchiveManager archives_;
    ArchiveManager* savedArchive_ = nullptr;
    SoundManager* savedSound_ = nullptr;
    soundtest::RecordingSoundManager sound_;
    host::Window window_;
    std::unique_ptr<host::gpu::Driver> driver_;
    std::unique_ptr<host::gpu::Device> device_;
    std::unique_ptr<GameHarness> game_;

  private:
    const char* caption_;
};
