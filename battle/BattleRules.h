#pragma once
#include <cstdint>

#include "battle/BattleAction.h"
#include "battle/BattleUnits.h"
#include "battle/StatModifiers.h"

class GameState;
struct CharacterRecord;
struct EventBattleRecord;
struct SkillRecord;

// The rule state of a battle and the rules that compute the whole battle into an action queue
// when the battle is set up, without random numbers: the same state always gives the same
// queue. Two sides of three units; unit u = side * 3 + slot; slot 0 attacks, slot 1 defends,
// slot 2 supports. On a boss side the slot-1 unit fills all three roles.
//
// The battle scene owns one of these (it is large: the queue holds 65,535 actions) and reads
// the queue and the unit state for the playback and the results.
class BattleRules {
  public:
    static constexpr int UnitCount = battle::UnitCount;
    static constexpr int ActionCapacity = 65535;
    // Exchanges one battle may run, over all its rounds. Far above what uses allow in a normal
    // battle; two supporters that give each other back their uses would otherwise never end.
    static constexpr int ExchangeLimit = 100;

    explicit BattleRules(GameState& game) : game_(game) {}
    BattleRules(const BattleRules&) = delete;
    BattleRules& operator=(const BattleRules&) = delete;

    // ---- units, skills and targets ----
    // Fills the rule state from the event battle when one is pending, else from the battle
    // request.
    void SetupUnits();
    void SetupEventBattle();
    void SetupMapBattle();

    std::int16_t UnitCharacter(std::int16_t side, std::int16_t slot) const;
    std::int32_t IsUnitDown(std::int16_t side, std::int16_t slot) const;
    ::CharacterRecord* CharacterRecordOf(std::int16_t c);
    // The record of a skill id; all zero for an id outside the table.
    const SkillRecord& Skill(std::int16_t skill) const;
    // Position 0..89 of the skill character c uses for group 0..2; -1 when none is set.
    std::int16_t SkillPosition(std::int16_t c, std::int16_t group) const;
    // Skill id at a position of c's class skill table; -1 outside it.
    std::int16_t SkillIdAt(std::int16_t c, std::int16_t position) const;
    std::int16_t SkillFitsPhase(std::int16_t phase, std::int16_t skill) const;
    std::int16_t IsBossSide(std::int16_t side) const;
    std::int16_t CanUnitAct(std::int16_t side, std::int16_t slot) const;
    void SpendUse(std::int16_t side, std::int16_t slot);
    std::int16_t SkillConditionOk(std::int16_t c, std::int16_t skill) const;
    std::int16_t RecordUsesLeft(std::int16_t c, std::int16_t group) const;
    void ChooseTarget(std::int16_t skill, std::int16_t side, std::int16_t& targetSide,
                      std::int16_t& targetSlot) const;
    void CheckSideWipedOut();

    // ---- modifiers and skill resolution ----
    void ApplyModifiers(std::int16_t side, std::int16_t slot, std::int16_t buffer,
                        const StatModifiers& vector);
    void ClearModifiers(std::int16_t side, std::int16_t slot, std::int16_t buffer);
    void ApplyFieldModifiers(std::int16_t buffer, const StatModifiers& vector);
    void ClearFieldModifiers() { fieldModifiers.Clear(); }
    // The sum of a unit's three buffers.
    StatModifiers UnitModifiers(std::int16_t side, std::int16_t slot) const;
    // stat 1 attack, 2 guard, 3 resist percent; 4 maximum hit points; 5 type; 6 hit points
    // the character entered the battle with.
    std::int32_t EffectiveStat(std::int16_t side, std::int16_t slot, std::int16_t stat) const;
    std::int32_t FieldModifier(std::int16_t k) const;
    float ModifierPercent(std::int16_t side, std::int16_t slot, std::int16_t index) const;
    StatModifiers SkillModifiers(std::int16_t skill) const;
    void ResolveSkillOnTargets(std::int16_t skill, std::int16_t attackerSide,
                               std::int16_t attackerSlot, std::int16_t targetSide,
                               std::int16_t targetSelector, BattleAction& action);
    std::int16_t ResolveFieldSkill(std::int16_t skill, std::int16_t side, BattleAction& action);
    void ChangeUnitUses(std::int16_t side, std::int16_t slot, std::int16_t d);
    void ChangeSideUses(std::int16_t side, std::int16_t d);
    void RestoreUses(std::int16_t casterSide);
    void ReviveOrHeal(std::int16_t side, BattleAction& action);
    void SetNoCounter() { noCounter = 1; }
    void SetNoPhaseSix() { noPhaseSix = 1; }

