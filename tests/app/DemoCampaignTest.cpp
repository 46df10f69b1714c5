// The demo campaign, played headless on the program's own scene table from its start through
// the story, the map of stage 1 and its battles, the story after it, the map of stage 2, the
// last story and the ending, back to the title; once straight, once with a save at the map and a
// load from the title in between.
#include <gtest/gtest.h>

#include "DemoCampaign.h"
#include "engine/SceneId.h"
#include "game/GameState.h"
#include "strategy/StrategyMap.h"

namespace {

// From stage 1's result on: the story after it with its event battle at the bridge, the map of
// stage 2 played to its result, the story after it, the ending, the title and its extras filled
// by what was seen.
void PlayFromTheClearedStage(DemoCampaign& play) {
    ASSERT_TRUE(play.StageClearedToTheStory());
    ASSERT_TRUE(play.PlayBridgeToStage2());
    ASSERT_TRUE(play.PlayStage2());
    ASSERT_TRUE(play.StageClearedToTheStory(DemoCampaign::AfterStage2Script));
    ASSERT_TRUE(play.PlayToTheEnding());
    ASSERT_TRUE(play.VisitTheExtras());
}

// Every battle was played out by the rules alone: the army lost nobody, each enemy squad of the
// map fell within two battles, and the story's battles were fought too.
void ExpectWonByPlay(const DemoCampaign& play) {
    int mapBattles = 0, wipedOut = 0, storyBattles = 0;
    for (const DemoCampaign::FoughtBattle& b : play.Battles()) {
        SCOPED_TRACE(b.stage);
        for (int slot = 0; slot < 3; ++slot) {
            if (b.characters[slot] != 0) {
                EXPECT_FALSE(b.down[slot]) << "unit " << slot;
            }
        }
        if (b.eventBattle) {
            ++storyBattles;
            continue;
        }
        ++mapBattles;
        wipedOut += b.down[3] && b.down[4] && b.down[5];
    }
    EXPECT_EQ(storyBattles, 2);
    EXPECT_GE(wipedOut, 3) << "the fort's squad, the guard and the captain";
    EXPECT_LE(mapBattles, 2 * wipedOut);
}

TEST(DemoCampaign, PlaysFromTheTitleToTheEnding) {
    DemoCampaign play;
    ASSERT_TRUE(play.Ready()) << play.Error();
    ASSERT_TRUE(play.PlayToTheMap());
    bool hpWrittenBack = false;
    ASSERT_TRUE(play.PlayStage1(hpWrittenBack));
    EXPECT_TRUE(hpWrittenBack) << "the battle's hit points reached the squad's records";
    PlayFromTheClearedStage(play);
    ExpectWonByPlay(play);
}

TEST(DemoCampaign, SavedAtTheMapAndLoadedFromTheTitlePlaysOn) {
    DemoCampaign play;
    ASSERT_TRUE(play.Ready()) << play.Error();
    ASSERT_TRUE(play.PlayToTheMap());
    // A first order, so that the saved map differs from the map a new stage opens with.
    constexpr std::int16_t Outpost = demo::OutpostNode;
    ASSERT_TRUE(play.OrderSquadToward(0, Outpost));
    const std::int16_t node = gameState.SquadNode(0);
    const std::int32_t mana = gameState.Mana();
    const std::int16_t members[3] = {gameState.SquadMember(0, 0), gameState.SquadMember(0, 1),
                                     gameState.SquadMember(0, 2)};
    constexpr int Slot = 3;
    ASSERT_TRUE(play.SaveAtTheMap(Slot));
    ASSERT_TRUE(play.MapToTitle());

    ASSERT_TRUE(play.LoadFromTheTitle(Slot));
    EXPECT_EQ(gameState.SquadNode(0), node) << "the squad stands where it was saved";
    EXPECT_EQ(gameState.Mana(), mana);
    for (std::int16_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(gameState.SquadMember(0, slot), members[slot]) << slot;

    bool hpWrittenBack = false;
    ASSERT_TRUE(play.PlayStage1(hpWrittenBack));
    EXPECT_TRUE(hpWrittenBack);
    PlayFromTheClearedStage(play);
    ExpectWonByPlay(play);
}

}  // namespace
