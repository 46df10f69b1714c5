// Setting up the two sides, skills, use counters and target choice.
#include <cctype>
#include <ostream>
#include <string>

#include "BattleFixture.h"

namespace {

// Ids of the three skills that AddFullCharacter hands out. The slot decides which one counts in a
// battle: slot 0 uses Attack, slot 1 Defence and slot 2 Support.
constexpr std::int16_t Attack = 10;
constexpr std::int16_t Defence = 20;
constexpr std::int16_t Support = 30;

// Units are numbered side * 3 + slot, so 0 to 2 are the player's side and 3 to 5 the enemy's. The
// tests fill the tables first and start the battle afterwards, because set-up copies hit points
// and uses into the rules.
class BattleSetupTest : public BattleRulesTest {
  protected:
    void SetUp() override {
        BattleRulesTest::SetUp();
        // No two of the skills share a uses or useLimit value, so a unit's counters show which
        // skill they came from: 3 and 5 for attack, 2 and 4 for defence, 4 and 6 for support.
        AddSkill({.id = Attack, .kind = 1, .target = 6, .power = 100, .uses = 3, .useLimit = 5});
        AddSkill({.id = Defence, .kind = 2, .target = 2, .power = 10, .uses = 2, .useLimit = 4});
        AddSkill({.id = Support, .kind = 5, .target = 2, .power = 10, .uses = 4, .useLimit = 6});
    }
    // The default of 9 uses is more than any of the three skills gives, so the skill decides the
    // battle uses unless a test passes a smaller number. hp is the current value only; the maximum
    // stays 1000.
    void AddFullCharacter(std::int16_t c, std::int32_t hp = 1000, std::int16_t uses = 9) {
        AddCharacter({.c = c,
                      .hp = hp,
                      .attack = Attack,
                      .defence = Defence,
                      .support = Support,
                      .uses = uses});
    }
    // A unit's four use fields.
    std::vector<int> Uses(int u) {
        // Order of the result: uses left, uses at the start, uses in the character's record, limit
        // of the skill.
        return {rules().usesLeft[u], rules().initialUses[u], rules().recordUses[u],
                rules().useLimit[u]};
    }
};

TEST_F(BattleSetupTest, MapBattleTakesUnitsFromBothSquadsAtTheDefendersNode) {
    AddFullCharacter(11, 700);
    AddFullCharacter(12, 800, 1);  // fewer uses left than the skill gives
    AddFullCharacter(13);
    AddFullCharacter(31, 500);
    AddFullCharacter(33);
    MapNode enemyNode;
    MapNode playerNode;
    for (int k = 0; k < 6; ++k) {
        // Words 16 to 21 of a node become location modifiers 0 to 5. The two nodes get opposite
        // signs, so the sign of a modifier tells which node was read.
        enemyNode.words[16 + k] = static_cast<std::int16_t>(k + 1);
        playerNode.words[16 + k] = static_cast<std::int16_t>(-(k + 1));
    }
    game().Tables().SetNode(21, enemyNode);
    game().Tables().SetNode(20, playerNode);

    // Character 0 leaves a slot empty, and an empty slot counts as down from the start.
    StartMapBattle({11, 12, 13}, {31, 0, 33});
    BattleRules& r = rules();
    EXPECT_EQ(r.eventBattle, 0);
    EXPECT_EQ(r.firstSide, 0);
    EXPECT_EQ(r.stage, 7);
    const std::int16_t characters[6] = {11, 12, 13, 31, 0, 33};
    const std::int32_t down[6] = {0, 0, 0, 0, 1, 0};
    for (int u = 0; u < 6; ++u) {
        EXPECT_EQ(r.unitCharacter[u], characters[u]) << u;
        EXPECT_EQ(r.down[u], down[u]) << u;
    }
    EXPECT_EQ(r.hp[0], 700);
    // A unit enters with the hit points it has, here 500, while its maximum stays at 1000.
    EXPECT_EQ(r.startHp[3], 500);
    EXPECT_EQ(r.maxHp[3], 1000);
    EXPECT_EQ(Uses(0), (std::vector<int>{3, 3, 9, 5}));  // slot 0: attack skill
    EXPECT_EQ(Uses(1), (std::vector<int>{1, 1, 1, 4}));  // the record's 1 left caps the uses
    EXPECT_EQ(Uses(2), (std::vector<int>{4, 4, 9, 6}));  // slot 2: support skill
    EXPECT_EQ(Uses(4), (std::vector<int>{0, 0, 0, 0}));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(r.locationModifiers[k], k + 1);

    // The enemy attacking: the battle is at the player's node.
    StartMapBattle({11, 12, 13}, {31, 0, 33}, 1);
    EXPECT_EQ(r.firstSide, 1);
    EXPECT_EQ(r.locationModifiers[5], -6);
}

// Three separate reasons give the same result: the unit stands, but all four use counters are 0
// and it cannot act.
TEST_F(BattleSetupTest, UnitThatCannotUseItsSkillStandsWithoutUses) {
    struct Case {
        const char* name;
        std::int16_t character;
        std::int16_t recordUses;
        std::int16_t condition;
        std::int16_t attackPosition;
    };
    const Case cases[] = {
        {"no uses left in the record", 11, 0, 50, 0},
        {"condition above the skill's range", 11, 9, 90, 0},
        {"skill not allowed for the character", 3, 9, 50, 16},
    };
    // Replaces the fixture's attack skill with one whose highest condition is 80, so 50 passes and
    // the second case's 90 does not.
    AddSkill({.id = Attack, .kind = 1, .power = 100, .uses = 3, .useLimit = 5, .highest = 80});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddCharacter(
            {.c = c.character, .attack = Attack, .uses = c.recordUses, .condition = c.condition});
        ::CharacterRecord* record = game().CharacterRecord(c.character);
        record->slots[0] = c.attackPosition;
        // The skill list must map the position stored in the record to Attack; otherwise the unit
        // would lack a skill altogether and the case would not reach the reason it names.
        game().Tables().SetSkillList(game().Tables().Definition(c.character)->skillClass,
                                     c.attackPosition, Attack, 1);
        AddFullCharacter(31);
        StartMapBattle({c.character, 0, 0}, {31, 0, 0});
        // Having no uses does not make a unit fall; down and CanUnitAct are separate answers.
        EXPECT_EQ(rules().down[0], 0);
        EXPECT_EQ(Uses(0), (std::vector<int>{0, 0, 0, 0}));
        EXPECT_EQ(rules().CanUnitAct(0, 0), 0);
        game().AssignToSquad(0, 0, 0);
    }
}

