/*
 * Works out what a skill does to the battle's state and records it in a BattleAction for the
 * playback to show. ResolveSkillOnTargets handles skills aimed at units: it applies modifiers
 * first, then computes an amount, takes it from hp, marks falls, charges recoil and changes uses.
 * ResolveFieldSkill handles skills without such a target and hands restoring and reviving on to
 * helpers. Amounts are positive for damage and negative for heals in the first path, while
 * ReviveOrHeal records a positive one. Stats come from the character records plus the modifier
 * buffers, whereas the running hit points are kept in hp.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/BattleRules.h"
#include "battle/BattleUnits.h"
#include "game/GameState.h"

namespace {

using battle::Other;
using battle::Unit;
using battle::ValidSide;
using battle::ValidSlot;

// Float to integer by truncation toward zero; values beyond the 32-bit range (only broken
// records produce them) saturate instead of being undefined.
std::int32_t Trunc(double v) {
    // NaN fails both range tests below, and converting it to an integer is undefined, so it is
    // caught first.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}
// Callers do their sums in 64 bits and narrow the result here, so an extreme amount cannot wrap
// round and turn damage into healing.
std::int32_t Clamp32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// The skills whose amount is a share of the caster's own hit points, paid as recoil.
bool IsSacrificeSkill(std::int16_t s) {
    return s == 191 || s == 752 || s == 1136 || s == 1184;
}
// The skills that replace the field modifiers instead of adding to them.
bool ReplacesFieldModifiers(std::int16_t s) {
    return s == 190 || s == 751 || s == 1135 || s == 1183;
}
// The skills that halve every amount from then on.
bool HalvesDamage(std::int16_t s) {
    return s == 192 || s == 753 || s == 1137 || s == 1185;
}
constexpr std::int16_t RestoreUsesSkill = 376;
constexpr std::int16_t NoCounterSkill = 384;

using enum BattleAction::Motion;

}  // namespace

// ---- modifiers ----

void BattleRules::ApplyModifiers(std::int16_t side, std::int16_t slot, std::int16_t buffer,
                                 const StatModifiers& vector) {
    if (!ValidSide(side) || !ValidSlot(slot)) return;
    StatModifiers* unit = nullptr;
    // Buffers are numbered from 1. Buffers 1 and 3 hold the latest vector alone, while buffer 2
    // adds up. With any other number the pointer stays null and neither branch below uses it.
    if (buffer >= 1 && buffer <= 3) unit = &modifierBuffers[buffer - 1][Unit(side, slot)];
    if (buffer == 1 || buffer == 3)
        *unit = vector;
    else if (buffer == 2)
        unit->Add(vector);
}

void BattleRules::ClearModifiers(std::int16_t side, std::int16_t slot, std::int16_t buffer) {
    if (!ValidSide(side) || !ValidSlot(slot) || buffer < 1 || buffer > 3) return;
    modifierBuffers[buffer - 1][Unit(side, slot)].Clear();
}

void BattleRules::ApplyFieldModifiers(std::int16_t buffer, const StatModifiers& vector) {
    // The field has a single vector that adds up, and other buffer numbers are ignored.
    if (buffer == 2) fieldModifiers.Add(vector);
}

StatModifiers BattleRules::UnitModifiers(std::int16_t side, std::int16_t slot) const {
    StatModifiers sum;
    if (!ValidSide(side) || !ValidSlot(slot)) return sum;
    // The three buffers count together: 10 in one and -4 in another give 6.
    for (const auto& buffer : modifierBuffers) sum.Add(buffer[Unit(side, slot)]);
    return sum;
}

std::int32_t BattleRules::EffectiveStat(std::int16_t side, std::int16_t slot,
                                        std::int16_t stat) const {
    if (!ValidSide(side) || !ValidSlot(slot)) return 0;
    const ::CharacterRecord* r = game_.CharacterRecord(unitCharacter[Unit(side, slot)]);
    if (!r) return 0;
    const StatModifiers v = UnitModifiers(side, slot);
    // Stats 1 to 3 are percentages raised by modifier words 4 to 6. The others come straight from
    // the record. Stat 6 is therefore the record's hit points, which do not follow the losses this
    // code takes from hp.
    switch (stat) {
        case 1:
            return r->percentages[0] + v[4];
        case 2:
            return r->percentages[1] + v[5];
        case 3:
            return r->percentages[2] + v[6];
        case 4:
            return r->maxHp;
        case 5:
            return r->type;
        case 6:
            return r->hp;
        default:
            return 0;
    }
}

std::int32_t BattleRules::FieldModifier(std::int16_t k) const {
    // The field counts for words 0 to 5; word 6 gets nothing from it.
    if (k < 0 || k > 5) return 0;
    return locationModifiers[k] + fieldModifiers[k];
}

float BattleRules::ModifierPercent(std::int16_t side, std::int16_t slot, std::int16_t index) const {
    // Index 1 means no bonus; anything outside 2..7 (broken data) counts as none too.
    if (index < 2 || index > 7) return 0.0f;
    const StatModifiers v = UnitModifiers(side, slot);
    // Indexes 2 to 7 map to words 0 to 5. A unit's 20 and the field's 10 give 0.3.
    return static_cast<float>(v[index - 2] + FieldModifier(static_cast<std::int16_t>(index - 2))) *
           0.01f;
}

StatModifiers BattleRules::SkillModifiers(std::int16_t skill) const {
    StatModifiers v;
    const SkillRecord& record = Skill(skill);
    for (int i = 0; i < SkillRecord::ModifierCount; ++i) v[i] = record.modifiers[i];
    return v;
}

// ---- skill resolution ----

void BattleRules::ResolveSkillOnTargets(std::int16_t s, std::int16_t a, std::int16_t i,
                                        std::int16_t t, std::int16_t j, BattleAction& action) {
    // The target slot j is not tested here, because 3 means the whole side. Single slots are
    // tested inside the loop.
    if (!ValidSide(a) || !ValidSlot(i) || !ValidSide(t)) return;
    const std::int16_t ca = unitCharacter[Unit(a, i)];
    const std::int16_t kind = Skill(s).kind;
    const float power = static_cast<float>(Skill(s).power);
    const bool fixed = Skill(s).IsFixedAmount();
    const bool plain = Skill(s).IsPlain();
    const std::int16_t bonusIndex = Skill(s).bonusIndex;
    const std::int16_t hitCount = Skill(s).hitCount;
    // Field words 4 and 5 strengthen the defending side alone, the first when it attacks and the
    // second when it counters.
    const float bonusAttack = static_cast<float>(FieldModifier(4)) / 100.0f;
    const float bonusGuard = static_cast<float>(FieldModifier(5)) / 100.0f;
    const StatModifiers vector = SkillModifiers(s);
    action.power = static_cast<std::int16_t>(Trunc(power));

    const std::int16_t first = j == 3 ? 0 : j;
    const std::int16_t last = j == 3 ? 2 : j;
    for (std::int16_t m = first; m <= last; ++m) {
        // For a whole side the action's entries follow the slots. A single target uses entry 0
        // whatever its slot.
        const int k = j == 3 ? m : 0;
        if (!ValidSlot(m)) continue;  // no target was found
        const int tm = Unit(t, m);
        const std::int16_t ct = unitCharacter[tm];
        // An empty or fallen slot is passed over completely, including the change of uses at the
        // end of the loop.
        if (ct == 0 || down[tm] != 0) continue;
        std::int32_t total = 0;

        // This comes before the amount is computed, so a skill that lowers the target's stats
        // already profits from that in its own damage.
        if (vector.Any()) {
            ApplyModifiers(t, m, Skill(s).modifierBuffer, vector);
            action.modifiers = vector;
        }
        // Without power the skill touches no hit points, but its modifiers and its change of uses
        // still count.
        if (power == 0.0f) {
            action.motion = MotionOther;
            action.targetMotion[k] = MotionTouched;
            action.amount[k] = 0;
            action.hitCount = hitCount;
        } else {
            const float tMax = static_cast<float>(EffectiveStat(t, m, 4));
            const float tHp = static_cast<float>(EffectiveStat(t, m, 6));
            // A fixed power is a number of hit points. Otherwise it is a percentage, of the
            // maximum on the own side and of the record's current hit points on the other: power
            // 30 against 2000 gives 600.
            const float base =
                fixed ? power : (a == t ? tMax * power / 100.0f : tHp * power / 100.0f);
            // A stat of 250 gives a factor of 2.5, and anything above 600 counts as 6.
            const float atk = std::min(static_cast<float>(EffectiveStat(a, i, 1)) / 100.0f, 6.0f);
            const float pct = ModifierPercent(a, i, bonusIndex);
            std::int32_t amount = 0;
            float recoilRate = 0.0f;   // a counter's share of the attack's total
            float recoilValue = 0.0f;  // hit points a sacrifice skill costs its caster
            bool heal = false;         // an own-side skill that restores hit points

            if (kind == 1) {
                action.motion = MotionPhysical;
                const float d = a == defenderSide ? 1.0f : 0.0f;
                std::int32_t raw = Trunc(base * atk * (1.0f + bonusAttack * d));
                // The attack has two parts. With raw 100 and a bonus of 0.2, extra is 120 and the
                // attack comes to 220. A plain skill has raw alone.
                float extra = plain ? 0.0f : static_cast<float>(raw) * (1.0f + pct);
                std::int32_t counter = 0;
                std::int32_t counterExtra = 0;
                // Slot 1 is the one that counters, if it can still act and counters have not been
                // switched off. Its use is spent here, before the strength of the counter is
                // known.
                if (m == 1 && CanUnitAct(t, 1) && noCounter == 0) {
                    SpendUse(t, 1);
                    const std::int16_t dp = SkillPosition(ct, 1);
                    const std::int16_t g = SkillIdAt(ct, dp);
                    const float gPower = static_cast<float>(Skill(g).power);
                    // A counter's percentage is taken from the defender's maximum hit points, so
                    // it does not weaken as the defender is hurt.
                    const float dBase = Skill(g).IsFixedAmount() ? gPower : tMax * gPower / 100.0f;
                    const float e = t == defenderSide ? 1.0f : 0.0f;
                    counter = Trunc(dBase * (static_cast<float>(EffectiveStat(t, m, 2)) / 100.0f) *
                                    (1.0f + bonusGuard * e));
                    if (!plain)
                        counterExtra = Trunc(static_cast<float>(counter) *
                                             (static_cast<float>(EffectiveStat(t, m, 3)) / 100.0f) *
                                             (1.0f + ModifierPercent(t, m, Skill(g).bonusIndex)));
                    action.targetMotion[k] = MotionCounter;
                    action.guardPosition = dp;
                    action.guardSkill = g;
                    recoilRate = static_cast<float>(Skill(g).recoilPercent) / 100.0f;
                } else {
                    action.targetMotion[k] = MotionHitPhysical;
                }
                // Taken before the counter is subtracted, because recoil is a share of the full
                // attack and not of what gets through.
                total = Trunc(static_cast<float>(raw) + extra);
                // Each part is reduced on its own and stops at zero, so a surplus is not carried
                // over. Raw 100 against a counter of 150 leaves 0, extra 120 against 50 leaves 70,
                // and the damage is 70.
                raw = Clamp32(std::max<std::int64_t>(std::int64_t{raw} - counter, 0));
                extra = std::max(extra - static_cast<float>(counterExtra), 0.0f);
                amount = Trunc(static_cast<float>(raw) + extra);
                if (game_.CharacterClassLine(ct) == 3) amount /= 2;
                if (amount < 0) amount = 0;
            } else {
                action.motion = MotionOther;
                // A sacrifice skill is kept out of this even on its own side, so its amount stays
                // damage.
                heal = a == t && !IsSacrificeSkill(s);
                if (a == t) {
                    // A heal is a negative amount, so subtracting it below raises the hit points.
                    amount = Trunc(-base);
                    action.targetMotion[k] = MotionTouched;
                } else {
                    // The target's resistance divides the damage. The lower limit of 0.5 keeps the
                    // divisor away from zero and the gain from low resistance to a factor of two.
                    float rs = static_cast<float>(EffectiveStat(t, m, 3)) / 100.0f;
                    if (plain) rs /= 2.0f;
                    if (rs < 0.5f) rs = 0.5f;
                    float val = 0.0f;
                    // The attack factor enters twice. With base 600, attack 2 and resistance 1, a
                    // skill that is not plain gives 600 * 2 * 2 / 2 = 1200, then scaled by the
                    // attacker's bonus less the target's. A plain one has its resistance halved
                    // above and gives 2400, with no bonus.
                    if (plain)
                        val = static_cast<float>(Trunc(base * atk * (atk / rs))) / 2.0f;
                    else
                        val = static_cast<float>(Trunc(base * atk * (atk / rs) / 2.0f)) *
                              ((pct - ModifierPercent(t, m, bonusIndex)) + 1.0f);
                    action.targetMotion[k] = MotionHitOther;
                    amount = Trunc(val);
                }
                if (IsSacrificeSkill(s)) {
                    // With power 50 and 1000 hit points on the caster's record, the cost is 500
                    // and the target loses 250. This replaces the amount worked out above.
                    const float val = static_cast<float>(EffectiveStat(a, i, 6)) * power / 100.0f;
                    amount = Trunc(val / 2.0f);
                    recoilValue = val;
                }
                if (!heal && amount < 0) amount = 0;
            }

            // Heals are halved too; the division rounds toward zero, so -301 becomes -150.
            if (halveDamage == 1) amount /= 2;
            // An event battle's fixed amount replaces damage; a heal keeps its own amount.
            if (eventBattle == 1 && !heal) amount = eventDamage[Unit(a, kind == 1 ? 0 : 2)];
            // With a floor, a hit leaves the target at the floor at least.
            const std::int32_t floor = game_.BattleHpFloor();
            // With 500 hit points and a floor of 100, a hit of 450 is cut to 400. A target already
            // at or below the floor loses nothing.
            if (floor != 0 && amount > 0 && std::int64_t{hp[tm]} - amount < floor)
                amount = Clamp32(std::max<std::int64_t>(std::int64_t{hp[tm]} - floor, 0));
            // Comes after the floor and the event amount, so it overrides both. The target test is
            // last and wins if both units are character 6. Clearing total also removes recoil from
            // a counter.
            if (game_.IsCharacter6Class64()) {
                if (ca == 6) {
                    amount = hp[tm];
                    total = 0;
                }
                if (ct == 6) amount = 0;
            }
            // An amount equal to the hit points is enough for a fall.
            if (hp[tm] <= amount) {
                down[tm] = 1;
                action.fellHere[tm] = 1;
                if (ca < 23) {
                    game_.AddCharacterPoints(ca, 1);
                    game_.AddCharacterCondition(ca, -1);
                }
                hp[tm] = 0;
            } else {
                hp[tm] = Clamp32(std::int64_t{hp[tm]} - amount);
            }
            // A heal can lift the hit points above the maximum, so they are cut back here. The
            // action still records the full amount, as it does for damage beyond what the target
            // had left.
            hp[tm] = std::min(hp[tm], maxHp[tm]);
            action.amount[k] = amount;
            action.hitCount = hitCount;

            // Recoil on the attacker; it never makes the attacker fall.
            const float r = kind == 1 ? recoilRate : recoilValue;
            if (r > 0.0f) {
                // A sacrifice's cost is already in hit points, while a counter's recoil is a share
                // of the attack's total.
                float value = IsSacrificeSkill(s) && kind != 1 ? r : static_cast<float>(total) * r;
                const int ai = Unit(a, i);
                // With 300 hit points and a recoil of 450, the value becomes 299 and the attacker
                // keeps 1. The action then records 299, what was really paid.
                if (static_cast<float>(hp[ai]) <= value) value = static_cast<float>(hp[ai] - 1);
                // A skill on three targets can meet several counters: the action records the
                // recoil of the whole exchange.
                action.recoil = Clamp32(std::int64_t{action.recoil} + Trunc(value));
                hp[ai] = std::max(Trunc(static_cast<double>(hp[ai]) - value), std::min(hp[ai], 1));
            }
        }

        const std::int16_t uc = Skill(s).useChange;
        if (uc != 0) {
            // A caster that targets itself has its uses changed on a boss side alone, and there in
            // slots 0 and 1. Other targets go through the per unit rule.
            if (m == i && t == a) {
                if (IsBossSide(t)) ChangeSideUses(t, uc);
            } else {
                ChangeUnitUses(t, m, uc);
            }
        }
    }
}

void BattleRules::ChangeUnitUses(std::int16_t side, std::int16_t slot, std::int16_t d) {
    if (eventBattle || !ValidSide(side) || !ValidSlot(slot) || down[Unit(side, slot)] != 0) return;
    auto change = [&](int u) {
        // With 2 uses left and a limit of 3, a change of +2 gives 3. A negative limit counts as 0,
        // which keeps the clamp's bounds in order.
        usesLeft[u] = static_cast<std::int16_t>(
            std::clamp<int>(usesLeft[u] + d, 0, std::max<int>(useLimit[u], 0)));
    };
    // A boss side's three slots belong to one boss, so a change to any of them reaches all three.
    if (IsBossSide(side)) {
        for (std::int16_t k = 0; k < 3; ++k) change(Unit(side, k));
    } else {
        change(Unit(side, slot));
    }
}

void BattleRules::ChangeSideUses(std::int16_t side, std::int16_t d) {
    if (eventBattle || !ValidSide(side)) return;
    // Slot 2 is left out here, unlike in ChangeUnitUses.
    for (std::int16_t k = 0; k < 2; ++k) {
        const int u = Unit(side, k);
        usesLeft[u] = static_cast<std::int16_t>(
            std::clamp<int>(usesLeft[u] + d, 0, std::max<int>(useLimit[u], 0)));
    }
}

std::int16_t BattleRules::ResolveFieldSkill(std::int16_t s, std::int16_t side,
                                            BattleAction& action) {
    const StatModifiers vector = SkillModifiers(s);
    const bool hasModifiers = vector.Any();
    if (hasModifiers) {
        ApplyFieldModifiers(2, vector);
        action.modifiers = vector;
    }
    // Must follow the adding above, so that the field ends up with this vector alone and not with
    // its sum with the old one.
    if (ReplacesFieldModifiers(s)) fieldModifiers = vector;
    if (HalvesDamage(s)) halveDamage = 1;
    const std::int16_t targetKind = Skill(s).targetKind;
    if (targetKind == 12) {
        if (s == RestoreUsesSkill) RestoreUses(side);
        if (s == NoCounterSkill) SetNoCounter();
    } else if (targetKind == 15) {
        ReviveOrHeal(side, action);
    } else if (targetKind == 16) {
        SetNoPhaseSix();
    }
    action.motion = MotionOther;
    action.targetMotion[0] = MotionTouched;
    action.hitCount = Skill(s).hitCount;
    // Tells the caller whether the skill carried modifiers; a revival or a restoring of uses alone
    // gives 0.
    return hasModifiers ? 1 : 0;
}

void BattleRules::RestoreUses(std::int16_t c) {
    if (!ValidSide(c)) return;
    for (int u = 0; u < UnitCount; ++u) {
        const std::int16_t side = static_cast<std::int16_t>(u / 3);
        const std::int16_t slot = static_cast<std::int16_t>(u % 3);
        const std::int16_t ch = unitCharacter[u];
        // An empty slot is marked as fallen, so the tests on down pass over it.
        if (ch == 0) {
            down[u] = 1;
            continue;
        }
        // An event battle's uses are not the records' own: the records stay as they are.
        if (eventBattle) continue;
        // A boss is one character with three skills, so each of its skills is written back from
        // the slot of the same number.
        if (game_.IsBoss(ch)) {
            for (std::int16_t g = 0; g < 3; ++g) {
                if (side == c && g == 2) break;
                game_.SetSelectedSkillUses(ch, g, recordUses[Unit(side, g)]);
            }
        } else if (!(side == c && slot == 2)) {
            game_.SetSelectedSkillUses(ch, slot, recordUses[u]);
        }
    }
    // The battle's own counts follow the same exception as the records: slot 2 of side c keeps
    // what it has left.
    for (int u = 0; u < UnitCount; ++u)
        if (u / 3 != c || u % 3 != 2) usesLeft[u] = initialUses[u];
    anotherRound = 1;
}

void BattleRules::ReviveOrHeal(std::int16_t side, BattleAction& action) {
    if (!ValidSide(side)) return;
    // Slot 1 is looked at first, both for a revival and when two units tie for the lowest hit
    // points, since the comparison below is strict.
    constexpr std::int16_t Order[3] = {1, 0, 2};
    // On a boss side the boss is the side's only unit: the slots beside it, fallen from the
    // start, are not brought back.
    const int looked = IsBossSide(side) ? 1 : 3;
    std::int16_t chosen = -1;
    for (int n = 0; n < looked; ++n) {
        const std::int16_t slot = Order[n];
        const int u = Unit(side, slot);
        if (unitCharacter[u] != 0 && down[u] != 0) {
            down[u] = 0;
            chosen = slot;
            break;
        }
    }
    // With nobody to bring back, the standing unit with the fewest hit points is healed.
    if (chosen == -1) {
        std::int32_t lowest = 1000000;
        for (int n = 0; n < looked; ++n) {
            const std::int16_t slot = Order[n];
            const int u = Unit(side, slot);
            if (unitCharacter[u] != 0 && down[u] == 0 && hp[u] < lowest) {
                lowest = hp[u];
                chosen = slot;
            }
        }
    }
    action.targetSide = side;
    action.targetSlot = chosen;
    if (chosen == -1) return;  // nobody on the side to heal
    const int u = Unit(side, chosen);
    // Half of the record's maximum is added to what the unit has, for a revival and a heal alike.
    const double half = EffectiveStat(side, chosen, 4) * 0.5;
    hp[u] = Trunc(hp[u] + half);
    std::int32_t heal = Trunc(half);
    // With 800 of 1000 hit points and a half of 500, the sum is 1300. The 300 too many come off
    // the heal, and 200 is recorded.
    if (hp[u] > maxHp[u]) {
        heal = Clamp32(std::int64_t{heal} - (std::int64_t{hp[u]} - maxHp[u]));
        hp[u] = maxHp[u];
    }
    // The presentation skips units that were down at the start, so the mark has to go for the
    // revived unit's change to be shown.
    action.fellAtStart[u] = 0;
    action.amount[0] = heal;
    down[u] = 0;
}
