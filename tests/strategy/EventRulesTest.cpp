// The stage's event rules on a map: the rule tables read from the rule archive (also broken
// ones), the conditions and actions as tables of cases, and the map modes that evaluate the
// rules, ask their questions and switch the stage.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

#include "MapTask.h"
#include "engine/TaskScheduler.h"
#include "engine/platform/ArchiveManager.h"
#include "engine/platform/Platform.h"
#include "engine/render/DisplayNode.h"
#include "engine/render/ModelLayer.h"
#include "game/GameState.h"
#include "host/gpu/RecordingDevice.h"
#include "host/os/MessageBox.h"
#include "strategy/EventRules.h"
#include "strategy/MapNodeView.h"
#include "strategy/StrategyMap.h"
#include "support/DrawingLayer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A rule archive in memory: entry number to the bytes after the archive's prefix.
class RuleArchive : public ArchiveManager {
  public:
    std::map<int, Bytes> entries;
    // A missing entry, an entry with no bytes and a failed allocation all return 0, so a test can
    // stand for a missing table simply by leaving its number out of the map.
    std::uint32_t LoadMapRules(std::int16_t entry, ArchiveBuffer& out) override {
        // Resetting before the lookup means that an early return does not hand back the bytes of a
        // previous load.
        out.Reset();
        auto it = entries.find(entry);
        if (it == entries.end() || it->second.empty()) return 0;
        if (!out.Allocate(static_cast<std::uint32_t>(it->second.size()))) return 0;
        std::copy(it->second.begin(), it->second.end(), out.Data());
        return out.Size();
    }
};

// Conditions and actions share this shape: a kind and two operands whose meaning depends on the
// kind. The same three numbers can therefore mean different things by position, for instance kind
// 1 tests a flag as a condition and writes it as an action.
struct Term {
    std::int32_t kind, a, b;
};
// Two conditions followed by two actions, in the order the archive holds them. Both conditions
// must hold before the actions run, which is why a rule meant to fire unconditionally needs Always
// twice.
struct Rule {
    Term c1, c2, a1, a2;
};
constexpr Term Always{0, 0, 0};
// Equal in value to Always; kind 0 is true where a condition stands and does nothing where an
// action stands.
constexpr Term NoAction{0, 0, 0};
// FlagIs(600, 0) holds while flag 600 is clear. Paired with SetFlag on the same flag, it makes a
// rule that fires once.
constexpr Term FlagIs(std::int32_t flag, std::int32_t value) {
    return {1, flag, value};
}
// The 1 in the last operand sets the flag. A 0 there would clear it, as the cases for action kind
// 1 show.
constexpr Term SetFlag(std::int32_t flag) {
    return {1, flag, 1};
}

// Builds the bytes of a rule table: four terms of three 32-bit numbers, so 48 bytes a rule, with
// no header or count. The number of rules follows from the length alone.
Bytes Encode(std::initializer_list<Rule> rules) {
    Bytes out;
    auto put = [&out](std::int32_t v) {
        // The conversion to unsigned makes the shifts work on a plain bit pattern, so a negative
        // kind such as -1 is written as four bytes of 255.
        const auto u = static_cast<std::uint32_t>(v);
        // The low byte goes first: 500 is 0x1F4 and becomes F4 01 00 00.
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
    };
    for (const Rule& r : rules)
        for (const Term& t : {r.c1, r.c2, r.a1, r.a2}) {
            put(t.kind);
            put(t.a);
            put(t.b);
        }
    return out;
}

// Characters of the cast in squads 0 and 1, one in play without a squad, and enemies.
constexpr std::int16_t Lead = 3, Second = 7, Spare = 9, Loner = 11;
// The fixture puts 100 in squad 6 and 101 in squad 7, while 102 is in play without a squad.
constexpr std::int16_t Enemies[] = {100, 101, 102};
// The fixture gives FarNode no record and no roads. Squads get there by being placed directly, not
// by Walk.
constexpr std::int16_t HomeNode = 9, OutpostNode = 15, EnemyNode = 20, FarNode = 30;
constexpr std::int16_t HomeBase = 1, OutpostBase = 14;
// EnemyDefinition belongs to squad 6 and OtherDefinition to squad 7. The numbers differ from the
// squad numbers, so a mix-up of squad and definition shows in the results.
constexpr std::int16_t EnemyDefinition = 5, OtherDefinition = 8;

// A copy of a queue entry that can be compared and printed. Waiting always fills five parameters,
// so an expected event has to list five as well, with -1 in the unused places; a shorter list
// compares unequal.
struct Event {
    int kind;
    std::vector<int> params;
    bool operator==(const Event&) const = default;
};
// Lets the test framework print the kind and parameters when a comparison of events fails.
std::ostream& operator<<(std::ostream& os, const Event& e) {
    os << "(" << e.kind;
    for (int p : e.params) os << ", " << p;
    return os << ")";
}

