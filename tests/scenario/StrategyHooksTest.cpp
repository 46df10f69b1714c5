// The story script's hooks into the strategy game, run against the game object.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "FakeAdvServices.h"
#include "game/GameDataFixture.h"
#include "game/GameState.h"
#include "scenario/AdvOpcodeHandlers.h"
#include "scenario/AdvScene.h"

namespace {

// The story scene around the handlers, over the global game object reset to a fresh state.
class StrategyHooksTest : public GameDataTest {
  protected:
    // The game object is global and outlives a test, so each part that the hooks change is put
    // back here. Without this a squad, facility or battle request left by one test would change
    // the next one's results. A test for a hook that touches another part of the state needs that
    // part reset here too.
    void SetUp() override {
        GameDataTest::SetUp();
        gameState.ResetSquads();
        // -1 in both fields marks a character as being in no squad. It has to agree with the
        // squads that were just emptied.
        for (auto& r : gameState.Characters().records) r.squad = r.squadSlot = -1;
        // Puts characters 1 to 99 in play, each under its own number; 0 is what a character reads
        // as when out of play.
        for (std::int16_t c = 1; c < 100; ++c) gameState.SetCharacterInPlay(c, c);
        gameState.HandOver() = HandOverState{};
        gameState.ResourceState() = Resources{};
        gameState.Bases() = BaseTable{};
        gameState.Queues() = OrderQueues{};
        gameState.Story() = StoryState{};
        // A node that no test places keeps a blank record, which puts it at 0, 0. The second
        // MAP_BATTLE test relies on this for node 0.
        for (int n = 0; n < MapNodeCount; ++n) gameState.Tables().SetNode(n, MapNode{});
        scene_ = std::make_unique<AdvScene>();
    }
    void TearDown() override {
        // Closes the table that WriteEnemySquads opens, before the base class takes its own set-up
        // down. Tests that did not open it pass through here as well.
        gameState.CloseRecordTables(RecordTableId::EnemySquads);
        scene_.reset();
        GameDataTest::TearDown();
    }

    // Calls the handler straight from the table, without script bytes or the reader. The operand
    // count is checked first, as the reader would have ensured it. An assertion that fails here
    // leaves only this function, so the test itself goes on. Operands beyond those given are 0.
    void Run(int opcode, std::initializer_list<int> operands) {
        ASSERT_EQ(static_cast<int>(operands.size()), AdvOpcodeLengths[opcode]) << opcode;
        std::array<std::int16_t, MaxOperandCount> op{};
        int i = 0;
        for (int v : operands) op[i++] = static_cast<std::int16_t>(v);
        AdvOpcodeHandlers[opcode](scene_->Interpreter(), op.data());
    }

    // Replaces the whole record, so the words other than the position go back to their defaults.
    // The words are 16 bits wide, so byte offset 8 is word 4.
    static void PlaceNode(std::int16_t node, std::int16_t x, std::int16_t y) {
        MapNode record;
        record.words[4] = x;  // byte offset 8
        record.words[5] = y;  // byte offset 10
        gameState.Tables().SetNode(node, record);
    }
    // Returns the position as an array, so that one comparison covers both coordinates.
    static std::array<std::int32_t, 2> View() {
        std::int32_t x = 0, y = 0;
        gameState.GetMapViewPosition(&x, &y);
        return {x, y};
    }
    // Enemy squad definitions 0..4: members 40 + d, 50 + d; definition 3 fights on.
    void WriteEnemySquads() {
        // Writes five records of 24 bytes and then opens the table, in that order, since the file
        // has to exist first. Definition 3, for example, gets members 43 and 53 and a 1 at offset
        // 20.
        WriteRecordTable(folder_ + "/DATA/data14.gd", 24, 5,
                         [](host::LeWriter& out, std::int32_t d) {
                             out.I16(2, static_cast<std::int16_t>(40 + d));
                             out.I16(4, static_cast<std::int16_t>(50 + d));
                             out.I16(20, d == 3 ? 1 : 0);
                         });
        gameState.OpenRecordTables(RecordTableId::EnemySquads);
    }

