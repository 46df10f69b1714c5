// The action queue: phase order, exchanges, interceptions, rounds and the battle's end.
#include "BattleFixture.h"

namespace {

using Order = std::vector<std::pair<int, int>>;

constexpr std::int16_t Hit = 10;    // 100 damage to the other side's slot 1, else the weaker
constexpr std::int16_t Kill = 11;   // more than anyone has
constexpr std::int16_t Guard = 20;  // a defence skill that counters
// A skill of kind 7 is queued in phase 2 and one of kind 8 in phase 7, as the expected orders
// below show, so these two are named after their phase and not their kind.
constexpr std::int16_t PhaseTwo = 30;
constexpr std::int16_t PhaseSeven = 31;

// Adds the five shared skills on top of the rules fixture. A test then adds characters, starts a
// battle, builds the queue and reads it back. An Order entry pairs an action's phase with its
// side, and the closing action has phase 0 and side -1. Units 0 to 2 are side 0's slots and units
// 3 to 5 are side 1's.
class BattleFlowTest : public BattleRulesTest {
  protected:
    void SetUp() override {
        BattleRulesTest::SetUp();
        AddSkill({.id = Hit, .kind = 1, .target = 6, .power = 100, .uses = 2});
        AddSkill({.id = Kill, .kind = 1, .target = 6, .power = 5000});
        AddSkill({.id = Guard, .kind = 2, .target = 2, .power = 10, .uses = 1});
        AddSkill({.id = PhaseTwo, .kind = 7, .target = 2, .uses = 1});
        AddSkill({.id = PhaseSeven, .kind = 8, .target = 7, .uses = 2});
    }
    // Gives one entry for each queued action in queue order, so comparing the result with a list
    // checks the number of actions as well as their modes.
    std::vector<int> Modes() {
        std::vector<int> modes;
        for (int n = 0; n < rules().actionCount; ++n) modes.push_back(rules().Action(n).mode);
        return modes;
    }
    std::vector<int> Banners() {
        std::vector<int> banners;
        for (int n = 0; n < rules().actionCount; ++n) banners.push_back(rules().Action(n).banner);
        return banners;
    }
};

// Both characters have skills but no uses, so nothing can be cast in any phase. What remains is
// one intro for each side and the closing action, with the battle undecided.
TEST_F(BattleFlowTest, SidesWithoutUsesGiveOnlyIntrosAndTheClosingAction) {
    AddCharacter({.c = 11, .attack = Hit, .support = PhaseTwo, .uses = 0});
    AddCharacter({.c = 31, .attack = Hit, .support = PhaseSeven, .uses = 0});
    StartMapBattle({11, 0, 0}, {31, 0, 0});
    rules().BuildActionQueue();
    EXPECT_EQ(PhaseOrder(), (Order{{1, 0}, {1, 1}, {0, -1}}));
    const BattleAction& intro = rules().Action(1);
    EXPECT_EQ(intro.slot, 3);
    EXPECT_EQ(intro.motion, 1);
    EXPECT_EQ(intro.mode, 4);
    EXPECT_EQ(intro.targetSide, -1);
    EXPECT_EQ(intro.targetSlot, -1);
    EXPECT_EQ(intro.fellAtStart[1], 1);  // empty slots are down
    const BattleAction& end = rules().Action(2);
    EXPECT_EQ(end.slot, -1);
    EXPECT_EQ(end.mode, 5);
    EXPECT_EQ(end.motion, 0);
    EXPECT_EQ(rules().decided, 0);
}

// The target has 700 hp and the skill a power of 5000. The action keeps the full 5000 as its
// amount while the unit's hp stops at 0. The supporter in slot 2 still gets its phase 7 action
// after the knockout, and that action starts with unit 3 already down.
TEST_F(BattleFlowTest, OneHitKillEndsTheExchangesButPhaseSevenStillRuns) {
    AddCharacter({.c = 11, .attack = Kill});
    AddSkill({.id = 40, .kind = 8, .target = 2});  // phase 7 on the own side
    AddCharacter({.c = 13, .support = 40});
    AddCharacter({.c = 31, .hp = 700, .attack = Hit});
    StartMapBattle({11, 0, 13}, {31, 0, 0});
    rules().BuildActionQueue();
    EXPECT_EQ(PhaseOrder(), (Order{{1, 0}, {1, 1}, {5, 0}, {7, 0}, {0, -1}}));
    const BattleAction& attack = rules().Action(2);
    EXPECT_EQ(attack.mode, 0);
    EXPECT_EQ(attack.slot, 0);
    EXPECT_EQ(attack.motion, 18);
    EXPECT_EQ(attack.skill, Kill);
    EXPECT_EQ(attack.skillPosition, 0);
    EXPECT_EQ(attack.targetSide, 1);
    EXPECT_EQ(attack.targetSlot, 0);  // slot 1 is empty: the weaker of 0 and 2
    EXPECT_EQ(attack.power, 5000);
    EXPECT_EQ(attack.amount[0], 5000);
    // Units 1, 4 and 5 are empty slots and count as down from the start. Unit 3 still stands when
    // the attack begins, so it appears in fellHere for this action and not in fellAtStart.
    const std::int32_t fellAtStart[6] = {0, 1, 0, 0, 1, 1};
    for (int u = 0; u < 6; ++u) {
        EXPECT_EQ(attack.fellAtStart[u], fellAtStart[u]) << u;
        EXPECT_EQ(attack.fellHere[u], u == 3 ? 1 : 0) << u;
    }
    EXPECT_EQ(rules().Action(4).fellAtStart[3], 1);
    EXPECT_EQ(rules().decided, 1);
    EXPECT_EQ(rules().hp[3], 0);
}

// Each attacker has the two uses of Hit, which gives four phase 5 actions with the sides taking
// turns. The phase 2 supporter of side 0 acts before them and the phase 7 supporter of side 1
// after them.
TEST_F(BattleFlowTest, WholeBattleAlternatesTheAttackingSide) {
    AddCharacter({.c = 11, .attack = Hit});
    AddCharacter({.c = 12});
    AddCharacter({.c = 13, .support = PhaseTwo});
    AddCharacter({.c = 31, .attack = Hit});
    AddCharacter({.c = 32, .defence = Guard});
    AddCharacter({.c = 33, .support = PhaseSeven});
    StartMapBattle({11, 12, 13}, {31, 32, 33});
    rules().BuildActionQueue();
    EXPECT_EQ(PhaseOrder(),
              (Order{{1, 0}, {1, 1}, {2, 0}, {5, 0}, {5, 1}, {5, 0}, {5, 1}, {7, 1}, {0, -1}}));
    // The defender counters the first attack with its one use; the second only hits.
    EXPECT_EQ(rules().Action(3).targetSlot, 1);
    EXPECT_EQ(rules().Action(3).targetMotion[0], 38);
    EXPECT_EQ(rules().Action(3).guardSkill, Guard);
    EXPECT_EQ(rules().Action(5).targetMotion[0], 12);
    // The guard's power of 10 takes the first hit from 100 down to 90. The second arrives after
    // the guard's only use is spent and does the full 100, which leaves 810.
    EXPECT_EQ(rules().hp[4], 1000 - 90 - 100);
    EXPECT_EQ(rules().hp[1], 800);
    // The records' uses go down with the battle.
    EXPECT_EQ(game().CharacterRecord(11)->uses[0], 7);
    // Index 3 of the uses belongs to the defence skill, as index 0 does to the attack skill and
    // index 6 to the support skill. Two attacks cost the attacker two uses, while the guard and
    // the supporter lose one each.
    EXPECT_EQ(game().CharacterRecord(32)->uses[3], 8);
    EXPECT_EQ(game().CharacterRecord(33)->uses[6], 8);

    // The same state gives the same queue.
    std::vector<std::int32_t> amounts;
    for (int n = 0; n < rules().actionCount; ++n) amounts.push_back(rules().Action(n).amount[0]);
    StartMapBattle({11, 12, 13}, {31, 32, 33});
    rules().BuildActionQueue();
    EXPECT_EQ(rules().actionCount, 9);
    for (int n = 0; n < rules().actionCount; ++n)
        EXPECT_EQ(rules().Action(n).amount[0], amounts[n]);
}

// The last argument of StartMapBattle names side 1 as the attacker. This swaps the order of the
// intros too, not just that of the exchanges.
TEST_F(BattleFlowTest, EnemyAttackingMovesFirst) {
    AddCharacter({.c = 11, .attack = Hit});
    AddCharacter({.c = 31, .attack = Hit});
    StartMapBattle({11, 0, 0}, {31, 0, 0}, 1);
    rules().BuildActionQueue();
    EXPECT_EQ(PhaseOrder(), (Order{{1, 1}, {1, 0}, {5, 1}, {5, 0}, {5, 1}, {5, 0}, {0, -1}}));
}

// A support skill of side 0 meets an interceptor whose guard value is 5. A break value of 3 is
// stopped and one of 9 gets through, while kind 9 gets through with a break value of 0 and runs in
// phase 6 instead of 3.
TEST_F(BattleFlowTest, Interceptions) {
    struct Case {
        const char* name;
        std::int16_t kind;
        std::int16_t breakValue;
        Order order;
        // Mode 1 is the cast. The interceptor answers with mode 0 when it stops the skill and mode
        // 2 when it is broken, and only then does a mode 3 action of the caster follow. The intros
        // have mode 4 and the closing action mode 5.
        std::vector<int> modes;
        std::vector<int> banners;
    };
    const Case cases[] = {
        {"stopped",
         5,
         3,
         {{1, 0}, {1, 1}, {3, 0}, {3, 1}, {0, -1}},
         {4, 4, 1, 0, 5},
         {0, 0, 0, 1, 0}},
        {"broken by a higher break value",
         5,
         9,
         {{1, 0}, {1, 1}, {3, 0}, {3, 1}, {3, 0}, {0, -1}},
         {4, 4, 1, 2, 3, 5},
         {0, 0, 0, 4, 0, 0}},
        {"kind 9 always breaks",
         9,
         0,
         {{1, 0}, {1, 1}, {6, 0}, {6, 1}, {6, 0}, {0, -1}},
         {4, 4, 1, 2, 3, 5},
         {0, 0, 0, 4, 0, 0}},
    };
    AddSkill({.id = 41, .kind = 4, .target = 7, .uses = 2, .guardValue = 5});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Skill 40 is defined anew in each pass with the case's kind and break value, so the
        // characters can stay the same.
        AddSkill({.id = 40,
                  .kind = c.kind,
                  .target = 7,
                  .power = 50,
                  .uses = 1,
                  .breakValue = c.breakValue});
        AddCharacter({.c = 13, .support = 40});
        AddCharacter({.c = 31});
        AddCharacter({.c = 33, .support = 41});
        StartMapBattle({0, 0, 13}, {31, 0, 33});
        rules().BuildActionQueue();
        EXPECT_EQ(PhaseOrder(), c.order);
        EXPECT_EQ(Modes(), c.modes);
        EXPECT_EQ(Banners(), c.banners);
        EXPECT_EQ(rules().usesLeft[5], 1);  // one use per interception
        // Six actions mean that the skill got through and its power of 50 was taken from the 1000
        // hp. A stopped skill has five actions and leaves the hp untouched.
        const bool resolved = c.modes.size() == 6;
        EXPECT_EQ(rules().hp[3], resolved ? 950 : 1000);
    }
}

