// The map's working squads and its phases: squads taken from and written back to the game, a
// finished battle applied at the map start, the two phases handing over with recovery at bases,
// and bases taken and lost.
#include <gtest/gtest.h>

#include <initializer_list>
#include <new>
#include <vector>

#include "MapTask.h"
#include "engine/TaskScheduler.h"
#include "game/GameState.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"

namespace {

// Characters of the player's cast and of the enemy (outside the cast).
constexpr std::int16_t Cast[] = {3, 5, 7, 9, 11};
constexpr std::int16_t Enemies[] = {100, 101, 102};
constexpr std::int16_t EnemyFaction = 4;
// Map nodes and bases of the fixture.
constexpr std::int16_t HomeNode = 9, EnemyNode = 12, OtherNode = 20, OutpostNode = 15;
constexpr std::int16_t EnemyBase = 3, HomeBase = 1, FriendlyBase = 4, Outpost = 5;

struct Event {
    int kind;
    int p1;
    bool operator==(const Event&) const = default;
};

class StrategyMapPhasesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        StartDrawingLayer(&device_);
        ResetGame();
        for (std::int16_t c : Cast) {
            gameState.JoinArmy(c);
            gameState.SetCharacterCondition(c, 50);
        }
        for (std::int16_t c : Enemies) {
            gameState.SetCharacterInPlay(c, c);
            gameState.CharacterRecord(c)->faction = EnemyFaction;
        }
        BaseTable& bases = gameState.Bases();
        auto base = [&](std::int16_t b, std::int16_t node, std::int16_t cls, std::int16_t owner) {
            bases.bases[b].node = node;
            bases.bases[b].baseClass = cls;
            bases.bases[b].owner = owner;
        };
        base(HomeBase, HomeNode, 3, 1);
        bases.owned[HomeBase] = 1;
        base(EnemyBase, EnemyNode, 2, EnemyFaction);
        base(FriendlyBase, OtherNode, 1, 2);
        base(Outpost, OutpostNode, 1, 1);
        bases.owned[Outpost] = 1;
        bases.ownerFlags[1] = 1;  // the player's side
        bases.ownerFlags[2] = 1;  // an ally
    }
    void TearDown() override {
        StopDrawingLayer();
        for (std::int16_t c : Cast) gameState.LeaveArmy(c);
        for (std::int16_t c : Enemies) gameState.SetCharacterInPlay(c, 0);
        ResetGame();
        gameState.EnterScene(19);  // no scene pending for the next test
        host::TakeRecordedBoxes();
    }
    static void ResetGame() {
        ResetMapPlay();
        gameState.ClearCharacterQueue();
    }
    static void PutSquad(std::int16_t n, std::initializer_list<std::int16_t> members,
                         std::int16_t node, std::int16_t deployed = 1, std::int16_t acted = 0) {
        Squad& s = gameState.Squads().squads[n];
        int k = 0;
        for (std::int16_t c : members) {
            s.members[k] = c;
            gameState.CharacterRecord(c)->squad = n;
            gameState.CharacterRecord(c)->squadSlot = static_cast<std::int16_t>(k);
            ++k;
        }
        s.exists = 1;
        s.node = node;
        s.deployed = deployed;
        s.acted = acted;
    }
    // A member falls in battle: out of play and out of its squad.
    static void Fall(std::int16_t squad, std::int16_t slot) {
        gameState.SetCharacterInPlay(gameState.SquadMember(squad, slot), 0);
        gameState.AssignToSquad(squad, slot, 0);
    }
    void NewMap() {
        map_ = NewMapTask();
        ASSERT_NE(map_, nullptr);
    }
    // The current mode, then what waits: kinds and first parameters.
    std::vector<Event> Queue() const {
        std::vector<Event> events{{map_->CurrentMode(), map_->ModeParam(0)}};
        for (int i = map_->Events().ReadPosition(); i < map_->Events().Count(); ++i)
            events.push_back({map_->Events().Entry(i).kind, map_->Events().Entry(i).params[0]});
        return events;
    }
    // A finished map battle between player squad 0 on the home node and enemy squad 6 on the
    // enemy node.
    static BattleRequest& FoughtBattle(std::int16_t enemyAttacks) {
        BattleRequest& r = *gameState.GetBattleRequest();
        r.playerSquad = 0;
        r.enemySquad = 6;
        r.playerNode = HomeNode;
        r.enemyNode = EnemyNode;
        r.enemyAttacks = enemyAttacks;
        r.ended = 1;
        return r;
    }

    host::gpu::RecordingDevice device_;
    StrategyMap* map_ = nullptr;
};