// Shared ground for the tests: SetUp or Restart prepares the global game state, NewMap then
// creates a map on it, and Walk or RunMode steps that map. Archive entries and enabled tables must
// be in place before NewMap, because the map reads its tables when it starts.
class EventRulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host::RecordMessageBoxes(true);
        StartDrawingLayer(&device_);
        // The archive manager is a global, so the old one is kept and put back in TearDown.
        // Otherwise it would point at a member of a destroyed fixture.
        previousArchive_ = archiveManager;
        archiveManager = &archive_;
        // Roads from the home and the outpost to the enemy's node.
        PlaceNode(HomeNode, 300, 300, {EnemyNode});
        PlaceNode(OutpostNode, 500, 300, {EnemyNode});
        // The links run both ways, which lets a squad that walked to the enemy's node walk back
        // again.
        PlaceNode(EnemyNode, 400, 400, {HomeNode, OutpostNode});
        Prepare();
    }
    // A fresh drawing layer and game data for the next case of a table.
    void Restart() {
        // The old map's task goes before the drawing layer it was created on. map_ is not updated
        // here, so it must not be used again until NewMap has run. Nodes and archive entries are
        // left as they are.
        taskScheduler.RemoveAll();
        StopDrawingLayer();
        StartDrawingLayer(&device_);
        Prepare();
    }
    // The fixture's characters, bases and squads on a reset game.
    void Prepare() {
        // The reset comes first, because the characters, bases and squads set below are the ground
        // on which the case runs.
        ResetGame();
        for (std::int16_t c : {Lead, Second, Spare, Loner}) {
            gameState.JoinArmy(c);
            // The tables of cases are written around these values: with a condition of 50,
            // "condition >= 50" holds and "condition <= 49" fails, and raising the bond of 20 by
            // 500 gives 520.
            gameState.SetCharacterCondition(c, 50);
            gameState.SetCharacterBond(c, 20);
        }
        for (std::int16_t c : Enemies) gameState.SetCharacterInPlay(c, c);
        BaseTable& bases = gameState.Bases();
        bases.bases[HomeBase].node = HomeNode;
        bases.bases[HomeBase].owner = 1;
        // Ownership is stored twice, as an owner number and as an owned mark. The home base has
        // owner 1 and the mark; the outpost has owner 3 and no mark, so the cases can test gaining
        // and losing a base.
        bases.owned[HomeBase] = 1;
        bases.bases[OutpostBase].node = OutpostNode;
        bases.bases[OutpostBase].owner = 3;
        PutSquad(0, {Lead}, HomeNode);
        PutSquad(1, {Second, Spare}, OutpostNode);
        // Squads 0 and 1 are the player's and take the default definition of -1. The enemies stand
        // at 6 and 7 and carry a definition, by which many rules find them.
        PutSquad(6, {100}, EnemyNode, EnemyDefinition);
        PutSquad(7, {101}, FarNode, OtherDefinition);
    }
    void TearDown() override {
        // Tasks are removed while the drawing layer and the test archive still exist, then the
        // layer stops, and last the global archive pointer is restored.
        taskScheduler.RemoveAll();
        StopDrawingLayer();
        archiveManager = previousArchive_;
        // Characters are taken out by hand so that this test's cast does not stay in the army for
        // the next one. A test that adds another character has to remove it itself.
        for (std::int16_t c : {Lead, Second, Spare, Loner}) gameState.LeaveArmy(c);
        for (std::int16_t c : Enemies) gameState.SetCharacterInPlay(c, 0);
        ResetGame();
        gameState.EnterScene(19);
        host::TakeRecordedBoxes();
    }
    static void ResetGame() {
        ResetMapPlay();
        // SetStageNumber counts from 1, while StageNumber and the archive entry count from 0.
        // Stage 1 thus reads its table 0 from entry 0, and stage 3 from entry 2.
        gameState.SetStageNumber(1);
        gameState.ResetBattleSeries();
        // Enabled tables belong to the game state rather than to the map. Without this loop, a
        // table switched on by one case would be loaded by the map of the next.
        for (std::int16_t t = 0; t < rules::TableCount; ++t) gameState.SetRuleTableEnabled(t, 0);
    }
    static void PlaceNode(std::int16_t node, std::int16_t x, std::int16_t y,
                          std::initializer_list<std::int16_t> links) {
        MapNode record;
        record.words[MapNodeView::TypeWord] = 1;
        record.words[MapNodeView::XWord] = x;
        record.words[MapNodeView::YWord] = y;
        // Links fill consecutive words from LinkWord on, and the words after the last link keep
        // the record's initial value. There is no check on how many links are passed.
        int i = MapNodeView::LinkWord;
        for (std::int16_t link : links) record.words[i++] = link;
        gameState.Tables().SetNode(node, record);
    }
    // Writes both sides of the membership, the squad's list and the character's squad and slot, so
    // that lookups from either side agree. Only the slots named are written; older members in
    // later slots are not cleared, so a squad should be filled after a reset.
    static void PutSquad(std::int16_t n, std::initializer_list<std::int16_t> members,
                         std::int16_t node, std::int16_t definition = -1) {
        Squad& s = gameState.Squads().squads[n];
        int k = 0;
        for (std::int16_t c : members) {
            s.members[k] = c;
            gameState.CharacterRecord(c)->squad = n;
            // The slot is the position in the list. In {Second, Spare} Spare gets slot 1, which is
            // what the member lock case with Spare expects as MemberLocked(1, 1).
            gameState.CharacterRecord(c)->squadSlot = static_cast<std::int16_t>(k);
            ++k;
        }
        s.exists = 1;
        s.node = node;
        // A squad put here is on the map at once, in contrast to the hidden squad made by action
        // 52, which exists with deployed at 0.
        s.deployed = 1;
        s.definition = definition;
    }
    // The map of the fixture's squads, its start evaluation done and the queue emptied, in the
    // player's turn.
    void NewMap() {
        // A failed assertion in this helper returns from the helper alone, and the calling test
        // goes on. That also holds for Walk.
        map_ = NewMapTask();
        ASSERT_NE(map_, nullptr);
        map_->ClearEventQueue();
        // Tests count on no rule having taken effect when this returns: the lost stage test still
        // expects flag 720 clear afterwards, and the ending test takes its clear count here,
        // before its rule fires.
        map_->RequestMode(MAP_MODE_TURN);
        map_->Update();
    }
    // What waits in the queue, whole.
    std::vector<Event> Waiting() const {
        std::vector<Event> out;
        // Entries before the read position have already been taken, so they are left out. Reading
        // does not consume anything, and a test may call this repeatedly.
        for (int i = map_->Events().ReadPosition(); i < map_->Events().Count(); ++i) {
            const EventQueueEntry& e = map_->Events().Entry(i);
            out.push_back({e.kind, std::vector<int>(e.params, e.params + 5)});
        }
        return out;
    }
    // The squad walks the road to a linked node as a move order sends it, to the walk's end.
    void Walk(std::int16_t squad, std::int16_t to) {
        // The move is carried out by the turn mode, so the pending move is set first and the turn
        // requested after it.
        map_->SetPendingMove(squad, to, 0);
        map_->RequestMode(MAP_MODE_TURN);
        // MovePending drops to 0 at the end of the walk. The limit of 400 updates turns a move
        // that does not finish into a failed assertion instead of an endless loop.
        for (int i = 0; i < 400 && map_->MovePending() != 0; ++i) map_->Update();
        ASSERT_EQ(map_->MovePending(), 0);
    }
    // Steps the map until the lead-in is over and the current mode has run once.
    void RunMode() {
        // The lead-in counts as over once its counter exceeds LeadInFrames. The loop is bounded so
        // that a stuck counter cannot hang the test, and it does nothing if the lead-in has
        // already passed.
        for (int i = 0;
             i < StrategyMap::LeadInFrames + 2 && map_->LeadIn() <= StrategyMap::LeadInFrames; ++i)
            map_->Update();
        // This is the update in which the requested mode runs, so a mode that finishes at once has
        // already given way to its successor when the test looks.
        map_->Update();
    }

    host::gpu::RecordingDevice device_;
    RuleArchive archive_;
    ArchiveManager* previousArchive_ = nullptr;
    // Not deleted here; the map goes when the task scheduler is emptied. NewMap replaces the
    // pointer, even within a single case.
    StrategyMap* map_ = nullptr;
};

// ---- the rule tables ----