// A boss in slot 1 fights alone: set-up marks slots 0 and 2 as down, yet their counters are filled
// from the boss's own attack and support skills, so it acts in all three roles.
TEST_F(BattleSetupTest, BossSideFillsAllRolesFromSlotOne) {
    AddFullCharacter(11);
    AddFullCharacter(31);
    AddFullCharacter(32);
    AddFullCharacter(33);
    // The flag belongs to the character's definition and has to be set before the battle starts,
    // since set-up reads it to decide which slots fall.
    game().Tables().DefinitionSlot(32).boss = 1;
    StartMapBattle({11, 0, 0}, {31, 32, 33});
    BattleRules& r = rules();
    EXPECT_EQ(r.IsBossSide(1), 1);
    EXPECT_EQ(r.IsBossSide(0), 0);
    EXPECT_EQ(r.down[3], 1);
    EXPECT_EQ(r.down[4], 0);
    EXPECT_EQ(r.down[5], 1);
    // Per slot, the uses of the boss's skill of that group.
    EXPECT_EQ(Uses(3), (std::vector<int>{3, 3, 9, 5}));
    EXPECT_EQ(Uses(4), (std::vector<int>{2, 2, 9, 4}));
    EXPECT_EQ(Uses(5), (std::vector<int>{4, 4, 9, 6}));
    EXPECT_EQ(r.CanUnitAct(1, 0), 1);  // slot 0's role, filled by the standing slot 1

    // A player squad 4 is a boss side too.
    StartMapBattle({0, 11, 0}, {31, 0, 0}, 0, 4);
    EXPECT_EQ(r.IsBossSide(0), 1);

    // Spending a use takes it from the boss's record in the group of the slot.
    StartMapBattle({11, 0, 0}, {31, 32, 33});
    // Slot 2 of side 1 is unit 5, which goes from 4 uses to 3. The record charged is that of boss
    // 32, from 9 to 8, and not that of 33, who was placed in that slot.
    r.SpendUse(1, 2);
    EXPECT_EQ(r.usesLeft[5], 3);
    EXPECT_EQ(game().CharacterRecord(32)->uses[6], 8);
    EXPECT_EQ(game().CharacterRecord(33)->uses[6], 9);

    // A record already at 0 (the battle gave the unit more uses than it held) stays at 0.
    game().CharacterRecord(32)->uses[6] = 0;
    // The battle counter and the record are lowered separately: the counter goes from 3 to 2 while
    // the record is held at 0 instead of turning negative.
    r.SpendUse(1, 2);
    EXPECT_EQ(r.usesLeft[5], 2);
    EXPECT_EQ(game().CharacterRecord(32)->uses[6], 0);
}