TEST_F(BattleFlowTest, RestoringUsesRepeatsTheRound) {
    struct Case {
        const char* name;
        std::int16_t enemySupport;
        Order order;
    };
    const Case cases[] = {
        // The round starts again at phase 2, where the restored enemy supporter acts again.
        {"phase 2", PhaseTwo, {{1, 0}, {1, 1}, {2, 1}, {3, 0}, {5, 0}, {5, 0}, {2, 1}, {0, -1}}},
        // The defender side's phase 7 of the repeated round is skipped.
        {"phase 7", PhaseSeven, {{1, 0}, {1, 1}, {3, 0}, {5, 0}, {5, 0}, {7, 1}, {0, -1}}},
    };
    // Kind 5 puts this cast in phase 3, after the enemy's phase 2 and before the attacks. In the
    // first case the enemy supporter has therefore already spent its only use when the restoring
    // comes.
    AddSkill({.id = 376, .kind = 5, .target = 12, .uses = 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddCharacter({.c = 11, .attack = Hit});
        AddCharacter({.c = 13, .support = 376});
        AddCharacter({.c = 31});
        AddCharacter({.c = 33, .support = c.enemySupport});
        StartMapBattle({11, 0, 13}, {31, 0, 33});
        rules().BuildActionQueue();
        EXPECT_EQ(PhaseOrder(), c.order);
        EXPECT_EQ(rules().usesLeft[2], 0);  // the caster's own use stays spent
    }
}

// The supporter keeps its three uses because no phase takes a skill of kind 10. Those unspent uses
// must not count as something left to do, or the exchanges would have no reason to stop.
TEST_F(BattleFlowTest, SupportSkillOfNoPhaseDoesNotKeepTheExchangesGoing) {
    AddSkill({.id = 40, .kind = 10, .target = 7, .uses = 3});
    AddCharacter({.c = 13, .support = 40});
    AddCharacter({.c = 31});
    StartMapBattle({0, 0, 13}, {31, 0, 0});
    rules().BuildActionQueue();
    EXPECT_EQ(PhaseOrder(), (Order{{1, 0}, {1, 1}, {0, -1}}));
}

TEST_F(BattleFlowTest, SupportersThatRestoreEachOtherStopAtTheExchangeLimit) {
    // Two supporters that give each other back the use they spend would go on for ever.
    AddSkill({.id = 40, .kind = 5, .target = 9, .uses = 3, .useLimit = 3, .useChange = 1});
    AddCharacter({.c = 13, .support = 40});
    AddCharacter({.c = 33, .support = 40});
    StartMapBattle({0, 0, 13}, {0, 0, 33});
    rules().BuildActionQueue();
    EXPECT_EQ(rules().timedOut, 1);
    // The battle has to stop because of the exchange limit and not because the queue ran out of
    // room. The limit must therefore leave space for two actions in each exchange plus the intros
    // and the closing action.
    EXPECT_EQ(rules().queueFull, 0);
    EXPECT_EQ(rules().exchangeCount, BattleRules::ExchangeLimit);
    // Two intro actions, two support actions (one per side) in each exchange, the closing one.
    const int n = rules().actionCount;
    EXPECT_EQ(n, 2 + 2 * BattleRules::ExchangeLimit + 1);
    EXPECT_EQ(rules().Action(n - 1).mode, 5);
    EXPECT_EQ(rules().Action(n - 2).phase, 3);
    EXPECT_EQ(rules().down[2] + rules().down[5], 0);  // a time-out decides nothing
}

TEST_F(BattleFlowTest, EventBattleDealsFixedDamageAndLeavesTheRecordsAlone) {
    AddCharacter({.c = 11, .attack = Hit});
    AddCharacter({.c = 31, .attack = Hit});
    EventBattleRecord* e = game().GetEventBattleRecord(0);
    e->bgm = 0;
    e->stage = -3;
    // The attack does the 30 given here and not the 100 of the skill's power. The enemy starts
    // with 50, so the first hit leaves 20 and the second brings it down. Side 1 gets no attack in
    // between, although its unit has the same skill.
    e->units[0] = {0, 11, 100, {30, 2}, 0, 0, 0};
    e->units[3] = {0, 31, 50, {10, 0}, 0, 0, 0};
    // An event battle does not go through StartMapBattle. The record is filled, the battle marked
    // and its number chosen before SetupUnits, which builds the units from them.
    game().MarkEventBattle();
    game().SetEventBattleNumber(0);
    rules().SetupUnits();
    rules().BuildActionQueue();
    EXPECT_EQ(PhaseOrder(), (Order{{1, 0}, {1, 1}, {5, 0}, {5, 0}, {0, -1}}));
    EXPECT_EQ(rules().Action(2).amount[0], 30);
    EXPECT_EQ(rules().Action(3).amount[0], 30);
    EXPECT_EQ(rules().down[3], 1);
    EXPECT_EQ(game().CharacterRecord(11)->uses[0], 9);
    EXPECT_EQ(game().CharacterRecord(31)->hp, 1000);
}

}  // namespace
