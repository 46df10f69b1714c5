// The gallery drawn by the real GL device in a headless window from the demo data set that the
// build made, written to PNGs to look at: the browsing frame, then the viewer on the wide picture.
#include <gtest/gtest.h>

#include <vector>

#include "FrontendGl.h"
#include "engine/SceneId.h"
#include "engine/TaskScheduler.h"
#include "frontend/GalleryScreen.h"
#include "game/GameState.h"
#include "support/FindTask.h"

namespace {

TEST_F(FrontendGlTest, TheGalleryShowsOpenAndLockedItemsAndTheViewer) {
    ASSERT_NO_FATAL_FAILURE(RestartWithHarness());
    gameState.EventPicturesSeen().ClearAll();
    gameState.SetEventPictureSeen(0);            // the first item's picture
    gameState.SetEventPictureSeen(3756 - 3687);  // the wide picture
    gameState.EnterScene(SceneGallery);
    const GalleryScreen* screen = FindTask<GalleryScreen>(GalleryScreenTaskProc);
    ASSERT_NE(screen, nullptr);
    // The pointer on the first item (clear of its number) lights it.
    game().SetPointer(268 + 50, 95 + 42);
    game().Steps(60);
    ASSERT_EQ(screen->CurrentState(), GalleryScreen::StateBrowsing);
    std::vector<std::uint32_t> frame = Render("gallery.png");

    auto at = [&frame](int x, int y) { return frame[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF; };
    auto grey = [](std::uint32_t c) {
        return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF);
    };
    // Item 0 shows its coloured thumbnail, item 1 the grey locked picture.
    EXPECT_FALSE(grey(at(268 + 5, 95 + 5)));
    EXPECT_TRUE(grey(at(268 + 77 + 5, 95 + 5)));

    // The wide picture's viewer, scrolled to its right end.
    game().Click(268 + 77 * (17 % 4) + 32, 95 + 58 * (17 / 4) + 32);
    game().Steps(60);
    ASSERT_EQ(screen->CurrentState(), GalleryScreen::StateViewing);
    game().Click(600, 440);
    game().Steps(70);
    ASSERT_EQ(screen->CurrentState(), GalleryScreen::StateScrolled);
    frame = Render("gallery-viewer.png");
    // The picture's last stripe (x 880..919 of 960) stands at screen x 560..599.
    EXPECT_NE(at(580, 20), at(620, 20));
    EXPECT_EQ(host::TakeRecordedBoxes().size(), 0u);
    gameState.EventPicturesSeen().ClearAll();
}

}  // namespace
