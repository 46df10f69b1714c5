/*
 * Works out a whole battle in advance and records it as a list of actions. BuildActionQueue runs
 * numbered phases for both sides; a unit that may act spends a use, and BuildAction picks the
 * target, resolves the skill and appends the entry at actionCount. NextExchange decides whether
 * the exchange phases repeat and which side leads. Later phases depend on the down flags and uses
 * that earlier ones left, so the order of calls shapes the result.
 */
#include "battle/BattleRules.h"
#include "battle/BattleUnits.h"
#include "game/GameState.h"

namespace {

using battle::Other;
using battle::Unit;
using battle::ValidSide;
using battle::ValidSlot;
using enum BattleAction::Motion;
using enum BattleAction::Mode;

constexpr std::int16_t BannerStopped = 1;
constexpr std::int16_t BannerInterceptFailed = 4;

}  // namespace

void BattleRules::BuildActionQueue() {
    actionCount = 0;
    queueFull = 0;
    // Cleared here and not between rounds, so ExchangeLimit bounds the battle as a whole, however
    // many rounds it takes.
    exchangeCount = 0;
    timedOut = 0;
    openingSide = firstSide;
    defenderSide = Other(firstSide);
    RunPhase(1, openingSide);
    RunPhase(1, defenderSide);
    // If anotherRound has become 1 by the end of the opening side's phase 7, the defender's phase
    // 7 is skipped and both sides go back to phase 2, unless the battle has timed out.
    do {
        anotherRound = 0;
        RunPhase(2, openingSide);
        RunPhase(2, defenderSide);
        std::int16_t a = openingSide;
        do {
            // The second call always goes to the defender side, also when it is attacking.
            RunPhase(3, a);
            RunPhase(3, defenderSide);
            if (!noCounter) {
                RunPhase(4, a);
                RunPhase(4, defenderSide);
            }
            RunPhase(5, a);
            if (!noPhaseSix) RunPhase(6, a);
        } while (!NextExchange(a));
        RunPhase(7, openingSide);
        if (anotherRound == 0) RunPhase(7, defenderSide);
    } while (anotherRound == 1 && timedOut == 0);
    RunPhase(8, openingSide);
}

// Phases 2 to 6 do nothing once Stopped() holds, while 7 and 8 still run. The wipe-out check
// follows skipped phases too, so the next phase sees its result.
void BattleRules::RunPhase(std::int16_t phase, std::int16_t side) {
    switch (phase) {
        case 1:
            AddIntroAction(side);
            break;
        case 2:
        case 3:
        case 4:
        case 6:
            if (!Stopped()) RunSupportPhase(phase, side);
            break;
        case 5:
            if (!Stopped()) RunAttackPhase(side);
            break;
        case 7:
            RunSupportPhase(7, side);
            break;
        case 8:
            AddEndAction();
            break;
        default:
            break;
    }
    CheckSideWipedOut();
}

// Returns the entry at actionCount without claiming it: the caller fills it, then raises
// actionCount. On null the caller drops its action.
BattleAction* BattleRules::NextFreeAction() {
    // The last place is kept for the closing action.
    if (actionCount >= ActionCapacity - 1) {
        queueFull = 1;
        return nullptr;
    }
    return &actions[actionCount];
}

void BattleRules::ResetAction(std::int32_t n) {
    if (n < 0 || n >= ActionCapacity) return;
    actions[n] = BattleAction{};
}

// BuildAction calls this before resolving the skill, so fellAtStart holds the state the action
// began with.
void BattleRules::SnapshotDownFlags(BattleAction& action) const {
    for (int u = 0; u < UnitCount; ++u) {
        action.fellAtStart[u] = down[u] != 0 ? 1 : 0;
        action.fellHere[u] = 0;
    }
}

// Phase 5 takes the skill from group 0, the other phases from group 2. A target side still at -1
// after ChooseTarget sends a resolving mode to ResolveFieldSkill.
void BattleRules::BuildAction(std::int16_t side, std::int16_t slot, std::int16_t phase,
                              std::int16_t mode, std::int16_t banner) {
    if (!ValidSide(side) || !ValidSlot(slot)) return;
    BattleAction* a = NextFreeAction();
    if (!a) return;
    ResetAction(actionCount);
    const std::int16_t group = phase == 5 ? 0 : 2;
    const std::int16_t c = unitCharacter[Unit(side, slot)];
    const std::int16_t p = SkillPosition(c, group);
    const std::int16_t g = SkillIdAt(c, p);
    SnapshotDownFlags(*a);
    std::int16_t t = -1;
    std::int16_t m = -1;
    ChooseTarget(g, side, t, m);
    if (mode == ModeResolved || mode == ModeResolvedAfterIntercept) {
        if (t != -1)
            ResolveSkillOnTargets(g, side, slot, t, m, *a);
        else
            ResolveFieldSkill(g, side, *a);
    } else {
        // Nothing is resolved for an entry that is merely shown. A support that breaks an
        // intercept is queued twice, and its effect comes with the second entry.
        a->motion = MotionOther;
        a->targetMotion[0] = MotionTouched;
        a->amount[0] = 0;
        a->hitCount = Skill(g).hitCount;
    }
    a->side = side;
    a->slot = slot;
    a->skillPosition = p;
    a->skill = g;
    // A revive or heal of the own side has set its target itself.
    if (Skill(g).targetKind != 15) {
        a->targetSide = t;
        a->targetSlot = m;
    }
    a->mode = mode;
    a->phase = phase;
    a->banner = banner;
    ++actionCount;
}