// In an event battle the hit points, uses and skills come from the event record and not from the
// character records, which hold 1000 hit points and 9 uses here.
TEST_F(BattleSetupTest, EventBattleTakesItsUnitsFromTheRecord) {
    EventBattleRecord* e = game().GetEventBattleRecord(2);
    e->bgm = 1;  // the enemy moves first
    // The sign is dropped at set-up: -12 gives stage 12.
    e->stage = -12;
    const std::int16_t characters[6] = {11, 0, 13, 31, 32, 33};
    for (int u = 0; u < 6; ++u) {
        e->units[u].character = characters[u];
        // Each value depends on u, so a value taken from the wrong unit shows up in the checks
        // below.
        e->units[u].hp = static_cast<std::int16_t>(40 + u);
        e->units[u].values[0] = static_cast<std::int16_t>(10 * u);  // fixed damage
        e->units[u].values[1] = static_cast<std::int16_t>(u + 1);   // uses
        e->units[u].attackSkill = static_cast<std::int16_t>(u);
    }
    e->units[4].flags = 1;  // a boss in slot 1 of the enemy side
    for (std::int16_t c : {11, 13, 31, 32, 33}) AddFullCharacter(c);
    // The battle must be marked as an event and given its number before SetupUnits, which reads
    // both to find the record.
    game().MarkEventBattle();
    game().SetEventBattleNumber(2);
    rules().SetupUnits();

    BattleRules& r = rules();
    EXPECT_EQ(r.eventBattle, 1);
    EXPECT_EQ(r.firstSide, 1);
    EXPECT_EQ(r.stage, 12);
    EXPECT_EQ(r.eventSideFlags[1], 1);
    EXPECT_EQ(r.IsBossSide(1), 1);
    const std::int32_t down[6] = {0, 1, 0, 1, 0, 1};
    for (int u = 0; u < 6; ++u) {
        EXPECT_EQ(r.down[u], down[u]) << u;
        // Hit points are copied even for slots that are down, such as the empty unit 1 with 41.
        EXPECT_EQ(r.hp[u], 40 + u) << u;
        EXPECT_EQ(r.maxHp[u], 100) << u;
    }
    // Unit 1 has 2 uses in the event record, but without a character it gets none.
    EXPECT_EQ(r.usesLeft[1], 0);
    EXPECT_EQ(r.usesLeft[3], 4);  // the boss's slots take the side's three units' values
    EXPECT_EQ(r.usesLeft[5], 6);
    EXPECT_EQ(r.eventDamage[5], 50);
    // The boss takes its group-k skill from the unit k - 1 places away.
    EXPECT_EQ(r.SkillPosition(32, 0), 3);
    EXPECT_EQ(r.SkillPosition(32, 1), 34);
    EXPECT_EQ(r.SkillPosition(32, 2), 65);
    EXPECT_EQ(r.SkillPosition(13, 2), 62);
    EXPECT_EQ(r.SkillPosition(99, 0), -1);

    // Spending uses leaves the records alone.
    r.SpendUse(0, 0);
    EXPECT_EQ(r.usesLeft[0], 0);
    EXPECT_EQ(game().CharacterRecord(11)->uses[0], 9);
}