    std::unique_ptr<AdvScene> scene_;
};

// The hooks that hand one value to the game object, each with what it changes.
struct SetterCase {
    const char* name;
    int opcode;
    // The list only refers to its numbers. They live as long as the cases because each case is
    // brace-initialised inside a local array; giving the struct a constructor, or copying cases
    // into a container, would leave the list pointing at numbers that are gone.
    std::initializer_list<int> operands;
    std::function<void()> expect;
};

TEST_F(StrategyHooksTest, EachSetterHookChangesItsValue) {
    // Taken before any case runs. The cases share one game object and run in order, so the two
    // reserve cases add up: 65,535 from the first and 1,000 from the second make 66,535. In the
    // same way REMOVE_FACILITY clears the slot that ADD_FACILITY filled just before, so the order
    // of the table matters.
    const std::int32_t reserve = gameState.ManaReserve();
    const SetterCase cases[] = {
        {"SET_STAGE keeps the 1-based stage",
         99,
         {5},
         [] { EXPECT_EQ(gameState.StageNumber(), 4); }},
        {"SET_CHAPTER", 122, {7}, [] { EXPECT_EQ(gameState.Chapter(), 7); }},
        {"UNLOCK_BUILD_CREW",
         126,
         {3, 99},
         [] {
             // The hook takes two numbers. 3 is unlocked, while 99 still reads as locked.
             EXPECT_EQ(gameState.IsBuildCrewUnlocked(3), 1);
             EXPECT_EQ(gameState.IsBuildCrewUnlocked(99), 0);
         }},
        {"UNLOCK_TRAINING",
         127,
         {4, 99},
         [] { EXPECT_EQ(gameState.IsTrainingCourseUnlocked(4), 1); }},
        {"LOCK_SQUAD", 129, {2, 1}, [] { EXPECT_EQ(gameState.SquadLocked(2), 1); }},
        {"SET_BASE_OWNER", 133, {4, 2}, [] { EXPECT_EQ(gameState.BaseOwner(4), 2); }},
        {"SET_OWNER_FLAG", 134, {1, 1}, [] { EXPECT_EQ(gameState.OwnerFlag(1), 1); }},
        {"ADD_MANA_RESERVE -1, 1 adds 65,535",
         135,
         {-1, 1},
         [&] { EXPECT_EQ(gameState.ManaReserve(), reserve + 65535); }},
        {"ADD_MANA_RESERVE 1000, 0 adds 1,000",
         135,
         {1000, 0},
         [&] { EXPECT_EQ(gameState.ManaReserve(), reserve + 66535); }},
        {"MAP_BACKDROP_OFF", 139, {1}, [] { EXPECT_EQ(gameState.IsMapBackdropOff(), 1); }},
        {"SET_FORMATION_SWITCH_A", 140, {3}, [] { EXPECT_EQ(gameState.FormationSwitchA(), 3); }},
        {"SET_FORMATION_SWITCH_B", 141, {5}, [] { EXPECT_EQ(gameState.FormationSwitchB(), 5); }},
        {"SET_COMMAND_MENU_LIMIT", 144, {6}, [] { EXPECT_EQ(gameState.CommandMenuLimit(), 6); }},
        {"ADD_FACILITY fills the first free slot",
         142,
         {4, 2, 3},
         [] {
             // Base 4 starts with no facilities, so the new one lands in slot 0 with kind 2 and
             // level 3.
             EXPECT_EQ(gameState.FacilityKind(4, 0), 2);
             EXPECT_EQ(gameState.FacilityLevel(4, 0), 3);
         }},
        {"REMOVE_FACILITY", 143, {4, 0}, [] { EXPECT_EQ(gameState.FacilityKind(4, 0), 0); }},
    };
    for (const SetterCase& c : cases) {
        SCOPED_TRACE(c.name);
        Run(c.opcode, c.operands);
        // Checked directly after its own hook, before a later case can change the same value.
        c.expect();
    }
    // -1 means that no next scene was asked for. One check after the loop covers all the cases,
    // since nothing in the loop sets it back.
    EXPECT_EQ(scene_->NextScene(), -1) << "no setter hands the scene over";
}

TEST_F(StrategyHooksTest, EventBattlesMarkTheBattleAndHandOverToIt) {
    Run(91, {7});
    EXPECT_EQ(gameState.IsEventBattle(), 1);
    EXPECT_EQ(gameState.EventBattleNumber(), 7);
    EXPECT_EQ(scene_->NextScene(), 0);

    // Both marks are cleared so that the second hook has to set them itself; otherwise the checks
    // below would pass on what opcode 91 left behind.
    gameState.ClearEventBattle();
    scene_->SetNextScene(-1);
    Run(112, {5, 999, -3, 42});
    // Opcode 112 fills record 0 and starts event battle 0 with it, where opcode 91 starts a battle
    // by the number it is given.
    const EventBattleRecord* record = gameState.GetEventBattleRecord(0);
    EXPECT_EQ(record->bgm, 5);
    EXPECT_EQ(record->stage, -3);
    EXPECT_EQ(record->nextScript, 42);
    EXPECT_EQ(gameState.IsEventBattle(), 1);
    EXPECT_EQ(gameState.EventBattleNumber(), 0);
    EXPECT_EQ(scene_->NextScene(), 0);
}

TEST_F(StrategyHooksTest, SetEventUnitWritesTheUnitWordsInTheirOwnOrder) {
    EventBattleRecord* record = gameState.GetEventBattleRecord(0);
    // Seeded with a value that is not among the operands, so a write to this word would show.
    record->units[2].word0 = 99;
    // The first operand picks the unit and the other seven are its words. They are all different,
    // so two that changed places would be noticed: the fourth and fifth, 44 and 55, land in each
    // other's position.
    Run(111, {2, 11, 22, 33, 44, 55, 66, 77});
    const EventBattleUnit& unit = record->units[2];
    EXPECT_EQ(unit.word0, 99) << "+0 is left as it is";
    EXPECT_EQ(unit.character, 11);    // +2
    EXPECT_EQ(unit.hp, 22);           // +4
    EXPECT_EQ(unit.values[0], 33);    // +6
    EXPECT_EQ(unit.values[1], 55);    // +8 takes w5
    EXPECT_EQ(unit.attackSkill, 44);  // +10 takes w4
    EXPECT_EQ(unit.flags, 66);        // +12
    EXPECT_EQ(unit.word7, 77);        // +14

    // A unit number outside the six changes nothing of the record.
    EventBattleRecord before = *record;
    // 6 is just past the last unit and -1 just before the first. The whole record is compared
    // afterwards, so a write to a field next to the units would show as well.
    Run(111, {6, 1, 1, 1, 1, 1, 1, 1});
    Run(111, {-1, 1, 1, 1, 1, 1, 1, 1});
    EXPECT_EQ(std::memcmp(&before, record, sizeof before), 0);
}

TEST_F(StrategyHooksTest, SquadHooksMoveMembersAndSquads) {
    // Operands are squad, slot and character. Squads 0 and 2 now exist and squad 1 stays empty
    // between them, which the node checks below depend on.
    Run(114, {0, 0, 3});  // ASSIGN_TO_SQUAD
    Run(114, {2, 1, 7});
    EXPECT_EQ(gameState.SquadMember(0, 0), 3);
    EXPECT_EQ(gameState.SquadMember(2, 1), 7);

    // SET_SQUAD_NODE -1 moves only the squads that exist.
    Run(130, {-1, 40});
    EXPECT_EQ(gameState.SquadNode(0), 40);
    EXPECT_EQ(gameState.SquadNode(2), 40);
    // Squad 1 has no members, so it keeps the node it had. Naming it directly, as the next call
    // does, does not move it either.
    EXPECT_EQ(gameState.SquadNode(1), 9);
    Run(130, {1, 41});
    EXPECT_EQ(gameState.SquadNode(1), 9);
    Run(130, {2, 41});
    EXPECT_EQ(gameState.SquadNode(2), 41);

    // SET_SQUAD_ACTED -1 sets all six, whether they exist or not.
    Run(120, {-1, 1});
    for (std::int16_t n = 0; n < 6; ++n) EXPECT_EQ(gameState.SquadActed(n), 1) << n;
    // Squads 0 to 5 are the player's. 6 is the first enemy squad, and -1 must not reach it.
    EXPECT_EQ(gameState.SquadActed(6), 0);
    Run(120, {2, 0});
    EXPECT_EQ(gameState.SquadActed(2), 0);

    // The operand is the character, not a place: 7 was put into squad 2, slot 1, so the lock shows
    // up there.
    Run(113, {7, 1});  // LOCK_MEMBER by character
    EXPECT_EQ(gameState.MemberLocked(2, 1), 1);

    // The line-up is saved while character 3 is in squad 0, then 3 is taken out, and restoring
    // puts it back into the same slot. Restoring without a save before it would not test this.
    Run(116, {});   // SAVE_LINEUP
    Run(132, {3});  // REMOVE_FROM_SQUAD
    EXPECT_EQ(gameState.SquadMember(0, 0), 0);
    Run(117, {});  // RESTORE_LINEUP
    EXPECT_EQ(gameState.SquadMember(0, 0), 3);

    // Squad 0 holds only character 3 in slot 0, so 15 gets slot 1.
    Run(115, {15, 1});  // JOIN_OR_LEAVE: joins the army and the first squad with room
    EXPECT_EQ(gameState.IsInArmy(15), 1);
    EXPECT_EQ(gameState.SquadMember(0, 1), 15);
    Run(115, {15, 0});
    EXPECT_EQ(gameState.IsInArmy(15), 0);
    // Leaving also takes the character out of play, which undoes what SetUp did for 15.
    EXPECT_EQ(gameState.CharacterInPlay(15), 0);
}

TEST_F(StrategyHooksTest, StageByChoiceTakesThePickedRowAndNothingBeforeAChoice) {
    gameState.SetStageNumber(2);
    // The scene's interpreter has no picked row, so the test runs the handler on one of its own,
    // with fake services through which ChooseRow can make the choice.
    FakeAdvServices answers;
    AdvInterpreter chooser(answers, AdvOpcodeHandlers.data());
    std::array<std::int16_t, MaxOperandCount> op{10, 20, 30, 40};
    AdvOpcodeHandlers[98](chooser, op.data());
    // Stages are given from 1 and read back from 0, so the 2 set above reads as 1. Without a
    // choice the hook leaves it alone.
    EXPECT_EQ(gameState.StageNumber(), 1);
    ChooseRow(chooser, answers, 3);
    AdvOpcodeHandlers[98](chooser, op.data());
    // Rows count from 1: row 3 takes the third operand, 30, which reads back as 29.
    EXPECT_EQ(gameState.StageNumber(), 29);
}

TEST_F(StrategyHooksTest, CentreMapOnNodeMovesTheViewToTheNode) {
    PlaceNode(20, 700, 800);
    Run(131, {20});
    // The view takes the node's coordinates as they are, with no offset for the size of the
    // screen.
    EXPECT_EQ(View(), (std::array<std::int32_t, 2>{700, 800}));
}

// MAP_BATTLE's nine steps, for the two ways it leaves the story scene.
TEST_F(StrategyHooksTest, MapBattleStraightToTheBattleAsAnEventBattle) {
    WriteEnemySquads();
    PlaceNode(12, 300, 400);
    PlaceNode(20, 700, 800);
    Run(114, {0, 0, 3});
    // squad 0, definition 3 (fights on), nodes 12 / 20, the enemy does not attack, event mode
    // 0 with script 77, leave mode 1, request word -1.
    Run(119, {0, 3, 12, 20, 0, 0, 77, 1, -1});

    // Enemy squads start at number 6, after the player's 0 to 5, and none is in use yet.
    const std::int16_t enemy = 6;  // the first free enemy squad
    EXPECT_EQ(gameState.SquadDefinition(enemy), 3);
    // Definition 3's first member, 40 + 3, as WriteEnemySquads wrote it.
    EXPECT_EQ(gameState.SquadMember(enemy, 0), 43);
    EXPECT_EQ(gameState.SquadDeployed(enemy), 1);
    EXPECT_EQ(gameState.SquadNode(enemy), 20);
    EXPECT_EQ(gameState.SquadNode(0), 12);
    const BattleRequest& request = *gameState.GetBattleRequest();
    EXPECT_EQ(request.enemySquad, enemy);
    EXPECT_EQ(request.playerSquad, 0);
    EXPECT_EQ(request.enemyNode, 20);
    EXPECT_EQ(request.playerNode, 12);
    EXPECT_EQ(request.enemyAttacks, 0);
    EXPECT_EQ(gameState.ForcedBattle(), 1);
    EXPECT_EQ(gameState.BattleSeriesState(), 2);
    EXPECT_EQ(View(), (std::array<std::int32_t, 2>{700, 800})) << "the enemy's node";
    EXPECT_EQ(gameState.IsEventBattle(), 1);
    EXPECT_EQ(gameState.EventBattleNumber(), -1);
    // In event mode 0 the script operand is stored; the next test uses mode 1 and finds the former
    // script kept.
    EXPECT_EQ(gameState.AdvScript(), 77);
    EXPECT_EQ(scene_->NextScene(), 0);
    // Going straight to the battle sets the next scene and leaves no set-up pending. The way back
    // to the map is the reverse: no next scene, and the set-up marked to be resumed.
    EXPECT_EQ(gameState.ResumeBattleSetup(), 0);
    EXPECT_EQ(gameState.IsMapBackdropOff(), 0);
}

TEST_F(StrategyHooksTest, MapBattleBackToTheMapWithTheSetUpPending) {
    WriteEnemySquads();
    PlaceNode(20, 700, 800);
    // Starting values that differ from the expected ones. A view at 0, 0 then proves that it
    // moved, and script 11 proves that operand 77 was not stored.
    gameState.SetMapViewPosition(5, 5);
    gameState.SetAdvScript(11);
    Run(114, {1, 0, 3});
    // squad 1 at node 0, definition 2 (does not fight on), the enemy attacks, event mode 1,
    // leave mode 0, request word 55.
    Run(119, {1, 2, 0, 20, 1, 1, 77, 0, 55});

    const std::int16_t enemy = 6;
    EXPECT_EQ(gameState.SquadNode(1), 0);
    EXPECT_EQ(gameState.GetBattleRequest()->enemySquad, enemy);
    EXPECT_EQ(gameState.GetBattleRequest()->enemyAttacks, 1);
    EXPECT_EQ(gameState.GetBattleRequest()->stage, 55) << "word 0 of the request";
    EXPECT_EQ(gameState.ForcedBattle(), 0);
    EXPECT_EQ(gameState.BattleSeriesState(), 0);
    EXPECT_EQ(View(), (std::array<std::int32_t, 2>{0, 0})) << "the player's node 0";
    EXPECT_EQ(gameState.IsEventBattle(), 0);
    EXPECT_EQ(gameState.AdvScript(), 11);
    EXPECT_EQ(scene_->NextScene(), -1);
    EXPECT_EQ(gameState.ResumeBattleSetup(), 1);
    EXPECT_EQ(gameState.IsMapBackdropOff(), 1) << "the player's node is 0";

    // A second battle against the same definition meets the same squad.
    Run(119, {1, 2, 0, 20, 1, 1, 77, 0, -1});
    // The squad from the first call is found again by its definition. Taking a fresh one would
    // have given 7.
    EXPECT_EQ(gameState.GetBattleRequest()->enemySquad, enemy);
}

TEST_F(StrategyHooksTest, HealSquadsHealsThePlayersSquadsOnly) {
    Run(114, {0, 0, 3});
    // Squad 6 is the first one beyond the player's six, so character 20 serves as the check that
    // enemies are left out.
    Run(114, {6, 0, 20});  // an enemy squad
    for (std::int16_t c : {3, 20}) {
        gameState.CharacterRecord(c)->maxHp = 100;
        gameState.CharacterRecord(c)->hp = 10;
    }
    Run(103, {});
    // From 10 of 100 up to 60, a gain of 50 that stays below the maximum, so no limit comes into
    // play here.
    EXPECT_EQ(gameState.CharacterRecord(3)->hp, 60);
    EXPECT_EQ(gameState.CharacterRecord(20)->hp, 10);
}

}  // namespace
