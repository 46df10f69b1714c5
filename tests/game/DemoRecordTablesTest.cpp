#include "GameDataFixture.h"
#include "devkit/lib/DemoRecordTables.h"

namespace {

// The game's own loaders run over the demo record tables.
class DemoRecordTablesTest : public GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        for (const devkit::DemoFile& file : devkit::DemoRecordTableFiles()) {
            devkit::Bytes bytes;
            std::string error;
            ASSERT_TRUE(file.build(bytes, &error)) << error;
            ASSERT_TRUE(devkit::WriteFileBytes(std::string("DATA/") + file.name, bytes, &error))
                << error;
        }
        for (int i = 0; i < GrowthClassCount; ++i) {
            const devkit::Bytes body = devkit::DemoGrowthTableBody(i + 1);
            game().Tables().SetGrowthTable(i, body.data(), body.size());
        }
        for (std::int16_t t = 0; t < RecordTableId::Count; ++t) game().OpenRecordTables(t);
        game().LoadSkillLists();
        game().LoadSkillRecords();
        game().LoadMapNodes();
    }
    void TearDown() override {
        for (std::int16_t t = 0; t < RecordTableId::Count; ++t) game().CloseRecordTables(t);
        GameDataTest::TearDown();
    }
    // The record-table part of a new game.
    void NewGameData() {
        game().LoadStageRecords();
        game().LoadBuildCrews();
        game().LoadTrainingCourses();
        game().BuildBases();
        game().ClearGameCounters();
        game().ClearStageCounters();
        game().ResetCharacters();
        game().ResetStrategyLayer();
    }
};

TEST_F(DemoRecordTablesTest, ANewGameOverTheDemoTables) {
    game().Characters().inPlay[4095] = 77;
    NewGameData();
    EXPECT_TRUE(host::TakeRecordedBoxes().empty());

    // The cast starts out of play but for the starting three; everyone else is in play.
    EXPECT_EQ(game().CharacterInPlay(1), 0);
    EXPECT_EQ(game().CharacterInPlay(22), 0);
    EXPECT_EQ(game().CharacterInPlay(3), 3);
    EXPECT_EQ(game().CharacterInPlay(23), 23);
    EXPECT_EQ(game().CharacterInPlay(4094), 4094);
    EXPECT_EQ(game().Characters().inPlay[4095], 77);

    // Character 7: growth class 8, level 3, with skills chosen by level.
    const ::CharacterRecord& r = game().Characters().records[7];
    EXPECT_EQ(r.number, 7);
    EXPECT_EQ(r.level, 3);
    EXPECT_EQ(r.maxHp, 100 + 20 * 3 + 8);
    EXPECT_EQ(game().CharacterSlotPosition(7, 0, 0), 0);  // the only attack skill learnable at 3
    EXPECT_EQ(game().CharacterSlotPosition(7, 1, 0), 30);
    EXPECT_GT(r.uses[0], 0);
    EXPECT_EQ(game().SquadMember(0, 0), 3);
    EXPECT_EQ(game().ManaReserve(), 28000);
    EXPECT_EQ(game().Tables().Stage(0).turnThresholds[3], 40);

    // An enemy squad from definition 1 and a few turns.
    const std::int16_t n = game().CreateEnemySquad(1);
    ASSERT_GE(n, 6);
    EXPECT_EQ(game().SquadMemberCount(n), 3);
    EXPECT_GT(game().EnemySquadReward(1), 0);
    game().BuildNodeList();
    EXPECT_GT(game().NodeListCount(), 0);
    game().QueueConstruction(1, 1, 2, 1, 1);
    game().CountTurn();
    game().AdvanceTurn();
    EXPECT_EQ(game().ConstructionLogEntry(0)->kind, 1);
    EXPECT_EQ(game().Mana(), -2500 + 500 + 1000);  // both kind-1 facilities of base 1 convert
    EXPECT_EQ(game().ManaReserve(), 28000 - 1500);
}

}  // namespace