TEST_F(StrategyMapPhasesTest, SquadsComeFromTheGameAndGoBackWhenTheMapIsLeft) {
    PutSquad(0, {3, 7, 5}, HomeNode, 1, 1);
    PutSquad(1, {9}, OtherNode);
    gameState.SetCharacterInPlay(9, 0);  // fallen: its squad is not on the map
    PutSquad(6, {100, 101}, EnemyNode, 0);
    gameState.SetCurrentSide(1);
    NewMap();

    const MapSquad& first = map_->Squad(0);
    EXPECT_EQ(first.exists, 1);
    EXPECT_EQ(first.members[1], 7);
    EXPECT_EQ(first.node, HomeNode);
    EXPECT_EQ(first.acted, 1);
    EXPECT_EQ(first.deployed, 1);
    EXPECT_EQ(map_->Squad(1).exists, 0);
    EXPECT_EQ(gameState.SquadDeployed(1), 0) << "a squad with nobody in play is taken off";
    EXPECT_EQ(map_->Squad(6).exists, 1);
    EXPECT_EQ(map_->Squad(6).deployed, 0) << "a hidden enemy stays hidden";
    EXPECT_EQ(map_->Squad(7).exists, 0);
    EXPECT_EQ(map_->Phase(), 1);
    EXPECT_EQ(Queue(), (std::vector<Event>{{MAP_MODE_EVALUATE_RULES, -1}}));

    // The map's own steps change them: the enemy's phase ends, squad 0 moves and is ready
    // again, the hidden enemy appears. The game's copies are set back after, so that only the
    // store at the leave can bring the map's values over.
    map_->EndPhase();
    map_->MoveSquadToNode(0, OtherNode);
    map_->UnmarkSquadActed(0);
    map_->SkipLeadIn();
    map_->RequestMode(MAP_MODE_SQUAD_APPEARS, 6);
    for (int i = 0; i < 40 && map_->Squad(6).deployed == 0; ++i) map_->Update();
    ASSERT_EQ(map_->Squad(6).deployed, 1);
    gameState.SetSquadNode(0, HomeNode);
    gameState.SetSquadActed(0, 1);
    gameState.SetSquadDeployed(6, 0);
    gameState.SetCurrentSide(1);
    map_->LeaveMap(3, 0);
    EXPECT_EQ(gameState.PendingScene(), 3);
    EXPECT_EQ(gameState.SquadNode(0), OtherNode);
    EXPECT_EQ(gameState.SquadActed(0), 0);
    EXPECT_EQ(gameState.SquadMember(0, 1), 7);
    EXPECT_EQ(gameState.SquadDeployed(6), 1);
    EXPECT_EQ(gameState.CurrentSide(), 0);
    EXPECT_EQ(gameState.SquadNode(1), OtherNode) << "a squad not on the map is not written";

    gameState.EnterScene(19);
    NewMap();
    EXPECT_EQ(map_->Squad(0).node, OtherNode);
    EXPECT_EQ(map_->Squad(6).deployed, 1);
}

