/*
 * Fills the rule state a battle starts from and answers the questions about units, skills and
 * targets that the battle rules ask of it. Set-up clears everything, then reads either a pending
 * event record or the battle request into arrays indexed by side * 3 + slot. The later queries
 * read those arrays, so they give meaningful answers only after set-up. In a map battle, skill
 * choices and remaining uses also come from the game state, and spent uses are written back there;
 * an event battle takes both from its record and writes nothing back. A boss side is the recurring
 * special case: its slot-1 unit stands for all three roles, while uses are still counted per role.
 */
#include "battle/BattleRules.h"

#include <algorithm>

#include "battle/BattleUnits.h"
#include "game/GameState.h"
#include "game/RecordTypes.h"

namespace {

using battle::Other;
using battle::Unit;
using battle::ValidSide;
using battle::ValidSlot;

constexpr std::int16_t HighestCharacter = 4091;
constexpr std::int16_t EventMaxHp = 100;  // event units' hit points are out of 100

// A character number from the data; anything outside the character table is an empty slot.
std::int16_t CheckedCharacter(std::int16_t c) {
    // 4091 is kept; 0, -5 and 4092 all become 0, the value the rest of the rules test for an empty
    // slot.
    return c > 0 && c <= HighestCharacter ? c : 0;
}
// The side that moves first as stored; a value other than 1 is the player's side.
std::int16_t CheckedSide(std::int16_t v) {
    return v == 1 ? 1 : 0;
}

}  // namespace

// ---- set-up ----

void BattleRules::ResetRuleState() {
    // Must run before any set-up writes, because it also clears the event flag and the side flags
    // that boss detection reads. The queued actions stay in memory; only their count returns to 0.
    eventBattle = 0;
    stage = 0;
    for (int u = 0; u < UnitCount; ++u) {
        locationModifiers[u] = useLimit[u] = initialUses[u] = recordUses[u] = eventDamage[u] = 0;
        unitCharacter[u] = usesLeft[u] = 0;
        startHp[u] = maxHp[u] = hp[u] = 0;
        // Units start as down, so a slot that set-up never reaches counts as fallen.
        down[u] = 1;
        for (auto& buffer : modifierBuffers) buffer[u].Clear();
    }
    eventSideFlags[0] = eventSideFlags[1] = 0;
    firstSide = 0;
    fieldModifiers.Clear();
    halveDamage = 0;
    noCounter = noPhaseSix = 0;
    anotherRound = 0;
    actionCount = 0;
    decided = 0;
    openingSide = 0;
    defenderSide = 1;
    queueFull = 0;
    exchangeCount = 0;
    timedOut = 0;
}

// Depends on the flag in the rule state, not on the game's own event state, so it gives null until
// SetupEventBattle has set eventBattle.
const EventBattleRecord* BattleRules::PendingEventRecord() const {
    if (!eventBattle) return nullptr;
    return game_.GetEventBattleRecord(game_.EventBattleNumber());
}

void BattleRules::SetupUnits() {
    // An event battle numbered -1 is set up from the battle request like a map battle.
    if (game_.IsEventBattle() && game_.EventBattleNumber() != -1)
        SetupEventBattle();
    else
        SetupMapBattle();
}

void BattleRules::SetupEventBattle() {
    ResetRuleState();
    // Has to be set before the record is fetched, since PendingEventRecord returns null without
    // it.
    eventBattle = 1;
    const EventBattleRecord* r = PendingEventRecord();
    if (!r) {
        // A number that names no record: both sides stay empty, so the battle ends at once.
        decided = 1;
        return;
    }
    // The head's first word names the side that moves first.
    firstSide = CheckedSide(r->bgm);
    // All six units are read before the sides are filled, because IsBossSide needs the combined
    // flags of the whole side. The flags are ORed and compared with exactly 1, so one unit with
    // another bit set makes the side an ordinary one.
    for (int u = 0; u < UnitCount; ++u) {
        unitCharacter[u] = CheckedCharacter(r->units[u].character);
        eventSideFlags[u / 3] =
            static_cast<std::int16_t>(eventSideFlags[u / 3] | r->units[u].flags);
    }
    for (std::int16_t side = 0; side < 2; ++side) {
        const bool boss = IsBossSide(side) != 0;
        for (std::int16_t slot = 0; slot < 3; ++slot) {
            const int u = Unit(side, slot);
            const EventBattleUnit& unit = r->units[u];
            if (boss) {
                // The pass for slot 1 fills the uses and damage of all three roles, each from the
                // record unit in that role's slot. Slots 0 and 2 are marked down but keep their
                // uses, which CanUnitAct reads per role.
                if (slot == 1) {
                    for (std::int16_t k = 0; k < 3; ++k) {
                        const EventBattleUnit& source = r->units[Unit(side, k)];
                        const int v = Unit(side, k);
                        usesLeft[v] = initialUses[v] = recordUses[v] = source.values[1];
                        eventDamage[v] = source.values[0];
                    }
                    down[u] = 0;
                } else {
                    down[u] = 1;
                }
            } else if (unitCharacter[u] == 0) {
                down[u] = 1;
                usesLeft[u] = recordUses[u] = 0;
            } else {
                down[u] = 0;
                // useLimit is not filled for event battles and stays at the 0 from the reset.
                usesLeft[u] = initialUses[u] = recordUses[u] = unit.values[1];
                eventDamage[u] = unit.values[0];
            }
            startHp[u] = hp[u] = unit.hp;
            maxHp[u] = EventMaxHp;
        }
    }
    // A negative value is the stage number itself with its sign turned, so -12 gives stage 12 and
    // leaves the location modifiers at 0. Otherwise the value is a node number, and the node
    // supplies both the stage and the modifiers.
    if (r->stage < 0) {
        stage = static_cast<std::int16_t>(-r->stage);
    } else {
        const MapNode* node = game_.Tables().Node(r->stage);
        stage = node ? node->words[22] : 0;
        std::int32_t values[6] = {};
        game_.NodeBattleModifiers(r->stage, values);
        for (int k = 0; k < 6; ++k) locationModifiers[k] = static_cast<std::int16_t>(values[k]);
    }
}

