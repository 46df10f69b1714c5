// The gallery drawn by the real GL device in a headless window from the demo data set that the
// build made, written to PNGs to look at: the browsing frame, then the viewer on the wide picture.
#include <gtest/gtest.h>

#include <vector>

#include "FrontendGl.h"
#include "engine/TaskScheduler.h"
#include "frontend/GalleryScreen.h"
#include "game/GameState.h"
#include "ui/PanelManager.h"

namespace {

TEST_F(FrontendGlTest, TheGalleryShowsOpenAndLockedItemsAndTheViewer) {
    gameState.EventPicturesSeen().ClearAll();
    gameState.SetEventPictureSeen(0);            // the first item's picture
    gameState.SetEventPictureSeen(3756 - 3687);  // the wide picture
    panelManager.Init();                         // the numeral fonts of the labels
    StartGalleryScene();
    auto* screen = static_cast<GalleryScreen*>(taskScheduler.GetData(0));
    for (int i = 0; i < 60; ++i) taskScheduler.RunFrame();
    ASSERT_EQ(screen->state, GalleryScreen::StateBrowsing);
    // As the pointer on the first item would leave it.
    screen->thumbnails[0][0].SetColor(255, 255, 255);
    std::vector<std::uint32_t> frame = Render("gallery.png");

    auto at = [&frame](int x, int y) { return frame[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF; };
    auto grey = [](std::uint32_t c) {
        return (c & 0xFF) == ((c >> 8) & 0xFF) && (c & 0xFF) == ((c >> 16) & 0xFF);
    };
    // Item 0 shows its coloured thumbnail, item 1 the grey locked picture.
    EXPECT_FALSE(grey(at(268 + 5, 95 + 5)));
    EXPECT_TRUE(grey(at(268 + 77 + 5, 95 + 5)));

    // The wide picture's viewer, scrolled to its right end.
    screen->currentItem = 17;
    screen->LoadNextPicture(17);
    screen->viewers[screen->viewer].ResetLook();
    screen->ShowFrame(0);
    screen->state = GalleryScreen::StateScrollingOut;
    for (int i = 0; i < 70; ++i) taskScheduler.RunFrame();
    ASSERT_EQ(screen->state, GalleryScreen::StateScrolled);
    frame = Render("gallery-viewer.png");
    // The picture's last stripe (x 880..919 of 960) stands at screen x 560..599.
    EXPECT_NE(at(580, 20), at(620, 20));
    EXPECT_EQ(host::TakeRecordedBoxes().size(), 0u);
    gameState.EventPicturesSeen().ClearAll();
}

}  // namespace
