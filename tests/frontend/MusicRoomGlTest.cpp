// The music room drawn by the real GL device in a headless window from the demo data set that
// the build made, written to a PNG to look at.
#include <gtest/gtest.h>

#include <vector>

#include "FrontendGl.h"
#include "engine/SceneId.h"
#include "engine/render/ModelLayer.h"
#include "frontend/MusicRoom.h"
#include "support/FindTask.h"

namespace {

TEST_F(FrontendGlTest, TheMusicRoomShowsItsListAndThePlayingPlayer) {
    ASSERT_NO_FATAL_FAILURE(RestartWithHarness());
    gameState.EnterScene(SceneMusicRoom);
    const MusicRoom* room = FindTask<MusicRoom>(MusicRoomTaskProc);
    ASSERT_NE(room, nullptr);
    game().SetPointer(20, 460);
    game().Steps(82);
    ASSERT_EQ(room->OpeningResult(), -1);
    // Row 2 picked and playing long enough for a note to rise; row 5 pointed at.
    game().Click(400, 71 + 40 + 10);
    game().SetPointer(400, 71 + 100 + 10);
    game().Steps(60);
    ASSERT_EQ(room->SelectedIndex(), 2);
    // The play button lit too, as the pointer on it would leave it.
    modelLayer.Show(room->Pieces().playHighlight.id);
    const std::vector<std::uint32_t> frame = Render("music.png");
    gameState.StopBgm();

    auto at = [&frame](int x, int y) { return frame[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF; };
    // The list's labels: light text pixels over the panel's rows.
    int bright = 0;
    for (int y = 71; y < 431; ++y)
        for (int x = 285; x < 541; ++x)
            if ((at(x, y) & 0xFF) > 0xC0) ++bright;
    EXPECT_GT(bright, 300) << "the tracks' labels";
    // The selection bar warms row 2 beside its label.
    const std::uint32_t selected = at(250, 71 + 40 + 10), plain = at(250, 71 + 80 + 10);
    EXPECT_GT((selected >> 16) & 0xFF, (plain >> 16) & 0xFF);
    // The disc of the player: dark at its rim, not the backdrop.
    EXPECT_NE(at(85 + 64, 115 + 64 - 50), at(5, 115 + 64 - 50));
}

}  // namespace
