// The map's own offers in the demo campaign, from a new game: the outpost reached offers its
// squad the choice between gathering supplies and a rest, then a save, whose save screen comes
// back to the map.
#include <gtest/gtest.h>

#include <algorithm>

#include "DemoCampaign.h"
#include "game/GameState.h"
#include "strategy/StrategyMap.h"
#include "ui/SaveLoadScreen.h"

namespace {

// The outpost of stage 1, and the rest's value that the stage's rule gives.
using demo::OutpostNode;
using demo::RestValue;
// The condition points the members of a resting squad share, and the info popup of each.
constexpr int RestCondition = 24;
constexpr std::int16_t PopupRestCondition = 10;

TEST(DemoCampaign, TheOutpostOffersARestThenASaveThatComesBackToTheMap) {
    DemoCampaign play("VICTORY");
    ASSERT_TRUE(play.Ready()) << play.Error();
    ASSERT_TRUE(play.PlayToTheMap());
    play.HoldAtQuestion(MAP_MODE_REST);
    for (int order = 0; order < 40 && gameState.SquadNode(0) != OutpostNode; ++order)
        ASSERT_TRUE(play.OrderSquadToward(0, OutpostNode));
    ASSERT_TRUE(play.PlayMapToPlayerTurn("the outpost reached"));
    StrategyMap* map = DemoCampaign::Map();
    ASSERT_EQ(map->CurrentMode(), MAP_MODE_REST) << play.Where();
    EXPECT_EQ(map->ModeParam(0), 0) << "the squad on the outpost";
    EXPECT_EQ(map->ModeParam(1), RestValue);

    // No supplies: the members rest and share the condition points, each shown by a popup.
    std::int16_t members[3] = {}, before[3] = {};
    int present = 0;
    for (std::int16_t slot = 0; slot < 3; ++slot) {
        members[slot] = gameState.SquadMember(0, slot);
        before[slot] = gameState.CharacterCondition(members[slot]);
        present += members[slot] != 0;
    }
    ASSERT_GT(present, 0);
    const std::int32_t reserve = gameState.ManaReserve();
    play.HoldAtQuestion(MAP_MODE_SAVE_PROMPT);
    ASSERT_TRUE(play.AnswerConfirm(false));
    ASSERT_TRUE(play.StepUntil(
        "the rest's popups", [map] { return map->CurrentMode() == MAP_MODE_INFO_POPUP; }, 60));
    EXPECT_EQ(map->ModeParam(0), PopupRestCondition);
    for (int slot = 0; slot < 3; ++slot) {
        if (members[slot] == 0) continue;
        EXPECT_EQ(gameState.CharacterCondition(members[slot]),
                  std::min(before[slot] + RestCondition / present, 100))
            << members[slot];
    }
    EXPECT_EQ(gameState.ManaReserve(), reserve) << "no supplies gathered";

    // Then the save: its screen opens over the map, the game is saved into a slot, and the
    // screen's back button returns to the map's turn.
    ASSERT_TRUE(play.PlayMapToPlayerTurn("the save offered"));
    ASSERT_EQ(map->CurrentMode(), MAP_MODE_SAVE_PROMPT) << play.Where();
    ASSERT_TRUE(play.AnswerConfirm(true));
    SaveLoadScreen* screen = map->SaveScreen();
    ASSERT_NE(screen, nullptr);
    constexpr int Slot = 2;
    ASSERT_TRUE(play.ChooseSaveRow(*screen, Slot));
    EXPECT_EQ(screen->Mode(), SaveLoadScreen::ModeSave);
    ASSERT_TRUE(play.StepUntil(
        "the save written",
        [screen] {
            return screen->State() == SaveLoadScreen::StateList &&
                   screen->Header(Slot).chapterNumber != 0;
        },
        600));
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_SAVE_PROMPT) << "the offer waits for the screen";
    play.Game().SetPointer(SaveScreenBackX, SaveScreenBackY);
    ASSERT_TRUE(play.StepUntil(
        "the save screen at rest", [screen] { return screen->HighlightMoving() == 0; }, 300));
    play.Click(SaveScreenBackX, SaveScreenBackY);
    play.HoldAtQuestion(-1);
    ASSERT_TRUE(play.PlayMapToPlayerTurn("the map after the save"));
    EXPECT_EQ(screen->State(), SaveLoadScreen::StateClosed);
    EXPECT_EQ(gameState.SquadNode(0), OutpostNode);
}

}  // namespace