// Sets the uses of role u from character c's skill in the given group. On a boss side u and c
// belong to different slots: c is the slot-1 character for all three roles.
void BattleRules::FillMapUses(std::int16_t u, std::int16_t c, std::int16_t group) {
    const std::int16_t p = SkillPosition(c, group);
    const std::int16_t s = SkillIdAt(c, p);
    const std::int16_t left = RecordUsesLeft(c, group);
    if (left < 1 || !SkillConditionOk(c, s) || !game_.IsSkillAllowed(c, p)) {
        // The unit stands in the battle but cannot act in its role.
        usesLeft[u] = recordUses[u] = useLimit[u] = initialUses[u] = 0;
        return;
    }
    const std::int16_t perBattle = Skill(s).usesPerBattle;
    usesLeft[u] = initialUses[u] = perBattle;
    recordUses[u] = left;
    useLimit[u] = game_.SkillUseLimit(s);
    // The battle allowance is capped by what the record still holds: with 3 per battle and 2 left,
    // the unit starts with 2. recordUses keeps the uncapped amount.
    if (left < perBattle) usesLeft[u] = initialUses[u] = left;
}

void BattleRules::SetupMapBattle() {
    ResetRuleState();
    BattleRequest& q = *game_.GetBattleRequest();
    firstSide = CheckedSide(q.enemyAttacks);
    for (std::int16_t slot = 0; slot < 3; ++slot) {
        // Both sides' characters must be in place before the next loop, because in a map battle
        // IsBossSide looks at the character in slot 1.
        unitCharacter[slot] =
            CheckedCharacter(game_.CharacterInPlay(game_.SquadMember(q.playerSquad, slot)));
        unitCharacter[3 + slot] =
            CheckedCharacter(game_.CharacterInPlay(game_.SquadMember(q.enemySquad, slot)));
    }
    for (std::int16_t side = 0; side < 2; ++side) {
        const bool boss = IsBossSide(side) != 0;
        for (std::int16_t slot = 0; slot < 3; ++slot) {
            const std::int16_t u = static_cast<std::int16_t>(Unit(side, slot));
            const std::int16_t c = unitCharacter[u];
            if (boss) {
                if (slot == 1) {
                    down[u] = 0;
                    for (std::int16_t k = 0; k < 3; ++k)
                        FillMapUses(static_cast<std::int16_t>(Unit(side, k)), c, k);
                } else {
                    down[u] = 1;
                }
            } else if (c == 0) {
                down[u] = 1;
                usesLeft[u] = recordUses[u] = useLimit[u] = initialUses[u] = 0;
            } else {
                down[u] = 0;
                FillMapUses(u, c, slot);
            }
            // An empty slot keeps 0 hit points: no rule reads them.
            if (const ::CharacterRecord* record = c != 0 ? CharacterRecordOf(c) : nullptr) {
                startHp[u] = hp[u] = record->hp;
                maxHp[u] = record->maxHp;
            }
        }
    }
    stage = q.stage;
    // The battle is fought at the defender's node.
    std::int32_t values[6] = {};
    // With firstSide 0 the player attacks, so the enemy's node applies; otherwise the player's
    // does.
    game_.NodeBattleModifiers(firstSide == 0 ? q.enemyNode : q.playerNode, values);
    for (int k = 0; k < 6; ++k) locationModifiers[k] = static_cast<std::int16_t>(values[k]);
}

