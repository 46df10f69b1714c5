#pragma once
// A headless GL window for the front-end screens, drawing the demo data set the build made.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "game/GameState.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/gpu/PixelFormat.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "support/DrawingLayer.h"
#include "support/PngWriter.h"
#include "support/Process.h"
#include "support/ProcessState.h"

// The real device and window for one test, drawing the demo data set.
class FrontendGlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        ASSERT_EQ(OpenArchives(archives, BuildFolder()), 0)
            << "the demo data set next to the program";
        archiveManager = &archives;
        ASSERT_TRUE(window.Create("front end", 640, 480, false, true));
        driver = host::gpu::CreateGlDriver();
        host::gpu::PresentParameters p;
        device = driver->CreateDevice(&window, p, false);
        ASSERT_NE(device, nullptr);
        StartDrawingLayer(device.get());
        gameState.ChooseTextureFormat(32);
        pictureCache.SetGameFormat(host::gpu::FormatA8R8G8B8);
    }
    void TearDown() override {
        taskScheduler.RemoveAll();
        if (device) StopDrawingLayer();
        device.reset();
        window.Destroy();
        archiveManager = nullptr;
        host::TakeRecordedBoxes();
    }
    // Renders a frame and writes it as `png` in the test's picture folder.
    std::vector<std::uint32_t> Render(const char* png) {
        // The game object's fade is not stepped here.
        modelLayer.Hide(ModelLayer::FadeNode);
        modelLayer.RenderFrame();
        std::vector<std::uint32_t> frame(640 * 480);
        renderDevice->ReadBackBuffer(frame.data());
        WriteFramePng(TestPicturePath(png), 640, 480, frame.data());
        return frame;
    }

    ArchiveManager archives;
    host::Window window;
    std::unique_ptr<host::gpu::Driver> driver;
    std::unique_ptr<host::gpu::Device> device;
};
