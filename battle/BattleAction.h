#pragma once
#include <cstdint>

#include "battle/StatModifiers.h"

// One computed step of a battle; the playback reads these and nothing else of the rules.
struct BattleAction {
    // The motions units show: the acting unit's (intro, a physical skill, any other skill; none
    // in the closing action) and its targets' (hit, touched without damage, countering).
    enum Motion : std::int16_t {
        MotionNone = 0,
        MotionIntro = 1,
        MotionHitPhysical = 12,
        MotionHitOther = 13,
        MotionTouched = 16,
        MotionPhysical = 18,
        MotionCounter = 38,
        MotionOther = 58,
    };
    // How an action is shown and whether it takes effect.
    enum Mode : std::int16_t {
        ModeResolved = 0,
        ModeShownOnly = 1,  // met an interceptor
        ModeInterceptorFailed = 2,
        ModeResolvedAfterIntercept = 3,
        ModeIntro = 4,
        ModeClosing = 5,
    };

    // 1 intro; 2..7 the phase the action belongs to; 0 the closing action.
    std::int16_t phase = 0;
    // 0 resolved; 1 shown without effect (met an interceptor); 2 an interceptor that failed,
    // shown without effect; 3 resolved after a failed interception; 4 intro; 5 closing action.
    std::int16_t mode = 0;
    // The acting unit; slot 3 is the whole side (intro); both -1 in the closing action.
    std::int16_t side = -1;
    std::int16_t slot = -1;
    // 1 intro, 18 physical skill, 58 any other skill, 0 closing action.
    std::int16_t motion = 0;
    std::int16_t skill = 0;
    std::int16_t skillPosition = 0;  // 0..89 in the class skill table
    std::int16_t targetSide = -1;
    std::int16_t targetSlot = -1;  // 3: all three units
    // Per target in list order: 12 hit physically, 13 hit by another skill, 16 touched without
    // damage, 38 the defender counters.
    std::int16_t targetMotion[3] = {};
    std::int16_t guardPosition = 0;  // the defender's defence skill when it countered
    std::int16_t guardSkill = 0;
    std::int16_t hitCount = 0;    // hits the shown amount is split into
    std::int16_t banner = 0;      // 1 an interceptor stopped the skill, 4 an interceptor failed
    std::int16_t power = 0;       // amounts are shown only when it is not 0
    std::int32_t amount[3] = {};  // per target in list order; negative heals
    std::int32_t recoil = 0;      // hit points the acting unit loses
    StatModifiers modifiers;      // the vector the skill left
    std::int32_t fellAtStart[6] = {};  // per unit: down as the action began
    std::int32_t fellHere[6] = {};     // per unit: fell in this action
};