    // ---- action queue and battle flow ----
    // Computes the whole battle; after SetupUnits.
    void BuildActionQueue();
    void RunPhase(std::int16_t phase, std::int16_t side);
    void BuildAction(std::int16_t side, std::int16_t slot, std::int16_t phase, std::int16_t mode,
                     std::int16_t banner);
    void AddIntroAction(std::int16_t side);
    void AddEndAction();
    void ResetAction(std::int32_t n);
    void SnapshotDownFlags(BattleAction& action) const;
    void RunAttackPhase(std::int16_t side);
    void RunSupportPhase(std::int16_t phase, std::int16_t side);
    // 1 when the exchanges are over; otherwise attackerSide is the side of the next exchange.
    std::int16_t NextExchange(std::int16_t& attackerSide);
    std::int16_t HasInterceptSkill(std::int16_t side, std::int16_t slot) const;
    std::int16_t HasPhaseTwoSkill(std::int16_t side, std::int16_t slot) const;
    std::int16_t HasPhaseSevenSkill(std::int16_t side, std::int16_t slot) const;
    std::int16_t SupportHasTarget(std::int16_t side, std::int16_t slot) const;
    std::int16_t PhaseFourAllowed(std::int16_t side, std::int16_t slot) const;
    std::int16_t PhaseSixAllowed(std::int16_t side, std::int16_t slot) const;
    std::int16_t BreaksIntercept(std::int16_t interceptorSide, std::int16_t interceptorSlot,
                                 std::int16_t skill) const;

    const BattleAction& Action(std::int32_t n) const { return actions[n]; }

    // ---- rule state ----
    std::int16_t eventBattle = 0;                    // 1 in an event battle
    std::int16_t stage = 0;                          // the battle's stage number
    std::int16_t locationModifiers[UnitCount] = {};  // the defender's node, by modifier index
    std::int16_t useLimit[UnitCount] = {};           // cap for use changes
    std::int16_t initialUses[UnitCount] = {};        // uses the battle started with
    std::int16_t recordUses[UnitCount] = {};         // uses left in the record at set-up
    std::int16_t eventDamage[UnitCount] = {};        // event battles: the unit's fixed damage
    std::int16_t unitCharacter[UnitCount] = {};      // 0 = empty slot
    std::int32_t startHp[UnitCount] = {};
    std::int32_t maxHp[UnitCount] = {};
    std::int16_t eventSideFlags[2] = {};  // event battles: OR of the units' flag words
    std::int32_t hp[UnitCount] = {};
    std::int32_t down[UnitCount] = {};  // 1 fallen, or no usable unit in the slot
    std::int16_t firstSide = 0;
    std::int16_t usesLeft[UnitCount] = {};

    // Modifier state: buffers 1..3 per unit (index buffer - 1); 1 and 3 are replaced when
    // written, 2 is added to.
    StatModifiers modifierBuffers[3][UnitCount];
    StatModifiers fieldModifiers;
    std::int16_t halveDamage = 0;
    std::int32_t noCounter = 0;
    std::int32_t noPhaseSix = 0;
    std::int16_t anotherRound = 0;

    // Queue state. The count is 32 bits wide so that it can address the whole queue.
    std::int32_t actionCount = 0;
    std::int16_t decided = 0;  // 1 once a side has been wiped out
    std::int16_t openingSide = 0;
    std::int16_t defenderSide = 1;
    // 1 when the queue ran full and the battle was cut short before its closing action.
    std::int16_t queueFull = 0;
    // Exchanges run so far, and 1 once the limit stopped the battle.
    std::int32_t exchangeCount = 0;
    std::int16_t timedOut = 0;
    BattleAction actions[ActionCapacity];

  private:
    // Clears the whole rule state before a set-up.
    void ResetRuleState();
    void FillMapUses(std::int16_t u, std::int16_t c, std::int16_t group);
    const EventBattleRecord* PendingEventRecord() const;
    // The character that fills the role of (side, slot): the slot-1 character on a boss side.
    std::int16_t RoleCharacter(std::int16_t side, std::int16_t slot) const;
    // The slot of a side's supporter: slot 1 on a boss side, else 2.
    std::int16_t SupporterSlot(std::int16_t side) const;
    // The support skill of the unit in (side, slot), -1 for an empty slot.
    std::int16_t SupportSkillOf(std::int16_t side, std::int16_t slot) const;
    std::int16_t SupportKindOf(std::int16_t side, std::int16_t slot) const;
    // Whether the side's supporter could still act in an exchange phase.
    bool SupporterActsUsefully(std::int16_t side) const;
    // Whether no further exchange may run: a side is wiped out or the queue is full.
    bool Stopped() const { return decided != 0 || queueFull != 0 || timedOut != 0; }
    // The next free action, or null when only the closing action's room is left.
    BattleAction* NextFreeAction();

    GameState& game_;
};