TEST_F(BattleSetupTest, BrokenEventDataStaysInRange) {
    // A boss in the first unit has no unit before it for its attack skill.
    EventBattleRecord* e = game().GetEventBattleRecord(0);
    e->bgm = 7;                                    // not a side: the player's side moves first
    e->units[0] = {0, 11, 50, {0, 1}, 45, 1, 0};   // skill index beyond the group
    e->units[3] = {0, 5000, 50, {0, 1}, 0, 0, 0};  // character beyond the table
    AddFullCharacter(11);
    game().MarkEventBattle();
    game().SetEventBattleNumber(0);
    rules().SetupUnits();
    EXPECT_EQ(rules().firstSide, 0);
    EXPECT_EQ(rules().SkillPosition(11, 0), -1);
    // Index 45 does not fit a group of 30. Simply added, 30 + 45 = 75 would land in group 2, so
    // the answer has to be -1.
    EXPECT_EQ(rules().SkillPosition(11, 1), -1);
    // A character number outside the table is treated like 0: the slot is empty and down.
    EXPECT_EQ(rules().unitCharacter[3], 0);
    EXPECT_EQ(rules().down[3], 1);

    // An event number naming no record: both sides empty, decided at once.
    game().SetEventBattleNumber(55);
    rules().SetupUnits();
    EXPECT_EQ(rules().decided, 1);
    // The queue must still be buildable when the battle was decided during set-up.
    rules().BuildActionQueue();
    EXPECT_EQ(PhaseOrder(), (std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {0, -1}}));
}

// One row for ChooseTarget. Arrays are indexed by unit, and entries left out are 0, which means
// standing in down. An expected slot of 3 stands for the whole side and -1 for no target.
struct TargetCase {
    const char* name;
    // The skill's target value, which the case names call kind; the skill's own kind field is 5 in
    // every case.
    std::int16_t targetKind;
    std::int32_t hp[6];
    std::int32_t down[6];
    std::int16_t side;  // the caster's side
    std::int16_t expectSide;
    std::int16_t expectSlot;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const TargetCase& c, std::ostream* os) {
    *os << c.name;
}

class BattleTargetTest : public BattleSetupTest,
                         public ::testing::WithParamInterface<TargetCase> {};

TEST_P(BattleTargetTest, ChoosesTarget) {
    const TargetCase& c = GetParam();
    for (std::int16_t ch : {11, 12, 13, 31, 32, 33}) AddFullCharacter(ch);
    StartMapBattle({11, 12, 13}, {31, 32, 33});
    for (int u = 0; u < 6; ++u) {
        // Overwrites what set-up computed. maxHp stays at 1000, so 400 hit points mean a ratio of
        // 0.4.
        rules().hp[u] = c.hp[u];
        rules().down[u] = c.down[u];
    }
    AddSkill({.id = 40, .kind = 5, .target = c.targetKind});
    // No case expects 9, so an output that ChooseTarget leaves unwritten fails the check.
    std::int16_t side = 9;
    std::int16_t slot = 9;
    rules().ChooseTarget(40, c.side, side, slot);
    EXPECT_EQ(side, c.expectSide);
    EXPECT_EQ(slot, c.expectSlot);
}