TEST_F(StrategyMapPhasesTest, AWonAttackTakesTheEnemyNodeAndItsBase) {
    PutSquad(0, {3, 7, 5}, HomeNode);
    PutSquad(6, {100}, EnemyNode);
    gameState.Squads().squads[6].definition = 2;
    Fall(6, 0);  // wiped out
    BattleRequest& r = FoughtBattle(0);
    r.enemyWiped = 1;
    const std::int32_t mana = gameState.ManaReserve();
    const std::int32_t defeated = gameState.StageEnemySquadsDefeated();
    NewMap();

    EXPECT_EQ(map_->SquadWiped(), 1);
    EXPECT_EQ(gameState.StageEnemySquadsDefeated(), defeated + 1);
    EXPECT_EQ(gameState.SquadNode(0), EnemyNode);
    EXPECT_EQ(map_->Squad(0).node, EnemyNode);
    EXPECT_EQ(gameState.ActiveSquad(), 0);
    EXPECT_EQ(gameState.IsBaseOwned(EnemyBase), 1);
    EXPECT_EQ(gameState.ManaReserve(), mana) << "the battle has paid the reward, the map adds none";
    // Class 2 shared by three: 6 each.
    for (std::int16_t c : {3, 7, 5}) EXPECT_EQ(gameState.CharacterCondition(c), 56) << c;
    // The base-taken banner first, each member's gain in a popup, then the rules look at the
    // battle once.
    EXPECT_EQ(Queue(), (std::vector<Event>{{MAP_MODE_PHASE_BANNER, 3},
                                           {MAP_MODE_INFO_POPUP, 4},
                                           {MAP_MODE_INFO_POPUP, 4},
                                           {MAP_MODE_INFO_POPUP, 4},
                                           {MAP_MODE_EVALUATE_RULES, -1}}));
    EXPECT_EQ(map_->ArrivalMark(EnemyBase), 1);
    EXPECT_EQ(map_->LastBattle().enemySquad, 6);
    EXPECT_EQ(map_->LastBattle().enemyWiped, 0) << "the win is counted once";
    EXPECT_EQ(gameState.GetBattleRequest()->playerSquad, -1);
}

TEST_F(StrategyMapPhasesTest, AHiddenEnemyOnTheWonNodeComesOutAndTheSetUpReturns) {
    PutSquad(0, {3, 7, 5}, HomeNode);
    PutSquad(6, {100}, EnemyNode);
    Fall(6, 0);
    PutSquad(7, {101, 102}, EnemyNode, 0);
    FoughtBattle(0).enemyWiped = 1;
    NewMap();

    EXPECT_EQ(gameState.SquadNode(0), HomeNode) << "the attacker stays home";
    EXPECT_EQ(gameState.IsBattlePending(), 1);
    EXPECT_EQ(map_->LeadIn(), StrategyMap::LeadInFrames + 1) << "the set-up is taken up again";
    const BattleRequest& r = *gameState.GetBattleRequest();
    EXPECT_EQ(r.enemySquad, 7);
    EXPECT_EQ(r.playerSquad, 0);
    EXPECT_EQ(r.enemyAttacks, 0);
    EXPECT_EQ(Queue(),
              (std::vector<Event>{{MAP_MODE_SQUAD_APPEARS, 7}, {MAP_MODE_BATTLE_SETUP, -1}}));
    EXPECT_EQ(gameState.IsBaseOwned(EnemyBase), 0);
    // The attacker stands at the defender's node for the set-up.
    std::int32_t at[2];
    map_->NodePosition(EnemyNode, at);
    EXPECT_EQ(map_->Squad(0).x, at[0]);
    EXPECT_EQ(map_->Squad(0).y, at[1]);
}

TEST_F(StrategyMapPhasesTest, AWonEnemyAttackTakesThePlayersBase) {
    PutSquad(0, {3}, OutpostNode);
    Fall(0, 0);
    PutSquad(6, {100, 101}, EnemyNode);
    BattleRequest& r = FoughtBattle(1);
    r.playerNode = OutpostNode;
    r.playerWiped = 1;
    NewMap();

    EXPECT_EQ(map_->SquadWiped(), 1);
    EXPECT_EQ(map_->LastBattle().playerWiped, 0);
    EXPECT_EQ(gameState.SquadNode(6), OutpostNode);
    EXPECT_EQ(map_->Squad(6).node, OutpostNode);
    EXPECT_EQ(gameState.ActiveSquad(), 6);
    EXPECT_EQ(gameState.IsBaseOwned(Outpost), 0);
    EXPECT_EQ(gameState.BaseOwner(Outpost), EnemyFaction);
    EXPECT_EQ(gameState.TestFlag(0), 0) << "not the home base";
    for (std::int16_t c : {5, 7, 9}) EXPECT_EQ(gameState.CharacterCondition(c), 30) << c;
    EXPECT_EQ(Queue(), (std::vector<Event>{{MAP_MODE_PHASE_BANNER, 1},
                                           {MAP_MODE_CHOICE, 6},
                                           {MAP_MODE_EVALUATE_RULES, -1}}));
}

