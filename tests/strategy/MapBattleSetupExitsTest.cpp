// The battle set-up's ways to a member's skill set-up, on the map scene as the program starts
// it: keys Z, X and C take the selected squad's member in slot 0, 1 or 2, a second click on a
// picked member takes that member; the map keeps the set-up waiting to be taken up again when
// it comes back.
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
        ASSERT_NO_FATAL_FAILURE(RequestBattleSetup());
        game().Steps(3);
    }
    // A click on the middle of an image of a panel.
    void ClickImage(std::int16_t panel, std::int16_t image) {
        float x = 0, y = 0, w = 0, h = 0;
        panelManager.GetImageScreenPosition(panel, image, x, y);
        panelManager.GetImageSize(panel, image, w, h);
        game().Click(static_cast<int>(x + w / 2), static_cast<int>(y + h / 2));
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

// A member row of one side of the panel: 0 the player's squad, 1 the opposing one.
struct PickCase {
    int side, row;
    std::size_t armyIndex;  // the member that row shows
};

class MapBattleSetupPickTest : public MapBattleSetupExitsTest,
                               public ::testing::WithParamInterface<PickCase> {};

TEST_P(MapBattleSetupPickTest, ASecondClickOnThePickedMemberOpensItsSkillSetUp) {
    const std::vector<std::int16_t> army = Army(6);
    ASSERT_EQ(army.size(), 6u);
    SetMembers(0, {army[0], army[1], army[2]});
    SetMembers(6, {army[3], army[4], army[5]});
    OpenSetup();
    const BattleSetupSide& side = menu->Setup().Side(GetParam().side);
    ClickImage(side.panel, side.highlightImages[GetParam().row]);
    ASSERT_EQ(menu->Setup().PickActive(), 1);
    EXPECT_EQ(gameState.PendingScene(), -1) << "the first click only picks";
    ClickImage(side.panel, side.highlightImages[GetParam().row]);
    game().Step();
    EXPECT_EQ(gameState.PendingScene(), SceneSkillSetup);
    EXPECT_EQ(gameState.FocusCharacter(), army[GetParam().armyIndex]);
    EXPECT_EQ(gameState.ResumeBattleSetup(), 1);
}

INSTANTIATE_TEST_SUITE_P(Sides, MapBattleSetupPickTest,
                         ::testing::Values(PickCase{0, 1, 1}, PickCase{1, 0, 3}));

}  // namespace