// Targets 1 to 5 stay on the caster's side, while 6, 9, 10, 13 and 17 go to the other. Target 6
// takes slot 1 while it stands, even with 2000 hit points against 100 in slot 2, and otherwise the
// weaker of slots 0 and 2. A fixed slot that has fallen gives way to the first standing one.
// Targets 11 and 16 belong to the field and return -1 for the side too.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BattleTargetTest,
    ::testing::Values(
        TargetCase{"own lowest ratio", 1, {900, 500, 400}, {}, 0, 0, 2},
        TargetCase{"own ratio tie keeps the earlier", 1, {500, 500, 900}, {}, 0, 0, 0},
        TargetCase{"own lowest skips the fallen", 1, {900, 100, 400}, {0, 1, 0}, 0, 0, 2},
        TargetCase{"own fixed slot 1", 3, {1000, 1000, 1000}, {}, 0, 0, 1},
        TargetCase{"fixed slot fallen moves to slot 0", 4, {1000, 1000, 1000}, {0, 0, 1}, 0, 0, 0},
        TargetCase{"fixed slot with all fallen", 2, {1000, 1000, 1000}, {1, 1, 1}, 0, 0, -1},
        TargetCase{"own all three", 5, {}, {}, 1, 1, 3},
        TargetCase{"other slot 1 standing", 6, {1000, 1000, 1000, 1000, 2000, 100}, {}, 0, 1, 1},
        TargetCase{"other weaker of 0 and 2",
                   6,
                   {1000, 1000, 1000, 300, 1000, 200},
                   {0, 0, 0, 0, 1, 0},
                   0,
                   1,
                   2},
        TargetCase{"other equal keeps slot 0",
                   6,
                   {1000, 1000, 1000, 200, 1000, 200},
                   {0, 0, 0, 0, 1, 0},
                   0,
                   1,
                   0},
        TargetCase{"other fixed slot 2 fallen",
                   9,
                   {1000, 1000, 1000, 1000, 1000, 1000},
                   {1, 0, 1, 0, 0, 0},
                   1,
                   0,
                   1},
        TargetCase{"other all three", 10, {}, {}, 0, 1, 3},
        TargetCase{"kind 13 without a boss", 13, {}, {}, 0, 1, 2},
        TargetCase{"field skill", 11, {}, {}, 0, -1, -1},
        TargetCase{"field skill 16", 16, {}, {}, 1, -1, -1},
        TargetCase{"kind 0 hits nothing", 0, {}, {}, 0, 0, -1},
        TargetCase{"kind 17 hits nothing", 17, {}, {}, 0, 1, -1}),
    [](const auto& info) {
        std::string name = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in a test name and requires
        // names to be unique, so two cases must not differ in punctuation alone. The cast is
        // needed because isalnum is undefined for negative char values.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

// Target 13 picks slot 2 on a side without a boss, but slot 1 when the side has one.
TEST_F(BattleSetupTest, BossSideLeavesOnlySlotOneAsTarget) {
    for (std::int16_t ch : {11, 31, 32, 33}) AddFullCharacter(ch);
    game().Tables().DefinitionSlot(32).boss = 1;
    StartMapBattle({11, 0, 0}, {31, 32, 33});
    AddSkill({.id = 40, .kind = 5, .target = 13});
    AddSkill({.id = 41, .kind = 5, .target = 9});
    std::int16_t side = 0;
    std::int16_t slot = 0;
    rules().ChooseTarget(40, 0, side, slot);
    EXPECT_EQ(slot, 1);
    rules().ChooseTarget(41, 0, side, slot);
    EXPECT_EQ(slot, 1);  // slot 2 fell at set-up; the first standing slot is 1
}

TEST_F(BattleSetupTest, UnitWithoutMaximumHitPointsIsNotChosenByRatio) {
    for (std::int16_t ch : {11, 12, 31}) AddFullCharacter(ch);
    StartMapBattle({11, 12, 0}, {31, 0, 0});
    // Slot 0 still stands, so only its missing maximum can rule it out. Its ratio would be 0 / 0,
    // while slot 1 has 900 / 1000 and is chosen.
    rules().maxHp[0] = 0;
    rules().hp[0] = 0;
    rules().hp[1] = 900;
    AddSkill({.id = 40, .kind = 5, .target = 1});
    std::int16_t side = 0;
    std::int16_t slot = 0;
    rules().ChooseTarget(40, 0, side, slot);
    EXPECT_EQ(slot, 1);
}

}  // namespace
