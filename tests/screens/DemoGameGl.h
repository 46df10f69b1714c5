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
#include "host/os/MessageBox.h"
#include "support/DemoGame.h"
#include "support/PngWriter.h"
#include "support/Process.h"

class DemoGameGl : public DemoGameTest {
  protected:
    explicit DemoGameGl(const char* caption) : caption_(caption) {}

    void SetUp() override {
        DemoGameOptions options;
        options.glCaption = caption_;
        options.textures32 = true;
        options.newGame = true;
        ASSERT_NO_FATAL_FAILURE(StartDemoGame(BuildDataFolder(), options));
        host::TakeRecordedBoxes();
    }

    // Draws a frame without the fade and writes it as `png` in the test's picture folder.
    std::vector<std::uint32_t> Render(const std::string& png) { return RenderFrame(png, true); }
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

  private:
    const char* caption_;
};