// ---- units and skills ----

std::int16_t BattleRules::UnitCharacter(std::int16_t side, std::int16_t slot) const {
    return ValidSide(side) && ValidSlot(slot) ? unitCharacter[Unit(side, slot)] : 0;
}

std::int32_t BattleRules::IsUnitDown(std::int16_t side, std::int16_t slot) const {
    return ValidSide(side) && ValidSlot(slot) ? down[Unit(side, slot)] : 1;
}

::CharacterRecord* BattleRules::CharacterRecordOf(std::int16_t c) {
    return game_.CharacterRecord(c);
}

const SkillRecord& BattleRules::Skill(std::int16_t skill) const {
    return game_.Tables().Skill(skill);
}

// Works in two steps: find an index inside the group, then shift it by the group's start. Index 4
// in group 2 becomes 2 * SkillGroupPositions + 4.
std::int16_t BattleRules::SkillPosition(std::int16_t c, std::int16_t group) const {
    if (!ValidSlot(group)) return -1;
    std::int16_t index = -1;
    if (eventBattle) {
        const EventBattleRecord* r = PendingEventRecord();
        if (!r) return -1;
        int u = 0;
        while (u < UnitCount && r->units[u].character != c) ++u;
        if (u == UnitCount) return -1;
        // A boss takes its three skills from its side's units before it, itself and after it.
        if (r->units[u].flags == 1) u += group - 1;
        // The boss shift can leave the array: a flagged unit 0 asked for group 0 gives -1. A
        // flagged unit 4 reads units 3, 4 and 5 for groups 0, 1 and 2.
        if (u < 0 || u >= UnitCount) return -1;
        index = r->units[u].attackSkill;
    } else {
        const ::CharacterRecord* r = game_.CharacterRecord(c);
        if (!r) return -1;
        // Each group has three slots, of which one is selected: group 2 with selection 1 reads
        // slots[7].
        const std::int16_t k = r->selectedSlot[group];
        if (!ValidSlot(k)) return -1;
        index = r->slots[group * 3 + k];
    }
    // An index outside the group's positions (an empty slot, or broken data) names no skill.
    if (index < 0 || index >= SkillGroupPositions) return -1;
    return static_cast<std::int16_t>(index + SkillGroupPositions * group);
}

std::int16_t BattleRules::SkillIdAt(std::int16_t c, std::int16_t position) const {
    if (position < 0) return -1;
    return game_.CharacterSkillAt(c, position);
}

// Each restricted phase accepts two kinds that lie 6 apart; phase 5 takes any skill, and phases
// outside 2 to 7 take none.
std::int16_t BattleRules::SkillFitsPhase(std::int16_t phase, std::int16_t skill) const {
    const std::int16_t kind = Skill(skill).kind;
    switch (phase) {
        case 2:
            return kind == 7 || kind == 13;
        case 3:
            return kind == 5 || kind == 11;
        case 4:
            return kind == 6 || kind == 12;
        case 5:
            return 1;
        case 6:
            return kind == 3 || kind == 9;
        case 7:
            return kind == 8 || kind == 14;
        default:
            return 0;
    }
}

// An event battle decides by the side's combined flags alone; a map battle by the squad or the
// definition of the slot-1 character.
std::int16_t BattleRules::IsBossSide(std::int16_t side) const {
    if (!ValidSide(side)) return 0;
    if (eventBattle) return eventSideFlags[side] == 1 ? 1 : 0;
    const std::int16_t c = unitCharacter[Unit(side, 1)];
    const std::int16_t squad = game_.SquadOfCharacter(c);
    if (squad == 4 || squad == 5) return 1;
    const CharacterDefinition* d = game_.Tables().Definition(c);
    return d && d->boss == 1 ? 1 : 0;
}

// Does not check its arguments, so side and slot must be validated first, as SpendUse does.
std::int16_t BattleRules::RoleCharacter(std::int16_t side, std::int16_t slot) const {
    return unitCharacter[Unit(side, IsBossSide(side) ? 1 : slot)];
}

std::int16_t BattleRules::CanUnitAct(std::int16_t side, std::int16_t slot) const {
    if (!ValidSide(side) || !ValidSlot(slot)) return 0;
    // Whether the unit stands is asked of the one filling the role, but uses are asked of the role
    // itself: for slot 2 of boss side 1 that is down[4] and usesLeft[5].
    const std::int16_t filler = IsBossSide(side) ? 1 : slot;
    return down[Unit(side, filler)] == 0 && usesLeft[Unit(side, slot)] > 0 ? 1 : 0;
}