TEST_F(EventRulesTest, BrokenEntriesLoadTheWholeRulesTheyHoldAndNoMore) {
    const Bytes one = Encode({{Always, Always, SetFlag(500), NoAction}});
    Bytes huge;
    // Forty rules more than fit, to check that the load stops at the capacity instead of writing
    // past the table.
    for (int i = 0; i < rules::TableCapacity + 40; ++i)
        huge.insert(huge.end(), one.begin(), one.end());
    Bytes oneAndAHalf = one;
    // 48 + 30 = 78 bytes hold one whole rule; the remaining 30 bytes are dropped.
    oneAndAHalf.insert(oneAndAHalf.end(), one.begin(), one.begin() + 30);
    struct Case {
        const char* name;
        Bytes bytes;
        std::int16_t count;
    } cases[] = {
        {"empty", {}, 0},
        {"shorter than a rule", Bytes(one.begin(), one.begin() + 47), 0},
        {"a rule and a part", oneAndAHalf, 1},
        {"more rules than a table holds", huge, rules::TableCapacity},
    };
    NewMap();
    for (const Case& c : cases) {
        archive_.entries[3] = c.bytes;
        // A new table for each case, so that the 500 checked below cannot be left over from the
        // case before.
        std::vector<MapEventRule> table(rules::TableCapacity);
        EXPECT_EQ(map_->LoadRuleTable(3, table.data()), c.count) << c.name;
        if (c.count > 0) {
            // Checking the last rule counted shows that the count covers decoded rules. For the
            // oversized entry, that is the one in the table's final place.
            EXPECT_EQ(table[c.count - 1].action[0].a, 500) << c.name;
        }
    }
    std::vector<MapEventRule> table(rules::TableCapacity);
    EXPECT_EQ(map_->LoadRuleTable(17, table.data()), 0) << "a missing entry";
    EXPECT_EQ(map_->LoadRuleTable(-1, table.data()), 0);
    // The 48 bytes form a valid rule, so the 0 comes from the missing destination alone.
    EXPECT_EQ(rules::DecodeRuleTable(one.data(), 48, nullptr), 0);
}

TEST_F(EventRulesTest, UnknownKindsAreFalseOrDoNothingAndTheRestOfTheTableRuns) {
    // The first three rules have an unknown first condition and the sixth an unknown second one,
    // so their flags stay clear. The fourth has an unknown first action, yet its second action
    // still sets 504. The last rule shows that evaluation reached the end of the table.
    archive_.entries[0] = Encode({
        {{39, 0, 0}, Always, SetFlag(501), NoAction},
        {{-1, 0, 0}, Always, SetFlag(502), NoAction},
        {{INT_MIN, 0, 0}, Always, SetFlag(503), NoAction},
        {Always, Always, {73, 1, 1}, SetFlag(504)},
        {Always, Always, {INT_MAX, 0, 0}, {-7, 0, 0}},
        {Always, {1000, 0, 0}, SetFlag(505), NoAction},
        {Always, Always, SetFlag(506), NoAction},
    });
    NewMap();
    // Unknown kinds are not refused while loading. They count as rules, and it is the evaluation
    // that passes over them.
    ASSERT_EQ(map_->RuleCount(0), 7);
    map_->RequestMode(MAP_MODE_EVALUATE_RULES);
    RunMode();
    for (int flag : {501, 502, 503, 505}) EXPECT_EQ(gameState.TestFlag(flag), 0) << flag;
    EXPECT_EQ(gameState.TestFlag(504), 1);
    EXPECT_EQ(gameState.TestFlag(506), 1);
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_TURN) << "the evaluation goes on to the turn";
}

TEST_F(EventRulesTest, TablesLoadAtTheMapStartAndRulesRunInTableOrderWhileTheirFlagsAllow) {
    gameState.SetStageNumber(3);  // entry 2
    archive_.entries[2] = Encode({
        {FlagIs(600, 0), Always, {11, 40, 1}, NoAction},      // every evaluation until 600 is set
        {FlagIs(601, 0), Always, SetFlag(601), {11, 41, 0}},  // once
    });
    archive_.entries[27] = Encode({{Always, Always, {11, 42, 0}, NoAction}});  // extra table 2
    archive_.entries[28] = Encode({{Always, Always, {11, 43, 0}, NoAction}});  // table 3, off
    // An extra table is read from entry 25 plus its number, and only if enabled when the map
    // starts. Table 2 thus comes from entry 27, while table 3 stays at 0 rules although entry 28
    // exists.
    gameState.SetRuleTableEnabled(2, 1);
    NewMap();
    EXPECT_EQ(map_->RuleCount(0), 2);
    EXPECT_EQ(map_->RuleCount(2), 1);
    EXPECT_EQ(map_->RuleCount(3), 0);

    map_->EvaluateRules();
    // Table 0 comes before table 2, and both rules of table 0 run in their order. Action 11 turns
    // into an event of kind 1 with its two operands in front.
    EXPECT_EQ(Waiting(),
              (std::vector<Event>{
                  {1, {40, 1, -1, -1, -1}}, {1, {41, 0, -1, -1, -1}}, {1, {42, 0, -1, -1, -1}}}));
    // Empties the queue so that the next comparison sees the second evaluation alone.
    map_->ClearEventQueue();
    map_->RequestMode(MAP_MODE_TURN);
    map_->EvaluateRules();
    // Event 41 is gone because the first evaluation set flag 601. Nothing sets 600, so 40 comes
    // again, as does the unconditional 42.
    EXPECT_EQ(Waiting(), (std::vector<Event>{{1, {40, 1, -1, -1, -1}}, {1, {42, 0, -1, -1, -1}}}));
}

// ---- conditions ----