TEST_F(StrategyMapPhasesTest, ReachingABaseTakesLosesOrPassesIt) {
    PutSquad(0, {3, 7}, HomeNode);
    PutSquad(1, {5, 9, 11}, HomeNode);
    PutSquad(6, {100}, EnemyNode);
    NewMap();

    struct Case {
        std::int16_t squad, base, baseClass;
        int conditionGain;
    };
    // Class gain split between the squad's members (integer division).
    for (const Case& c : {Case{0, EnemyBase, 2, 9}, Case{1, EnemyBase, 3, 8}}) {
        gameState.Bases().owned[EnemyBase] = 0;
        gameState.Bases().bases[EnemyBase].owner = EnemyFaction;
        gameState.Bases().bases[EnemyBase].baseClass = c.baseClass;
        map_->ReloadSquadMembers(c.squad);
        const std::int16_t member = map_->Squad(c.squad).members[0];
        gameState.SetCharacterCondition(member, 50);
        map_->ReachLocation(c.base, c.squad);
        EXPECT_EQ(gameState.IsBaseOwned(c.base), 1);
        EXPECT_EQ(gameState.CharacterCondition(member), 50 + c.conditionGain) << c.squad;
    }

    // The player on its own or an ally's base, an enemy on an enemy base, no base: nothing.
    map_->ClearEventQueue();
    map_->ReachLocation(HomeBase, 0);
    map_->ReachLocation(FriendlyBase, 0);
    map_->ReachLocation(0, 0);
    gameState.Bases().owned[EnemyBase] = 0;
    gameState.Bases().bases[EnemyBase].owner = EnemyFaction;
    map_->ReachLocation(EnemyBase, 6);
    EXPECT_EQ(map_->Events().Count(), 0);
    EXPECT_EQ(gameState.IsBaseOwned(EnemyBase), 0);

    // An ally's base goes over to the enemy without the loss's toll.
    const std::int16_t condition = gameState.CharacterCondition(9);
    map_->ReachLocation(FriendlyBase, 6);
    EXPECT_EQ(gameState.BaseOwner(FriendlyBase), EnemyFaction);
    EXPECT_EQ(gameState.TestFlag(0), 0);
    EXPECT_EQ(gameState.CharacterCondition(9), condition);
    EXPECT_EQ(map_->Events().Count(), 1);

    // Base 1 merely friendly still loses the stage.
    gameState.Bases().owned[HomeBase] = 0;
    gameState.Bases().bases[HomeBase].owner = 2;
    map_->ReachLocation(HomeBase, 6);
    EXPECT_NE(gameState.TestFlag(0), 0);
    EXPECT_EQ(gameState.BaseOwner(HomeBase), EnemyFaction);
}

TEST_F(StrategyMapPhasesTest, EndingAPhaseHandsOverToTheOtherSide) {
    PutSquad(0, {3}, HomeNode, 1, 1);
    PutSquad(6, {100}, EnemyNode, 1, 1);
    NewMap();
    map_->ClearEventQueue();

    map_->EndPhase();
    EXPECT_EQ(map_->Phase(), 1);
    EXPECT_EQ(gameState.CurrentSide(), 1);
    EXPECT_EQ(gameState.IsPhaseStartPending(), 1);
    EXPECT_EQ(map_->Squad(0).acted, 0);
    EXPECT_EQ(gameState.SquadActed(0), 0);
    EXPECT_EQ(gameState.SquadActed(6), 1) << "only the side whose phase ends";
    EXPECT_EQ(Queue(), (std::vector<Event>{{MAP_MODE_PHASE_BANNER, 6}, {MAP_MODE_TURN, -1}}));

    // Without the banner only the turn is queued, and a turn after a turn stays one.
    map_->ClearEventQueue();
    // The rules' action 62 turns the banner off.
    map_->RunAction(62, 0, 0);
    ASSERT_EQ(map_->BannerSwitch(), 0);
    map_->PushEvent(MAP_MODE_CAMERA, 1);
    map_->PushEvent(MAP_MODE_TURN);
    map_->EndPhaseByPlayer();
    EXPECT_EQ(map_->Phase(), 0);
    EXPECT_EQ(gameState.SquadActed(6), 0);
    EXPECT_EQ(Queue(), (std::vector<Event>{{MAP_MODE_CAMERA, 1}, {MAP_MODE_TURN, -1}}));
}

