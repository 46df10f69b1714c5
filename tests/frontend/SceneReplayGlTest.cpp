// The scene replay drawn by the real GL device in a headless window from the demo data set
// that the build made, written to a PNG to look at.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "FrontendGl.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/ModelLayer.h"
#include "engine/render/PictureCache.h"
#include "engine/render/RenderDevice.h"
#include "frontend/NewGameNoticeScreen.h"
#include "frontend/SceneReplayScreen.h"
#include "game/GameState.h"
#include "game/SaveCommonBlock.h"
#include "host/gpu/Driver.h"
#include "host/gpu/GlDriver.h"
#include "host/gpu/PixelFormat.h"
#include "host/os/MessageBox.h"
#include "host/window/Window.h"
#include "support/DrawingLayer.h"
#include "support/FindTask.h"
#include "support/PngWriter.h"
#include "support/Process.h"

namespace {

TEST_F(FrontendGlTest, TheReplayShowsOpenAndLockedEntries) {
    ASSERT_NO_FATAL_FAILURE(RestartWithHarness());
    gameState.ScriptsRead().ClearAll();
    for (std::int16_t s : {7, 8, 920, 10, 13, 20, 31}) gameState.SetScriptRead(s);
    gameState.EnterScene(SceneReplay);
    const SceneReplayScreen* screen = FindTask<SceneReplayScreen>(SceneReplayScreenTaskProc);
    ASSERT_NE(screen, nullptr);
    // The pointer on entry 1 lights it and shows its label.
    game().SetPointer(57 + 77 + 45, 110 + 40);
    game().Steps(70);
    ASSERT_EQ(screen->CurrentState(), SceneReplayScreen::StateBrowsing);
    // The back button lit too, as the pointer on it would leave it.
    modelLayer.Show(screen->Pieces().backHighlight.id);
    const std::vector<std::uint32_t> frame = Render("replay.png");
    gameState.ScriptsRead().ClearAll();
    gameState.SetReplayMode(0);

    auto at = [&frame](int x, int y) { return frame[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF; };
    auto grey = [](std::uint32_t c) {
        return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF);
    };
    // Entry 2 (script 9 unread) is locked and grey; entry 1 shows its coloured thumbnail.
    EXPECT_TRUE(grey(at(57 + 2 * 77 + 5, 110 + 5)));
    EXPECT_FALSE(grey(at(57 + 77 + 5, 110 + 5)));
    // The label of entry 1 over the panel: light text pixels.
    int bright = 0;
    for (int y = 64; y < 92; ++y)
        for (int x = 286; x < 588; ++x)
            if ((at(x, y) & 0xFF) > 0xC0) ++bright;
    EXPECT_GT(bright, 30) << "the entry's label";
}

TEST_F(FrontendGlTest, TheNoticeShowsTheRouteMenuOverItsBackdrop) {
    SaveCommonBlock block = gameState.CommonBlock();
    block.clearCount = 1;
    gameState.SetCommonBlock(block);
    StartNewGameNoticeScene();
    auto* screen = taskScheduler.Data<NewGameNoticeScreen>(0);
    for (int i = 0; i < 20; ++i) taskScheduler.RunFrame();
    ASSERT_EQ(screen->State(), NewGameNoticeScreen::StateInput);
    const std::vector<std::uint32_t> frame = Render("notice.png");
    block.clearCount = 0;
    gameState.SetCommonBlock(block);

    // The title plate's caption above the middle and the rows' captions at it.
    int bright = 0;
    for (int y = 180; y < 300; ++y)
        for (int x = 250; x < 390; ++x)
            if ((frame[static_cast<size_t>(y) * 640 + x] & 0xFF) > 0xC0) ++bright;
    EXPECT_GT(bright, 60) << "captions of the menu";
}

}  // namespace
