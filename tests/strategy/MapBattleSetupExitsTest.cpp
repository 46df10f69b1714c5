// The battle set-up's ways to a member's skill set-up, on the map scene as the program starts
// it: keys Z, X and C take the selected squad's member in slot 0, 1 or 2; the map keeps the
// set-up waiting to be taken up again when it comes back.
#include <vector>

#include "engine/KeyCode.h"
#include "engine/SceneId.h"
#include "screens/MapSceneFixture.h"

namespace {

class MapBattleSetupExitsTest : public MapSceneFixture {
  protected:
    void TearDown() override {
        gameState.SetResumeBattleSetup(0);
        gameState.ClearBattleRequest();
        MapSceneFixture::TearDown();
    }
    // The army's first characters.
    std::vector<std::int16_t> Army(int count) {
        std::vector<std::int16_t> out;
        for (std::int16_t c = 1; c < 200 && static_cast<int>(out.size()) < count; ++c)
            if (gameState.CharacterInPlay(c) > 0 && gameState.CharacterRecord(c) != nullptr)
                out.push_back(c);
        return out;
    }
    void SetMembers(std::int16_t squad, const std::int16_t (&members)[3]) {
        for (std::int16_t slot = 0; slot < 3; ++slot) gameState.AssignToSquad(squad, slot, 0);
        for (std::int16_t slot = 0; slot < 3; ++slot)
            gameState.AssignToSquad(squad, slot, members[slot]);
        map->ReloadSquadMembers(squad);
    }
    // Squad 0 walked onto enemy squad 6: mode 10 opens the set-up.
    void OpenSetup() {
        BattleRequest* r = gameState.GetBattleRequest();
        ASSERT_NE(r, nullptr);
        r->playerSquad = 0;
        r->enemySquad = 6;
        r->enemyAttacks = 0;
        r->playerNode = r->enemyNode = FirstViewNode;
        map->RequestMode(MAP_MODE_BATTLE_SETUP);
        game().Steps(3);
    }
    // A key pressed for one step and let go in the next; the step after it runs what the map
    // requested.
    void Press(std::uint8_t key) {
        game().HoldKey(key, true);
        game().Step();
        game().HoldKey(key, false);
        game().Step();
        game().Step();
    }
};

// A key and the slot it takes.
struct KeyCase {
    std::uint8_t key;
    int slot;
};

class MapBattleSetupKeyTest : public MapBattleSetupExitsTest,
                              public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MapBattleSetupKeyTest, OpensTheSkillSetUpOfTheMemberInItsSlot) {
    const std::vector<std::int16_t> army = Army(5);
    ASSERT_EQ(army.size(), 5u);
    SetMembers(6, {army[3], army[4], 0});
    SetMembers(0, {army[0], army[1], army[2]});
    OpenSetup();
    ASSERT_EQ(map->CurrentMode(), MAP_MODE_BATTLE_SETUP);
    Press(GetParam().key);
    EXPECT_EQ(gameState.PendingScene(), SceneSkillSetup);
    EXPECT_EQ(gameState.FocusCharacter(), army[static_cast<std::size_t>(GetParam().slot)]);
    EXPECT_EQ(gameState.ResumeBattleSetup(), 1) << "the set-up waits for the way back";
}

INSTANTIATE_TEST_SUITE_P(ZXC, MapBattleSetupKeyTest,
                         ::testing::Values(KeyCase{KeyZ, 0}, KeyCase{KeyX, 1}, KeyCase{KeyC, 2}));

TEST_F(MapBattleSetupExitsTest, AKeyForAnEmptySlotLeavesTheSetUpOpen) {
    const std::vector<std::int16_t> army = Army(5);
    ASSERT_EQ(army.size(), 5u);
    SetMembers(6, {army[3], army[4], 0});
    SetMembers(0, {army[0], 0, army[2]});
    OpenSetup();
    Press(KeyX);
    EXPECT_EQ(gameState.PendingScene(), -1);
    EXPECT_EQ(map->CurrentMode(), MAP_MODE_BATTLE_SETUP);
    EXPECT_EQ(gameState.ResumeBattleSetup(), 0);
}

}  // namespace
