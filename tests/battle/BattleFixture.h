#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/BattleRules.h"
#include "game/GameDataFixture.h"
#include "game/GameState.h"

// Player squad 0 against enemy squad 6 on stage 5, between nodes 20 and 21, as the map leaves
// them in the battle request; the battle scene is requested.
inline void RequestSquadBattle(const std::int16_t army[3], const std::int16_t enemy[3],
                               std::int16_t enemyAttacks) {
    for (std::int16_t slot = 0; slot < 3; ++slot) {
        gameState.AssignToSquad(0, slot, army[slot]);
        gameState.AssignToSquad(6, slot, enemy[slot]);
    }
    BattleRequest* q = gameState.GetBattleRequest();
    q->stage = 5;
    q->playerSquad = 0;
    q->enemySquad = 6;
    q->playerNode = 20;
    q->enemyNode = 21;
    q->enemyAttacks = enemyAttacks;
    gameState.RequestScene(SceneBattle, 0);
}

// The demo's squads 0 (33, 43, 53) and 6 (42, 52, 62) in play, in a map battle.
inline void RequestDemoSquadBattle() {
    const std::int16_t army[3] = {33, 43, 53};
    const std::int16_t enemy[3] = {42, 52, 62};
    for (std::int16_t c : {33, 43, 53, 42, 52, 62}) gameState.SetCharacterInPlay(c, c);
    RequestSquadBattle(army, enemy, 0);
}

// A skill record as the tests need it; unnamed fields stay 0.
struct SkillDef {
    std::int16_t id = 0;
    std::int16_t kind = 1;
    std::int16_t target = 6;
    std::int16_t power = 0;
    std::int16_t fixed = 1;
    std::int16_t plain = 1;
    std::int16_t buffer = 0;
    std::int16_t uses = 9;
    std::int16_t useLimit = 9;
    std::int16_t useChange = 0;
    std::int16_t hitCount = 1;
    std::int16_t recoil = 0;
    std::int16_t bonus = 1;
    std::int16_t breakValue = 0;
    std::int16_t guardValue = 0;
    std::int16_t lowest = 0;
    std::int16_t highest = 100;
    std::int16_t modifiers[7] = {};
};

// A character of a battle: its record values and the skill of each group (-1 none).
struct UnitDef {
    std::int16_t c = 0;
    std::int32_t hp = 1000;
    std::int32_t maxHp = 1000;
    std::int16_t attackPct = 100;
    std::int16_t guardPct = 100;
    std::int16_t resistPct = 100;
    std::int16_t attack = -1;
    std::int16_t defence = -1;
    std::int16_t support = -1;
    std::int16_t uses = 9;  // uses left in the record, each group
    std::int16_t condition = 50;
};

// A game object with skills, characters and squads built in code, and the battle rules on it.
class BattleRulesTest : public GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        rules_ = std::make_unique<BattleRules>(game());
    }
    void TearDown() override {
        rules_.reset();
        GameDataTest::TearDown();
    }

    BattleRules& rules() { return *rules_; }

    void AddSkill(const SkillDef& s) {
        SkillRecord r;
        r.kind = s.kind;
        r.targetKind = s.target;
        r.power = s.power;
        r.fixed = s.fixed;
        r.plain = s.plain;
        r.modifierBuffer = s.buffer;
        r.usesPerBattle = s.uses;
        r.useLimit = s.useLimit;
        r.useChange = s.useChange;
        r.hitCount = s.hitCount;
        r.recoilPercent = s.recoil;
        r.bonusIndex = s.bonus;
        r.breakValue = s.breakValue;
        r.guardValue = s.guardValue;
        r.lowestCondition = s.lowest;
        r.highestCondition = s.highest;
        for (int i = 0; i < SkillRecord::ModifierCount; ++i) r.modifiers[i] = s.modifiers[i];
        game().Tables().SetSkill(s.id, r);
    }

    // Each character gets a skill class of its own with its three skills at the first
    // position of each group, all three selected.
    void AddCharacter(const UnitDef& u) {
        const std::int16_t skillClass = nextClass_++;
        game().Tables().DefinitionSlot(u.c).skillClass = skillClass;
        const std::int16_t skills[3] = {u.attack, u.defence, u.support};
        ::CharacterRecord* r = game().CharacterRecord(u.c);
        r->number = u.c;
        r->hp = u.hp;
        r->maxHp = u.maxHp;
        r->percentages[0] = u.attackPct;
        r->percentages[1] = u.guardPct;
        r->percentages[2] = u.resistPct;
        r->condition = u.condition;
        for (int g = 0; g < 3; ++g) {
            game().Tables().SetSkillList(skillClass, 30 * g, skills[g], 1);
            r->selectedSlot[g] = 0;
            r->slots[g * 3] = skills[g] >= 0 ? 0 : -1;
            r->uses[g * 3] = u.uses;
        }
        game().SetCharacterInPlay(u.c, u.c);
    }

    // The player's squad 0 against enemy squad 6 (0 = empty slot), fought at the defender's
    // node.
    void StartMapBattle(std::vector<std::int16_t> player, std::vector<std::int16_t> enemy,
                        std::int16_t enemyAttacks = 0, std::int16_t playerSquad = 0) {
        for (std::int16_t slot = 0; slot < 3; ++slot) {
            game().AssignToSquad(playerSquad, slot, player[slot]);
            game().AssignToSquad(6, slot, enemy[slot]);
        }
        BattleRequest* q = game().GetBattleRequest();
        q->stage = 7;
        q->playerSquad = playerSquad;
        q->enemySquad = 6;
        q->playerNode = 20;
        q->enemyNode = 21;
        q->enemyAttacks = enemyAttacks;
        rules().SetupUnits();
    }

    // The actions of the queue as (phase, side) pairs.
    std::vector<std::pair<int, int>> PhaseOrder() {
        std::vector<std::pair<int, int>> order;
        for (int n = 0; n < rules().actionCount; ++n)
            order.emplace_back(rules().Action(n).phase, rules().Action(n).side);
        return order;
    }

    std::int16_t nextClass_ = 1;
    std::unique_ptr<BattleRules> rules_;
};