TEST_F(EventRulesTest, Conditions) {
    // Setup runs on a map that has already started, so it can change the game state or the map
    // just before the condition is tested.
    struct Case {
        const char* name;
        std::int32_t kind, a, b;
        std::function<void(StrategyMap&)> setup;
        std::int32_t expected;
    };
    auto none = [](StrategyMap&) {};
    auto activeSquad = [](std::int16_t n) {
        // The number is captured by value, because the returned function is kept in the table and
        // runs long after activeSquad has returned.
        return [n](StrategyMap&) { gameState.SetActiveSquad(n); };
    };
    auto battle = [](std::int16_t player, std::int16_t enemy) {
        return [player, enemy](StrategyMap&) {
            // Fills in the request the game state holds at present. That is the battle kinds 4, 21
            // and 32 look at, unlike kinds 5, 37 and 38, which look at the last battle.
            BattleRequest& r = *gameState.GetBattleRequest();
            r.playerSquad = player;
            r.enemySquad = enemy;
        };
    };
    // The last battle, of squad 0 against squad 6 (definition 5), as the game hands it to the
    // next map start: the side that was wiped out marked or not, squad 6 gone from the game.
    auto wiped = [this](std::int16_t side, std::int16_t flag) {
        return [this, side, flag](StrategyMap&) {
            // Side 0 means that the player attacked and side 1 that the enemy did. The same number
            // chooses below which party gets the wiped mark.
            gameState.SetBattleRequest(6, 0, side);
            BattleRequest& r = *gameState.GetBattleRequest();
            r.ended = 1;
            (side == 0 ? r.enemyWiped : r.playerWiped) = flag;
            // With squad 6 gone, condition 5 still has to recognise definition 5 from the record
            // of the last battle.
            gameState.Squads().squads[6].exists = 0;
            // The last battle is read when a map starts, so the map made before this setup does
            // not know it and a second one is needed.
            NewMap();
            ASSERT_EQ(map_->LastBattle().enemySquad, 6);
            ASSERT_EQ(map_->SquadWiped(), flag);
        };
    };
    // In place of a character, -1 stands for any player squad and -2 for any enemy squad in kinds
    // such as 2, 4 and 29. Kinds 6, 8 and 18 take the kind of comparison in b, where 0 is "equal"
    // and 1 "at least"; 3 and -1 make the condition false. For kinds 22 and 24 a b of 1 negates
    // the result.
    const Case cases[] = {
        {"0 always", 0, 0, 0, none, 1},
        {"1 set flag, b 1", 1, 700, 1, [](StrategyMap&) { gameState.SetFlag(700); }, 1},
        {"1 clear flag, b 0", 1, 700, 0, none, 1},
        {"1 clear flag, b 1", 1, 700, 1, none, 0},
        {"2 player moved onto node", 2, OutpostNode, -1, activeSquad(1), 1},
        {"2 player not the mover", 2, OutpostNode, -1, activeSquad(0), 0},
        {"2 enemy moved onto node", 2, EnemyNode, -2, activeSquad(6), 1},
        {"2 character's squad moved", 2, OutpostNode, Spare, activeSquad(1), 1},
        {"2 character in no squad stands on 9", 2, 9, Loner, activeSquad(1), 0},
        {"29 character in no squad stands on 9", 29, 9, Loner, none, 1},
        {"29 any player squad on node", 29, OutpostNode, -1, none, 1},
        {"29 no enemy on node", 29, OutpostNode, -2, none, 0},
        {"3 player arrived at base", 3, OutpostBase, -1,
         [](StrategyMap& m) { m.SetArrivalMark(OutpostBase, 1); }, 1},
        {"3 enemy mark is not the player's", 3, OutpostBase, -1,
         [](StrategyMap& m) { m.SetArrivalMark(OutpostBase, 2); }, 0},
        {"3 character at the marked base", 3, OutpostBase, Second,
         [](StrategyMap& m) { m.SetArrivalMark(OutpostBase, 1); }, 1},
        {"3 base outside the marks", 3, 37, -1, none, 0},
        {"3 negative base", 3, -5, -2, none, 0},
        {"4 two characters on one node", 4, Second, Spare, none, 1},
        {"4 characters on other nodes", 4, Lead, Second, none, 0},
        {"4 player squad on the character's node", 4, Lead, -1, none, 1},
        {"4 battle of the character's squad", 4, 200, -2, battle(0, 6), 0},
        {"4 cast and enemy in battle", 4, Lead, 100, battle(0, 6), 1},
        // Before the battles below, whose wiped squads the game counts as defeated.
        {"6 defeated = 0", 6, 0, 0, none, 1},
        {"6 comparison kind 3 is false", 6, 0, 3, none, 0},
        {"5 enemy of definition wiped", 5, -1, EnemyDefinition, wiped(0, 1), 1},
        {"5 without the wiped mark", 5, -1, EnemyDefinition, wiped(0, 0), 0},
        {"5 any battle with a player squad", 5, -1, -2, wiped(1, 1), 1},
        {"5 the character's squad fought", 5, Lead, EnemyDefinition, wiped(0, 1), 1},
        {"5 another definition", 5, -1, OtherDefinition, wiped(0, 1), 0},
        {"37 player attacked", 37, -1, EnemyDefinition, wiped(0, 1), 1},
        {"37 enemy attacked", 37, -1, EnemyDefinition, wiped(1, 1), 0},
        {"38 enemy attacked", 38, -1, EnemyDefinition, wiped(1, 1), 1},
        {"8 mana >= 0", 8, 0, 1, none, 1},
        {"18 comparison kind -1 is false", 18, 0, -1, none, 0},
        {"9 bond = 20", 9, Lead, 20, none, 1},
        {"10 bond >= 21", 10, Lead, 21, none, 0},
        {"11 bond of a character not in play", 11, 40, 100, none, 0},
        {"13 condition >= 50", 13, Lead, 50, none, 1},
        {"14 condition <= 49", 14, Lead, 49, none, 0},
        {"19 timer running at 0", 19, 4, 0, [](StrategyMap&) { gameState.StartTimer(4); }, 1},
        {"19 timer not running", 19, 5, -1, none, 0},
        {"20 mover of definition on node", 20, EnemyNode, EnemyDefinition, activeSquad(6), 1},
        {"20 other definition", 20, EnemyNode, OtherDefinition, activeSquad(6), 0},
        {"30 enemy of definition stands there", 30, FarNode, OtherDefinition, none, 1},
        {"21 any battle", 21, -1, -2, battle(1, 7), 1},
        {"21 no battle", 21, -1, -2, none, 0},
        {"21 battle against definition", 21, -1, OtherDefinition, battle(1, 7), 1},
        {"21 character's squad in battle", 21, Spare, OtherDefinition, battle(1, 7), 1},
        {"21 other squad in battle", 21, Lead, -2, battle(1, 7), 0},
        {"22 some enemy exists", 22, -2, 0, none, 1},
        {"22 no enemy, negated", 22, -2, 1,
         [](StrategyMap&) {
             // With both enemy squads gone, "some enemy exists" is false and its negation gives 1.
             gameState.Squads().squads[6].exists = 0;
             gameState.Squads().squads[7].exists = 0;
         },
         1},
        {"22 a queued arrival counts", 22, -2, 0,
         [](StrategyMap& m) {
             gameState.Squads().squads[6].exists = 0;
             gameState.Squads().squads[7].exists = 0;
             // The event carries definition 9 and node 20, in the places where action 2 puts its
             // own two operands. An enemy on its way in the queue keeps "some enemy exists" true
             // although no enemy squad is left.
             m.PushEvent(MAP_MODE_SQUAD_APPEARS, -1, 9, 20, 0);
         },
         1},
        {"22 definition exists", 22, OtherDefinition, 0, none, 1},
        {"22 unknown definition exists", 22, 300, 0, none, 0},
        {"24 base owned", 24, HomeBase, 0, none, 1},
        {"24 base not owned, negated", 24, OutpostBase, 1, none, 1},
        {"25 counter = 3", 25, 10, 3, [](StrategyMap&) { gameState.SetSquadCounter(10, 3); }, 1},
        {"26 counter out of range", 26, 60, 0, none, 0},
        {"28 player's phase", 28, 0, 0, none, 1},
        {"31 stage 1", 31, 1, 0, none, 1},
        {"32 character's squad moved onto node", 32, Second, OutpostNode, activeSquad(1), 1},
        {"32 player battles enemy on node", 32, -1, EnemyNode, battle(0, 6), 1},
        {"35 owner of home base", 35, HomeBase, 1, none, 1},
        {"39 unknown kind", 39, 0, 0, none, 0},
        {"-1 unknown kind", -1, 0, 0, none, 0},
    };
    for (const Case& c : cases) {
        Restart();
        NewMap();
        c.setup(*map_);
        // map_ is read again here rather than kept from before the setup, since the wiped setups
        // replace the map.
        EXPECT_EQ(map_->TestCondition(c.kind, c.a, c.b), c.expected) << c.name;
    }
}

// ---- actions ----