// Takes the use without testing that one is left, so CanUnitAct should hold beforehand. In a map
// battle the character's record is lowered as well.
void BattleRules::SpendUse(std::int16_t side, std::int16_t slot) {
    if (!ValidSide(side) || !ValidSlot(slot)) return;
    std::int16_t& uses = usesLeft[Unit(side, slot)];
    uses = static_cast<std::int16_t>(uses - 1);
    if (eventBattle) return;
    const std::int16_t c = RoleCharacter(side, slot);
    if (c == 0) return;
    // Use changes can give a unit more uses than its record holds; the record stops at 0.
    const std::int16_t left = game_.SelectedSkillValue(c, slot);
    game_.SetSelectedSkillUses(c, slot, static_cast<std::int16_t>(left > 0 ? left - 1 : 0));
}

std::int16_t BattleRules::SkillConditionOk(std::int16_t c, std::int16_t skill) const {
    if (eventBattle) return 1;
    return game_.SkillUsableAtCondition(c, skill);
}

std::int16_t BattleRules::RecordUsesLeft(std::int16_t c, std::int16_t group) const {
    // Only says that uses exist; the real count of an event unit is in usesLeft.
    if (eventBattle) return 1;
    return game_.SelectedSkillValue(c, group);
}

// ---- targets ----

void BattleRules::ChooseTarget(std::int16_t skill, std::int16_t side, std::int16_t& targetSide,
                               std::int16_t& targetSlot) const {
    // Kinds 1 to 5 aim at the own side and 6 to 10 at the other side, in the same five-step
    // pattern: a chosen unit, slots 0 to 2, then selector 3. Kind 8 gives (8 - 1) % 5 = 2, which
    // ends as slot 1 of the other side.
    const std::int16_t k = Skill(skill).targetKind;
    targetSide = k < 6 ? side : static_cast<std::int16_t>(1 - side);
    if (k < 1 || k > 16 || !ValidSide(targetSide)) {
        // Target kinds outside the table hit nothing.
        targetSlot = -1;
        return;
    }
    targetSlot = static_cast<std::int16_t>((k - 1) % 5);
    if (k >= 11) {
        if (k == 13) {
            targetSlot = IsBossSide(targetSide) ? 1 : 2;
        } else {
            targetSide = targetSlot = -1;  // a field skill
        }
        return;
    }
    const int base = Unit(targetSide, 0);
    auto standing = [&](int slot) {
        return unitCharacter[base + slot] != 0 && down[base + slot] == 0;
    };
    if (targetSlot == 0) {
        std::int16_t chosen = -1;
        if (k == 1) {
            // Compares the share of hit points, not the amount: 30 of 100 (0.3) is chosen before
            // 20 of 50 (0.4). On a tie the lower slot stays chosen.
            float lowest = 100.0f;
            for (std::int16_t slot = 0; slot < 3; ++slot) {
                // A unit without maximum hit points has no ratio to compare.
                if (!standing(slot) || maxHp[base + slot] <= 0) continue;
                const float ratio =
                    static_cast<float>(hp[base + slot]) / static_cast<float>(maxHp[base + slot]);
                if (ratio < lowest) {
                    lowest = ratio;
                    chosen = slot;
                }
            }
        } else if (standing(1)) {
            chosen = 1;
        } else {
            // Reached when the other side's slot 1 is not standing. Here the plain amount counts:
            // 40 in slot 0 and 25 in slot 2 choose slot 2, and equal amounts choose slot 0. With
            // nobody standing the result is -1.
            std::int32_t lowest = 1000000;
            for (std::int16_t slot : {1, 0, 2}) {
                if (standing(slot) && hp[base + slot] < lowest) {
                    lowest = hp[base + slot];
                    chosen = slot;
                }
            }
        }
        targetSlot = chosen;
    } else if (targetSlot == 4) {
        targetSlot = 3;
    } else {
        // A fixed target that is down is replaced by the first unit of its side that is not, or by
        // -1 if there is none. On a boss side this leads to slot 1 while that unit stands.
        targetSlot = static_cast<std::int16_t>(targetSlot - 1);
        if (down[base + targetSlot] != 0) {
            targetSlot = -1;
            for (std::int16_t slot = 0; slot < 3 && targetSlot == -1; ++slot)
                if (down[base + slot] == 0) targetSlot = slot;
        }
    }
}

void BattleRules::CheckSideWipedOut() {
    // The sum works because down holds only 0 or 1. Empty slots count as fallen, so a side with no
    // units is wiped out from the start. decided is only ever raised here, not cleared.
    for (int side = 0; side < 2; ++side)
        if (down[side * 3] + down[side * 3 + 1] + down[side * 3 + 2] == 3) decided = 1;
}
