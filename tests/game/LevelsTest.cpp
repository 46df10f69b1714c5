#include "GameDataFixture.h"

namespace {

using LevelsTest = GameDataTest;

class ClassChangeTest : public GameDataTest {
  protected:
    // Character c of the given line, at a rank, level and condition, with the player owning
    // base 1 whose first facility is kind 9 at kind9Level (0: none).
    void Prepare(std::int16_t c, std::int16_t line, std::int16_t rank, std::int16_t level,
                 std::int16_t condition, std::int16_t kind9Level) {
        game().Tables().DefinitionSlot(c).classLine = line;
        ::CharacterRecord& r = game().Characters().records[c];
        r.classRank = rank;
        r.level = level;
        r.condition = condition;
        game().SetCharacterInPlay(c, c);
        game().Bases().owned[1] = 1;
        game().Bases().bases[1].slots[0] = {static_cast<std::int16_t>(kind9Level ? 9 : 0),
                                            kind9Level, 1};
    }
};

TEST_F(ClassChangeTest, LevelUpCheckClimbsToTheFirstFittingRow) {
    struct Case {
        std::int16_t line, rank, level, condition, kind9, lost, expectedRank;
    };
    const Case cases[] = {
        {1, 1, 24, 50, 2, 0, 2},  // line 1 rank 1 -> 2 with a kind-9 facility of level 2
        {1, 1, 24, 50, 1, 0, 1},  // the facility too low: stays
        {1, 1, 23, 50, 2, 0, 1},  // level too low
        {1, 2, 40, 80, 3, 0, 3},
        {1, 3, 99, 100, 3, 0, 3},   // rank 4 is never reached by a level-up
        {2, 2, 20, 40, 1, 0, 3},    // any-branch: condition 40 -> rank 3
        {2, 2, 20, 60, 1, 0, 6},    // condition 60 -> rank 6
        {2, 3, 40, 5, 3, 0, 4},     // branch 2: 4 comes first
        {2, 3, 40, 95, 3, 0, 3},    // branch 2 never reaches 6..8
        {2, 6, 40, 95, 3, 1, 7},    // a loss bars no level-up row (their losses fields are 0)
        {3, 1, 50, 50, 3, 0, 1},    // another line never changes class
        {2, 12, 50, 50, 3, 0, 12},  // a rank outside the table (broken data) changes nothing
    };
    for (const Case& k : cases) {
        Prepare(20, k.line, k.rank, k.level, k.condition, k.kind9);
        game().ResourceState().lostUnits = k.lost;
        const std::int16_t changed = game().CheckClassChange(20);
        EXPECT_EQ(game().CharacterClassRank(20), k.expectedRank)
            << "line " << k.line << " rank " << k.rank << " level " << k.level << " condition "
            << k.condition;
        EXPECT_EQ(changed, k.expectedRank != k.rank ? 1 : 0);
    }
}

TEST_F(ClassChangeTest, HandOverRankAllowsOneLossButNotTwo) {
    struct Case {
        std::int16_t line, condition, lost, dismissed, expectedRank;
    };
    const Case cases[] = {
        {1, 95, 0, 0, 5},  {1, 95, 1, 1, 5}, {1, 95, 2, 0, 4}, {1, 94, 0, 0, 4},
        {2, 90, 1, 0, 10}, {2, 90, 0, 2, 9}, {2, 80, 0, 0, 9},
    };
    for (const Case& k : cases) {
        Prepare(20, k.line, 1, 10, k.condition, 0);
        game().ResourceState().lostUnits = k.lost;
        game().ResourceState().dismissedUnits = k.dismissed;
        game().ApplyHandOverClassRank(20);
        EXPECT_EQ(game().CharacterClassRank(20), k.expectedRank)
            << "line " << k.line << " lost " << k.lost;
    }
    Prepare(20, 7, 3, 10, 100, 0);
    game().ApplyHandOverClassRank(20);
    EXPECT_EQ(game().CharacterClassRank(20), 3);
}

TEST_F(LevelsTest, SetLevelReadsTheGrowthRecordOfTheClassRank) {
    GiveGrowth(30);
    game().Tables().DefinitionSlot(30).rankValues[2] = 4500;
    game().SetCharacterClassRank(30, 3);
    EXPECT_EQ(game().Characters().records[30].rankValue, 4500);
    game().SetCharacterLevel(30, 12, 0);
    const ::CharacterRecord& r = game().Characters().records[30];
    EXPECT_EQ(r.level, 12);
    EXPECT_EQ(r.maxHp, 1000 + 212);
    EXPECT_EQ(r.hp, r.maxHp);
    EXPECT_EQ(r.percentages[0], 212);
    EXPECT_EQ(r.trainingCost, 2130);
    ASSERT_NE(game().CharacterLevelRecord(30, 12), nullptr);
    EXPECT_EQ(game().CharacterLevelRecord(30, 12)->maxHp, 1212);
    EXPECT_EQ(game().CurrentRankValue(30), 4500);

    // Nothing happens for a level of 0, character 0, or no growth table.
    game().SetCharacterLevel(30, 0, 0);
    EXPECT_EQ(r.level, 12);
    game().SetCharacterLevel(31, 5, 0);
    EXPECT_EQ(game().Characters().records[31].level, 0);
    EXPECT_EQ(game().CharacterLevelRecord(31, 5), nullptr);
    EXPECT_EQ(game().CharacterLevel(0), -1);

    // Past the end of the loaded table: the level is taken, the other values stay.
    game().SetCharacterLevel(30, 100, 0);
    EXPECT_EQ(r.level, 100);
    EXPECT_EQ(r.maxHp, 1212);
}

TEST_F(LevelsTest, TrainingLevelUpRunsTheCheckOnlyForOddOrUpperCastMembers) {
    struct Case {
        std::int16_t c;
        bool checks;
    };
    for (const Case& k : {Case{12, true}, Case{8, false}, Case{7, true}, Case{23, false}}) {
        GiveGrowth(k.c);
        game().Tables().DefinitionSlot(k.c).classLine = 2;
        ::CharacterRecord& r = game().Characters().records[k.c];
        r.classRank = 1;
        r.condition = 50;
        game().SetCharacterInPlay(k.c, k.c);
        game().Bases().owned[1] = 1;
        game().Bases().bases[1].slots[0] = {9, 1, 1};
        game().SetCharacterLevel(k.c, 10, 1);
        EXPECT_EQ(r.classRank, k.checks ? 2 : 1) << k.c;
        EXPECT_EQ(game().ClassChangeResult(k.c), k.checks ? 1 : 0) << k.c;
        // The growth record comes from the new rank's block.
        EXPECT_EQ(r.maxHp, 1000 + 10 + (r.classRank - 1) * 100) << k.c;
    }
}

TEST_F(LevelsTest, EnemyHalfHalvesHitPointsAbove22Only) {
    UseDebugSwitch("ENEMY_HALF");
    game().Tables().DefinitionSlot(23).growthClass = 2;
    game().Tables().DefinitionSlot(22).growthClass = 2;
    auto bytes = MakeGrowthTable(
        10, [](int) { return 0; }, [](int) { return 101; });
    game().Tables().SetGrowthTable(1, bytes.data(), bytes.size());
    game().Characters().records[23].classRank = 1;
    game().Characters().records[22].classRank = 1;
    game().SetCharacterLevel(23, 3, 0);
    game().SetCharacterLevel(22, 3, 0);
    EXPECT_EQ(game().Characters().records[23].maxHp, 50);
    EXPECT_EQ(game().Characters().records[23].hp, 50);
    EXPECT_EQ(game().Characters().records[22].maxHp, 101);
}

TEST_F(LevelsTest, WorthSumsFirstBlockCostsBelowTheLevelPlusExtraWorth) {
    GiveGrowth(40);
    ::CharacterRecord& r = game().Characters().records[40];
    r.extraWorth = 5;
    r.classRank = 3;  // whatever the rank, the first block counts
    r.level = 1;
    EXPECT_EQ(game().CharacterWorth(40), 5);
    r.level = 4;
    EXPECT_EQ(game().CharacterWorth(40), 10 + 20 + 30 + 5);
    EXPECT_EQ(game().CharacterWorth(41), -1);  // no growth table
    EXPECT_EQ(game().CharacterWorth(0), -1);
    EXPECT_EQ(game().CharacterExtraWorth(0), -1);
    EXPECT_EQ(game().CharacterRankValue(0, 1), 0);
}

TEST_F(LevelsTest, ClassChangeResultsCoverCharacters0To22) {
    game().SetClassChangeResult(22, 1);
    game().SetClassChangeResult(23, 1);  // outside the list: ignored
    EXPECT_EQ(game().ClassChangeResult(22), 1);
    EXPECT_EQ(game().ClassChangeResult(23), 0);
    game().ClearClassChangeResults();
    EXPECT_EQ(game().ClassChangeResult(22), 0);
}

}  // namespace