void BattleRules::AddIntroAction(std::int16_t side) {
    BattleAction* a = NextFreeAction();
    if (!a) return;
    ResetAction(actionCount);
    SnapshotDownFlags(*a);
    a->side = side;
    a->slot = 3;
    a->motion = MotionIntro;
    a->mode = ModeIntro;
    a->phase = 1;
    ++actionCount;
}

void BattleRules::AddEndAction() {
    // The closing action always has its place: the others stop one short of the end.
    if (actionCount >= ActionCapacity) return;
    ResetAction(actionCount);
    BattleAction& a = actions[actionCount];
    SnapshotDownFlags(a);
    a.side = a.slot = -1;
    a.motion = 0;
    a.mode = ModeClosing;
    a.phase = 0;
    ++actionCount;
}

void BattleRules::RunAttackPhase(std::int16_t side) {
    if (!ValidSide(side)) return;
    // A boss side attacks from slot 1, which is also its supporter's slot. The 0 passed below
    // selects the attack's uses, not the slot, so it is the same for both kinds of side.
    const std::int16_t attacker = IsBossSide(side) ? 1 : 0;
    const int u = Unit(side, attacker);
    if (unitCharacter[u] == 0 || down[u] != 0 || !CanUnitAct(side, 0)) return;
    // Spent first, so the use is gone even if a full queue drops the action.
    SpendUse(side, 0);
    BuildAction(side, attacker, 5, ModeResolved, 0);
}

std::int16_t BattleRules::SupporterSlot(std::int16_t side) const {
    return IsBossSide(side) ? 1 : 2;
}

std::int16_t BattleRules::SupportSkillOf(std::int16_t side, std::int16_t slot) const {
    if (!ValidSide(side) || !ValidSlot(slot)) return -1;
    const std::int16_t c = unitCharacter[Unit(side, slot)];
    if (c == 0) return -1;
    return SkillIdAt(c, SkillPosition(c, 2));
}

std::int16_t BattleRules::SupportKindOf(std::int16_t side, std::int16_t slot) const {
    return Skill(SupportSkillOf(side, slot)).kind;
}

void BattleRules::RunSupportPhase(std::int16_t phase, std::int16_t side) {
    if (!ValidSide(side)) return;
    const std::int16_t s = SupporterSlot(side);
    const std::int16_t o = Other(side);
    const std::int16_t so = SupporterSlot(o);
    const int u = Unit(side, s);
    if (unitCharacter[u] == 0 || down[u] != 0 || !CanUnitAct(side, 2)) return;
    const std::int16_t g = SupportSkillOf(side, s);
    // A supporter with an intercept skill does not act by itself; it waits to answer the other
    // side's support.
    if (!SkillFitsPhase(phase, g) || HasInterceptSkill(side, s) || !SupportHasTarget(side, s))
        return;
    SpendUse(side, 2);
    if (!HasInterceptSkill(o, so) || !CanUnitAct(o, 2)) {
        BuildAction(side, s, phase, ModeResolved, 0);
        return;
    }
    // The intercept costs its use whether it holds or not. If broken, three entries follow:
    // support shown, interceptor failed, support resolved. If it holds, there are two: support
    // shown, interceptor resolved.
    SpendUse(o, 2);
    if (BreaksIntercept(o, so, g)) {
        BuildAction(side, s, phase, ModeShownOnly, 0);
        BuildAction(o, so, phase, ModeInterceptorFailed, BannerInterceptFailed);
        BuildAction(side, s, phase, ModeResolvedAfterIntercept, 0);
    } else {
        BuildAction(side, s, phase, ModeShownOnly, 0);
        BuildAction(o, so, phase, ModeResolved, BannerStopped);
    }
}

// Kinds 9 and 11 to 14 break through whatever the values are. Otherwise a tie favours the
// interceptor: 3 against 3 is stopped, 4 against 3 gets through.
std::int16_t BattleRules::BreaksIntercept(std::int16_t o, std::int16_t so, std::int16_t g) const {
    const std::int16_t kind = Skill(g).kind;
    if (kind == 9 || kind == 11 || kind == 12 || kind == 13 || kind == 14) return 1;
    return Skill(g).breakValue > Skill(SupportSkillOf(o, so)).guardValue ? 1 : 0;
}

