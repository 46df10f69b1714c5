/*
 * Checks how the game's mana, reserve, counters and timers change, working through the state
 * object that the fixture hands out as game(). Tests set fields of ResourceState, Bases or
 * Characters directly, call the public methods, then read the results back through getters or the
 * raw state. The order of calls matters in the turn tests: work is queued first and AdvanceTurn
 * then carries it out. NewGameLayerTest adds StartLayer, which has to run before its tests look at
 * a new game's bases, squads and totals.
 */
#include "GameDataFixture.h"

namespace {

using ResourcesTest = GameDataTest;

TEST_F(ResourcesTest, AdditionsAreCappedButTheirCountersAreNot) {
    game().ResourceState().mana = 999999998;
    // 999,999,998 + 5 would be 1,000,000,003, so the total stops at 999,999,999, while both
    // counters take the full 5.
    game().AddMana(5);
    EXPECT_EQ(game().Mana(), 999999999);
    EXPECT_EQ(game().ResourceState().manaGained, 5);
    EXPECT_EQ(game().ResourceState().stageManaGained, 5);
    game().AddManaReserve(2000000000);
    game().AddManaReserve(2000000000);
    EXPECT_EQ(game().ManaReserve(), 999999999);
    game().AddManaReserve(-1999999999);
    EXPECT_EQ(game().ManaReserve(), -1000000000);  // no lower bound
    // The counter adds up the raw amounts, the negative one included: 2,000,000,000 twice less
    // 1,999,999,999 is 2,000,000,001. The sum passes 4,000,000,000 on the way, more than a signed
    // 32-bit integer holds.
    EXPECT_EQ(game().StageReserveGained(), 2000000001);
}

TEST_F(ResourcesTest, TurnStepBuildsThenTrainsThenConverts) {
    game().BuildBases();
    game().Bases().owned[20] = 1;
    game().Bases().bases[20].slots[0] = {1, 1, 0};  // conversion 500, inactive still converts
    game().ResourceState().reserve = 700;
    game().ResourceState().mana = 3000;
    // A kind-1 facility of level 1 (conversion 500) finishing in this step converts at once.
    game().QueueConstruction(20, 1, 1, 1, 1);
    // Queueing takes the price of 1,500 at once, 3,000 down to 1,500; it does not wait for the
    // turn.
    EXPECT_EQ(game().Mana(), 1500);
    // A training level-up in the same step sees the kind-9 level... of the owned bases.
    game().AdvanceTurn();
    // The facility already there and the one just finished give 500 + 500. With the old 500 alone,
    // 200 of the 700 in reserve would be left over.
    EXPECT_EQ(game().ResourceState().conversionCapacity, 1000);
    EXPECT_EQ(game().ManaReserve(), 0);
    EXPECT_EQ(game().Mana(), 1500 + 700);
    EXPECT_EQ(game().ResourceState().manaGained, 700);
    EXPECT_EQ(game().ManaConversionCapacity(), 1000);
}

TEST_F(ResourcesTest, ConstructionFinishedInTheStepCountsForTheTrainingClassCheck) {
    game().BuildBases();
    game().Bases().owned[20] = 1;
    const std::int16_t c = 13;
    GiveGrowth(c);
    game().Tables().DefinitionSlot(c).classLine = 2;
    game().Characters().records[c].classRank = 1;
    game().SetCharacterLevel(c, 9, 0);
    game().SetCharacterCondition(c, 50);
    // The kind-9 facility and the training end in the same AdvanceTurn. Were training handled
    // first, the class check at level 10 would not find the facility and the rank would stay 1.
    game().QueueConstruction(20, 9, 1, 1, 1);
    game().QueueTraining(20, c, 1, 1);
    game().AdvanceTurn();
    EXPECT_EQ(game().CharacterLevel(c), 10);
    EXPECT_EQ(game().CharacterClassRank(c), 2);
    EXPECT_EQ(game().ClassChangeResult(c), 1);
}

TEST_F(ResourcesTest, TimersTurnsAndStageCounters) {
    game().StartTimer(7);
    game().CountTurn();
    game().CountTurn();
    EXPECT_EQ(game().TimerValue(7), 2);
    game().StartTimer(7);  // restarts; takes no second timer
    EXPECT_EQ(game().TimerValue(7), 0);
    int inUse = 0;
    for (const TurnTimer& t : game().ResourceState().timers) inUse += t.inUse;
    EXPECT_EQ(inUse, 1);
    EXPECT_EQ(game().TimerValue(8), -1);
    // Timer 7 holds one of the twenty places, so ids 100 to 118 fill the other nineteen and 119
    // onwards are turned away.
    for (std::int16_t id = 100; id < 130; ++id) game().StartTimer(id);
    EXPECT_EQ(game().TimerValue(118), 0);
    EXPECT_EQ(game().TimerValue(119), -1);  // all twenty in use
    EXPECT_EQ(game().TotalTurns(), 2);
    EXPECT_EQ(game().StageTurns(), 2);

    game().SetStageNumber(3);
    EXPECT_EQ(game().StageNumber(), 2);
    game().CountEnemySquadDefeated();
    game().ResetStageStatistics();
    EXPECT_EQ(game().StageTurns(), 0);
    EXPECT_EQ(game().StageEnemySquadsDefeated(), 0);
    EXPECT_EQ(game().ResourceState().enemiesDefeated, 1);
    EXPECT_EQ(game().TotalTurns(), 2);
}

TEST_F(ResourcesTest, StageBestCharacterTakesTheLowestOfTheTop) {
    EXPECT_EQ(game().StageBestCharacter(), 1);
    game().AddCharacterPoints(9, 40);
    game().AddCharacterPoints(4, 40);
    game().AddCharacterPoints(0, 99);   // character 0 is not a candidate
    game().AddCharacterPoints(23, 99);  // outside the counters: ignored
    EXPECT_EQ(game().StageBestCharacter(), 4);
    EXPECT_EQ(game().ResourceState().points[9], 40);
}

TEST_F(ResourcesTest, NodeValuesSwitchesAndSmallState) {
    // Node -1 stands for every node, 0 to 249.
    game().SetNodeValue(-1, 1);
    for (int n = 0; n < 250; ++n) ASSERT_EQ(game().NodeValue(static_cast<std::int16_t>(n)), 1);
    // The value is cut to its low eight bits: 300 - 256 = 44.
    game().SetNodeValue(249, 300);  // one byte
    EXPECT_EQ(game().NodeValue(249), 44);
    game().SetNodeValue(250, 5);
    EXPECT_EQ(game().NodeValue(250), 0);
    game().SetRuleTableEnabled(15, 1);
    game().SetRuleTableEnabled(16, 1);
    EXPECT_EQ(game().IsRuleTableEnabled(15), 1);
    EXPECT_EQ(game().IsRuleTableEnabled(16), 0);
    game().RequestPhaseStart();
    EXPECT_EQ(game().IsPhaseStartPending(), 1);
    game().ClearPhaseStart();
    EXPECT_EQ(game().IsPhaseStartPending(), 0);
    game().CountUnitLost();
    game().CountUnitDismissed();
    game().CountUnitDismissed();
    EXPECT_EQ(game().LostUnitCount(), 1);
    EXPECT_EQ(game().DismissedUnitCount(), 2);
}

class NewGameLayerTest : public GameDataTest {
  protected:
    void StartLayer() {
        game().BuildBases();
        game().ResetSquads();
        for (auto& r : game().Characters().records) r.squad = r.squadSlot = -1;
        game().ClearGameCounters();
        game().ClearStageCounters();
        game().ResetStrategyLayer();
    }
};

TEST_F(NewGameLayerTest, StartsWithThreeBasesAndTheFirstSquad) {
    StartLayer();
    EXPECT_EQ(game().Mana(), 0);
    EXPECT_EQ(game().ManaReserve(), 28000);
    EXPECT_EQ(game().ResourceState().reserveGained, 28000);
    EXPECT_EQ(game().ResourceState().basesTaken, 3);
    EXPECT_EQ(game().StageReserveGained(), 0);
    EXPECT_EQ(game().StageBasesTaken(), 0);
    EXPECT_EQ(game().OwnedBaseCount(), 3);
    EXPECT_EQ(game().FacilityCount(1), 4);  // kept
    EXPECT_EQ(game().OwnerFlag(5), 1);
    EXPECT_EQ(game().OwnerFlag(2), 0);
    EXPECT_EQ(game().SquadMember(0, 1), 7);
    EXPECT_EQ(game().SquadOfCharacter(5), 0);
    EXPECT_EQ(game().CharacterSlotOfSquad(5), 2);
    EXPECT_EQ(game().SquadExists(0), 1);
    EXPECT_EQ(game().SquadDeployed(0), 1);
    EXPECT_EQ(game().IsInArmy(3), 1);
    EXPECT_EQ(game().CharacterInPlay(7), 7);
    EXPECT_EQ(game().IsBuildCrewBusy(1), 0);
    EXPECT_EQ(game().BuildCrewOrder(16), -1);
}

TEST_F(NewGameLayerTest, ManaAllFillsBothTotalsButNotTheCounters) {
    // Has to be set before StartLayer, since the totals are filled during the start.
    UseDebugSwitch("MANA_ALL");
    StartLayer();
    EXPECT_EQ(game().Mana(), 99999999);
    EXPECT_EQ(game().ManaReserve(), 99999999);
    EXPECT_EQ(game().ResourceState().reserveGained, 28000);
    EXPECT_EQ(game().ResourceState().manaGained, 0);
}

TEST_F(NewGameLayerTest, WorthCountsOwnedFacilitiesCastAndTotals) {
    StartLayer();
    // Owned: base 1 {4,1}, {1,1}, {2,1}, {3,1}; base 14 {4,1}; base 16 {4,1}.
    const std::int32_t facilities = 500 + 1500 + 1000 + 1000 + 500 + 500;
    // Characters 3, 5 and 7 have no growth table: a worth of -1 each.
    EXPECT_EQ(game().TotalWorth(), facilities + 28000 - 3);
    GiveGrowth(3);
    game().Characters().records[3].level = 3;
    game().Tables().DefinitionSlot(3).rankValues[0] = 70;
    game().SetCharacterClassRank(3, 1);
    // Character 3 now has a growth table, so two stay at -1. Level 3 brings 10 + 20 and rank 1
    // brings 70: 5,000 + 28,000 - 2 + 100 = 33,098.
    EXPECT_EQ(game().TotalWorth(), facilities + 28000 - 2 + 10 + 20 + 70);

    game().DismissCharacter(3);
    // Dismissal pays the character's worth, 30 + 70, into the reserve.
    EXPECT_EQ(game().ManaReserve(), 28000 + 30 + 70);
    EXPECT_EQ(game().IsInArmy(3), 0);
    EXPECT_EQ(game().CharacterInPlay(3), 0);
}

}  // namespace