TEST_F(EventRulesTest, ActionsQueueTheirModesInOrder) {
    // The leave value is the map's leave flag after the action. It is 1 for actions that take the
    // game off the map, such as the formation screen, the game over and the ending.
    struct Case {
        const char* name;
        std::int32_t kind, a, b;
        std::vector<Event> expected;
        std::int16_t leave;
    };
    // Kinds in the expected events are mode numbers, written out so that a changed number is
    // noticed. An empty list means that the action queued nothing. For the prompt, a flag of 800
    // gives {1, 1, 800} and a flag of -1 gives {2, 0, -1}: the second parameter tells whether
    // there is a flag to set.
    const Case cases[] = {
        {"0 nothing", 0, 5, 5, {}, 0},
        {"2 enemy enters", 2, 12, 40, {{8, {-1, 12, 40, 0, -1}}}, 0},
        {"3 every enemy leaves, in squad order",
         3,
         -1,
         0,
         {{9, {-1, EnemyDefinition, -1, -1, -1}}, {9, {-1, OtherDefinition, -1, -1, -1}}},
         0},
        {"3 one definition leaves", 3, 12, 0, {{9, {-1, 12, -1, -1, -1}}}, 0},
        {"11 map script", 11, 4, 1, {{1, {4, 1, -1, -1, -1}}}, 0},
        {"12 cleared to a story script", 12, 10, 0, {{15, {10, -1, -1, -1, -1}}}, 1},
        {"13 event battle", 13, -1, 3, {{3, {2, -1, -1, -1, -1}}}, 0},
        {"13 node without a player squad", 13, EnemyNode, 0, {}, 0},
        {"14 squad formation", 14, 0, 0, {{5, {4, -1, -1, -1, -1}}}, 1},
        {"15 skill set-up", 15, Lead, 0, {{5, {2, -1, Lead, 2, -1}}}, 1},
        {"16 character status", 16, Lead, 0, {{5, {1, -1, Lead, 3, -1}}}, 1},
        {"21 prompt", 21, 1, 800, {{13, {1, 1, 800, -1, -1}}}, 0},
        {"21 prompt without a flag", 21, 2, -1, {{13, {2, 0, -1, -1, -1}}}, 0},
        {"21 prompt outside the table", 21, 5, 800, {}, 0},
        {"21 prompt below the table", 21, -1, 800, {}, 0},
        {"23 player squad enters", 23, 3, 12, {{8, {-1, -5, 12, 0, -1}}}, 0},
        {"25 show node with the camera kept",
         25,
         OutpostNode,
         1,
         {{19, {2, 0, 1, -1, -1}},
          {19, {0, OutpostNode, 1, -1, -1}},
          {6, {OutpostNode, -1, -1, -1, -1}},
          {19, {3, 0, 1, -1, -1}}},
         0},
        {"32 picture", 32, 77, 0, {{14, {77, -1, -1, -1, -1}}}, 0},
        {"35 result, enemies cleared",
         35,
         1,
         0,
         {{16, {-1, -1, -1, -1, -1}},
          {9, {-1, EnemyDefinition, -1, -1, -1}},
          {9, {-1, OtherDefinition, -1, -1, -1}}},
         0},
        {"38 game over", 38, 0, 0, {{14, {1000, -1, -1, -1, -1}}}, 1},
        {"39 ending", 39, 0, 0, {{5, {13, -1, -1, -1, -1}}}, 1},
        {"24 pointer at a squad", 24, 1, 0, {{7, {-1, -1, -1, -1, -1}}}, 0},
        {"24 pointer at a definition's squad",
         24,
         OtherDefinition,
         1,
         {{7, {-1, -1, -1, -1, -1}}},
         0},
        {"43 battle at a node", 43, 1, EnemyNode, {{24, {EnemyNode, 1, -1, -1, -1}}}, 0},
        // (series entry 1 of the built-in table: definitions 6 and 7, both at node 9)
        {"44 a battle series: each of its squads enters",
         44,
         1,
         0,
         {{8, {-1, 6, 9, 0, -1}}, {8, {-1, 7, 9, 0, -1}}},
         0},
        {"44 outside the series table", 44, 9, 0, {}, 0},
        {"47 focus squad 0", 47, 0, 0, {{19, {1, 0, 1, -1, -1}}}, 0},
        {"47 focus a definition", 47, 9, 0, {{19, {4, 9, 1, -1, -1}}}, 0},
        {"49 other camera value", 49, 2, 0, {}, 0},
        {"50 switch stage", 50, 2, 0, {{20, {2, -1, -1, -1, -1}}}, 0},
        {"57 effects", 57, 1, EnemyNode, {{22, {1, EnemyNode, -1, -1, -1}}}, 0},
        {"61 save prompt", 61, 0, 0, {{21, {-1, -1, -1, -1, -1}}}, 0},
        {"63 all player squads acted", 63, -1, 1, {{23, {-1, 1, -1, -1, -1}}}, 0},
        {"70 enemy enters and fights", 70, 12, 40, {{8, {-1, 12, 40, 1, -1}}}, 0},
        {"72 rest prompt", 72, OutpostNode, 4, {{25, {1, 4, -1, -1, -1}}}, 0},
        {"73 unknown kind", 73, 1, 1, {}, 0},
        {"-3 unknown kind", -3, 1, 1, {}, 0},
    };
    for (const Case& c : cases) {
        Restart();
        NewMap();
        // Starting from 0 makes sure that a leave flag of 1 below comes from the action under
        // test.
        ASSERT_EQ(map_->LeaveFlag(), 0) << c.name;
        // The action is called directly and the map is not stepped afterwards, so its events are
        // still in the queue, complete and in order.
        map_->RunAction(c.kind, c.a, c.b);
        EXPECT_EQ(Waiting(), c.expected) << c.name;
        EXPECT_EQ(map_->LeaveFlag(), c.leave) << c.name;
    }
}