std::int16_t BattleRules::HasInterceptSkill(std::int16_t side, std::int16_t slot) const {
    if (!ValidSide(side) || !ValidSlot(slot) || unitCharacter[Unit(side, slot)] == 0 ||
        down[Unit(side, slot)] != 0)
        return 0;
    return SupportKindOf(side, slot) == 4 ? 1 : 0;
}

std::int16_t BattleRules::HasPhaseTwoSkill(std::int16_t side, std::int16_t slot) const {
    const std::int16_t kind = SupportKindOf(side, slot);
    return kind == 7 || kind == 13 ? 1 : 0;
}

std::int16_t BattleRules::HasPhaseSevenSkill(std::int16_t side, std::int16_t slot) const {
    const std::int16_t kind = SupportKindOf(side, slot);
    return kind == 8 || kind == 14 ? 1 : 0;
}

// Mirrors the noCounter test in BuildActionQueue: with phase 4 left out, a supporter of kind 6 or
// 12 must not keep the exchanges going.
std::int16_t BattleRules::PhaseFourAllowed(std::int16_t side, std::int16_t slot) const {
    if (SupportSkillOf(side, slot) == -1) return 0;
    const std::int16_t kind = SupportKindOf(side, slot);
    return noCounter && (kind == 6 || kind == 12) ? 0 : 1;
}

std::int16_t BattleRules::PhaseSixAllowed(std::int16_t side, std::int16_t slot) const {
    if (SupportSkillOf(side, slot) == -1) return 0;
    const std::int16_t kind = SupportKindOf(side, slot);
    return noPhaseSix && (kind == 3 || kind == 9) ? 0 : 1;
}

// Target kinds below 6 mean the own side, the rest the other side. Kind 8 gives ((8 - 1) % 5) - 1
// = 1, so the other side's slot 1 must not be down; kind 5 gives 3, which names no single slot and
// passes. A boss side passes both as user and as target.
std::int16_t BattleRules::SupportHasTarget(std::int16_t side, std::int16_t slot) const {
    if (IsBossSide(side)) return 1;
    const std::int16_t g = SupportSkillOf(side, slot);
    if (g == -1) return 0;
    const std::int16_t k = Skill(g).targetKind;
    const std::int16_t targetSide = k < 6 ? side : Other(side);
    const int d = ((k - 1) % 5) - 1;
    if (d < 0 || d > 2) return 1;
    return IsBossSide(targetSide) || down[Unit(targetSide, static_cast<std::int16_t>(d))] == 0 ? 1
                                                                                               : 0;
}

// Intercepts and skills for phases 2 and 7 do not count, because another exchange would not run
// those phases.
bool BattleRules::SupporterActsUsefully(std::int16_t side) const {
    const std::int16_t s = SupporterSlot(side);
    if (!CanUnitAct(side, 2) || HasInterceptSkill(side, s) || HasPhaseTwoSkill(side, s) ||
        HasPhaseSevenSkill(side, s) || !SupportHasTarget(side, s) || !PhaseFourAllowed(side, s) ||
        !PhaseSixAllowed(side, s))
        return false;
    // A skill that fits none of the exchange phases would never act, and the exchanges would
    // never end.
    const std::int16_t g = SupportSkillOf(side, s);
    return SkillFitsPhase(3, g) || SkillFitsPhase(4, g) || SkillFitsPhase(6, g);
}

// Returns 1 to end the exchanges and 0 to repeat them with `a` as the leading side. The other side
// is asked first; `a` leads again if that side has nothing left to do.
std::int16_t BattleRules::NextExchange(std::int16_t& a) {
    if (Stopped() || !ValidSide(a)) return 1;
    // A battle past the limit ends as a time-out: no further exchange, the last support phase
    // and the closing action.
    if (++exchangeCount >= ExchangeLimit) {
        timedOut = 1;
        return 1;
    }
    const std::int16_t b = Other(a);
    if (CanUnitAct(b, 0) || SupporterActsUsefully(b)) {
        // Done before `a` is overwritten, because the sides are treated differently: 1 for the
        // side about to lead, 3 for the one that just led.
        for (std::int16_t slot = 0; slot < 3; ++slot) {
            ClearModifiers(b, slot, 1);
            ClearModifiers(a, slot, 3);
        }
        a = b;
        return 0;
    }
    if (CanUnitAct(a, 0) || SupporterActsUsefully(a)) {
        for (std::int16_t side = 0; side < 2; ++side)
            for (std::int16_t slot = 0; slot < 3; ++slot) {
                ClearModifiers(side, slot, 1);
                ClearModifiers(side, slot, 3);
            }
        return 0;
    }
    return 1;
}