TEST_F(StrategyMapPhasesTest, APhaseStartRecoversTheSideOnBasesOnce) {
    PutSquad(0, {3, 7}, HomeNode);
    PutSquad(1, {5}, OtherNode - 1);  // not on a base
    PutSquad(6, {100}, EnemyNode);
    PutSquad(7, {101}, EnemyNode, 0);  // hidden: no recovery
    for (std::int16_t c : {3, 7, 5, 100, 101}) {
        CharacterRecord* r = gameState.CharacterRecord(c);
        r->maxHp = 101;
        r->hp = 10;
        for (std::int16_t& u : r->uses) u = 99;
    }
    gameState.CharacterRecord(7)->hp = 90;
    // Slot 4 holds a skill, slot 5 is empty.
    gameState.CharacterRecord(3)->slots[4] = 0;
    gameState.CharacterRecord(3)->slots[5] = -1;
    NewMap();
    map_->ClearEventQueue();
    const std::int32_t turns = gameState.TotalTurns();

    gameState.RequestPhaseStart();
    map_->BeginPhase();
    EXPECT_EQ(gameState.IsPhaseStartPending(), 0);
    EXPECT_EQ(gameState.TotalTurns(), turns + 1);
    EXPECT_EQ(gameState.CharacterRecord(3)->hp, 60) << "half the maximum, truncated";
    EXPECT_EQ(gameState.CharacterRecord(7)->hp, 101) << "never above the maximum";
    EXPECT_EQ(gameState.CharacterRecord(5)->hp, 10);
    EXPECT_EQ(gameState.CharacterRecord(3)->uses[4],
              gameState.SkillUseLimit(gameState.CharacterSlotSkill(3, 1, 1)));
    EXPECT_EQ(gameState.CharacterRecord(3)->uses[5], 99) << "an empty slot is not touched";
    EXPECT_EQ(gameState.CharacterRecord(5)->uses[4], 99);
    EXPECT_EQ(gameState.CharacterRecord(100)->hp, 10) << "not the enemy's phase";
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_EVALUATE_RULES);
    ASSERT_EQ(map_->Events().Count(), 2);
    EXPECT_EQ(map_->Events().Entry(0).kind, MAP_MODE_CAMERA);
    EXPECT_EQ(map_->Events().Entry(1).kind, MAP_MODE_FLASH_SQUADS);
    EXPECT_EQ(map_->Events().Entry(1).params[0], 1) << "squad 0's bit";

    // Another entry into the turn within the same phase does nothing more.
    map_->BeginPhase();
    EXPECT_EQ(gameState.TotalTurns(), turns + 1);

    // The enemy's phase: deployed enemy squads on bases recover, no turn is counted.
    map_->EndPhase();
    map_->MarkSquadActed(6);
    map_->ClearEventQueue();
    gameState.RequestPhaseStart();
    map_->BeginPhase();
    EXPECT_EQ(gameState.TotalTurns(), turns + 1);
    EXPECT_EQ(gameState.CharacterRecord(100)->hp, 60);
    EXPECT_EQ(gameState.CharacterRecord(101)->hp, 10);
    EXPECT_EQ(map_->Squad(6).acted, 0);
    ASSERT_EQ(map_->Events().Count(), 1);
    EXPECT_EQ(map_->Events().Entry(0).kind, MAP_MODE_FLASH_SQUADS);
    EXPECT_EQ(map_->Events().Entry(0).params[0], 1 << 6);
}

TEST_F(StrategyMapPhasesTest, ARosterChangeLeavesForTheSkillSetUpWithTheCharacterQueue) {
    NewMap();
    gameState.SetFlag(4);
    gameState.SetFlag(3);
    gameState.SetRosterChanged(1);
    gameState.RequestPhaseStart();
    map_->BeginPhase();
    EXPECT_EQ(gameState.RosterChanged(), 0);
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_LEAVE);
    EXPECT_EQ(map_->ModeParam(0), 2);
    EXPECT_EQ(map_->ModeParam(2), 0);
    EXPECT_EQ(map_->ModeParam(3), 1) << "entered from the map's character queue";
    EXPECT_EQ(gameState.ReturnScene(), 5);
    std::vector<int> queued;
    while (gameState.CharacterQueuePending()) queued.push_back(gameState.PopCharacterQueue());
    EXPECT_EQ(queued, (std::vector<int>{2, 13, 13, 13}));
}

}  // namespace