TEST_F(EventRulesTest, ActionsChangeTheGameData) {
    struct Case {
        const char* name;
        std::int32_t kind, a, b;
        // Setup puts the state on a value the action has to change, or one it has to keep, so that
        // a pass does not rest on the starting state.
        std::function<void(StrategyMap&)> setup;
        std::function<bool(StrategyMap&)> check;
    };
    auto none = [](StrategyMap&) {};
    const Case cases[] = {
        {"1 any non-zero b sets", 1, 710, 2, none,
         [](StrategyMap&) { return gameState.TestFlag(710) == 1; }},
        {"1 b 0 clears", 1, 710, 0, [](StrategyMap&) { gameState.SetFlag(710); },
         [](StrategyMap&) { return gameState.TestFlag(710) == 0; }},
        {"4 behaviour of a definition's squad", 4, OtherDefinition, 3, none,
         [](StrategyMap&) { return gameState.SquadBehaviour(7) == 3; }},
        {"8 mana", 8, 250, 0, none, [](StrategyMap&) { return gameState.Mana() == 250; }},
        {"17 bond without a limit", 17, Lead, 500, none,
         [](StrategyMap&) { return gameState.CharacterBond(Lead) == 520; }},
        {"13 enemy attacks the squad that came, which goes back", 13, EnemyNode, 0,
         [this](StrategyMap& m) {
             // Squad 1 walks in while squad 6 is away; squad 6 comes back.
             m.SetSquadsNode(6, FarNode);
             // Squad 6 is moved away first so that this walk ends on an empty node and sets up no
             // battle of its own. Once it is back, both squads stand on the node, as the action
             // needs.
             Walk(1, EnemyNode);
             m.SetSquadsNode(6, EnemyNode);
             // The node squad 1 came from is where the action has to send it back to.
             ASSERT_EQ(m.PreviousNode(), OutpostNode);
         },
         [](StrategyMap& m) {
             const BattleRequest& r = *gameState.GetBattleRequest();
             return r.playerSquad == 1 && r.enemySquad == 6 && r.enemyAttacks == 1 &&
                    m.Squad(1).node == OutpostNode && gameState.SquadNode(1) == OutpostNode &&
                    m.Squad(0).node == HomeNode;
         }},
        {"13 node without a player squad moves nobody", 13, EnemyNode, 0,
         [this](StrategyMap& m) {
             // Squad 1 has walked to the enemy's node and back: it came from there.
             m.SetSquadsNode(6, FarNode);
             Walk(1, EnemyNode);
             Walk(1, OutpostNode);
             m.SetSquadsNode(6, EnemyNode);
             // The previous node is now the enemy's node itself, so an action that sent a squad
             // back without finding one on the node would move it there, and the check would see
             // it.
             ASSERT_EQ(m.PreviousNode(), EnemyNode);
         },
         [](StrategyMap& m) {
             return m.Squad(0).node == HomeNode && m.Squad(1).node == OutpostNode &&
                    gameState.GetBattleRequest()->playerSquad == -1;
         }},
        {"48 every player squad", 48, -1, FarNode, none,
         [](StrategyMap& m) {
             return m.Squad(0).node == FarNode && m.Squad(1).node == FarNode &&
                    m.Squad(6).node == EnemyNode && gameState.SquadNode(1) == FarNode;
         }},
        {"48 a squad that does not exist", 48, 3, FarNode, none,
         [](StrategyMap& m) { return m.Squad(3).exists == 0 && m.Squad(3).node != FarNode; }},
        {"51 the moving squad", 51, FarNode, 0, [](StrategyMap&) { gameState.SetActiveSquad(1); },
         [](StrategyMap& m) { return m.Squad(1).node == FarNode && m.Squad(0).node == HomeNode; }},
        {"51 without a moving squad moves nobody", 51, FarNode, 0, none,
         [](StrategyMap& m) {
             return m.Squad(0).node == HomeNode && m.Squad(1).node == OutpostNode;
         }},
        {"52 hidden enemy squad", 52, 9, FarNode, none,
         [](StrategyMap& m) {
             // No squad of the fixture has definition 9, so finding one shows that the action made
             // it. Enemy squads start at number 6, hence the lower limit.
             const std::int16_t n = gameState.FindEnemySquad(9);
             return n >= 6 && m.Squad(n).exists == 1 && m.Squad(n).deployed == 0 &&
                    m.Squad(n).node == FarNode && m.LeaveFlag() == 1;
         }},
        {"54 counter raised", 54, 12, 5, [](StrategyMap&) { gameState.SetSquadCounter(12, 2); },
         [](StrategyMap&) { return gameState.SquadCounter(12) == 7; }},
        {"55 counter lowered", 55, 12, 5, [](StrategyMap&) { gameState.SetSquadCounter(12, 1); },
         [](StrategyMap&) { return gameState.SquadCounter(12) == -4; }},
        {"62 banner switch", 62, 0, 0, none, [](StrategyMap& m) { return m.BannerSwitch() == 0; }},
        {"64 table 1 from 60", 64, 60, 0, none,
         [](StrategyMap& m) {
             // Action operands 60 to 74 name tables 1 to 15, that is the operand minus 59. Table 1
             // reads entry 26, filled below with two rules, and is loaded by the action at once,
             // without a new map.
             return gameState.IsRuleTableEnabled(1) == 1 && m.RuleCount(1) == 2;
         }},
        {"64 table 15 from 74", 64, 74, 0, none,
         [](StrategyMap& m) {
             return gameState.IsRuleTableEnabled(15) == 1 && m.RuleCount(15) == 1;
         }},
        {"64 outside 60..74", 64, 75, 0, none,
         [](StrategyMap&) {
             // 75 would name table 16, one past the last that can be switched. The loop makes sure
             // that no other table was enabled instead.
             for (std::int16_t t = 0; t < rules::TableCount; ++t)
                 if (gameState.IsRuleTableEnabled(t)) return false;
             return true;
         }},
        {"64 table 0 is not switched", 64, 59, 0, none,
         [](StrategyMap& m) {
             // 59 would come out as table 0, the stage's own table, which this action has to leave
             // alone.
             return gameState.IsRuleTableEnabled(0) == 0 && m.RuleCount(0) == 0;
         }},
        {"65 switched off", 65, 60, 0, [](StrategyMap& m) { m.RunAction(64, 60, 0); },
         [](StrategyMap& m) {
             return gameState.IsRuleTableEnabled(1) == 0 && m.RuleCount(1) == 0;
         }},
        {"65 below 60", 65, 10, 0, none, [](StrategyMap&) { return true; }},
        {"5 build crew", 5, 9, 0, none,
         [](StrategyMap&) { return gameState.IsBuildCrewUnlocked(9) == 1; }},
        {"6 training course", 6, 9, 0, none,
         [](StrategyMap&) { return gameState.IsTrainingCourseUnlocked(9) == 1; }},
        {"7 joins the army", 7, 13, 0, none,
         [](StrategyMap&) {
             // The result is kept before the character leaves again. Character 13 is not part of
             // the fixture's cast, so neither Prepare nor TearDown would remove it.
             const bool joined = gameState.CharacterInPlay(13) != 0;
             gameState.LeaveArmy(13);
             return joined;
         }},
        {"9 mana reserve", 9, 40, 0,
         [](StrategyMap&) { gameState.AddManaReserve(-gameState.ManaReserve()); },
         [](StrategyMap&) { return gameState.ManaReserve() == 40; }},
        {"10 one node opened", 10, FarNode, 0,
         [](StrategyMap&) { gameState.SetNodeValue(FarNode, 3); },
         [](StrategyMap&) { return gameState.NodeValue(FarNode) == 0; }},
        {"18 condition of everyone in play", 18, -1, 5, none,
         [](StrategyMap&) {
             // 50 + 5 = 55. Loner is checked as well because -1 covers characters in play without
             // a squad.
             return gameState.CharacterCondition(Lead) == 55 &&
                    gameState.CharacterCondition(Loner) == 55;
         }},
        {"24 pointer prepared, not started, not held", 24, OtherDefinition, 1, none,
         [](StrategyMap& m) {
             // Definition 8 leads to squad 7. The action prepares the pointer and queues its mode,
             // and the pointer becomes active later, when that mode runs.
             return m.PointerSquad() == 7 && m.PointerStartMode() == 1 && m.PointerHold() == 0 &&
                    m.IsPointerActive() == 0;
         }},
        {"26 timer restarts at 0", 26, 3, 0, none,
         [](StrategyMap&) { return gameState.TimerValue(3) == 0; }},
        {"27 member slot locked", 27, 1, 2, none,
         [](StrategyMap&) { return gameState.MemberLocked(1, 2) == 1; }},
        {"28 member slot unlocked", 28, 1, 2,
         [](StrategyMap&) { gameState.SetMemberLocked(1, 2, 1); },
         [](StrategyMap&) { return gameState.MemberLocked(1, 2) == 0; }},
        {"30 target of a definition's squad", 30, OtherDefinition, 12, none,
         [](StrategyMap&) { return gameState.SquadTarget(7) == 12; }},
        {"31 map music", 31, 5, 0, none, [](StrategyMap&) { return gameState.MapBgm() == 5; }},
        {"33 base gained", 33, OutpostBase, 0, none,
         [](StrategyMap&) { return gameState.IsBaseOwned(OutpostBase) == 1; }},
        {"34 node value blocks", 34, FarNode, 2, none,
         [](StrategyMap&) { return gameState.NodeValue(FarNode) == 2; }},
        {"37 battle music entry", 37, 2, 9, none,
         [](StrategyMap&) { return gameState.BattleBgm(2) == 9; }},
        {"39 ending named by the rule, clear recorded", 39, 17, 0,
         [](StrategyMap&) { gameState.SetEndingNumber(-1); },
         [](StrategyMap&) { return gameState.EndingNumber() == 17; }},
        {"39 ending the story named stays", 39, 0, 0,
         [](StrategyMap&) { gameState.SetEndingNumber(13); },
         [](StrategyMap&) { return gameState.EndingNumber() == 13; }},
        {"39 no ending named anywhere is never none", 39, 0, 0,
         [](StrategyMap&) { gameState.SetEndingNumber(-1); },
         [](StrategyMap&) { return gameState.EndingNumber() == 0; }},
        {"41 alternative target", 41, OtherDefinition, 14, none,
         [](StrategyMap&) { return gameState.SquadAltTarget(7) == 14; }},
        {"42 wait turns", 42, OtherDefinition, 3, none,
         [](StrategyMap&) { return gameState.Squads().squads[7].waitTurns == 3; }},
        {"45 stage number without reloading table 0", 45, 3, 0, none,
         [](StrategyMap& m) { return gameState.StageNumber() == 2 && m.RuleCount(0) == 0; }},
        {"53 counter set", 53, 12, 8, none,
         [](StrategyMap&) { return gameState.SquadCounter(12) == 8; }},
        {"67 squad lock", 67, 1, 1, none,
         [](StrategyMap&) { return gameState.SquadLocked(1) == 1; }},
        {"69 owner flag", 69, 3, 1, none, [](StrategyMap&) { return gameState.OwnerFlag(3) == 1; }},
        {"71 base lost to an owner", 71, HomeBase, 4, none,
         [](StrategyMap&) {
             // Both records of ownership have to change: the owner number goes from 1 to 4 and the
             // owned mark is cleared.
             return gameState.BaseOwner(HomeBase) == 4 && gameState.IsBaseOwned(HomeBase) == 0;
         }},
        {"66 character's member slot", 66, Spare, 1, none,
         [](StrategyMap&) { return gameState.MemberLocked(1, 1) == 1; }},
        {"68 base owner", 68, OutpostBase, 6, none,
         [](StrategyMap&) { return gameState.BaseOwner(OutpostBase) == 6; }},
    };
    // The two extra tables have different lengths, two rules and one, so the counts also show
    // which entry was read. Their rules do nothing.
    archive_.entries[26] =
        Encode({{Always, Always, NoAction, NoAction}, {Always, Always, NoAction, NoAction}});
    archive_.entries[40] = Encode({{Always, Always, NoAction, NoAction}});
    for (const Case& c : cases) {
        Restart();
        NewMap();
        c.setup(*map_);
        map_->RunAction(c.kind, c.a, c.b);
        EXPECT_TRUE(c.check(*map_)) << c.name;
    }
}

