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
#include "host/os/MessageBox.h"
#include "support/DemoGame.h"
#include "support/DrawingLayer.h"
#include "support/PngWriter.h"
#include "support/Process.h"
#include "support/ProcessState.h"

// The real device and window for one test, drawing the demo data set.
class FrontendGlTest : public DemoGameTest {
  protected:
    void SetUp() override {
        DemoGameOptions options;
        options.glCaption = "front end";
        options.textures32 = true;
        options.harness = false;
        ASSERT_NO_FATAL_FAILURE(StartDemoGame(BuildDataFolder(), options));
    }
    // Renders a frame and writes it as `png` in the test's picture folder (the game object's
    // fade is not stepped here; the pointer's cursor is left out of the picture).
    std::vector<std::uint32_t> Render(const char* png) {
        modelLayer.Hide(ModelLayer::CursorNode);
        return RenderFrame(png, true);
    }
    // Brings the game up again with the frame-stepping harness, the game object started on the
    // data, for a test that points and clicks its way to the picture it draws.
    void RestartWithHarness() {
        for (const host::RecordedBox& box : Stop())
            ADD_FAILURE() << box.caption << ": " << box.text;
        DemoGameOptions options;
        options.glCaption = "front end";
        options.textures32 = true;
        ASSERT_NO_FATAL_FAILURE(StartDemoGame(BuildDataFolder(), options));
    }
};
