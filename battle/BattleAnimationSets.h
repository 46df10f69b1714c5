#pragma once
#include <cstdint>

// A character's battle motions: 78 animation script numbers (-1 none) by motion and stage.
//   0 always -1              1 intro, stage 0
//   2 physical skill, stage 0; 3 its stage 1 for attack positions 0..15, 4 for 16..19
//   6 counter, stage 0;      7 other skill, stage 0; 8 its stage 1 for support positions
//   60..75, 9 for 76..79    11 being hit or touched, stage 0; 12 being hit, stage 1
//  14 after a hit, standing; 15 fallen in this action; 16, 17 touched without damage,
//   stages 1 and 2 (17 also a counter's stage 2 when the defender stands)
//  18..37 physical skill, stage 2, by attack position 0..19
//  38..57 counter, stage 1, by guard position 30..49
//  58..77 other skill, stage 2, by support position 60..79
struct BattleAnimationSet {
    static constexpr int Words = 78;
    std::int16_t scripts[Words];
};

// The battle's table of animation sets: entry 0 is a set of its own (none but the last three
// words), entry n (1..193) is built-in set n - 1.
constexpr int BuiltInAnimationSetCount = 193;
constexpr int BattleAnimationSetEntries = BuiltInAnimationSetCount + 1;

// Built-in set n (0..192); none outside.
const BattleAnimationSet* BuiltInAnimationSet(int n);
// Entry n (0..193) of the battle's table; none outside, so a character whose set number is
// out of range plays nothing.
const BattleAnimationSet* BattleAnimationSetEntry(int n);