// ---- the modes ----

TEST_F(EventRulesTest, AfterTheEvaluationComeTheInsertedEventsThenTheBattleSetUpThenTheTurn) {
    archive_.entries[0] = Encode({
        {Always, Always, {11, 5, 0}, {32, 60, 0}},
    });
    NewMap();
    // The walk ends on a hostile squad's node, and that raises the battle flag. The battle is not
    // queued until the evaluation has run.
    Walk(0, EnemyNode);  // onto squad 6: a battle is set up
    ASSERT_EQ(map_->BattleFlag(), 1);
    map_->RequestMode(MAP_MODE_EVALUATE_RULES);
    RunMode();
    // The script is the first event queued, and the evaluation has already taken it from the queue
    // to make it the current mode. That leaves three entries waiting.
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_RUN_SCRIPT);
    EXPECT_EQ(map_->ModeParam(0), 5);
    // The size is asserted first because the entries below are read by index.
    ASSERT_EQ(Waiting().size(), 3u);
    EXPECT_EQ(Waiting()[0].kind, MAP_MODE_PICTURE);
    EXPECT_EQ(Waiting()[1].kind, MAP_MODE_BATTLE_SETUP);
    EXPECT_EQ(Waiting()[2].kind, MAP_MODE_TURN);
    // The waiting battle has become a queue entry, so the flag is dropped. With no action leaving
    // the map, nothing has to be carried over to the next map start either.
    EXPECT_EQ(map_->BattleFlag(), 0);
    EXPECT_EQ(gameState.ResumeBattleSetup(), 0);
}

TEST_F(EventRulesTest, ALeavingActionKeepsTheBattleSetUpForTheNextMapStart) {
    archive_.entries[0] = Encode({{Always, Always, {14, 0, 0}, NoAction}});
    // The last battle, squad 0's against squad 7, wiped squad 7 out; then squad 0 walks onto
    // squad 6.
    gameState.SetBattleRequest(7, 0, 0);
    // Done before NewMap, because the map takes over the last battle as it starts.
    gameState.GetBattleRequest()->ended = 1;
    gameState.GetBattleRequest()->enemyWiped = 1;
    NewMap();
    ASSERT_EQ(map_->SquadWiped(), 1);
    Walk(0, EnemyNode);
    ASSERT_EQ(map_->BattleFlag(), 1);
    map_->RequestMode(MAP_MODE_EVALUATE_RULES);
    RunMode();
    // Action 14 raises the leave flag, so the battle set-up is not queued behind it. The game
    // state remembers it instead, as the map does not outlast the leaving.
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_LEAVE);
    EXPECT_EQ(Waiting().size(), 1u) << "only the turn waits";
    EXPECT_EQ(gameState.ResumeBattleSetup(), 1);
    EXPECT_EQ(map_->BattleFlag(), 0);
    EXPECT_EQ(map_->SquadWiped(), 0) << "the last battle is seen once";
    // The evaluation clears the record of the last battle, so a condition on a wiped squad cannot
    // hold again in a later evaluation.
    EXPECT_EQ(map_->LastBattle().playerSquad, -1);
}

