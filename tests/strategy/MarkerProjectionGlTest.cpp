// The screen point that the map gives for a squad's marker (where a squad's order puts the
// pointer) lies, for the hover, on that marker's own map point, in the tilted and in the flat
// view, also when the camera has come closer.
#include <gtest/gtest.h>

#include <memory>

#include "MapGl.h"
#include "engine/render/Camera.h"
#include "support/GameHarness.h"

namespace {

struct View {
    const char* name;
    std::int16_t mode;  // 0 tilted, 1 flat
    float zoom;
};

class MarkerProjectionGlTest : public MapGlTest, public ::testing::WithParamInterface<View> {
  protected:
    void SetUp() override {
        gameState.ResetSquads();
        for (std::int16_t c : {3, 5, 7}) gameState.JoinArmy(c);
        for (std::int16_t slot = 0; slot < 3; ++slot)
            gameState.AssignToSquad(0, slot, static_cast<std::int16_t>(3 + 2 * slot));
        gameState.SetSquadNode(0, Town);
        gameState.SetSquadDeployed(0, 1);
        gameState.SetMapViewMode(GetParam().mode);
        MapGlTest::SetUp();
    }
    void TearDown() override {
        MapGlTest::TearDown();
        gameState.SetMapViewMode(0);
        gameState.ResetSquads();
        // The harness's start and the squad put the characters in play: all back as found.
        gameState.Characters() = *savedCharacters_;
    }

    std::unique_ptr<CharacterTable> savedCharacters_ =
        std::make_unique<CharacterTable>(gameState.Characters());
    GameHarness game;
};

TEST_P(MarkerProjectionGlTest, TheMarkersScreenPointIsItsMapPointUnderThePointer) {
    if (GetParam().zoom != 0) camera.ZoomBy(GetParam().zoom, 1);
    for (int i = 0; i < 12; ++i) {
        game.Step();
        modelLayer.RenderFrame();
    }
    ASSERT_EQ(map_->Squad(0).exists, 1);
    std::int32_t screen[2];
    map_->ProjectToScreen(map_->Squad(0).markerNode, screen);
    ASSERT_GT(screen[0], 0);
    ASSERT_LT(screen[0], 640);
    game.SetPointer(screen[0], screen[1]);
    game.Step();
    float cursor[2];
    map_->CursorMapPoint(cursor);
    std::int32_t marker[2];
    map_->MarkerPagePosition(0, marker);
    // The markers stand two units in front of the tiles that the pointer is read on; seen at
    // the camera's slant that parts them by a few map pixels at most.
    EXPECT_NEAR(cursor[0], marker[0], 2);
    EXPECT_NEAR(cursor[1], marker[1], 4);
}

INSTANTIATE_TEST_SUITE_P(Views, MarkerProjectionGlTest,
                         ::testing::Values(View{"tilted", 0, 0}, View{"flat", 1, 0},
                                           View{"closer", 0, -200}),
                         [](const ::testing::TestParamInfo<View>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
