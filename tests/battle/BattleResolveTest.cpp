// Modifiers, amounts, counters, recoil, heals, field skills and use changes.
#include <cctype>
#include <ostream>
#include <string>

#include "BattleFixture.h"

namespace {

// Skill ids handed to AddSkill. Units carry them as their attack and defence skills, so the
// numbers only have to differ from the other skills of a test.
constexpr std::int16_t Attack = 10;
constexpr std::int16_t Guard = 21;

// One row of the table below. The defaults describe an opening-side attacker striking slot 0 with
// power 100, and each row names only what it changes. Designated initialisers must follow the
// declaration order, so a new field has to be placed where the rows can still list it in order.
struct HitCase {
    const char* name;
    // Kind 1 is the physical strike, expected with action motion 18 and target motion 12. The rows
    // with kind 9 expect 58 and 13, and their amount depends on targetResist.
    std::int16_t kind = 1;
    std::int16_t power = 100;
    // With 1 the power is the amount itself, with 0 it is a percentage of hit points.
    std::int16_t fixed = 1;
    // With 0 a physical hit gets an extra part on top of its raw part: power 100 still leaves 140
    // after a counter of power 30. For kind 9 a 1 halves the resist instead, so power 100 against
    // resist 100 rises from 50 to 100.
    std::int16_t plain = 1;
    // The one row that sets 7 also gives the attacker 50 in attackerBonus5, and the 50 points
    // expected without them become 75.
    std::int16_t bonus = 1;
    // Scales the attack but counts for 600 at most: power 10 at 1000 percent gives 60, not 100.
    std::int16_t attackPct = 100;
    std::int16_t attackerBonus5 = 0;  // buffer-2 modifier 5 of the attacker
    std::int32_t attackerHp = 500;
    std::int16_t attackerSide = 0;
    std::int16_t targetSlot = 0;  // slot 1 counters
    std::int32_t targetHp = 400;
    // The kind 9 rows fit power * 50 / resist, rounded down: 100 against 100 gives 50 and against
    // 300 gives 16. A resist below 50 counts as 50, so 20 gives 100.
    std::int16_t targetResist = 100;
    std::int16_t targetClassLine = 0;
    std::int16_t guardPower = 0;
    std::int16_t guardRecoil = 0;
    // Damage may not take the target below this. From 25 with a floor of 10 a hit of 40 takes 15.
    // A target already below it, at 8, loses nothing and is not lifted to 10.
    std::int32_t floor = 0;
    // Adds to the attack of side 1 only: with 50, power 100 becomes 150 there and stays 100 for
    // side 0.
    std::int16_t location4 = 0;
    // Expected.
    std::int32_t amount = 0;
    std::int32_t targetHpAfter = 0;
    std::int16_t targetMotion = 12;
    // Taken from the attacker, who is left with at least 1: an attacker with 50 hit points loses
    // 49 even when the computed recoil is larger.
    std::int32_t recoil = 0;
    std::int32_t attackerHpAfter = 500;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HitCase. Without it a failure would print the raw bytes of the row.
void PrintTo(const HitCase& c, std::ostream* os) {
    *os << c.name;
}

class BattleHitTest : public BattleRulesTest, public ::testing::WithParamInterface<HitCase> {};

// Builds two full squads from the row, resolves one skill directly without running a whole battle,
// then compares both the battle state in rules() and the BattleAction that records the hit.
TEST_P(BattleHitTest, ResolvesOneHit) {
    const HitCase& c = GetParam();
    AddSkill({.id = Attack,
              .kind = c.kind,
              .target = static_cast<std::int16_t>(7 + c.targetSlot),
              .power = c.power,
              .fixed = c.fixed,
              .plain = c.plain,
              .bonus = c.bonus});
    // Every unit gets this as its defence skill, yet only the rows aimed at slot 1 expect a
    // counter. For the other rows its power and recoil stay 0.
    AddSkill({.id = Guard, .kind = 2, .power = c.guardPower, .recoil = c.guardRecoil});
    // Characters 11 to 13 form side 0 and 31 to 33 side 1. The attacker is the first of its side,
    // while the target is shifted by targetSlot, so side 0 striking slot 1 hits character 32.
    const std::int16_t attacker = c.attackerSide == 0 ? 11 : 31;
    const std::int16_t target =
        static_cast<std::int16_t>((c.attackerSide == 0 ? 31 : 11) + c.targetSlot);
    // Only the attacker and the target take values from the row; the other four keep the fixture's
    // defaults. The records have to be complete before StartMapBattle, because the battle takes
    // its hit points from them.
    for (std::int16_t ch : {11, 12, 13, 31, 32, 33}) {
        UnitDef u{.c = ch, .attack = Attack, .defence = Guard};
        if (ch == attacker) {
            u.attackPct = c.attackPct;
            u.hp = c.attackerHp;
        }
        if (ch == target) {
            u.hp = c.targetHp;
            // Above every targetHp in the table, so the target never starts with more than its
            // maximum.
            u.maxHp = 800;
            u.resistPct = c.targetResist;
        }
        AddCharacter(u);
    }
    game().Tables().DefinitionSlot(target).classLine = c.targetClassLine;
    StartMapBattle({11, 12, 13}, {31, 32, 33});
    rules().locationModifiers[4] = c.location4;
    StatModifiers bonus;
    bonus[5] = c.attackerBonus5;
    // The arguments are side, slot, buffer and values, so this lands on the attacker, who stands
    // in slot 0.
    rules().ApplyModifiers(c.attackerSide, 0, 2, bonus);
    game().SetBattleHpFloor(c.floor);

    BattleAction action;
    const std::int16_t targetSide = static_cast<std::int16_t>(1 - c.attackerSide);
    rules().ResolveSkillOnTargets(Attack, c.attackerSide, 0, targetSide, c.targetSlot, action);
    // Units are numbered side * 3 + slot in hp, down, fellHere and usesLeft, so slot 1 of side 1
    // is unit 4. The action's amount and targetMotion count the targets of the skill instead,
    // which puts a single target at index 0 whatever its slot.
    const int t = targetSide * 3 + c.targetSlot;
    EXPECT_EQ(action.amount[0], c.amount);
    EXPECT_EQ(rules().hp[t], c.targetHpAfter);
    // Falling and having 0 hit points must go together, both in the battle state and in the
    // action's own record of who fell here.
    EXPECT_EQ(rules().down[t], c.targetHpAfter == 0 ? 1 : 0);
    EXPECT_EQ(action.fellHere[t], c.targetHpAfter == 0 ? 1 : 0);
    EXPECT_EQ(action.targetMotion[0], c.targetMotion);
    EXPECT_EQ(action.motion, c.kind == 1 ? 18 : 58);
    EXPECT_EQ(action.recoil, c.recoil);
    EXPECT_EQ(rules().hp[c.attackerSide * 3], c.attackerHpAfter);
    // Unit 4 below is slot 1 of side 1. The fixed index holds because every countering row leaves
    // attackerSide at 0; a row with side 1 attacking would need unit 1.
    if (c.targetMotion == 38) {
        EXPECT_EQ(action.guardSkill, Guard);
        EXPECT_EQ(action.guardPosition, 30);
        EXPECT_EQ(rules().usesLeft[4], 8);  // the counter took one of the defender's uses
    }
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, BattleHitTest,
    ::testing::Values(HitCase{.name = "fixed plain hit", .amount = 100, .targetHpAfter = 300},
                      HitCase{.name = "percent of hit points with its bonus part kills",
                              .power = 50,
                              .fixed = 0,
                              .plain = 0,
                              .amount = 400,
                              .targetHpAfter = 0},
                      HitCase{.name = "attack percent counts at most 600",
                              .power = 10,
                              .attackPct = 1000,
                              .amount = 60,
                              .targetHpAfter = 340},
                      HitCase{.name = "defender side gets the location attack bonus",
                              .attackerSide = 1,
                              .location4 = 50,
                              .amount = 150,
                              .targetHpAfter = 250},
                      HitCase{.name = "opening side gets no location attack bonus",
                              .location4 = 50,
                              .amount = 100,
                              .targetHpAfter = 300},
                      HitCase{.name = "counter with recoil",
                              .plain = 0,
                              .targetSlot = 1,
                              .guardPower = 30,
                              .guardRecoil = 50,
                              .amount = 140,
                              .targetHpAfter = 260,
                              .targetMotion = 38,
                              .recoil = 100,
                              .attackerHpAfter = 400},
                      HitCase{.name = "counter above the raw part leaves the extra part",
                              .plain = 0,
                              .targetSlot = 1,
                              .targetResist = 50,
                              .guardPower = 150,
                              .amount = 25,
                              .targetHpAfter = 375,
                              .targetMotion = 38},
                      HitCase{.name = "counter above both parts leaves nothing",
                              .plain = 0,
                              .targetSlot = 1,
                              .guardPower = 150,
                              .amount = 0,
                              .targetHpAfter = 400,
                              .targetMotion = 38},
                      HitCase{.name = "recoil as large as the attacker leaves it at 1",
                              .plain = 0,
                              .attackerHp = 50,
                              .targetSlot = 1,
                              .guardPower = 30,
                              .guardRecoil = 100,
                              .amount = 140,
                              .targetHpAfter = 260,
                              .targetMotion = 38,
                              .recoil = 49,
                              .attackerHpAfter = 1},
                      HitCase{.name = "damage floor",
                              .power = 40,
                              .targetHp = 25,
                              .floor = 10,
                              .amount = 15,
                              .targetHpAfter = 10},
                      HitCase{.name = "target at the floor takes nothing",
                              .power = 40,
                              .targetHp = 8,
                              .floor = 10,
                              .amount = 0,
                              .targetHpAfter = 8},
                      HitCase{.name = "a hit just past the floor stops at the floor",
                              .power = 3,
                              .targetHp = 12,
                              .floor = 10,
                              .amount = 2,
                              .targetHpAfter = 10},
                      HitCase{.name = "class line 3 halves a physical hit",
                              .power = 101,
                              .targetClassLine = 3,
                              .amount = 50,
                              .targetHpAfter = 350},
                      HitCase{.name = "other skill against resist",
                              .kind = 9,
                              .plain = 0,
                              .amount = 50,
                              .targetHpAfter = 350,
                              .targetMotion = 13},
                      HitCase{.name = "plain other skill halves the resist",
                              .kind = 9,
                              .amount = 100,
                              .targetHpAfter = 300,
                              .targetMotion = 13},
                      HitCase{.name = "high resist",
                              .kind = 9,
                              .plain = 0,
                              .targetResist = 300,
                              .amount = 16,
                              .targetHpAfter = 384,
                              .targetMotion = 13},
                      HitCase{.name = "low resist counts as 50",
                              .kind = 9,
                              .plain = 0,
                              .targetResist = 20,
                              .amount = 100,
                              .targetHpAfter = 300,
                              .targetMotion = 13},
                      HitCase{.name = "bonus percent of the attacker",
                              .kind = 9,
                              .plain = 0,
                              .bonus = 7,
                              .attackerBonus5 = 50,
                              .amount = 75,
                              .targetHpAfter = 325,
                              .targetMotion = 13}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in a parameter name, so "damage
        // floor" becomes damage_floor. Names must also stay unique after this, so two rows may not
        // differ in punctuation alone. The cast is needed because isalnum is undefined for
        // negative char values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Starts each test in a running battle of six equal units with 600 hit points, all carrying the
// same skill in their three skill places. Tests then overwrite single values in rules() and add
// the skill they are about.
class BattleResolveTest : public BattleRulesTest {
  protected:
    void SetUp() override {
        BattleRulesTest::SetUp();
        // Uses start at 3 while the limit is 5, which leaves room to see a change clamped at
        // either end.
        AddSkill({.id = Attack, .kind = 1, .target = 7, .power = 100, .uses = 3, .useLimit = 5});
        for (std::int16_t ch : {11, 12, 13, 31, 32, 33})
            AddCharacter(
                {.c = ch, .hp = 600, .attack = Attack, .defence = Attack, .support = Attack});
        StartMapBattle({11, 12, 13}, {31, 32, 33});
    }
    // The arguments are the skill, the acting side and slot, then the target side and slot. A
    // target slot of 3 stands for the whole side. Each call starts from an empty action, so
    // nothing carries over except the state in rules().
    BattleAction Resolve(std::int16_t skill, std::int16_t a, std::int16_t i, std::int16_t t,
                         std::int16_t j) {
        BattleAction action;
        rules().ResolveSkillOnTargets(skill, a, i, t, j, action);
        return action;
    }
};

TEST_F(BattleResolveTest, FallCountsForTheAttackerUpTo22) {
    // Exactly the power of the skill, so the hit brings unit 3 to 0.
    rules().hp[3] = 100;
    const std::int16_t condition = game().CharacterCondition(11);
    Resolve(Attack, 0, 0, 1, 0);
    EXPECT_EQ(rules().down[3], 1);
    EXPECT_EQ(rules().hp[3], 0);
    EXPECT_EQ(game().CharacterCondition(11), condition - 1);
    rules().CheckSideWipedOut();
    EXPECT_EQ(rules().decided, 0);
    // One fallen unit does not decide the battle; it takes all three of a side. The flags are set
    // by hand, since only they matter to the check.
    rules().down[4] = rules().down[5] = 1;
    rules().CheckSideWipedOut();
    EXPECT_EQ(rules().decided, 1);
}

TEST_F(BattleResolveTest, OwnSideHealIsNegativeAndHalvedTowardZero) {
    // With fixed at 0 the 20 is a percentage of the target's maximum of 1000, not of the 300 it
    // has left.
    AddSkill({.id = 40, .kind = 5, .target = 3, .power = 20, .fixed = 0});
    rules().hp[1] = 300;
    BattleAction action = Resolve(40, 0, 2, 0, 1);
    EXPECT_EQ(action.amount[0], -200);  // 20 percent of the maximum
    EXPECT_EQ(action.targetMotion[0], 16);
    EXPECT_EQ(rules().hp[1], 500);

    // An odd fixed heal shows the rounding: -7 halved is -3, where rounding down would give -4.
    AddSkill({.id = 41, .kind = 5, .target = 3, .power = 7});
    rules().halveDamage = 1;
    action = Resolve(41, 0, 2, 0, 1);
    EXPECT_EQ(action.amount[0], -3);
    EXPECT_EQ(rules().hp[1], 503);

    // halveDamage is still set, so the heal is worth 100 here, and 990 + 100 would pass the
    // maximum.
    rules().hp[1] = 990;
    Resolve(40, 0, 2, 0, 1);
    EXPECT_EQ(rules().hp[1], 1000);  // never above the maximum
}

TEST_F(BattleResolveTest, SacrificeSkillCostsItsCaster) {
    // The cost hangs on the id 191: the record given here asks for no recoil. The caster pays the
    // full 240, going from 600 to 360, while the target loses half of that.
    AddSkill({.id = 191, .kind = 9, .target = 7, .power = 40, .fixed = 0});
    BattleAction action = Resolve(191, 0, 2, 1, 0);
    EXPECT_EQ(action.amount[0], 120);  // half of 40 percent of the caster's 600
    EXPECT_EQ(action.recoil, 240);
    EXPECT_EQ(rules().hp[2], 360);
    EXPECT_EQ(rules().hp[3], 480);
}

TEST_F(BattleResolveTest, PowerZeroLeavesOnlyModifiers) {
    // The fifth modifier, index 4, is the one that EffectiveStat reports for stat 1. Starting from
    // 100, two casts into buffer 2 give 140.
    AddSkill({.id = 40, .kind = 5, .target = 10, .buffer = 2, .modifiers = {0, 0, 0, 0, 20}});
    AddSkill({.id = 41, .kind = 5, .target = 10, .buffer = 1, .modifiers = {0, 0, 0, 0, 30}});
    BattleAction action = Resolve(40, 0, 2, 1, 3);
    Resolve(40, 0, 2, 1, 3);
    EXPECT_EQ(action.amount[0], 0);
    EXPECT_EQ(action.targetMotion[2], 16);
    EXPECT_EQ(action.modifiers[4], 20);
    EXPECT_EQ(rules().EffectiveStat(1, 2, 1), 140);  // buffer 2 adds up
    // Buffer 1 keeps only the latest cast: 140 + 30 is 170 after both, not 200. Clearing buffer 2
    // then takes its 40 away and leaves 130.
    Resolve(41, 0, 2, 1, 3);
    Resolve(41, 0, 2, 1, 3);
    EXPECT_EQ(rules().EffectiveStat(1, 2, 1), 170);  // buffer 1 is replaced
    rules().ClearModifiers(1, 2, 2);
    EXPECT_EQ(rules().EffectiveStat(1, 2, 1), 130);
    rules().ApplyModifiers(1, 2, 4, action.modifiers);  // no such buffer
    EXPECT_EQ(rules().EffectiveStat(1, 2, 1), 130);

    // Side 0 was not touched by the casts above, so the sum is easy to follow: 10 from buffer 3, 5
    // from the location and 10 from the field make 25 percent. An index without modifiers, or one
    // out of range, must give 0.
    StatModifiers v;
    v[0] = 10;
    rules().ApplyModifiers(0, 0, 3, v);
    rules().locationModifiers[0] = 5;
    rules().ApplyFieldModifiers(2, v);
    EXPECT_FLOAT_EQ(rules().ModifierPercent(0, 0, 2), 0.25f);
    EXPECT_FLOAT_EQ(rules().ModifierPercent(0, 0, 1), 0.0f);
    EXPECT_FLOAT_EQ(rules().ModifierPercent(0, 0, 40), 0.0f);  // index from broken data
}

TEST_F(BattleResolveTest, UseChangesAreClampedToTheUseLimit) {
    AddSkill({.id = 40, .kind = 5, .target = 7, .useChange = -2});
    AddSkill({.id = 41, .kind = 5, .target = 7, .useChange = 9});
    AddSkill({.id = 42, .kind = 5, .target = 2, .useChange = 9});
    // The uses of unit 3 go from 3 to 1, then stop at 0 instead of -1, and the +9 stops at the
    // limit of 5.
    Resolve(40, 0, 2, 1, 0);
    EXPECT_EQ(rules().usesLeft[3], 1);
    Resolve(40, 0, 2, 1, 0);
    EXPECT_EQ(rules().usesLeft[3], 0);
    Resolve(41, 0, 2, 1, 0);
    EXPECT_EQ(rules().usesLeft[3], 5);
    // Puts the caster well under its limit, so a use wrongly given back would be visible.
    rules().usesLeft[0] = 1;
    Resolve(42, 0, 0, 0, 0);  // on the caster itself, not a boss: nothing
    EXPECT_EQ(rules().usesLeft[0], 1);
    // Its hit points are left alone: the flag by itself must make the skill pass over the unit.
    // Otherwise 5 would drop to 3.
    rules().down[3] = 1;
    Resolve(40, 0, 2, 1, 0);
    EXPECT_EQ(rules().usesLeft[3], 5);  // a fallen unit is skipped
}

TEST_F(BattleResolveTest, FieldSkills) {
    struct Case {
        std::int16_t id;
        std::int16_t target;
        std::int16_t expectField4;
        std::int16_t expectHalve;
        std::int32_t expectNoCounter;
        std::int32_t expectNoPhaseSix;
    };
    // The field starts each case at 10 and the skill carries 5, so 15 means added and 5 means
    // replaced. Some effects hang on the id (190, 192), others come with the target codes 12 and
    // 16.
    const Case cases[] = {
        {40, 11, 15, 0, 0, 0},   // added to the field
        {190, 11, 5, 0, 0, 0},   // replaces the field
        {192, 11, 15, 1, 0, 0},  // halves every amount from now on
        {384, 12, 15, 0, 1, 0},  // no counters
        {41, 16, 15, 0, 0, 1},   // no phase 6
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        AddSkill({.id = c.id,
                  .kind = 5,
                  .target = c.target,
                  .hitCount = 3,
                  .modifiers = {0, 0, 0, 0, 5}});
        // The effects last for the rest of a battle, so each case has to clear what the one before
        // it left, or the field would grow from 15 to 20.
        rules().fieldModifiers.Clear();
        rules().fieldModifiers[4] = 10;
        rules().halveDamage = 0;
        rules().noCounter = rules().noPhaseSix = 0;
        BattleAction action;
        EXPECT_EQ(rules().ResolveFieldSkill(c.id, 0, action), 1);
        EXPECT_EQ(rules().fieldModifiers[4], c.expectField4);
        EXPECT_EQ(rules().halveDamage, c.expectHalve);
        EXPECT_EQ(rules().noCounter, c.expectNoCounter);
        EXPECT_EQ(rules().noPhaseSix, c.expectNoPhaseSix);
        EXPECT_EQ(action.motion, 58);
        EXPECT_EQ(action.targetMotion[0], 16);
        EXPECT_EQ(action.hitCount, 3);
        EXPECT_EQ(action.modifiers[4], 5);
    }
}

TEST_F(BattleResolveTest, RestoreUsesRewritesRecordsAndStartsAnotherRound) {
    AddSkill({.id = 376, .kind = 5, .target = 12});
    // All uses are spent in the battle, and the records below are set to 1, a value that tells an
    // untouched entry from one written back as 9.
    for (int u = 0; u < 6; ++u) rules().usesLeft[u] = 0;
    for (std::int16_t c : {11, 12, 13, 31, 32, 33})
        for (auto& uses : game().CharacterRecord(c)->uses) uses = 1;
    BattleAction action;
    rules().ResolveFieldSkill(376, 1, action);  // cast by the enemy side
    EXPECT_EQ(rules().anotherRound, 1);
    // The battle returns to 3, the uses given to the skill in SetUp. Unit 5 is slot 2 of the
    // casting side.
    const std::int16_t usesAfter[6] = {3, 3, 3, 3, 3, 0};  // the caster's support stays spent
    for (int u = 0; u < 6; ++u) EXPECT_EQ(rules().usesLeft[u], usesAfter[u]) << u;
    // Every record takes back its uses of set-up, the caster side's supporter excepted.
    EXPECT_EQ(game().CharacterRecord(11)->uses[0], 9);
    EXPECT_EQ(game().CharacterRecord(12)->uses[3], 9);
    EXPECT_EQ(game().CharacterRecord(13)->uses[6], 9);
    EXPECT_EQ(game().CharacterRecord(32)->uses[3], 9);
    EXPECT_EQ(game().CharacterRecord(33)->uses[6], 1);
}

TEST_F(BattleResolveTest, ReviveOrHeal) {
    AddSkill({.id = 40, .kind = 5, .target = 15});
    rules().down[1] = 1;
    rules().hp[1] = 0;
    // Two units are down, so the order of the search decides who comes back.
    rules().down[2] = 1;
    BattleAction action;
    action.fellAtStart[1] = 1;
    rules().ResolveFieldSkill(40, 0, action);
    EXPECT_EQ(action.targetSide, 0);
    EXPECT_EQ(action.targetSlot, 1);  // slot 1 is looked at first
    // Half of the maximum of 1000. Unlike the heals of ResolveSkillOnTargets, the amount is
    // positive here.
    EXPECT_EQ(action.amount[0], 500);
    // The action's own starting state must change with the revival, or it would still list the
    // unit as fallen.
    EXPECT_EQ(action.fellAtStart[1], 0);
    EXPECT_EQ(rules().down[1], 0);
    EXPECT_EQ(rules().hp[1], 500);

    // Nobody is down any more, so the skill heals instead. Slot 2 with 700 is the weakest, and of
    // the 500 only 300 fit under the maximum.
    rules().down[2] = 0;
    rules().hp[0] = 800;
    rules().hp[2] = 700;
    rules().hp[1] = 900;
    BattleAction second;
    rules().ResolveFieldSkill(40, 0, second);
    EXPECT_EQ(second.targetSlot, 2);
    EXPECT_EQ(second.amount[0], 300);  // capped at the maximum
    EXPECT_EQ(rules().hp[2], 1000);

    // A side without characters has nobody to heal.
    for (int u = 3; u < 6; ++u) rules().unitCharacter[u] = 0;
    BattleAction none;
    rules().ResolveFieldSkill(40, 1, none);
    // A slot of -1 means no target was found, so it must not be used as an index.
    EXPECT_EQ(none.targetSlot, -1);
    EXPECT_EQ(none.amount[0], 0);
}

TEST_F(BattleResolveTest, ReviveOnABossSideOnlyTendsTheBoss) {
    AddSkill({.id = 40, .kind = 5, .target = 15});
    // Character 32 stands in slot 1. SetUp has already started a battle without a boss, so it has
    // to be started again for the flag to count.
    game().Tables().DefinitionSlot(32).boss = 1;
    StartMapBattle({11, 12, 13}, {31, 32, 33});
    ASSERT_EQ(rules().IsBossSide(1), 1);
    // The helpers count as down from the start. An ordinary revive would pick slot 0, which is
    // what this test rules out.
    ASSERT_EQ(rules().down[3], 1);
    rules().hp[4] = 100;
    BattleAction action;
    rules().ResolveFieldSkill(40, 1, action);
    // The helpers beside the boss stay out of the battle; the boss is healed.
    EXPECT_EQ(action.targetSlot, 1);
    EXPECT_EQ(action.amount[0], 500);
    EXPECT_EQ(rules().down[3], 1);
    EXPECT_EQ(rules().down[5], 1);
    EXPECT_EQ(rules().hp[4], 600);
    // A fallen boss is the one brought back.
    rules().down[4] = 1;
    rules().hp[4] = 0;
    BattleAction again;
    rules().ResolveFieldSkill(40, 1, again);
    EXPECT_EQ(again.targetSlot, 1);
    EXPECT_EQ(rules().down[4], 0);
    // Both helpers are still down after the second cast.
    EXPECT_EQ(rules().down[3] + rules().down[5], 2);
}

TEST_F(BattleResolveTest, CharacterSixOfClass64) {
    AddCharacter({.c = 6, .hp = 600, .attack = Attack});
    StartMapBattle({6, 12, 13}, {31, 32, 33});
    // Set on the record after the battle has begun, so the rules have to look it up when a skill
    // is resolved.
    game().CharacterRecord(6)->classPicture = 64;
    // Far above the skill's power of 100, so the expected 999 can only come from the special case,
    // which takes everything the target has. In the other direction the same character takes 0.
    rules().hp[3] = 999;
    BattleAction action = Resolve(Attack, 0, 0, 1, 0);
    EXPECT_EQ(action.amount[0], 999);
    EXPECT_EQ(rules().down[3], 1);
    action = Resolve(Attack, 1, 1, 0, 0);
    EXPECT_EQ(action.amount[0], 0);
    EXPECT_EQ(rules().hp[0], 600);
}

TEST_F(BattleResolveTest, BrokenRecordsSaturateInsteadOfOverflowing) {
    ::CharacterRecord* r = game().CharacterRecord(31);
    // The battle already runs on its own hit points, so the huge values go into both the record
    // and rules().
    r->hp = 2000000000;
    r->maxHp = 2000000000;
    AddSkill({.id = 40, .kind = 1, .target = 7, .power = 30000, .fixed = 0, .plain = 0});
    game().CharacterRecord(11)->percentages[0] = 30000;
    rules().hp[3] = 2000000000;
    rules().maxHp[3] = 2000000000;
    BattleAction action = Resolve(40, 0, 0, 1, 0);
    // 30000 percent of 2000000000 is 600 thousand million, far beyond 32 bits. The amount must
    // stop at the largest int32 value; a wrapped, negative one would heal the target.
    EXPECT_EQ(action.amount[0], 2147483647);
    EXPECT_EQ(rules().down[3], 1);
}

// Faults found in play: the recoil of a counter met on a three-unit attack, and the event
// battle's fixed damage on an own-side heal.
TEST_F(BattleRulesTest, CounterRecoilAndEventHealsHoldOverTheWholeAction) {
    AddSkill({.id = Attack, .kind = 1, .target = 9, .power = 100});
    AddSkill({.id = Guard, .kind = 2, .power = 50, .recoil = 100});
    AddSkill({.id = 40, .kind = 5, .target = 2, .power = 60});
    for (std::int16_t c : {11, 12, 13, 31, 32, 33})
        AddCharacter({.c = c, .hp = 500, .attack = Attack, .defence = Guard, .support = 40});
    StartMapBattle({11, 12, 13}, {31, 32, 33});
    BattleAction all;
    // Slot 3 strikes all three units in one action. Slot 2 is resolved after the counter of slot 1
    // and must not reset the recoil already collected.
    rules().ResolveSkillOnTargets(Attack, 0, 0, 1, 3, all);
    EXPECT_EQ(all.targetMotion[1], 38) << "slot 1 counters";
    EXPECT_GT(all.recoil, 0) << "slot 2 keeps slot 1's counter recoil";
    // The attacker's loss must equal the recoil shown in the action, so it is taken once and not
    // again for each target.
    EXPECT_EQ(rules().hp[0], 500 - all.recoil);

    // The same heal in an event battle whose units deal a fixed 10.
    rules().hp[1] = 300;
    rules().eventBattle = 1;
    // Ten differs from the heal's 60, so the result shows which was used: 300 + 60 is 360, while
    // the fixed damage would not lead there.
    for (auto& d : rules().eventDamage) d = 10;
    BattleAction heal;
    rules().ResolveSkillOnTargets(40, 0, 2, 0, 1, heal);
    EXPECT_EQ(heal.amount[0], -60);
    EXPECT_EQ(rules().hp[1], 360);
}

}  // namespace