TEST_F(EventRulesTest, ALostStageShowsItsReasonThenTheGameOverPicture) {
    // The rule has no condition to stop it, so flag 720 would be set if any evaluation reached the
    // table.
    archive_.entries[0] = Encode({{Always, Always, SetFlag(720), NoAction}});
    NewMap();
    // Set after the map has started, so that the requested evaluation is the one that finds the
    // stage lost.
    gameState.SetFlag(0);
    gameState.SetDefeatReason(2);
    map_->RequestMode(MAP_MODE_EVALUATE_RULES);
    RunMode();
    EXPECT_EQ(gameState.TestFlag(720), 0) << "no rule is evaluated";
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_CHOICE);
    EXPECT_EQ(map_->ModeParam(0), 10);
    EXPECT_EQ(map_->ModeParam(1), 1);
    EXPECT_EQ(map_->ModeParam(2), -1);
    ASSERT_FALSE(Waiting().empty());
    // The same event that action 38 queues for a game over. It waits until the reason has been
    // shown.
    EXPECT_EQ(Waiting()[0], (Event{MAP_MODE_PICTURE, {1000, -1, -1, -1, -1}}));
    // Put back by hand so that the reason does not reach later tests.
    gameState.SetDefeatReason(0);
}

TEST_F(EventRulesTest, SwitchingTheStageReplacesTableZeroAndKeepsTheExtraTables) {
    archive_.entries[0] = Encode({{Always, Always, NoAction, NoAction}});
    // Three rules against one in entry 0 and one in the extra table, so a count of 3 can only come
    // from this entry.
    archive_.entries[3] = Encode({{Always, Always, SetFlag(730), NoAction},
                                  {Always, Always, SetFlag(731), NoAction},
                                  {Always, Always, NoAction, NoAction}});
    archive_.entries[26] = Encode({{Always, Always, NoAction, NoAction}});
    gameState.SetRuleTableEnabled(1, 1);
    NewMap();
    ASSERT_EQ(map_->RuleCount(0), 1);
    // Raises the stage's count to a value above 0, so that the 0 expected below shows a reset.
    gameState.CountEnemySquadDefeated();
    // Waits behind the requested mode, to show that switching the stage does not empty the queue.
    map_->PushEvent(MAP_MODE_TURN);
    map_->RequestMode(MAP_MODE_SWITCH_STAGE, 4);
    RunMode();
    // The parameter counts stages from 1, so 4 gives stage number 3 and entry 3.
    EXPECT_EQ(gameState.StageNumber(), 3);
    EXPECT_EQ(map_->RuleCount(0), 3);
    EXPECT_EQ(map_->RuleCount(1), 1);
    EXPECT_EQ(gameState.StageEnemySquadsDefeated(), 0);
    EXPECT_EQ(map_->CurrentMode(), MAP_MODE_TURN) << "the queue goes on";
}

TEST_F(EventRulesTest, TheEndingFromARuleRecordsTheClearAndLeavesWithAValidScript) {
    // The second action sets flag 740, which keeps another evaluation from recording the clear
    // twice.
    archive_.entries[0] = Encode({{FlagIs(740, 0), Always, {39, 17, 0}, SetFlag(740)}});
    gameState.SetEndingNumber(-1);
    NewMap();
    // The comparison is relative, because the clear count may already be above 0 when this test
    // starts.
    const std::int16_t clears = gameState.ClearCount();
    map_->RequestMode(MAP_MODE_EVALUATE_RULES);
    RunMode();
    EXPECT_EQ(gameState.ClearCount(), clears + 1);
    // The evaluation queues the leave mode, and the scene becomes pending when that mode has run.
    // A few updates are allowed for that, and the loop ends as soon as a scene is set.
    for (int i = 0; i < 3 && gameState.PendingScene() < 0; ++i) map_->Update();
    // 13 is the scene number action 39 puts in its leave event; 17 is the ending the rule names in
    // its first operand.
    EXPECT_EQ(gameState.PendingScene(), 13);
    EXPECT_EQ(gameState.EndingNumber(), 17);
    gameState.SetEndingNumber(-1);
}

TEST_F(EventRulesTest, APointerFromARuleSpinsThroughItsModeAndGoesAfter120Frames) {
    // The last operand of 0 makes the 1 a squad number; with 1 there, the number would name a
    // definition. Setting flag 741 keeps the pointer from being started again by a later
    // evaluation.
    archive_.entries[0] = Encode({{FlagIs(741, 0), Always, {24, 1, 0}, SetFlag(741)}});
    NewMap();
    map_->RequestMode(MAP_MODE_EVALUATE_RULES);
    RunMode();
    ASSERT_EQ(map_->CurrentMode(), MAP_MODE_SQUAD_MARKER);
    // Looked up once, since the same node is followed through the mode and for some time
    // afterwards.
    const DisplayNode* pointer = modelLayer.NodeFromId(map_->View().squadPointerSprite);
    ASSERT_NE(pointer, nullptr);
    int shown = 0, frames = 0;
    // The limit keeps the test from hanging if the mode does not end; the exact frame count is
    // checked after the loop.
    while (map_->CurrentMode() == MAP_MODE_SQUAD_MARKER && frames < 400) {
        map_->Update();
        // Adds 1 for each update after which the pointer is visible, so of the 122 updates two
        // leave it hidden.
        shown += pointer->visible != 0;
        ++frames;
    }
    EXPECT_EQ(frames, 122) << "frames 0..121 of the mode, then the turn";
    EXPECT_EQ(shown, 120);
    EXPECT_EQ(pointer->visible, 0);
    // A long stretch of further updates, to show that the pointer does not return once its mode is
    // over.
    for (int i = 0; i < 200; ++i) map_->Update();
    EXPECT_EQ(pointer->visible, 0);
    EXPECT_EQ(map_->IsPointerActive(), 0);
}

TEST_F(EventRulesTest, AQueuedEntryThatNamesNoModeIsSkipped) {
    archive_.entries[0] = Encode({{Always, Always, NoAction, NoAction}});
    NewMap();
    // One number just above 25, the highest mode the action cases use, one negative and one far
    // too high.
    for (const std::int16_t kind : {26, -4, 300}) {
        SCOPED_TRACE(kind);
        // Clears what the previous round left, so that the invalid entry is the first one read.
        map_->ClearEventQueue();
        map_->PushEvent(kind);
        map_->PushEvent(MAP_MODE_CAMERA, 2, 0, 1);
        map_->RunNextEvent();
        RunMode();
        // The invalid entry takes no mode of its own: the single run of RunMode is enough to reach
        // the camera event behind it.
        EXPECT_EQ(map_->CurrentMode(), MAP_MODE_CAMERA) << "the next entry comes at once";
        map_->Update();
        // No turn was queued here. The map falls back to the turn when the queue is empty.
        EXPECT_EQ(map_->CurrentMode(), MAP_MODE_TURN) << "and the turn after it";
    }
}

}  // namespace
